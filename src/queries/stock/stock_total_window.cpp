/*
 * Builds the window of the period stock summary and turns its conditions into a query. A search,
 * the menu and another window's call each make a StockTotalConditions and a row filter and hand
 * both to runWith, which keeps them in run_ and filter_ and starts the statement. startQuery then
 * reads those two members, not the controls, to open ADOQueryBill. The ledger button goes the
 * other way: it takes the goods from the current row, but dates and warehouse from the controls.
 */
#include "queries/stock/stock_total_window.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QToolBar>
#include <QToolButton>

#include "foundation/data_modules.h"
#include "foundation/messages.h"
#include "foundation/session.h"
#include "masterdata/picker_button_ui.h"
#include "queries/cond_box_ui.h"
#include "queries/conditions/code_edit_widget.h"
#include "queries/conditions/cond_pickers_ui.h"
#include "queries/stock/stock_ledger_window.h"
#include "shell/main_window.h"

namespace qv {

TFrmStockTotal::TFrmStockTotal(QWidget* parent) : TMDIBaseQuery(parent) {
    setObjectName(QStringLiteral("FrmStockTotal"));

    GroupBox1 = condBox(this);
    QGridLayout* g = periodGrid(GroupBox1, &DateFrom, &DateTo);
    setDateRange(DateFrom, DateTo);
    EditGoods = keptCodeEdit(GroupBox1, "EditGoods");
    SpeedButton2 = pickerButton(GroupBox1, QStringLiteral("SpeedButton2"));
    // Both radio buttons have GroupBox1 as parent, which makes them exclude each other, so
    // checking one is enough to switch the mode.
    Radio1 = new QRadioButton(QStringLiteral("按商品编码"), GroupBox1);
    Radio1->setObjectName(QStringLiteral("Radio1"));
    Radio1->setChecked(true);
    Radio2 = new QRadioButton(QStringLiteral("按商品类别"), GroupBox1);
    Radio2->setObjectName(QStringLiteral("Radio2"));
    EditStorage = keptCodeEdit(GroupBox1, "EditStorage");
    SpeedButton3 = pickerButton(GroupBox1, QStringLiteral("SpeedButton3"));
    ChkSelect = new QCheckBox(QStringLiteral("不显示数量都为0的商品"), GroupBox1);
    ChkSelect->setObjectName(QStringLiteral("ChkSelect"));
    BitBtn1 = boxButton(GroupBox1, "BitBtn1", QStringLiteral("查询确定"));
    BtClear = boxButton(GroupBox1, "BtClear", QStringLiteral("清理数据"));

    g->addWidget(ChkSelect, 0, 4);
    g->addWidget(BitBtn1, 0, 5);
    g->addWidget(new QLabel(QStringLiteral("商  品："), GroupBox1), 1, 0);
    g->addWidget(pickerBox(GroupBox1, EditGoods, SpeedButton2), 1, 1);
    g->addWidget(Radio1, 1, 2);
    g->addWidget(Radio2, 1, 3);
    g->addWidget(BtClear, 1, 5);
    g->addWidget(new QLabel(QStringLiteral("仓  库:"), GroupBox1), 2, 0);
    g->addWidget(pickerBox(GroupBox1, EditStorage, SpeedButton3), 2, 1);
    placeCondBox(this, GroupBox1);

    BtLook = addLookButton(this, QStringLiteral("查看明细"), [this] { BtLookClick(); });

    bindFormKeys(EditGoods);
    bindFormKeys(EditStorage);
    connect(BitBtn1, &QPushButton::clicked, this, [this] { BtFindClick(); });
    connect(BtClear, &QPushButton::clicked, this, [this] { BtClearClick(); });
    connect(SpeedButton2, &QToolButton::clicked, this, [this] { SpeedButton2Click(); });
    connect(SpeedButton3, &QToolButton::clicked, this, [this] { SpeedButton3Click(); });
    // The clicked signal comes from the user and not from setChecked, so BtClearClick can check
    // Radio1 without running this handler. A click on the button already checked does run it.
    connect(Radio1, &QRadioButton::clicked, this, [this] { Radio1Click(); });
    connect(Radio2, &QRadioButton::clicked, this, [this] { Radio1Click(); });
}

void TFrmStockTotal::InitForm() {
    // The dates are the openers' to set.
    TMDIBaseQuery::InitForm();
}

// Gives one cell for each grid column, in the order of Columns. A column sums unless its field is
// in the plain list, so a new descriptive column has to be added there.
QList<FooterCell> TFrmStockTotal::footerCells() const {
    static const QStringList plain{QStringLiteral("GoodsId"),   QStringLiteral("GoodsName"), QStringLiteral("Unit"),
                                   QStringLiteral("StorageNo"), QStringLiteral("Model"),     QStringLiteral("Standard"),
                                   QStringLiteral("Factory"),   QStringLiteral("StorageName")};
    QList<FooterCell> cells;
    for (const GridColumn& c : Columns) {
        FooterCell cell;
        if (!plain.contains(c.field, Qt::CaseInsensitive)) {
            cell.kind = FooterKind::Sum;
            cell.field = c.field;
        }
        cells << cell;
    }
    // The caption needs a first cell without a sum. With the columns GoodsId, GoodsName and one
    // quantity, the cells become caption, blank and sum; with a quantity in front, that cell keeps
    // its sum and no caption is shown.
    if (!cells.isEmpty() && cells.first().kind == FooterKind::None) {
        cells.first().kind = FooterKind::Text;
        cells.first().text = footerSumCaption();
    }
    return cells;
}

void TFrmStockTotal::resetDates() { showBusinessMonth(DateFrom, DateTo); }

// Return and the keypad's Enter are separate keys in Qt, so both are tested. In the goods and
// warehouse edits they move the focus on and end there; other keys and sources go to the base
// class.
bool TFrmStockTotal::FormKeyDown(QWidget* source, QKeyEvent* event) {
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) &&
        (source == EditGoods || source == EditStorage)) {
        focusNextChild();
        return true;
    }
    return TMDIBaseQuery::FormKeyDown(source, event);
}

