/*
 * Translates the input of the two purchase dialogs into SQL clauses with bound values, plus a
 * caption for the reader. Each function adds its date restriction first, then a clause for each
 * field that is filled, and writes the captions last in an order of their own. The goods field is
 * the one whose meaning varies, by goodsBy in one function and goodsByCategory in the other.
 */
#include "queries/conditions/purchase_condition.h"

#include <QStringList>

#include "foundation/common.h"

namespace qv {

namespace {
const QString kGap = QStringLiteral("  ");
}

Condition purchaseCondition(const PurchaseConditionInput& in) {
    Condition c;
    addDateRange(c, in.from, in.to);
    if (!in.billNo.isEmpty()) {
        // Bound once and used for both columns, as arg() fills every %1 with the same placeholder.
        // The doubled backslash reaches SQL as a single one, the escape character of the pattern.
        const QString pattern = c.bind(likeContains(in.billNo));
        c.addClause(QStringLiteral("BillNo LIKE %1 ESCAPE '\\' OR OriginalNo LIKE %1 ESCAPE '\\'").arg(pattern));
    }
    addCodeTextOrName(c, QStringLiteral("supplier"), QStringLiteral("supplierName"), in.supplier);
    if (!in.goods.isEmpty()) {
        // The choice also decides which half of the goods value counts. With text Pens and code
        // 0102, Name searches GoodsName for Pens, while Category passes 0102 on for SortCode.
        switch (in.goodsBy) {
        case PurchaseConditionInput::GoodsBy::Code:
            addGoodsByCode(c, in.goods);
            break;
        case PurchaseConditionInput::GoodsBy::Name:
            addContains(c, QStringLiteral("GoodsName"), in.goods.text);
            break;
        case PurchaseConditionInput::GoodsBy::Category:
            addCategory(c, QStringLiteral("SortCode"), in.goods.code);
            break;
        }
    }
    addCodeTextOrName(c, QStringLiteral("Operationer"), QStringLiteral("OPerationerName"), in.operationer);
    addCodeTextOrName(c, QStringLiteral("StorageNo"), QStringLiteral("StorageName"), in.storage);
    addContains(c, QStringLiteral("Model"), in.model);
    addContains(c, QStringLiteral("Standard"), in.standard);
    addContains(c, QStringLiteral("Brand"), in.brand);

    if (!in.billNo.isEmpty()) c.addCaption(QStringLiteral("单号/票号:") + in.billNo + kGap);
    if (!in.supplier.isEmpty()) c.addCaption(QStringLiteral("供应商:") + in.supplier.text + kGap);
    if (!in.goods.isEmpty()) c.addCaption(QStringLiteral("商品:") + in.goods.text + kGap);
    if (!in.operationer.isEmpty()) c.addCaption(QStringLiteral("业务员:") + in.operationer.text + kGap);
    if (!in.storage.isEmpty()) c.addCaption(QStringLiteral("仓库:") + in.storage.text);
    if (!in.brand.isEmpty()) c.addCaption(QStringLiteral("品牌:") + in.brand);
    return c;
}

// Example for one supplier and goods: prices dated 1 March, 1 May and 1 July with end date 1 June.
// The date test sits inside the numbering query, so July is dropped first and May gets Newest = 1;
// tested outside, July would take number 1 and the pair would vanish. For equal dates the lower
// Slot wins.
Condition priceCondition(const PriceConditionInput& in) {
    Condition c;
    // Of a pair's remembered prices, the newest on or before the end date
    // (the latest remembered of those of one date); a pair whose prices are
    // all later has none. The pairs' choices are worked out once, not per
    // row.
    c.addClause(QStringLiteral("(Supplier, GoodsId, Slot) IN (SELECT Supplier, GoodsId, Slot FROM "
                               "(SELECT Supplier, GoodsId, Slot, ROW_NUMBER() OVER (PARTITION BY Supplier, GoodsId "
                               "ORDER BY InDate DESC, Slot) AS Newest FROM QuerySupPrice WHERE InDate <= %1) "
                               "WHERE Newest = 1)")
                    .arg(c.bind(dateText(in.to))));
    addCodeTextOrName(c, QStringLiteral("supplier"), QStringLiteral("supplierName"), in.supplier);
    if (!in.goods.isEmpty()) {
        if (in.goodsByCategory) {
            addCategory(c, QStringLiteral("SortCode"), in.goods.code);
        } else {
            // Code G7 with text Pen gives "GoodsId = p1 OR GoodsId = p2 OR GoodsName = p2 OR
            // Barcode = p3". The bar code needs a value of its own because its text is converted
            // first; without a held code the first comparison is left out.
            QStringList parts;
            if (!in.goods.code.isEmpty()) parts << QStringLiteral("GoodsId = %1").arg(c.bind(in.goods.code));
            const QString text = c.bind(in.goods.text);
            // Barcodes are stored in ASCII; full-width digits typed find them.
            parts << QStringLiteral("GoodsId = %1").arg(text) << QStringLiteral("GoodsName = %1").arg(text)
                  << QStringLiteral("Barcode = %1").arg(c.bind(HalfWidthCode(in.goods.text)));
            c.addClause(parts.join(QStringLiteral(" OR ")));
        }
    }
    addContains(c, QStringLiteral("Model"), in.model);
    addContains(c, QStringLiteral("Standard"), in.standard);

    if (!in.supplier.isEmpty()) c.addCaption(QStringLiteral("供应商:") + in.supplier.text + kGap);
    if (!in.goods.isEmpty()) c.addCaption(QStringLiteral("商品:") + in.goods.text + kGap);
    if (!in.model.isEmpty()) c.addCaption(QStringLiteral("型号  ") + in.model + QStringLiteral(" "));
    if (!in.standard.isEmpty()) c.addCaption(QStringLiteral("规格  ") + in.standard + QStringLiteral(" "));
    return c;
}

}  // namespace qv
