/*
 * Turns the fields a stock dialog collected into a Condition, made of SQL clauses with bound
 * values and, for most queries, a caption repeating the filled-in fields. Each builder takes the
 * dates first, then passes the other fields to small helpers that add nothing for an empty field.
 * Alternatives for one field, such as a code or a name, are joined with OR and handed over in a
 * single addClause call. The builders differ mainly in which columns they compare and whether a
 * text must match exactly or may be contained.
 */
#include "queries/conditions/stock_doc_condition.h"

#include "foundation/common.h"
#include "foundation/record_code.h"
#include "foundation/database.h"

namespace qv {

namespace {

// Put after a caption part to separate it from the next one.
const QString kGap = QStringLiteral("  ");

void addLike(Condition& c, const QString& column, const QString& text) {
    if (!text.isEmpty()) addContains(c, column, text);
}

// Bill number or original number containing the text.
void addBillOrOriginal(Condition& c, const QString& text) {
    if (text.isEmpty()) return;
    // The text is bound once and its placeholder used twice, since arg() replaces every %1. The
    // C++ literal '\\' reaches the SQL as a single backslash, the escape character the pattern
    // from likeContains has to agree with.
    const QString p = c.bind(likeContains(text));
    c.addClause(QStringLiteral("BillNo LIKE %1 ESCAPE '\\' OR OriginalNo LIKE %1 ESCAPE '\\'").arg(p));
}

// A warehouse by the held code, a typed code or its name.
void addStorage(Condition& c, const CodeText& storage) {
    if (storage.isEmpty()) return;
    // With code 01 held and Main as text this gives StorageNo = 01 OR StorageNo = Main OR
    // StorageName = Main, the values being bound. Without a held code the first alternative drops
    // out.
    QStringList parts;
    if (!storage.code.isEmpty()) parts << QStringLiteral("StorageNo = %1").arg(c.bind(storage.code));
    const QString t = c.bind(storage.text);
    parts << QStringLiteral("StorageNo = %1").arg(t) << QStringLiteral("StorageName = %1").arg(t);
    c.addClause(parts.join(QStringLiteral(" OR ")));
}

// A warehouse by the held code or by its name (a typed code
// matches nothing, as the transfer and assembly dialogs compare names).
void addMoveStorage(Condition& c, const CodeText& storage, const QString& codeColumn, const QString& nameColumn) {
    // The column names go into the SQL as plain text, so callers must pass fixed names; user input
    // belongs in the bound values.
    if (storage.isEmpty()) return;
    QStringList parts;
    if (!storage.code.isEmpty()) parts << QStringLiteral("%1 = %2").arg(codeColumn, c.bind(storage.code));
    parts << QStringLiteral("%1 = %2").arg(nameColumn, c.bind(storage.text));
    c.addClause(parts.join(QStringLiteral(" OR ")));
}

// A clerk: the typed text as a code or a name, or the code picked before
// (an edit that keeps its code when typed over).
void addClerk(Condition& c, const CodeText& clerk, const QString& codeColumn, const QString& nameColumn) {
    if (clerk.isEmpty()) return;
    const QString t = c.bind(clerk.text);
    QStringList parts{QStringLiteral("%1 = %2").arg(codeColumn, t)};
    // A kept code widens the search: with 7 picked earlier and Li typed over it, rows match on
    // code Li, code 7 or name Li.
    if (!clerk.code.isEmpty()) parts << QStringLiteral("%1 = %2").arg(codeColumn, c.bind(clerk.code));
    parts << QStringLiteral("%1 = %2").arg(nameColumn, t);
    c.addClause(parts.join(QStringLiteral(" OR ")));
}

// Compares the whole text; borrowCondition searches the same column for contained text instead.
void addDepartment(Condition& c, const QString& department) {
    if (!department.isEmpty()) c.addClause(QStringLiteral("Department = %1").arg(c.bind(department)));
}

void addDescription(Condition& c, const StockDocInput& in) {
    addLike(c, QStringLiteral("Model"), in.model);
    addLike(c, QStringLiteral("Standard"), in.standard);
    addLike(c, QStringLiteral("Brand"), in.brand);
}

// Dates, bill or original number, goods: the head of every stock dialog.
Condition head(const StockDocInput& in) {
    // Only for queries that match the original number too and read goods through addGoodsChoice;
    // borrowCondition and combCondition differ in one of these and start from an empty Condition.
    Condition c;
    addCalendarDays(c, in.from, in.to);
    addBillOrOriginal(c, in.billNo);
    addGoodsChoice(c, in.goods, in.goodsBy);
    return c;
}

}  // namespace

void addGoodsChoice(Condition& c, const CodeText& goods, GoodsChoice by) {
    if (goods.isEmpty()) return;
    switch (by) {
    case GoodsChoice::Code: {
        QStringList parts;
        if (!goods.code.isEmpty()) parts << QStringLiteral("GoodsId = %1").arg(c.bind(goods.code));
        // The typed text is folded for the search within GoodsId but only passed through
        // HalfWidthCode for the bar code, which must match whole. A held code is bound unchanged.
        parts << QStringLiteral("GoodsId LIKE %1 ESCAPE '\\'").arg(c.bind(likeContains(FoldCode(goods.text))));
        parts << QStringLiteral("Barcode = %1").arg(c.bind(HalfWidthCode(goods.text)));
        c.addClause(parts.join(QStringLiteral(" OR ")));
        break;
    }
    case GoodsChoice::Name:
        addContains(c, QStringLiteral("GoodsName"), goods.text);
        break;
    case GoodsChoice::Category:
        // Works from the held key; the text of the edit serves the caption, not the clause.
        addCategory(c, QStringLiteral("SortCode"), goods.code);
        break;
    }
}

Condition moveCondition(const StockDocInput& in) {
    Condition c = head(in);
    // The same helper runs once per side, with the columns ending in 1 for the issuing and in 2
    // for the receiving warehouse.
    addMoveStorage(c, in.storageOut, QStringLiteral("StorageNo1"), QStringLiteral("StorageName1"));
    addMoveStorage(c, in.storageIn, QStringLiteral("StorageNo2"), QStringLiteral("StorageName2"));
    addDescription(c, in);
    if (!in.billNo.isEmpty()) c.addCaption(QStringLiteral("单号:") + in.billNo + kGap);
    if (!in.goods.isEmpty()) c.addCaption(QStringLiteral("商品:") + in.goods.text + kGap);
    if (!in.storageOut.isEmpty()) c.addCaption(QStringLiteral("调出仓:") + in.storageOut.text + kGap);
    if (!in.storageIn.isEmpty()) c.addCaption(QStringLiteral("调入仓:") + in.storageIn.text);
    return c;
}

Condition stockDocCondition(const StockDocInput& in) {
    Condition c = head(in);
    addStorage(c, in.storage);
    addDescription(c, in);
    // Empty fields leave no trace in the caption: bill A1 and warehouse Main without goods read
    // "单号:A1  仓库:Main".
    if (!in.billNo.isEmpty()) c.addCaption(QStringLiteral("单号:") + in.billNo + kGap);
    if (!in.goods.isEmpty()) c.addCaption(QStringLiteral("商品:") + in.goods.text + kGap);
    if (!in.storage.isEmpty()) c.addCaption(QStringLiteral("仓库:") + in.storage.text);
    return c;
}

Condition otherStockCondition(const StockDocInput& in, bool issue) {
    Condition c = head(in);
    addStorage(c, in.storage);
    addLike(c, QStringLiteral("Model"), in.model);
    addLike(c, QStringLiteral("Standard"), in.standard);
    // The flag selects both the column compared here and the caption label below, so the two must
    // stay in step.
    if (!in.type.isEmpty())
        c.addClause(QStringLiteral("%1 = %2").arg(issue ? QStringLiteral("TypeOut") : QStringLiteral("TypeIn"),
                                                   c.bind(in.type)));
    addDepartment(c, in.department);
    addClerk(c, in.clerk, QStringLiteral("Clerk"), QStringLiteral("ClerkName"));
    addLike(c, QStringLiteral("Brand"), in.brand);
    if (!in.billNo.isEmpty()) c.addCaption(QStringLiteral("单号:") + in.billNo + kGap);
    // Goods, warehouse and type carry a leading blank instead of a trailing gap, so three blanks
    // stand between a bill number and the goods label.
    if (!in.goods.isEmpty()) c.addCaption(QStringLiteral(" 商品:") + in.goods.text);
    if (!in.storage.isEmpty()) c.addCaption(QStringLiteral(" 仓库:") + in.storage.text);
    if (!in.type.isEmpty()) c.addCaption((issue ? QStringLiteral(" 出库类型:") : QStringLiteral(" 入库类型:")) + in.type);
    if (!in.department.isEmpty()) c.addCaption(QStringLiteral("部门:") + in.department + kGap);
    if (!in.clerk.isEmpty()) c.addCaption(QStringLiteral("经办人:") + in.clerk.text);
    return c;
}

Condition borrowCondition(const StockDocInput& in) {
    Condition c;
    addCalendarDays(c, in.from, in.to);
    // Only BillNo is searched here, not OriginalNo, which is why head() is not used.
    addLike(c, QStringLiteral("BillNo"), in.billNo);
    addGoodsChoice(c, in.goods, in.goodsBy);
    addStorage(c, in.storage);
    if (!in.type.isEmpty()) c.addClause(QStringLiteral("Type = %1").arg(c.bind(in.type)));
    // The counterparty of a borrowing is looked up in the Department column, as contained text.
    addLike(c, QStringLiteral("Department"), in.counterParty);
    addDescription(c, in);
    return c;
}

Condition prodInCondition(const StockDocInput& in) {
    Condition c = head(in);
    // Uses addStorage, so a typed warehouse code matches here, unlike in combCondition.
    addStorage(c, in.storage);
    addDepartment(c, in.department);
    addClerk(c, in.clerk, QStringLiteral("Clerk"), QStringLiteral("ClerkName"));
    addDescription(c, in);
    if (!in.billNo.isEmpty()) c.addCaption(QStringLiteral("单号/票号:") + in.billNo + kGap);
    if (!in.goods.isEmpty()) c.addCaption(QStringLiteral("商品:") + in.goods.text + kGap);
    if (!in.storage.isEmpty()) c.addCaption(QStringLiteral("仓库:") + in.storage.text + kGap);
    if (!in.department.isEmpty()) c.addCaption(QStringLiteral("部门:") + in.department + kGap);
    if (!in.clerk.isEmpty()) c.addCaption(QStringLiteral("经办人:") + in.clerk.text);
    if (!in.brand.isEmpty()) c.addCaption(QStringLiteral("品牌:") + in.brand);
    return c;
}

Condition combCondition(const StockDocInput& in) {
    Condition c;
    addCalendarDays(c, in.from, in.to);
    if (!in.goods.isEmpty()) {
        // Every choice other than Category takes the else branch, so GoodsChoice::Name would be
        // handled like Code. The name has to match in full, which addGoodsChoice would not
        // require.
        if (in.goodsBy == GoodsChoice::Category) {
            addCategory(c, QStringLiteral("SortCode"), in.goods.code);
        } else {
            // The picked goods, or a name typed in full.
            QStringList parts;
            if (!in.goods.code.isEmpty()) parts << QStringLiteral("GoodsId = %1").arg(c.bind(in.goods.code));
            parts << QStringLiteral("GoodsName = %1").arg(c.bind(in.goods.text));
            c.addClause(parts.join(QStringLiteral(" OR ")));
        }
    }
    addMoveStorage(c, in.storage, QStringLiteral("StorageNo"), QStringLiteral("StorageName"));
    // The clerk sits in other columns than in the other queries, hence the column parameters of
    // addClerk.
    addClerk(c, in.clerk, QStringLiteral("Operationer"), QStringLiteral("OperationerName"));
    addDepartment(c, in.department);
    addBillOrOriginal(c, in.billNo);
    if (!in.goods.isEmpty()) c.addCaption(QStringLiteral("商品:") + in.goods.text + kGap);
    if (!in.storage.isEmpty()) c.addCaption(QStringLiteral("仓库:") + in.storage.text + kGap);
    if (!in.clerk.isEmpty()) c.addCaption(QStringLiteral("经办人:") + in.clerk.text);
    if (!in.department.isEmpty()) c.addCaption(QStringLiteral("部门：") + in.department);
    if (!in.billNo.isEmpty()) c.addCaption(QStringLiteral("单号/票号:") + in.billNo + kGap);
    return c;
}

}  // namespace qv
