#pragma once

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

namespace qv {

class Database;

// The schema ships inside the program as SQL text (resource folder :/schema):
//   NN_*.sql                the account-set template, run in name order;
//   catalogue.sql           the catalogue "AcctSet.mdb";
//   working_tables.sql      TEMP working tables, run on every account-set
//                           connection so two workstations never share them.
QStringList templateScriptNames();
QString schemaText(const QString& name);

// Writes a fresh template account-set database (replacing `fileName`).
void createTemplateDatabase(const QString& fileName);
// Writes a fresh, empty catalogue database (replacing `fileName`).
void createCatalogueDatabase(const QString& fileName);
// Creates the working tables on an open account-set connection.
void createWorkingTables(Database& db);

// One object of the account-set schema: a table, view, index or trigger.
struct SchemaObject {
    QString type;         // as sqlite_master names it: "table", "view", "index", "trigger"
    QString name;
    QStringList columns;  // a table's columns, in order; empty for the rest
    QString sql;          // the statement that made it, as sqlite_master keeps it
    qint64 order = 0;     // where the scripts made it: later objects may use earlier ones
};

// Every object of a fresh account set at this version, read from a template
// built in memory from the schema scripts (once per run), tables first,
// then views, indexes and triggers, each kind by name. SQLite's own objects
// (sqlite_*) and the TEMP objects of the scripts are not listed.
const QList<SchemaObject>& accountSetSchema();

// The window captions (SystemModule: ModuleCode, ModuleName) a fresh
// account set at this version holds, from the same template.
const QList<QPair<QString, QString>>& accountSetModuleCaptions();

// The column of a document's master row that changes with every change of
// the row (a random text set by the table's triggers): a window compares the
// stamp it loaded with the stored one before it writes.
inline const char* const kVerStampColumn = "VerStamp";

// The column of a document's master row that its table's insert trigger
// gives a random key and nothing changes after: with the row's place it
// tells a document apart from every other one, also from a new one saved
// where a deleted one stood (document_identity.h).
inline const char* const kDocKeyColumn = "DocKey";

// The version tag of account sets this program opens.
inline const char* const kAcctVersion = "ck201604";

}  // namespace qv
