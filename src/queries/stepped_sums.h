#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "foundation/condition.h"
#include "foundation/database.h"
#include "queries/fixed4.h"

namespace qv {

// What a ledger's rows are summed by. The ledger numbers its rows with
// AUTOINCREMENT (the stock ledger, the fund ledger) and has an index that
// begins with `stepColumn`, the column its rows are read in the order of.
struct SteppedSumsSpec {
    QString table;
    QString stepColumn = QStringLiteral("Dates");
    QString key;          // SQL grouping the sums (a column); empty: one group
    QStringList values;   // SQL expressions, each summed in whole ten-thousandths (NULL: 0)
    Condition where;      // the rows wanted; its values also serve `key` and `values`
    QString from, to;     // the step column's values wanted: from `from` on, before `to`; empty: no bound
    bool withNull = false;  // rows whose step column is null count too
    // With `groupBy`, each range keeps the rows of "SELECT key, values FROM
    // table WHERE ... GROUP BY groupBy" as SQLite gives them (rows()), its
    // own sums in its own order, rather than sums added across ranges: a
    // group must then lie in one range (the step column its first term), and
    // `key` and `values` are the select's columns and aggregates.
    QString groupBy;
};

// The sums of a ledger's rows read in short steps along an index: a step
// sums the rows of a range of the step column (those where it is null
// first) in a short read of its own, and the file is let go between steps,
// so a report over years never holds up a save at another workstation for
// long. Each value is added up in whole ten-thousandths (tenThousandths()),
// so the steps' sums add up to the sums at once to the last unit.
//
// Each document counts wholly and once. When the file changed since the
// step before (another connection's commit, or a write of this one), a
// step first reads again each range already read whose rows changed: one
// that holds a row written since (its Id above the last one seen; the
// ledger never gives an Id again) or fewer rows than it did. So a document
// saved, changed, moved or deleted meanwhile counts as it stands now, in
// every range it has rows in. The program never changes a ledger row's date,
// goods or number in place (a save writes the rows again); a change made in
// place (the cost repair's) is read where the step finds it. A table that
// does not number its rows so is read at once.
//
// Keys are told apart as SQLite's NOCASE tells them (ASCII letters without
// regard to case); a whole number stands as its decimal text.
class SteppedSums {
public:
    using Sums = QList<Fixed4>;

    SteppedSums(Database& db, SteppedSumsSpec spec);
    ~SteppedSums();
    SteppedSums(const SteppedSums&) = delete;
    SteppedSums& operator=(const SteppedSums&) = delete;

    // Reads the next step; returns whether steps are left. Throws DbError
    // (the read is over then).
    bool readStep();
    bool isReading() const { return reading_; }
    // The time each step aims at.
    void setStepMs(int ms) { stepMs_ = std::max(1, ms); }
    // The sums of each key (one per value), of the ranges read so far,
    // under the key folded (foldedKey()).
    QHash<QString, Sums> sums() const;
    // The same under each key as the first row of it spelled it.
    struct Group {
        QString key;
        Sums sums;
    };
    QList<Group> groups() const;
    // The ledger rows read so far.
    qint64 rowsRead() const;
    // With `groupBy`: the rows of the ranges read, range by range.
    QList<QVariantList> rows() const;
    // How many ranges were read again for rows changed meanwhile.
    int rereads() const { return rereads_; }

    static QString foldedKey(const QString& key);

    struct Range;

private:
    void begin();
    void readRange(Range& r);
    void rereadChanged();
    bool changedSinceLastStep();
    qint64 lastId();
    QString bounds(const Range& r) const;
    bool holds(const Range& r, const QVariant& value) const;
    // Values of the step column compared as its collation compares them.
    int compare(const QVariant& a, const QVariant& b) const;
    // The step column's first value from `at` on (after `at` when `after`),
    // before the upper bound; null when none. `skip`: the one that many
    // rows further on.
    QVariant valueFrom(const QVariant& at, bool after, qint64 skip = 0);

    Database& db_;
    SteppedSumsSpec spec_;
    bool steppable_ = false;
    bool nocase_ = false;   // the step column compares without regard to case
    bool reading_ = true;
    bool begun_ = false;
    std::vector<std::unique_ptr<Range>> ranges_;  // read so far, in order
    QVariant next_;         // where the next range begins (invalid: at the first value)
    qint64 last_ = 0;       // the last Id seen
    qint64 version_ = -1;   // PRAGMA data_version at the step before
    qint64 changes_ = -1;   // this connection's changes at the step before
    qint64 stepRows_ = 1;  // the rows the next step aims at
    double bestRate_ = 0;   // rows a millisecond
    int stepMs_ = 100;
    int rereads_ = 0;
    QString sumSql_;
};

// The sums of `spec`, read to the end; `betweenSteps` (when given) is
// called between two steps, when nothing holds the file.
QHash<QString, SteppedSums::Sums> steppedSums(Database& db, SteppedSumsSpec spec,
                                              const std::function<void()>& betweenSteps = {});

}  // namespace qv
