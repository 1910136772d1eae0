/*
 * Sets up the purchase summary windows. Each constructor describes the window with its module,
 * opener statement and the shared condition dialog, then fills LookDrill with a target window,
 * that target's module, a key column and the receipt detail statement. The two
 * purchases-and-returns windows also fill Look1Drill, which goes to the return detail on the same
 * key column. The other windows pass an empty second caption and leave that drill alone.
 */
#include "queries/movements/purchase_summary_window.h"

#include "queries/movements/purchase_detail_window.h"

namespace qv {

namespace {

const QString kLook = QStringLiteral("查看明细");
const QString kPurchases = QStringLiteral("进货明细");
const QString kReturns = QStringLiteral("退货明细");
const QString kPurchaseCondition = QStringLiteral("TFrmInCondDlt");

// The key names the column the drill works on, so one detail window can serve several summaries:
// TFrmINGoodsDlt is reached with GoodsId from the goods summary and with Department from the
// department summary.
QueryDrill toReceipts(const char* target, const char* module, const char* key) {
    return detailDrill(target, module, key, purchaseDetailStatement());
}

// Both callers share one return detail window, so the key column is the only thing that varies.
QueryDrill toReturns(const char* key) {
    return detailDrill("TFrmINBack", "FrmINBack", key, purchaseReturnDetailStatement());
}

QueryStatement statementOf(const char* commandId) { return openerStatement(QString::fromLatin1(commandId)); }

}  // namespace

TFrmINSupplier::TFrmINSupplier(QWidget* parent) : TQrySummary(kLook, {}, parent) {
    describe("FrmINSupplier", statementOf("NQryInSupplier"), kPurchaseCondition);
    LookDrill = toReceipts("TFrmINSupplierDlt", "FrmInSupplierDlt", "Supplier");
}

TFrmINGoods::TFrmINGoods(QWidget* parent) : TQrySummary(kLook, {}, parent) {
    describe("FrmINGoods", statementOf("NQryInGoods"), kPurchaseCondition);
    LookDrill = toReceipts("TFrmINGoodsDlt", "FrmInGoodsDlt", "GoodsId");
    PrintSortField = QStringLiteral("GoodsId");
}

TFrmINOperationer::TFrmINOperationer(QWidget* parent) : TQrySummary(kLook, {}, parent) {
    describe("FrmINOperationer", statementOf("NQryInOperationer"), kPurchaseCondition);
    LookDrill = toReceipts("TFrmINOperationerDlt", "FrmInOperationerDlt", "Operationer");
}

TFrmINDept::TFrmINDept(QWidget* parent) : TQrySummary(kLook, {}, parent) {
    describe("FrmINDept", statementOf("NQryInDept"), kPurchaseCondition);
    LookDrill = toReceipts("TFrmINGoodsDlt", "FrmInGoodsDlt", "Department");
    PrintSortField = QStringLiteral("Department");
}

TFrmBuyBackGoods::TFrmBuyBackGoods(QWidget* parent) : TQrySummary(kPurchases, kReturns, parent) {
    describe("FrmBuyBackGoods", statementOf("N68"), kPurchaseCondition);
    LookDrill = toReceipts("TFrmINGoodsDlt", "FrmInGoodsDlt", "GoodsId");
    Look1Drill = toReturns("GoodsId");
    PrintSortField = QStringLiteral("GoodsId");
}

TFrmBuyBackSupplier::TFrmBuyBackSupplier(QWidget* parent) : TQrySummary(kPurchases, kReturns, parent) {
    describe("FrmBuyBackSupplier", statementOf("N69"), kPurchaseCondition);
    LookDrill = toReceipts("TFrmINSupplierDlt", "FrmInSupplierDlt", "Supplier");
    Look1Drill = toReturns("Supplier");
    PrintSortField = QStringLiteral("Supplier");
}

}  // namespace qv
