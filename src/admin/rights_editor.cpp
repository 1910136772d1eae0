/*
 * Edits one user's rights in an in-memory data set and writes them back in one go. load() fills
 * ds_ and remembers the user code that save() will write under, so it has to come first. Choosing
 * a node sets filter_, and toggle() works on the rows it lets through. markAll() and allRows()
 * lift the filter to reach every record and then put filter_ back, which is why it is kept beside
 * the data set.
 */
#include "admin/rights_editor.h"

namespace qv {

namespace {
const QStringList& textFields() {
    static const QStringList f{QStringLiteral("ModuleId"), QStringLiteral("ModuleName"), QStringLiteral("Sortmst"),
                               QStringLiteral("Sortdlt")};
    return f;
}
}  // namespace

const QStringList& RightsWorkingSet::rightFields() {
    static const QStringList f{QStringLiteral("RBrow"),  QStringLiteral("RAdd"),   QStringLiteral("REdit"),
                               QStringLiteral("RDelete"), QStringLiteral("RPrint"), QStringLiteral("RRun"),
                               QStringLiteral("RFace"),  QStringLiteral("RCheck"), QStringLiteral("RReCheck")};
    return f;
}

const QList<RightsWorkingSet::Category>& RightsWorkingSet::categories() {
    static const QList<Category> c{
        {QStringLiteral("基础资料"), {}},
        {QStringLiteral("进销存"), {QStringLiteral("销售管理"), QStringLiteral("进货管理"), QStringLiteral("库存管理")}},
        {QStringLiteral("查帐"),
         {QStringLiteral("单据查询"), QStringLiteral("进货报表"), QStringLiteral("销售报表"), QStringLiteral("产品入库"),
          QStringLiteral("物品领用"), QStringLiteral("库存报表"), QStringLiteral("月统计分析")}},
        {QStringLiteral("辅助"), {}},
        {QStringLiteral("系统"), {}},
    };
    return c;
}

// The fields bear the names of the UserModule columns, so load() and save() can copy by name.
// OrderId is declared as an integer; the others keep the default type of FieldDef.
RightsWorkingSet::RightsWorkingSet() {
    QList<FieldDef> defs;
    for (const QString& f : textFields()) defs << FieldDef{f};
    for (const QString& f : rightFields()) defs << FieldDef{f};
    FieldDef order{QStringLiteral("OrderId")};
    order.type = QMetaType::LongLong;
    defs << order;
    ds_.setFieldDefs(defs);
    ds_.open();
    showNothing();
}

void RightsWorkingSet::load(Database& db, const QString& userCode) {
    userCode_ = userCode;
    // The filter has to go before the loop below empties the data set. Hidden rows of the user
    // loaded before would otherwise remain and be saved under the new code.
    ds_.clearFilter();
    DataSet::ControlsDisabler quiet(ds_);
    while (!ds_.isEmpty()) {
        ds_.first();
        ds_.remove();
    }
    const QList<Row> rows = db.rows(
        QStringLiteral("SELECT * FROM UserModule WHERE UseCode = :c ORDER BY OrderId, rowid"),
        {{QStringLiteral("c"), userCode}});
    for (const Row& r : rows) {
        // Column names are matched without regard to case.
        QVariantMap lower;
        for (auto it = r.cbegin(); it != r.cend(); ++it) lower.insert(it.key().toLower(), it.value());
        ds_.append();
        for (int i = 0; i < ds_.fieldCount(); ++i)
            ds_.setValue(i, lower.value(ds_.fieldDef(i).name.toLower()));
        ds_.post();
    }
    showNothing();
}

void RightsWorkingSet::showNothing() {
    filter_ = [](const RecordRef&) { return false; };
    ds_.setFilter(filter_);
}

// The root must be tested first: its parent text is empty, which the next branch would take for a
// first-level node and then look for 所有模块 in Sortmst.
void RightsWorkingSet::showNode(const QString& text, const QString& parent) {
    if (text == rootText()) {
        filter_ = {};
    } else if (parent == rootText() || parent.isEmpty()) {
        filter_ = [text](const RecordRef& r) { return r.value(QStringLiteral("Sortmst")).toString() == text; };
    } else {
        filter_ = [text, parent](const RecordRef& r) {
            return r.value(QStringLiteral("Sortmst")).toString() == parent &&
                   r.value(QStringLiteral("Sortdlt")).toString() == text;
        };
    }
    ds_.setFilter(filter_);
    ds_.first();
}

void RightsWorkingSet::toggle(int shownRow, const QString& field) {
    if (!rightFields().contains(field, Qt::CaseInsensitive)) return;
    if (shownRow < 0 || shownRow >= ds_.recordCount()) return;
    // Shown rows count from 0 and record numbers from 1, so shown row 0 is record 1.
    ds_.setRecNo(shownRow + 1);
    const QString v = ds_.value(field).toString();
    // Leaves before edit(), so a click on "⊙" or an empty mark does not open the record for
    // editing.
    if (v != granted() && v != refused()) return;
    ds_.edit();
    ds_.setValue(field, v == granted() ? refused() : granted());
    ds_.post();
}

void RightsWorkingSet::markAll(bool grant) {
    const QString mark = grant ? granted() : refused();
    // The row number is enough to find the way back: the filters test Sortmst and Sortdlt, which
    // marking does not change, so the same records are shown again afterwards.
    const int shownRow = ds_.currentRow();
    {
        DataSet::ControlsDisabler quiet(ds_);
        ds_.clearFilter();
        for (ds_.first(); !ds_.eof(); ds_.next()) {
            ds_.edit();
            for (const QString& f : rightFields())
                if (ds_.value(f).toString() != notApplicable()) ds_.setValue(f, mark);
            ds_.post();
        }
        ds_.setFilter(filter_);
    }
    if (shownRow >= 0) ds_.setRecNo(shownRow + 1);
}

QList<Params> RightsWorkingSet::allRows() {
    QList<Params> out;
    QStringList columns = textFields();
    columns << rightFields() << QStringLiteral("OrderId");
    ds_.checkBrowseMode();
    DataSet::ControlsDisabler quiet(ds_);
    // Lifting and resetting the filter can move the current record, so it is remembered here and
    // restored at the end.
    const RecordId here = ds_.bookmark();
    // Loaded order is the natural order of the records, whatever is shown.
    ds_.clearFilter();
    for (int row = 0; row < ds_.recordCount(); ++row) {
        Params p;
        for (const QString& c : columns) p.insert(c, ds_.valueAt(row, c));
        out << p;
    }
    ds_.setFilter(filter_);
    if (here != kNoRecord) ds_.gotoBookmark(here);
    return out;
}

void RightsWorkingSet::save(Database& db) {
    // Gathered before the transaction begins, which then covers just the delete and the inserts.
    const QList<Params> rows = allRows();
    QStringList columns{QStringLiteral("UseCode")};
    columns << textFields() << rightFields() << QStringLiteral("OrderId");
    QStringList holders;
    // The column names double as parameter names, giving ":UseCode", ":ModuleId" and so on.
    // allRows() keys its values by the same names, and UseCode is added to each row below.
    for (const QString& c : columns) holders << QLatin1Char(':') + c;
    const QString sql = QStringLiteral("INSERT INTO UserModule (%1) VALUES (%2)")
                            .arg(columns.join(QStringLiteral(", ")), holders.join(QStringLiteral(", ")));
    Transaction t(db);
    db.execute(QStringLiteral("DELETE FROM UserModule WHERE UseCode = :c"), {{QStringLiteral("c"), userCode_}});
    for (Params p : rows) {
        p.insert(QStringLiteral("UseCode"), userCode_);
        db.execute(sql, p);
    }
    t.commit();
}

}  // namespace qv
