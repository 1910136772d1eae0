/*
 * Readies a dataset over Goods so that edits in it can be written back by AutoId. openGoods runs
 * prepareGoods first because the field declarations and the update table must be set before the
 * query opens.
 */
#include "masterdata/goods_edit_record.h"

namespace qv {

void GoodsEditRecord::prepareGoods(SqlDataSet& data) {
    FieldDef autoId;
    autoId.name = QStringLiteral("AutoId");
    autoId.type = QMetaType::LongLong;
    autoId.autoInc = true;
    autoId.readOnly = true;
    FieldDef stop;
    stop.name = QStringLiteral("IsStop");
    stop.type = QMetaType::Bool;
    data.declareFields({autoId, stop});
    data.setUpdateTable(QStringLiteral("Goods"), {QStringLiteral("AutoId")});
}

void GoodsEditRecord::openGoods(SqlDataSet& data, Database& db) {
    prepareGoods(data);
    data.open(db, QStringLiteral("SELECT * FROM Goods ORDER BY AutoId LIMIT 10"));
}

}  // namespace qv
