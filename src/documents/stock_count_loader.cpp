#include "documents/stock_count_loader.h"

#include <QSqlQuery>

#include "documents/line_pricing.h"
#include "foundation/statement_rows.h"
#include "masterdata/category_tree.h"

namespace qv {

std::optional<Condition> stockCountCondition(const StockCountCriteria& c, QString* refused) {
    Condition cond;
    if (!c.storageCode.isEmpty()) {
        // The count is of one warehouse: another of the same name is not it.
        cond.addClause(QStringLiteral("StorageNo = %1").arg(cond.bind(c.storageCode)));
        cond.addCaption(QStringLiteral("仓库:") + c.storageText + QLatin1Char(' '));
    } else if (!c.storageText.isEmpty()) {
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
    // The book quantity is both the stock and the counted one, no difference
    // yet.
    QSqlQuery q = db.exec(QStringLiteral("SELECT GoodsId, GoodsName, Unit, Model, Standard, Factory, Brand, Quantity, "
                                         "CostPrice, 0.0 AS NoDifference FROM QueryStock") +
                              condition.whereClause() + QStringLiteral(" ORDER BY GoodsId"),
                          condition.params);
    static const std::pair<const char*, int> kFilled[] = {
        {"GoodsId", 0},   {"GoodsName", 1}, {"Unit", 2},      {"Model", 3},    {"Standard", 4}, {"Factory", 5},
        {"Brand", 6},     {"Quantity1", 7}, {"Quantity2", 7}, {"Quantity", 9}, {"Price", 8}};
    // Each row is read straight into the place its line keeps: a column at
    // the place of the field it fills, the goods code after them all when
    // the lines have no field for it.
    QList<int> fields;
    QList<int> columns(lines.fieldCount(), -1);
    for (const auto& [name, column] : kFilled) {
        const int f = lines.fieldIndex(QString::fromLatin1(name));
        if (f < 0) continue;
        fields << f;
        columns[f] = column;
    }
    int code = lines.fieldIndex(QStringLiteral("GoodsId"));
    if (code < 0) {
        code = int(columns.size());
        columns << 0;
    }

    RecordRows rows = readQueryRecords(q, columns, q.lastQuery());
    goodsList.reserve(goodsList.size() + rows.size());
    for (qsizetype r = 0; r < rows.size(); ++r) goodsList.append(rows.row(r)[code].toString());
    lines.checkBrowseMode();
    DataSet::ControlsDisabler frozen(lines);
    const int added = lines.appendRecords(fields, std::move(rows));
    if (!lines.isEmpty()) lines.first();
    return added;
}

}  // namespace qv
