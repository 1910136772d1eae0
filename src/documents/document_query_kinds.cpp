/*
 * Holds the fixed table of the fourteen stock-document kinds with the SQL texts that read their
 * masters and lines. Small builders fill table and column names into shared statements, so the
 * rows of the table differ only where a kind's own columns differ. documentQueryKinds builds the
 * list once, and documentQueryKind looks a kind up by position, which ties the order of the rows
 * to the enum in the header.
 */
#include "documents/document_query_kinds.h"

namespace qv {

namespace {
// Goods and warehouse names of a line table with one warehouse column.
QString linesWithStorage(const QString& table) {
    // The inner joins drop a line whose goods or warehouse has no master record. The table name is
    // pasted in because SQL cannot bind an identifier, while :BillNo stays a placeholder for the
    // caller to bind.
    return QStringLiteral(
               "SELECT a.*, b.Name AS GoodsName, c.Name AS StorageName, b.Unit, b.Standard, b.Model, b.Barcode, "
               "b.Factory FROM %1 a JOIN Goods b ON a.GoodsId = b.Id JOIN Storage c ON a.StorageNo = c.Id "
               "WHERE a.BillNo = :BillNo ORDER BY a.ItemIndex")
        .arg(table);
}
QString partnerMaster(const QString& table, const QString& partnerColumn, const QString& nameAlias) {
    // Left joins keep a document whose partner or clerk code is unknown, with a null name.
    // Suppliers are looked up in Client too: GoodsIn joins on a.Supplier = d.Id and names the
    // result SupplierName.
    return QStringLiteral("SELECT a.*, d.Name AS %3, c.Name AS OperationerName FROM %1 a "
                          "LEFT JOIN Operationer c ON a.Operationer = c.Id LEFT JOIN Client d ON a.%2 = d.Id")
        .arg(table, partnerColumn, nameAlias);
}
QString clerkMaster(const QString& table) {
    return QStringLiteral("SELECT a.*, c.Name AS ClerkName FROM %1 a LEFT JOIN Operationer c ON a.Clerk = c.Id")
        .arg(table);
}
}  // namespace

const QList<DocumentQueryKind>& documentQueryKinds() {
    using K = DocumentQueryKind;
    // A row must stand at the position of its enum value, since documentQueryKind goes by position
    // and not by the index field. Transfer writes its own line statement because its lines carry
    // two warehouses, StorageNo1 out and StorageNo2 in.
    static const QList<K> kinds{
        {K::PurchaseReceipt, "进货入仓单", "JH", "GoodsIn", "DetailGsIn", "FrmBillIn", "TFrmInCondDlt1",
         partnerMaster("GoodsIn", "Supplier", "SupplierName"), linesWithStorage("DetailGsIn")},
        {K::PurchaseReturn, "进货退货单", "JT", "GoodsInT", "DetailGsInT", "FrmBillInT", "TFrmInCondDlt1",
         partnerMaster("GoodsInT", "Supplier", "SupplierName"), linesWithStorage("DetailGsInT")},
        {K::SalesIssue, "销售出仓单", "XS", "GoodsOut", "DetailGsO", "FrmBillOut", "TFrmOutCondDlt1",
         partnerMaster("GoodsOut", "Client", "ClientName"), linesWithStorage("DetailGsO")},
        {K::SalesReturn, "销售退货单", "XT", "GoodsOutT", "DetailGsOutT", "FrmBillOutT", "TFrmOutCondDlt1",
         partnerMaster("GoodsOutT", "Client", "ClientName"), linesWithStorage("DetailGsOutT")},
        {K::Transfer, "调拨单", "DB", "GoodsMove", "DetailGsM", "FrmBillMove", "TFrmMoveCondDlt1",
         clerkMaster("GoodsMove"),
         "SELECT a.*, d.Name AS GoodsName, b.Name AS StorageOutName, c.Name AS StorageInName, d.Unit, d.Standard, "
         "d.Model, d.Barcode, d.Factory FROM DetailGsM a JOIN Storage b ON a.StorageNo1 = b.Id "
         "JOIN Storage c ON a.StorageNo2 = c.Id JOIN Goods d ON a.GoodsId = d.Id WHERE a.BillNo = :BillNo "
         "ORDER BY a.ItemIndex"},
        {K::OtherReceipt, "其他入仓单", "QJ", "GoodsOtherIn", "DetailOtherIn", "FrmBillOtherIn", "TFrmStockCondDlt1",
         clerkMaster("GoodsOtherIn"), linesWithStorage("DetailOtherIn")},
        {K::OtherIssue, "其他出仓单", "QC", "GoodsOtherOut", "DetailOtherOut", "FrmBillOtherOut",
         "TFrmStockCondDlt1", clerkMaster("GoodsOtherOut"), linesWithStorage("DetailOtherOut")},
        {K::StockCount, "盘点单", "PD", "GoodsCheck", "DetailGsC", "FrmBillCheck", "TFrmStockCondDlt1",
         clerkMaster("GoodsCheck"), linesWithStorage("DetailGsC")},
        {K::MaterialIssue, "领料出仓单", "LC", "GoodsMatOut", "DetailMatOut", "FrmBillMatOut", "TFrmStockCondDlt1",
         clerkMaster("GoodsMatOut"), linesWithStorage("DetailMatOut")},
        {K::MaterialReturn, "退料入仓单", "LR", "GoodsMatIn", "DetailMatIn", "FrmBillMatIn", "TFrmStockCondDlt1",
         clerkMaster("GoodsMatIn"), linesWithStorage("DetailMatIn")},
        {K::ProductionReceipt, "产品入仓单", "CR", "GoodsProdIn", "DetailProdIn", "FrmBillProdIn",
         "TFrmStockCondDlt1", clerkMaster("GoodsProdIn"), linesWithStorage("DetailProdIn")},
        {K::BorrowedIn, "借货入仓单", "JR", "GoodsBorrIn", "DetailBorrIn", "FrmBillBorrIn", "TFrmOutOrderCond1",
         clerkMaster("GoodsBorrIn"), linesWithStorage("DetailBorrIn")},
        {K::LentOut, "借货出仓单", "JC", "GoodsBorrOut", "DetailBorrOut", "FrmBillBorrOut", "TFrmInOrderCond1",
         clerkMaster("GoodsBorrOut"), linesWithStorage("DetailBorrOut")},
        {K::Assembly, "组拆单", "ZC", "GoodsComb", "DetailComb1", "FrmBillComb", "TFrmStockCondDlt1",
         clerkMaster("GoodsComb"), linesWithStorage("DetailComb1")},
    };
    return kinds;
}

// An index outside the list is pulled to the nearest end instead of failing: -1 gives the purchase
// receipt (0) and 14 gives the assembly (13). The reference stays valid after the call, as the
// list is static.
const DocumentQueryKind& documentQueryKind(int index) {
    const auto& k = documentQueryKinds();
    return k.at(std::clamp<int>(index, 0, k.size() - 1));
}

QString assemblyProductLineSelect() { return linesWithStorage(QStringLiteral("DetailComb2")); }

}  // namespace qv
