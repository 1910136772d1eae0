#include "shell/find_data.h"

namespace qv {

namespace {

// Names reach the statement between double quotes; they were checked
// against the schema before.
QString quotedName(const QString& name) {
    QString n = name;
    n.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + n + QLatin1Char('"');
}

}  // namespace

bool parseFindInput(const QString& columnsType, FindInput* input) {
    const QString t = columnsType.trimmed();
    if (t.compare(QLatin1String("Edit"), Qt::CaseInsensitive) == 0)
        *input = FindInput::Edit;
    else if (t.compare(QLatin1String("ComboBox"), Qt::CaseInsensitive) == 0)
        *input = FindInput::ComboBox;
    else if (t.compare(QLatin1String("SpeedEdit"), Qt::CaseInsensitive) == 0)
        *input = FindInput::SpeedEdit;
    else
        return false;
    return true;
}

FindConditions::FindConditions(Database& db, const QString& tableCode) : db_(db), table_(tableCode) {
    if (!table_.isEmpty() && db_.hasTable(table_)) {
        const QStringList tableColumns = db_.columns(table_);
        const QList<Row> rows = db_.rows(
            QStringLiteral("SELECT ColumnsCode, ColumnsName, ColumnsType FROM TableStructure "
                           "WHERE TableCode = :t AND COALESCE(ColumnsType, '') <> '' ORDER BY Id"),
            {{QStringLiteral("t"), table_}});
        for (const Row& r : rows) {
            FindColumn c;
            c.code = r.value(QStringLiteral("ColumnsCode")).toString();
            c.name = r.value(QStringLiteral("ColumnsName")).toString();
            if (!parseFindInput(r.value(QStringLiteral("ColumnsType")).toString(), &c.input)) continue;
            if (!tableColumns.contains(c.code, Qt::CaseInsensitive)) continue;
            columns_ << c;
        }
    }
    reset();
}

const FindColumn* FindConditions::column(const QString& code) const {
    for (const FindColumn& c : columns_)
        if (c.code.compare(code, Qt::CaseInsensitive) == 0) return &c;
    return nullptr;
}

QStringList FindConditions::comboNames() {
    QStringList out;
    if (!db_.hasColumn(table_, QStringLiteral("Name"))) return out;
    const QString order = db_.hasColumn(table_, QStringLiteral("Id")) ? QStringLiteral(" ORDER BY Id") : QString();
    QSqlQuery q = db_.exec(QStringLiteral("SELECT Name FROM ") + quotedName(table_) + order);
    while (q.next()) out << q.value(0).toString();
    return out;
}

QString FindConditions::matchKindOf(const FindColumn& column) {
    switch (column.input) {
    case FindInput::Edit:
        // The code column is searched by part of the code.
        return column.code.compare(QLatin1String("Id"), Qt::CaseInsensitive) == 0 ? QStringLiteral("%")
                                                                                     : QStringLiteral("=");
    case FindInput::ComboBox:
        return QStringLiteral("%");
    case FindInput::SpeedEdit:
        return QStringLiteral("r%");
    }
    return QStringLiteral("=");
}

bool FindConditions::add(const QString& columnCode, const QString& value, const QString& categoryKey) {
    const FindColumn* c = column(columnCode);
    if (!c || value.isEmpty()) return false;
    if (db_.exists(QStringLiteral("SELECT 1 FROM TempFindData WHERE ColumnsCode = :c"), {{QStringLiteral("c"), c->code}}))
        return false;
    const int id = db_.scalar(QStringLiteral("SELECT COALESCE(MAX(Id), 0) + 1 FROM TempFindData")).toInt();
    db_.execute(QStringLiteral("INSERT INTO TempFindData (Id, ColumnsCode, ColumnsName, ColumnsValue, ColumnsType, "
                               "ColumnsOther) VALUES (:i, :c, :n, :v, :k, :o)"),
                {{QStringLiteral("i"), id},
                 {QStringLiteral("c"), c->code},
                 {QStringLiteral("n"), c->name},
                 {QStringLiteral("v"), value},
                 {QStringLiteral("k"), matchKindOf(*c)},
                 {QStringLiteral("o"), c->input == FindInput::SpeedEdit ? categoryKey : QString()}});
    return true;
}

QList<FindRow> FindConditions::rows() {
    QList<FindRow> out;
    const QList<Row> rows = db_.rows(QStringLiteral(
        "SELECT Id, ColumnsCode, ColumnsName, ColumnsValue, ColumnsType, ColumnsOther FROM TempFindData ORDER BY Id"));
    for (const Row& r : rows) {
        FindRow f;
        f.id = r.value(QStringLiteral("Id")).toInt();
        f.columnCode = r.value(QStringLiteral("ColumnsCode")).toString();
        f.columnName = r.value(QStringLiteral("ColumnsName")).toString();
        f.value = r.value(QStringLiteral("ColumnsValue")).toString();
        f.matchKind = r.value(QStringLiteral("ColumnsType")).toString();
        f.categoryKey = r.value(QStringLiteral("ColumnsOther")).toString();
        out << f;
    }
    return out;
}

void FindConditions::reset() { db_.execute(QStringLiteral("DELETE FROM TempFindData")); }

Condition FindConditions::condition() {
    Condition cond;
    QStringList captions;
    for (const FindRow& r : rows()) {
        // Only the columns offered reach the statement, whatever the working
        // table holds.
        const FindColumn* c = column(r.columnCode);
        if (!c) continue;
        const QString name = quotedName(c->code);
        if (r.matchKind == QLatin1String("="))
            cond.addClause(name + QStringLiteral(" = ") + cond.bind(r.value));
        else if (r.matchKind == QLatin1String("%"))
            cond.addClause(name + QStringLiteral(" LIKE ") + cond.bind(likeContains(r.value)) +
                           QStringLiteral(" ESCAPE '\\'"));
        else if (r.matchKind == QLatin1String("r%"))
            cond.addClause(name + QStringLiteral(" LIKE ") + cond.bind(likeBeginsWith(r.categoryKey)) +
                           QStringLiteral(" ESCAPE '\\'"));
        else
            continue;
        captions << r.columnName + QLatin1Char(':') + r.value;
    }
    cond.caption = captions.join(QLatin1Char(' '));
    return cond;
}

}  // namespace qv
