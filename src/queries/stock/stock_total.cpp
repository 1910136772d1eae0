#include "queries/stock/stock_total.h"

#include <cmath>

#include "foundation/common.h"
#include "foundation/saved_queries.h"

namespace qv {

namespace {

bool anyQuantity(const RecordRef& r) {
    for (const char* f : {"StkQty", "FirstQty", "InQty", "OutQty"})
        if (std::fabs(r.value(QString::fromLatin1(f)).toDouble()) >= 1e-9) return true;
    return false;
}

bool sameText(const QVariant& v, const QString& text) {
    return v.toString().compare(text, Qt::CaseInsensitive) == 0;
}

}  // namespace

DataSet::Filter StockTotal::nonZero() { return [](const RecordRef& r) { return anyQuantity(r); }; }

DataSet::Filter StockTotal::filterOf(const StockTotalConditions& c) {
    const bool goods = !c.goodsText.isEmpty();
    if (!goods && !c.hideZero) return {};
    return [c, goods](const RecordRef& r) {
        if (c.hideZero && !anyQuantity(r)) return false;
        if (!goods) return true;
        if (c.byCategory) {
            const QVariant sort = r.value(QStringLiteral("SortCode"));
            return !sort.isNull() && sort.toString().startsWith(c.goodsCode, Qt::CaseInsensitive);
        }
        const QVariant id = r.value(QStringLiteral("GoodsId"));
        return (!c.goodsCode.isEmpty() && sameText(id, c.goodsCode)) || sameText(id, c.goodsText) ||
               sameText(r.value(QStringLiteral("GoodsName")), c.goodsText);
    };
}

QString StockTotal::caption(const StockTotalConditions& c) {
    QString out;
    if (!c.goodsText.isEmpty()) out = QStringLiteral("商品:") + c.goodsText;
    if (!c.storageText.isEmpty()) out += QStringLiteral(" 仓库:") + c.storageText;
    return out;
}

void StockTotal::run(const StockTotalConditions& c, SqlDataSet& rows) {
    Params p{{QStringLiteral("StartDate"), dateText(c.from)}, {QStringLiteral("EndDate"), dateText(c.to)}};
    QString name = QStringLiteral("StkStockTotal");
    // The ledger rows the summary reads: those before the start day or up to
    // the end day, whichever is later (of the warehouse). They are copied in
    // short steps, so the summary never holds the account set against
    // another workstation's save for long.
    QString ledgerRows = QStringLiteral("(Dates < :StartDate OR Dates < date(:EndDate, '+1 day'))");
    if (!c.storageText.isEmpty()) {
        name = QStringLiteral("StkStockTotal1");
        p.insert(QStringLiteral("StoragePara"), c.storageCode);
        ledgerRows += QStringLiteral(" AND StorageNo = :StoragePara");
    }
    rows.clearFilter();
    rows.openStagedTable(db_, QStringLiteral("GsInOutDlt"), ledgerRows, savedQuery(name), p);
    if (const DataSet::Filter f = filterOf(c)) rows.setFilter(f);
}

void StockTotal::clear() { db_.execute(QStringLiteral("DELETE FROM TempStockTotal")); }

}  // namespace qv
