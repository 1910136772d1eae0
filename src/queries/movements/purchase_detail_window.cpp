/*
 * Describes four purchase windows: three list receipt lines and open TFrmBillIn, one lists return
 * lines and opens TFrmBillInT. The receipt windows go through describeReceiptDetail, which fills
 * in the shared condition dialog and document window, so they differ only in module name, order
 * and button text.
 */
#include "queries/movements/purchase_detail_window.h"

#include <QTableView>
#include <QToolButton>

#include "queries/movements/sales_queries.h"

namespace qv {

namespace {

const QString kPurchaseCondition = QStringLiteral("TFrmInCondDlt");

void describeReceiptDetail(TQryBillDetail& w, const char* module, const QueryStatement& own, const QString& look) {
    w.describe(module, own, kPurchaseCondition);
    w.DocumentWindow = QStringLiteral("TFrmBillIn");
    w.BtLook->setText(look);
}

}  // namespace

QueryStatement purchaseDetailStatement() { return openerStatement(QStringLiteral("NQryInGoodsDlt")); }
QueryStatement purchaseReturnDetailStatement() { return openerStatement(QStringLiteral("NQryInBack")); }

TFrmINSupplierDlt::TFrmINSupplierDlt(QWidget* parent) : TQryBillDetail(parent) {
    // Takes only the opener's select and sorts by drillOrder(), while the other two receipt
    // windows keep the opener's order as well.
    describeReceiptDetail(*this, "FrmINSupplierDlt", {purchaseDetailStatement().select, drillOrder()},
                          QStringLiteral("查看单据(&L)"));
}

TFrmINGoodsDlt::TFrmINGoodsDlt(QWidget* parent) : TQryBillDetail(parent) {
    describeReceiptDetail(*this, "FrmINGoodsDlt", purchaseDetailStatement(), QStringLiteral("查看单据"));
}

TFrmINOperationerDlt::TFrmINOperationerDlt(QWidget* parent) : TQryBillDetail(parent) {
    describeReceiptDetail(*this, "FrmINOperationerDlt", purchaseDetailStatement(), QStringLiteral("查看单据"));
}

TFrmINBack::TFrmINBack(QWidget* parent) : TQryBillDetail(parent) {
    // describeReceiptDetail does not fit here, as it would make TFrmBillIn the document of return
    // rows.
    describe("FrmINBack", purchaseReturnDetailStatement(), kPurchaseCondition);
    DocumentWindow = QStringLiteral("TFrmBillInT");
    BtLook->setText(QStringLiteral("查看单据(&L)"));
    DBGridEh1->view()->setToolTip(QStringLiteral("双击查看单据"));
}

}  // namespace qv
