#include "queries/conditions/condition_clauses.h"

#include <QStringList>

#include "foundation/common.h"
#include "foundation/record_code.h"

namespace qv {

namespace {
const QString kLike = QStringLiteral("%1 LIKE %2 ESCAPE '\\'");
}

void addCalendarDays(Condition& c, const QDate& from, const QDate& to, const QString& column) {
    c.addClause(QStringLiteral("%1 >= %2 AND %1 < %3")
                    .arg(column, c.bind(dateText(from)), c.bind(dateText(to.addDays(1)))));
}

void addDateRange(Condition& c, const QDate& from, const QDate& to, const QString& column) {
    c.addClause(QStringLiteral("%1 >= %2 AND %1 <= %3").arg(column, c.bind(dateText(from)), c.bind(dateText(to))));
}

void addCodeOrText(Condition& c, const QString& column, const CodeText& value) {
    if (value.text.isEmpty()) return;
    // A code typed by hand is the code it folds to (FoldCode), or the text
    // as typed, which a code an earlier release kept so still equals.
    QStringList codes;
    for (const QString& code : {value.code, FoldCode(value.text), value.text})
        if (!code.isEmpty() && !codes.contains(code)) codes << code;
    QStringList parts;
    for (const QString& code : codes) parts << QStringLiteral("%1 = %2").arg(column, c.bind(code));
    c.addClause(parts.join(QStringLiteral(" OR ")));
}

void addCodeTextOrName(Condition& c, const QString& codeColumn, const QString& nameColumn, const CodeText& v) {
    if (v.text.isEmpty()) return;
    QStringList parts;
    if (!v.code.isEmpty()) parts << QStringLiteral("%1 = %2").arg(codeColumn, c.bind(v.code));
    // The text as a code is the code it folds to (FoldCode), or the text as
    // typed, which a code an earlier release kept so still equals.
    const QString text = c.bind(v.text);
    if (FoldCode(v.text) != v.text) parts << QStringLiteral("%1 = %2").arg(codeColumn, c.bind(FoldCode(v.text)));
    parts << QStringLiteral("%1 = %2").arg(codeColumn, text) << QStringLiteral("%1 = %2").arg(nameColumn, text);
    c.addClause(parts.join(QStringLiteral(" OR ")));
}

void addGoodsByCode(Condition& c, const CodeText& goods) {
    if (goods.text.isEmpty()) return;
    QStringList parts;
    if (!goods.code.isEmpty()) parts << QStringLiteral("GoodsId = %1").arg(c.bind(goods.code));
    parts << kLike.arg(QStringLiteral("GoodsId"), c.bind(likeContains(FoldCode(goods.text))));
    parts << QStringLiteral("Barcode = %1").arg(c.bind(HalfWidthCode(goods.text)));
    c.addClause(parts.join(QStringLiteral(" OR ")));
}

void addContains(Condition& c, const QString& column, const QString& text) {
    if (text.isEmpty()) return;
    c.addClause(kLike.arg(column, c.bind(likeContains(text))));
}

void addCategory(Condition& c, const QString& column, const QString& key) {
    c.addClause(kLike.arg(column, c.bind(likeBeginsWith(key))));
}

void addKeyEquals(Condition& c, const QString& column, const QVariant& value) {
    const QString text = value.isNull() ? QString() : value.toString();
    if (text.isEmpty()) {
        c.addClause(QStringLiteral("%1 IS NULL OR %1 = ''").arg(column));
        return;
    }
    c.addClause(QStringLiteral("%1 = %2").arg(column, c.bind(text)));
}

}  // namespace qv
