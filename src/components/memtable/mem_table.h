#pragma once

#include <QIODevice>
#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <memory>

#include "components/memtable/memtable_index.h"
#include "components/memtable/memtable_types.h"
#include "foundation/dataset.h"

namespace qv {

class TWZCustomMemTable;

// The in-memory table: a member of the dataset family that keeps any number
// of sorted indexes over its records, links as the detail of a master
// dataset, shares its records with attached tables, copies records from and
// to other datasets and saves itself as text or binary files.
//
// Callers add their field definitions, call CreateTable() and open():
//
//   TWzMemTable t;
//   t.AddFieldDef("Code", ftString, 20);
//   t.AddFieldDef("Qty", ftFloat);
//   t.AddIndexDef("ByCode", "Code", ixUnique);
//   t.CreateTable();
//   t.open();
//
// Records keep their identity (the dataset's record id) for their whole
// life; the id of a deleted record is given to the next new one (the most
// recently freed first).
class TWZCustomMemTable : public DataSet {
    Q_OBJECT
public:
    explicit TWZCustomMemTable(QObject* parent = nullptr);
    ~TWZCustomMemTable() override;

    // Opens the table, building its fields from FieldDefs() first when
    // CreateTable() was not called.
    void open();
    using DataSet::close;
    bool Active() const { return isActive(); }
    void setActive(bool on) { on ? open() : close(); }

    // --- structure ----------------------------------------------------------
    QList<TFieldDef>& FieldDefs() { return fieldDefs_; }
    const QList<TFieldDef>& FieldDefs() const { return fieldDefs_; }
    void AddFieldDef(const QString& name, TFieldType type, int size = 0, bool required = false,
                     TFieldKind kind = fkData);
    // Builds the fields and index objects from the definitions (the table must
    // be closed; it is not opened). Wide strings become strings and BCD
    // becomes currency.
    void CreateTable();
    QList<TIndexDef>& IndexDefs() { return indexDefs_; }
    const QList<TIndexDef>& IndexDefs() const { return indexDefs_; }
    void AddIndexDef(const QString& name, const QString& fields, TIndexOptions options = {});

    // Per-field attributes beyond the dataset's own (label and read-only
    // live in fieldDef()).
    TFieldType fieldType(int field) const;
    TFieldKind fieldKind(int field) const;
    int fieldSize(int field) const;
    QString editMask(int field) const;
    void setEditMask(int field, const QString& mask);
    int displayWidth(int field) const;
    void setDisplayWidth(int field, int width);
    bool isVisible(int field) const;
    void setVisible(int field, bool visible);

    // Removes every record, empties the indexes and restarts the ids at 0;
    // the table stays open. Tables sharing the records are emptied with it.
    void EmptyTable();

    // Appends records in one go, each given as its values in field order
    // (missing values are null; calculated fields are computed). Values are
    // converted as setValue() converts them and each record is checked as
    // post() checks it (required fields, unique indexes); read-only fields
    // are filled, as loading a file fills them. The insert and post handlers
    // do not run, and the controls get one reset at the end instead of a
    // notification per record. A refused record throws and leaves the table
    // as it was before the call. A pending edit is posted first; the cursor
    // stays on its record. Returns the number of records appended.
    int AppendRecords(QList<QVariantList> records);

    // --- indexes ------------------------------------------------------------
    QString IndexName() const { return indexName_; }
    // On an open table the index must exist ("Index %s does not exist").
    void setIndexName(const QString& name);
    QString IndexFieldNames() const { return indexFieldNames_; }
    // Selects the index whose field text is exactly this; does nothing when
    // none has it; an empty text selects the row order.
    void setIndexFieldNames(const QString& fields);
    bool EnableIndexes() const { return enableIndexes_; }
    // Switching indexes back on refills the ones that missed changes.
    void setEnableIndexes(bool on);
    const TWzIndexes& indexes() const { return indexes_; }
    TWzIndex* activeIndex() const { return active_; }
    bool RecalcOnIndex() const { return recalcOnIndex_; }

    // --- search -------------------------------------------------------------
    // Key fields separated by ";"; one value for one field, a QVariantList of
    // one value per field for several.
    bool Locate(const QString& keyFields, const QVariant& keyValues, TLocateOptions options = {});
    // The result field(s) of the record found (a list for several names
    // separated by ";"), or an invalid QVariant; the cursor does not move.
    QVariant Lookup(const QString& keyFields, const QVariant& keyValues, const QString& resultFields);

