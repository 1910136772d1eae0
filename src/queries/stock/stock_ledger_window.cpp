/*
 * Shows the stock ledger for the goods, warehouse and dates in its edits and opens the documents
 * behind the rows. Two paths lead to build(): BtFindClick() checks the edits and looks the goods
 * up, while openLedger() fills the edits from another window's row and passes that goods on as
 * given. build() writes the ledger through StockLedger and reads it into ADOQueryBill. It takes
 * the period from the date edits, so these must be set before it is called. The goods and
 * warehouse edits each hold a text and, as Hint, a code, and the two can differ.
 */
#include "queries/stock/stock_ledger_window.h"

#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QToolBar>
#include <QToolButton>

#include "documents/bill_base_window.h"
#include "foundation/data_modules.h"
#include "foundation/messages.h"
#include "foundation/session.h"
#include "masterdata/picker_button_ui.h"
#include "queries/cond_box_ui.h"
#include "queries/conditions/code_edit_widget.h"
#include "queries/conditions/cond_pickers_ui.h"
#include "queries/stock/cost_repair.h"
#include "queries/stock/ledger_drill.h"
#include "shell/main_window.h"

namespace qv {

TFrmStockDlt::TFrmStockDlt(QWidget* parent) : TMDIBaseQuery(parent) {
    setObjectName(QStringLiteral("FrmStockDlt"));

    GroupBox1 = condBox(this);
    QGridLayout* g = periodGrid(GroupBox1, &DateFrom, &DateTo);
    setDateRange(DateFrom, DateTo);
    // The edits keep the code picked last whatever is typed over it.
    EditGoods = keptCodeEdit(GroupBox1, "EditGoods");
    SpeedButton2 = pickerButton(GroupBox1, QStringLiteral("SpeedButton2"));
    EditStorage = keptCodeEdit(GroupBox1, "EditStorage");
    SpeedButton3 = pickerButton(GroupBox1, QStringLiteral("SpeedButton3"));
    BitBtn1 = boxButton(GroupBox1, "BitBtn1", QStringLiteral("查询确定"));
    BtClear = boxButton(GroupBox1, "BtClear", QStringLiteral("清理数据"));
    SbtXfCost = boxButton(GroupBox1, "SbtXfCost", QStringLiteral("按时间顺序重新修复成本价"));

    g->addWidget(BitBtn1, 0, 4);
    g->addWidget(BtClear, 0, 5);
    g->addWidget(new QLabel(QStringLiteral("商  品:"), GroupBox1), 1, 0);
    g->addWidget(pickerBox(GroupBox1, EditGoods, SpeedButton2), 1, 1);
    g->addWidget(new QLabel(QStringLiteral("仓  库:"), GroupBox1), 1, 2);
    g->addWidget(pickerBox(GroupBox1, EditStorage, SpeedButton3), 1, 3);
    g->addWidget(SbtXfCost, 1, 4, 1, 2);
    placeCondBox(this, GroupBox1);
    // FormKeyDown() moves on with focusNextChild(), so this chain is also the way of the Return
    // key, from the first date to the query button.
    setTabOrder(DateFrom, DateTo);
    setTabOrder(DateTo, EditGoods);
    setTabOrder(EditGoods, EditStorage);
    setTabOrder(EditStorage, BitBtn1);

    BtLook = addLookButton(this, QStringLiteral("查看单据"), [this] { BtLookClick(); });

    // The same four edits that FormKeyDown() tests for.
    for (QWidget* w : {static_cast<QWidget*>(DateFrom), static_cast<QWidget*>(DateTo),
                       static_cast<QWidget*>(EditGoods), static_cast<QWidget*>(EditStorage)})
        bindFormKeys(w);
    connect(BitBtn1, &QPushButton::clicked, this, [this] { BtFindClick(); });
    connect(BtClear, &QPushButton::clicked, this, [this] { BtClearClick(); });
    connect(SbtXfCost, &QPushButton::clicked, this, [this] { SbtXfCostClick(); });
    connect(SpeedButton2, &QToolButton::clicked, this, [this] { SpeedButton2Click(); });
    connect(SpeedButton3, &QToolButton::clicked, this, [this] { SpeedButton3Click(); });
}

void TFrmStockDlt::InitForm() {
    TMDIBaseQuery::InitForm();
    buildGridColumns(false);
    // The ledger's rows are balances, not amounts to add up: its grid has
    // no footer row at all.
    if (auto* footer = DBGridEh1->findChild<QWidget*>(QStringLiteral("FooterRow"))) footer->hide();
    // The dates come first, as the caption is made from what the edits show.
    resetDates();
    DateCaption = dateRangeCaption(DateFrom->date(), DateTo->date());
    // The window opens without a ledger, and BtLookClick() does nothing until one has been read.
    ADOQueryBill.close();
    EditGoods->setFocus();
}

void TFrmStockDlt::resetDates() { showBusinessMonth(DateFrom, DateTo); }

bool TFrmStockDlt::FormKeyDown(QWidget* source, QKeyEvent* event) {
    const bool condition = source == DateFrom || source == DateTo || source == EditGoods || source == EditStorage;
    // Key_Enter is the one on the keypad. Returning true ends the key here, so Return in an edit
    // moves the focus and goes no further.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && condition) {
        focusNextChild();
        return true;
    }
    return TMDIBaseQuery::FormKeyDown(source, event);
}

