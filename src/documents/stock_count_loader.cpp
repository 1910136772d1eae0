#include "documents/stock_count_loader.h"

#include <QSqlQuery>

#include "documents/line_pricing.h"
#include "foundation/statement_rows.h"
#include "masterdata/category_tree.h"

namespace qv {

std::optional<Condition> stockCountCondition(const StockCountCriteria& c, QString* refused) {
    Condition cond;
    if (!c.storageText.isEmpty()) {
        // The view's warehouse name is the Storage row's: asking for the
        // warehouse codes of that name lets the stock rows' index serve.
        // One IN list (the code, the text, the codes of that name) lets the
        // stock rows' warehouse index serve where ORs would merge three.
        cond.addClause(QStringLiteral("StorageNo IN (SELECT %1 UNION ALL SELECT %2 UNION ALL "
                                      "SELECT Id FROM Storage WHERE Name = %2)")
                           .arg(cond.bind(c.storageCode), cond.bind(c.storageText)));
        cond.addCaption(QStringLiteral("仓库:") + c.storageText + QLatin1Char(' '));
    }
    if (!c.goodsCode.isEmpty()) {
        cond.addClause(QStringLiteral("GoodsId = %1").arg(cond.bind(c.goodsCode)));
        cond.addCaption(QStringLiteral("商品编码:") + c.goodsCode + QLatin1Char(' '));
    }
    if (!c.namePart.isEmpty()) {
        cond.addClause(QStringLiteral("GoodsName LIKE %1 ESCAPE '\\'").arg(cond.bind(likeContains(c.namePart))));
        cond.addCaption(QStringLiteral("商品名称:") + c.namePart + QLatin1Char(' '));
    }
    if (!c.categoryText.isEmpty() && c.categoryKey != kCategoryRootKey) {
        cond.addClause(QStringLiteral("Sortcode LIKE %1 ESCAPE '\\'").arg(cond.bind(likeBeginsWith(c.categoryKey))));
        cond.addCaption(QStringLiteral("商品类别:") + c.categoryText + QLatin1Char(' '));
    }
    if (!c.minQuantity.trimmed().isEmpty()) {
        const auto qty = typedNumber(c.minQuantity);
        if (!qty) {
            if (refused) *refused = QStringLiteral("'%1'不是有效的数值").arg(c.minQuantity);
            return std::nullopt;
        }
        cond.addClause(QStringLiteral("Quantity >= %1").arg(cond.bind(*qty)));
        cond.addCaption(QStringLiteral("库存数量>=") + c.minQuantity.trimmed());
    }
    return cond;
}

int loadStockCountLines(Database& db, const Condition& condition, DataSet& lines, QStringList& goodsList) {
    QSqlQuery q = db.exec(QStringLiteral("SELECT GoodsId, GoodsName, Unit, Model, Standard, Factory, Brand, Quantity, "
                                         "CostPrice FROM QueryStock") +
                              condition.whereClause() + QStringLiteral(" ORDER BY GoodsId"),
                          condition.params);
    static const char* const kCopied[] = {"GoodsId", "GoodsName", "Unit", "Model", "Standard", "Factory", "Brand"};
    int copied[7];
    for (int i = 0; i < 7; ++i) copied[i] = lines.fieldIndex(QString::fromLatin1(kCopied[i]));
    const int quantity1 = lines.fieldIndex(QStringLiteral("Quantity1"));
    const int quantity2 = lines.fieldIndex(QStringLiteral("Quantity2"));
    const int quantity = lines.fieldIndex(QStringLiteral("Quantity"));
    const int price = lines.fieldIndex(QStringLiteral("Price"));

    const QList<QVariantList> rows = readQueryRows(q, {0, 1, 2, 3, 4, 5, 6, 7, 8}, q.lastQuery());

    lines.checkBrowseMode();
    DataSet::ControlsDisabler frozen(lines);
    int added = 0;
    for (const QVariantList& r : rows) {
        lines.append();
        for (int i = 0; i < 7; ++i)
            if (copied[i] >= 0) lines.setValue(copied[i], r.at(i));
        const QVariant stock = r.at(7);
        if (quantity1 >= 0) lines.setValue(quantity1, stock);
        if (quantity2 >= 0) lines.setValue(quantity2, stock);
        if (quantity >= 0) lines.setValue(quantity, 0.0);
        if (price >= 0) lines.setValue(price, r.at(8));
        lines.post();
        goodsList.append(r.at(0).toString());
        ++added;
    }
    if (!lines.isEmpty()) lines.first();
    return added;
}

}  // namespace qv
