#include "foundation/schema.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

#include "foundation/database.h"

namespace qv {

QStringList templateScriptNames() {
    QStringList names = QDir(QStringLiteral(":/schema")).entryList({QStringLiteral("*.sql")}, QDir::Files, QDir::Name);
    static const QRegularExpression numbered(QStringLiteral("^\\d+_"));
    QStringList out;
    for (const QString& n : names)
        if (numbered.match(n).hasMatch()) out << n;
    return out;
}

QString schemaText(const QString& name) {
    QFile f(QStringLiteral(":/schema/") + name);
    if (!f.open(QIODevice::ReadOnly)) return {};
    return QString::fromUtf8(f.readAll());
}

static void freshFile(const QString& fileName) {
    for (const QString& suffix : {QString(), QStringLiteral("-wal"), QStringLiteral("-shm"), QStringLiteral("-journal")})
        QFile::remove(fileName + suffix);
}

void createTemplateDatabase(const QString& fileName) {
    freshFile(fileName);
    Database d;
    d.open(fileName, true);
    {
        Transaction t(d);
        for (const QString& n : templateScriptNames()) d.runScript(schemaText(n));
        t.commit();
    }
    // A template is copied byte for byte: fold the journal into the file.
    d.exec(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
    d.exec(QStringLiteral("PRAGMA journal_mode=DELETE"));
    d.close();
}

void createCatalogueDatabase(const QString& fileName) {
    freshFile(fileName);
    Database d;
    d.open(fileName, true);
    d.runScript(schemaText(QStringLiteral("catalogue.sql")));
    d.exec(QStringLiteral("PRAGMA journal_mode=DELETE"));
    d.close();
}

const QList<SchemaObject>& accountSetSchema() {
    static const QList<SchemaObject> objects = [] {
        Database d;
        d.open(QStringLiteral(":memory:"), true);
        {
            Transaction t(d);
            for (const QString& n : templateScriptNames()) d.runScript(schemaText(n));
            t.commit();
        }
        QList<SchemaObject> out;
        for (const Row& r : d.rows(QStringLiteral("SELECT type, name FROM sqlite_master "
                                                  "WHERE name NOT LIKE 'sqlite\\_%' ESCAPE '\\' "
                                                  "ORDER BY CASE type WHEN 'table' THEN 0 WHEN 'view' THEN 1 "
                                                  "WHEN 'index' THEN 2 ELSE 3 END, name"))) {
            SchemaObject o{r.value(QStringLiteral("type")).toString(), r.value(QStringLiteral("name")).toString(), {}};
            if (o.type == QStringLiteral("table")) o.columns = d.columns(o.name);
            out << o;
        }
        d.close();
        return out;
    }();
    return objects;
}

void createWorkingTables(Database& db) {
    const QString text = schemaText(QStringLiteral("working_tables.sql"));
    if (!text.isEmpty()) db.runScript(text);
}

}  // namespace qv
