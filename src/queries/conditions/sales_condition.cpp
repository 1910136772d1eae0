/*
 * Translates the collected fields of two sales dialogs into Condition objects. Both functions
 * start with the dates and then pass each field to a clause helper; salesCondition also assembles
 * the caption as it goes, so the order of its blocks is the caption's order.
 */
#include "queries/conditions/sales_condition.h"

#include "foundation/database.h"

namespace qv {

Condition salesCondition(const SalesConditionInput& in) {
    Condition c;
    addCalendarDays(c, in.from, in.to);
    const QString gap = QStringLiteral("  ");

    if (!in.billNo.isEmpty()) {
        addContains(c, QStringLiteral("BillNo"), in.billNo);
        c.addCaption(QStringLiteral("单号:") + in.billNo + gap);
    }
    // The clause and the caption use different halves of the value: a category is matched by its
    // code, while the caption shows the text the user sees.
    if (!in.client.isEmpty()) {
        if (in.clientByCategory)
            addCategory(c, QStringLiteral("ClientSort"), in.client.code);
        else
            addCodeOrText(c, QStringLiteral("Client"), in.client);
        c.addCaption(QStringLiteral("客户:") + in.client.text + gap);
    }
    if (!in.goods.isEmpty()) {
        // Name matches on the text alone and category on the code alone; only the code case hands
        // over both.
        switch (in.goodsBy) {
        case SalesConditionInput::GoodsBy::Code:
            addGoodsByCode(c, in.goods);
            break;
        case SalesConditionInput::GoodsBy::Name:
            addContains(c, QStringLiteral("GoodsName"), in.goods.text);
            break;
        case SalesConditionInput::GoodsBy::Category:
            addCategory(c, QStringLiteral("SortCode"), in.goods.code);
            break;
        }
        c.addCaption(QStringLiteral("商品:") + in.goods.text + gap);
    }
    if (!in.operationer.isEmpty()) {
        addCodeOrText(c, QStringLiteral("Operationer"), in.operationer);
        c.addCaption(QStringLiteral("业务员:") + in.operationer.text + gap);
    }
    if (!in.storage.isEmpty()) {
        addCodeOrText(c, QStringLiteral("StorageNo"), in.storage);
        // The warehouse is the caption's last part, so no gap follows it.
        c.addCaption(QStringLiteral("仓库:") + in.storage.text);
    }
    // These four fields restrict the rows but do not appear in the caption. They are passed on
    // without a test here, so an empty one is left to the helper.
    addCodeOrText(c, QStringLiteral("Supplier"), in.supplier);
    addContains(c, QStringLiteral("Model"), in.model);
    addContains(c, QStringLiteral("Standard"), in.standard);
    addContains(c, QStringLiteral("Brand"), in.brand);
    return c;
}

Condition clerkSalesCondition(const ClerkSalesInput& in) {
    Condition c;
    addDateRange(c, in.from, in.to);
    // The client gets a second column, so typed text can match the name too; the clerk below has
    // none.
    addCodeTextOrName(c, QStringLiteral("Client"), QStringLiteral("ClientName"), in.client);
    addCodeOrText(c, QStringLiteral("Operationer"), in.operationer);
    return c;
}

}  // namespace qv
