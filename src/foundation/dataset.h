#pragma once

#include <QHash>
#include <QList>
#include <QMetaType>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>
#include <functional>
#include <memory>
#include <stdexcept>
#include <vector>

#include "foundation/dataset_rows.h"

namespace qv {

// ---------------------------------------------------------------------------
// The dataset family
//
// A DataSet is a list of records of named, typed fields with a cursor, the
// states Inactive / Browse / Edit / Insert and the usual record operations.
// Everything that shows or edits a list of rows (grids, list and document
// windows, exporters, the in-memory tables) works through this one API:
//
//   DataSet          records held in memory; open() with field definitions
//   SqlDataSet       loaded from a statement; edits stay in memory until
//                    applyUpdates() writes them (sql_dataset.h)
//   DataSetModel     a Qt item model over any DataSet (dataset_model.h)
//
// Records have stable identities (RecordId, also used as bookmarks): an id
// keeps naming the same record across inserts, deletes, sorting and
// filtering, and is never given to another record unless a subclass reuses
// freed ids on purpose (allocateRecordId / releaseRecordId).
//
// Typical use:
//
//   ds.first();
//   while (!ds.eof()) { total += ds.value("Qty").toDouble(); ds.next(); }
//
//   ds.append(); ds.setValue("Id", "A01"); ds.post();   // may throw
//   if (ds.locate({"Name"}, {"ab"}, LocateOption::CaseInsensitive | LocateOption::PartialKey)) ...
//
// Failures (posting without a required value, writing outside Edit/Insert,
// an unknown field name, a hook refusing) throw DataSetError; the dataset
// stays as it was before the failing call.
//
// Rules shared by every member:
// - Moving the cursor (first/next/.../locate/setRecNo/gotoBookmark) and
//   changing sort or filter first end a pending edit: post() when a value was
//   written, cancel() otherwise. A refused post stops the move.
// - A record being inserted is a row of its own at once (before the current
//   row for insert(), last for append()); cancel() removes it again.
// - Posted records keep their row until the next sort/filter/refresh.
// - Qt signals are for controls (models, views) and are held back by
//   disableControls(); the virtual hooks and DataSetEvents always run.
//
// Writing a member of the family (the memory table, ...):
// - allocateRecordId()/releaseRecordId() decide record ids (e.g. reuse freed
//   ids last-in first-out); clearRecords() releases every id.
// - validateRecord() adds refusals to post() (unique keys); recordPosted(),
//   recordDeleted() and recordsCleared() keep side structures (indexes,
//   change logs) in step.
// - acceptRecord() adds to the filter (master/detail), orderRows() decides
//   the shown order (an active index), findRow() may search an index, and
//   compareValues() defines how two values of a field compare.
// - naturalOrder(), storedRecord(), addRecord(), dropRecord() and
//   rebuildRows() reach the stored records directly, without hooks; set
//   loading_ while filling read-only fields.
// - Hooks such as onNewRecord() (defaults, master values), beforeClose()
//   (saving) and afterOpen() are virtual; call the base to keep the
//   DataSetEvents handlers working.
// ---------------------------------------------------------------------------

// Identity of one record; also its bookmark.
using RecordId = qint64;
constexpr RecordId kNoRecord = -1;

struct FieldDef {
    QString name;
    // QMetaType id of the values: QString, Int, LongLong, Double, Bool,
    // QDate, QDateTime, QTime, QByteArray. Values written are converted to it.
    int type = QMetaType::QString;
    // Longest text a string field holds (longer text is cut); 0 = no limit.
    int size = 0;
    // post() refuses a record whose value is null (or empty text) here.
    bool required = false;
    // setValue() refuses writes (loading by the dataset itself still fills it).
    bool readOnly = false;
    // Filled by the store (database autonumber): never written by setValue,
    // left out of inserts.
    bool autoInc = false;
    // Computed by calcFields(); not stored anywhere else.
    bool calculated = false;
    // Caption for grids and exports; the name when empty.
    QString displayLabel;
    // Numbers: "0.00", "#,##0.00" style (decimals after the point, "," groups);
    // dates and times: a Qt date/time format. Empty: the program's plain forms.
    QString displayFormat;

