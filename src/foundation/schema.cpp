#include "foundation/schema.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include "foundation/acct_upgrade.h"
#include "foundation/database.h"
#include "foundation/shared_file_rights.h"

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

// Where a new database is written before it takes its name: the file it
// replaces stays whole until then, and the new one takes its rights
// (shared_file_rights.h) instead of SQLite's -rw-r--r--.
static QString writtenBeside(const QString& fileName) {
    const QFileInfo info(fileName);
    return info.absoluteDir().filePath(QStringLiteral(".") + info.fileName() + QStringLiteral(".new"));
}

static void putWrittenInPlace(const QString& written, const QString& fileName) {
    // What SQLite left beside the file it replaces is never laid over the
    // new one.
    for (const QString& suffix : {QStringLiteral("-wal"), QStringLiteral("-shm"), QStringLiteral("-journal")})
        QFile::remove(fileName + suffix);
    if (!putInPlace(written, fileName)) {
        freshFile(written);
        throw DbError(QStringLiteral("无法写入数据库文件"), {}, fileName);
    }
    // Written in a network folder, the new file was marked as used through
    // one under its written name: the mark goes with it.
    const QString mark = QStringLiteral("-shared");
    if (QFileInfo::exists(written + mark) && !QFileInfo::exists(fileName + mark))
        QFile::rename(written + mark, fileName + mark);
    for (const QString& suffix : {QStringLiteral("-wal"), QStringLiteral("-shm"), QStringLiteral("-journal"), mark})
        QFile::remove(written + suffix);
}

void createTemplateDatabase(const QString& fileName) {
    const QString written = writtenBeside(fileName);
    freshFile(written);
    Database d;
    d.open(written, true);
    {
        Transaction t(d);
        for (const QString& n : templateScriptNames()) d.runScript(schemaText(n));
        // A new set needs none of the steps that bring older sets' data up.
        setAcctUpgradeLevel(d);
        t.commit();
    }
    // A template is copied byte for byte: fold the journal into the file.
    d.exec(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
    d.exec(QStringLiteral("PRAGMA journal_mode=DELETE"));
    d.close();
    putWrittenInPlace(written, fileName);
}

void createCatalogueDatabase(const QString& fileName) {
    const QString written = writtenBeside(fileName);
    freshFile(written);
    Database d;
    d.open(written, true);
    d.runScript(schemaText(QStringLiteral("catalogue.sql")));
    d.exec(QStringLiteral("PRAGMA journal_mode=DELETE"));
    d.close();
    putWrittenInPlace(written, fileName);
}

namespace {

// What the program's own schema holds at this version, read once from a
// template built in memory.
struct TemplateFacts {
    QList<SchemaObject> objects;
    QList<QPair<QString, QString>> moduleCaptions;
};

const TemplateFacts& templateFacts() {
    static const TemplateFacts facts = [] {
        Database d;
        d.open(QStringLiteral(":memory:"), true);
        {
            Transaction t(d);
            for (const QString& n : templateScriptNames()) d.runScript(schemaText(n));
            t.commit();
        }
        TemplateFacts out;
        for (const Row& r : d.rows(QStringLiteral("SELECT type, name, sql, rowid AS seq FROM sqlite_master "
                                                  "WHERE name NOT LIKE 'sqlite\\_%' ESCAPE '\\' "
                                                  "ORDER BY CASE type WHEN 'table' THEN 0 WHEN 'view' THEN 1 "
                                                  "WHEN 'index' THEN 2 ELSE 3 END, name"))) {
            SchemaObject o{r.value(QStringLiteral("type")).toString(), r.value(QStringLiteral("name")).toString(), {},
                           r.value(QStringLiteral("sql")).toString(), r.value(QStringLiteral("seq")).toLongLong()};
            if (o.type == QStringLiteral("table")) o.columns = d.columns(o.name);
            out.objects << o;
        }
        for (const Row& r : d.rows(QStringLiteral("SELECT ModuleCode, ModuleName FROM SystemModule ORDER BY ModuleCode")))
            out.moduleCaptions.append({r.value(QStringLiteral("ModuleCode")).toString(),
                                       r.value(QStringLiteral("ModuleName")).toString()});
        d.close();
        return out;
    }();
    return facts;
}

}  // namespace

const QList<SchemaObject>& accountSetSchema() { return templateFacts().objects; }

const QList<QPair<QString, QString>>& accountSetModuleCaptions() { return templateFacts().moduleCaptions; }

void createWorkingTables(Database& db) {
    const QString text = schemaText(QStringLiteral("working_tables.sql"));
    if (!text.isEmpty()) db.runScript(text);
}

}  // namespace qv
