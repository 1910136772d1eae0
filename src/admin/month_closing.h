#pragma once

#include <QDate>
#include <QStringList>
#include <chrono>
#include <functional>
#include <optional>

#include "foundation/database.h"

namespace qv {

struct YearMonth {
    int year = 0;
    int month = 0;
    bool operator==(const YearMonth&) const = default;
    // The first day of the month and of the month after it: a document
    // belongs to the month when first <= Dates < next.
    QDate first() const { return QDate(year, month, 1); }
    QDate next() const { return first().addMonths(1); }
};

// Reports how far a long job has come, 0 to 100.
using Progress = std::function<void(int percent)>;

// Closing a month and reopening the last closed one. A month is closed while
// Monstat holds its row; closing marks the month's documents (Confirms),
// stores the month's totals (Monstat, MonSale) and the month-end snapshots
// of account balances (MonBalance) and partner debts (MonAccount), all in
// one transaction. Stock, ledgers and balances are never changed.
class MonthClosing {
public:
    explicit MonthClosing(Database& database) : db_(database) {}

    // The last month holding a Monstat row, if any.
    std::optional<YearMonth> lastClosed();
    // The month the closing offers: the one after the last closed month, or
    // the month the books start in when none is closed.
    YearMonth offered(const QDate& booksStart);

    // Closes the month. Shows "月结成功!" and recomputes WorkMonthOpen, or
    // rolls everything back and shows "月结不成功!". Progress 20, 30, 40, 100.
    //
    // The figures are worked out first, each read short, the set let go
    // between them; only then does the close take the set for its writes,
    // which are then all it holds it for. Its program's mark in the set's
    // folder tells meanwhile that it closes the month, so a save at another
    // computer waits for it (however long) and says what it waits for. Were
    // the month's documents changed between the reading and the writing
    // (another computer saved into it), the figures are worked out again;
    // after a few such turns, within the writing.
    bool close(const YearMonth& ym, const Progress& progress = {});
    // Reopens the month: clears the marks (orders too) and deletes the
    // month's rows of the six month tables. Shows "反月结成功!" or rolls
    // back and shows "反月结不成功!". Progress 40, 100.
    bool undo(const YearMonth& ym, const Progress& progress = {});

    // The masters whose documents a closing marks, in the order it marks
    // them; the undo clears these and the two order tables.
    static const QStringList& closedTables();
    static const QStringList& reopenedTables();
    static const QStringList& monthTables();

    enum class Partner { Client, Supplier };
    // Each partner's debt before the date bound to ":to": his opening debt
    // plus what moved before then (columns Partner, Notpay). A partner with
    // an opening debt or any movement has a row, a settled one a row of 0.
    // `partnerCondition`, a condition on the partner column (Client or
    // Supplier), reads only those partners' rows.
    static QString debtQuery(Partner partner, const QString& partnerCondition = {});

    // The 25 values of the month's Monstat row, by column name, computed
    // from the documents and ledgers as they stand (no row is written).
    Row monthTotals(const YearMonth& ym, const QDate& workDate, const Progress& progress = {});

    // The moments of a close at which tests act: its figures worked out,
    // the set not yet taken; and inside its writing, its marks set.
    enum class Step { FiguresWorkedOut, Writing };
    static std::function<void(Step)>& stepHook();
    // How often the close works its figures out again before it does so
    // within its writing.
    static constexpr int kTurnsBeforeWithin = 3;
    // How long the close reads every partner's debt at once (one pass over
    // the documents) before it reads them a few hundred partners at a time
    // instead: a save at another computer waits for a read that long at
    // most, under the time after which a waiting save shows its wait
    // (kShowLockWaitAfter). Tests make it short.
    static inline std::chrono::milliseconds debtsAtOnceWithin{200};

private:
    struct Figures;
    // `writing`: within the close's own transaction, which holds the set
    // whatever the reads take.
    Figures figures(const YearMonth& ym, const QDate& workDate, const Progress& progress, bool writing);
    void write(const YearMonth& ym, const Figures& f);
    // What the month's figures are worked out from and could change while
    // the month is open: its documents (each by its stamp), its ledger rows,
    // the opening debts and balances. Equal texts, equal figures.
    QByteArray fingerprint(const YearMonth& ym);
    void mark(const QStringList& tables, const YearMonth& ym, bool closed);
    double sum(const QString& sql, const YearMonth& ym);

    Database& db_;
};

}  // namespace qv
