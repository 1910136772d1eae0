/*
 * Turns the rows of a search form into a parameterised SQL condition and looks up how many records
 * a search may return. BuildFindCondition checks the names of each filled row, asks comparison for
 * the operator's SQL, binds the value by type and joins the clauses with "and". SearchRowLimit
 * reads the shared library settings.
 */
#include "components/controls/record_structure.h"

#include <QRegularExpression>

#include "components/controls/library_context.h"
#include "foundation/database.h"

namespace qv {

namespace {

// Identifiers cannot be bound as parameters and go into the SQL text themselves, hence this check
// on their form.
bool plainName(const QString& name) {
    static const QRegularExpression re(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    return re.match(name).hasMatch();
}

// The comparison of one condition row by its operator; empty for an
// operator the search does not know (the column is then tested alone).
QString comparison(const QString& op, const QString& placeholder, bool& like) {
    like = false;
    static const QList<QPair<QString, QString>> plain = {
        {QStringLiteral("等于"), QStringLiteral(" = ")},     {QStringLiteral("不等于"), QStringLiteral(" <> ")},
        {QStringLiteral("大于"), QStringLiteral(" > ")},     {QStringLiteral("小于"), QStringLiteral(" < ")},
        {QStringLiteral("小于等于"), QStringLiteral(" <= ")}, {QStringLiteral("大于等于"), QStringLiteral(" >= ")},
    };
    // Operator texts are compared whole, so "小于" does not catch "小于等于" whatever the order of the
    // list.
    for (const auto& [text, sql] : plain)
        if (op == text) return sql + placeholder;
    if (op == QStringLiteral("前几位字符为") || op == QStringLiteral("后几位字符为") ||
        op == QStringLiteral("包含于")) {
        like = true;
        return QStringLiteral(" LIKE ") + placeholder + QStringLiteral(" ESCAPE '\\'");
    }
    return QString();
}

}  // namespace

// For example, T.Code "前几位字符为" 10, a blank row and numeric T.Qty "大于" 5 give "T.Code LIKE :fc1
// ESCAPE '\' and T.Qty > :fc2", with fc2 bound as 5.0.
Condition BuildFindCondition(const TFindsections& rows, Database* db) {
    Condition c;
    QStringList parts;
    for (const TFindsection& row : rows) {
        const QString value = row.FieldValue.trimmed();
        // Comes before the name check, so a row left blank is not refused for its names.
        if (value.isEmpty()) continue;
        if (!plainName(row.TableName) || !plainName(row.FieldName) ||
            (db && !db->hasColumn(row.TableName, row.FieldName)))
            throw DataSetError(QStringLiteral("查询条件的字段%1.%2不存在").arg(row.TableName, row.FieldName));
        const QString type = row.FieldType.trimmed().toLower();
        bool like = false;
        // Numbered by the clauses so far and not by the row, so blank rows leave no gap and names
        // stay unique.
        const QString placeholder = QStringLiteral(":fc%1").arg(parts.size() + 1);
        const QString cmp = comparison(row.OperateChar, placeholder, like);
        QString clause = row.TableName + QLatin1Char('.') + row.FieldName;
        if (!cmp.isEmpty()) {
            QVariant bound;
            // Tested before the type: a LIKE on a numeric column binds text and is never parsed as
            // a number.
            if (like) {
                if (row.OperateChar == QStringLiteral("前几位字符为")) bound = likeBeginsWith(value);
                else if (row.OperateChar == QStringLiteral("后几位字符为"))
                    bound = QStringLiteral("%") + escapeLike(value);
                else bound = likeContains(value);
            } else if (type == QLatin1String("boolean")) {
                bound = value == QStringLiteral("是") ? 1 : 0;
            } else if (type == QLatin1String("datetime") || type == QLatin1String("varchar") ||
                       type == QLatin1String("char")) {
                bound = value;
            } else {
                bool ok = false;
                const double v = value.toDouble(&ok);
                if (!ok || !qIsFinite(v)) throw DataSetError(QStringLiteral("'%1'不是有效的数值").arg(value));
                bound = v;
            }
            // The parameter is stored under its name without the leading colon.
            c.params.insert(placeholder.mid(1), bound);
            clause += cmp;
        }
        parts << clause;
    }
    c.whereText = parts.join(QStringLiteral(" and "));
    return c;
}

int SearchRowLimit(const QString& structureCode) {
    const TWZSysControl& s = libraryContext().SysControl;
    bool listed = false;
    for (const QString& code : s.LimitedStructures)
        if (code.trimmed().compare(structureCode, Qt::CaseInsensitive) == 0) listed = true;
    if (!listed) return 0;
    // A listed structure always gets a limit: 0 or 29 becomes 100, while 30 stays 30.
    return s.RowLimit < 30 ? 100 : s.RowLimit;
}

}  // namespace qv
