#pragma once

#include <QList>
#include <QString>

#include "admin/month_closing.h"
#include "foundation/database.h"

namespace qv {

// Empties the open account set for a fresh start, in one transaction:
// everything, the business data only, or the business data up to a closed
// month (whose end values become the opening ones). Every stock document
// whose ledger rows go goes with them (assembly bills and cost price
// adjustments too), so none is left that the stock no longer knows. Shows
// "清理成功!" and recomputes WorkMonthOpen, or rolls back and shows
// "清理不成功!" with the reason on a second line: another program has the
// set, or SQLite's own words.
class DataClearing {
public:
    explicit DataClearing(Database& database) : db_(database) {}

    // One table emptied, and the progress shown once it is (-1: none).
    struct Step {
        QString table;
        int progressAfter = -1;
    };
    // The full clearing (master data included) and the business clearing,
    // in the order they empty the tables.
    static const QList<Step>& everything();
    static const QList<Step>& businessData();

    bool clearAll(const Progress& progress = {});
    bool clearBusinessData(const Progress& progress = {});

    // Up to the end of a closed month; the year and month as typed. Refuses
    // "输入数据不完整!", "输入数据不合法!" or "此年月还没有月结,不能清理!"
    // with nothing written.
    enum class Outcome { Cleared, Refused, Failed };
    Outcome clearUpTo(const QString& yearText, const QString& monthText, const Progress& progress = {});

private:
    bool setHeldElsewhere();
    void inOwnTransaction(const std::function<void(Database&, const Progress&)>& work, const Progress& progress);
    bool clearTables(const QList<Step>& steps, int startProgress, const Progress& progress);
    // On the job's connection `db`.
    static void setOpeningValues(Database& db, const YearMonth& ym, int decimals, const Progress& progress);
    static void deleteUpTo(Database& db, const YearMonth& ym, const Progress& progress);
    bool refused(const QString& why);
    bool finish();

    Database& db_;
};

}  // namespace qv
