#include "components/controls/record_structure.h"

#include <QRegularExpression>

#include "components/controls/library_context.h"
#include "foundation/database.h"

namespace qv {

namespace {

QHash<QString, TRecordStructure>& registry() {
    static QHash<QString, TRecordStructure> structures;
    return structures;
}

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

int TMstSections::IndexOfField(const QString& fieldName) const {
    for (int i = 0; i < size(); ++i)
        if (at(i).FieldName.compare(fieldName, Qt::CaseInsensitive) == 0) return i;
    return -1;
}

void RegisterRecordStructure(const TRecordStructure& structure) {
    registry().insert(structure.Code.toUpper(), structure);
}

void UnregisterRecordStructure(const QString& code) { registry().remove(code.toUpper()); }

const TRecordStructure* FindRecordStructure(const QString& code) {
    auto it = registry().constFind(code.toUpper());
    return it == registry().constEnd() ? nullptr : &it.value();
}

Condition BuildFindCondition(const TFindsections& rows, Database* db) {
    Condition c;
    QStringList parts;
    for (const TFindsection& row : rows) {
        const QString value = row.FieldValue.trimmed();
        if (value.isEmpty()) continue;
        if (!plainName(row.TableName) || !plainName(row.FieldName) ||
            (db && !db->hasColumn(row.TableName, row.FieldName)))
            throw DataSetError(QStringLiteral("查询条件的字段%1.%2不存在").arg(row.TableName, row.FieldName));
        const QString type = row.FieldType.trimmed().toLower();
        bool like = false;
        const QString placeholder = QStringLiteral(":fc%1").arg(parts.size() + 1);
        const QString cmp = comparison(row.OperateChar, placeholder, like);
        QString clause = row.TableName + QLatin1Char('.') + row.FieldName;
        if (!cmp.isEmpty()) {
            QVariant bound;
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
            c.params.insert(placeholder.mid(1), bound);
            clause += cmp;
        }
        parts << clause;
    }
    c.whereText = parts.join(QStringLiteral(" and "));
    return c;
}

bool TWZRctStr::LoadStructure(const QString& code) {
    const TRecordStructure* s = FindRecordStructure(code);
    if (!s) return false;
    structure_ = *s;
    return true;
}

QString TWZRctStr::BuildSQL(const Condition& condition, int rowLimit) const {
    QString sql = structure_.SQL.trimmed();
    if (!condition.isEmpty()) {
        static const QRegularExpression where(QStringLiteral("\\bwhere\\b"),
                                              QRegularExpression::CaseInsensitiveOption);
        sql += (sql.contains(where) ? QStringLiteral(" and (") : QStringLiteral(" where (")) + condition.whereText +
               QLatin1Char(')');
    }
    if (!structure_.OrderBy.trimmed().isEmpty()) sql += QStringLiteral(" order by ") + structure_.OrderBy;
    if (rowLimit > 0) sql += QStringLiteral(" limit %1").arg(rowLimit);
    return sql;
}

int SearchRowLimit(const QString& structureCode) {
    const TWZSysControl& s = libraryContext().SysControl;
    bool listed = false;
    for (const QString& code : s.LimitedStructures)
        if (code.trimmed().compare(structureCode, Qt::CaseInsensitive) == 0) listed = true;
    if (!listed) return 0;
    return s.RowLimit < 30 ? 100 : s.RowLimit;
}

}  // namespace qv