    // --- filter -------------------------------------------------------------
    bool Filtered() const { return filtered_; }
    void setFiltered(bool on);
    std::function<bool(const RecordRef&)> OnFilterRecord;
    void setOnFilterRecord(std::function<bool(const RecordRef&)> handler);

    // --- master / detail ----------------------------------------------------
    // The detail shows the records whose first index fields equal the
    // master's MasterFields (names separated by ";").
    void setMasterSource(DataSet* master);
    DataSet* MasterSource() const { return master_; }
    void setMasterFields(const QString& fields);
    QString MasterFields() const { return masterFields_; }

    // --- attachment ---------------------------------------------------------
    void setAttachedTo(TWZCustomMemTable* table);
    TWZCustomMemTable* AttachedTo() const { return attachedTo_; }
    bool AttachedAutoRefresh() const { return attachedAutoRefresh_; }
    void setAttachedAutoRefresh(bool on) { attachedAutoRefresh_ = on; }
    QList<TWZCustomMemTable*> attachments() const { return attachments_; }

    // --- copying ------------------------------------------------------------
    // Copies the records of `source` into `dest` (one of them normally this
    // table), fields paired by name; auto-increment destination fields are
    // never written. At most `limit` records when limit >= 1. Returns the
    // number copied.
    int LoadFromDataSet(DataSet* source, DataSet* dest, int limit);
    // The same without this table's insert, edit, post, delete and scroll
    // handlers.
    int LoadFromDataSetNoEvents(DataSet* source, DataSet* dest, int limit);

    // --- files --------------------------------------------------------------
    // DataSetError for a file that cannot be opened, also, before anything
    // opens it, for a file the program may not write (writeTargetRefusal) or
    // read (pickedFileRefusal): the set, the catalogue, a file open here.
    void SaveToFile(const QString& fileName, TWzMemTableSaveFlags flags);
    void LoadFromFile(const QString& fileName);
    void SaveToBinaryFile(const QString& fileName, TWzMemTableSaveFlags flags);
    void LoadFromBinaryFile(const QString& fileName);
    void SaveToStream(QIODevice* stream, TWzMemTableSaveFlags flags);
    void LoadFromStream(QIODevice* stream);
    void SaveToBinaryStream(QIODevice* stream, TWzMemTableSaveFlags flags);
    void LoadFromBinaryStream(QIODevice* stream);

    // Loads PersistentFile when the table opens and writes it when it closes.
    bool Persistent() const { return persistent_; }
    void setPersistent(bool on) { persistent_ = on; }
    QString PersistentFile() const { return persistentFile_; }
    void setPersistentFile(const QString& file) { persistentFile_ = file; }
    TWzMemTableSaveFlags PersistentSaveOptions() const { return persistentSaveOptions_; }
    void setPersistentSaveOptions(TWzMemTableSaveFlags f) { persistentSaveOptions_ = f; }
    TWzMemTablePersistentSaveFormat PersistentSaveFormat() const { return persistentSaveFormat_; }
    void setPersistentSaveFormat(TWzMemTablePersistentSaveFormat f) { persistentSaveFormat_ = f; }

    // Events of loading, saving and copying.
    std::function<void(DataSet&, bool& accept)> OnLoadRecord;
    std::function<void(DataSet&, bool& accept)> OnSaveRecord;
    std::function<void(DataSet&, int fieldNo, Field field)> OnLoadField;
    std::function<void(DataSet&, int fieldNo, Field field)> OnSaveField;
    std::function<void(QIODevice* uncompressed, QIODevice* compressed)> OnCompressSave;
    std::function<void(QIODevice* compressed, QIODevice* decompressed)> OnDecompressLoad;
    std::function<void(DataSet&, TWzMemTableStorageType, QIODevice*)> OnSave;
    std::function<void(DataSet&, TWzMemTableStorageType, QIODevice*)> OnLoad;

    // The text form of a value in the file formats (dates "dd/mm/yyyy",
    // "." as decimal separator), or the user's own forms when asked.
    QString valueText(int field, const QVariant& value, bool localFormat = false) const;
    // Parses such a text into the field's type; throws DataSetError when it
    // is no value of the field.
    QVariant valueFromText(int field, const QString& text) const;

