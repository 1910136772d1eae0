#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include "foundation/condition.h"
#include "foundation/database.h"

namespace qv {

// The input a searchable column offers (TableStructure.ColumnsType).
enum class FindInput {
    Edit,       // a text box: exact match, except the code column Id (contains)
    ComboBox,   // the table's names to choose from, free text allowed: contains
    SpeedEdit,  // a category chosen in the category picker: key prefix
};

struct FindColumn {
    QString code;  // ColumnsCode
    QString name;  // ColumnsName, the caption shown
    FindInput input = FindInput::Edit;
};

// One collected condition, as kept in the working table TempFindData.
struct FindRow {
    int id = 0;
    QString columnCode;
    QString columnName;
    QString value;        // typed or chosen text (a category's name)
    QString matchKind;    // "=" exact, "%" contains, "r%" category key prefix
    QString categoryKey;  // the category key of an "r%" condition
};

// The conditions of the find dialog over one list table.
//
// The searchable columns come from the window metadata and are checked
// against the schema, so a name that is no column of the table never reaches
// a statement. The typed values never become SQL text: condition() binds
// them, and LIKE patterns escape % and _ so they match literally.
//
//   FindConditions f(db, "Goods");
//   f.add("Name", "abc");               // Name = :qc1
//   f.add("Id", "A01");                 // Id LIKE '%A01%' (escaped, bound)
//   f.add("SortCode", "饮料", "0102");   // SortCode LIKE '0102%'
//   db.rows("SELECT * FROM Goods" + f.condition().whereClause(), f.condition().params);
class FindConditions {
public:
    // Reads the searchable columns of `tableCode` (rows of TableStructure with
    // an input kind, in Id order) and empties TempFindData. A table code that
    // names no table of the schema offers no columns.
    FindConditions(Database& db, const QString& tableCode);

    const QString& tableCode() const { return table_; }
    const QList<FindColumn>& columns() const { return columns_; }
    // The searchable column with this code (letter case ignored); null when none.
    const FindColumn* column(const QString& code) const;

    // The names a ComboBox column offers: the table's Name column in Id
    // order; empty when the table has no such column.
    QStringList comboNames();

    // The match kind a column's conditions get.
    static QString matchKindOf(const FindColumn& column);

    // Adds a condition on a searchable column. Nothing is added (false) when
    // the column already has a condition, when `value` is empty, or when the
    // column is not searchable. `categoryKey` is kept for SpeedEdit columns.
    bool add(const QString& columnCode, const QString& value, const QString& categoryKey = {});
    // The collected conditions in the order they were added.
    QList<FindRow> rows();
    // Drops every collected condition.
    void reset();

    // The collected conditions joined with AND, each value bound; empty when
    // there are none. The caption lists "name:value" of each condition.
    Condition condition();

private:
    Database& db_;
    QString table_;
    QList<FindColumn> columns_;
};

// Parses a ColumnsType text; false for an empty or unknown kind.
bool parseFindInput(const QString& columnsType, FindInput* input);

}  // namespace qv
