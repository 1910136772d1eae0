/*
 * Tracks what was changed in a loaded data set and either writes it to one table or takes it back.
 * Posts and deletions feed changes_ (the loaded values of edited records) and deleted_ (loaded
 * records now gone), while inserted records are known by their ids. applyUpdates turns these into
 * statements inside one transaction and matches loaded values against the database, so a
 * conflicting change by another user stops the write. cancelUpdates rebuilds the loaded state from
 * the same sets. Both count from the baseline that takeAsLoaded fixes.
 */
#include "foundation/sql_dataset.h"

#include <QDate>
#include <QDateTime>
#include <QTime>

#include "foundation/common.h"

namespace qv {

namespace {

// Null and invalid both mean "no value", so going from one to the other is no change; null against
// a real value is one.
bool sameValue(const QVariant& a, const QVariant& b) {
    const bool an = !a.isValid() || a.isNull();
    const bool bn = !b.isValid() || b.isNull();
    if (an || bn) return an == bn;
    return a == b;
}

QString conflictText() { return QStringLiteral("记录已被其他用户修改或删除,无法保存"); }

}  // namespace

void SqlDataSet::setUpdateTable(const QString& table, const QStringList& keyFields) {
    updateTable_ = table;
    keyFields_ = keyFields;
}

RecordId SqlDataSet::allocateRecordId() {
    const RecordId id = DataSet::allocateRecordId();
    // Stays one past the last id handed out, because takeAsLoaded draws the line between loaded
    // and inserted records here.
    nextRecordId_ = id + 1;
    return id;
}

// Makes the present records the baseline, with nothing pending. If ids up to 100 are handed out,
// nextRecordId_ is 101: record 100 now counts as loaded and the next one, 101, as inserted.
void SqlDataSet::takeAsLoaded() {
    changes_.clear();
    deleted_.clear();
    inserted_ = 0;
    insertedFrom_ = nextRecordId_;
    handMade_.clear();
    loadedOrder_ = naturalOrder();
}

bool SqlDataSet::isInserted(RecordId id) const {
    if (id >= insertedFrom_) return true;
    // Ranges are half-open: a pair (5, 8) covers 5, 6 and 7 but not 8.
    for (const auto& [from, to] : handMade_)
        if (id >= from && id < to) return true;
    return false;
}

SqlDataSet::UpdateStatus SqlDataSet::updateStatus(RecordId id) const {
    if (changes_.contains(id)) return UpdateStatus::Modified;
    // An id can lie in an inserted range after its record is gone, so the record itself is looked
    // up too.
    return isInserted(id) && storedRecord(id) ? UpdateStatus::Inserted : UpdateStatus::Unmodified;
}

void SqlDataSet::recordPosted(const Record& rec, bool inserted, const QVariantList& oldValues) {
    if (inserted) {
        ++inserted_;
    } else if (!isInserted(rec.id) && !changes_.contains(rec.id)) {
        // The first post alone keeps the old values: a field edited from 10 to 12 and then to 15
        // stays recorded as 10, which is what the database is expected to hold.
        changes_.insert(rec.id, oldValues);
    }
}

void SqlDataSet::recordDeleted(const Record& rec) {
    if (isInserted(rec.id)) {
        --inserted_;  // never written
        return;
    }
    auto it = changes_.find(rec.id);
    if (it != changes_.end()) {
        // Carries the loaded values, not the edited ones: the DELETE must find the row by the key
        // the database has, and cancelUpdates restores the record from them.
        deleted_.append(Record{rec.id, *it});
        changes_.erase(it);
        return;
    }
    deleted_.append(rec);
}

// Clearing is not deleting: the pending sets are emptied with the records, so applyUpdates has
// nothing to delete for them.
void SqlDataSet::recordsCleared() {
    reading_ = false;
    staged_.reset();
    takeAsLoaded();
}

// Gives dates, times and booleans the form they are stored in. Written values and the loaded
// values compared in WHERE both pass through here, so they take the same form. A value whose type
// is not the field's own passes unchanged.
QVariant SqlDataSet::toDb(int field, const QVariant& v) const {
    if (!v.isValid() || v.isNull()) return QVariant();
    switch (fieldDef(field).type) {
    case QMetaType::QDate:
        return v.typeId() == QMetaType::QDate ? QVariant(dateText(v.toDate())) : v;
    case QMetaType::QDateTime:
        return v.typeId() == QMetaType::QDateTime ? QVariant(dateTimeText(v.toDateTime())) : v;
    case QMetaType::QTime:
        return v.typeId() == QMetaType::QTime ? QVariant(v.toTime().toString(QStringLiteral("HH:mm:ss"))) : v;
    case QMetaType::Bool:
        return v.typeId() == QMetaType::Bool ? QVariant(v.toBool() ? 1 : 0) : v;
    default:
        return v;
    }
}

int SqlDataSet::applyUpdates(Database& db) {
    if (!isActive()) return 0;
    checkBrowseMode();
    if (!hasPendingChanges()) return 0;

    if (updateTable_.isEmpty() || !db.hasTable(updateTable_))
        throw DbError(QStringLiteral("更新表无效"), {}, updateTable_);
    if (keyFields_.isEmpty()) throw DbError(QStringLiteral("更新表没有关键字段"), {}, updateTable_);
    // Columns of the table by lower-case name, as the schema spells them.
    QHash<QString, QString> columns;
    for (const QString& c : db.columns(updateTable_)) columns.insert(c.toLower(), c);
    QList<int> keys;
    for (const QString& k : keyFields_) {
        const int f = fieldIndex(k);
        // A key needs a loaded value to compare and a column to compare it with, so calculated
        // fields and fields from other tables are refused.
        if (f < 0 || fieldDef(f).calculated || !columns.contains(k.toLower()))
            throw DbError(QStringLiteral("关键字段无效"), {}, updateTable_ + QLatin1Char('.') + k);
        keys << f;
    }
    // Fields written: columns of the table, neither calculated nor autonumber.
    QList<int> writable;
    QList<int> autoInc;
    for (int f = 0; f < fieldCount(); ++f) {
        const FieldDef& d = fieldDef(f);
        if (d.calculated || !columns.contains(d.name.toLower())) continue;
        if (d.autoInc)
            autoInc << f;
        else
            writable << f;
    }
    // Names are quoted so no name can end the statement, even though they
    // come from the schema checked just before.
    auto col = [&](int f) { return quotedSqlName(columns.value(fieldDef(f).name.toLower())); };
    const QString table = quotedSqlName(updateTable_);

    // Where clause on loaded values; IS matches nulls too.
    auto whereOn = [&](const QList<int>& fields, const QVariantList& original, Params& p, const QString& prefix) {
        QStringList parts;
        for (int i = 0; i < fields.size(); ++i) {
            const int f = fields.at(i);
            const QString name = prefix + QString::number(i);
            parts << col(f) + QStringLiteral(" IS :") + name;
            p.insert(name, toDb(f, original.value(f)));
        }
        return parts.join(QStringLiteral(" AND "));
    };

    QHash<RecordId, QList<QPair<int, QVariant>>> assigned;  // autonumbers read back
    int written = 0;
    Transaction t(db);
    // Deletions go first, so a key they free can be taken again by an update or insert of the same
    // run.
    for (const Record& d : std::as_const(deleted_)) {
        Params p;
        const QString sql = QStringLiteral("DELETE FROM %1 WHERE %2").arg(table, whereOn(keys, d.values, p, QStringLiteral("k")));
        // Exactly one row must match: none means the row is gone or its key changed, several that
        // the key does not identify it. The throw comes before commit and takeAsLoaded, so the
        // pending sets stay as they were.
        if (db.execute(sql, p) != 1) throw DbError(conflictText(), sql);
        ++written;
    }
    for (RecordId id : naturalOrder()) {
        auto it = changes_.constFind(id);
        if (it == changes_.cend()) continue;
        const Record* rec = storedRecord(id);
        if (!rec) continue;
        const QVariantList& original = *it;
        QList<int> changed;
        for (int f : writable)
            if (!sameValue(rec->values.value(f), original.value(f))) changed << f;
        // A record edited back to its loaded values needs no statement and is not counted.
        if (changed.isEmpty()) continue;
        Params p;
        QStringList sets;
        for (int i = 0; i < changed.size(); ++i) {
            const QString name = QStringLiteral("v%1").arg(i);
            sets << col(changed.at(i)) + QStringLiteral(" = :") + name;
            p.insert(name, toDb(changed.at(i), rec->values.value(changed.at(i))));
        }
        // Keys and changed fields are checked, other columns are not, so two users may edit
        // different fields of one row. Changing Name under key ID gives SET Name = :v0 WHERE ID IS
        // :o0 AND Name IS :o1; the prefixes keep new and loaded values apart in one parameter set.
        QList<int> check = keys;
        for (int f : changed)
            if (!check.contains(f)) check << f;
        const QString sql = QStringLiteral("UPDATE %1 SET %2 WHERE %3")
                                .arg(table, sets.join(QStringLiteral(", ")), whereOn(check, original, p, QStringLiteral("o")));
        if (db.execute(sql, p) != 1) throw DbError(conflictText(), sql);
        ++written;
    }
    for (RecordId id : naturalOrder()) {
        if (!isInserted(id)) continue;
        const Record* rec = storedRecord(id);
        if (!rec) continue;
        Params p;
        QStringList cols, names;
        for (int f : writable) {
            const QVariant v = rec->values.value(f);
            if (!v.isValid() || v.isNull()) continue;  // the column's default applies
            // Numbered by the columns taken so far, so skipped nulls leave no gaps.
            const QString name = QStringLiteral("v%1").arg(cols.size());
            cols << col(f);
            names << QLatin1Char(':') + name;
            p.insert(name, toDb(f, v));
        }
        // SQL allows no empty column list, so a record with nothing but nulls takes the other
        // form.
        const QString sql = cols.isEmpty()
                                ? QStringLiteral("INSERT INTO %1 DEFAULT VALUES").arg(table)
                                : QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                      .arg(table, cols.join(QStringLiteral(", ")), names.join(QStringLiteral(", ")));
        db.execute(sql, p);
        ++written;
        if (!autoInc.isEmpty()) {
            // Must be read before the next insert replaces it.
            const QVariant rowid = db.lastInsertId();
            for (int f : autoInc) {
                const QVariant v = db.scalar(QStringLiteral("SELECT %1 FROM %2 WHERE rowid = :rid").arg(col(f), table),
                                             {{QStringLiteral("rid"), rowid}});
                assigned[id] << qMakePair(f, v);
            }
        }
    }
    t.commit();

    // Autonumbers reach the records only after the commit, so a failed run leaves none in memory
    // that the table does not have.
    for (auto it = assigned.cbegin(); it != assigned.cend(); ++it) {
        Record* rec = storedRecord(it.key());
        if (!rec) continue;
        for (const auto& [f, v] : it.value()) {
            try {
                rec->values[f] = convertValue(f, v);
            } catch (const DataSetError&) {
                // A number the field's type refuses is still kept as the database gave it.
                rec->values[f] = v;
            }
        }
        const int row = rowOf(it.key());
        if (row >= 0 && !controlsDisabled()) emit rowChanged(row);
    }
    takeAsLoaded();
    return written;
}

void SqlDataSet::cancelUpdates() {
    if (!isActive()) return;
    cancel();
    if (!hasPendingChanges()) return;
    // Copies, because the members are emptied before the records are put back.
    const QHash<RecordId, QVariantList> changes = changes_;
    const QList<Record> deleted = deleted_;
    QList<RecordId> inserted;
    for (RecordId id : naturalOrder())
        if (isInserted(id)) inserted << id;
    changes_.clear();
    deleted_.clear();
    inserted_ = 0;
    for (RecordId id : std::as_const(inserted)) dropRecord(id);
    for (auto it = changes.cbegin(); it != changes.cend(); ++it) {
        if (Record* rec = storedRecord(it.key())) {
            rec->values = it.value();
            rec->packed = nullptr;
            recalc(rec->id, rec->values);
        }
    }
    // Deleted records return under their old ids, which loadedOrder_ refers to; the next call then
    // puts them in their loaded places.
    for (const Record& d : deleted) addRecord(d.values, -1, d.id);
    setNaturalOrder(loadedOrder_);
    rebuildRows();
}

}  // namespace qv
