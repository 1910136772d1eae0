/*
 * Resolves text typed for a goods or a warehouse to one record, or reports why it cannot. The
 * lookup tries the held pick, then a stored code, then the picker's own search, and stops at the
 * first answer. settleTyped turns that outcome into a code or a refusal message.
 */
#include "masterdata/typed_code_lookup.h"

#include "foundation/record_code.h"
#include "masterdata/goods_picker_query.h"
#include "masterdata/picker_search.h"

namespace qv {

namespace {

QString tableOf(TypedRecord kind) { return kind == TypedRecord::Goods ? QStringLiteral("Goods") : QStringLiteral("Storage"); }

QString kindWord(TypedRecord kind) { return kind == TypedRecord::Goods ? QStringLiteral("商品") : QStringLiteral("仓库"); }

TypedLookup found(const Row& r) {
    return {TypedLookup::Found, r.value(QStringLiteral("Id")).toString(), r.value(QStringLiteral("Name")).toString()};
}

}  // namespace

TypedLookup lookUpTyped(Database& db, TypedRecord kind, const QString& text, const QString& held) {
    if (text.trimmed().isEmpty()) return {};
    const QString table = tableOf(kind);
    // The edit still shows what the picker put into it.
    if (!held.isEmpty()) {
        // The held code counts only while the text is still that record's code or name. If two
        // goods are both named "Bolt" and the second was picked, this returns the second, where
        // the search below could report several.
        const Row r = db.row(QStringLiteral("SELECT Id, Name FROM %1 WHERE Id = :h AND (Id = :t OR Name = :t) LIMIT 1")
                                 .arg(table),
                             {{QStringLiteral("h"), held}, {QStringLiteral("t"), text}});
        if (!r.isEmpty()) return found(r);
    }
    // A code, in use or not.
    if (const QString code = storedCodeOf(db, table, text); !code.isEmpty())
        return found(db.row(QStringLiteral("SELECT Id, Name FROM %1 WHERE Id = :c LIMIT 1").arg(table),
                            {{QStringLiteral("c"), code}}));
    // What the picker lists for the text as its search.
    QList<Row> rows;
    if (kind == TypedRecord::Goods) {
        const GoodsQuery q = singleGoodsQuery(2, GoodsSearchMode::CodeName, text.trimmed(), {}, QStringLiteral("Id"));
        rows = db.rows(q.sql, q.params);
    } else {
        // Two rows are enough to tell a single match from an ambiguous one, so the warehouse
        // search stops there.
        PickerQuery q = storageListQuery(text.trimmed());
        q.sql += QStringLiteral(" LIMIT 2");
        rows = db.rows(q.sql, q.params);
    }
    if (rows.isEmpty()) return {TypedLookup::Unknown, {}, {}};
    if (rows.size() > 1) return {TypedLookup::Several, {}, {}};
    return found(rows.first());
}

// Both values go into one arg call, so a "%2" typed by the user is shown as it is and not
// replaced.
QString unknownTypedText(TypedRecord kind, const QString& text) {
    return QStringLiteral("没有编码或名称为\"%1\"的%2!").arg(text, kindWord(kind));
}

QString severalTypedText(TypedRecord kind, const QString& text) {
    return QStringLiteral("有多个%1与\"%2\"相符,请用按钮选择!").arg(kindWord(kind), text);
}

// Blank text and an allowed ambiguous text both give an empty code and no refusal; a caller that
// must tell them apart has to look at the text itself.
TypedChoice settleTyped(Database& db, TypedRecord kind, const QString& text, const QString& held, bool severalAllowed) {
    const TypedLookup l = lookUpTyped(db, kind, text, held);
    switch (l.outcome) {
    case TypedLookup::Blank: return {};
    case TypedLookup::Found: return {l.code, {}};
    case TypedLookup::Several: return severalAllowed ? TypedChoice{} : TypedChoice{{}, severalTypedText(kind, text)};
    case TypedLookup::Unknown: return {{}, unknownTypedText(kind, text)};
    }
    return {};
}

}  // namespace qv
