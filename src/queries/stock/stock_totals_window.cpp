/*
 * Holds two windows on present stock, one totalled by goods and one by warehouse. Both take a
 * ready QueryStatement for their select and order texts and leave the reading to runStatement. The
 * goods window can swap its statement for another price and pass a row's goods on to the TFrmStock
 * window.
 */
#include "queries/stock/stock_totals_window.h"

#include <QLayout>
#include <QPushButton>
#include <QTableView>
#include <QToolButton>

#include "queries/stock/current_stock_window.h"
#include "queries/stock/price_type_dialog.h"
#include "foundation/data_modules.h"
#include "shell/main_window.h"

namespace qv {

TFrmStockZong::TFrmStockZong(QWidget* parent) : TQryCondWindow(parent) {
    setObjectName(QStringLiteral("FrmStockZong"));
    ConditionDialogClass = QStringLiteral("TFrmStockCond");
    // Before the scope operator only a type or namespace name is looked up, so this is the
    // enumeration and not the int member of the same name.
    OwnStatement = stockByGoodsStatement(PriceKind::Cost);
    BtLook = addToolButton("BtLook", QStringLiteral("查看明细(&L)"), QString());
    BtPrice = new QPushButton(QStringLiteral("价格方式(&J)"), Panel1);
    BtPrice->setObjectName(QStringLiteral("BtPrice"));
    BtPrice->setAutoDefault(false);
    Panel1->layout()->addWidget(BtPrice);
    connect(BtPrice, &QPushButton::clicked, this, [this] { BtPriceClick(); });
    connect(BtLook, &QToolButton::clicked, this, [this] { BtLookClick(); });
    connect(DBGridEh1->view(), &QTableView::doubleClicked, this, [this] { BtLookClick(); });
}

void TFrmStockZong::InitForm() {
    TQryCondWindow::InitForm();
    PriceKind = 0;
}

bool TFrmStockZong::BtPriceClick() {
    // The present choice is handed to the dialog and replaced by its answer. The list is read
    // again even when the answer is the same.
    PriceKind = TFrmPriceType::choose(this, PriceKind);
    const QueryStatement s = stockByGoodsStatement(priceKindOf(PriceKind));
    SelectText = s.select;
    OrderText = s.order;
    return runStatement();
}

bool TFrmStockZong::BtLookClick() {
    if (!hasRows() || !FrmMain()) return false;
    // Rows, main window and browse right are all checked before the child window opens, so a
    // refusal leaves the screen as it was.
    if (!CheckRight(QStringLiteral("FrmStock"), QStringLiteral("RBrow"), true)) return false;
    auto* stock = qobject_cast<TFrmStock*>(FrmMain()->OpenMdiChild(QStringLiteral("TFrmStock")));
    if (!stock) return false;
    // Every warehouse's row of the goods, at the rows' own cost; the list's
    // condition caption stays.
    const QueryStatement s = plainStockStatement();
    stock->SelectText = s.select;
    stock->OrderText = s.order;
    // Narrows the other window to the goods of the current row; it must be set before runStatement
    // reads the list.
    stock->Where = stockGoodsCondition(currentValue(QStringLiteral("GoodsId")).toString());
    stock->DateCaption.clear();
    return stock->runStatement();
}

TFrmStockCang::TFrmStockCang(QWidget* parent) : TMDIBaseQuery(parent) {
    setObjectName(QStringLiteral("FrmStockCang"));
}

void TFrmStockCang::InitForm() {
    TMDIBaseQuery::InitForm();
    // The statement must be in place before runStatement, which is called here so that the window
    // opens with its rows.
    const QueryStatement s = stockByStorageStatement();
    SelectText = s.select;
    OrderText = s.order;
    runStatement();
}

}  // namespace qv
