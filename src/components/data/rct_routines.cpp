/*
 * Text helpers that turn an error message into wording for the user. TranslateDbError() tries its
 * fixed phrases first, then SQLite's constraint messages, and sends the outcome through
 * ReplaceTextAll() for the word "Field".
 */
#include "components/data/rct_routines.h"

#include <QRegularExpression>

namespace qv {

QString ReplaceTextAll(const QString& text, const QString& oldText, const QString& newText) {
    if (oldText.isEmpty()) return text;
    QString out = text;
    qsizetype from = 0;
    while (true) {
        const qsizetype at = out.indexOf(oldText, from, Qt::CaseInsensitive);
        if (at < 0) break;
        out.replace(at, oldText.size(), newText);
        from = at + newText.size();
    }
    return out;
}

QString TranslateDbError(const QString& message) {
    struct Rule {
        const char* found;
        const char* text;
        bool whole;
    };
    static const Rule rules[] = {
        {"must have a value", "值不能为空", false},
        {"duplicate key", "主键字段不得重复!", true},
        {"not a valid float", "您输入的数字不合法", false},
        {"Key violation", "主键字段不得重复", false},
        {"is not a valid date and time", "您输入的日期不合法", false},
        {"Dataset not in edit or insert mode", "非编辑状态不能编辑", false},
    };
    QString out = message;
    bool matched = false;
    // The first match ends the search. A whole rule drops the original message; the others swap
    // only the matched phrase, so a field name around it survives.
    for (const Rule& r : rules) {
        const QString found = QString::fromLatin1(r.found);
        if (!out.contains(found, Qt::CaseSensitive)) continue;
        out = r.whole ? QString::fromUtf8(r.text) : out.replace(found, QString::fromUtf8(r.text), Qt::CaseSensitive);
        matched = true;
        break;
    }
    // The pattern also takes the dot: "NOT NULL constraint failed: tMaterial.ItemCode" ends as "字段
    // 'tMaterial.ItemCode' 值不能为空", its "Field" being replaced in the last step.
    if (!matched) {
        // The same refusals as this program's database words them.
        static const QRegularExpression notNull(QStringLiteral("NOT NULL constraint failed: ([A-Za-z0-9_.]+)"));
        if (message.contains(QLatin1String("UNIQUE constraint failed")) ||
            message.contains(QLatin1String("PRIMARY KEY constraint failed")))
            out = QStringLiteral("主键字段不得重复!");
        else if (const QRegularExpressionMatch m = notNull.match(message); m.hasMatch())
            out = QStringLiteral("Field '%1' 值不能为空").arg(m.captured(1));
    }
    return ReplaceTextAll(out, QStringLiteral("Field"), QStringLiteral("字段"));
}

}  // namespace qv
