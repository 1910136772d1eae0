/*
 * Builds the Condition for stock queries from a StockConditionInput. The clauses are added first
 * and the caption is put together afterwards in a pass of its own, so the two can follow different
 * orders: the supplier clause, for instance, comes after the quantities as its caption does, but
 * brand yields a clause and no caption text.
 */
#include "queries/conditions/stock_condition.h"

#include <QStringList>

#include "foundation/common.h"
#include "foundation/record_code.h"

namespace qv {

// The order is shared with the operator table in addComparison: 0 is >=, 1 is <= and 2 is <>. A
// new sign needs an entry there and a wider range check.
QStringList stockQuantitySigns() {
    return {QStringLiteral("大于等于"), QStringLiteral("小于等于"), QStringLiteral("不等于")};
}

namespace {

void addComparison(Condition& c, const QuantityComparison& q) {
    // The second test asks whether a number is present, not whether it differs from zero, so a
    // comparison with 0 is kept.
    if (!q.filled() || !q.value) return;
    static const char* const ops[] = {">=", "<=", "<>"};
    if (q.signIndex < 0 || q.signIndex > 2) return;
    // Sign index 0 with the value 10 gives \"Quantity >= \" followed by the placeholder that bind
    // returns for 10.
    c.addClause(QStringLiteral("Quantity %1 %2").arg(QLatin1String(ops[q.signIndex]), c.bind(*q.value)));
}

}  // namespace

Condition stockCondition(const StockConditionInput& in) {
    Condition c;
    if (!in.goods.isEmpty()) {
        switch (in.goodsBy) {
        case StockConditionInput::GoodsBy::Code: {
            // Collects alternatives for one goods entry: the exact picked code if there is one, a
            // code containing the text, and the bar code. Typed text without a code gives two
            // parts, a picked article three. They are joined with OR, so one match is enough.
            QStringList parts;
            if (!in.goods.code.isEmpty()) parts << QStringLiteral("GoodsId = %1").arg(c.bind(in.goods.code));
            // The ESCAPE clause names a single backslash, written twice for C++, as the escape
            // character of the LIKE pattern.
            parts << QStringLiteral("GoodsId LIKE %1 ESCAPE '\\'").arg(c.bind(likeContains(FoldCode(in.goods.text))));
            parts << QStringLiteral("Barcode = %1").arg(c.bind(HalfWidthCode(in.goods.text)));
            c.addClause(parts.join(QStringLiteral(" OR ")));
            break;
        }
        case StockConditionInput::GoodsBy::Name:
            addContains(c, QStringLiteral("GoodsName"), in.goods.text);
            break;
        case StockConditionInput::GoodsBy::Category:
            addCategory(c, QStringLiteral("Sortcode"), in.goods.code);
            break;
        }
    }
    addCodeTextOrName(c, QStringLiteral("StorageNo"), QStringLiteral("StorageName"), in.storage);
    addComparison(c, in.qty1);
    addComparison(c, in.qty2);
    addCodeTextOrName(c, QStringLiteral("Supplier"), QStringLiteral("SupplierName"), in.supplier);
    addContains(c, QStringLiteral("Model"), in.model);
    addContains(c, QStringLiteral("Standard"), in.standard);
    addContains(c, QStringLiteral("Factory"), in.factory);
    addContains(c, QStringLiteral("Brand"), in.brand);

    const QString gap = QStringLiteral("  ");
    if (!in.goods.isEmpty()) c.addCaption(gap + QStringLiteral("商品:") + in.goods.text + gap);
    if (!in.storage.isEmpty()) c.addCaption(gap + QStringLiteral("仓库:") + in.storage.text + gap);
    // Sign and number appear exactly as typed, so \"大于等于\" and 10 read \"库存数量:大于等于10\".
    for (const QuantityComparison* q : {&in.qty1, &in.qty2})
        if (q->filled()) c.addCaption(gap + QStringLiteral("库存数量:") + q->signText + q->valueText + gap);
    if (!in.supplier.isEmpty()) c.addCaption(gap + QStringLiteral("供应商:") + in.supplier.text);
    if (!in.model.isEmpty()) c.addCaption(gap + QStringLiteral("型号:") + in.model);
    if (!in.standard.isEmpty()) c.addCaption(gap + QStringLiteral("规格:") + in.standard);
    if (!in.factory.isEmpty()) c.addCaption(gap + QStringLiteral("产地:") + in.factory);
    return c;
}

}  // namespace qv
