/*
 * Keeps records in memory and shows them as rows with a cursor. natural_ lists the stored records
 * in their own order, view_ the ids left after filter and sort, and cur_, bof_ and eof_ the place
 * in view_. Records lie in store_ by id, as value lists or packed rows. An edit or insert works on
 * buffer_, which reads of that row see instead of the store, until post() writes it back or
 * cancel() drops it. Moving the cursor ends a pending edit first. While controls are disabled,
 * view signals are held back and become one reset when the last disabler ends.
 */
#include "foundation/dataset.h"

#include <QCollator>
#include <QDate>
#include <QDateTime>
#include <QRegularExpression>
#include <QTime>
#include <algorithm>
#include <cmath>
#include <optional>
#include <utility>
#include <vector>

#include "foundation/common.h"
#include "foundation/number_format.h"

namespace qv {

namespace {

QString notEditingText() { return QStringLiteral("Dataset is not in edit mode."); }

QString readOnlyText(const FieldDef& f) { return QStringLiteral("Field %1 is read only").arg(f.label()); }

// Kinds that are converted, compared and shown through qlonglong; convertValue() gives the result
// the field's exact kind afterwards.
bool isIntegerType(int t) {
    return t == QMetaType::Int || t == QMetaType::LongLong || t == QMetaType::UInt || t == QMetaType::ULongLong ||
           t == QMetaType::Short || t == QMetaType::UShort;
}

bool isFloatType(int t) { return t == QMetaType::Double || t == QMetaType::Float; }

// Texts typed for a boolean field.
std::optional<bool> parseBool(const QString& s) {
    // Case and surrounding blanks do not matter, so " YES " gives true. Text in neither list gives
    // nullopt, which convertValue() turns into an error rather than into false.
    const QString t = s.trimmed().toLower();
    if (t == QLatin1String("1") || t == QLatin1String("true") || t == QLatin1String("t") ||
        t == QLatin1String("yes") || t == QLatin1String("y") || t == QStringLiteral("是"))
        return true;
    if (t == QLatin1String("0") || t == QLatin1String("false") || t == QLatin1String("f") ||
        t == QLatin1String("no") || t == QLatin1String("n") || t == QStringLiteral("否"))
        return false;
    return std::nullopt;
}

// Tries the formats in turn, each of which must fit the whole trimmed text, then a date alone,
// which becomes the start of that day in local time. "2024-03-05 14:30" fails the first format and
// is taken by the second. An invalid result means that nothing fitted, so callers must test
// isValid().
QDateTime parseDateTime(const QString& s) {
    const QString t = s.trimmed();
    for (const char* fmt : {"yyyy-MM-dd HH:mm:ss", "yyyy-MM-dd HH:mm", "yyyy-MM-ddTHH:mm:ss", "yyyy-MM-ddTHH:mm:ss.zzz",
                            "yyyy-MM-dd HH:mm:ss.zzz"}) {
        const QDateTime dt = QDateTime::fromString(t, QLatin1String(fmt));
        if (dt.isValid()) return dt;
    }
    const QDate d = QDate::fromString(t, QStringLiteral("yyyy-MM-dd"));
    if (d.isValid()) return d.startOfDay();
    return {};
}

// Number text in the "0.00" / "#,##0.00" style of display formats.
QString formatWithPattern(double v, const QString& pattern) {
    return applyNumberFormat(formatFixed(v, numberFormatDecimals(pattern)), pattern);
}

QCollator& textCollator() {
    // Text orders as the user's language orders it, without letter case.
    static QCollator collator = [] {
        // Made once, at the first text comparison, and shared by all later ones: a default locale
        // set after that does not change how rows are ordered.
        QCollator c;
        c.setCaseSensitivity(Qt::CaseInsensitive);
        return c;
    }();
    return collator;
}

}  // namespace

// --- FieldDef / errors / record views ---------------------------------------

bool FieldDef::isNumeric() const { return isIntegerType(type) || isFloatType(type); }

// The QString is kept beside the UTF-8 text of what(), so a message with a Chinese field label
// needs no conversion back.
DataSetError::DataSetError(const QString& message) : std::runtime_error(message.toStdString()), message_(message) {}

// The packed row wins over the value list; with neither, or with an index beyond the list, the
// answer is null. A RecordRef holds pointers to the record's data, so it must not be kept beyond a
// change of that record.
QVariant RecordRef::value(int field) const {
    if (packed_) return PackedRows::value(packed_, field);
    return values_ ? values_->value(field) : QVariant();
}

QVariant RecordRef::value(const QString& fieldName) const { return value(ds_->requireField(fieldName)); }

// Only calculated fields may be written here, so a handler cannot change what the user or the data
// gave. The value goes into the list recalc() was handed: the edit buffer, or the values of a
// record being added.
void CalcRecord::setValue(const QString& fieldName, const QVariant& v) {
    const int f = ds_->requireField(fieldName);
    const FieldDef& def = ds_->fieldDef(f);
    if (!def.calculated) throw DataSetError(readOnlyText(def));
    (*out_)[f] = ds_->convertValue(f, v);
}

// A Field is only a dataset and an index: it reads and writes whatever row is current at the time
// of the call, so one Field can be kept while the cursor moves.
const FieldDef& Field::def() const { return ds_->fieldDef(index_); }
QVariant Field::value() const { return ds_->value(index_); }
void Field::setValue(const QVariant& v) { ds_->setValue(index_, v); }
QVariant Field::oldValue() const { return ds_->oldValue(index_); }
QString Field::displayText() const { return ds_->displayText(index_, value()); }

// --- DataSet ----------------------------------------------------------------

DataSet::DataSet(QObject* parent) : QObject(parent) {}

DataSet::~DataSet() = default;

// The old definitions go before the new ones are checked: an empty or duplicate name throws with
// the fields before it already added.
void DataSet::setFieldDefs(const QList<FieldDef>& defs) {
    if (isActive()) throw DataSetError(QStringLiteral("Cannot perform this operation on an open dataset"));
    fields_.clear();
    fieldLookup_.clear();
    for (const FieldDef& d : defs) addFieldDef(d);
}

// Names are unique without regard to case, the lookup key being the lower-cased name: after
// "Code", "CODE" is refused. Only a closed dataset takes fields, because records hold their values
// by field index and would not fit a changed list.
void DataSet::addFieldDef(const FieldDef& def) {
    if (isActive()) throw DataSetError(QStringLiteral("Cannot perform this operation on an open dataset"));
    if (def.name.isEmpty()) throw DataSetError(QStringLiteral("Field name missing"));
    if (fieldIndex(def.name) >= 0) throw DataSetError(QStringLiteral("Duplicate field name '%1'").arg(def.name));
    fields_.append(def);
    fieldLookup_.insert(def.name.toLower(), fields_.size() - 1);
}

int DataSet::fieldIndex(const QString& name) const { return fieldLookup_.value(name.toLower(), -1); }

int DataSet::requireField(const QString& name) const {
    const int f = fieldIndex(name);
    if (f < 0) throw DataSetError(QStringLiteral("Field '%1' not found").arg(name));
    return f;
}

Field DataSet::fieldByName(const QString& name) { return Field(this, requireField(name)); }

QStringList DataSet::fieldNames() const {
    QStringList out;
    for (const FieldDef& f : fields_) out << f.name;
    return out;
}

// Walks the fields at each call, which is why appendEach() asks once for a whole batch.
bool DataSet::hasCalculated() const {
    for (const FieldDef& f : fields_)
        if (f.calculated) return true;
    return false;
}

// --- open / close -------------------------------------------------------------

void DataSet::open() {
    if (isActive()) return;
    activate();
    afterOpen();
    // If afterOpen has moved the cursor, that move has already been told of and this call finds
    // nothing new.
    notifyCurrent();
}

void DataSet::activate() {
    if (isActive()) return;
    cur_ = -1;
    bof_ = eof_ = true;
    modified_ = false;
    // The state changes before the rows are computed: a listener sees an open dataset without a
    // current row yet, and a filter that asks finds the dataset active.
    setState(Browse);
    // Rows are computed here, but the first afterScroll waits for afterOpen.
    notifiedId_ = kNoRecord;
    QList<RecordId> ids;
    ids.reserve(natural_.size());
    for (RecordId id : natural_) {
        const Record* r = findRecord(id);
        if (r && acceptRecord(RecordRef(this, id, &r->values, r->packed))) ids << id;
    }
    orderRows(ids);
    view_ = ids;
    invalidateRowIndex();
    // An opened dataset stands on its first row with bof_ set; eof_ is set as well only when no
    // row is shown.
    cur_ = view_.isEmpty() ? -1 : 0;
    eof_ = view_.isEmpty();
    notifyReset();
}

void DataSet::close() {
    if (!isActive()) return;
    // Runs while the rows and a pending edit are still there. The edit is cancelled right after,
    // not posted, so a handler that wants it kept has to post it here.
    beforeClose();
    if (isEditing()) cancel();
    // Inactive comes before the records go, so clearRecords() still resets the views but calls no
    // notifyCurrent(), and afterScroll does not run for a closing dataset.
    setState(Inactive);
    clearRecords();
    notifiedId_ = kNoRecord;
    notifiedRow_ = -1;
}

void DataSet::checkActive() const {
    if (!isActive()) throw DataSetError(QStringLiteral("Cannot perform this operation on a closed dataset"));
}

void DataSet::checkCanModify() const {
    if (readOnly_) throw DataSetError(QStringLiteral("Cannot modify a read-only dataset"));
}

// With controls disabled only the state reached at the end is told: going to Edit and back to
// Browse in between shows as Browse.
void DataSet::setState(State s) {
    if (state_ == s) return;
    state_ = s;
    if (disabled_ > 0)
        pendingReset_ = true;
    else
        emit stateChanged(s);
}

// --- cursor -------------------------------------------------------------------

void DataSet::moveTo(int row, bool bofFlag, bool eofFlag) {
    // Callers have ended a pending edit and run beforeScroll by now. `row` must be a row of view_,
    // or -1 when there is none. notifyCurrent() tells only of real changes, so first() on the
    // first row runs beforeScroll but not afterScroll.
    cur_ = row;
    bof_ = bofFlag;
    eof_ = eofFlag;
    notifyCurrent();
}

void DataSet::first() {
    checkActive();
    // Done before view_ is looked at, since cancelling an insert takes its row away. A refused
    // post throws from here, before the cursor moves.
    checkBrowseMode();
    beforeScroll();
    moveTo(view_.isEmpty() ? -1 : 0, true, view_.isEmpty());
}

void DataSet::last() {
    checkActive();
    checkBrowseMode();
    beforeScroll();
    moveTo(view_.size() - 1, view_.isEmpty(), true);
}

void DataSet::next() { moveBy(1); }

void DataSet::prior() { moveBy(-1); }

// Stays within the shown rows and returns the distance really moved; bof_ or eof_ is set only when
// the wanted row lies beyond an end. With 5 rows and cur_ 3, moveBy(3) wants 6, lands on 4, sets
// eof_ and returns 1. moveBy(1) lands on 4 too but leaves eof_ false, so a loop over next() visits
// the last row before it ends.
int DataSet::moveBy(int distance) {
    checkActive();
    checkBrowseMode();
    if (distance == 0) return 0;
    beforeScroll();
    const int n = view_.size();
    if (n == 0) {
        moveTo(-1, true, true);
        return 0;
    }
    // Added up in 64 bits, so a distance near the limits of int cannot overflow before it is
    // clamped.
    const qint64 wanted = qint64(cur_) + distance;
    const int target = int(std::clamp<qint64>(wanted, 0, n - 1));
    const int moved = target - cur_;
    moveTo(target, wanted < 0, wanted > n - 1);
    return moved;
}

void DataSet::setRecNo(int recNo) {
    checkActive();
    // Records are counted from 1. A number outside the shown rows is ignored and leaves a pending
    // edit alone.
    if (recNo < 1 || recNo > view_.size()) return;
    checkBrowseMode();
    // Tested again because ending a pending insert may have taken a row away: what was the last
    // record number may now be one too many.
    if (recNo > view_.size() || recNo == cur_ + 1) return;
    beforeScroll();
    moveTo(recNo - 1, false, false);
}

// --- bookmarks ------------------------------------------------------------------

RecordId DataSet::bookmark() const { return cur_ >= 0 && cur_ < view_.size() ? view_.at(cur_) : kNoRecord; }

// A bookmark is a record id, not a row number, so it outlives sorting and rows added above it. It
// is valid only while the record is shown: one the filter hides is not.
bool DataSet::bookmarkValid(RecordId id) const { return id != kNoRecord && rowOf(id) >= 0; }

bool DataSet::gotoBookmark(RecordId id) {
    checkActive();
    // Refused before checkBrowseMode(), so an invalid bookmark does not end a pending edit.
    if (!bookmarkValid(id)) return false;
    checkBrowseMode();
    const int row = rowOf(id);  // a cancelled insert may have shifted rows
    if (row < 0) return false;
    beforeScroll();
    moveTo(row, false, false);
    return true;
}

// --- values -------------------------------------------------------------------

const DataSet::Record* DataSet::shownRecord(int row) const {
    if (row < 0 || row >= view_.size()) return nullptr;
    const RecordId id = view_.at(row);
    // The row under edit is read from the buffer, so values show as soon as they are set. An
    // inserted record is found only there, as it enters store_ with its post.
    if (isEditing() && id == buffer_.id) return &buffer_;
    return findRecord(id);
}

QVariant DataSet::value(const QString& fieldName) const { return value(requireField(fieldName)); }

QVariant DataSet::value(int field) const {
    const Record* r = shownRecord(cur_);
    return r ? recordValue(*r, field) : QVariant();
}

void DataSet::setValue(const QString& fieldName, const QVariant& v) { setValue(requireField(fieldName), v); }

void DataSet::setValue(int field, const QVariant& v) {
    checkActive();
    if (field < 0 || field >= fields_.size()) throw DataSetError(QStringLiteral("Field index %1 out of range").arg(field));
    if (!isEditing()) throw DataSetError(notEditingText());
    const FieldDef& f = fields_.at(field);
    // While loading_ is set, read-only and autoInc fields may be written; a calculated one stays
    // refused, its value coming from calcFields().
    if (f.calculated || (!loading_ && (f.readOnly || f.autoInc))) throw DataSetError(readOnlyText(f));
    writeBuffer(field, v, hasCalculated());
}

// The shared way of setValue() and appendEach() into the buffer. Whether the field may be written
// is for the caller to check first. `calculate` is passed in so that a batch need not ask
// hasCalculated() for each value.
void DataSet::writeBuffer(int field, QVariant v, bool calculate) {
    // A value already of the field's kind is moved in as it is (what
    // convertValue would return as a copy).
    const FieldDef& f = fields_.at(field);
    const int t = f.type;
    // A floating value takes the long way even when its type fits, so that NaN and infinity are
    // refused, and text of limited size so that it is cut. A typed null goes there to become an
    // empty QVariant.
    if (v.typeId() == t && t != QMetaType::Double && t != QMetaType::Float && (t != QMetaType::QString || f.size <= 0) &&
        !v.isNull())
        bufferValue(field) = std::move(v);
    else
        bufferValue(field) = convertValue(field, v);
    // Reached only when the conversion succeeded: a refused value throws above and leaves the
    // buffer and this flag as they were.
    modified_ = true;
    if (calculate) recalc(buffer_.id, buffer_.values);
    // Calculated fields are up to date by now, so a handler reads them with the new value in.
    // Other fields it sets come back through here; one that sets its own field again must stop by
    // itself, since old and new value are not compared.
    fieldChanged(field);
    if (disabled_ > 0)
        pendingReset_ = true;
    else
        emit rowChanged(cur_);
}

// During an edit this is the copy edit() took before the first change; when browsing, old and
// current value are the same.
QVariant DataSet::oldValue(int field) const {
    if (state_ == Edit) return oldValues_.value(field);
    if (state_ == Insert) return QVariant();
    return value(field);
}

// Gives the value in the field's type or throws a DataSetError naming value and field. Null of any
// type comes back as an empty QVariant. compareValues() relies on this, as it reads both sides by
// the field's type.
QVariant DataSet::convertValue(int field, const QVariant& v) const {
    if (!v.isValid() || v.isNull()) return QVariant();
    const FieldDef& f = fields_.at(field);
    const int t = f.type;
    const int from = v.typeId();
    // A value already of the field's kind stays as it is (every row a query
    // loads passes here), except text longer than the field holds.
    if (from == t && t != QMetaType::Double && t != QMetaType::Float && (t != QMetaType::QString || f.size <= 0))
        return v;
    const bool fromText = from == QMetaType::QString;
    const QString text = fromText ? v.toString() : QString();
    // A number given as text takes full-width digits and signs as a typed
    // number field does (a line imported from a sheet typed so).
    const auto numberText = [&] { return HalfWidthFigure(text).trimmed(); };
    auto invalid = [&]() {
        return DataSetError(QStringLiteral("“%1”不是字段“%2”的有效值").arg(v.toString(), f.label()));
    };
    // Empty text clears a field of any type but text.
    if (fromText && t != QMetaType::QString && text.trimmed().isEmpty()) return QVariant();

    // A boolean is stored as "1" or "0", which parseBool() reads back, where QVariant alone would
    // give "true" or "false".
    if (t == QMetaType::QString) {
        QString s;
        if (from == QMetaType::QDateTime)
            s = dateTimeText(v.toDateTime());
        else if (from == QMetaType::QDate)
            s = dateText(v.toDate());
        else if (from == QMetaType::Double || from == QMetaType::Float)
            s = formatNumber(v.toDouble());
        else if (from == QMetaType::Bool)
            s = v.toBool() ? QStringLiteral("1") : QStringLiteral("0");
        else
            s = v.toString();
        // Longer text is cut without an error: with size 4, "ABCDE" is stored as "ABCD". The size
        // counts UTF-16 units, as QString does, and 0 or less means no limit.
        if (f.size > 0 && s.size() > f.size) s.truncate(f.size);
        return s;
    }
    if (t == QMetaType::Bool) {
        if (fromText) {
            const auto b = parseBool(text);
            if (!b) throw invalid();
            return *b;
        }
        return v.toBool();
    }
    if (isIntegerType(t)) {
        qlonglong n = 0;
        bool ok = false;
        if (fromText) {
            // Read as an integer first, which keeps all digits of a large number. The second try,
            // through double, takes "12.0" and "1e3" but refuses "12.5", since the value must
            // equal its floor. The bound keeps the cast within qlonglong, whose largest value is
            // about 9.22e18.
            n = numberText().toLongLong(&ok);
            if (!ok) {
                const double d = numberText().toDouble(&ok);
                if (ok && std::isfinite(d) && d == std::floor(d) && std::fabs(d) < 9.2e18) n = qlonglong(d);
                else ok = false;
            }
        } else if (from == QMetaType::Double || from == QMetaType::Float) {
            // A number, unlike text, is rounded, halves away from zero: 2.5 gives 3 and -2.5 gives
            // -3. A value that is out of range or not finite is refused below before n is used.
            const double d = v.toDouble();
            ok = std::isfinite(d) && std::fabs(d) < 9.2e18;
            n = std::llround(d);
        } else {
            n = v.toLongLong(&ok);
        }
        if (!ok) throw invalid();
        // Held in the field's exact kind, so that the next pass through here or writeBuffer()
        // takes it by the short way.
        QVariant out(n);
        if (!out.convert(QMetaType(t))) throw invalid();
        return out;
    }
    if (isFloatType(t)) {
        bool ok = false;
        const double d = fromText ? numberText().toDouble(&ok) : v.toDouble(&ok);
        // Text such as "nan" or "inf" converts without an error, so finiteness is tested apart. A
        // NaN would be neither less nor greater than any number, and compareValues() would call it
        // equal to all of them.
        if (!ok || !std::isfinite(d)) throw invalid();
        return d;
    }
    if (t == QMetaType::QDate) {
        if (from == QMetaType::QDate) return v;
        if (from == QMetaType::QDateTime) return v.toDateTime().date();
        // A stored date alone is read without going through a local time,
        // which asks the system's time zone every time.
        const QString s = v.toString().trimmed();
        if (s.size() == 10) {
            const QDate d = QDate::fromString(s, QStringLiteral("yyyy-MM-dd"));
            if (d.isValid()) return d;
        }
        // Text with a time of day after the date is taken too, and the time dropped.
        const QDateTime dt = parseDateTime(v.toString());
        if (!dt.isValid()) throw invalid();
        return dt.date();
    }
    if (t == QMetaType::QDateTime) {
        if (from == QMetaType::QDateTime) return v;
        if (from == QMetaType::QDate) return v.toDate().startOfDay();
        const QDateTime dt = parseDateTime(v.toString());
        if (!dt.isValid()) throw invalid();
        return dt;
    }
    if (t == QMetaType::QTime) {
        if (from == QMetaType::QTime) return v;
        if (from == QMetaType::QDateTime) return v.toDateTime().time();
        // Seconds may be left out: "08:30" fails the first format and is read as 08:30:00 by the
        // second.
        QTime tm = QTime::fromString(v.toString().trimmed(), QStringLiteral("HH:mm:ss"));
        if (!tm.isValid()) tm = QTime::fromString(v.toString().trimmed(), QStringLiteral("HH:mm"));
        if (!tm.isValid()) throw invalid();
        return tm;
    }
    if (t == QMetaType::QByteArray) return v.toByteArray();
    QVariant out = v;
    if (from != t && !out.convert(QMetaType(t))) throw invalid();
    return out;
}

// Text for showing only. Null, or a field index out of range, gives an empty text rather than an
// error. A value is expected in the field's type already.
QString DataSet::displayText(int field, const QVariant& v) const {
    if (!v.isValid() || v.isNull() || field < 0 || field >= fields_.size()) return QString();
    const FieldDef& f = fields_.at(field);
    switch (f.type) {
    case QMetaType::Bool:
        return v.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    case QMetaType::QDate:
        return f.displayFormat.isEmpty() ? dateText(v.toDate()) : v.toDate().toString(f.displayFormat);
    case QMetaType::QDateTime:
        return f.displayFormat.isEmpty() ? dateTimeText(v.toDateTime()) : v.toDateTime().toString(f.displayFormat);
    case QMetaType::QTime:
        return v.toTime().toString(f.displayFormat.isEmpty() ? QStringLiteral("HH:mm:ss") : f.displayFormat);
    default:
        break;
    }
    if (f.isNumeric()) {
        // A display format wins over the number's kind: an integer field that has one goes through
        // double and the pattern like a decimal field.
        if (!f.displayFormat.isEmpty()) return formatWithPattern(v.toDouble(), f.displayFormat);
        if (isIntegerType(f.type)) return QString::number(v.toLongLong());
        return formatNumber(v.toDouble());
    }
    return v.toString();
}

// --- rows without moving -----------------------------------------------------------

RecordId DataSet::idAt(int row) const { return row >= 0 && row < view_.size() ? view_.at(row) : kNoRecord; }

// The index from record to row is built at the first question after view_ has changed. Code that
// changes view_ must call invalidateRowIndex() or extend the index itself, or wrong rows come out
// here. -1 means the record is not shown.
int DataSet::rowOf(RecordId id) const {
    if (!rowIndexValid_) {
        rowIndex_.clear();
        rowIndex_.reserve(view_.size());
        for (int i = 0; i < view_.size(); ++i) rowIndex_.insert(view_.at(i), i);
        rowIndexValid_ = true;
    }
    return rowIndex_.value(id, -1);
}

QVariant DataSet::valueAt(int row, int field) const {
    const Record* r = shownRecord(row);
    return r ? recordValue(*r, field) : QVariant();
}

// False for a record with values of its own, the row being edited among them; the caller then has
// to take valueAt().
bool DataSet::textAt(int row, int field, const char** bytes, int* size) const {
    const Record* r = shownRecord(row);
    return r && r->packed && PackedRows::text(r->packed, field, bytes, size);
}

QVariant DataSet::valueAt(int row, const QString& fieldName) const { return valueAt(row, requireField(fieldName)); }

// For a row out of range the result has the id kNoRecord and gives null for its fields.
RecordRef DataSet::recordAt(int row) const {
    const Record* r = shownRecord(row);
    return RecordRef(this, idAt(row), r ? &r->values : nullptr, r ? r->packed : nullptr);
}

// --- editing ----------------------------------------------------------------------

void DataSet::checkBrowseMode() {
    // Views told of a row coming or going may try to move the cursor; the
    // record being inserted or dropped is not theirs to post or cancel.
    if (!isEditing() || rowChanges_ > 0) return;
    // An edit in which nothing was set is dropped, so an untouched new row vanishes when the
    // cursor leaves it. Defaults set by onNewRecord do not count, as beginNew() clears the flag
    // after them.
    if (modified_)
        post();
    else
        cancel();
}

void DataSet::edit() {
    checkActive();
    if (isEditing()) return;
    checkCanModify();
    // With no rows shown, editing starts a new record, so callers must be ready for the state
    // Insert after edit().
    if (view_.isEmpty()) {
        append();
        return;
    }
    if (cur_ < 0) cur_ = 0;
    // A handler that throws here leaves the dataset browsing, since nothing has been copied yet.
    beforeEdit();
    const Record& r = *findRecord(view_.at(cur_));
    // A packed record is edited in values of its own.
    buffer_ = Record{r.id, recordValues(r)};
    // With this cleared, bufferValue() writes through the buffer's list, which takes a copy of
    // shared data first. A pointer left set could send the write into the stored record's kept row
    // before the post.
    inPlace_ = nullptr;
    oldValues_ = buffer_.values;
    modified_ = false;
    setState(Edit);
    if (disabled_ > 0)
        pendingReset_ = true;
    else
        emit rowChanged(cur_);
    afterEdit();
}

void DataSet::insert() { beginNew(false); }

void DataSet::append() { beginNew(true); }

// Leaves view_ and the record's id alone: a caller that drops an insert takes the row out and
// gives the id back itself.
void DataSet::dropEditBuffer() {
    buffer_ = Record{};
    oldValues_.clear();
    modified_ = false;
    insertBefore_ = kNoRecord;
    setState(Browse);
}

void DataSet::beginNew(bool appendAtEnd) {
    checkActive();
    checkCanModify();
    checkBrowseMode();
    beforeInsert();
    // Taken after beforeInsert, so a handler that refuses the insert by throwing uses up no id.
    const RecordId id = allocateRecordId();
    int row;
    if (appendAtEnd || view_.isEmpty()) {
        row = view_.size();
        insertBefore_ = kNoRecord;
    } else {
        row = cur_;
        // The record is remembered, not its row: under a sort or filter the same record stands
        // elsewhere in natural_, where post() looks it up.
        insertBefore_ = view_.at(cur_);
    }
    buffer_ = Record{id, QVariantList(fields_.size())};
    // A new record has no values before its edit (oldValue() answers null).
    oldValues_.clear();
    const bool quiet = disabled_ > 0;
    {
        RowChange change(rowChanges_);
        // Sent before view_ changes, with rowsInserted after it, as an item model must announce an
        // insertion before its row count changes.
        if (!quiet) emit rowsAboutToBeInserted(row, row);
        view_.insert(row, id);
        invalidateRowIndex();
        cur_ = row;
        bof_ = eof_ = false;
        if (quiet)
            pendingReset_ = true;
        else
            emit rowsInserted(row, row);
    }
    // Set before onNewRecord, because its handler gives defaults through setValue(), which refuses
    // outside an edit.
    setState(Insert);
    try {
        onNewRecord();
    } catch (...) {
        // A failing default leaves no half-made record behind.
        if (!quiet) emit rowsAboutToBeRemoved(row, row);
        // The cancel hooks do not run for this record. The cursor goes to the row that moves up
        // into the gap, or else to the last one: with row 4 taken out and 4 rows left, to row 3.
        view_.removeAt(row);
        invalidateRowIndex();
        cur_ = view_.isEmpty() ? -1 : std::min(row, int(view_.size()) - 1);
        bof_ = eof_ = view_.isEmpty();
        if (!quiet) emit rowsRemoved(row, row);
        buffer_ = Record{};
        setState(Browse);
        releaseRecordId(id);
        notifyCurrent();
        throw;
    }
    recalc(id, buffer_.values);
    // Cleared before afterInsert, so a value set in that hook counts as a change while the
    // defaults do not.
    modified_ = false;
    afterInsert();
    notifyCurrent();
}

void DataSet::post() {
    checkActive();
    if (!isEditing()) return;
    // What can refuse the record comes before the store is touched: when beforePost, the
    // calculation or validateRecord() throws, the edit stays open with its values and can be
    // corrected.
    beforePost();
    recalc(buffer_.id, buffer_.values);
    const bool inserting = state_ == Insert;
    validateRecord(buffer_, inserting);
    // Both are copied out because dropEditBuffer() empties the originals before recordPosted()
    // needs them.
    const QVariantList old = inserting ? QVariantList() : oldValues_;
    const Record posted = buffer_;
    if (inserting) {
        putRecord(posted);
        // An append names no record, and the one named may be gone by now; both give -1 and the
        // end of the order. With natural_ 5, 8, 9 and insertBefore_ 8, record 10 makes it 5, 10,
        // 8, 9.
        const int at = insertBefore_ == kNoRecord ? -1 : natural_.indexOf(insertBefore_);
        if (at < 0)
            natural_.append(posted.id);
        else
            natural_.insert(at, posted.id);
    } else {
        Record* stored = findRecord(posted.id);
        stored->values = posted.values;
        // The record has values of its own from now on. With the packed row still set, a RecordRef
        // would go on reading the old values from it.
        stored->packed = nullptr;
    }
    inPlace_ = nullptr;
    // Back to Browse before recordPosted(), so an override that moves the cursor or sorts does not
    // find an edit to post again.
    dropEditBuffer();
    // The row keeps its place even if its new values would sort or filter differently, unless an
    // override rebuilds the rows here.
    recordPosted(posted, inserting, old);
    // The posted record is the current row (unless recordPosted re-ordered).
    const int row = cur_ >= 0 && cur_ < view_.size() && view_.at(cur_) == posted.id ? cur_ : rowOf(posted.id);
    if (disabled_ > 0)
        pendingReset_ = true;
    else if (row >= 0)
        emit rowChanged(row);
    afterPost();
}

// Adds `count` records at the end; if anything throws, those already added are taken out again.
// makeRow supplies the buffer's list, with the kept row behind it or nullptr, and puts into
// `given` one value for each of `fields`. These are written after onNewRecord has run, so a given
// value wins over a default.
template <typename MakeRow>
int DataSet::appendEach(const QList<int>& fields, qsizetype count, MakeRow makeRow) {
    checkActive();
    checkCanModify();
    // Checked once, before any record is made, since writeBuffer() does not ask whether a field
    // may be written.
    for (int field : fields) {
        if (field < 0 || field >= fields_.size())
            throw DataSetError(QStringLiteral("Field index %1 out of range").arg(field));
        const FieldDef& f = fields_.at(field);
        if (f.calculated || (!loading_ && (f.readOnly || f.autoInc))) throw DataSetError(readOnlyText(f));
    }
    checkBrowseMode();
    if (count == 0) return 0;
    // Noted after checkBrowseMode(), which may itself add or drop a row; a failure goes back to
    // this place.
    const int rowBefore = cur_;
    const bool bofBefore = bof_, eofBefore = eof_;
    const qsizetype viewBefore = view_.size();
    // Views get one reset when this ends instead of a signal for each row, after a failure as
    // well.
    ControlsDisabler quiet(*this);
    reserveRecords(count);
    aboutToAppend(count);
    view_.reserve(view_.size() + count);
    QList<RecordId> added;
    added.reserve(count);
    RecordId making = kNoRecord;
    QVariantList given(fields.size());
    const bool calculate = hasCalculated();
    try {
        for (qsizetype r = 0; r < count; ++r) {
            // What append() does for a record at the end, with the controls
            // already told nothing.
            beforeInsert();
            const RecordId id = making = allocateRecordId();
            auto [values, inPlace] = makeRow(r, given);
            buffer_ = Record{id, std::move(values)};
            inPlace_ = inPlace;
            oldValues_.clear();
            insertBefore_ = kNoRecord;
            view_.append(id);
            invalidateRowIndex();
            cur_ = int(view_.size()) - 1;
            bof_ = eof_ = false;
            setState(Insert);
            onNewRecord();
            if (calculate) recalc(id, buffer_.values);
            modified_ = false;
            afterInsert();
            for (int k = 0; k < fields.size(); ++k) writeBuffer(fields.at(k), std::move(given[k]), calculate);
            // An ordinary post: beforePost, validation, recordPosted() and afterPost run for each
            // record as for a single one.
            post();
            inPlace_ = nullptr;
            added.append(id);
        }
    } catch (...) {
        inPlace_ = nullptr;
        // The record being made, then those stored, go again, last first so
        // a member reusing ids gets them back in its own order.
        if (isEditing()) {
            // The failure came before the post was complete, so the record lies only in the
            // buffer: dropping that and giving back the id is enough, and its row goes with the
            // resize below.
            const RecordId pending = buffer_.id;
            dropEditBuffer();
            releaseRecordId(pending);
        } else if (making != kNoRecord && (added.isEmpty() || added.last() != making) && findRecord(making)) {
            added.append(making);  // stored, then refused by a hook after the post
        }
        for (auto it = added.crbegin(); it != added.crend(); ++it) {
            const Record gone = takeRecord(*it);
            // Appended last, they are taken from the end.
            if (!natural_.isEmpty() && natural_.last() == *it)
                natural_.removeLast();
            else
                natural_.removeOne(*it);
            // Told of each record taken back, so an override that noted it in recordPosted() can
            // undo that before the id is free again.
            recordDeleted(gone);
            releaseRecordId(*it);
        }
        view_.resize(viewBefore);
        invalidateRowIndex();
        cur_ = rowBefore;
        bof_ = bofBefore;
        eof_ = eofBefore;
        throw;
    }
    // The loop itself tells of no scroll, so afterScroll runs here once, for the last record
    // added.
    notifyCurrent();
    return int(added.size());
}

int DataSet::appendRecords(const QList<int>& fields, const QList<QVariantList>& rows) {
    const int n = int(fields_.size());
    return appendEach(fields, rows.size(), [&](qsizetype r, QVariantList& given) {
        const QVariantList& row = rows.at(r);
        // Values stand in the order of `fields`: with fields 3, 0 the row a, b puts a into field 3
        // and b into field 0. A row that is too short gives null for the rest, which replaces a
        // default.
        for (int k = 0; k < fields.size(); ++k) given[k] = row.value(k);
        return std::pair<QVariantList, QVariant*>(QVariantList(n), nullptr);
    });
}

int DataSet::appendRecords(const QList<int>& fields, RecordRows rows) {
    const int n = int(fields_.size());
    if (rows.isEmpty() || rows.width() < n) {
        // Rows narrower than the record are read as rows of `fields` values.
        QList<QVariantList> lists;
        lists.reserve(rows.size());
        for (qsizetype r = 0; r < rows.size(); ++r) {
            QVariantList values;
            // Place f of a row belongs to field f; the values are put in the order of `fields`, as
            // the other overload expects them. A field beyond the row's width gets null.
            for (int f : fields) values << (f >= 0 && f < rows.width() ? rows.row(r)[f] : QVariant());
            lists << values;
        }
        return appendRecords(fields, lists);
    }
    // Kept from the start: a hook may copy a record's values (a member's
    // log) before the call fails and its records go again.
    RecordRows& kept = keepRows(std::move(rows));
    return appendEach(fields, kept.size(), [&](qsizetype r, QVariantList& given) {
        // The given values wait aside while the row, emptied, is the new
        // record's buffer for the defaults.
        QVariant* values = kept.row(r);
        // The indexes in `fields` must differ: a field named twice would find its place emptied
        // the second time, and that null would be written last.
        for (int k = 0; k < fields.size(); ++k) given[k] = std::exchange(values[fields.at(k)], QVariant());
        // Places past the record's fields (a wider row) are left out.
        return std::pair<QVariantList, QVariant*>(kept.rowList(r, n), values);
    });
}

void DataSet::cancel() {
    if (!isEditing()) return;
    beforeCancel();
    const bool quiet = disabled_ > 0;
    if (state_ == Insert) {
        const RecordId id = buffer_.id;
        // The record being inserted is always the current row.
        const int row = cur_ >= 0 && cur_ < view_.size() && view_.at(cur_) == id ? cur_ : rowOf(id);
        if (row >= 0) {
            // The state is still Insert while these signals go out. Without this count a view that
            // moves the cursor in answer would have checkBrowseMode() end the same record a second
            // time.
            RowChange change(rowChanges_);
            if (!quiet) emit rowsAboutToBeRemoved(row, row);
            view_.removeAt(row);
            invalidateRowIndex();
            cur_ = view_.isEmpty() ? -1 : std::min(row, int(view_.size()) - 1);
            bof_ = eof_ = view_.isEmpty();
            if (!quiet) emit rowsRemoved(row, row);
        }
        dropEditBuffer();
        releaseRecordId(id);
        if (quiet) pendingReset_ = true;
    } else {
        // The store was not written during the edit, so dropping the buffer is the whole undo and
        // the row shows its stored values again.
        buffer_ = Record{};
        oldValues_.clear();
        modified_ = false;
        setState(Browse);
        if (quiet)
            pendingReset_ = true;
        else
            emit rowChanged(cur_);
    }
    afterCancel();
    notifyCurrent();
}

void DataSet::remove() {
    checkActive();
    // A record not yet posted is only cancelled: the cancel hooks run, not those of a delete.
    if (state_ == Insert) {
        cancel();
        return;
    }
    if (view_.isEmpty()) throw DataSetError(QStringLiteral("Cannot perform this operation on an empty dataset"));
    checkCanModify();
    // A refused delete keeps a pending edit; an accepted one drops it.
    beforeDelete();
    if (state_ == Edit) cancel();
    const int row = cur_;
    const RecordId id = view_.at(row);
    const bool quiet = disabled_ > 0;
    Record gone;
    {
        RowChange change(rowChanges_);
        if (!quiet) emit rowsAboutToBeRemoved(row, row);
        gone = takeRecord(id);
        natural_.removeOne(id);
        view_.removeAt(row);
        invalidateRowIndex();
        const int n = view_.size();
        // The cursor keeps its row number and so stands on the next record. When the last row went
        // it steps back and eof_ is set, so a loop that removes until eof comes to an end: with 3
        // rows, removing row 2 leaves cur_ 1 and eof_ true.
        cur_ = n == 0 ? -1 : std::min(row, n - 1);
        eof_ = row >= n;
        bof_ = n == 0;
        if (quiet)
            pendingReset_ = true;
        else
            emit rowsRemoved(row, row);
    }
    recordDeleted(gone);
    releaseRecordId(id);
    afterDelete();
    notifyCurrent();
}

// --- locate -----------------------------------------------------------------------

bool DataSet::locate(const QString& field, const QVariant& value, LocateOptions options) {
    return locate(QStringList{field}, QVariantList{value}, options);
}

bool DataSet::locate(const QStringList& fields, const QVariantList& values, LocateOptions options) {
    checkActive();
    if (fields.isEmpty()) throw DataSetError(QStringLiteral("There must be at least one field"));
    if (fields.size() != values.size()) throw DataSetError(QStringLiteral("More fields than values"));
    QList<int> idx;
    for (const QString& f : fields) idx << requireField(f);
    // A wrong field name has thrown by now, before the pending edit is touched. The search comes
    // after this, as ending the edit can change values and rows. When nothing matches, the cursor
    // stays but the edit has ended all the same.
    checkBrowseMode();
    const int row = findRow(idx, values, options);
    if (row < 0) return false;
    beforeScroll();
    moveTo(row, false, false);
    return true;
}

QVariant DataSet::lookup(const QString& field, const QVariant& value, const QString& resultField) const {
    return lookup(QStringList{field}, QVariantList{value}, resultField);
}

// Unlike locate() it moves no cursor and ends no edit, so it also sees values set but not yet
// posted. Null can mean no match, or a match whose result field is null.
QVariant DataSet::lookup(const QStringList& fields, const QVariantList& values, const QString& resultField) const {
    checkActive();
    if (fields.isEmpty()) throw DataSetError(QStringLiteral("There must be at least one field"));
    if (fields.size() != values.size()) throw DataSetError(QStringLiteral("More fields than values"));
    QList<int> idx;
    for (const QString& f : fields) idx << requireField(f);
    const int result = requireField(resultField);
    const int row = findRow(idx, values, {});
    return row < 0 ? QVariant() : valueAt(row, result);
}

// Walks the shown rows from the top: of several matches the first in the present order wins, and
// records hidden by the filter are not found. All fields have to match, and null matches only
// null.
int DataSet::findRow(const QList<int>& fields, const QVariantList& values, LocateOptions options) const {
    const Qt::CaseSensitivity cs =
        options.testFlag(LocateOption::CaseInsensitive) ? Qt::CaseInsensitive : Qt::CaseSensitive;
    const bool partial = options.testFlag(LocateOption::PartialKey);
    // Keys in the fields' types; a key that cannot be one matches nothing.
    QVariantList keys;
    for (int i = 0; i < fields.size(); ++i) {
        const int f = fields.at(i);
        const QVariant& v = values.at(i);
        // Text keys skip convertValue(), which would cut them to the field's size: with size 4 the
        // key "ABCDE" would then find "ABCD".
        if (fields_.at(f).isText() || !v.isValid() || v.isNull()) {
            keys << (v.isValid() && !v.isNull() ? QVariant(v.toString()) : QVariant());
            continue;
        }
        try {
            keys << convertValue(f, v);
        } catch (const DataSetError&) {
            return -1;
        }
    }
    for (int row = 0; row < view_.size(); ++row) {
        const Record* rec = shownRecord(row);
        if (!rec) continue;
        bool match = true;
        for (int i = 0; i < fields.size() && match; ++i) {
            const int f = fields.at(i);
            const QVariant& key = keys.at(i);
            const QVariant rv = recordValue(*rec, f);
            const bool keyNull = !key.isValid() || key.isNull();
            const bool recNull = !rv.isValid() || rv.isNull();
            if (keyNull || recNull) {
                match = keyNull && recNull;
            } else if (fields_.at(f).isText()) {
                const QString r = rv.toString();
                const QString k = key.toString();
                // Compared without the collator of compareValues(), which ignores case at all
                // times and could not honour the option. A partial key counts for text fields
                // only: "AB" then finds "ABC".
                match = partial ? r.startsWith(k, cs) : r.compare(k, cs) == 0;
            } else {
                match = compareValues(f, rv, key) == 0;
            }
        }
        if (match) return row;
    }
    return -1;
}

// --- order and filter -----------------------------------------------------------------

void DataSet::setSort(const QList<SortKey>& keys) {
    // A closed dataset takes the names unchecked, as its fields may still change; orderRows()
    // later passes over a name it does not find.
    if (isActive()) {
        for (const SortKey& k : keys) requireField(k.field);
        // The pending edit ends before sort_ changes, so a refused post leaves the old order in
        // force.
        checkBrowseMode();
    }
    sort_ = keys;
    if (isActive()) reorderRows();
}

// Reads fields parted by semicolon or comma, each with an optional ASC or DESC in any case: "A, B
// desc" sorts by A upwards, then B downwards. Text without a field gives no keys and so the
// natural order. A third word in a part is an error, so a field name containing blanks cannot be
// given here.
void DataSet::setSort(const QString& sortText) {
    QList<SortKey> keys;
    static const QRegularExpression sep(QStringLiteral("[;,]"));
    for (const QString& part : sortText.split(sep, Qt::SkipEmptyParts)) {
        const QStringList words = part.simplified().split(QLatin1Char(' '), Qt::SkipEmptyParts);
        if (words.isEmpty()) continue;
        SortKey k{words.at(0), Qt::AscendingOrder};
        if (words.size() > 2) throw DataSetError(QStringLiteral("Invalid sort text '%1'").arg(sortText));
        if (words.size() == 2) {
            const QString dir = words.at(1).toUpper();
            if (dir == QLatin1String("DESC"))
                k.order = Qt::DescendingOrder;
            else if (dir != QLatin1String("ASC"))
                throw DataSetError(QStringLiteral("Invalid sort text '%1'").arg(sortText));
        }
        keys << k;
    }
    setSort(keys);
}

void DataSet::setFilter(Filter predicate) {
    if (isActive()) checkBrowseMode();
    filter_ = std::move(predicate);
    // reorderRows() filters as well as sorts. A predicate that depends on outside values is not
    // asked again when those change; something has to rebuild the rows.
    if (isActive()) reorderRows();
}

int DataSet::compareValues(int field, const QVariant& a, const QVariant& b) const {
    const bool an = !a.isValid() || a.isNull();
    const bool bn = !b.isValid() || b.isNull();
    // Nulls equal each other and come before any value.
    if (an || bn) return an == bn ? 0 : (an ? -1 : 1);
    const int t = fields_.at(field).type;
    if (t == QMetaType::QString) return textCollator().compare(a.toString(), b.toString());
    if (isIntegerType(t)) {
        // Compared rather than subtracted, since the difference of two large values could
        // overflow.
        const qlonglong x = a.toLongLong(), y = b.toLongLong();
        return x < y ? -1 : (x > y ? 1 : 0);
    }
    if (isFloatType(t)) {
        const double x = a.toDouble(), y = b.toDouble();
        return x < y ? -1 : (x > y ? 1 : 0);
    }
    if (t == QMetaType::Bool) return int(a.toBool()) - int(b.toBool());
    // For the remaining types; two values QVariant cannot order count as equal.
    const QPartialOrdering o = QVariant::compare(a, b);
    if (o == QPartialOrdering::Less) return -1;
    if (o == QPartialOrdering::Greater) return 1;
    return 0;
}

void DataSet::orderRows(QList<RecordId>& ids) const {
    if (sort_.isEmpty()) return;
    QList<QPair<int, bool>> keys;  // field, descending
    for (const SortKey& k : sort_) {
        const int f = fieldIndex(k.field);
        if (f >= 0) keys << qMakePair(f, k.order == Qt::DescendingOrder);
    }
    if (keys.isEmpty()) return;
    struct Item {
        RecordId id;
        const Record* record;
    };
    std::vector<Item> items;
    items.reserve(ids.size());
    // Records are looked up once here, not at each comparison; the pointers hold because the sort
    // stores and removes nothing. A record under edit is placed by its buffer's values.
    for (RecordId id : ids) items.push_back({id, isEditing() && id == buffer_.id ? &buffer_ : findRecord(id)});
    const auto valueOf = [](const Item& it, int f) { return it.record ? recordValue(*it.record, f) : QVariant(); };
    // Stable, so records equal in all keys stay in the order they came in, which is the natural
    // one.
    std::stable_sort(items.begin(), items.end(), [&](const Item& a, const Item& b) {
        for (const auto& [f, desc] : keys) {
            int c = compareValues(f, valueOf(a, f), valueOf(b, f));
            // Turning the sign turns nulls round as well: first when ascending, last when
            // descending.
            if (desc) c = -c;
            if (c != 0) return c < 0;
        }
        return false;
    });
    for (int i = 0; i < ids.size(); ++i) ids[i] = items[size_t(i)].id;
}

bool DataSet::acceptRecord(const RecordRef& rec) const { return filter_ ? filter_(rec) : true; }

namespace {

// Whether two lists of record ids hold the same records (each once).
bool sameRecords(const QList<RecordId>& a, const QList<RecordId>& b) {
    // Marks the ids of `a` in a bit list from its smallest to its largest, then unmarks them while
    // reading `b`. As the sizes are equal, one id of `b` that is not marked settles it. For a = 4,
    // 7, 5 the list has 4 places; b = 5, 4, 4 clears two of them and fails at the second 4.
    if (a.size() != b.size()) return false;
    if (a.isEmpty()) return true;
    const auto [lo, hi] = std::minmax_element(a.cbegin(), a.cend());
    std::vector<bool> in(size_t(*hi - *lo) + 1);
    for (RecordId id : a) in[size_t(id - *lo)] = true;
    for (RecordId id : b) {
        if (id < *lo || id > *hi || !in[size_t(id - *lo)]) return false;
        in[size_t(id - *lo)] = false;
    }
    return true;
}

}  // namespace

void DataSet::rebuildRows() { rebuild(false); }

void DataSet::reorderRows() { rebuild(true); }

// Filters and sorts all records anew and puts the cursor back on its record, or on the first row
// when that is no longer shown. With orderOnly, reordering_ is set during the reset only if the
// same records stay shown, so a filter that drops a row does not pass for a mere change of order.
void DataSet::rebuild(bool orderOnly) {
    const RecordId keep = bookmark();
    const RecordId pending = state_ == Insert ? buffer_.id : kNoRecord;
    const int pendingRow = pending != kNoRecord ? cur_ : -1;
    QList<RecordId> ids;
    ids.reserve(natural_.size());
    for (RecordId id : natural_) {
        const Record* r = findRecord(id);
        if (!r) continue;
        // The record being edited stays shown until its edit ends.
        const bool editing = state_ == Edit && id == buffer_.id;
        if (editing || acceptRecord(RecordRef(this, id, &r->values, r->packed))) ids << id;
    }
    orderRows(ids);
    // A record being inserted is not in natural_ yet, so it is put back at the row it had. If
    // fewer rows are shown now, it goes to the end: row 7 with 3 others becomes row 3.
    if (pending != kNoRecord) ids.insert(std::clamp(pendingRow, 0, int(ids.size())), pending);
    const bool reordering = orderOnly && sameRecords(view_, ids);
    view_ = ids;
    invalidateRowIndex();
    // One record to find: a look along the rows, not an index of all of
    // them (built again when something asks for rows by record).
    const int row = keep == kNoRecord ? -1 : int(view_.indexOf(keep));
    if (row >= 0) {
        cur_ = row;
        bof_ = eof_ = false;
    } else {
        cur_ = view_.isEmpty() ? -1 : 0;
        bof_ = true;
        eof_ = view_.isEmpty();
    }
    reordering_ = reordering;
    notifyReset();
    reordering_ = false;
    notifyCurrent();
}

// `from` is a position in natural_. The records from there on must not be shown yet: nothing here
// looks whether view_ already holds them.
void DataSet::showAddedRecords(qsizetype from) {
    // While rows still come in steps they are added below the rows shown
    // (those the filter takes), and the order asked for is made once, when
    // the last have come: sorting or filtering every row again at each
    // step would cost the steps times the rows.
    if (isEditing()) {
        rebuildRows();
        return;
    }
    // The last rows under an order: added like the others (totals take
    // them alone), then all put in order once.
    const bool lastUnderOrder = !sort_.isEmpty() && !isReading();
    QList<RecordId> shown;
    shown.reserve(std::max<qsizetype>(natural_.size() - from, 0));
    for (qsizetype i = std::max<qsizetype>(from, 0); i < natural_.size(); ++i) {
        const RecordId id = natural_.at(i);
        if (const Record* r = findRecord(id); r && acceptRecord(RecordRef(this, id, &r->values, r->packed)))
            shown << id;
    }
    if (shown.isEmpty()) {
        // The filter took none of the new rows, but those of earlier steps may still wait for
        // their order.
        if (lastUnderOrder) reorderRows();
        return;
    }
    const int first = int(view_.size());
    const int last = first + int(shown.size()) - 1;
    const bool quiet = disabled_ > 0;
    {
        RowChange change(rowChanges_);
        if (!quiet) emit rowsAboutToBeInserted(first, last);
        view_.append(shown);
        // Rows added at the end leave the others where they were, so a valid index is extended
        // instead of being built again.
        if (rowIndexValid_)
            for (int i = 0; i < shown.size(); ++i) rowIndex_.insert(shown.at(i), first + i);
        // The first rows to come into an empty view get the cursor; otherwise it keeps its place.
        if (cur_ < 0) {
            cur_ = 0;
            bof_ = true;
            eof_ = false;
        }
        if (quiet)
            pendingReset_ = true;
        else
            emit rowsInserted(first, last);
    }
    notifyCurrent();
    if (lastUnderOrder) reorderRows();
}

// --- control updates ----------------------------------------------------------------

void DataSet::disableControls() { ++disabled_; }

void DataSet::enableControls() {
    // A call without a matching disableControls() does nothing; of nested pairs only the outermost
    // gets past the next line.
    if (disabled_ == 0) return;
    if (--disabled_ > 0) return;
    if (pendingReset_) {
        // Cleared before the signals, so a change that a slot makes under a disabler of its own is
        // noted anew. afterScroll is not due here: notifyCurrent() runs it at the move itself,
        // even with controls disabled.
        pendingReset_ = false;
        emit aboutToReset();
        emit reset();
        emit stateChanged(state_);
        notifiedRow_ = cur_;
        emit currentChanged(cur_);
    }
}

void DataSet::notifyReset() {
    if (disabled_ > 0) {
        pendingReset_ = true;
        return;
    }
    emit aboutToReset();
    emit reset();
}

// currentChanged goes by row and record, afterScroll by the record alone: a record that sorting
// moves from row 2 to row 9 gives the first but not the second.
void DataSet::notifyCurrent() {
    const RecordId id = bookmark();
    if (cur_ != notifiedRow_ || id != notifiedId_) {
        notifiedRow_ = cur_;
        if (disabled_ > 0)
            pendingReset_ = true;
        else
            emit currentChanged(cur_);
    }
    if (id != notifiedId_) {
        // Noted before afterScroll, so a handler that comes back here without having moved starts
        // no second round.
        notifiedId_ = id;
        if (isActive()) afterScroll();
    }
}

// --- storage for subclasses ------------------------------------------------------------

const DataSet::Record* DataSet::findRecord(RecordId id) const {
    // store_ has one slot for each id from firstId_ on, so a record is found by subtraction: with
    // firstId_ 10, id 13 lies in slot 3. A slot whose id is kNoRecord is a gap.
    if (id < firstId_ || id - firstId_ >= RecordId(store_.size())) return nullptr;
    const Record& r = store_[size_t(id - firstId_)];
    return r.id == kNoRecord ? nullptr : &r;
}

DataSet::Record& DataSet::putRecord(Record rec) {
    const RecordId id = rec.id;
    if (store_.empty()) {
        firstId_ = id;
    } else if (id < firstId_) {
        // Room before the first slot, at least as much again as there is,
        // so ids coming in descending order move the slots only now and then.
        const RecordId room = std::max<RecordId>(firstId_ - id, std::max<RecordId>(RecordId(store_.size()), 16));
        // With firstId_ 100, 20 slots and id 98, the room is 20: the slots now start at 80, the
        // old ones move up by 20, and 98 goes to slot 18.
        const RecordId first = std::max<RecordId>(0, firstId_ - room);
        const size_t shift = size_t(firstId_ - first);
        decltype(store_) moved;
        moved.resize(store_.size() + shift);
        for (size_t i = 0; i < store_.size(); ++i) moved[i + shift] = std::move(store_[i]);
        store_ = std::move(moved);
        firstId_ = first;
    }
    const size_t slot = size_t(id - firstId_);
    if (slot == store_.size()) {
        // The usual case: the next id.
        ++stored_;
        return store_.emplace_back(std::move(rec));
    }
    // Ids that are passed over leave empty slots, which findRecord() treats as no record.
    if (slot > store_.size()) store_.resize(slot + 1);
    Record& r = store_[slot];
    // stored_ counts filled slots only; a record put over one with the same id replaces it
    // uncounted.
    if (r.id == kNoRecord) ++stored_;
    r = std::move(rec);
    return r;
}

DataSet::Record DataSet::takeRecord(RecordId id) {
    Record* r = findRecord(id);
    if (!r) return {};
    Record gone = std::move(*r);
    *r = Record{};
    // What goes takes its values along (a log keeps them): its packed row
    // stays with the rows it lies among.
    if (gone.packed) gone = Record{gone.id, PackedRows::values(gone.packed)};
    // With the last record gone the slots go too, so the next record starts a new range at its own
    // id instead of keeping the gaps.
    if (--stored_ == 0) {
        store_.clear();
        firstId_ = 0;
    }
    return gone;
}

QVariant& DataSet::bufferValue(int field) {
    // A record made in the place of a kept row is written there until
    // something (a calculated field) gave the buffer values of its own.
    if (inPlace_ && buffer_.values.constData() == inPlace_) return inPlace_[field];
    return buffer_.values[field];
}

// Each block of rows has a heap place of its own, so the reference returned here stays good when
// rows_ grows.
RecordRows& DataSet::keepRows(RecordRows rows) {
    rows_.push_back(std::make_unique<RecordRows>(std::move(rows)));
    return *rows_.back();
}

const DataSet::Record* DataSet::storedRecord(RecordId id) const { return findRecord(id); }

DataSet::Record* DataSet::storedRecord(RecordId id) { return findRecord(id); }

PackedRows& DataSet::keepPackedRows(PackedRows rows) {
    packedRows_.push_back(std::make_unique<PackedRows>(std::move(rows)));
    return *packedRows_.back();
}

// The values stay in `row`, which must last as long as the record; rows given to keepPackedRows()
// last until clearRecords(). Calculated fields are not worked out here, and the record is shown
// only once the rows are built or showAddedRecords() takes it.
RecordId DataSet::addPackedRecord(const uchar* row) {
    const RecordId id = allocateRecordId();
    Record rec;
    rec.id = id;
    rec.packed = row;
    putRecord(std::move(rec));
    natural_.append(id);
    return id;
}

// Stores the record but leaves view_ alone and sends no signal: in an open dataset the caller
// follows with rebuildRows() or showAddedRecords(). A negative `pos`, or one past the end,
// appends.
RecordId DataSet::addRecord(QVariantList values, int pos, RecordId id) {
    if (id == kNoRecord) id = allocateRecordId();
    // A view of rows another dataset keeps (a member copying a record of
    // another) gets values of its own: those rows go with that dataset.
    if (RecordRows::isView(values) &&
        // (the rows kept last first: a step adds the rows it has just kept)
        std::none_of(rows_.crbegin(), rows_.crend(), [&](const auto& r) { return r->holds(values.constData()); }))
        values.detach();
    if (values.size() != fields_.size()) values.resize(fields_.size());
    recalc(id, values);
    putRecord(Record{id, std::move(values)});
    if (pos < 0 || pos >= natural_.size())
        natural_.append(id);
    else
        natural_.insert(pos, id);
    return id;
}

void DataSet::reserveRecords(qsizetype count) {
    if (count <= 0) return;
    // Rows added in many steps: the natural order's room grows by half
    // again at least, so it is not moved to a new place at every step (the
    // records' slots never move).
    const auto grow = [](auto& list, qsizetype need) {
        const auto room = qsizetype(list.capacity());
        if (need > room) list.reserve(std::max(need, room + room / 2));
    };
    // With room for 100 ids and 110 needed, 150 places are reserved.
    grow(natural_, natural_.size() + count);
}

// Takes a record out without the delete hooks, recordDeleted() or row signals, so the caller has
// to bring the views up to date. An edit of that record is dropped with it.
void DataSet::dropRecord(RecordId id) {
    if (!findRecord(id)) return;
    if (isEditing() && buffer_.id == id) {
        buffer_ = Record{};
        oldValues_.clear();
        modified_ = false;
        setState(Browse);
    }
    takeRecord(id);
    natural_.removeOne(id);
    if (view_.removeOne(id)) {
        invalidateRowIndex();
        if (cur_ >= view_.size()) cur_ = view_.size() - 1;
    }
    releaseRecordId(id);
}

void DataSet::clearRecords() {
    if (isEditing()) {
        const bool inserting = state_ == Insert;
        const RecordId pending = buffer_.id;
        dropEditBuffer();
        // A pending insert is not in natural_, so the loop below would miss its id.
        if (inserting) releaseRecordId(pending);
    }
    for (RecordId id : std::as_const(natural_)) releaseRecordId(id);
    inPlace_ = nullptr;
    store_.clear();
    firstId_ = 0;
    stored_ = 0;
    natural_.clear();
    view_.clear();
    invalidateRowIndex();
    cur_ = -1;
    bof_ = eof_ = true;
    // An override must let go here of any record values it kept: they may view the rows freed just
    // below.
    recordsCleared();
    // Every view of the kept rows is gone now (the members' logs with them).
    rows_.clear();
    packedRows_.clear();
    notifyReset();
    if (isActive()) notifyCurrent();
}

// Unknown and repeated ids are passed over, and records not named follow in their old order, so
// none is lost: natural_ 1, 2, 3, 4 with ids 3, 9, 3, 1 becomes 3, 1, 2, 4. The shown rows change
// only at the next rebuild.
void DataSet::setNaturalOrder(const QList<RecordId>& ids) {
    QList<RecordId> order;
    for (RecordId id : ids)
        if (findRecord(id) && !order.contains(id)) order << id;
    for (RecordId id : std::as_const(natural_))
        if (!order.contains(id)) order << id;
    natural_ = order;
}

// addRecord() comes here before its record is stored, so a handler should read through the record
// it is given, not through the dataset's current row.
void DataSet::recalc(RecordId id, QVariantList& values) {
    if (!hasCalculated()) return;
    CalcRecord rec(this, id, &values);
    calcFields(rec);
}

// Ids only count up here and releaseRecordId() takes none back; a subclass that reuses ids has to
// replace both.
RecordId DataSet::allocateRecordId() { return nextId_++; }

void DataSet::releaseRecordId(RecordId) {}

// Calculated and autoInc fields may be empty even when required. For text an empty string counts
// as missing, but blanks alone do not.
void DataSet::validateRecord(const Record& rec, bool) {
    for (int i = 0; i < fields_.size(); ++i) {
        const FieldDef& f = fields_.at(i);
        if (!f.required || f.calculated || f.autoInc) continue;
        const QVariant v = rec.values.value(i);
        if (!v.isValid() || v.isNull() || (f.isText() && v.toString().isEmpty()))
            throw DataSetError(QStringLiteral("字段“%1”必须有值").arg(f.label()));
    }
}

// Gets the record as stored, whether it was inserted, and the values from before the edit, an
// empty list for an insert.
void DataSet::recordPosted(const Record&, bool, const QVariantList&) {}

// Called when the record has left store_ and natural_ but its id has not been given back yet.
void DataSet::recordDeleted(const Record&) {}

void DataSet::recordsCleared() {}

// Called once for each batch, before its first record is made.
void DataSet::aboutToAppend(qsizetype) {}

// --- default hooks: the assigned handlers ---------------------------------------------

#define QV_DATASET_HOOK(name)                   \
    void DataSet::name() {                      \
        if (events_.name) events_.name(*this);  \
    }
// Each line makes a method that calls the handler of the same name if one is assigned. An override
// that does not call this one switches the assigned handler off.
QV_DATASET_HOOK(afterOpen)
QV_DATASET_HOOK(beforeClose)
QV_DATASET_HOOK(beforeInsert)
QV_DATASET_HOOK(afterInsert)
QV_DATASET_HOOK(onNewRecord)
QV_DATASET_HOOK(beforeEdit)
QV_DATASET_HOOK(afterEdit)
QV_DATASET_HOOK(beforePost)
QV_DATASET_HOOK(afterPost)
QV_DATASET_HOOK(beforeCancel)
QV_DATASET_HOOK(afterCancel)
QV_DATASET_HOOK(beforeDelete)
QV_DATASET_HOOK(afterDelete)
QV_DATASET_HOOK(beforeScroll)
QV_DATASET_HOOK(afterScroll)
#undef QV_DATASET_HOOK

void DataSet::calcFields(CalcRecord& rec) {
    if (events_.onCalcFields) events_.onCalcFields(rec);
}

void DataSet::fieldChanged(int field) {
    if (events_.onFieldChange) events_.onFieldChange(*this, field);
}

}  // namespace qv
