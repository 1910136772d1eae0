#pragma once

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

// The version tag of account sets this program opens.
inline const char* const kAcctVersion = "ck201604";

}  // namespace qv
