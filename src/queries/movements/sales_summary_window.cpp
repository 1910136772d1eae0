#include "queries/movements/sales_summary_window.h"

#include "queries/movements/sales_queries.h"

namespace qv {

namespace {

const QString kLook = QStringLiteral("查看明细");
const QString kSales = QStringLiteral("销售明细");
const QString kReturns = QStringLiteral("退货明细");

QueryDrill toIssues(const char* target, const char* module, const char* key) {
    return {QString::fromLatin1(target), QString::fromLatin1(module), QString::fromLatin1(key),
            {salesDetailStatement().select, drillOrder()}};
}

QueryDrill toReturns(const char* key) {
    return {QStringLiteral("TFrmOutBack"), QStringLiteral("FrmOutBack"), QString::fromLatin1(key),
            {salesReturnDetailStatement().select, drillOrder()}};
}

void describe(TQrySummary& w, const char* module, const QueryStatement& statement) {
    w.setObjectName(QString::fromLatin1(module));
    w.OwnStatement = statement;
    w.ConditionDialogClass = QStringLiteral("TFrmOutCondDlt");
}

}  // namespace

TFrmOutGoods::TFrmOutGoods(QWidget* parent) : TQrySummary(kLook, {}, parent) {
    describe(*this, "FrmOutGoods", salesGoodsSummaryStatement());
    LookDrill = toIssues("TFrmOutGoodsDlt", "FrmOutGoodsDlt", "GoodsId");
}

TFrmOutClient::TFrmOutClient(QWidget* parent) : TQrySummary(kLook, {}, parent) {
    describe(*this, "FrmOutClient", salesClientSummaryStatement());
    LookDrill = toIssues("TFrmOutClientDlt", "FrmOutClientDlt", "Client");
}

TFrmOutDept::TFrmOutDept(QWidget* parent) : TQrySummary(kLook, {}, parent) {
    describe(*this, "FrmOutDept", salesDeptSummaryStatement());
    LookDrill = toIssues("TFrmOutGoodsDlt", "FrmOutGoodsDlt", "Department");
}

TFrmSaleBackGoods::TFrmSaleBackGoods(QWidget* parent) : TQrySummary(kSales, kReturns, parent) {
    describe(*this, "FrmSaleBackGoods", saleBackGoodsStatement());
    LookDrill = toIssues("TFrmOutGoodsDlt", "FrmOutGoodsDlt", "GoodsId");
    Look1Drill = toReturns("GoodsId");
    PrintSortField = QStringLiteral("GoodsId");
}

TFrmSaleBackClient::TFrmSaleBackClient(QWidget* parent) : TQrySummary(kSales, kReturns, parent) {
    describe(*this, "FrmSaleBackClient", saleBackClientStatement());
    LookDrill = toIssues("TFrmOutClientDlt", "FrmOutClientDlt", "Client");
    Look1Drill = toReturns("Client");
    PrintSortField = QStringLiteral("Client");
}

}  // namespace qv
