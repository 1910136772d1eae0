/*
 * Holds the logic of a query window apart from its widgets: columns, condition, statement, rows,
 * sorting and print texts. openModule() must come first, as it finds the module's codes and loads
 * the columns. setCondition() then stores the user's choice, and startQuery() joins it with
 * SelectText and OrderText and opens ADOQueryBill. Title clicks sort the rows already opened, and
 * a later query puts that sort back. closeModule() ends the work.
 */
#include "shell/query_base.h"

#include <algorithm>

#include "foundation/closing_steps.h"
#include "foundation/common.h"
#include "foundation/data_modules.h"
#include "foundation/memory_return.h"
#include "shell/mdi_base.h"
#include "foundation/session.h"

namespace qv {

QString dateRangeCaption(const QDate& from, const QDate& to) {
    return QStringLiteral("日期: 从") + dateText(from) + QStringLiteral(" 到 ") + dateText(to);
}

QString sortMarkAscending() { return QStringLiteral("▲"); }
QString sortMarkDescending() { return QStringLiteral("▼"); }

// Removes blanks at the end and then at most one mark; blanks that stood before the mark stay.
QString stripSortMark(const QString& title) {
    QString t = title;
    while (!t.isEmpty() && t.back().isSpace()) t.chop(1);
    if (t.endsWith(sortMarkAscending()) || t.endsWith(sortMarkDescending())) t.chop(1);
    return t;
}

// The mark in the title is the only memory of the direction. "A" gives "A ASC" in effect, with the
// mark ▲ added; clicking that title gives DESC and ▼, and the next click ASC again. sortField is
// changed in place, and previousField is filled only when another column takes over, so the caller
// knows whose mark is out of date.
TitleSortStep titleSortStep(QString& sortField, const QString& clickedField, const QString& clickedTitle) {
    TitleSortStep step;
    if (clickedField.compare(sortField, Qt::CaseInsensitive) != 0) {
        step.previousField = sortField;
        sortField = clickedField;
    }
    QString t = clickedTitle;
    while (!t.isEmpty() && t.back().isSpace()) t.chop(1);
    if (t.endsWith(sortMarkAscending())) {
        step.sortText = clickedField + QStringLiteral(" DESC");
        t.chop(1);
        step.title = t + sortMarkDescending();
    } else {
        step.sortText = clickedField + QStringLiteral(" ASC");
        if (t.endsWith(sortMarkDescending())) t.chop(1);
        step.title = t + sortMarkAscending();
    }
    return step;
}

QueryWindowLogic::QueryWindowLogic() { ADOQueryBill.setReadOnly(true); }

QueryWindowLogic::~QueryWindowLogic() = default;

// The order counts: the layout code is looked up from ModuleCode, and reloadColumns() reads by
// TableCode.
void QueryWindowLogic::openModule(const QString& moduleCode) {
    WindowModule m;
    m.enter(moduleCode);
    ModuleCode = m.ModuleCode;
    ModuleName = m.ModuleName;
    ModuleKnown = m.known;
    TableCode = WindowMetadata(db()).layoutCode(ModuleCode);
    reloadColumns();
}

void QueryWindowLogic::reloadColumns() { Columns = WindowMetadata(db()).gridColumns(TableCode); }

void QueryWindowLogic::closeModule() {
    // A window closes whatever the file does.
    closingStep([this] { writeLog(ModuleName, QStringLiteral("退出")); });
    // The rows must be let go before memory is given back, or there would be little to return.
    ADOQueryBill.close();
    // What the rows and the reads behind them took goes back to the system.
    giveMemoryBack(&db());
}

QList<FooterCell> QueryWindowLogic::footerCells() const {
    QStringList fields;
    for (const GridColumn& c : Columns) fields << c.field;
    QList<FooterCell> cells = queryFooterCells(fields);
    // Starts at 1, so the first column keeps its cell even if FooterSumFields names it. Cells and
    // fields are matched by position.
    for (int i = 1; i < cells.size(); ++i)
        if (FooterSumFields.contains(fields.at(i))) cells[i] = FooterCell{FooterKind::Sum, fields.at(i), {}};
    return cells;
}

QStringList QueryWindowLogic::summedFields() const {
    QStringList out;
    for (const FooterCell& c : footerCells())
        if (c.kind == FooterKind::Sum) out << c.field;
    return out;
}

// DateCaption and FixedWhere stay as they were.
void QueryWindowLogic::clearCondition() {
    Where = Condition{};
    CondCaption.clear();
}

void QueryWindowLogic::setCondition(const Condition& cond, const QString& dateCaption) {
    Where = cond;
    CondCaption = cond.caption;
    DateCaption = dateCaption;
}

// The fixed clause comes first and the user's condition is added to it. startQuery() passes only
// Where.params, so FixedWhere must not need parameters of its own.
QString QueryWindowLogic::statementWhere() const {
    if (FixedWhere.isEmpty()) return Where.whereClause();
    Condition c;
    c.addClause(FixedWhere);
    c.append(Where);
    return c.whereClause();
}

QString QueryWindowLogic::statementText() const { return SelectText + statementWhere() + OrderText; }

// Gathers the fields the window needs beyond its visible columns: sums, kept and declared fields,
// and sort keys. Names differing only in case count as one, and the first spelling wins. With
// ReadAllColumns set or no columns known, the list is empty.
QStringList QueryWindowLogic::readFields() const {
    if (ReadAllColumns || Columns.isEmpty()) return {};
    QStringList out;
    auto add = [&](const QString& f) {
        if (!f.isEmpty() && !out.contains(f, Qt::CaseInsensitive)) out << f;
    };
    for (const GridColumn& c : Columns) add(c.field);
    for (const QString& f : summedFields()) add(f);
    for (const QString& f : FooterSumFields) add(f);
    for (const QString& f : KeptFields) add(f);
    for (const FieldDef& d : ADOQueryBill.declaredFields()) add(d.name);
    // Without the sort keys among the fields read, startQuery() could not put the user's order
    // back.
    for (const SortKey& k : ADOQueryBill.sortKeys()) add(k.field);
    add(SortField);
    return out;
}

void QueryWindowLogic::runQuery() {
    startQuery();
    ADOQueryBill.readAll();
}

void QueryWindowLogic::declareMoneyFields() {
    if (MoneyFields.isEmpty()) return;
    // The parameters window may change the decimals while the window is open.
    const QString format = DecimalMask(std::clamp(session().AmountDecimals, 0, 4));
    QList<FieldDef> declared = ADOQueryBill.declaredFields();
    for (const QString& name : MoneyFields) {
        auto it = std::find_if(declared.begin(), declared.end(),
                               [&](const FieldDef& d) { return d.name.compare(name, Qt::CaseInsensitive) == 0; });
        if (it == declared.end()) {
            FieldDef d;
            d.name = name;
            d.type = QMetaType::Double;
            declared << d;
            // Appending may move the list's storage, so the iterator is taken anew.
            it = declared.end() - 1;
        }
        it->displayFormat = format;
    }
    ADOQueryBill.declareFields(declared);
}

void QueryWindowLogic::startQuery() {
    // Comes before the opening because readFields() also collects the declared fields.
    declareMoneyFields();
    // Taken now because opening the statement again loses the order of the rows.
    const QList<SortKey> sort = ADOQueryBill.sortKeys();
    const QString whole = statementText();
    const QString where = statementWhere();
    // Tests whether statementText() is the plain join of the three parts. If not, a text that
    // still ends in OrderText is split there, so that the order is passed separately; any other
    // text is opened whole.
    if (whole == SelectText + where + OrderText)
        // Read in steps, or staged in steps when grouped: never held long.
        ADOQueryBill.openStatement(db(), SelectText, where, OrderText, Where.params, readFields());
    else if (!OrderText.trimmed().isEmpty() && whole.endsWith(OrderText))
        ADOQueryBill.openInSteps(db(), whole.chopped(OrderText.size()), OrderText, Where.params, readFields());
    else
        ADOQueryBill.open(db(), whole, Where.params);
    // The rows come back in the statement's order; keep the order the user
    // chose by a title click (and its mark) when the columns are still there.
    bool fieldsThere = true;
    // One missing key field drops the whole sort, not just that key.
    for (const SortKey& k : sort) fieldsThere = fieldsThere && ADOQueryBill.hasField(k.field);
    if (!sort.isEmpty() && fieldsThere) ADOQueryBill.setSort(sort);
}

void QueryWindowLogic::clearQuery() { ADOQueryBill.close(); }

// On a closed or empty query nothing changes, not even SortField, and the caller gets no step to
// show. Otherwise titleSortStep() updates SortField before the rows are sorted.
std::optional<TitleSortStep> QueryWindowLogic::titleClick(const QString& field, const QString& title) {
    if (!ADOQueryBill.isActive() || ADOQueryBill.isEmpty()) return std::nullopt;
    TitleSortStep step = titleSortStep(SortField, field, title);
    ADOQueryBill.setSort(step.sortText);
    return step;
}

// The positions are fixed: the third line is always blank, and a caption that is not set still
// takes its line.
QStringList QueryWindowLogic::printHeaderLines() const {
    return {session().ReportTitleText, ModuleName, QString(), DateCaption, CondCaption};
}

QString QueryWindowLogic::printFooterLine(const QDateTime& now) const {
    return QStringLiteral("操作员:") + session().CurrentUserName + QStringLiteral("  打印时间:") + dateTimeText(now);
}

}  // namespace qv
