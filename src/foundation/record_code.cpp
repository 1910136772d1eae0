/*
 * Brings record codes to one folded form and builds the SQL that finds stored codes by it. The
 * clause builders return only text, leaving the caller to bind an already folded value, except
 * codeContains, which folds and binds for itself. Most of these statements call foldCode, so the
 * connection must have that SQL function before they run.
 */
#include "foundation/condition.h"
#include "foundation/record_code.h"

#include "foundation/common.h"
#include "foundation/database.h"

#include <QPair>

namespace qv {

QString FoldCode(const QString& text) { return HalfWidthCode(text).trimmed(); }

// COLLATE NOCASE governs only the second comparison; the first keeps the column's own collation.
QString codeMatches(const QString& column, const QString& param) {
    return QStringLiteral("(%1 = :%2 OR foldCode(%1) = :%2 COLLATE NOCASE)").arg(column, param);
}

QString codeLikeMatches(const QString& column, const QString& param) {
    return QStringLiteral("(%1 LIKE :%2 ESCAPE '\\' OR foldCode(%1) LIKE :%2 ESCAPE '\\')").arg(column, param);
}

// mid(1) drops the placeholder's leading mark, because codeLikeMatches writes the colon itself.
QString codeContains(Condition& c, const QString& column, const QString& typed) {
    return codeLikeMatches(column, c.bind(likeContains(FoldCode(typed))).mid(1));
}

QString exactCodeFirst(const QString& column, const QString& param) {
    return QStringLiteral("(%1 <> :%2)").arg(column, param);
}

QString storedCodeOf(Database& db, const QString& table, const QString& typed) {
    const QString code = FoldCode(typed);
    // Without this, blank input would match a record whose code folds to nothing.
    if (code.isEmpty()) return {};
    // Through the index first: nearly every code is stored as typed.
    const Params p{{QStringLiteral("c"), code}};
    const QVariant exact = db.scalar(QStringLiteral("SELECT Id FROM %1 WHERE Id = :c LIMIT 1").arg(table), p);
    if (exact.isValid() && !exact.isNull()) return exact.toString();
    // Folds the Id of row after row, so it runs only when the exact lookup misses. If "K01 " and "
    // K01" are both stored, typing K01 returns the one with the lower rowid, blanks included.
    return db.scalar(QStringLiteral("SELECT Id FROM %1 WHERE foldCode(Id) = :c COLLATE NOCASE ORDER BY rowid LIMIT 1")
                         .arg(table),
                     p)
        .toString();
}

QStringList unfoldedRecordCodes(Database& db, const QString& schema) {
    static const QList<QPair<QString, QString>> kinds{
        {QStringLiteral("Goods"), QStringLiteral("商品编码")},       {QStringLiteral("Client"), QStringLiteral("往来单位编码")},
        {QStringLiteral("Storage"), QStringLiteral("仓库编码")},     {QStringLiteral("Operationer"), QStringLiteral("职员编码")},
        {QStringLiteral("Department"), QStringLiteral("部门")},      {QStringLiteral("AccountSet"), QStringLiteral("帐户")},
        {QStringLiteral("Fare"), QStringLiteral("收支项目")},        {QStringLiteral("BriefSet"), QStringLiteral("摘要")},
        {QStringLiteral("OtherType"), QStringLiteral("支付方式")},   {QStringLiteral("MoneySort"), QStringLiteral("币种")},
        {QStringLiteral("PayMode"), QStringLiteral("付款方式")},
    };
    QStringList out;
    // A table the schema lacks is skipped, since selecting from it would fail.
    for (const auto& [table, caption] : kinds) {
        if (!db.exists(QStringLiteral("SELECT 1 FROM %1.sqlite_master WHERE type = 'table' AND name = :t COLLATE NOCASE")
                           .arg(schema),
                       {{QStringLiteral("t"), table}}))
            continue;
        // A null Id drops out, as its comparison yields null.
        for (const Row& r : db.rows(QStringLiteral("SELECT Id FROM %1.%2 WHERE Id <> foldCode(Id) ORDER BY Id").arg(schema, table)))
            out << QStringLiteral("%1\"%2\"").arg(caption, r.value(QStringLiteral("Id")).toString());
    }
    return out;
}

QString unfoldedCodesText(const QStringList& codes, int shown) {
    if (codes.isEmpty()) return {};
    QString text = QStringLiteral("以下编码含有空格或全角字符,已照原样保留(单据仍按原编码引用),"
                                  "输入半角编码同样可以找到:");
    for (const QString& c : codes.mid(0, shown)) text += QLatin1Char('\n') + c;
    // With 25 codes and a limit of 20, twenty are listed and this line gives 25, the total.
    if (codes.size() > shown) text += QStringLiteral("\n等%1个编码").arg(codes.size());
    return text;
}

}  // namespace qv