    QString label() const { return displayLabel.isEmpty() ? name : displayLabel; }
    bool isText() const { return type == QMetaType::QString; }
    bool isNumeric() const;
};

// Everything a dataset refuses. message() is the text for the error box.
class DataSetError : public std::runtime_error {
public:
    explicit DataSetError(const QString& message);
    const QString& message() const { return message_; }

private:
    QString message_;
};

enum class LocateOption { CaseInsensitive = 0x1, PartialKey = 0x2 };
Q_DECLARE_FLAGS(LocateOptions, LocateOption)
Q_DECLARE_OPERATORS_FOR_FLAGS(LocateOptions)

struct SortKey {
    QString field;
    Qt::SortOrder order = Qt::AscendingOrder;
};

class DataSet;

// Read access to one record without moving the cursor (filters, exporters,
// calculated fields).
class RecordRef {
public:
    // The values in `values`, or those of a packed row (PackedRows).
    RecordRef(const DataSet* ds, RecordId id, const QVariantList* values, const uchar* packed = nullptr)
        : ds_(ds), id_(id), values_(values), packed_(packed) {}
    RecordId id() const { return id_; }
    QVariant value(int field) const;
    QVariant value(const QString& fieldName) const;  // throws on an unknown name
    bool isNull(const QString& fieldName) const { return value(fieldName).isNull(); }
    const DataSet& dataSet() const { return *ds_; }

protected:
    const DataSet* ds_;
    RecordId id_;
    const QVariantList* values_;
    const uchar* packed_;
};

// The record being computed in calcFields(): reads every field, writes the
// calculated ones.
class CalcRecord : public RecordRef {
public:
    CalcRecord(const DataSet* ds, RecordId id, QVariantList* values) : RecordRef(ds, id, values), out_(values) {}
    void setValue(const QString& fieldName, const QVariant& v);

private:
    QVariantList* out_;
};

// A field of the current record, as returned by DataSet::fieldByName().
// A light handle: it stays valid as long as the dataset's field list.
class Field {
public:
    Field(DataSet* ds, int index) : ds_(ds), index_(index) {}
    int index() const { return index_; }
    const FieldDef& def() const;
    QString name() const { return def().name; }
    QVariant value() const;
    void setValue(const QVariant& v);
    void clear() { setValue(QVariant()); }
    bool isNull() const { return value().isNull(); }
    QString asString() const { return value().toString(); }
    double asDouble() const { return value().toDouble(); }
    qint64 asInteger() const { return value().toLongLong(); }
    bool asBoolean() const { return value().toBool(); }
    // The value before the current edit (null while inserting).
    QVariant oldValue() const;
    // The value as grids show it (display format applied).
    QString displayText() const;

private:
    DataSet* ds_;
    int index_;
};

// Optional event handlers, for owners that configure a dataset instead of
// deriving from it. The virtual hooks of DataSet call them; a subclass that
// overrides a hook calls the base to keep them.
struct DataSetEvents {
    using Handler = std::function<void(DataSet&)>;
    Handler afterOpen, beforeClose;
    Handler beforeInsert, afterInsert, onNewRecord;
    Handler beforeEdit, afterEdit;
    Handler beforePost, afterPost;
    Handler beforeCancel, afterCancel;
    Handler beforeDelete, afterDelete;
    Handler beforeScroll, afterScroll;
    std::function<void(CalcRecord&)> onCalcFields;
    std::function<void(DataSet&, int field)> onFieldChange;
};

class DataSet : public QObject {
    Q_OBJECT
public:
    enum State { Inactive, Browse, Edit, Insert };
    Q_ENUM(State)

    using Filter = std::function<bool(const RecordRef&)>;

    explicit DataSet(QObject* parent = nullptr);
    ~DataSet() override;

    // --- structure ---------------------------------------------------------
    // Field definitions can be replaced only while the dataset is inactive.
    void setFieldDefs(const QList<FieldDef>& defs);
    void addFieldDef(const FieldDef& def);
    const QList<FieldDef>& fieldDefs() const { return fields_; }
    int fieldCount() const { return fields_.size(); }
    const FieldDef& fieldDef(int index) const { return fields_.at(index); }
    // Labels, formats and the required/read-only flags may change while open.
    FieldDef& fieldDef(int index) { return fields_[index]; }
    // Index of a field by name, ignoring letter case; -1 when none.
    int fieldIndex(const QString& name) const;
    bool hasField(const QString& name) const { return fieldIndex(name) >= 0; }
    // Throws DataSetError "Field 'x' not found" for an unknown name.
    Field fieldByName(const QString& name);
    QStringList fieldNames() const;

