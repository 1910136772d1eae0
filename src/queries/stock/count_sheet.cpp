/*
 * Fills two report datasets from one warehouse code: a single row echoing the code, then the goods
 * joined to their stock rows.
 */
#include "queries/stock/count_sheet.h"

namespace qv {

QString countSheetTemplateName() { return QStringLiteral("EmptyGoods.rmf"); }

report::ReportData countSheetData(Database& db, const QString& storageNo) {
    report::ReportData data;
    data.add(report::ReportDataset(QStringLiteral("EmptyStorage"), {QStringLiteral("StorageNo")}, {{storageNo}}));
    // The inner join leaves out goods that have no stock row.
    QString sql = QStringLiteral(
        "SELECT g.Id AS GOODSID, g.Name AS NAME, g.Unit, g.Positions AS Position, s.StorageNo "
        "FROM Goods g JOIN GoodsStock s ON g.Id = s.GoodsId");
    Params p;
    if (!storageNo.isEmpty()) {
        sql += QStringLiteral(" WHERE s.StorageNo = :w");
        p.insert(QStringLiteral("w"), storageNo);
    }
    // Appended last because ORDER BY must follow the optional WHERE; StorageNo orders the rows of
    // goods held in several warehouses.
    sql += QStringLiteral(" ORDER BY g.Id, s.StorageNo");
    data.add(report::ReportDataset::fromQuery(db, QStringLiteral("EmptyGoods"), sql, p));
    return data;
}

}  // namespace qv
