#include "foundation/sql_dataset.h"

#include <QDate>
#include <QSqlRecord>
#include <QTime>
#include <QElapsedTimer>

#include "foundation/common.h"
#include "foundation/database_wait.h"
#include "foundation/result_layout.h"
#include "foundation/staged_read.h"
#include "foundation/sqlite_statement.h"
#include "foundation/statement_rows.h"
#include "foundation/stepped_read.h"

#include <algorithm>
#include <chrono>
#include <vector>

namespace qv {

namespace {

// A date column whose stored text also holds a time of day (the books' date
// type carries one) is shown as stored: loading never drops what is there.
bool keepsTimeOfDay(const FieldDef& def, const QVariant& v) {
    if (def.type != QMetaType::QDate || v.typeId() != QMetaType::QString) return false;
    const QString s = v.toString().trimmed();
    if (s.size() <= 10) return false;
    const QTime t = QTime::fromString(s.mid(11), QStringLiteral("HH:mm:ss"));
    return !t.isValid() || t != QTime(0, 0);
}

// Two values held alike: the same kind, null alike, equal.
bool heldAlike(const QVariant& a, const QVariant& b) {
    return a.typeId() == b.typeId() && a.isNull() == b.isNull() && a == b;
}

}  // namespace

SqlDataSet::SqlDataSet(QObject* parent) : DataSet(parent) {}

SqlDataSet::~SqlDataSet() = default;

void SqlDataSet::giveFieldKinds(PackedRows& rows, const QList<int>& source) const {
    // The kinds each field takes as read, by tag: everything else is made
    // the field's kind as a value written to it would be.
    const int n = fieldCount();
    std::vector<quint32> taken(size_t(n), 0);
    const auto bit = [](int tag) { return quint32(1) << tag; };
    for (int i = 0; i < n; ++i) {
        const FieldDef& f = fieldDef(i);
        if (source.value(i, -1) < 0) {
            taken[size_t(i)] = ~quint32(0);
            continue;
        }
        quint32& t = taken[size_t(i)];
        t = bit(PackedRows::Invalid);
        switch (f.type) {
        case QMetaType::QString:
            // (A text longer than its field holds is cut: every text goes
            // through the field then.)
            if (f.size <= 0) {
                t = bit(PackedRows::NullText) | bit(PackedRows::Text);
                for (int size = 0; size <= 8; ++size) t |= bit(PackedRows::ShortText + size);
            }
            break;
        case QMetaType::LongLong: t |= bit(PackedRows::Whole); break;
        case QMetaType::Int: t |= bit(PackedRows::Int); break;
        case QMetaType::Double: t |= bit(PackedRows::Fraction); break;
        case QMetaType::QDate: t |= bit(PackedRows::Date); break;
        case QMetaType::Bool: t |= bit(PackedRows::Truth); break;
        default: break;
        }
    }
    for (qsizetype r = 0; r < rows.size(); ++r) {
        const uchar* row = rows.row(r);
        for (int i = 0; i < n; ++i) {
            if (taken[size_t(i)] & bit(PackedRows::tag(row, i))) continue;
            const QVariant v = PackedRows::value(row, i);
            if (keepsTimeOfDay(fieldDef(i), v)) continue;
            try {
                const QVariant to = convertValue(i, v);
                if (!heldAlike(to, v)) rows.replace(r, i, to);
            } catch (const DataSetError&) {
                // A stored value of another kind than the column's (SQLite
                // allows that) is shown as stored and written only if edited.
            }
        }
    }
}

qsizetype SqlDataSet::addReadRows(PackedRows read, qsizetype count, const QList<int>& source,
                                  const std::function<bool(qsizetype row, const uchar* values)>& skip) {
    if (count < read.size()) read.dropLast(read.size() - count);
    giveFieldKinds(read, source);
    const qsizetype before = naturalOrder().size();
    reserveRecords(read.size());
    loading_ = true;
    bool calculated = false;
    for (const FieldDef& f : fieldDefs()) calculated = calculated || f.calculated;
    if (calculated) {
        // Calculated fields are held beside the others: each record has
        // values of its own.
        for (qsizetype r = 0; r < read.size(); ++r)
            if (!skip || !skip(r, read.row(r))) addRecord(PackedRows::values(read.row(r)));
    } else {
        // The records are the rows themselves, kept as they were read.
        PackedRows& kept = keepPackedRows(std::move(read));
        for (qsizetype r = 0; r < kept.size(); ++r)
            if (!skip || !skip(r, kept.row(r))) addPackedRecord(kept.row(r));
        kept.releaseIndex();
    }
    loading_ = false;
    return naturalOrder().size() - before;
}

void SqlDataSet::open(Database& db, const QString& sql, const Params& params) {
    QSqlQuery q = db.exec(sql, params);
    ResultLayout layout = resultLayout(q.record(), declared_);
    // The rows are read whole before the dataset lets go of what it holds,
    // so a statement failing halfway leaves it as it was. Each is read
    // straight into the packed row its record keeps (calculated fields left
    // empty).
    PackedRows read = readQueryPacked(q, layout.source, readTypes(layout.defs, layout.byRows), sql);
    q = QSqlQuery();
    for (int i : layout.byRows) typeFromRows(layout.defs[i], read, i);
    close();
    stepped_.reset();
    reading_ = false;
    rowsRead_ = 0;
    setFieldDefs(layout.defs);
    const qsizetype count = read.size();
    addReadRows(std::move(read), count, layout.source);
    db_ = &db;
    sql_ = sql;
    params_ = params;
    stepSelect_.clear();
    stepOrder_.clear();
    stepColumns_.clear();
    stagedSource_ = StagedSource{};
    showLoaded();
}

// The rows just read are the loaded ones: nothing pending, the natural
// order theirs, the dataset open on its first row.
void SqlDataSet::showLoaded() {
    takeAsLoaded();
    activate();
    afterOpen();
    notifyCurrent();
}

void SqlDataSet::refresh() {
    if (!db_) throw DataSetError(QStringLiteral("Cannot perform this operation on a closed dataset"));
    if (!stagedSource_.isEmpty()) {
        const StagedSource source = stagedSource_;
        const Params params = params_;
        if (source.make)
            openStepwise(*db_, source.make);
        else if (source.table.isEmpty())
            openStaged(*db_, source.select, source.where, source.tail, params);
        else
            openStagedTable(*db_, source.table, source.where, source.select, params);
        readAll();
        return;
    }
    if (!stepSelect_.isEmpty()) {
        openInSteps(*db_, stepSelect_, stepOrder_, params_, stepColumns_);
        readAll();
        return;
    }
    open(*db_, sql_, params_);
}

// --- reading in steps --------------------------------------------------------------

const QStringList& SqlDataSet::statementColumns() const {
    static const QStringList none;
    return stepped_ ? stepped_->statementColumns() : none;
}

void SqlDataSet::openInSteps(Database& db, const QString& select, const QString& order, const Params& params,
                             const QStringList& columns) {
    auto stepped = std::make_unique<SteppedRead>(db);
    stepped->declareFields(declared_);
    stepped->setDocumentField(stepDocumentNamed_);
    stepped->setStepSizes(firstStepRows_, stepMs_);
    if (!stepped->prepare(select, order, params, columns)) {
        open(db, select + order, params);
        return;
    }
    // What the dataset holds stays until the first step has read its rows.
    stepped_ = std::move(stepped);
    reading_ = true;
    rowsRead_ = 0;
    staged_.reset();
    stagedSource_ = StagedSource{};
    db_ = &db;
    sql_ = select + order;
    params_ = params;
    stepSelect_ = select;
    stepOrder_ = order;
    stepColumns_ = columns;
    try {
        readStep();
    } catch (...) {
        stepped_.reset();
        reading_ = false;
        rowsRead_ = 0;
        throw;
    }
}

bool SqlDataSet::readStep() {
    if (staged_ || (reading_ && !stagedSource_.isEmpty())) return readStagedStep();
    if (!reading_ || !db_ || !stepped_) return false;
    QElapsedTimer clock;
    clock.start();
    SteppedRead::Step step = stepped_->readStep();
    if (step.first) {
        close();
        setFieldDefs(step.layout.defs);
    }
    std::function<bool(qsizetype, const uchar*)> skip;
    if (!step.passOver.isEmpty())
        skip = [&](qsizetype r, const uchar*) {
            return std::binary_search(step.passOver.cbegin(), step.passOver.cend(), r);
        };
    // Until something is edited the order as loaded is the natural order
    // itself: it shares the natural order's list rather than growing a
    // copy of its own, and lets go of it while a step's rows are added, so
    // the list grows in place.
    const bool asLoaded = !hasPendingChanges();
    if (asLoaded) loadedOrder_ = {};
    const qsizetype before = naturalOrder().size();
    const RecordId stepFirst = nextRecordId_;
    const qsizetype added = addReadRows(std::move(step.rows), step.kept, step.layout.source, skip);
    reading_ = !step.last;
    rowsRead_ += added;
    if (step.first) {
        showLoaded();
    } else {
        // What was made by hand since the step before stays inserted; the
        // step's rows are loaded ones.
        if (stepFirst > insertedFrom_) handMade_.append({insertedFrom_, stepFirst});
        insertedFrom_ = nextRecordId_;
        // The step's rows follow those loaded before (a copy of the whole
        // order at each step would make the next step's rows copy it again).
        if (asLoaded)
            loadedOrder_ = naturalOrder();
        else
            loadedOrder_.append(naturalOrder().mid(before));
        showAddedRecords(before);
    }
    // The next step reads about as long as the one wanted.
    stepped_->stepTook(clock.elapsed());
    emit stepRead();
    if (step.last) emit readingFinished();
    return reading_;
}

// --- staged statements ------------------------------------------------------------

namespace {

// A statement staged by StagedRead, as the steps of a read.
class StagedSteps final : public StepwiseSource {
public:
    explicit StagedSteps(std::unique_ptr<StagedRead> read) : read_(std::move(read)) {}
    bool readStep() override { return read_->readStep(); }
    bool isReading() const override { return read_->isReading(); }
    qsizetype rowsRead() const override { return read_->rowsRead(); }
    QString statement(KeepPainting* painting) override { return read_->statement(painting); }
    Params params() const override { return read_->params(); }
    void drop(KeepPainting* painting) override { read_->drop(painting); }

private:
    std::unique_ptr<StagedRead> read_;
};

}  // namespace

void SqlDataSet::openStatement(Database& db, const QString& select, const QString& where, const QString& tail,
                               const Params& params, const QStringList& columns) {
    if (SteppedRead::takes(select + where, tail)) {
        openInSteps(db, select + where, tail, params, columns);
        return;
    }
    openStaged(db, select, where, tail, params);
}

bool SqlDataSet::openWithinStep(Database& db, const QString& sql, const Params& params) {
    // Steps asked for shorter than this leave no time a statement of any
    // size would finish in: a try would only add its time.
    constexpr int kShortestTry = 20;
    if (stepMs_ < kShortestTry || !sqliteConnectionOf(db)) return false;
    // No longer than a step of a staged read would hold the file.
    return readWithin(db, std::chrono::milliseconds(stepMs_), [&] { open(db, sql, params); });
}

namespace {

// A staged read of a statement in three parts, or of a statement over a
// staged table; false when it cannot be staged.
bool prepareStaged(StagedRead& staged, const QString& table, const QString& select, const QString& where,
                   const QString& tail, const Params& params) {
    return table.isEmpty() ? staged.prepare(select, where, tail, params) : staged.prepareTable(table, where, select, params);
}

}  // namespace

void SqlDataSet::openStaged(Database& db, const QString& select, const QString& where, const QString& tail,
                            const Params& params) {
    // A statement whose rows come within a step's time is read at once (a
    // month's sales by goods): it holds the file no longer than a step, and
    // costs no copies. Any other is staged.
    if (openWithinStep(db, select + where + tail, params)) {
        stagedSource_ = StagedSource{QString(), select, where, tail};
        return;
    }
    auto staged = std::make_unique<StagedRead>(db);
    staged->setStepMs(stepMs_);
    if (!staged->prepare(select, where, tail, params)) {
        open(db, select + where + tail, params);
        return;
    }
    startStaged(db, std::make_unique<StagedSteps>(std::move(staged)), params);
    sql_ = select + where + tail;
    stagedSource_ = StagedSource{QString(), select, where, tail};
}

void SqlDataSet::openStagedTable(Database& db, const QString& table, const QString& where, const QString& statement,
                                 const Params& params) {
    if (openWithinStep(db, statement, params)) {
        stagedSource_ = StagedSource{table, statement, where, QString()};
        return;
    }
    auto staged = std::make_unique<StagedRead>(db);
    staged->setStepMs(stepMs_);
    if (!staged->prepareTable(table, where, statement, params)) {
        open(db, statement, params);
        return;
    }
    startStaged(db, std::make_unique<StagedSteps>(std::move(staged)), params);
    sql_ = statement;
    stagedSource_ = StagedSource{table, statement, where, QString()};
}

void SqlDataSet::openStepwise(Database& db, std::function<std::unique_ptr<StepwiseSource>()> make) {
    std::unique_ptr<StepwiseSource> source = make();
    const Params params = source->params();
    startStaged(db, std::move(source), params);
    sql_ = QString();
    stagedSource_ = StagedSource{};
    stagedSource_.make = std::move(make);
}

void SqlDataSet::startStaged(Database& db, std::unique_ptr<StepwiseSource> staged, const Params& params) {
    // The first call stages for about as long as a step is meant to take
    // (each step still a read of its own): a small result comes at once.
    QElapsedTimer clock;
    clock.start();
    while (staged->readStep() && clock.elapsed() < stepMs_ && staged->rowsRead() < firstStepRows_) {
    }
    if (!staged->isReading()) {
        // Staged within the first call: the rows at once.
        open(db, staged->statement(nullptr), staged->params());
        rowsRead_ = staged->rowsRead();
    } else {
        // The dataset stands open with the statement's fields and no rows
        // until the last step is read.
        open(db, QStringLiteral("SELECT * FROM (") + staged->statement(nullptr) + QStringLiteral(") LIMIT 0"),
             staged->params());
        reading_ = true;
        rowsRead_ = staged->rowsRead();
        staged_ = std::move(staged);
    }
    params_ = params;
}

bool SqlDataSet::readStagedStep() {
    if (!staged_) {
        // A step failed before: the copies went with it, and the read begins
        // again (the dataset still stands without rows).
        const StagedSource& s = stagedSource_;
        if (s.make) {
            staged_ = s.make();
        } else {
            auto staged = std::make_unique<StagedRead>(*db_);
            staged->setStepMs(stepMs_);
            if (!prepareStaged(*staged, s.table, s.select, s.where, s.tail, params_)) {
                const StagedSource source = stagedSource_;
                open(*db_, sql_, params_);
                stagedSource_ = source;
                emit stepRead();
                emit readingFinished();
                return false;
            }
            staged_ = std::make_unique<StagedSteps>(std::move(staged));
        }
    }
    try {
        staged_->readStep();
    } catch (...) {
        // What was copied may lack the step that failed: it goes, and the
        // next step reads again from the first (the rows are still to come).
        staged_.reset();
        throw;
    }
    rowsRead_ = staged_->rowsRead();
    if (staged_->isReading()) {
        emit stepRead();
        return true;
    }
    // The last step: the statement over the copies, which are then dropped
    // (with the rows read, open() lets go of what the dataset held).
    const StagedSource source = stagedSource_;
    const QString sql = sql_;
    const Params params = params_;
    const qsizetype read = staged_->rowsRead();
    // The statement over the copies holds no lock on the shared file, but
    // over a whole ledger it takes seconds, and so does dropping the
    // copies: the windows keep painting, the program's wait window showing.
    KeepPainting painting(*db_, JobWindow::Wait);
    // Taken out of the dataset, which open() would let go of it in the
    // middle of replacing its rows: it is dropped once they are in.
    std::unique_ptr<StepwiseSource> staged = std::move(staged_);
    try {
        open(*db_, staged->statement(&painting), staged->params());
    } catch (...) {
        // The copies stay for the statement to be run again: the read is
        // not over.
        staged_ = std::move(staged);
        throw;
    }
    staged->drop(&painting);
    sql_ = sql;
    params_ = params;
    stagedSource_ = source;
    rowsRead_ = read;
    emit stepRead();
    emit readingFinished();
    return false;
}

void SqlDataSet::readAll() {
    while (readStep()) {
    }
}

}  // namespace qv
