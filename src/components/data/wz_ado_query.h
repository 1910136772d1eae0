#pragma once

#include <QHash>
#include <QString>
#include <QVariant>
#include <functional>

#include "foundation/database.h"
#include "foundation/sql_dataset.h"

namespace qv {

// The library's query: a statement's rows whose money columns (declared
// MONEY, CURRENCY, DECIMAL or NUMERIC) show "0.00", with field captions
// from the data dictionary table tDictDlt when DictTableName is set.
class TWZADOQuery : public SqlDataSet {
    Q_OBJECT
public:
    using SqlDataSet::SqlDataSet;

    // Opens like SqlDataSet, declaring the money columns first (as numbers
    // shown "0.00"); fields the caller declared keep their definitions.
    void open(Database& db, const QString& sql, const Params& params = {});

    QString DictTableName;
    // A trigger: writing it (any value) refreshes the captions from the
    // dictionary when DictTableName is set; reading always gives false.
    bool RefreshField() const { return false; }
    void setRefreshField(bool);
    // A get-text handler a caller may give its fields; the query never calls it.
    std::function<void(const QString& field, QString& text, bool displayText)> OnWZGetText;

private:
    QList<FieldDef> callerDeclared_;
    bool declaredHere_ = false;
};

// Captions and required flags of the query's fields from tDictDlt (rows of
// its DictTableName): nothing when the query is closed, has no
// DictTableName, or the second connection has no dictionary table.
void SetDictDisplayLabels(TWZADOQuery& Query);

// The first row of a statement: with one column its value, with more a
// list of the row's values. Returns the number of columns, 0 when there is
// no row. A statement that cannot run throws DbError; an error while the
// row is read is shown with the statement and gives 0.
int QueryFieldValues(const QString& SQL, QVariant& Values, bool UseFirstConnection, const Params& params = {});

// A table shaped like the dataset (text as Varchar(size), numbers as Money,
// Booleans as bit, dates as datetime, memos as text, bytes as image),
// created afresh (an earlier one of that name is dropped) and filled with
// the dataset's rows, in one transaction on the first connection. The name
// must be a plain identifier naming none of the program's own tables;
// anything else, or a dataset with no field the table can hold, throws
// DbError and changes nothing.
void CreateServerTable(DataSet& Source, const QString& TableName);

// A column type declared MONEY, CURRENCY, DECIMAL or NUMERIC.
bool isMoneyType(const QString& declared);
// The declared type of each column of the table, by lower-case column name.
QHash<QString, QString> DeclaredColumnTypes(Database& database, const QString& table);

// True when the name is one of the tables or views the program's schema
// creates (letter case ignored).
bool isSchemaTable(const QString& name);

}  // namespace qv
