#pragma once

#include <QString>
#include <QStringList>

#include "foundation/database.h"
#include "support/fixture.h"

namespace goodstest {

// An account set with helpers to plant goods, warehouses, categories and
// stock rows.
class GoodsFixture : public qvtest::AcctSetFixture {
protected:
    // Adds a goods row; returns its AutoId.
    qint64 addGoods(const QString& id, const QString& name, const qv::Params& more = {});
    void addStorage(const QString& id, const QString& name);
    void addCategory(const QString& key, const QString& name, const QString& parent);
    void addPartner(const QString& id, const QString& name);
    void addStock(const QString& goodsId, const QString& storageNo, double quantity);

    // Inserts a row holding `value` in `column` of `table`, with made-up
    // values in the table's other required columns.
    void plant(const QString& table, const QString& column, const QString& value);
    // "Table.Column" of every text column of every table holding `value`.
    QStringList holders(const QString& value);

    // The codes of a statement's rows (its column `column`), in row order.
    QStringList codes(const QString& sql, const qv::Params& params, const QString& column = QStringLiteral("Id"));

private:
    int filler_ = 0;
};

}  // namespace goodstest
