#pragma once

#include <QAbstractItemModel>
#include <QList>
#include <QPointer>
#include <QString>
#include <QVariant>

namespace qv {

class DataSet;

// The kind of a dataset field, as far as the exports care: it decides the
// text of a value, the spreadsheet number format, the dBASE field type and
// whether the value travels as a blob in the text export.
enum class FieldType {
    Unknown,  // taken from each value's own type
    String,
    WideString,
    Integer,
    Float,
    Currency,
    Bcd,
    Boolean,
    Date,
    Time,
    DateTime,
    Memo,
    FmtMemo,
    Blob,
    Graphic,
    TypedBinary,
};

// True for the kinds whose bytes the text export moves to the ".mem" file.
bool isBlobType(FieldType t);
// Integer, floating-point, currency and BCD fields.
bool isNumericType(FieldType t);

// One column of a grid, bound to one field of its dataset (one column of the
// model). Hidden columns still describe dataset fields: the dBASE export
// writes them, the other exports leave them out.
struct ExportColumn {
    int modelColumn = -1;     // column of the model holding the field's values
    QString fieldName;        // the dataset field's name
    QString title;            // the grid column's title caption
    int width = 64;           // the grid column's width in pixels
    FieldType type = FieldType::Unknown;
    int size = 0;             // text fields: declared length, 0 when unknown
    bool visible = true;
};

// What every exporter reads: a grid's model (one row per record; values from
// EditRole, falling back to DisplayRole) and its columns in column order.
class ExportSource {
public:
    ExportSource() = default;
    // `columns` empty: every column of the model, described by describeModel.
    explicit ExportSource(QAbstractItemModel* model, QList<ExportColumn> columns = {});

    // One visible column per model column: title from the horizontal header,
    // field name and declared type from the header's field roles
    // (DataSetModel::FieldNameRole, FieldTypeRole; else the title and
    // Unknown, so that each value gives its own type).
    static QList<ExportColumn> describeModel(const QAbstractItemModel* model);

    QAbstractItemModel* model() const { return model_; }
    bool isActive() const { return !model_.isNull(); }
    const QList<ExportColumn>& columns() const { return columns_; }
    QList<ExportColumn> visibleColumns() const;

    // Fetches what a lazily filled model still holds back, so that the whole
    // dataset is exported and not only the rows fetched so far.
    void fetchAll() const;
    int rowCount() const;

    // The column of the first field named `fieldName` (ignoring case), -1.
    int fieldIndex(const QString& fieldName) const;

    QVariant value(int row, const ExportColumn& column) const;

    // Reads one column's values as value() does, a dataset's values
    // straight from the dataset behind a DataSetModel (without the model's
    // lookups of the field per cell). For a run over the rows while the
    // grid's columns stay as they are.
    class ColumnReader {
    public:
        QVariant value(int row) const;
        // The UTF-8 bytes of a text value the dataset holds as loaded
        // (DataSet::textAt); false for any other (read it with value()).
        bool utf8(int row, const char** bytes, int* size) const;

    private:
        friend class ExportSource;
        const ExportSource* source_ = nullptr;
        ExportColumn column_;
        const DataSet* dataSet_ = nullptr;
        int field_ = -1;
        int rows_ = 0;
    };
    ColumnReader reader(const ExportColumn& column) const;
    // The field's text as the dataset gives it: numbers without grouping,
    // dates "yyyy-MM-dd", date-times "yyyy-MM-dd HH:mm:ss" (date only at
    // midnight), Booleans "True"/"False", null as empty text.
    QString asString(int row, const ExportColumn& column) const;
    // The value as a number; 0 for null or text that is no number.
    double asDouble(int row, const ExportColumn& column) const;
    bool asBoolean(int row, const ExportColumn& column) const;
    bool isNull(int row, const ExportColumn& column) const;
    // The bytes of a blob or memo value.
    QByteArray asBytes(int row, const ExportColumn& column) const;
    // The column's type, or for Unknown the type of this row's value.
    FieldType effectiveType(int row, const ExportColumn& column) const;

    // The same readings of a value already taken from the model (one read
    // a cell where an export needs several of them).
    static bool isNullValue(const QVariant& v, const ExportColumn& column);
    static FieldType effectiveTypeOf(const QVariant& v, const ExportColumn& column);
    static QString textOf(const QVariant& v, const ExportColumn& column);
    static bool booleanOf(const QVariant& v, const ExportColumn& column);

private:
    QPointer<QAbstractItemModel> model_;
    QList<ExportColumn> columns_;
};

// The type a value stands for (Unknown for null and for empty text).
FieldType typeOfValue(const QVariant& v);
// The kind of a field whose values have this QMetaType id (a dataset's field
// definitions give their types so).
FieldType fieldTypeOfMetaType(int metaTypeId);

}  // namespace qv