StockTotalConditions TFrmStockTotal::conditions() const {
    StockTotalConditions c;
    c.from = DateFrom->date();
    c.to = DateTo->date();
    c.goodsText = EditGoods->text();
    // The text is what the user sees, while the code of the picked record travels beside it in the
    // edit's Hint.
    c.goodsCode = EditGoods->Hint();
    c.byCategory = Radio2->isChecked();
    c.storageText = EditStorage->text();
    c.storageCode = EditStorage->Hint();
    c.hideZero = ChkSelect->isChecked();
    return c;
}

void TFrmStockTotal::runWith(const StockTotalConditions& c, const DataSet::Filter& filter) {
    // Both members must be set before runStatement, as startQuery gets no arguments and reads
    // them. openPeriod passes filter_ itself, which then simply keeps its value.
    filter_ = filter;
    run_ = c;
    DateCaption = dateRangeCaption(c.from, c.to);
    runStatement();
}

void TFrmStockTotal::startQuery() {
    StockTotal(db()).run(run_, ADOQueryBill);
    // This comes after run, which sets a filter from run_ itself, so that filter_ has the last
    // word. From the menu run_ asks for no restriction, and only filter_ hides the zero rows. An
    // empty filter_ leaves the one set by run.
    if (filter_) ADOQueryBill.setFilter(filter_);
}

bool TFrmStockTotal::BtFindClick() {
    if (!TMDIBaseQuery::BtFindClick()) return false;
    // A goods or warehouse typed without the picker is taken as the picker
    // would take it, or refused with its text: never left out unseen.
    try {
        // Settling comes before conditions() is read, since that takes text and code from the same
        // edits. A category text is not a goods record and is left out of it. When the goods are
        // refused, the warehouse is not looked at.
        if ((!Radio2->isChecked() && !settleTypedEdit(EditGoods, TypedRecord::Goods, true)) ||
            !settleTypedEdit(EditStorage, TypedRecord::Storage))
            return false;
    } catch (const DbError& e) {
        messages().error(e.fullText());
        return false;
    }
    const StockTotalConditions c = conditions();
    CondCaption = StockTotal::caption(c);
    runWith(c, StockTotal::filterOf(c));
    return true;
}

