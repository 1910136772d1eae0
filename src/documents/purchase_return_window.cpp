/*
 * Fills the shared return bill window with what a purchase return needs. The constructor passes
 * the captions, control names, pricing profile and table names to the base, and the overrides
 * supply the store, the print query, the supplier picker, the source bill chooser and the supplier
 * card. The base's partner field holds the supplier here, so the picker writes into it and the
 * card opens from its text and Hint.
 */
#include "documents/purchase_return_window.h"

#include "documents/return_source_dialog.h"
#include "masterdata/lookup_edit_widget.h"
#include "masterdata/supplier_card_dialog.h"

namespace qv {

TFrmBillInT::TFrmBillInT(QWidget* parent)
    : TReturnBillWindow({"FrmBillInT", QStringLiteral("进货退货单"), "EditSupplier", QStringLiteral("供应商:"),
                         QStringLiteral("退货仓:"), "SpeedButton4", "EditInno", QStringLiteral("进货单号:"),
                         QStringLiteral("票 号:"), QStringLiteral("调进货单(&O)"), QStringLiteral("供应商(&Z)"),
                         QStringLiteral("查看供应商资料"), LinePricingProfile::purchaseReturn(), false,
                         QStringLiteral("DetailGsInT"), QStringLiteral("IsSupplier"), QStringLiteral("GoodsInT"),
                         QStringLiteral("DetailGsInT"), QStringLiteral("GoodsInT"), QStringLiteral("QueryInBack")},
                        parent) {}

std::unique_ptr<BillStore> TFrmBillInT::CreateStore(Database& db, const BillTables&) {
    return std::make_unique<PurchaseReturn>(db);
}

PrintStatement TFrmBillInT::PrintMasterStatement() {
    // One row is printed per bill: a return with lines of 2 and 3 gives a 总数量 of 5. The left joins
    // keep that row when the clerk or supplier code matches nothing.
    return {QStringLiteral(
                "select a.BillNo as 单号,a.Dates as 录单日期,d.Name as 供应商,c.Name as 业务员,a.OriginalNo as 票号,"
                "Sum(b.Quantity) as 总数量,Sum(b.Sums) as 总金额,a.Operator as 操作员,a.BillInno as 进货单号,"
                "a.Department as 部门,a.Remark as 备注 "
                "from ((GoodsInT a inner join DetailGsInT b on a.BillNo=b.BillNo) "
                "left join Operationer c on a.Operationer=c.Id) left join Client d on a.Supplier=d.Id "
                "where a.BillNo=:no group by a.BillNo,a.Dates,d.Name,c.Name,a.OriginalNo,a.Operator,a.BillInno,"
                "a.Department,a.Remark"),
            {{QStringLiteral("no"), CurrentBillNo()}}};
}

QString TFrmBillInT::pickPartner() { return pickSupplierInto(this, EditPartner); }

std::unique_ptr<TFrmFindReturnBill> TFrmBillInT::createSourceDialog() { return std::make_unique<TFrmFindInBill>(this); }

void TFrmBillInT::showPartnerCard() { ShowSupplierDetail(this, EditPartner->text(), EditPartner->Hint()); }

}  // namespace qv
