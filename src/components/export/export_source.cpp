/*
 * Gives the exporters one way to read a grid's model. value fetches a cell, and the static
 * functions isNullValue, effectiveTypeOf, textOf and booleanOf interpret it by the column's type;
 * the methods that take a row combine the two steps. A column of Unknown type leaves the decision
 * to each value. The model is held by a guarded pointer, so once it is destroyed the source turns
 * inactive, with no rows and only invalid values. Call fetchAll before rowCount when the whole
 * dataset is wanted.
 */
#include "components/export/export_source.h"

#include <QDateTime>

#include "foundation/common.h"
#include "foundation/dataset.h"
#include "foundation/dataset_model.h"

namespace qv {

// Memos count here although they hold text, so this is no test for binary data; planFields refuses
// only the last three kinds.
bool isBlobType(FieldType t) {
    switch (t) {
    case FieldType::Memo:
    case FieldType::FmtMemo:
    case FieldType::Blob:
    case FieldType::Graphic:
    case FieldType::TypedBinary:
        return true;
    default:
        return false;
    }
}

bool isNumericType(FieldType t) {
    return t == FieldType::Integer || t == FieldType::Float || t == FieldType::Currency ||
           t == FieldType::Bcd;
}

FieldType typeOfValue(const QVariant& v) {
    if (!v.isValid() || v.isNull()) return FieldType::Unknown;
    // An empty text says nothing of what a column holds.
    if (v.typeId() == QMetaType::QString && v.toString().isEmpty()) return FieldType::Unknown;
    return fieldTypeOfMetaType(v.typeId());
}

FieldType fieldTypeOfMetaType(int metaTypeId) {
    switch (metaTypeId) {
    case QMetaType::UnknownType:
        return FieldType::Unknown;
    case QMetaType::Bool:
        return FieldType::Boolean;
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
        return FieldType::Integer;
    case QMetaType::Double:
    case QMetaType::Float:
        return FieldType::Float;
    case QMetaType::QDate:
        return FieldType::Date;
    case QMetaType::QTime:
        return FieldType::Time;
    case QMetaType::QDateTime:
        return FieldType::DateTime;
    case QMetaType::QByteArray:
        return FieldType::Blob;
    // A type not listed is exported as text.
    default:
        return FieldType::String;
    }
}

ExportSource::ExportSource(QAbstractItemModel* model, QList<ExportColumn> columns)
    : model_(model), columns_(std::move(columns)) {
    // A list passed in is kept as it is; only an empty one is replaced by the model's own columns.
    if (columns_.isEmpty() && model) columns_ = describeModel(model);
}

QList<ExportColumn> ExportSource::describeModel(const QAbstractItemModel* model) {
    QList<ExportColumn> cols;
    if (!model) return cols;
    const int n = model->columnCount();
    for (int c = 0; c < n; ++c) {
        ExportColumn col;
        col.modelColumn = c;
        col.title = model->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString();
        const QVariant name = model->headerData(c, Qt::Horizontal, DataSetModel::FieldNameRole);
        col.fieldName = name.isValid() && !name.toString().isEmpty() ? name.toString() : col.title;
        // The field's declared kind. A column that declares none stays
        // Unknown: each value then speaks for itself, and a row that holds
        // nothing (an opening row without movements) never makes a column
        // of amounts text.
        const QVariant declared = model->headerData(c, Qt::Horizontal, DataSetModel::FieldTypeRole);
        if (declared.isValid()) col.type = fieldTypeOfMetaType(declared.toInt());
        cols.append(col);
    }
    return cols;
}

QList<ExportColumn> ExportSource::visibleColumns() const {
    QList<ExportColumn> out;
    for (const ExportColumn& c : columns_)
        if (c.visible) out.append(c);
    return out;
}

void ExportSource::fetchAll() const {
    if (!model_) return;
    // One call may add just a batch of rows, so this repeats until the model has no more to give.
    while (model_->canFetchMore(QModelIndex())) {
        const int before = model_->rowCount();
        model_->fetchMore(QModelIndex());
        if (model_->rowCount() == before) break;  // a model that promises more but gives none
    }
}

int ExportSource::rowCount() const { return model_ ? model_->rowCount() : 0; }

int ExportSource::fieldIndex(const QString& fieldName) const {
    // Where several columns share a field name, the first one wins.
    for (int i = 0; i < columns_.size(); ++i)
        if (columns_[i].fieldName.compare(fieldName, Qt::CaseInsensitive) == 0) return i;
    return -1;
}

QVariant ExportSource::value(int row, const ExportColumn& column) const {
    if (!model_ || column.modelColumn < 0) return {};
    const QModelIndex idx = model_->index(row, column.modelColumn);
    if (!idx.isValid()) return {};
    // EditRole comes first because it normally carries the raw value, while DisplayRole may be
    // formatted for the screen.
    QVariant v = idx.data(Qt::EditRole);
    if (!v.isValid()) v = idx.data(Qt::DisplayRole);
    return v;
}

ExportSource::ColumnReader ExportSource::reader(const ExportColumn& column) const {
    ColumnReader r;
    // The reader keeps a plain pointer to this source, so it must not outlive it. The column is
    // copied.
    r.source_ = this;
    r.column_ = column;
    if (const DataSetModel* m = dataSetModelBehind(model_.data());
        m && column.modelColumn >= 0 && column.modelColumn < m->columnCount()) {
        r.dataSet_ = m->dataSet();
        r.field_ = m->fieldOfColumn(column.modelColumn);
        r.rows_ = m->rowCount();
        // A column with no field behind it drops the dataset again, so its values come through the
        // model.
        if (r.field_ < 0) r.dataSet_ = nullptr;
    }
    return r;
}

QVariant ExportSource::ColumnReader::value(int row) const {
    // The row must lie within both the count taken when the reader was made and the dataset's
    // present count. Other rows, and values the dataset gives as invalid, are read through the
    // model.
    if (dataSet_ && row >= 0 && row < rows_ && row < dataSet_->recordCount()) {
        const QVariant v = dataSet_->valueAt(row, field_);
        if (v.isValid()) return v;
    }
    return source_->value(row, column_);
}

bool ExportSource::ColumnReader::utf8(int row, const char** bytes, int* size) const {
    // The range checks come before textAt, so the dataset is never asked for a row beyond its
    // records.
    return dataSet_ && row >= 0 && row < rows_ && row < dataSet_->recordCount() &&
           dataSet_->textAt(row, field_, bytes, size);
}

bool ExportSource::isNull(int row, const ExportColumn& column) const { return isNullValue(value(row, column), column); }

bool ExportSource::isNullValue(const QVariant& v, const ExportColumn& column) {
    if (!v.isValid() || v.isNull()) return true;
    // Text that stands for a number, date or flag is null when it is empty.
    const FieldType t = column.type;
    // An empty string in an Integer or Date column is null, but in a text, memo or Unknown column
    // it is a value that happens to be empty.
    if (t != FieldType::String && t != FieldType::WideString && t != FieldType::Unknown &&
        t != FieldType::Memo && t != FieldType::FmtMemo && v.typeId() == QMetaType::QString)
        return v.toString().isEmpty();
    return false;
}

FieldType ExportSource::effectiveType(int row, const ExportColumn& column) const {
    if (column.type != FieldType::Unknown) return column.type;
    return typeOfValue(value(row, column));
}

FieldType ExportSource::effectiveTypeOf(const QVariant& v, const ExportColumn& column) {
    if (column.type != FieldType::Unknown) return column.type;
    return typeOfValue(v);
}

namespace {

// Typed values are taken directly. Text is tried against one pattern after another: "2024-03-05
// 08:30" fails the first for want of seconds and matches the second. What holds only a day becomes
// the start of that day; if nothing matches, the result is invalid and callers must check it.
QDateTime toDateTime(const QVariant& v) {
    if (v.typeId() == QMetaType::QDateTime) return v.toDateTime();
    if (v.typeId() == QMetaType::QDate) return v.toDate().startOfDay();
    const QString s = v.toString().trimmed();
    QDateTime dt = QDateTime::fromString(s, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    if (!dt.isValid()) dt = QDateTime::fromString(s, QStringLiteral("yyyy-MM-dd HH:mm"));
    if (!dt.isValid()) dt = QDateTime::fromString(s, Qt::ISODate);
    if (!dt.isValid()) {
        const QDate d = parseDate(v);
        if (d.isValid()) dt = d.startOfDay();
    }
    return dt;
}

// Works like toDateTime, which is also its last resort: text with a date in front gives up its
// time part there.
QTime toTime(const QVariant& v) {
    if (v.typeId() == QMetaType::QTime) return v.toTime();
    if (v.typeId() == QMetaType::QDateTime) return v.toDateTime().time();
    const QString s = v.toString().trimmed();
    QTime t = QTime::fromString(s, QStringLiteral("HH:mm:ss"));
    if (!t.isValid()) t = QTime::fromString(s, QStringLiteral("H:mm:ss"));
    if (!t.isValid()) t = QTime::fromString(s, QStringLiteral("HH:mm"));
    if (!t.isValid()) {
        const QDateTime dt = toDateTime(v);
        if (dt.isValid()) t = dt.time();
    }
    return t;
}

}  // namespace

QString ExportSource::asString(int row, const ExportColumn& column) const { return textOf(value(row, column), column); }

QString ExportSource::textOf(const QVariant& v, const ExportColumn& column) {
    // Null gives empty text for every type, so a caller that must tell null from an empty string
    // asks isNull.
    if (isNullValue(v, column)) return QString();
    switch (effectiveTypeOf(v, column)) {
    case FieldType::Boolean:
        return booleanOf(v, column) ? QStringLiteral("True") : QStringLiteral("False");
    case FieldType::Integer: {
        bool ok = false;
        // Whole numbers go through a 64-bit integer, as a double cannot hold all of them exactly.
        // The text "12.5" does not convert and is formatted as a double instead.
        const qlonglong n = v.toLongLong(&ok);
        return ok ? QString::number(n) : formatNumber(v.toDouble());
    }
    case FieldType::Float:
    case FieldType::Currency:
    case FieldType::Bcd: {
        bool ok = false;
        const double d = v.toDouble(&ok);
        // Text that is no number is passed on unchanged and not turned into 0; the date and time
        // cases below do the same.
        return ok ? formatNumber(d) : v.toString();
    }
    case FieldType::Date: {
        const QDate d = parseDate(v);
        return d.isValid() ? dateText(d) : v.toString();
    }
    case FieldType::Time: {
        const QTime t = toTime(v);
        return t.isValid() ? t.toString(QStringLiteral("HH:mm:ss")) : v.toString();
    }
    case FieldType::DateTime: {
        const QDateTime dt = toDateTime(v);
        if (!dt.isValid()) return v.toString();
        // The dBASE export's allMidnight tells dates from date-times by the length of this text,
        // so a change of format here affects it.
        return dt.time() == QTime(0, 0) ? dateText(dt.date()) : dateTimeText(dt);
    }
    case FieldType::Blob:
    case FieldType::Graphic:
    case FieldType::TypedBinary:
        if (v.typeId() == QMetaType::QByteArray) return QString::fromUtf8(v.toByteArray());
        return v.toString();
    default:
        return v.toString();
    }
}

double ExportSource::asDouble(int row, const ExportColumn& column) const {
    // Null and zero look alike in the result; SaveToFile therefore asks isNull first.
    if (isNull(row, column)) return 0;
    const QVariant v = value(row, column);
    if (v.typeId() == QMetaType::Bool) return v.toBool() ? 1 : 0;
    bool ok = false;
    const double d = v.toDouble(&ok);
    return ok ? d : 0;
}

bool ExportSource::asBoolean(int row, const ExportColumn& column) const { return booleanOf(value(row, column), column); }

bool ExportSource::booleanOf(const QVariant& v, const ExportColumn& column) {
    if (isNullValue(v, column)) return false;
    if (v.typeId() == QMetaType::QString) {
        const QString s = v.toString().trimmed();
        return s.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0 || s.toDouble() != 0;
    }
    return v.toBool();
}

QByteArray ExportSource::asBytes(int row, const ExportColumn& column) const {
    if (isNull(row, column)) return {};
    const QVariant v = value(row, column);
    if (v.typeId() == QMetaType::QByteArray) return v.toByteArray();
    // Text is handed over as UTF-8, the encoding textOf assumes when it turns blob bytes back into
    // text.
    return v.toString().toUtf8();
}

}  // namespace qv
