#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <QVariant>
#include <functional>

#include "components/data/field_text_handlers.h"
#include "components/memtable/mem_table.h"
#include "foundation/condition.h"

namespace qv {

class Database;
class SqlDataSet;

// The SQL dialect of stored master statements: 0 the server dialect (its
// row limit written "Select Top n"), 1 the generic one. Nothing in the
// program changes it from 0.
extern int RctSqlDialect;

// One field of a record structure.
struct TMstSection {
    // Field of the master query; may be "expression as alias": the alias is
    // the dataset's field, the expression its source.
    QString FieldName;
    QString TableName;
    QString CFieldName;       // caption
    QString LookUp;           // lookup table, optionally "[column]"
    bool IsReadOnly = false;
    QString DefaultValue;     // "系统时间" for a date; "1"/"True" for a Boolean
    QString MaxValue;
    QString MinValue;
    bool Visible = false;     // the field gets a grid column
    bool CanNull = true;      // false: required, navy title
    // "Key[column]": filled from that lookup column when Key is typed;
    // "Key" alone: filled from the column of this field's own source.
    QString LookupKey;
    QString ActionType;       // non-empty: ellipsis button, typed values looked up
    int displaySize = 0;      // column width, 0 = the grid's default
    QString RightField;       // right key that hides the field
    QString DBControl;        // vertical grid that shows the field

    // source false: the dataset field (the alias, or the whole FieldName);
    // source true: the source expression (before " as ", with its trailing
    // blank), or the LookUp's bracketed column when there is no alias.
    QString GetFieldName(bool source = false) const;
    // LookUp up to its "[".
    QString GetLookupTable() const;

    QVariantMap toMap() const;
    static TMstSection fromMap(const QVariantMap& map);
};

class TMstSections : public QList<TMstSection> {
public:
    using QList<TMstSection>::QList;
    TMstSection& Items(int index) { return (*this)[index]; }
    const TMstSection& Items(int index) const { return at(index); }
    // Position of the section whose dataset field name equals the name,
    // letter case ignored; -1 when none.
    int IndexOfField(const QString& fieldName) const;
    // Swaps the contents of two sections; nothing unless both positions
    // are in range.
    void Exchange(int a, int b);
};

// One query condition of a structure (read by the lookup windows).
struct TFindsection {
    QString FieldName;
    QString TableName;
    QString CFieldName;
    QString logicChar;
    QString FieldValue;
    QString OperateChar;
    QString FieldType;
    QString InPutType;

    QVariantMap toMap() const;
    static TFindsection fromMap(const QVariantMap& map);
};

class TFindsections : public QList<TFindsection> {
public:
    using QList<TFindsection>::QList;
    TFindsection& Items(int index) { return (*this)[index]; }
    const TFindsection& Items(int index) const { return at(index); }
};

// A record structure as a value: what tRctStr stores for a code and what
// the structure registry keeps.
struct TRecordStructure {
    QString Code;
    QString SQL;      // master select of the server dialect (SQLMstSQL)
    QString GenSQL;   // master select of the generic dialect (GenMstSQL)
    QString OrderBy;  // order of the lookup windows' searches, empty for none
    QString MstTableName;
    QString MstCondition;
    QString GenCondition;
    QString ConditionRemark;
    TMstSections MstSections;
    TFindsections FindSections;
};

// The structures known by code (letter case ignored): those the program
// registers, and every structure the engine has read from tRctStr. A code
// not registered yet is looked up in tRctStr (through the library data
// module) and registered when found.
void RegisterRecordStructure(const TRecordStructure& structure);
void UnregisterRecordStructure(const QString& code);
const TRecordStructure* FindRecordStructure(const QString& code);

// Turns a leading "Select Top n" into a trailing " LIMIT n", so statements
// written with the server dialect's row limit run on SQLite.
QString TopToLimit(const QString& sql);

// The item picker the engine opens for an unknown item code; the record-
// structure dialogs install it (nothing happens until then).
class TWZRctStr;
using TSelectItemName =
    std::function<void(const QString& name, const QString& model, TWZRctStr& table, const QString& field)>;
TSelectItemName& RctSelectItemName();

// A memory table that carries its own record structure: field sections
// (captions, checks, defaults, lookups, grid columns), find sections and the
// master table's SQL. Stored under a code in tRctStr.RctData.
class TWZRctStr : public TWzMemTable, public TFieldTextHandlers {
    Q_OBJECT
    Q_PROPERTY(QVariantList MstSections READ mstSectionsValue WRITE setMstSectionsValue)
    Q_PROPERTY(QVariantList FindSections READ findSectionsValue WRITE setFindSectionsValue)
    Q_PROPERTY(QString MstTableName READ MstTableName WRITE setMstTableName)
    Q_PROPERTY(QString MstCondition READ MstCondition WRITE setMstCondition)
    Q_PROPERTY(QString GenCondition READ GenCondition WRITE setGenCondition)
    Q_PROPERTY(QString MstSQL READ MstSQL WRITE setMstSQL)
    Q_PROPERTY(QString SQLMstSQL READ SQLMstSQL WRITE setSQLMstSQL)
    Q_PROPERTY(QString GenMstSQL READ GenMstSQL WRITE setGenMstSQL)
    Q_PROPERTY(QString ItemField READ ItemField WRITE setItemField)
    Q_PROPERTY(QString ConditionRemark READ ConditionRemark WRITE setConditionRemark)
public:
    explicit TWZRctStr(QObject* parent = nullptr);

