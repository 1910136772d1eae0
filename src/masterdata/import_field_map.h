#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

namespace qv {

class DataSet;
class TWZCustomMemTable;

// One row of an import wizard's field map: a target field, its caption, the
// source field chosen for it, a leading text put before the source value
// and a default used when the two together are blank.
struct ImportFieldMap {
    QString FieldName;
    QString CFieldName;
    QString PreValue;
    QString SFieldName;
    QString DefaultValue;

    QString caption() const { return CFieldName.isEmpty() ? FieldName : CFieldName; }
};

// The value of one target field for one source row: the leading text and
// the source text; the default when that is blank after trimming (blanks
// and control characters, importTrimmed). Empty when still blank: the field
// is left untouched.
QString importFieldValue(const ImportFieldMap& map, const QString& sourceText);

// How a message names preview row `row` (from 0): "第N行", N the file's own
// number of the row (ImportReadResult::rowNumbers), else row + 1.
QString importRowText(const QList<int>& rowNumbers, int row);

// Fields of a source dataset that never get a map row.
inline const char* const kUnmappedFields = "ItemIndex,StockIndex";

// The field map table (tblSetFields): its fields, and its rows as maps.
void defineFieldMapTable(TWZCustomMemTable& table);
QList<ImportFieldMap> fieldMapRows(const DataSet& table);
// One map row per field of `fields` (in order) that `captionOf` gives a
// caption for (an empty caption: the field gets no row); the fields of
// kUnmappedFields never.
void fillFieldMap(TWZCustomMemTable& table, const QStringList& fields,
                  const std::function<QString(const QString& field)>& captionOf);

// Reports progress of a long import: position of max.
using ImportProgress = std::function<void(int position, int max)>;

}  // namespace qv