    // --- open / close ------------------------------------------------------
    // Opens with the present field definitions and no records (Browse).
    void open();
    // Cancels a pending edit, drops every record, becomes Inactive.
    void close();
    bool isActive() const { return state_ != Inactive; }
    State state() const { return state_; }
    bool isEditing() const { return state_ == Edit || state_ == Insert; }
    // A read-only dataset refuses edit/insert/append/delete.
    void setReadOnly(bool ro) { readOnly_ = ro; }
    bool isReadOnly() const { return readOnly_; }

    // --- cursor ------------------------------------------------------------
    // Moves post a pending edit first (or cancel it when nothing changed);
    // when that post fails the move does not happen and the error is thrown.
    void first();
    void last();
    void next();
    void prior();
    // Moves by `distance` rows (negative: backwards); returns the rows moved.
    int moveBy(int distance);
    // bof(): first() was called or prior() hit the start; eof(): last() was
    // called or next() ran past the end. Both are true on an empty dataset.
    bool bof() const { return bof_; }
    bool eof() const { return eof_; }
    bool isEmpty() const { return view_.isEmpty(); }
    // Rows visible through the filter, a record being inserted included.
    int recordCount() const { return view_.size(); }
    // 1-based row of the cursor; 0 when there is none.
    int recNo() const { return cur_ + 1; }
    // Moves to the 1-based row; out-of-range values are ignored.
    void setRecNo(int recNo);
    // 0-based row of the cursor; -1 when there is none.
    int currentRow() const { return cur_; }

    // --- bookmarks ---------------------------------------------------------
    // The current record's id (kNoRecord when there is none).
    RecordId bookmark() const;
    // True when the record still exists and passes the filter.
    bool bookmarkValid(RecordId id) const;
    // Moves to the record; false (and no move) when it is gone or filtered out.
    bool gotoBookmark(RecordId id);

    // --- field values of the current record --------------------------------
    // In Edit and Insert they are the edit buffer's values.
    QVariant value(const QString& fieldName) const;
    QVariant value(int field) const;
    // Only in Edit or Insert ("Dataset is not in edit mode." otherwise).
    // The value is converted to the field's type; text is cut to its size.
    void setValue(const QString& fieldName, const QVariant& v);
    void setValue(int field, const QVariant& v);
    QVariant oldValue(int field) const;
    // True once a value of the edit buffer was written.
    bool isModified() const { return modified_; }
    // Display text of any value of a field (display format applied).
    QString displayText(int field, const QVariant& v) const;

    // --- rows without moving the cursor ------------------------------------
    RecordId idAt(int row) const;
    // Row of a record in the present order; -1 when not visible.
    int rowOf(RecordId id) const;
    QVariant valueAt(int row, int field) const;
    QVariant valueAt(int row, const QString& fieldName) const;
    // Where the UTF-8 bytes of a row's text value lie, when the dataset
    // holds them as loaded (packed rows not edited since): for readers of
    // many values that write UTF-8 (exports), without a QString a value.
    // False for any other value (then read it with valueAt()).
    bool textAt(int row, int field, const char** bytes, int* size) const;
    RecordRef recordAt(int row) const;

    // --- editing -----------------------------------------------------------
    // edit() on an empty dataset appends, as grids expect when typing into
    // an empty list.
    void edit();
    // insert(): a new record before the current one; append(): at the end.
    // onNewRecord() fills defaults; a record nobody wrote to is cancelled
    // instead of posted when the cursor leaves it.
    void insert();
    void append();
    // Stores the edit buffer: beforePost (may refuse by throwing), then the
    // record checks (required fields, subclass rules), then the store.
    // Does nothing in Browse.
    void post();
    // Drops the edit buffer (a record being inserted disappears).
    void cancel();
    // Appends one record per row, as append(), setValue() of each of
    // `fields` (each once) to the row's value, and post() would, one record
    // after the other: the same hooks run for every record (beforeInsert,
    // onNewRecord, afterInsert, fieldChanged, beforePost, the record checks,
    // afterPost), but the controls get one reset at the end instead of
    // signals for each record, and the cursor then stands on the last one
    // (afterScroll runs once, there). For loaders of many rows. All or
    // nothing: when a value does not fit its field or a record is refused,
    // the records this call stored are taken out again (as remove() would)
    // and the error is thrown, leaving the records, the cursor and the state
    // as they were (what hooks did elsewhere stays). A pending edit is
    // posted first, as append() does. Returns the records appended.
    //
    // Here a row holds one value per field of `fields`, in that order
    // (values past them are not read).
    int appendRecords(const QList<int>& fields, const QList<QVariantList>& rows);
    // Here each row is as wide as the record, each of `fields` at the
    // field's own place (other places empty), and becomes the record's own
    // storage: the dataset keeps the rows' blocks, which spares a loader of
    // many rows an allocation and a copy of each record.
    int appendRecords(const QList<int>& fields, RecordRows rows);
    // Deletes the current record; beforeDelete() may refuse by throwing
    // (a pending edit then stays). An insert in progress is cancelled instead.
    // The cursor stays on the same row (the next record), eof() is set when
    // the last row went.
    void remove();
    // post() when editing and modified, cancel() when editing unmodified.
    void checkBrowseMode();

