/*
 * Sets up the sales summary windows. Each constructor describes the window with its summary
 * statement and the shared sales condition dialog, then fills LookDrill with a sales detail window
 * and the column that identifies the row. The two sales-and-returns windows also fill Look1Drill
 * for the return detail, using the same column, so both buttons start from the same key.
 */
#include "queries/movements/sales_summary_window.h"

#include "queries/movements/sales_queries.h"

namespace qv {

namespace {

const QString kLook = QStringLiteral("查看明细");
const QString kSales = QStringLiteral("销售明细");
const QString kReturns = QStringLiteral("退货明细");

// Target and module must name the same detail window; the statement is the issue line one for all
// callers, whichever key they drill on.
QueryDrill toIssues(const char* target, const char* module, const char* key) {
    return detailDrill(target, module, key, salesDetailStatement());
}

// Goods and client drills share the one return detail window and differ in the key column alone.
QueryDrill toReturns(const char* key) {
    return detailDrill("TFrmOutBack", "FrmOutBack", key, salesReturnDetailStatement());
}

const QString kSalesCondition = QStringLiteral("TFrmOutCondDlt");

}  // namespace

TFrmOutGoods::TFrmOutGoods(QWidget* parent) : TQrySummary(kLook, {}, parent) {
    describe("FrmOutGoods", salesGoodsSummaryStatement(), kSalesCondition);
    LookDrill = toIssues("TFrmOutGoodsDlt", "FrmOutGoodsDlt", "GoodsId");
}

TFrmOutClient::TFrmOutClient(QWidget* parent) : TQrySummary(kLook, {}, parent) {
    describe("FrmOutClient", salesClientSummaryStatement(), kSalesCondition);
    LookDrill = toIssues("TFrmOutClientDlt", "FrmOutClientDlt", "Client");
}

TFrmOutDept::TFrmOutDept(QWidget* parent) : TQrySummary(kLook, {}, parent) {
    describe("FrmOutDept", salesDeptSummaryStatement(), kSalesCondition);
    // A department has no detail window of its own, so this drill opens the goods detail with
    // Department as the key instead of GoodsId.
    LookDrill = toIssues("TFrmOutGoodsDlt", "FrmOutGoodsDlt", "Department");
}

TFrmSaleBackGoods::TFrmSaleBackGoods(QWidget* parent) : TQrySummary(kSales, kReturns, parent) {
    describe("FrmSaleBackGoods", saleBackGoodsStatement(), kSalesCondition);
    LookDrill = toIssues("TFrmOutGoodsDlt", "FrmOutGoodsDlt", "GoodsId");
    Look1Drill = toReturns("GoodsId");
    PrintSortField = QStringLiteral("GoodsId");
}

TFrmSaleBackClient::TFrmSaleBackClient(QWidget* parent) : TQrySummary(kSales, kReturns, parent) {
    describe("FrmSaleBackClient", saleBackClientStatement(), kSalesCondition);
    LookDrill = toIssues("TFrmOutClientDlt", "FrmOutClientDlt", "Client");
    Look1Drill = toReturns("Client");
    PrintSortField = QStringLiteral("Client");
}

}  // namespace qv
