/*
 * Implements a DataSet that keeps its records in memory, orders them through indexes made of
 * record ids, and lets several attached tables work on the same records. A posted or deleted
 * record reaches recordPosted or recordDeleted, which update this table's indexes, mirror the
 * change into the other open tables of the group and then refresh the rows. Each table holds its
 * own records and indexes, while the id pool is shared, so one id names the same record throughout
 * a group. Which records show is decided by acceptRecord (master link, then filter), and their
 * sequence by orderRows from the active index. Field definitions have to be applied before indexes
 * are created, because an index stores field slots rather than names.
 */
#include "components/memtable/mem_table.h"

#include <QFile>
#include <QMutexLocker>
#include <QSet>
#include <algorithm>
#include <cmath>

#include "foundation/messages.h"

namespace qv {

namespace {

const QString kDuplicate = QStringLiteral("Duplicate index value. Operation aborted.");

// Empty parts are dropped, so "A; ;B;" gives the two names A and B, and a text of blanks or
// semicolons gives an empty list, which callers test for.
QStringList splitNames(const QString& text) {
    QStringList out;
    for (const QString& part : text.split(QLatin1Char(';'))) {
        const QString name = part.trimmed();
        if (!name.isEmpty()) out << name;
    }
    return out;
}

// Types without a case of their own end up as text. An unsupported type would therefore pass
// silently, which is why applyFieldDefs calls storable first.
int metaTypeOf(TFieldType t) {
    switch (t) {
    case ftSmallint: case ftInteger: case ftWord: case ftAutoInc: return QMetaType::Int;
    case ftLargeint: return QMetaType::LongLong;
    case ftBoolean: return QMetaType::Bool;
    case ftFloat: case ftCurrency: case ftBCD: return QMetaType::Double;
    case ftDate: return QMetaType::QDate;
    case ftTime: return QMetaType::QTime;
    case ftDateTime: return QMetaType::QDateTime;
    case ftBytes: case ftVarBytes: case ftBlob: case ftGraphic: case ftParadoxOle: case ftDBaseOle:
    case ftTypedBinary:
        return QMetaType::QByteArray;
    default: return QMetaType::QString;
    }
}

// Types a table can hold. Structured (ADT, array) fields need child
// definitions, which this field model does not have.
bool storable(TFieldType t) { return t >= ftString && t <= ftLargeint && t != ftCursor; }

// Being storable is not enough to be a key: ftBlob and ftVarBytes, for example, can be held in a
// field but are refused here, and resolveFields then throws.
bool indexable(TFieldType t) {
    switch (t) {
    case ftString: case ftSmallint: case ftInteger: case ftWord: case ftBoolean: case ftFloat: case ftCurrency:
    case ftBCD: case ftDate: case ftTime: case ftDateTime: case ftBytes: case ftAutoInc: case ftFixedChar:
    case ftWideString: case ftLargeint: case ftADT: case ftArray:
        return true;
    default:
        return false;
    }
}

// A string of size 30 gets width 30; for the other types the declared size plays no part.
int defaultWidth(TFieldType t, int size) {
    if (isStringType(t)) return size;
    if (t == ftBoolean) return 5;
    return 10;
}

bool isNull(const QVariant& v) { return !v.isValid() || v.isNull(); }

// A number or text that a field takes unchanged: converting it would only
// copy it.
bool fitsAsItIs(const FieldDef& f, const QVariant& v) {
    // The type test has to come first, because the casts below read the variant's storage directly
    // as that type.
    if (v.typeId() != f.type) return false;
    // Infinities and NaN do not pass, so they take the slower way through convertValue.
    if (f.type == QMetaType::Double) return std::isfinite(*static_cast<const double*>(v.constData()));
    // A size of 0 or less sets no limit. With size 10, a text of 10 characters passes and one of
    // 11 goes to convertValue.
    if (f.type == QMetaType::QString) return f.size <= 0 || static_cast<const QString*>(v.constData())->size() <= f.size;
    return false;
}

// Holds back this table's event handlers for the duration of a copy.
class EventsSilencer {
public:
    // The copy in saved_ is taken before the handlers are cleared. Only the nine handlers named
    // here are held back; other members of the event set stay in force.
    explicit EventsSilencer(DataSetEvents& ev) : ev_(ev), saved_(ev) {
        ev.afterInsert = nullptr;
        ev.beforeEdit = nullptr;
        ev.afterEdit = nullptr;
        ev.beforePost = nullptr;
        ev.afterPost = nullptr;
        ev.beforeDelete = nullptr;
        ev.afterDelete = nullptr;
        ev.beforeScroll = nullptr;
        ev.afterScroll = nullptr;
    }
    // Restoring in the destructor also covers a copy that ends in an exception. A handler assigned
    // to one of these nine while the object lives is overwritten here.
    ~EventsSilencer() {
        ev_.afterInsert = saved_.afterInsert;
        ev_.beforeEdit = saved_.beforeEdit;
        ev_.afterEdit = saved_.afterEdit;
        ev_.beforePost = saved_.beforePost;
        ev_.afterPost = saved_.afterPost;
        ev_.beforeDelete = saved_.beforeDelete;
        ev_.afterDelete = saved_.afterDelete;
        ev_.beforeScroll = saved_.beforeScroll;
        ev_.afterScroll = saved_.afterScroll;
    }
    EventsSilencer(const EventsSilencer&) = delete;
    EventsSilencer& operator=(const EventsSilencer&) = delete;

private:
    DataSetEvents& ev_;
    DataSetEvents saved_;
};

}  // namespace

// The row order is active from the start, so active_ has a target before any index is defined.
// Indexes hold ids and fetch the values through valuesOf, which captures this table.
TWZCustomMemTable::TWZCustomMemTable(QObject* parent)
    : DataSet(parent), pool_(std::make_shared<MemIdPool>()) {
    active_ = indexes_.rowOrder();
    indexes_.rowOrder()->valuesOf = [this](MemRecordId id) { return storedValues(id); };
}

// Closing comes first, while the group links are still in place, because releaseRecordId walks the
// group. No exception may leave a destructor, so a failure while closing is reported as a message
// instead.
TWZCustomMemTable::~TWZCustomMemTable() {
    try {
        close();
    } catch (const std::exception& e) {
        messages().error(QString::fromUtf8(e.what()));
    }
    // Attached tables keep their copies of the records and the shared ids.
    for (TWZCustomMemTable* a : std::as_const(attachments_)) a->attachedTo_ = nullptr;
    attachments_.clear();
    if (attachedTo_) attachedTo_->attachments_.removeOne(this);
    attachedTo_ = nullptr;
    for (const auto& c : std::as_const(masterConnections_)) disconnect(c);
}

// Hands out a pointer into the store, not a copy, so it must not be kept across changes to the
// records. An id this table does not hold gives null.
const QVariantList* TWZCustomMemTable::storedValues(RecordId id) const {
    const Record* r = storedRecord(id);
    return r ? &r->values : nullptr;
}

// --- structure ---------------------------------------------------------------

void TWZCustomMemTable::AddFieldDef(const QString& name, TFieldType type, int size, bool required,
                                    TFieldKind kind) {
    // This only extends the list of definitions. The fields themselves appear when applyFieldDefs
    // runs, from CreateTable or from opening a table that has no fields yet.
    TFieldDef d;
    d.name = name;
    d.type = type;
    d.size = size;
    d.required = required;
    d.kind = kind;
    fieldDefs_.append(d);
}

// The index itself is made later: by applyFieldDefs, on opening, or by rebuildIndexes if the table
// is already open.
void TWZCustomMemTable::AddIndexDef(const QString& name, const QString& fields, TIndexOptions options) {
    indexDefs_.append(TIndexDef{name, fields, options});
}

void TWZCustomMemTable::CreateTable() {
    if (isActive()) throw DataSetError(QStringLiteral("Cannot perform this operation on an open dataset"));
    applyFieldDefs();
}

// The new field lists are completed in locals before the table is touched, so an unsupported type
// throws while the old fields and indexes are still in place.
void TWZCustomMemTable::applyFieldDefs() {
    QList<FieldDef> defs;
    QList<FieldInfo> info;
    for (TFieldDef& d : fieldDefs_) {
        // The loop runs over references, so the replacement type is written back into fieldDefs_
        // and is also what an attached table later copies.
        if (d.type == ftWideString) d.type = ftString;
        if (d.type == ftBCD) d.type = ftCurrency;
        if (!storable(d.type))
            throw EMemTableError(QStringLiteral("Fielddef ") + d.name + QStringLiteral(" (") + d.name +
                                 QStringLiteral(")") +
                                 QStringLiteral(" Datatype %1 not supported.)").arg(int(d.type)));
        FieldDef f;
        f.name = d.name;
        f.type = metaTypeOf(d.type);
        // Only text fields carry a size limit into the base class; the declared size of the others
        // survives in info_.
        f.size = isStringType(d.type) ? d.size : 0;
        f.required = d.required;
        f.calculated = d.kind == fkCalculated || d.kind == fkInternalCalc;
        defs << f;
        FieldInfo fi;
        fi.type = d.type;
        fi.kind = d.kind;
        fi.size = d.size;
        fi.displayWidth = defaultWidth(d.type, d.size);
        info << fi;
    }
    // The previous indexes refer to the previous fields.
    indexes_.dropNamed();
    // The active index may be among those just dropped, so the pointer is moved before anything
    // can use it.
    active_ = indexes_.rowOrder();
    setFieldDefs(defs);
    info_ = info;
    // This must follow the two assignments above: createIndex looks names up in the new fields and
    // reads their types from info_.
    for (const TIndexDef& def : std::as_const(indexDefs_)) createIndex(def);
}

void TWZCustomMemTable::open() {
    if (isActive()) return;
    // Definitions are applied only while there are no fields. Those added after that need an
    // explicit CreateTable on the closed table.
    if (fieldCount() == 0 && !fieldDefs_.isEmpty()) applyFieldDefs();
    DataSet::open();
}

// info_ runs parallel to the field list, one entry per field. A slot outside it gives a neutral
// default in this and the following getters, and the setters ignore it.
TFieldType TWZCustomMemTable::fieldType(int field) const {
    return field >= 0 && field < info_.size() ? info_.at(field).type : ftUnknown;
}
TFieldKind TWZCustomMemTable::fieldKind(int field) const {
    return field >= 0 && field < info_.size() ? info_.at(field).kind : fkData;
}
int TWZCustomMemTable::fieldSize(int field) const {
    return field >= 0 && field < info_.size() ? info_.at(field).size : 0;
}
QString TWZCustomMemTable::editMask(int field) const {
    return field >= 0 && field < info_.size() ? info_.at(field).editMask : QString();
}
void TWZCustomMemTable::setEditMask(int field, const QString& mask) {
    if (field >= 0 && field < info_.size()) info_[field].editMask = mask;
}
int TWZCustomMemTable::displayWidth(int field) const {
    return field >= 0 && field < info_.size() ? info_.at(field).displayWidth : 0;
}
void TWZCustomMemTable::setDisplayWidth(int field, int width) {
    if (field >= 0 && field < info_.size()) info_[field].displayWidth = width;
}
bool TWZCustomMemTable::isVisible(int field) const {
    return field >= 0 && field < info_.size() ? info_.at(field).visible : false;
}
void TWZCustomMemTable::setVisible(int field, bool visible) {
    if (field >= 0 && field < info_.size()) info_[field].visible = visible;
}

// --- indexes -------------------------------------------------------------------

QVector<KeyField> TWZCustomMemTable::resolveFields(const QString& fieldText, bool forIndex) {
    QVector<KeyField> out;
    bool calculated = false;
    // The order of the names is the order of the key: "City;Name" compares City first and Name
    // only among equal cities.
    for (const QString& name : splitNames(fieldText)) {
        const int f = fieldIndex(name);
        if (f < 0) throw DataSetError(QStringLiteral("Field '%1' not found").arg(name));
        const TFieldType t = fieldType(f);
        const TFieldKind k = fieldKind(f);
        if ((k != fkData && k != fkCalculated && k != fkInternalCalc) || !indexable(t))
            throw DataSetError(QStringLiteral("Can't index on field %1").arg(fieldDef(f).label()));
        if (k != fkData) calculated = true;
        out << KeyField{f, t};
    }
    // refillIndex reads this flag to decide whether calculated values have to be worked out before
    // sorting. Callers that only want the fields resolved pass false and leave it alone.
    if (forIndex) recalcOnIndex_ = calculated;
    return out;
}

// Ownership passes to indexes_, and the returned pointer stays valid only until that index is
// removed or dropNamed runs. Field names are resolved before the index is added, so a bad
// definition throws without leaving a half-made index behind.
TWzIndex* TWZCustomMemTable::createIndex(const TIndexDef& def) {
    auto index = std::make_unique<TWzIndex>();
    index->name = def.name;
    index->fieldText = def.fields;
    index->options = def.options;
    if (def.options.testFlag(ixDescending)) index->compareOptions |= mtcoDescending;
    if (def.options.testFlag(ixCaseInsensitive)) index->compareOptions |= mtcoCaseInsensitive;
    index->fields = resolveFields(def.fields, true);
    index->keyed = true;
    index->valuesOf = [this](MemRecordId id) { return storedValues(id); };
    TWzIndex* made = indexes_.add(std::move(index));
    // With no records there is nothing to sort, and later inserts place their ids one at a time.
    if (!naturalOrder().isEmpty()) refillIndex(made);
    return made;
}

void TWZCustomMemTable::refillIndex(TWzIndex* index) {
    // The row order has no entries to sort; orderRows leaves that case to the base class.
    if (index->rowOrder) {
        index->sorted = true;
        return;
    }
    QVector<MemRecordId> ids;
    {
        // The mutex belongs to the pool, so it is common to the whole group. The inner block ends
        // the lock before the sorting starts.
        QMutexLocker lock(&pool_->mutex());
        ids.reserve(naturalOrder().size());
        for (RecordId id : naturalOrder()) ids << id;
        // Ids go in ascending whatever the row order is, so a refill starts from the same sequence
        // each time.
        std::sort(ids.begin(), ids.end());
        // Calculated key fields must hold their values in the store before the refill, because the
        // index compares what storedValues returns.
        if (recalcOnIndex_) {
            for (RecordId id : std::as_const(ids))
                if (Record* r = storedRecord(id)) recalc(id, r->values);
        }
    }
    index->refill(ids);
}

void TWZCustomMemTable::buildIndexes() {
    // The name is remembered rather than the pointer, since dropNamed ends the old index objects.
    // If no definition has that name any more, the row order remains active.
    const QString keepName = active_ && !active_->rowOrder ? active_->name : QString();
    indexes_.dropNamed();
    active_ = indexes_.rowOrder();
    for (const TIndexDef& def : std::as_const(indexDefs_)) createIndex(def);
    if (!keepName.isEmpty())
        if (TWzIndex* again = indexes_.find(keepName)) active_ = again;
}

// Unlike buildIndexes, this keeps the indexes that are still defined. It removes the others,
// creates the missing ones and refills those that have fallen behind.
void TWZCustomMemTable::rebuildIndexes() {
    // Drop the indexes whose definitions are gone.
    QList<TWzIndex*> gone;
    for (const auto& index : indexes_.named()) {
        bool defined = false;
        for (const TIndexDef& def : std::as_const(indexDefs_))
            if (def.name.compare(index->name, Qt::CaseInsensitive) == 0) defined = true;
        // Candidates are collected first and removed in a second loop, because removing them here
        // would change the container being walked.
        if (!defined) gone << index.get();
    }
    for (TWzIndex* index : std::as_const(gone)) {
        // The active pointer and both stored selections have to go before the index does, or they
        // would name something that no longer exists.
        if (index == active_) {
            active_ = indexes_.rowOrder();
            indexFieldNames_.clear();
            indexName_.clear();
        }
        indexes_.remove(index);
    }
    for (const TIndexDef& def : std::as_const(indexDefs_))
        if (!indexes_.find(def.name)) createIndex(def);
    for (const auto& index : indexes_.named())
        if (!index->sorted) refillIndex(index.get());
}

void TWZCustomMemTable::setEnableIndexes(bool on) {
    if (on == enableIndexes_) return;
    // Switching off costs nothing at once: from then on the index updates mark indexes as unsorted
    // instead of placing ids, and unique keys are not checked by validateRecord.
    enableIndexes_ = on;
    if (on && isActive()) {
        // Indexes that missed changes while switched off catch up now, so
        // the active order never shows a stale list.
        for (const auto& index : indexes_.named())
            if (!index->sorted && index->isMaintained()) refillIndex(index.get());
        if (active_ != indexes_.rowOrder()) rebuildRows();
    }
}

void TWZCustomMemTable::switchIndex(TWzIndex* index) {
    // A pending edit has to be settled before the rows change their order under it.
    checkBrowseMode();
    active_ = index;
    if (index->rowOrder) {
        indexFieldNames_.clear();
        indexName_.clear();
    } else {
        // Both stored selections follow the active index, whichever of the two was used to choose
        // it, so reopening the table finds the same order again.
        indexFieldNames_ = index->fieldText;
        indexName_ = index->name;
    }
    // The master key is laid out by the fields of the active index, so a new index calls for a new
    // key and not just a new order.
    if (master_) masterChanged();
    else rebuildRows();
}

void TWZCustomMemTable::setIndexName(const QString& name) {
    // The indexes of a closed table may not exist yet, so the name is kept unchecked and resolved
    // by applyStoredIndexSelection. On an open table an unknown name throws at once.
    if (!isActive()) {
        indexName_ = name;
        return;
    }
    if (name.isEmpty()) {
        switchIndex(indexes_.rowOrder());
        return;
    }
    TWzIndex* index = indexes_.find(name);
    if (!index) throw EMemTableError(QStringLiteral("Index %1 does not exist").arg(name));
    switchIndex(index);
}

void TWZCustomMemTable::setIndexFieldNames(const QString& fields) {
    if (!isActive()) {
        indexFieldNames_ = fields;
        return;
    }
    if (fields.isEmpty()) {
        switchIndex(indexes_.rowOrder());
        return;
    }
    // When no index covers these fields the current order stays and no error is raised, unlike an
    // unknown name in setIndexName.
    if (TWzIndex* index = indexes_.findByFields(fields)) switchIndex(index);
}

void TWZCustomMemTable::applyStoredIndexSelection() {
    const QString byFields = indexFieldNames_;
    const QString byName = indexName_;
    // Field names take precedence: if both selections are stored, the index name is not consulted.
    // This only sets active_; afterOpen builds the rows next.
    if (!byFields.isEmpty()) {
        if (TWzIndex* index = indexes_.findByFields(byFields)) {
            active_ = index;
            indexName_ = index->name;
        }
    } else if (!byName.isEmpty()) {
        TWzIndex* index = indexes_.find(byName);
        if (!index) throw EMemTableError(QStringLiteral("Index %1 does not exist").arg(byName));
        active_ = index;
        indexFieldNames_ = index->fieldText;
    }
}

// --- open / close --------------------------------------------------------------

void TWZCustomMemTable::afterOpen() {
    // The order matters: fillFromGroup refills the indexes made here, the stored selection can
    // only be resolved among existing indexes, and the rows need both the records and the active
    // order.
    buildIndexes();
    fillFromGroup();
    applyStoredIndexSelection();
    if (master_) masterChanged();
    else rebuildRows();
    // A missing file is no error, so a persistent table that has never been saved opens without
    // loading.
    if (persistent_ && !persistentFile_.isEmpty() && QFile::exists(persistentFile_)) {
        persistentLoad();
        first();
    }
    DataSet::afterOpen();
}

void TWZCustomMemTable::beforeClose() {
    // Saving happens here because the records are still in the store before the close goes on.
    if (persistent_ && !persistentFile_.isEmpty()) persistentSave();
    DataSet::beforeClose();
}

// --- records shared with attached tables -------------------------------------------

QList<TWZCustomMemTable*> TWZCustomMemTable::group() const {
    // The owner comes first, followed by its attachments, so each member sees the same list. This
    // table is in it too, hence the "t != this" tests in the callers.
    QList<TWZCustomMemTable*> out;
    TWZCustomMemTable* o = owner();
    out << o;
    for (TWZCustomMemTable* a : std::as_const(o->attachments_)) out << a;
    return out;
}

void TWZCustomMemTable::fillFromGroup() {
    TWZCustomMemTable* from = nullptr;
    // One open table is enough as a source, since open members mirror each other's changes. The
    // records are copied under their existing ids.
    for (TWZCustomMemTable* t : group())
        if (t != this && t->isActive()) {
            from = t;
            break;
        }
    if (!from) {
        // Nobody else holds records of this id range: start afresh.
        pool_->reset();
        return;
    }
    mirroring_ = true;
    for (RecordId id : from->naturalOrder())
        if (const Record* r = from->storedRecord(id)) addRecord(r->values, -1, id);
    mirroring_ = false;
    // The indexes are filled once after the copy instead of being updated for each record.
    for (const auto& index : indexes_.named()) refillIndex(index.get());
}

void TWZCustomMemTable::setAttachedTo(TWZCustomMemTable* table) {
    if (table == this) throw EMemTableError(QStringLiteral("Cant attach memorytable to it self."));
    // These two checks keep a group one level deep: an owner is never attached itself, and an
    // attachment has no attachments. group() relies on this when it looks only at the owner's
    // list.
    if (table && table->attachedTo_)
        throw EMemTableError(QStringLiteral("Cant attach to another table which itself is an attachment."));
    if (table && !attachments_.isEmpty())
        throw EMemTableError(QStringLiteral("Cant attach a table which has attachments itself."));
    if (table == attachedTo_) return;
    // The table closes while it still belongs to its old group, so that ids given back meanwhile
    // go to the old pool.
    close();
    leaveGroup();
    if (!table) return;
    attachedTo_ = table;
    table->attachments_ << this;
    pool_ = table->pool_;
    if (!table->isActive()) table->open();
    // Fields are copied from the owner, index definitions are not. This table's own index
    // definitions are resolved against the new fields, so they must name fields the owner has.
    fieldDefs_ = table->fieldDefs_;
    applyFieldDefs();
    // applyFieldDefs starts from plain definitions, so labels, read-only flags, masks, widths and
    // visibility are carried over separately. The records follow when this table is opened.
    for (int i = 0; i < fieldCount() && i < table->fieldCount(); ++i) {
        fieldDef(i).displayLabel = table->fieldDef(i).displayLabel;
        fieldDef(i).readOnly = table->fieldDef(i).readOnly;
        info_[i] = table->info_.at(i);
    }
}

void TWZCustomMemTable::leaveGroup() {
    if (!attachedTo_) return;
    attachedTo_->attachments_.removeOne(this);
    attachedTo_ = nullptr;
    // The old pool stays with the former group. A fresh one keeps the ids taken here from
    // colliding with or using up those of the group.
    pool_ = std::make_shared<MemIdPool>();
}

// Called on the other members of the group after one table has posted. The old values are passed
// along because the indexes here need them to find the entry that is to move.
void TWZCustomMemTable::mirrorPosted(const Record& rec, bool inserted, const QVariantList& oldValues) {
    if (!isActive()) return;
    mirroring_ = true;
    if (inserted) {
        if (!storedRecord(rec.id)) addRecord(rec.values, -1, rec.id);
    } else if (Record* mine = storedRecord(rec.id)) {
        mine->values = rec.values;
    }
    mirroring_ = false;
    const Record* mine = storedRecord(rec.id);
    if (!mine) return;
    if (inserted) indexInserted(*mine);
    else indexModified(*mine, oldValues);
}

void TWZCustomMemTable::mirrorDeleted(const Record& rec) {
    if (!isActive() || !storedRecord(rec.id)) return;
    // The index entry goes before the record, using the values passed in. While mirroring_ is set,
    // releaseRecordId ignores requests, so the id is given back by the table where the deletion
    // began and not a second time here.
    indexDeleted(rec);
    mirroring_ = true;
    dropRecord(rec.id);
    mirroring_ = false;
}

void TWZCustomMemTable::indexInserted(const Record& rec) {
    for (const auto& index : indexes_.named()) {
        if (enableIndexes_ && index->isMaintained()) {
            index->entries.insert(index->insertionPoint(rec.values), rec.id);
            index->sorted = true;
        } else {
            // An index that is not kept up to date is only marked here; setEnableIndexes or
            // rebuildIndexes refills it later.
            index->sorted = false;
        }
    }
}

void TWZCustomMemTable::indexModified(const Record& rec, const QVariantList& oldValues) {
    for (const auto& index : indexes_.named()) {
        if (enableIndexes_ && index->isMaintained()) {
            // The record already holds its new values while its entry still sits at the old place.
            // If a name changes from Adams to Young, the entry has to be looked for under Adams
            // and is then inserted anew under Young.
            const int at = index->findRecord(rec.id, &oldValues);
            if (at >= 0) index->entries.removeAt(at);
            index->entries.insert(index->insertionPoint(rec.values), rec.id);
            index->sorted = true;
        } else {
            index->sorted = false;
        }
    }
}

void TWZCustomMemTable::indexDeleted(const Record& rec) {
    for (const auto& index : indexes_.named()) {
        // A deleted record never stays behind in an index, maintained or
        // not: its id may soon name another record.
        const int at = index->findRecord(rec.id, &rec.values);
        if (at >= 0) index->entries.removeAt(at);
        if (!enableIndexes_ || !index->isMaintained()) index->sorted = false;
    }
}

void TWZCustomMemTable::refreshAfterChange(bool orderMayChange) {
    // Only an order by index can shift through a changed value, and only a browsing table
    // rebuilds, so that an edit in progress is not disturbed. During file loading the rebuild is
    // left out for each record.
    if (orderMayChange && !fileLoading_ && active_ != indexes_.rowOrder() && state() == Browse) rebuildRows();
    // With this switched off, the other tables already have the mirrored record and index entries,
    // but this call does not rebuild their rows.
    if (!attachedAutoRefresh_) return;
    for (TWZCustomMemTable* t : group())
        if (t != this && t->isActive() && t->state() == Browse) t->rebuildRows();
}

RecordId TWZCustomMemTable::allocateRecordId() { return pool_->take(); }

void TWZCustomMemTable::releaseRecordId(RecordId id) {
    if (mirroring_) return;
    // Records dropped all at once (closing, emptying) still sit in the store
    // while their ids are handed back; the ids restart when the table is
    // filled again, so they are not freed one by one.
    if (storedRecord(id)) return;
    // An id stays taken while another open table still stores a record under it. Giving it out
    // again would let one id name two different records within the group.
    for (TWZCustomMemTable* t : group())
        if (t != this && t->isActive() && t->storedRecord(id)) return;
    pool_->release(id);
}

// Unique indexes of every open table in the group are tested, not just this table's own, because
// the record will be mirrored into all of them. A duplicate is thus refused before any table has
// changed.
void TWZCustomMemTable::validateRecord(const Record& rec, bool inserting) {
    DataSet::validateRecord(rec, inserting);
    if (!enableIndexes_) return;
    for (TWZCustomMemTable* t : group()) {
        if (t != this && !t->isActive()) continue;
        for (const auto& index : t->indexes_.named())
            if (index->isUnique() && index->isMaintained() && index->hasDuplicate(rec.values, rec.id))
                throw EMemTableError(kDuplicate);
    }
}

void TWZCustomMemTable::recordPosted(const Record& rec, bool inserted, const QVariantList& oldValues) {
    DataSet::recordPosted(rec, inserted, oldValues);
    if (inserted) indexInserted(rec);
    else indexModified(rec, oldValues);
    // The mirrors have to be complete before the refresh, since rebuilding another table's rows
    // reads its own records and indexes.
    for (TWZCustomMemTable* t : group())
        if (t != this) t->mirrorPosted(rec, inserted, oldValues);
    refreshAfterChange(true);
}

void TWZCustomMemTable::recordDeleted(const Record& rec) {
    DataSet::recordDeleted(rec);
    indexDeleted(rec);
    for (TWZCustomMemTable* t : group())
        if (t != this) t->mirrorDeleted(rec);
    // Taking a record out leaves the remaining ones in the same sequence, so this table needs no
    // reordering.
    refreshAfterChange(false);
}

void TWZCustomMemTable::recordsCleared() {
    DataSet::recordsCleared();
    for (const auto& index : indexes_.named()) {
        index->entries.clear();
        // An empty list is in order by definition, so an index that had fallen behind needs no
        // refill after clearing.
        index->sorted = true;
    }
}

// Every open table of the group is emptied, and edits are cancelled first because their records
// are about to disappear.
void TWZCustomMemTable::EmptyTable() {
    ControlsDisabler quiet(*this);
    if (isEditing()) cancel();
    for (TWZCustomMemTable* t : group()) {
        if (!t->isActive()) continue;
        if (t != this && t->isEditing()) t->cancel();
        t->clearRecords();  // empties its indexes too
    }
    // The ids may restart only once the whole group is empty; otherwise a new record could receive
    // an id that another table still uses.
    pool_->reset();
    for (TWZCustomMemTable* t : group())
        if (t != this && t->isActive()) t->rebuildRows();
    if (isActive()) {
        rebuildRows();
        first();
    }
}

// Adds a batch all or nothing, without going through append and post for each record. If the 40th
// record breaks a unique key, the 39 before it are taken back and the exception goes on to the
// caller. The list is taken by value so that its values can be converted in place and moved into
// the store. The return value is the number of records added.
int TWZCustomMemTable::AppendRecords(QList<QVariantList> records) {
    if (!isActive()) throw DataSetError(QStringLiteral("Cannot perform this operation on a closed dataset"));
    if (isReadOnly()) throw DataSetError(QStringLiteral("Cannot modify a read-only dataset"));
    checkBrowseMode();
    if (records.isEmpty()) return 0;
    const int n = fieldCount();
    const QList<TWZCustomMemTable*> others = [this] {
        QList<TWZCustomMemTable*> out = group();
        out.removeOne(this);
        return out;
    }();
    QList<RecordId> added;
    added.reserve(records.size());
    try {
        for (QVariantList& values : records) {
            // Records of the wrong length are adjusted: with three fields, two values leave the
            // third null, and of five values the last two are dropped.
            values.resize(n);
            for (int i = 0; i < n; ++i) {
                const FieldDef& f = fieldDef(i);
                // Values supplied for calculated fields are discarded; recalc fills them in below.
                if (f.calculated) values[i] = QVariant();
                else if (!fitsAsItIs(f, values.at(i))) values[i] = convertValue(i, values.at(i));
            }
            const RecordId id = allocateRecordId();
            try {
                // Calculated values come before the check, because a unique index may be built on
                // them.
                recalc(id, values);
                validateRecord(Record{id, values}, true);
            } catch (...) {
                // This record is not in any store yet, so the outer handler does not know it and
                // its id has to be given back here.
                releaseRecordId(id);
                throw;
            }
            addRecord(std::move(values), -1, id);
            added << id;
            // The values have been moved away, so the record is read back from the store.
            const Record& rec = *storedRecord(id);
            // Indexes and mirrors are updated record by record, so that the next validateRecord
            // also finds duplicates within the same batch.
            indexInserted(rec);
            for (TWZCustomMemTable* t : others) t->mirrorPosted(rec, true, {});
        }
    } catch (...) {
        // Taken back newest first, so the ids are handed out again in the
        // order they were taken.
        for (auto it = added.crbegin(); it != added.crend(); ++it) {
            const Record rec = *storedRecord(*it);
            indexDeleted(rec);
            // The other tables drop their copies before this one does, so no other member still
            // holds the id when it is released.
            for (TWZCustomMemTable* t : others) t->mirrorDeleted(rec);
            dropRecord(*it);
        }
        throw;
    }
    // The rows are rebuilt once for the whole batch instead of once per record.
    rebuildRows();
    if (attachedAutoRefresh_)
        for (TWZCustomMemTable* t : others)
            if (t->isActive() && t->state() == Browse) t->rebuildRows();
    return int(added.size());
}

// --- order, filter, master / detail ------------------------------------------------

void TWZCustomMemTable::orderRows(QList<RecordId>& ids) const {
    if (active_ == indexes_.rowOrder()) {
        DataSet::orderRows(ids);
        return;
    }
    QSet<RecordId> accepted(ids.cbegin(), ids.cend());
    QList<RecordId> out;
    out.reserve(ids.size());
    // Walks the index and keeps the ids that were asked for. With ids 1, 2, 3, 4 and entries 3, 1,
    // 2 the result is 3, 1, 2, and then 4 from the loop below. Removing each id as it is used also
    // keeps one from appearing twice.
    for (MemRecordId id : active_->entries)
        if (accepted.remove(id)) out << id;
    // Records the index missed (switched off, not maintained) follow in row
    // order until it is refilled.
    if (!accepted.isEmpty())
        for (RecordId id : std::as_const(ids))
            if (accepted.contains(id)) out << id;
    ids = out;
}

bool TWZCustomMemTable::passesMaster(const QVariantList& values) const {
    if (!masterLinked_ || !active_) return true;
    TWzMemTableCompareOptions opts = active_->compareOptions;
    // Only equality with the master key counts here, so the direction is dropped.
    // Case-insensitivity stays, so under such an index a detail record matches its master
    // regardless of case.
    opts &= ~TWzMemTableCompareOptions(mtcoDescending);
    return compareKeys(active_->fields, masterKey_, values, opts, masterCount_) == 0;
}

bool TWZCustomMemTable::acceptRecord(const RecordRef& rec) const {
    if (masterLinked_) {
        // Only the linked key slots are filled, since passesMaster compares no others. The rest of
        // the list stays empty to save reading the whole record.
        QVariantList values(fieldCount());
        for (int i = 0; i < masterCount_ && i < active_->fields.size(); ++i) {
            const int slot = active_->fields.at(i).slot;
            values[slot] = rec.value(slot);
        }
        if (!passesMaster(values)) return false;
    }
    return DataSet::acceptRecord(rec);
}

void TWZCustomMemTable::setFiltered(bool on) {
    filtered_ = on;
    applyFilter();
}

void TWZCustomMemTable::setOnFilterRecord(std::function<bool(const RecordRef&)> handler) {
    OnFilterRecord = std::move(handler);
    applyFilter();
}

void TWZCustomMemTable::applyFilter() {
    // The handler is kept while filtering is off, so switching it on again needs no new
    // assignment. Without a handler, filtering has no effect.
    if (filtered_ && OnFilterRecord) setFilter(OnFilterRecord);
    else setFilter(Filter{});
}

void TWZCustomMemTable::setMasterSource(DataSet* master) {
    if (master == this)
        throw DataSetError(QStringLiteral("Selfreferencing master/detail relations not allowed."));
    // The old master is disconnected and the link state cleared before the new one is connected,
    // so neither its signals nor its key can still limit the rows.
    for (const auto& c : std::as_const(masterConnections_)) disconnect(c);
    masterConnections_.clear();
    master_ = master;
    masterLinked_ = false;
    masterCount_ = 0;
    masterKey_.clear();
    if (master) {
        // The slot runs inside the master's signal, and Qt does not support exceptions passing
        // through a signal emission, so they end here.
        auto follow = [this]() {
            try {
                masterChanged();
            } catch (const std::exception& e) {
                // No caller to hand the failure to: the application's box.
                messages().error(QString::fromUtf8(e.what()));
            }
        };
        masterConnections_ << connect(master, &DataSet::currentChanged, this, follow);
        masterConnections_ << connect(master, &DataSet::reset, this, follow);
        masterConnections_ << connect(master, &DataSet::stateChanged, this, follow);
        // QObject emits destroyed from its own destructor, when the DataSet part of the master is
        // already gone. The handler therefore clears the link itself and does not go through
        // masterChanged, which would read master values.
        masterConnections_ << connect(master, &QObject::destroyed, this, [this]() {
            masterLinked_ = false;
            masterCount_ = 0;
            if (isActive()) rebuildRows();
        });
    }
    if (isActive()) {
        if (master) masterChanged();
        else rebuildRows();
    }
}

void TWZCustomMemTable::setMasterFields(const QString& fields) {
    masterFields_ = fields;
    if (isActive() && master_) masterChanged();
}

void TWZCustomMemTable::masterChanged() {
    if (!isActive()) return;
    const QStringList names = splitNames(masterFields_);
    if (!master_ || names.isEmpty()) {
        const bool was = masterLinked_;
        masterLinked_ = false;
        masterCount_ = 0;
        // Rows need rebuilding only if a link was limiting them until now.
        if (was) rebuildRows();
        return;
    }
    // Master fields pair with index fields by position. Two master fields need an index of at
    // least two fields; an index with more is fine, and only its leading fields are then compared.
    if (names.size() > active_->fields.size())
        throw DataSetError(QStringLiteral("Number of masterfields doesn't correspond to number of indexfields."));
    // The key is as wide as a record and filled only at the index slots, so key and record can be
    // compared slot by slot.
    QVariantList key(fieldCount());
    for (int i = 0; i < names.size(); ++i) {
        const int slot = active_->fields.at(i).slot;
        QVariant v;
        // A closed master, or one without this field, supplies a null key value instead of an
        // error.
        if (master_->isActive() && master_->hasField(names.at(i))) v = master_->value(names.at(i));
        try {
            key[slot] = convertValue(slot, v);
        } catch (const DataSetError&) {
            // A master value that does not convert to the detail field's type is kept as it is, so
            // the link still has something to compare.
            key[slot] = v;
        }
    }
    // The edit in progress is settled before the key changes, so a new detail record is still
    // posted under the master it was started for.
    checkBrowseMode();
    masterKey_ = key;
    masterCount_ = int(names.size());
    masterLinked_ = true;
    rebuildRows();
    first();
}

void TWZCustomMemTable::onNewRecord() {
    // A new detail record starts with the master's key in its linked fields; without it the record
    // would not pass passesMaster and would drop out of view. The previous loading_ state comes
    // back on both the normal and the throwing path.
    if (masterLinked_ && active_) {
        const bool wasLoading = loading_;
        loading_ = true;
        try {
            for (int i = 0; i < masterCount_ && i < active_->fields.size(); ++i) {
                const int slot = active_->fields.at(i).slot;
                setValue(slot, masterKey_.value(slot));
            }
        } catch (...) {
            loading_ = wasLoading;
            throw;
        }
        loading_ = wasLoading;
    }
    DataSet::onNewRecord();
}

// --- search ------------------------------------------------------------------------

int TWZCustomMemTable::compareValues(int field, const QVariant& a, const QVariant& b) const {
    // Null sorts before every value, and two nulls are equal.
    const bool an = isNull(a), bn = isNull(b);
    if (an || bn) return an == bn ? 0 : (an ? -1 : 1);
    return compareFieldValues(fieldType(field), a, b, {});
}

// Returns the first matching row, or -1. It tries the active index first and falls back to
// scanning the visible rows, so an index that cannot serve the search costs speed but not the
// result.
int TWZCustomMemTable::findRow(const QList<int>& fields, const QVariantList& values, LocateOptions options) const {
    TWzMemTableCompareOptions opts;
    if (options.testFlag(LocateOption::CaseInsensitive)) opts |= mtcoCaseInsensitive;
    if (options.testFlag(LocateOption::PartialKey)) opts |= mtcoPartialKey;
    QVariantList key(fieldCount());
    QVector<KeyField> keyFields;
    for (int i = 0; i < fields.size(); ++i) {
        const int f = fields.at(i);
        try {
            // Converting first lets a key given as text, such as "12", be compared with an integer
            // field as a number.
            key[f] = convertValue(f, values.value(i));
        } catch (const DataSetError&) {
            return -1;  // a key that is no value of the field matches nothing
        }
        keyFields << KeyField{f, fieldType(f)};
    }
    // The active index answers when the fields are exactly its own and it
    // orders text the way the search compares it.
    bool sameFields = active_ && !active_->rowOrder && active_->sorted && active_->fields.size() == keyFields.size();
    for (int i = 0; sameFields && i < keyFields.size(); ++i)
        sameFields = active_->fields.at(i).slot == keyFields.at(i).slot;
    // An index that ignores case cannot serve a search that respects it, nor the other way round,
    // because equal keys would not lie together as the search expects.
    if (sameFields && active_->compareOptions.testFlag(mtcoCaseInsensitive) == opts.testFlag(mtcoCaseInsensitive)) {
        const TWzMemTableCompareOptions extra = opts & TWzMemTableCompareOptions(mtcoPartialKey);
        // Equal keys are neighbours in a sorted index, so the walk can stop at the first entry
        // that differs. An entry may belong to a record hidden by the filter or the master link;
        // rowOf then gives a negative row and the next entry is tried.
        for (int pos = active_->findFirst(key, extra); pos >= 0 && pos < active_->count(); ++pos) {
            const MemRecordId id = active_->entries.at(pos);
            if (active_->compare(key, id, extra, -1) != 0) break;
            const int row = rowOf(id);
            if (row >= 0) return row;
        }
    }
    // Otherwise (and when the index missed it) the rows are scanned in order.
    for (int row = 0; row < recordCount(); ++row) {
        const RecordRef rec = recordAt(row);
        QVariantList vals(fieldCount());
        for (const KeyField& k : std::as_const(keyFields)) vals[k.slot] = rec.value(k.slot);
        if (compareKeys(keyFields, key, vals, opts) == 0) return row;
    }
    return -1;
}

bool TWZCustomMemTable::Locate(const QString& keyFields, const QVariant& keyValues, TLocateOptions options) {
    const QStringList names = splitNames(keyFields);
    if (names.isEmpty()) throw EMemTableError(QStringLiteral("There must be at least one field"));
    QVariantList values;
    // A list supplies one value per field, while a plain value is enough only for a single field.
    if (keyValues.typeId() == QMetaType::QVariantList) {
        values = keyValues.toList();
        for (const QVariant& v : std::as_const(values))
            if (v.typeId() == QMetaType::QVariantList)
                throw EMemTableError(QStringLiteral("Values variant array has invalid dimension count"));
        if (values.size() < names.size()) throw EMemTableError(QStringLiteral("More fields than values"));
        // Surplus values are ignored: for "A;B" and the values 1, 2, 3 the search uses 1 and 2.
        values = values.mid(0, names.size());
    } else {
        if (names.size() > 1) throw EMemTableError(QStringLiteral("More fields than values"));
        values << keyValues;
    }
    LocateOptions lo;
    if (options.testFlag(loCaseInsensitive)) lo |= LocateOption::CaseInsensitive;
    if (options.testFlag(loPartialKey)) lo |= LocateOption::PartialKey;
    return locate(names, values, lo);
}

// Reads from the matching row without going through locate, so the current record is not the way
// to the result. One result field gives its plain value, several give a list in the order named,
// and no match gives an invalid variant.
QVariant TWZCustomMemTable::Lookup(const QString& keyFields, const QVariant& keyValues, const QString& resultFields) {
    const QStringList names = splitNames(keyFields);
    if (names.isEmpty()) throw EMemTableError(QStringLiteral("There must be at least one field"));
    QVariantList values;
    if (keyValues.typeId() == QMetaType::QVariantList) {
        values = keyValues.toList();
        for (const QVariant& v : std::as_const(values))
            if (v.typeId() == QMetaType::QVariantList)
                throw EMemTableError(QStringLiteral("Values variant array has invalid dimension count"));
        if (values.size() < names.size()) throw EMemTableError(QStringLiteral("More fields than values"));
        values = values.mid(0, names.size());
    } else {
        if (names.size() > 1) throw EMemTableError(QStringLiteral("More fields than values"));
        values << keyValues;
    }
    QList<int> idx;
    for (const QString& n : names) {
        const int f = fieldIndex(n);
        if (f < 0) throw DataSetError(QStringLiteral("Field '%1' not found").arg(n));
        idx << f;
    }
    QList<int> result;
    for (const QString& n : splitNames(resultFields)) {
        const int f = fieldIndex(n);
        if (f < 0) throw DataSetError(QStringLiteral("Field '%1' not found").arg(n));
        result << f;
    }
    if (!isActive()) throw DataSetError(QStringLiteral("Cannot perform this operation on a closed dataset"));
    // No options are passed, so text has to match in full and in case.
    const int row = findRow(idx, values, {});
    if (row < 0) return {};
    if (result.size() == 1) return valueAt(row, result.first());
    QVariantList out;
    for (int f : std::as_const(result)) out << valueAt(row, f);
    return out;
}

// --- copying -------------------------------------------------------------------------

int TWZCustomMemTable::LoadFromDataSet(DataSet* source, DataSet* dest, int limit) {
    return copyRecords(source, dest, limit);
}

int TWZCustomMemTable::LoadFromDataSetNoEvents(DataSet* source, DataSet* dest, int limit) {
    // Only this table's handlers are held back, not those of another table taking part in the
    // copy. The save and load callbacks such as OnSaveRecord still run.
    EventsSilencer silence(events());
    return copyRecords(source, dest, limit);
}

// Copies record by record through append and post, so the destination's own checks and events
// apply. Fields are paired by name once beforehand, and the source is left standing where the copy
// stopped.
int TWZCustomMemTable::copyRecords(DataSet* source, DataSet* dest, int limit) {
    if (!source || !dest || source == dest) return 0;
    auto* memDest = qobject_cast<TWZCustomMemTable*>(dest);
    struct Pair {
        int dest;
        int source;  // -1: not paired
        bool autoInc;
    };
    QList<Pair> pairs;
    for (int i = 0; i < dest->fieldCount(); ++i) {
        const FieldDef& d = dest->fieldDef(i);
        int s = -1;
        bool autoInc = d.autoInc;
        if (memDest) {
            const TFieldKind k = memDest->fieldKind(i);
            autoInc = autoInc || memDest->fieldType(i) == ftAutoInc;
            // In a destination of this class only plain data fields take values; calculated and
            // other kinds stay unpaired.
            if (k == fkData) s = source->fieldIndex(d.name);
        } else if (!d.calculated) {
            s = source->fieldIndex(d.name);
        }
        pairs << Pair{i, s, autoInc};
    }
    const bool fromThis = source == this;
    const bool intoThis = dest == this;
    int count = 0;
    source->first();
    while (!source->eof()) {
        // A record that OnSaveRecord refuses is skipped before anything is appended and does not
        // count towards the limit.
        if (fromThis && OnSaveRecord) {
            bool accept = true;
            OnSaveRecord(*this, accept);
            if (!accept) {
                source->next();
                continue;
            }
        }
        dest->append();
        try {
            for (const Pair& p : std::as_const(pairs)) {
                // The callbacks receive field numbers starting at 1, so slot 0 is passed as 1.
                if (fromThis && OnSaveField && p.dest < fieldCount()) OnSaveField(*this, p.dest + 1, Field(this, p.dest));
                if (p.source >= 0 && !p.autoInc) dest->setValue(p.dest, source->value(p.source));
                if (intoThis && OnLoadField) OnLoadField(*this, p.dest + 1, Field(this, p.dest));
            }
            bool accept = true;
            if (intoThis && OnLoadRecord) OnLoadRecord(*this, accept);
            if (accept) dest->post();
            else dest->cancel();
        } catch (...) {
            // The half-filled record is discarded before the exception goes on. Records posted
            // earlier stay in the destination, unlike in AppendRecords.
            if (dest->isEditing()) dest->cancel();
            throw;
        }
        source->next();
        ++count;
        // A limit below 1 copies everything; a limit of 2 stops after the second appended record.
        if (limit >= 1 && count >= limit) break;
    }
    return count;
}

}  // namespace qv