    // --- locate ------------------------------------------------------------
    // Finds the first row (in the present order) whose fields equal the
    // values: CaseInsensitive compares text without letter case, PartialKey
    // lets text values merely begin with the key. A null key matches nulls.
    // Moves there and returns true; returns false without moving otherwise.
    bool locate(const QStringList& fields, const QVariantList& values, LocateOptions options = {});
    bool locate(const QString& field, const QVariant& value, LocateOptions options = {});
    // Same search without moving: the value of `resultField` of the row
    // found, or an invalid QVariant.
    QVariant lookup(const QStringList& fields, const QVariantList& values, const QString& resultField) const;
    QVariant lookup(const QString& field, const QVariant& value, const QString& resultField) const;

    // --- order and filter --------------------------------------------------
    // Sorts the rows by the keys (stable; nulls first ascending, last
    // descending; text without letter case). The current record stays
    // current. An empty list returns to the natural order.
    void setSort(const QList<SortKey>& keys);
    // "Name", "Name DESC", "Code ASC;Name DESC" (";" or "," between keys).
    void setSort(const QString& sortText);
    void clearSort() { setSort(QList<SortKey>{}); }
    const QList<SortKey>& sortKeys() const { return sort_; }
    // Shows only records the predicate accepts (an empty function: all).
    // The current record stays current when it passes, else the first row.
    // A record changed so that it no longer passes stays visible until the
    // next setFilter/setSort/refresh.
    void setFilter(Filter predicate);
    void clearFilter() { setFilter(Filter{}); }
    bool isFiltered() const { return static_cast<bool>(filter_); }

    // --- batching of control updates ---------------------------------------
    // While disabled (calls nest) the model signals are held back; the last
    // enableControls() sends one reset when anything changed meanwhile.
    // The virtual hooks (afterScroll, ...) still run.
    void disableControls();
    void enableControls();
    bool controlsDisabled() const { return disabled_ > 0; }
    // True while rows are being inserted or removed (between the signals
    // announcing it and those reporting it done): no cursor moves then.
    bool changingRows() const { return rowChanges_ > 0; }
    // True while the controls hear of a reset that only put the rows shown
    // in another order (a sort): the same records with the same values, so
    // totals over them still stand.
    bool onlyReordered() const { return reordering_; }
    class ControlsDisabler {
    public:
        explicit ControlsDisabler(DataSet& ds) : ds_(ds) { ds_.disableControls(); }
        ~ControlsDisabler() { ds_.enableControls(); }
        ControlsDisabler(const ControlsDisabler&) = delete;
        ControlsDisabler& operator=(const ControlsDisabler&) = delete;

    private:
        DataSet& ds_;
    };

    DataSetEvents& events() { return events_; }

signals:
    void stateChanged(qv::DataSet::State state);
    // The cursor moved to another row or record (row -1: none).
    void currentChanged(int row);
    void rowsAboutToBeInserted(int first, int last);
    void rowsInserted(int first, int last);
    void rowsAboutToBeRemoved(int first, int last);
    void rowsRemoved(int first, int last);
    // Values of one row changed (edit buffer written, posted or cancelled).
    void rowChanged(int row);
    // Rows, order or fields may all have changed.
    void aboutToReset();
    void reset();

protected:
    struct Record {
        RecordId id = kNoRecord;
        QVariantList values;  // one per field, calculated fields included
        // A record loaded into packed rows (keepPackedRows) holds its values
        // there and none in `values` until it is edited: read them through
        // recordValue() and recordValues().
        const uchar* packed = nullptr;
    };