void TFrmStockDlt::build(const QList<LedgerGoods>& goods, bool byStorage, const QString& storageCode) {
    try {
        StockLedger l(db());
        // The scope is filled by position: from, to, byStorage, storageNo. If writing fails, the
        // read below is skipped and ADOQueryBill is not touched.
        l.build(goods, {DateFrom->date(), DateTo->date(), byStorage, storageCode});
        l.read(ADOQueryBill);
    } catch (const DbError& e) {
        messages().error(e.fullText());
    }
}

bool TFrmStockDlt::BtFindClick() {
    if (!TMDIBaseQuery::BtFindClick()) return false;
    if (EditGoods->text().isEmpty()) {
        ShowInfoMsg(QStringLiteral("请选择商品!"));
        return false;
    }
    // A goods or warehouse typed without the picker is taken as the picker
    // would take it, or refused with its text: never left out unseen.
    try {
        // The goods is settled first, and the warehouse is not looked at once the goods is
        // refused. This has to precede the captions and the lookup, since settling may change the
        // text and code they use.
        if (!settleTypedEdit(EditGoods, TypedRecord::Goods) || !settleTypedEdit(EditStorage, TypedRecord::Storage))
            return false;
    } catch (const DbError& e) {
        messages().error(e.fullText());
        return false;
    }
    DateCaption = dateRangeCaption(DateFrom->date(), DateTo->date());
    CondCaption = QStringLiteral("商品:") + EditGoods->text();
    if (!EditStorage->text().isEmpty()) CondCaption += QStringLiteral(" 仓库:") + EditStorage->text();
    QList<LedgerGoods> goods;
    try {
        // After a pick the text is a name and the Hint its code: for "Bolt" picked as 001 the
        // codes "Bolt" and 001 are looked for, and the second finds it.
        goods = StockLedger(db()).goodsFor(EditGoods->text(), EditGoods->Hint());
    } catch (const DbError& e) {
        messages().error(e.fullText());
        return false;
    }
    // The text decides whether one warehouse is meant, not the code: BtClearClick() empties the
    // text but keeps the code, and a kept code alone must not narrow the ledger.
    build(goods, !EditStorage->text().isEmpty(), EditStorage->Hint());
    return true;
}

