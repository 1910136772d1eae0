/*
 * Shows three stock alert lists in one query window and turns the cost deviation list into a price
 * adjustment bill. showList switches the list: it closes the old rows, sets the kind, table code
 * and caption, rebuilds the columns and shows the matching condition box. SbtFindClick first
 * settles the typed edits, then builds the statement and condition for the current Kind and runs
 * it. BtChgPriceClick opens the bill, copies the warehouse and the rows from the current one
 * onwards into it, and closes this window.
 */
#include "queries/alert/main_alert_window.h"

#include <QAction>
#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QToolBar>
#include <QToolButton>

#include "documents/bill_base_window.h"
#include "foundation/data_modules.h"
#include "foundation/messages.h"
#include "foundation/session.h"
#include "masterdata/lookup_edit_widget.h"
#include "masterdata/picker_button_ui.h"
#include "queries/cond_box_ui.h"
#include "queries/conditions/code_edit_widget.h"
#include "queries/conditions/cond_pickers_ui.h"
#include "queries/conditions/radio_group_widget.h"
#include "shell/command_registry.h"
#include "shell/layout_editor_dialog.h"
#include "shell/main_window.h"
#include "shell/startup.h"

namespace qv {

namespace {

QDoubleSpinBox* numberBox(QWidget* parent, const char* name, double value) {
    auto* e = new QDoubleSpinBox(parent);
    e->setObjectName(QString::fromLatin1(name));
    // A QDoubleSpinBox accepts 0 to 99.99 by default and clamps what lies outside, so the range is
    // widened before the value is set.
    e->setRange(-1e9, 1e9);
    e->setDecimals(2);
    e->setValue(value);
    return e;
}

// This name serves both to ask whether the window is registered and to open it; the right to add
// is checked under "FrmBillChgPrice" instead.
const QString kChgPriceWindow = QStringLiteral("TFrmBillChgPrice");

}  // namespace

TFrmMainAlert::TFrmMainAlert(QWidget* parent) : TMDIBaseQuery(parent) {
    setObjectName(QStringLiteral("FrmMainAlert"));
    setWindowTitle(QStringLiteral("启动报警"));
    resize(699, 494);

    hideToolButton(BtFind);
    BtInterface->setText(QStringLiteral("界面(&I)"));
    N2->setText(QStringLiteral("界面保存"));
    N3->setText(QStringLiteral("界面控制"));
    NPageSet->setVisible(false);
    NSJ->setVisible(false);
    // The layout control works on the list's own layout code.
    disconnect(N3, nullptr, this, nullptr);
    connect(N3, &QAction::triggered, this, [this] { N3LayoutClick(); });
    btLook = new QToolButton(ToolBar1);
    btLook->setObjectName(QStringLiteral("btLook"));
    btLook->setText(QStringLiteral("查看单据"));
    btLook->setToolButtonStyle(Qt::ToolButtonTextOnly);
    btLook->setAutoRaise(true);
    ToolBar1->addWidget(btLook);

    // LbCap, in the row of list buttons, names the current list instead.
    LbCaption->hide();
    Panel1->setMinimumHeight(110);
    auto* top = new QWidget(Panel1);
    auto* grid = new QGridLayout(top);
    grid->setContentsMargins(0, 0, 0, 0);
    SbtStock2 = boxButton(top, "SbtStock2", QStringLiteral("库存缺货报警"));
    SbtStock1 = boxButton(top, "SbtStock1", QStringLiteral("库存超储报警"));
    SbtStock3 = boxButton(top, "SbtStock3", QStringLiteral("库存成本偏差报警"));
    LbCap = new QLabel(top);
    LbCap->setObjectName(QStringLiteral("LbCap"));
    QFont bold = LbCap->font();
    bold.setBold(true);
    LbCap->setFont(bold);
    SbtFind = boxButton(top, "SbtFind", QStringLiteral("查询确定"));
    SbtClear = boxButton(top, "SbtClear", QStringLiteral("清理条件"));
    auto* lists = new QHBoxLayout;
    for (QPushButton* b : {SbtStock2, SbtStock1, SbtStock3}) lists->addWidget(b);
    lists->addWidget(LbCap, 1);
    lists->addWidget(SbtFind);
    lists->addWidget(SbtClear);
    grid->addLayout(lists, 0, 0);

    GRB1 = new QGroupBox(QStringLiteral("查询条件"), top);
    GRB1->setObjectName(QStringLiteral("GRB1"));
    auto* g1 = new QGridLayout(GRB1);
    EditGoods = keptCodeEdit(GRB1, "EditGoods");
    SpeedButton2 = pickerButton(GRB1, QStringLiteral("SpeedButton2"));
    Radio1 = new QRadioButton(QStringLiteral("按商品编码"), GRB1);
    Radio1->setObjectName(QStringLiteral("Radio1"));
    // Radio buttons with the same parent exclude each other, so within GRB1 one of the two modes
    // applies, at first the search by goods code.
    Radio1->setChecked(true);
    Radio2 = new QRadioButton(QStringLiteral("按商品类别"), GRB1);
    Radio2->setObjectName(QStringLiteral("Radio2"));
    EditStorage = keptCodeEdit(GRB1, "EditStorage");
    SpeedButton3 = pickerButton(GRB1, QStringLiteral("SpeedButton3"));
    Rg1 = new TRadioGroup({QStringLiteral("库存数量大于库存上限"), QStringLiteral("库存数量大于")}, 1, GRB1);
    Rg1->setObjectName(QStringLiteral("Rg1"));
    Rg1->setTitle(QStringLiteral("超储条件"));
    Editqty = numberBox(GRB1, "Editqty", 20);
    Rg2 = new TRadioGroup({QStringLiteral("库存数量小于库存下限"), QStringLiteral("库存数量小于")}, 1, GRB1);
    Rg2->setObjectName(QStringLiteral("Rg2"));
    Rg2->setTitle(QStringLiteral("缺货条件"));
    EditQty2 = numberBox(GRB1, "EditQty2", 20);
    g1->addWidget(new QLabel(QStringLiteral("商  品:"), GRB1), 0, 0);
    g1->addWidget(pickerBox(GRB1, EditGoods, SpeedButton2), 0, 1);
    g1->addWidget(Radio1, 0, 2);
    g1->addWidget(Radio2, 0, 3);
    g1->addWidget(new QLabel(QStringLiteral("仓  库:"), GRB1), 1, 0);
    g1->addWidget(pickerBox(GRB1, EditStorage, SpeedButton3), 1, 1);
    // The two condition groups share one place; one shows at a time.
    g1->addWidget(Rg1, 0, 4, 2, 1);
    g1->addWidget(Editqty, 1, 5);
    g1->addWidget(Rg2, 0, 4, 2, 1);
    g1->addWidget(EditQty2, 1, 5);
    grid->addWidget(GRB1, 1, 0);

    GRB2 = new QGroupBox(QStringLiteral("查询条件"), top);
    GRB2->setObjectName(QStringLiteral("GRB2"));
    auto* g2 = new QHBoxLayout(GRB2);
    EditStorage1 = keptCodeEdit(GRB2, "EditStorage1");
    SpeedButton1 = pickerButton(GRB2, QStringLiteral("SpeedButton1"));
    Editpc = numberBox(GRB2, "Editpc", 50);
    BtChgPrice = boxButton(GRB2, "BtChgPrice", QStringLiteral("进调价单"));
    g2->addWidget(new QLabel(QStringLiteral("仓  库:"), GRB2));
    g2->addWidget(pickerBox(GRB2, EditStorage1, SpeedButton1));
    g2->addWidget(new QLabel(QStringLiteral("库存成本的偏差率："), GRB2));
    g2->addWidget(Editpc);
    g2->addWidget(new QLabel(QStringLiteral("%"), GRB2));
    g2->addWidget(BtChgPrice);
    grid->addWidget(GRB2, 2, 0);
    Panel1->layout()->addWidget(top);

    connect(SbtStock1, &QPushButton::clicked, this, &TFrmMainAlert::SbtStock1Click);
    connect(SbtStock2, &QPushButton::clicked, this, &TFrmMainAlert::SbtStock2Click);
    connect(SbtStock3, &QPushButton::clicked, this, &TFrmMainAlert::SbtStock3Click);
    connect(SbtFind, &QPushButton::clicked, this, [this] { SbtFindClick(); });
    connect(BtChgPrice, &QPushButton::clicked, this, [this] { BtChgPriceClick(); });
    connect(SpeedButton2, &QToolButton::clicked, this, [this] {
        const CondPick p = Radio2->isChecked() ? pickGoodsCategory(this) : pickGoods(this);
        // In category mode the result goes into the edit even when nothing was chosen; in goods
        // mode a pick without a choice leaves the edit alone.
        if (Radio2->isChecked() || p.chosen) EditGoods->setPicked(p.name, p.code);
    });
    connect(SpeedButton3, &QToolButton::clicked, this, [this] {
        const CondPick p = pickStorage(this);
        if (p.chosen) EditStorage->setPicked(p.name, p.code);
    });
    connect(SpeedButton1, &QToolButton::clicked, this, [this] {
        const CondPick p = pickStorage(this);
        if (p.chosen) EditStorage1->setPicked(p.name, p.code);
    });
}

// The base window is set up first, because showList rebuilds the columns and, for the shortage
// list, runs the query at once.
void TFrmMainAlert::InitForm() {
    TMDIBaseQuery::InitForm();
    showList(AlertKind::Shortage);
}

void TFrmMainAlert::showList(AlertKind kind) {
    // The rows of the old list are closed before the columns change, so they are not shown under
    // the columns of another list.
    ADOQueryBill.close();
    Kind = kind;
    TableCode = alertTableCode(kind);
    AlertCaption = alertCaption(kind);
    LbCap->setText(AlertCaption);
    reloadColumns();
    buildGridColumns(true);
    const bool cost = kind == AlertKind::CostDeviation;
    GRB1->setVisible(!cost);
    GRB2->setVisible(cost);
    Rg1->setVisible(kind == AlertKind::Overstock);
    Editqty->setVisible(kind == AlertKind::Overstock);
    Rg2->setVisible(kind == AlertKind::Shortage);
    EditQty2->setVisible(kind == AlertKind::Shortage);
    // The adjustment window comes with the documents; until it is there
    // the button has nothing to fill.
    BtChgPrice->setEnabled(commands().hasWindow(kChgPriceWindow));
    // The cost deviation list waits for SbtFind; the two quantity lists are filled as soon as they
    // are chosen.
    if (!cost) SbtFindClick();
}

void TFrmMainAlert::SbtStock1Click() { showList(AlertKind::Overstock); }
void TFrmMainAlert::SbtStock2Click() { showList(AlertKind::Shortage); }
void TFrmMainAlert::SbtStock3Click() { showList(AlertKind::CostDeviation); }

// The fields of both condition boxes are read whatever list is showing, and alertCondition
// receives Kind along with them. For each code edit the visible text and the code held in Hint
// travel together, so both must be settled before this is called.
AlertConditions TFrmMainAlert::conditions() const {
    AlertConditions c;
    c.goodsText = EditGoods->text();
    c.goodsCode = EditGoods->Hint();
    c.goodsByCategory = Radio2->isChecked();
    c.storageText = EditStorage->text();
    c.storageCode = EditStorage->Hint();
    c.shortageItem = Rg2->ItemIndex();
    c.shortageQty = EditQty2->value();
    c.overItem = Rg1->ItemIndex();
    c.overQty = Editqty->value();
    c.costStorageText = EditStorage1->text();
    c.costStorageCode = EditStorage1->Hint();
    c.percent = Editpc->value();
    return c;
}

bool TFrmMainAlert::SbtFindClick() {
    // A goods or warehouse typed without the picker is taken as the picker
    // would take it, or refused with its text: never left out unseen.
    try {
        // With Radio2 checked the text names a category, so the goods lookup is skipped and just
        // the warehouse is settled. The checks short-circuit: once the goods text is refused, the
        // warehouse is not looked at.
        const bool settled =
            Kind == AlertKind::CostDeviation
                ? settleTypedEdit(EditStorage1, TypedRecord::Storage)
                : (Radio2->isChecked() || settleTypedEdit(EditGoods, TypedRecord::Goods, true)) &&
                      settleTypedEdit(EditStorage, TypedRecord::Storage);
        // A refusal or a database error leaves before SelectText, OrderText and Where change, so
        // they keep describing the last search.
        if (!settled) return false;
    } catch (const DbError& e) {
        messages().error(e.fullText());
        return false;
    }
    const QueryStatement s = alertStatement(Kind);
    SelectText = s.select;
    OrderText = s.order;
    // conditions() is read after settling, so that it sees the edits as settleTypedEdit left them.
    Where = alertCondition(Kind, conditions());
    return runStatement();
}

// Gives one cell per column, in column order, so that each total stands under its own column.
// Columns GoodsId, Name and Sums give the caption, an empty cell and a sum. Field names are
// compared without regard to case.
QList<FooterCell> TFrmMainAlert::footerCells() const {
    static const QStringList summed{QStringLiteral("Sums"), QStringLiteral("TotalSum"), QStringLiteral("PaySum"),
                                    QStringLiteral("NotPaySum"), QStringLiteral("OverQty")};
    QList<FooterCell> cells;
    for (const GridColumn& c : Columns) {
        FooterCell cell;
        if (summed.contains(c.field, Qt::CaseInsensitive)) cell = FooterCell{FooterKind::Sum, c.field, {}};
        cells << cell;
    }
    // The first cell carries the caption even if its column is one of the summed ones. The check
    // for an empty list is needed because there is no cell 0 without columns.
    if (!cells.isEmpty()) cells[0] = FooterCell{FooterKind::Text, {}, footerSumCaption()};
    return cells;
}

// The last two of the four header lines are left blank.
QStringList TFrmMainAlert::printHeaderLines() const {
    return {session().ReportTitleText, AlertCaption, QString(), QString()};
}

bool TFrmMainAlert::N3LayoutClick() {
    if (!CheckRight(ModuleCode, QStringLiteral("RFace"), true)) return false;
    // When the layout dialog returns false the columns stay as they are and no rebuild takes
    // place.
    if (!ShowSetInterfaceT(TableCode)) return false;
    // Rebuilt without footers; they return with the next list.
    reloadColumns();
    buildGridColumns(false);
    return true;
}

// The warehouse, the right and the window are checked before anything is opened, so a refusal
// leaves no empty bill behind. A false result means this window stays open.
bool TFrmMainAlert::BtChgPriceClick() {
    if (EditStorage1->text().isEmpty()) {
        showPlainMessage(QStringLiteral("没有仓库,不能进入调价单!"));
        return false;
    }
    if (!CheckRight(QStringLiteral("FrmBillChgPrice"), QStringLiteral("RAdd"), true)) return false;
    if (!FrmMain() || !commands().hasWindow(kChgPriceWindow)) return false;
    // The cast gives null both when no window was opened and when it is not a bill window, so one
    // check covers both.
    auto* bill = qobject_cast<TMDIBaseBill*>(FrmMain()->OpenMdiChild(kChgPriceWindow));
    if (!bill) return false;
    bill->BtAddClick();
    // The edit shows a text while Hint holds the code; the bill needs the code twice, in its own
    // edit and in CurrentStorageNo.
    const QString storage = EditStorage1->Hint();
    if (auto* e = bill->findChild<TMyEdit*>(QStringLiteral("EditStorage"))) {
        e->setText(EditStorage1->text());
        e->setHint(storage);
    }
    bill->CurrentStorageNo = storage;
    // A grid without a current cell gives row -1; then the data set's current row is used, or 0
    // when the query is closed.
    int from = DBGridEh1->view()->currentIndex().row();
    if (from < 0) from = ADOQueryBill.isActive() ? ADOQueryBill.currentRow() : 0;
    DataSet& lines = bill->logic().lines();
    for (const Row& l : costAdjustmentLines(ADOQueryBill, from, storage)) {
        // A line that already has goods gets a new one after it, and a bill without lines gets its
        // first. A blank current line is filled in place: if the bill opens with one, three alert
        // rows use it and append two more.
        if (lines.recordCount() > 0 && !lines.value(QStringLiteral("GoodsId")).toString().isEmpty())
            bill->lineEntry().appendLine();
        else if (lines.recordCount() == 0)
            bill->lineEntry().appendLine();
        // Sums is held back here and written after the quantity hook, so that the amount taken
        // from the alert row is the one that stays, whatever the hook puts there.
        for (auto it = l.cbegin(); it != l.cend(); ++it)
            if (it.key() != QStringLiteral("Sums")) lines.setValue(it.key(), it.value());
        LineEntryHooks& hooks = *bill;
        hooks.QuantitySetText(lines, QString::number(l.value(QStringLiteral("Quantity")).toDouble()));
        lines.setValue(QStringLiteral("Sums"), l.value(QStringLiteral("Sums")));
        // Each line is posted before the next pass, which reads GoodsId to decide whether to
        // append.
        lines.post();
    }
    // The alert rows are the source of the lines, so the window closes after the last one is
    // copied.
    closeForm();
    return true;
}

}  // namespace qv