    // --- hooks (defaults call the matching DataSetEvents handler) -----------
    virtual void afterOpen();
    virtual void beforeClose();
    virtual void beforeInsert();
    virtual void afterInsert();
    // Fills defaults of a new record (the buffer counts as unmodified after).
    virtual void onNewRecord();
    virtual void beforeEdit();
    virtual void afterEdit();
    // Throw DataSetError to refuse the post; the edit stays open.
    virtual void beforePost();
    virtual void afterPost();
    virtual void beforeCancel();
    virtual void afterCancel();
    // Throw to refuse the delete.
    virtual void beforeDelete();
    virtual void afterDelete();
    // Throw to refuse a move.
    virtual void beforeScroll();
    virtual void afterScroll();
    // Fills the calculated fields of one record.
    virtual void calcFields(CalcRecord& rec);
    // A value of the edit buffer changed.
    virtual void fieldChanged(int field);

    // --- extension points for the members of the family --------------------
    // Ids of new records. The default counts up and never reuses an id.
    virtual RecordId allocateRecordId();
    // A record left for good (deleted, insert cancelled, all records dropped).
    virtual void releaseRecordId(RecordId id);
    // The record checks of post(), after beforePost(): the default refuses
    // null required fields. Subclasses add theirs (unique keys, ...). Throw
    // DataSetError to refuse; nothing has been stored yet.
    virtual void validateRecord(const Record& rec, bool inserting);
    // After the store took a posted record (old values: before the edit;
    // empty for an insert).
    virtual void recordPosted(const Record& rec, bool inserted, const QVariantList& oldValues);
    // After a record left the store through remove() (its last values).
    virtual void recordDeleted(const Record& rec);
    // After clearRecords() dropped every record (close, reload).
    virtual void recordsCleared();
    // appendRecords() is about to add this many records: room for the side
    // structures that recordPosted() fills.
    virtual void aboutToAppend(qsizetype count);
    // Whether a record is shown; the default applies the filter.
    virtual bool acceptRecord(const RecordRef& rec) const;
    // Puts accepted ids (given in natural order) into the shown order; the
    // default sorts by sortKeys(), stably.
    virtual void orderRows(QList<RecordId>& ids) const;
    // Row of the first match for locate/lookup; -1 when none.
    virtual int findRow(const QList<int>& fields, const QVariantList& values, LocateOptions options) const;
    // Compares two values of a field for sorting (<0, 0, >0); nulls first.
    virtual int compareValues(int field, const QVariant& a, const QVariant& b) const;

    // --- storage reachable from subclasses ---------------------------------
    // Records by id, in natural order (load and insertion order).
    const QList<RecordId>& naturalOrder() const { return natural_; }
    const Record* storedRecord(RecordId id) const;
    // Direct writes bypass hooks and checks: for loaders and subclasses.
    Record* storedRecord(RecordId id);
    // Adds a record at natural position `pos` (-1: at the end) without hooks;
    // takes a new id unless one is given. Call rebuildRows() when done.
    RecordId addRecord(QVariantList values, int pos = -1, RecordId id = kNoRecord);
    // Makes room for `count` more records before a loader adds them.
    void reserveRecords(qsizetype count);
    // Keeps rows whose views (RecordRows::rowList) become records' values,
    // until every record is dropped (clearRecords). The rows kept are
    // returned; they may still be written until their records are stored.
    RecordRows& keepRows(RecordRows rows);
    // Keeps packed rows whose rows become records (addPackedRecord) until
    // every record is dropped; returns them.
    PackedRows& keepPackedRows(PackedRows rows);
    // Adds a record whose values are a packed row that is kept, at the end
    // of the natural order, without hooks (the dataset must have no
    // calculated fields). Call rebuildRows() or showAddedRecords() when done.
    RecordId addPackedRecord(const uchar* row);
    // A stored record's value of `field`, and all its values.
    static QVariant recordValue(const Record& r, int field) {
        return r.packed ? PackedRows::value(r.packed, field) : r.values.value(field);
    }
    static QVariantList recordValues(const Record& r) { return r.packed ? PackedRows::values(r.packed) : r.values; }
    // Removes a record without hooks. Call rebuildRows() when done.
    void dropRecord(RecordId id);
    // Drops every record (pending edits cancelled) without hooks; released
    // ids go through releaseRecordId.
    void clearRecords();
    void setNaturalOrder(const QList<RecordId>& ids);
    // Shows the records just added at the end of the natural order
    // (addRecord), those from its place `from` on, after the rows shown
    // (those acceptRecord takes): the controls hear of new rows at the end,
    // so a view keeps its place, its current row and what it scrolled to.
    // With an edit under way, or a sort once no more rows are coming
    // (isReading), the rows are rebuilt instead.
    void showAddedRecords(qsizetype from);
    // Whether more rows are still to come in steps (a dataset that reads
    // its rows in steps says so while it reads).
    virtual bool isReading() const { return false; }
    // Recomputes the shown rows from the natural order (acceptRecord,
    // orderRows). Keeps the current record when it is still shown, else
    // goes to the first row. Sends a reset to the controls.
    void rebuildRows();
    // rebuildRows() where no value changed, only the order or the filter
    // (setSort, setFilter, the order made once rows read in steps are in):
    // when the same records stay shown, the reset says so (onlyReordered).
    void reorderRows();
    // Converts a value to a field's type and size (throws when it cannot).
    QVariant convertValue(int field, const QVariant& v) const;
    // Recomputes the calculated fields of the values (no-op without any).
    void recalc(RecordId id, QVariantList& values);
    // Becomes Browse without records from Inactive (for open() variants).
    void activate();
    // Set while a subclass fills records: read-only fields can be written.
    bool loading_ = false;

