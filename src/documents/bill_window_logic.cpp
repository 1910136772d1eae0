/*
 * Keeps two datasets in step: the list of documents and the lines of the one that is current. A
 * scope becomes a condition, the condition fills master_, and showCurrent carries the key of the
 * current row on to EditNo, the store and lines_. The button actions collect the rows on screen,
 * pass them to store_ and copy its changes back into the datasets. Record numbers count from 1, so
 * recNo() > 0 is the test for a current row throughout.
 */
#include "documents/bill_window_logic.h"

#include <QHash>

#include "documents/find_bill.h"
#include "foundation/common.h"
#include "foundation/session.h"

namespace qv {

namespace {

const QString kRecipeTable = QStringLiteral("GoodsMix");

// Names cannot be bound as parameters, so they go into the SQL text in double quotes; values go
// through bind or :BillNo instead.
QString quoted(const QString& identifier) { return QLatin1Char('"') + identifier + QLatin1Char('"'); }

}  // namespace

// The database and the store are held by reference and must outlive this object. No dataset is
// opened here; only the lines' statement is prepared.
BillWindowLogic::BillWindowLogic(Database& db, BillStore& store)
    : db_(db), store_(store), lineSql_(defaultLineStatement(db, store.tables())) {}

QString BillWindowLogic::defaultLineStatement(Database& db, const BillTables& tables) {
    if (tables.detailTable.isEmpty()) return {};
    // One flag decides both the StorageName column and the join it reads from, because s.Name
    // without the Storage join would make the statement invalid. The left joins keep a line whose
    // goods or warehouse row is missing, with those names null. The rowid settles the order of
    // lines that share an ItemIndex.
    const bool hasStorage = db.hasColumn(tables.detailTable, QStringLiteral("StorageNo"));
    return QStringLiteral("SELECT a.*, g.Name AS GoodsName, g.Unit AS Unit, g.Barcode AS Barcode, "
                          "g.Factory AS Factory, g.Standard AS Standard, g.Model AS Model, g.Brand AS Brand, "
                          "g.Unit1 AS Unit1, g.QtyRate AS QtyRate%1 FROM %2 a "
                          "LEFT JOIN Goods g ON g.Id = a.GoodsId%3 WHERE a.%4 = :BillNo ORDER BY a.ItemIndex, a.rowid")
        .arg(hasStorage ? QStringLiteral(", s.Name AS StorageName") : QString(), quoted(tables.detailTable),
             hasStorage ? QStringLiteral(" LEFT JOIN Storage s ON s.Id = a.StorageNo") : QString(),
             quoted(tables.keyField));
}

// --- the list ----------------------------------------------------------------

Condition BillWindowLogic::listCondition() const {
    Condition c;
    QDate from = scope_.from;
    QDate to = scope_.to;
    // The month is worked out on each call, so a reload after the work day has moved to another
    // month lists the new one. A work day of 15 February 2024 gives from 1 February and to 1 March
    // less one day, 29 February.
    if (scope_.kind == BillListScope::Kind::Month) {
        const QDate work = session().workDay();
        from = QDate(work.year(), work.month(), 1);
        to = from.addMonths(1).addDays(-1);
    }
    // A condition that is never true still lets the statement run, so the dataset opens with the
    // table's columns and no rows.
    if (scope_.kind == BillListScope::Kind::None) {
        c.addClause(QStringLiteral("0 = 1"));
        return c;
    }
    // The upper bound is the day after the last one and is exclusive: a range ending on 29
    // February asks for Dates below 1 March, which leaves room for a time of day on the 29th. All
    // adds no clause of its own.
    if (scope_.kind == BillListScope::Kind::Bill)
        c.addClause(QStringLiteral("%1 = %2").arg(quoted(tables().keyField), c.bind(scope_.billNo)));
    else if (scope_.kind != BillListScope::Kind::All)
        c.addClause(QStringLiteral("Dates >= %1 AND Dates < %2").arg(c.bind(dateText(from)), c.bind(dateText(to.addDays(1)))));
    // Added to the single-document scope as well, so asking for a number directly does not get
    // round the restriction. A master table without an Operator column is not restricted.
    const QString own = ownBillsOperator(tables().masterTable);
    if (!own.isEmpty() && db_.hasColumn(tables().masterTable, QStringLiteral("Operator")))
        c.addClause(QStringLiteral("Operator = %1").arg(c.bind(own)));
    return c;
}

void BillWindowLogic::openList(const BillListScope& scope) {
    scope_ = scope;
    const Condition c = listCondition();
    const QString table = quoted(tables().masterTable);
    // The stepped read below sorts by Dates, so a table without that column is read in one go, in
    // stored order.
    if (scope.kind == BillListScope::Kind::None || !db_.hasColumn(tables().masterTable, QStringLiteral("Dates"))) {
        master_.open(db_, QStringLiteral("SELECT * FROM %1%2 ORDER BY rowid").arg(table, c.whereClause()), c.params);
        return;
    }
    // Years of documents are read in short steps of whole days, so another
    // workstation's save never waits for the whole list: by date, then in
    // the order they were stored (the row number orders the steps without
    // being a field of the list, which holds the table's columns).
    master_.openInSteps(db_, QStringLiteral("SELECT *, rowid AS qvStoredRow FROM %1%2").arg(table, c.whereClause()),
                        QStringLiteral(" ORDER BY Dates, qvStoredRow"), c.params, db_.columns(tables().masterTable));
    // The callback runs only after a step that returned true, and may be left unset.
    while (master_.readStep())
        if (betweenSteps) betweenSteps();
}

void BillWindowLogic::openMonthList() {
    BillListScope s;
    s.kind = tables().masterTable.compare(kRecipeTable, Qt::CaseInsensitive) == 0 ? BillListScope::Kind::All
                                                                                 : BillListScope::Kind::Month;
    // A master without dates keeps no documents to step through.
    if (!db_.hasColumn(tables().masterTable, QStringLiteral("Dates"))) s.kind = BillListScope::Kind::None;
    openList(s);
}

void BillWindowLogic::openRange(const QDate& from, const QDate& to) {
    BillListScope s;
    s.kind = BillListScope::Kind::Range;
    s.from = from;
    s.to = to;
    openList(s);
}

void BillWindowLogic::openBill(const QString& billNo) {
    BillListScope s;
    s.kind = BillListScope::Kind::Bill;
    s.billNo = billNo;
    openList(s);
}

void BillWindowLogic::reloadList() { openList(scope_); }

// With no current row the statement still runs, with a null number, so lines_ ends up open;
// closeLines is what closes it.
void BillWindowLogic::loadLines() {
    QString no;
    if (master_.isActive() && master_.recNo() > 0) no = master_.value(tables().keyField).toString();
    lines_.open(db_, lineSql_, {{QStringLiteral("BillNo"), no}});
}

void BillWindowLogic::showCurrent() {
    EditNo = master_.isActive() && master_.recNo() > 0 ? master_.value(tables().keyField).toString() : QString();
    store_.setCurrentBillNo(EditNo);
    loadLines();
}

bool BillWindowLogic::locate(const QString& billNo) {
    if (!master_.isActive()) reloadList();
    // A number that is not found leaves EditNo and the lines as they were, even if the list was
    // opened just above.
    if (!master_.locate(tables().keyField, billNo, LocateOption::CaseInsensitive)) return false;
    showCurrent();
    return true;
}

BillWindowLogic::StepResult BillWindowLogic::step(Move move) {
    if (!master_.isActive()) reloadList();
    StepResult r;
    // For an empty list all three flags stay false and EditNo is not touched.
    if (master_.isEmpty()) return r;
    // In a list of three, last is 2: Next from row 1 moves to row 2 without hitEnd, and a further
    // Next stays there and sets it. Even then showCurrent runs below and reads the lines again.
    const int row = master_.currentRow();
    const int last = master_.recordCount() - 1;
    switch (move) {
    case Move::Prior:
        if (row <= 0)
            r.hitStart = true;
        else
            master_.prior();
        break;
    case Move::Next:
        if (row >= last)
            r.hitEnd = true;
        else
            master_.next();
        break;
    case Move::First:
        master_.first();
        r.hitStart = true;
        break;
    case Move::Last:
        master_.last();
        r.hitEnd = true;
        break;
    }
    showCurrent();
    r.shown = true;
    return r;
}

// --- rows ----------------------------------------------------------------------

Row BillWindowLogic::currentMaster() const {
    Row r;
    if (!master_.isActive() || master_.recNo() <= 0) return r;
    for (int i = 0; i < master_.fieldCount(); ++i) r.insert(master_.fieldDef(i).name, master_.value(i));
    return r;
}

QList<Row> BillWindowLogic::lineRows() const {
    QList<Row> out;
    if (!lines_.isActive()) return out;
    // Values are read by row index, so the grid's current line does not move. The order here is
    // the one writeBack relies on.
    for (int row = 0; row < lines_.recordCount(); ++row) {
        Row r;
        for (int i = 0; i < lines_.fieldCount(); ++i) r.insert(lines_.fieldDef(i).name, lines_.valueAt(row, i));
        out.append(r);
    }
    return out;
}

void BillWindowLogic::writeRecord(DataSet& ds, const Row& values) {
    if (!ds.isEditing()) ds.edit();
    for (auto it = values.cbegin(); it != values.cend(); ++it) {
        const int f = ds.fieldIndex(it.key());
        // Rows from the store may carry columns the dataset lacks. Those are passed over, as are
        // calculated and auto-increment fields, which are not for setting by hand.
        if (f < 0 || ds.fieldDef(f).calculated || ds.fieldDef(f).autoInc) continue;
        try {
            ds.setValue(f, it.value());
        } catch (const DataSetError&) {
            // A value the screen's field cannot hold stays as the screen had it;
            // the stored row has it.
        }
    }
    ds.post();
}

void BillWindowLogic::writeBack(const Row& master, const QList<Row>& lines) {
    if (master_.isActive() && master_.recNo() > 0) writeRecord(master_, master);
    if (!lines_.isActive()) return;
    // Rows are matched by position alone: lines[i] goes to record i + 1, so the list must keep the
    // order lineRows gave it. Surplus entries on either side are ignored. The cursor has to move
    // for each write, so controls are disabled meanwhile and the former record is restored.
    DataSet::ControlsDisabler quiet(lines_);
    const int keep = lines_.recNo();
    for (int i = 0; i < lines.size() && i < lines_.recordCount(); ++i) {
        lines_.setRecNo(i + 1);
        writeRecord(lines_, lines.at(i));
    }
    if (keep > 0) lines_.setRecNo(keep);
}

// --- actions -------------------------------------------------------------------

void BillWindowLogic::startNew() {
    // Reading the list first drops an unsaved row appended earlier, so new rows do not pile up.
    reloadList();
    master_.append();
    master_.setValue(tables().keyField, kNewBillNo);
    master_.post();
    EditNo = kNewBillNo;
    loadLines();
}

bool BillWindowLogic::beginCopy(BillState state) {
    Row m = currentMaster();
    // The store works on the copy m, so a refusal leaves the list row and EditNo unchanged.
    if (!store_.BeginCopy(state, EditNo, m)) return false;
    if (!m.isEmpty()) writeRecord(master_, m);
    EditNo = kNewBillNo;
    return true;
}

bool BillWindowLogic::beginEdit(bool* shownAgain) {
    LoadedVersion::Standing found = LoadedVersion::Standing::Current;
    const bool begun = store_.BeginEdit(EditNo, currentMaster(), &found);
    // This is reported separately from the return value: begun is passed back as the store gave
    // it, whatever the standing.
    if (shownAgain) *shownAgain = found != LoadedVersion::Standing::Current;
    if (found == LoadedVersion::Standing::Deleted) {
        cancel();
    } else if (found == LoadedVersion::Standing::Changed) {
        // The stored version in the list's place, or alone when the list
        // no longer holds it (its date moved out of the list's range).
        const QString no = EditNo;
        reloadList();
        if (!locate(no)) {
            // This replaces the scope, so later reloads keep to this one document until another
            // list is opened.
            openBill(no);
            showCurrent();
        }
    }
    return begun;
}

bool BillWindowLogic::save(BillState state) {
    // A line still being edited is settled before the rows are collected.
    if (lines_.isActive()) lines_.checkBrowseMode();
    Row m = currentMaster();
    QList<Row> ls = lineRows();
    if (!store_.SaveBill(state, EditNo, m, ls)) return false;
    // Must come before loadLines, which takes the number from the master row: for a new document
    // that row holds the placeholder number until the stored one is written here.
    writeBack(m, ls);
    EditNo = store_.CurrentBillNo();
    // The stored lines with their new Ids, which an edit of the bill right
    // after this save relates its lines to.
    if (lines_.isActive()) loadLines();
    return true;
}

bool BillWindowLogic::deleteBill() {
    return store_.DeleteBill(EditNo, currentMaster(), lineRows());
}

void BillWindowLogic::cancel() {
    // The reload leaves a list row current while EditNo is empty; the two agree again after the
    // next showCurrent.
    reloadList();
    closeLines();
    EditNo.clear();
}

// --- footer --------------------------------------------------------------------

namespace {

double columnSum(const DataSet& ds, const QString& field) {
    // A closed dataset or a missing column counts as 0, and so does a null value.
    if (!ds.isActive()) return 0;
    const int f = ds.fieldIndex(field);
    if (f < 0) return 0;
    double sum = 0;
    for (int row = 0; row < ds.recordCount(); ++row) sum += ds.valueAt(row, f).toDouble();
    return sum;
}

}  // namespace

bool BillWindowLogic::linesFit(const QList<Row>& rows) {
    // Only values held as doubles are totalled; integers and text are left out. Keys differing in
    // case share a total, so Quantity 3.0 and quantity 4.5 are tested as 7.5. An empty list fits.
    QHash<QString, double> totals;  // by lower-case column name
    for (const Row& row : rows) {
        if (!FiguresFit(row)) return false;
        for (auto it = row.cbegin(); it != row.cend(); ++it)
            if (it.value().typeId() == QMetaType::Double) totals[it.key().toLower()] += it.value().toDouble();
    }
    for (double total : std::as_const(totals))
        if (!FigureFits(total)) return false;
    return true;
}

bool BillWindowLogic::lineFits(const Row& line) const {
    QList<Row> rows = lineRows();
    // With record index 1 current among three lines, the second is replaced and three are tested;
    // with none current, the line is tested as an additional one.
    const int current = lines_.isActive() ? lines_.currentRow() : -1;
    if (current >= 0 && current < rows.size())
        rows[current] = line;
    else
        rows.append(line);
    return linesFit(rows);
}

double BillWindowLogic::quantityTotal() const {
    // Rounding follows the summing, so small fractions are not lost line by line: at two decimals,
    // 0.004 and 0.004 give 0.01, not 0.
    return RoundTo(session().QuantityDecimals, columnSum(lines_, QStringLiteral("Quantity")));
}

double BillWindowLogic::amountTotal() const {
    return RoundTo(session().AmountDecimals, columnSum(lines_, QStringLiteral("Sums")));
}

QString BillWindowLogic::quantityTotalText() const { return formatNumber(quantityTotal()); }

QString BillWindowLogic::amountTotalText() const { return formatNumber(amountTotal()); }

}  // namespace qv