    // Handed to every field of an opened structure as its get-text and
    // set-text handlers.
    std::function<void(TWZRctStr& table, int field, QString& text, bool displayText)> OnWZGetText;
    std::function<void(TWZRctStr& table, int field, const QString& text)> OnWZSetText;

    // --- the structure ------------------------------------------------------
    TMstSections& MstSections() { return s_.MstSections; }
    const TMstSections& MstSections() const { return s_.MstSections; }
    TFindsections& FindSections() { return s_.FindSections; }
    const TFindsections& FindSections() const { return s_.FindSections; }
    QString MstTableName() const { return s_.MstTableName; }
    void setMstTableName(const QString& v) { s_.MstTableName = v; }
    QString MstCondition() const { return s_.MstCondition; }
    void setMstCondition(const QString& v) { s_.MstCondition = v; }
    QString GenCondition() const { return s_.GenCondition; }
    void setGenCondition(const QString& v) { s_.GenCondition = v; }
    // SQLMstSQL under dialect 0, GenMstSQL under 1, empty otherwise; a value
    // written here is kept but never read back.
    QString MstSQL() const;
    void setMstSQL(const QString& v) { writtenMstSQL_ = v; }
    QString SQLMstSQL() const { return s_.SQL; }
    void setSQLMstSQL(const QString& v) { s_.SQL = v; }
    QString GenMstSQL() const { return s_.GenSQL; }
    void setGenMstSQL(const QString& v) { s_.GenSQL = v; }
    QString ItemField() const { return itemField_; }
    void setItemField(const QString& v) { itemField_ = v; }
    QString ConditionRemark() const { return s_.ConditionRemark; }
    void setConditionRemark(const QString& v) { s_.ConditionRemark = v; }
    // The code of the loaded structure.
    QString StructureCode() const { return s_.Code; }

    const TRecordStructure& Structure() const { return s_; }
    void setStructure(const TRecordStructure& s) { s_ = s; }

    // --- operations ---------------------------------------------------------
    void ClearStructure();
    // The structure stored under the code in tRctStr; a code without a row
    // takes a registered structure of that code, else leaves the structure
    // empty. True when a structure was found.
    bool LoadStructure(const QString& code);
    // Reads the structure from the row's RctData; false (structure empty)
    // without a row or a stored structure.
    bool LoadFromRow(DataSet& row);
    // Writes the structure into the RctData of the code's tRctStr row; a code
    // without a row writes nothing.
    void SaveStructure(const QString& code);
    // The master query opened without rows (always true).
    bool OpenEmpty(const QString& code, SqlDataSet& query);
    // The statement OpenEmpty runs: `textKey` is the key of the impossible
    // condition under dialect 1 when no section is named "BillNo".
    QString OpenEmptySQL(const QString& textKey = QString()) const;
    // Loads the structure and opens this table with the master table's
    // fields, empty; with item index numbered by "ItemIndex".
    void OpenStructure(const QString& code, bool withItemIndex);

    // The master statement with the row limit ("Top n") after its first six
    // characters and the condition joined to its WHERE (or appended).
    QString BuildSQLText(const QString& condition, const QString& topClause = QString()) const;
    // Opens the query with that statement (runnable form) and the
    // condition's bound values; on `database`, else the module's first
    // connection.
    void BuildSQL(const Condition& condition, SqlDataSet& query, const QString& topClause = QString(),
                  Database* database = nullptr);
    // The lookup windows' search: the statement with the condition, the
    // structure's order and a row limit (0: none), runnable.
    QString SearchSQL(const Condition& condition, int rowLimit) const;

    // Writes the rows to MstTableName in one transaction: without
    // `updateOnly` the condition's rows are deleted and every row of this
    // table inserted; with it the first row of the condition (or a new one)
    // takes the current row's values. False on any failure, nothing written;
    // LastError() tells why.
    bool SaveRows(const Condition& condition, bool updateOnly);
    QString LastError() const { return lastError_; }

    // The set-text path of a structure field: typed text, looked up and
    // spread into the fields that take their values from it.
    void FillFromLookup(int field, const QString& text);
    // Writes text into a field through its set-text handler when it has
    // one, else directly. A handler that throws leaves every field of the
    // record as it was before the call (a lookup may have cleared or filled
    // others first); the error goes on to the caller.
    void SetFieldText(int field, const QString& text) override;
    bool HasSetTextHandler(int field) const override;
    // The get-text handler of an opened structure's fields.
    bool HasGetTextHandler(int field) const override;
    void GetFieldText(int field, QString& text, bool displayText) override;
    // The defaults of a new row.
    void SetDefaults();

protected:
    void afterOpen() override;
    void onNewRecord() override;
    void afterInsert() override;
    void afterDelete() override;

private:
    QVariantList mstSectionsValue() const;
    void setMstSectionsValue(const QVariantList& v);
    QVariantList findSectionsValue() const;
    void setFindSectionsValue(const QVariantList& v);
    void copyStructureFrom(const TWZRctStr& other);
    void renumberItems();

    TRecordStructure s_;
    QString writtenMstSQL_;
    QString itemField_;
    QString lastError_;
    bool handlersInstalled_ = false;
    int lookupDepth_ = 0;
};

}  // namespace qv