    // Signal helpers that respect disableControls().
    void notifyReset();
    void notifyCurrent();

private:
    friend class RecordRef;
    friend class CalcRecord;
    friend class Field;

    void checkActive() const;
    void checkCanModify() const;
    void setState(State s);
    void rebuild(bool orderOnly);
    void beginNew(bool appendAtEnd);
    // Empties the edit buffer and returns to Browse (post, cancel, a failed
    // bulk append, clearing).
    void dropEditBuffer();
    int requireField(const QString& name) const;
    void moveTo(int row, bool bofFlag, bool eofFlag);
    // setValue() on the edit buffer once the field is known to be writable
    // (`calculate`: whether the dataset has calculated fields to update).
    void writeBuffer(int field, QVariant v, bool calculate);
    // The record shown at a row: the edit buffer for the record being
    // edited; null when there is none.
    const Record* shownRecord(int row) const;
    void invalidateRowIndex() const { rowIndexValid_ = false; }
    // The record store: find, put (new or replacing), take out.
    const Record* findRecord(RecordId id) const;
    Record* findRecord(RecordId id) { return const_cast<Record*>(std::as_const(*this).findRecord(id)); }
    Record& putRecord(Record rec);
    Record takeRecord(RecordId id);
    // The place a value of the edit buffer is written.
    QVariant& bufferValue(int field);
    // The loop of both appendRecords(): makeRow(r, given) returns the values
    // row r starts with (with `given` set to the values of `fields`) and the
    // place where they lie when they are written in place.
    template <typename MakeRow>
    int appendEach(const QList<int>& fields, qsizetype count, MakeRow makeRow);
    bool hasCalculated() const;

    QList<FieldDef> fields_;
    mutable QHash<QString, int> fieldLookup_;  // lower-case name -> index
    State state_ = Inactive;
    bool readOnly_ = false;

    // Rows whose views are records' values (keepRows); declared before the
    // records so they go after them.
    std::vector<std::unique_ptr<RecordRows>> rows_;
    std::vector<std::unique_ptr<PackedRows>> packedRows_;
    // Records by id: record `id` at slot id - firstId_ (ids are small and
    // mostly consecutive: counted up, or reused by a member). A free slot
    // has the id kNoRecord.
    SlotChunks<Record> store_;
    RecordId firstId_ = 0;
    qsizetype stored_ = 0;
    QList<RecordId> natural_;
    QList<RecordId> view_;
    mutable QHash<RecordId, int> rowIndex_;
    mutable bool rowIndexValid_ = false;
    RecordId nextId_ = 0;

    int cur_ = -1;
    bool bof_ = true;
    bool eof_ = true;

    // Edit buffer. While appendRecords() makes a record in the place of a
    // kept row, inPlace_ is that row and the buffer's values are its view.
    Record buffer_;
    QVariant* inPlace_ = nullptr;
    QVariantList oldValues_;
    bool modified_ = false;
    RecordId insertBefore_ = kNoRecord;  // natural position of an insert

    QList<SortKey> sort_;
    Filter filter_;

    int disabled_ = 0;
    int rowChanges_ = 0;
    struct RowChange {
        explicit RowChange(int& n) : n_(n) { ++n_; }
        ~RowChange() { --n_; }
        int& n_;
    };
    bool pendingReset_ = false;
    bool reordering_ = false;
    int notifiedRow_ = -2;
    RecordId notifiedId_ = -2;

    DataSetEvents events_;
};

}  // namespace qv
