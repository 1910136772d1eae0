#pragma once

#include <QHash>
#include <QList>
#include <QString>

#include "foundation/condition.h"
#include "foundation/dataset.h"

namespace qv {

class Database;

// One field of a data-entry structure: its caption, whether it shows and may
// stay empty, and the lookup kind its button opens ("BPYWB" the
// pick-by-spelling window, "BGetDate" the date dialog, another structure
// code the select window).
struct TMstSection {
    QString FieldName;
    QString CFieldName;
    bool Visible = true;
    bool CanNull = true;
    QString ActionType;
    int Width = 80;
};

// One search condition of a structure: the column it compares
// (TableName.FieldName), its caption, the comparison text, a preset value,
// the value's type ("Varchar", "Char", "Datetime", "Boolean" or a number
// type) and the lookup that fills the value.
struct TFindsection {
    QString FieldName;
    QString CFieldName;
    QString TableName;
    QString logicChar;
    QString FieldValue;
    QString OperateChar;
    QString FieldType;
    QString InPutType;
};

class TMstSections : public QList<TMstSection> {
public:
    // Position of the field's section (letter case ignored); -1 when none.
    int IndexOfField(const QString& fieldName) const;
};

using TFindsections = QList<TFindsection>;

// A data-entry structure: the statement that lists its records (SELECT and
// FROM, optionally WHERE; OrderBy apart), its fields and its searches.
struct TRecordStructure {
    QString Code;
    QString SQL;
    QString OrderBy;
    TMstSections MstSections;
    TFindsections FindSections;
};

// The structures the program knows, by code (letter case ignored).
void RegisterRecordStructure(const TRecordStructure& structure);
void UnregisterRecordStructure(const QString& code);
const TRecordStructure* FindRecordStructure(const QString& code);

// The condition text of the filled rows (an empty value adds nothing), each
// compared by its operator with its value bound by type: numbers must read
// as numbers ("'…'不是有效的数值" otherwise), "Boolean" binds 1 for "是" and
// 0 for anything else, dates and texts bind as text; the three LIKE
// operators match the value literally (its % and _ escaped). Table and
// column names must be plain names and, with a database, exist in it;
// otherwise DataSetError.
Condition BuildFindCondition(const TFindsections& rows, Database* db = nullptr);

// A memory table that carries a data-entry structure: controls bound to it
// take their captions and lookups from the structure.
class TWZRctStr : public DataSet {
    Q_OBJECT
public:
    explicit TWZRctStr(QObject* parent = nullptr) : DataSet(parent) {}

    // Takes the registered structure; false when the code is unknown.
    bool LoadStructure(const QString& code);
    const TRecordStructure& Structure() const { return structure_; }
    void setStructure(const TRecordStructure& s) { structure_ = s; }
    TMstSections& MstSections() { return structure_.MstSections; }
    const TMstSections& MstSections() const { return structure_.MstSections; }
    const TFindsections& FindSections() const { return structure_.FindSections; }

    // The search statement: the structure's statement with the condition
    // added (AND to its own WHERE), its order and, when rowLimit > 0, a row
    // limit.
    QString BuildSQL(const Condition& condition, int rowLimit) const;

private:
    TRecordStructure structure_;
};

// The row limit of a search in the structure, 0 for none: structures listed
// among the limited ones take the library's row limit, raised to 100 when
// it is below 30.
int SearchRowLimit(const QString& structureCode);

}  // namespace qv
