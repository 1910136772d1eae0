/*
 * Sets up the shared return window for goods a client sends back. The constructor hands the base a
 * table of captions, control names and table names, and the overrides supply what differs in
 * behaviour: the SalesReturn store, the client picker and card, and the dialog that finds the
 * sales issue to return from.
 */
#include "documents/sales_return_window.h"

#include "documents/return_source_dialog.h"
#include "masterdata/lookup_edit_widget.h"
#include "masterdata/partner_card_dialog.h"

namespace qv {

TFrmBillOutT::TFrmBillOutT(QWidget* parent)
    : TReturnBillWindow({"FrmBillOutT", QStringLiteral("销售退货单"), "EditClient", QStringLiteral("客  户:"),
                         QStringLiteral("仓  库:"), "SpeedButton6", "EditOutNo", QStringLiteral("销售单号:"),
                         QStringLiteral("票  号:"), QStringLiteral("调销售单(&O)"), QStringLiteral("客户(&Z)"),
                         QStringLiteral("查看客户资料"), LinePricingProfile::salesReturn(), true, QString(),
                         QStringLiteral("IsClient"), QStringLiteral("GoodsOutT"), QStringLiteral("DetailGsOutT"),
                         QStringLiteral("GoodsOutT"), QStringLiteral("QueryOutBack")},
                        parent) {}

std::unique_ptr<BillStore> TFrmBillOutT::CreateStore(Database& db, const BillTables&) {
    return std::make_unique<SalesReturn>(db);
}

// The inner join to the lines means a document without lines prints no header row, while a missing
// clerk or client leaves that name empty. A plain column added to the select list must also go
// into the group list, because the two sums make this a grouped query.
PrintStatement TFrmBillOutT::PrintMasterStatement() {
    return {QStringLiteral(
                "select a.BillNo as 单号,a.Dates as 录单日期,d.Name as 客户,c.Name as 业务员,a.OriginalNo as 票号,"
                "Sum(b.Quantity) as 总数量,Sum(b.Sums) as 总金额,a.Operator as 操作员,a.BillOutNo as 销售单号,"
                "a.Department as 部门,a.Remark as 备注 "
                "from ((GoodsOutT a inner join DetailGsOutT b on a.BillNo=b.BillNo) "
                "left join Operationer c on a.Operationer=c.Id) left join Client d on a.Client=d.Id "
                "where a.BillNo=:no group by a.BillNo,a.Dates,d.Name,c.Name,a.OriginalNo,a.Operator,a.BillOutNo,"
                "a.Department,a.Remark"),
            {{QStringLiteral("no"), CurrentBillNo()}}};
}

QString TFrmBillOutT::pickPartner() { return pickClientInto(this, EditPartner); }

std::unique_ptr<TFrmFindReturnBill> TFrmBillOutT::createSourceDialog() {
    return std::make_unique<TFrmFindOutBill>(this);
}

void TFrmBillOutT::showPartnerCard() { ShowClientDetail(this, EditPartner->text(), EditPartner->Hint()); }

}  // namespace qv
