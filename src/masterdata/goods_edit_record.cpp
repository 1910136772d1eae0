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

void GoodsEditRecord::post(Database& database) {
    if (!data_.isEditing()) return;
    const bool inserting = data_.state() == DataSet::Insert;
    QVariantList typed;
    for (int f = 0; f < data_.fieldCount(); ++f) typed << data_.value(f);
    data_.post();
    const RecordId posted = data_.bookmark();
    try {
        data_.applyUpdates(database);
    } catch (...) {
        data_.cancelUpdates();
        if (inserting) {
            data_.append();
        } else {
            data_.gotoBookmark(posted);
            data_.edit();
        }
        for (int f = 0; f < data_.fieldCount(); ++f) {
            const FieldDef& d = data_.fieldDef(f);
            if (d.readOnly || d.calculated || d.autoInc) continue;
            try {
                data_.setValue(f, typed.value(f));
            } catch (const DataSetError&) {
            }
        }
        throw;
    }
}

void GoodsEditRecord::cancel() {
    if (data_.isEditing()) data_.cancel();
}

bool GoodsEditRecord::move(Move where) {
    if (data_.isEmpty()) return false;
    const int before = data_.currentRow();
    switch (where) {
    case Move::First: data_.first(); break;
    case Move::Prior: data_.prior(); break;
    case Move::Next: data_.next(); break;
    case Move::Last: data_.last(); break;
    }
    return data_.currentRow() != before;
}

}  // namespace qv
