#pragma once

#include <QFlags>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <optional>
#include <stdexcept>

#include "foundation/dataset.h"

namespace qv {

// Field types, by the ordinals the file formats store.
enum TFieldType : int {
    ftUnknown = 0, ftString, ftSmallint, ftInteger, ftWord, ftBoolean, ftFloat, ftCurrency, ftBCD,
    ftDate, ftTime, ftDateTime, ftBytes, ftVarBytes, ftAutoInc, ftBlob, ftMemo, ftGraphic, ftFmtMemo,
    ftParadoxOle, ftDBaseOle, ftTypedBinary, ftCursor, ftFixedChar, ftWideString, ftLargeint, ftADT,
    ftArray, ftReference, ftDataSet, ftOraBlob, ftOraClob, ftVariant, ftInterface, ftIDispatch, ftGuid,
    ftTimeStamp, ftFMTBcd
};
constexpr int kFieldTypeCount = ftFMTBcd + 1;

// The type's name in definition lines ("String", "Integer", ...).
QString FieldTypeName(TFieldType type);
// Looks a type name up, case-sensitively; nullopt when unknown.
std::optional<TFieldType> FieldTypeByName(const QString& name);

bool isStringType(TFieldType t);   // String, FixedChar, WideString
bool isBlobType(TFieldType t);     // VarBytes and the blob types
bool isTextBlobType(TFieldType t); // Memo, FmtMemo

enum TFieldKind { fkData, fkCalculated, fkLookup, fkInternalCalc, fkAggregate };

enum TWzMemTableSaveFlag : unsigned {
    mtfSaveData = 1u << 0,
    mtfSaveCalculated = 1u << 1,
    mtfSaveLookup = 1u << 2,
    mtfSaveNonVisible = 1u << 3,
    mtfSaveBlobs = 1u << 4,
    mtfSaveDef = 1u << 5,
    mtfSaveIndexDef = 1u << 6,
    mtfSkipRest = 1u << 7,
    mtfSaveFiltered = 1u << 8,
    mtfSaveInLocalFormat = 1u << 9,
};
Q_DECLARE_FLAGS(TWzMemTableSaveFlags, TWzMemTableSaveFlag)
Q_DECLARE_OPERATORS_FOR_FLAGS(TWzMemTableSaveFlags)

enum TWzMemTablePersistentSaveFormat { mtsfBinary, mtsfCSV };

enum TWzMemTableCompareOption : unsigned {
    mtcoDescending = 1u << 0,
    mtcoCaseInsensitive = 1u << 1,
    mtcoPartialKey = 1u << 2,
};
Q_DECLARE_FLAGS(TWzMemTableCompareOptions, TWzMemTableCompareOption)
Q_DECLARE_OPERATORS_FOR_FLAGS(TWzMemTableCompareOptions)

// Storage kinds passed to OnSave / OnLoad.
enum TWzMemTableStorageType { mtstStream = 0, mtstBinaryStream = 1, mtstMemory = 2, mtstFile = 3, mtstBinaryFile = 4 };

enum TIndexOption : unsigned {
    ixPrimary = 1u << 0,
    ixUnique = 1u << 1,
    ixDescending = 1u << 2,
    ixCaseInsensitive = 1u << 3,
    ixExpression = 1u << 4,
    ixNonMaintained = 1u << 5,
};
Q_DECLARE_FLAGS(TIndexOptions, TIndexOption)
Q_DECLARE_OPERATORS_FOR_FLAGS(TIndexOptions)

enum TLocateOption : unsigned { loCaseInsensitive = 1u << 0, loPartialKey = 1u << 1 };
Q_DECLARE_FLAGS(TLocateOptions, TLocateOption)
Q_DECLARE_OPERATORS_FOR_FLAGS(TLocateOptions)

// A field's structure: what a table is created from.
struct TFieldDef {
    QString name;
    TFieldType type = ftUnknown;
    int size = 0;
    bool required = false;
    TFieldKind kind = fkData;
};

struct TIndexDef {
    QString name;
    QString fields;  // field names separated by ";"
    TIndexOptions options;
    // The name shown for the index; "<Primary>" for an unnamed primary index.
    QString displayName() const;
};

// Errors raised by the memory table itself; the dataset family's error, so
// whoever handles a refused post or move handles these too.
class EMemTableError : public DataSetError {
public:
    using DataSetError::DataSetError;
};

// Storage of a value of the given type in a QVariant: text for the string
// and memo types, int for the small integer types, qlonglong for large
// integers, double for the floating and money types, QDate / QTime /
// QDateTime, bool, and QByteArray for bytes and blobs. A null value is an
// invalid QVariant. Returns an invalid QVariant when the value cannot be
// converted.
QVariant coerceValue(TFieldType type, const QVariant& value, bool* ok = nullptr);

// Compares two non-null values of a field type as an index does (negative,
// zero, positive). With mtcoPartialKey the second value is cut to the length
// of the first (the search key) before strings are compared.
int compareFieldValues(TFieldType type, const QVariant& a, const QVariant& b,
                       TWzMemTableCompareOptions options);

// Days since 30 December 1899 plus the fraction of the day: the date and time
// number of the binary format.
double dateTimeToNumber(const QDateTime& dt);
QDateTime numberToDateTime(double value);

}  // namespace qv
