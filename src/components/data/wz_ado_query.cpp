/*
 * Opens SQL statements with money formats and dictionary captions, and copies datasets into
 * database tables. A query's open first runs the statement wrapped so that it returns no rows,
 * which shows the origin table of each result column, then declares the money columns and runs the
 * real statement. Captions and required flags are a separate step that needs the query already
 * open. CreateServerTable works the other way, deriving column types from a dataset's fields
 * before it touches the database. The connections used by the free functions come from the shared
 * dmDatabase() module.
 */
#include "components/data/wz_ado_query.h"

#include <QDate>
#include <QDateTime>
#include <QRegularExpression>
#include <QSet>
#include <QSqlError>
#include <QSqlField>
#include <QSqlRecord>

#include "components/data/db_module.h"
#include "components/memtable/mem_table.h"
#include "foundation/messages.h"
#include "foundation/schema.h"

namespace qv {

namespace {

// Doubles inner quotes, so a"b becomes "a""b". Table and column names cannot be bound as
// parameters, so they pass through here before going into SQL text.
QString quotedName(const QString& name) {
    QString n = name;
    n.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + n + QLatin1Char('"');
}

// Lower-case names of the columns of `table` declared with a money type.
QSet<QString> moneyColumns(Database& database, const QString& table) {
    QSet<QString> out;
    const QHash<QString, QString> types = DeclaredColumnTypes(database, table);
    // The keys are already lower case from DeclaredColumnTypes, so a lookup in the result needs a
    // lower-case name.
    for (auto it = types.constBegin(); it != types.constEnd(); ++it)
        if (isMoneyType(it.value())) out.insert(it.key());
    return out;
}

}  // namespace

bool isMoneyType(const QString& declared) {
    // A substring test, so a declaration with a size such as decimal(10,2) counts too.
    const QString t = declared.toUpper();
    return t.contains(QLatin1String("MONEY")) || t.contains(QLatin1String("CURRENCY")) ||
           t.contains(QLatin1String("DECIMAL")) || t.contains(QLatin1String("NUMERIC"));
}

QHash<QString, QString> DeclaredColumnTypes(Database& database, const QString& table) {
    QHash<QString, QString> out;
    QSqlQuery q = database.exec(QStringLiteral("PRAGMA table_info(%1)").arg(quotedName(table)));
    while (q.next()) out.insert(q.value(1).toString().toLower(), q.value(2).toString());
    return out;
}

void TWZADOQuery::setRefreshField(bool) {
    // Has no effect on a closed query, since SetDictDisplayLabels returns at once; write it after
    // open.
    if (!DictTableName.isEmpty()) SetDictDisplayLabels(*this);
}

void TWZADOQuery::open(Database& db, const QString& sql, const Params& params) {
    // The origin table of each result column, read from the statement
    // without fetching a row; its declared type tells a money column.
    QString inner = sql.trimmed();
    while (inner.endsWith(QLatin1Char(';'))) inner.chop(1);
    // What an earlier open declared for its own statement goes.
    if (!declaredHere_) callerDeclared_ = declaredFields();
    // A copy, so formats added for this statement never enter callerDeclared_. Once declaredHere_
    // is set, later opens start again from that saved list instead of from the previous
    // statement's money columns.
    QList<FieldDef> declared = callerDeclared_;
    QSqlRecord rec;
    try {
        // The statement becomes a subquery, which is why trailing semicolons were cut. It still
        // holds its placeholders and therefore needs the same params.
        rec = db.exec(QStringLiteral("SELECT * FROM (%1) LIMIT 0").arg(inner), params).record();
    } catch (const DbError&) {
        // A statement that cannot be wrapped keeps the plain formats; its
        // own errors come from the open below.
    }
    // Caches the money columns by origin table, so a join with many columns from one table reads
    // that table's declaration once.
    QHash<QString, QSet<QString>> byTable;
    for (int c = 0; c < rec.count(); ++c) {
        const QSqlField f = rec.field(c);
        // A computed column such as a sum has no origin table and keeps its plain format.
        if (f.tableName().isEmpty()) continue;
        if (!byTable.contains(f.tableName())) byTable.insert(f.tableName(), moneyColumns(db, f.tableName()));
        if (!byTable.value(f.tableName()).contains(f.name().toLower())) continue;
        bool known = false;
        for (FieldDef& d : declared)
            if (d.name.compare(f.name(), Qt::CaseInsensitive) == 0) {
                known = true;
                // Only a numeric field without a format gets one; a format the caller chose, or a
                // field declared as text, stays as it is.
                if (d.isNumeric() && d.displayFormat.isEmpty()) d.displayFormat = QStringLiteral("0.00");
            }
        if (known) continue;
        FieldDef money;
        money.name = f.name();
        money.type = QMetaType::Double;
        money.displayFormat = QStringLiteral("0.00");
        declared << money;
    }
    declareFields(declared);
    declaredHere_ = true;
    // Runs the caller's own text, not the wrapped one, after the declarations are in place.
    SqlDataSet::open(db, sql, params);
}

void SetDictDisplayLabels(TWZADOQuery& Query) {
    if (!Query.isActive() || Query.DictTableName.isEmpty()) return;
    TdmDatabase& dm = dmDatabase();
    Database& conn = dm.BusinessConnection();
    if (!conn.hasTable(QStringLiteral("tDictDlt"))) return;
    SqlDataSet& work = dm.QrySystemTemp();
    // QrySystemTemp is shared, so anything a caller still has open in it is lost here.
    work.close();
    work.open(conn, QStringLiteral("SELECT * FROM tDictDlt WHERE Tablename = :t"), {{QStringLiteral("t"), Query.DictTableName}});
    for (int row = 0; row < work.recordCount(); ++row) {
        const int field = Query.fieldIndex(work.valueAt(row, QStringLiteral("FieldName")).toString());
        // The dictionary may describe columns this statement does not select. When two rows name
        // the same field, the later one wins.
        if (field < 0) continue;
        FieldDef& def = Query.fieldDef(field);
        def.displayLabel = work.valueAt(row, QStringLiteral("CFieldName")).toString();
        // A NULL in CanNull converts to false and so makes the field required.
        def.required = !work.valueAt(row, QStringLiteral("CanNull")).toBool();
    }
}

int QueryFieldValues(const QString& SQL, QVariant& Values, bool UseFirstConnection, const Params& params) {
    TdmDatabase& dm = dmDatabase();
    Database& conn = UseFirstConnection ? dm.SysDBConnection() : dm.BusinessConnection();
    QSqlQuery q = conn.exec(SQL, params);  // a failing statement reaches the caller
    // next() is false both at the end of the rows and on an error; lastError() tells them apart.
    // Values keeps its former content in both cases.
    if (!q.next()) {
        if (q.lastError().isValid() && q.lastError().type() != QSqlError::NoError)
            messages().info(sqliteErrorText(q.lastError()) + QLatin1Char(' ') + SQL);
        return 0;
    }
    // The column count decides the shape: a row (7, "a") gives a two-item list and returns 2,
    // while a single column gives the bare value.
    const int count = q.record().count();
    if (count == 1) {
        Values = q.value(0);
    } else {
        QVariantList list;
        list.reserve(count);
        for (int i = 0; i < count; ++i) list << q.value(i);
        Values = list;
    }
    return count;
}

bool isSchemaTable(const QString& name) {
    // Built on the first call by scanning the schema scripts, then kept for the life of the
    // program.
    static const QSet<QString> names = [] {
        QSet<QString> out;
        static const QRegularExpression create(
            QStringLiteral(R"(CREATE\s+(?:TEMP(?:ORARY)?\s+)?(?:TABLE|VIEW)\s+(?:IF\s+NOT\s+EXISTS\s+)?["\[]?(\w+))"),
            QRegularExpression::CaseInsensitiveOption);
        QStringList scripts = templateScriptNames();
        scripts << QStringLiteral("working_tables.sql") << QStringLiteral("catalogue.sql");
        for (const QString& script : scripts) {
            auto it = create.globalMatch(schemaText(script));
            while (it.hasNext()) out.insert(it.next().captured(1).toLower());
        }
        return out;
    }();
    return names.contains(name.trimmed().toLower());
}

void CreateServerTable(DataSet& Source, const QString& TableName) {
    const QString table = TableName.trimmed();
    // Names beginning with sqlite_ are reserved by SQLite, so they are refused along with names
    // that are not plain identifiers.
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    if (!plain.match(table).hasMatch() || table.startsWith(QLatin1String("sqlite_"), Qt::CaseInsensitive))
        throw DbError(QStringLiteral("表名\"%1\"无效").arg(TableName));
    if (isSchemaTable(table)) throw DbError(QStringLiteral("不能覆盖系统表\"%1\"").arg(table));

    // Null for other kinds of dataset; their fields then count as ftUnknown and are typed from the
    // field definition alone.
    const auto* mem = dynamic_cast<const TWZCustomMemTable*>(&Source);
    QStringList columns;
    QList<int> fields;
    for (int i = 0; i < Source.fieldCount(); ++i) {
        const FieldDef& f = Source.fieldDef(i);
        const TFieldType memType = mem ? mem->fieldType(i) : ftUnknown;
        QString type;
        // The memory table's own type is tested first, so that a memo is not caught by the text
        // branch and given a Varchar size.
        if (memType == ftMemo || memType == ftFmtMemo) type = QStringLiteral(" text ");
        else if (memType == ftGraphic) type = QStringLiteral(" image ");
        else if (f.isText()) type = QStringLiteral(" Varchar(%1)").arg(f.size > 0 ? f.size : 255);
        else if (f.isNumeric()) type = QStringLiteral(" Money ");
        else if (f.type == QMetaType::Bool) type = QStringLiteral(" bit ");
        else if (f.type == QMetaType::QDate || f.type == QMetaType::QDateTime || f.type == QMetaType::QTime)
            type = QStringLiteral(" datetime ");
        else if (f.type == QMetaType::QByteArray) type = QStringLiteral(" image ");
        else continue;
        // The two lists grow together, leaving out unsupported fields: if field 1 is skipped,
        // fields holds 0, 2 and parameter p1 takes its value from field 2.
        columns << quotedName(f.name) + type;
        fields << i;
    }
    if (columns.isEmpty()) throw DbError(QStringLiteral("没有可以建表的字段"));

    Database& conn = dmDatabase().SysDBConnection();
    // Covers the drop, the create and every insert; an exception on the way skips commit().
    Transaction t(conn);
    conn.execute(QStringLiteral("DROP TABLE IF EXISTS %1").arg(quotedName(table)));
    conn.execute(QStringLiteral("CREATE TABLE %1\r(%2)").arg(quotedName(table), columns.join(QStringLiteral(",\r"))));
    QStringList names, marks;
    for (int k = 0; k < fields.size(); ++k) {
        names << quotedName(Source.fieldDef(fields.at(k)).name);
        // Parameters are numbered because a field name may hold characters a placeholder cannot.
        marks << QStringLiteral(":p%1").arg(k);
    }
    const QString insert = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                               .arg(quotedName(table), names.join(QLatin1Char(',')), marks.join(QLatin1Char(',')));
    for (int row = 0; row < Source.recordCount(); ++row) {
        Params p;
        for (int k = 0; k < fields.size(); ++k) {
            QVariant v = Source.valueAt(row, fields.at(k));
            // Dates become year-first text, which sorts in date order, and Booleans become 1 or 0;
            // other values are bound unchanged.
            if (v.typeId() == QMetaType::QDate) v = v.toDate().toString(QStringLiteral("yyyy-MM-dd"));
            else if (v.typeId() == QMetaType::QDateTime)
                v = v.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
            else if (v.typeId() == QMetaType::Bool) v = v.toBool() ? 1 : 0;
            p.insert(QStringLiteral("p%1").arg(k), v);
        }
        conn.execute(insert, p);
    }
    t.commit();
}

}  // namespace qv
