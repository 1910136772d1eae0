/*
 * Shows stock per goods and warehouse as a cross table and opens a goods' ledger from one of its
 * rows. InitForm() reads the warehouse names once and shapes both the memory table and the grid
 * from them; each fill is then given the same list, so fields, titles and values stay in step.
 * showDistribution() and BtFindClick() both settle Where first and end in buildDistribution(),
 * which reads it. BtLookClick() takes the goods from the filled table and hands it on to
 * TFrmStockDlt.
 */
#include "queries/stock/stock_distribution_window.h"

#include <QLabel>
#include <QTableView>
#include <QToolButton>
#include <memory>

#include "foundation/data_modules.h"
#include "foundation/failure_box.h"
#include "foundation/session.h"
#include "queries/stock/stock_distribution.h"
#include "queries/stock/stock_ledger_window.h"
#include "shell/base_cond_dialog.h"
#include "shell/command_registry.h"

namespace qv {

TFrmStockfb::TFrmStockfb(QWidget* parent) : TQryCondWindow(parent) {
    setObjectName(QStringLiteral("FrmStockfb"));
    ConditionDialogClass = QStringLiteral("TFrmStockfbCond");
    TblMain.setObjectName(QStringLiteral("TblMain"));
    BtLook = addToolButton("BtLook", QStringLiteral("查看明细(&L)"), QStringLiteral("查看明细(&L)"));
    DBGridEh1->view()->setToolTip(QStringLiteral("双击查看明细(Alt+L)"));
    connect(BtLook, &QToolButton::clicked, this, [this] { BtLookClick(); });
    connect(DBGridEh1->view(), &QAbstractItemView::doubleClicked, this, [this] { BtLookClick(); });
}

void TFrmStockfb::InitForm() {
    TQryCondWindow::InitForm();
    // The result is not looked at: when the names cannot be read, columns_ stays empty and the
    // window is still set up, with the goods fields and the totals alone.
    guardedAction([&] { columns_ = StockDistribution::columnsOf(db()); });
    StockDistribution::defineTable(TblMain, columns_);
    QList<GridColumn> columns{{QStringLiteral("GoodsId"), QStringLiteral("商品信息|编码"), 80},
                              {QStringLiteral("GoodsName"), QStringLiteral("商品信息|名称"), 120},
                              {QStringLiteral("Model"), QStringLiteral("商品信息|型号"), 60},
                              {QStringLiteral("Standard"), QStringLiteral("商品信息|规格"), 60},
                              {QStringLiteral("Unit"), QStringLiteral("商品信息|单位"), 60}};
    QStringList summed;
    // One call puts an amount field into both the grid and the summed list, so the two cannot
    // drift apart.
    const auto add = [&](const QString& field, const QString& title) {
        columns.append({field, title, 60});
        summed << field;
    };
    // The fields follow the order defineTable() gives them. Two warehouses make 5 goods columns, 2
    // x 2 warehouse columns and 2 totals, 11 in all.
    for (int i = 0; i < columns_.size(); ++i) {
        add(StockDistribution::qtyField(i), columns_[i] + QStringLiteral("|数量"));
        add(StockDistribution::sumField(i), columns_[i] + QStringLiteral("|金额"));
    }
    add(QStringLiteral("hjQty"), QStringLiteral("合计|数量"));
    add(QStringLiteral("hjSum"), QStringLiteral("合计|金额"));
    showOwnRows(TblMain, columns, summed);
}

bool TFrmStockfb::buildDistribution() {
    // On a failure the rows stay as they were, and leaving here keeps the sum list as it was too.
    if (!guardedAction([&] { StockDistribution::buildTable(db(), TblMain, columns_, Where); })) return false;
    DBSumList1->setDataSet(&TblMain);
    return true;
}

bool TFrmStockfb::showDistribution(const Condition& cond) {
    Where = cond;
    CondCaption = cond.caption;
    LbCaption->setText(DateCaption);
    return buildDistribution();
}

bool TFrmStockfb::BtFindClick() {
    // This must run before the dialog: it may refuse the query, and the condition it leaves behind
    // is the one a cancel builds with.
    if (!TMDIBaseQuery::BtFindClick()) return false;
    const WindowFactory factory = commands().windowFactory(ConditionDialogClass);
    std::unique_ptr<QWidget> owned(factory ? factory(this) : nullptr);
    // Without a registered factory, or with a widget of another class, dialog is null and the run
    // goes on as after a cancel.
    auto* dialog = qobject_cast<TFrmBaseCond*>(owned.get());
    if (dialog && dialog->exec() == QDialog::Accepted) {
        Where = dialog->condition();
        CondCaption = dialog->CondCaption();
        LbCaption->setText(DateCaption);
    }
    // The condition and caption have been copied by now, so the dialog can go before the rows are
    // built.
    owned.reset();
    // A cancel leaves the emptied condition: every goods.
    return buildDistribution();
}

TFrmStockDlt* TFrmStockfb::BtLookClick() {
    if (!TblMain.isActive() || TblMain.isEmpty()) return nullptr;
    int row = DBGridEh1->view()->currentIndex().row();
    // The grid's row is -1 without a current cell, and the table's own current row then stands in
    // for it.
    if (row < 0 || row >= TblMain.recordCount()) row = TblMain.currentRow();
    LedgerOpening o;
    o.to = session().WorkDate.date();
    // From the first of the month to the work date: a work date on the 17th gives the 1st to the
    // 17th.
    o.from = QDate(o.to.year(), o.to.month(), 1);
    o.goods = {TblMain.valueAt(row, QStringLiteral("GoodsId")).toString(),
               TblMain.valueAt(row, QStringLiteral("GoodsName")).toString(),
               TblMain.valueAt(row, QStringLiteral("Model")).toString(),
               TblMain.valueAt(row, QStringLiteral("Standard")).toString()};
    // All warehouses, whatever the ledger's warehouse edit shows.
    o.keepStorageEdit = true;
    return TFrmStockDlt::openLedger(o);
}

}  // namespace qv