void TFrmStockTotal::openFromMenu() {
    resetDates();
    // Goods and warehouse stay empty here, so the list covers every warehouse whatever the edits
    // hold.
    StockTotalConditions c;
    c.from = DateFrom->date();
    c.to = DateTo->date();
    // The first list hides goods without any quantity, the box unticked.
    runWith(c, StockTotal::nonZero());
}

TFrmStockTotal* TFrmStockTotal::openPeriod(const QDate& from, const QDate& to) {
    // The right is checked before the child window is opened, so a refused user gets no window.
    if (!FrmMain() || !CheckRight(QStringLiteral("FrmStockTotal"), QStringLiteral("RBrow"), true)) return nullptr;
    auto* w = qobject_cast<TFrmStockTotal*>(FrmMain()->OpenMdiChild(QStringLiteral("TFrmStockTotal")));
    if (!w) return nullptr;
    // The period goes into the controls as well as into the conditions, because BtLookClick takes
    // its dates from the controls.
    w->DateFrom->setDate(from);
    w->DateTo->setDate(to);
    StockTotalConditions c;
    c.from = from;
    c.to = to;
    w->runWith(c, w->filter_);
    return w;
}

void TFrmStockTotal::BtClearClick() {
    TMDIBaseQuery::BtClearClick();
    resetDates();
    Radio1->setChecked(true);
    // Empties the text and the picked code together, so that no code stays behind an empty field.
    EditGoods->setPicked(QString(), QString());
    EditStorage->clear();
    // The controls are already reset at this point, so a database error is reported but does not
    // bring the old conditions back.
    try {
        StockTotal(db()).clear();
    } catch (const DbError& e) {
        messages().error(e.fullText());
    }
}

void TFrmStockTotal::SpeedButton2Click() {
    if (Radio2->isChecked()) {
        const CondPick p = pickGoodsCategory(this);
        EditGoods->setPicked(p.name, p.code);
    } else {
        const CondPick p = pickGoods(this);
        // Leaving the goods picker without a choice keeps the goods picked before.
        if (p.chosen) EditGoods->setPicked(p.name, p.code);
    }
    EditGoods->setFocus();
}

void TFrmStockTotal::SpeedButton3Click() {
    const CondPick p = pickStorage(this);
    if (p.chosen) EditStorage->setPicked(p.name, p.code);
}

// Goods and categories share one edit. A goods code kept after the switch would be taken for the
// beginning of a category key, so text and code are both dropped.
void TFrmStockTotal::Radio1Click() { EditGoods->setPicked(QString(), QString()); }

bool TFrmStockTotal::BtLookClick() {
    if (!ADOQueryBill.isActive() || ADOQueryBill.isEmpty() || !dateRangeAccepted()) return false;
    // Without a current cell the view gives row -1. That, or a row past the end such as 5 of 5
    // records, falls back to the data set's own current row.
    int row = DBGridEh1->view()->currentIndex().row();
    if (row < 0 || row >= ADOQueryBill.recordCount()) row = ADOQueryBill.currentRow();
    LedgerOpening o;
    o.from = DateFrom->date();
    o.to = DateTo->date();
    o.goods = {ADOQueryBill.valueAt(row, QStringLiteral("GoodsId")).toString(),
               ADOQueryBill.valueAt(row, QStringLiteral("GoodsName")).toString(),
               ADOQueryBill.valueAt(row, QStringLiteral("Model")).toString(),
               ADOQueryBill.valueAt(row, QStringLiteral("Standard")).toString()};
    o.storageText = EditStorage->text();
    o.storageCode = EditStorage->Hint();
    // The text decides whether the ledger is limited to a warehouse, as it does for the summary.
    o.byStorage = !o.storageText.isEmpty();
    return TFrmStockDlt::openLedger(o) != nullptr;
}

}  // namespace qv