void TFrmStockDlt::BtClearClick() {
    TMDIBaseQuery::BtClearClick();
    resetDates();
    EditGoods->clear();
    EditStorage->clear();
    try {
        StockLedger l(db());
        l.clear();
        // Reading the emptied table again brings the grid in line with it.
        l.read(ADOQueryBill);
    } catch (const DbError& e) {
        messages().error(e.fullText());
    }
}

void TFrmStockDlt::SpeedButton2Click() {
    const CondPick p = pickGoods(this);
    // A cancelled pick leaves text and code as they were; a pick sets both, so they belong to the
    // same goods.
    if (p.chosen) {
        EditGoods->setHint(p.code);
        EditGoods->setText(p.name);
    }
}

void TFrmStockDlt::SpeedButton3Click() {
    const CondPick p = pickStorage(this);
    if (p.chosen) {
        EditStorage->setHint(p.code);
        EditStorage->setText(p.name);
    }
    // The focus returns to the edit after a cancel as well.
    EditStorage->setFocus();
}

bool TFrmStockDlt::BtLookClick() {
    if (!ADOQueryBill.isActive() || ADOQueryBill.isEmpty()) return false;
    int row = DBGridEh1->view()->currentIndex().row();
    // Without a current cell in the grid, the data set's current row is used.
    if (row < 0) row = ADOQueryBill.currentRow();
    // Title and balance rows are written without a BillNo. Where ledgerDrillKind() knows no kind
    // for the number, nothing is opened.
    const QString billNo = ADOQueryBill.valueAt(row, QStringLiteral("BillNo")).toString();
    const BillKind* kind = ledgerDrillKind(billNo);
    if (!kind) return false;
    return TMDIBaseBill::OpenBillInWindow(kind->windowClass, billNo) != nullptr;
}

bool TFrmStockDlt::SbtXfCostClick() {
    const CostRepairInput in{EditGoods->text(), EditGoods->Hint(), EditStorage->text(), EditStorage->Hint()};
    // Any outcome but Repaired leaves the ledger on screen alone.
    if (CostRepair(db()).run(in) != CostRepair::Result::Repaired) return false;
    // The rebuild passes through all the checks of a query. Its result is not used: true tells
    // that the costs were repaired, not that the ledger was built again.
    BtFindClick();
    return true;
}

TFrmStockDlt* TFrmStockDlt::openLedger(const LedgerOpening& o) {
    // The main window is tested first, so the right is not asked for when there is nowhere to open
    // the ledger.
    if (!FrmMain() || !CheckRight(QStringLiteral("FrmStockDlt"), QStringLiteral("RBrow"), true)) return nullptr;
    auto* w = qobject_cast<TFrmStockDlt*>(FrmMain()->OpenMdiChild(QStringLiteral("TFrmStockDlt")));
    if (!w) return nullptr;
    // build() reads the period from these edits, so they are set before it; the caption is set
    // here because BtFindClick() is not run.
    w->DateFrom->setDate(o.from);
    w->DateTo->setDate(o.to);
    w->DateCaption = dateRangeCaption(o.from, o.to);
    w->EditGoods->setHint(o.goods.id);
    w->EditGoods->setText(o.goods.name);
    // When the edit is kept, neither its text nor its code is touched, and the ledger's scope
    // still comes from the opening alone.
    if (!o.keepStorageEdit) {
        w->EditStorage->setHint(o.storageCode);
        w->EditStorage->setText(o.storageText);
    }
    w->CondCaption = o.condCaption;
    if (w->CondCaption.isEmpty()) {
        w->CondCaption = QStringLiteral("商品:") + o.goods.name;
        // Taken from the opening and not from the edit, which may show a warehouse that this
        // ledger is not limited to.
        if (!o.storageText.isEmpty()) w->CondCaption += QStringLiteral(" 仓库:") + o.storageText;
    }
    // The goods goes in without a lookup, so the ledger covers exactly this one, where
    // BtFindClick() may find two or none.
    w->build({o.goods}, o.byStorage, o.storageCode);
    return w;
}

}  // namespace qv