    // Ids freed and not yet reused, the last one first to be taken.
    QVector<MemRecordId> freeIds() const { return pool_->freeIds(); }
    MemRecordId idCounter() const { return pool_->counter(); }

protected:
    void afterOpen() override;
    void beforeClose() override;
    void onNewRecord() override;
    RecordId allocateRecordId() override;
    void releaseRecordId(RecordId id) override;
    void validateRecord(const Record& rec, bool inserting) override;
    void recordPosted(const Record& rec, bool inserted, const QVariantList& oldValues) override;
    void recordDeleted(const Record& rec) override;
    void recordsCleared() override;
    bool acceptRecord(const RecordRef& rec) const override;
    void orderRows(QList<RecordId>& ids) const override;
    int findRow(const QList<int>& fields, const QVariantList& values, LocateOptions options) const override;
    int compareValues(int field, const QVariant& a, const QVariant& b) const override;

private:
    struct FieldInfo {
        TFieldType type = ftUnknown;
        TFieldKind kind = fkData;
        int size = 0;
        QString editMask;
        int displayWidth = 0;
        bool visible = true;
    };

    // Structure
    void applyFieldDefs();
    QVector<KeyField> resolveFields(const QString& fieldText, bool forIndex);
    TWzIndex* createIndex(const TIndexDef& def);
    void buildIndexes();
    void rebuildIndexes();
    void refillIndex(TWzIndex* index);
    void switchIndex(TWzIndex* index);
    void applyStoredIndexSelection();
    const QVariantList* storedValues(RecordId id) const;

    // Records shared with attached tables
    TWZCustomMemTable* owner() const { return attachedTo_ ? attachedTo_ : const_cast<TWZCustomMemTable*>(this); }
    QList<TWZCustomMemTable*> group() const;  // owner first, then its attachments
    void fillFromGroup();
    void mirrorPosted(const Record& rec, bool inserted, const QVariantList& oldValues);
    void mirrorDeleted(const Record& rec);
    void indexInserted(const Record& rec);
    void indexModified(const Record& rec, const QVariantList& oldValues);
    void indexDeleted(const Record& rec);
    void refreshAfterChange(bool orderMayChange);
    void leaveGroup();

    // Master / detail
    void masterChanged();
    bool passesMaster(const QVariantList& values) const;

    // Filter
    void applyFilter();

    // Files
    QList<int> selectFields(TWzMemTableSaveFlags flags) const;
    void writeText(QIODevice* out, TWzMemTableSaveFlags flags);
    void readText(QIODevice* in);
    void writeBinary(QIODevice* out, TWzMemTableSaveFlags flags);
    void readBinary(QIODevice* in);
    void saveFrame(QIODevice* target, TWzMemTableSaveFlags flags,
                   const std::function<void(QIODevice*)>& write);
    void loadFrame(QIODevice* source, const std::function<void(QIODevice*)>& read);
    void defineIndexFromText(const QString& content);
    void assignFromText(int field, const QString& text);
    void clearStructure();
    struct PendingField {
        TFieldDef def;
        QString label, mask;
        int width = 0;
        bool readOnly = false, visible = true;
    };
    void applyPendingFields(QList<PendingField>& pending);
    void persistentLoad();
    void persistentSave();

    int copyRecords(DataSet* source, DataSet* dest, int limit);

    QList<TFieldDef> fieldDefs_;
    QList<FieldInfo> info_;
    QList<TIndexDef> indexDefs_;
    TWzIndexes indexes_;
    TWzIndex* active_ = nullptr;
    QString indexName_;
    QString indexFieldNames_;
    bool enableIndexes_ = true;
    bool recalcOnIndex_ = false;

    bool filtered_ = false;

    QPointer<DataSet> master_;
    QString masterFields_;
    QVariantList masterKey_;
    int masterCount_ = 0;
    bool masterLinked_ = false;
    QList<QMetaObject::Connection> masterConnections_;

    TWZCustomMemTable* attachedTo_ = nullptr;
    QList<TWZCustomMemTable*> attachments_;
    bool attachedAutoRefresh_ = true;
    std::shared_ptr<MemIdPool> pool_;
    bool mirroring_ = false;     // changes copied from another table of the group

    bool persistent_ = false;
    QString persistentFile_;
    TWzMemTableSaveFlags persistentSaveOptions_ = TWzMemTableSaveFlags(mtfSaveData) | mtfSaveNonVisible;
    TWzMemTablePersistentSaveFormat persistentSaveFormat_ = mtsfBinary;
    bool fileLoading_ = false;
};

// The memory table as windows use it.
class TWzMemTable : public TWZCustomMemTable {
    Q_OBJECT
public:
    using TWZCustomMemTable::TWZCustomMemTable;
};

}  // namespace qv
