#include "documents/bill_store.h"

#include <QDate>
#include <QDateTime>
#include <QRegularExpression>

#include "documents/bill_number.h"
#include "foundation/failure_text.h"
#include "foundation/common.h"
#include "foundation/data_modules.h"
#include "foundation/messages.h"
#include "foundation/schema.h"
#include "foundation/session.h"
#include "shell/startup.h"

namespace qv {

bool plainIdentifier(const QString& name) {
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    return plain.match(name).hasMatch();
}

QString quotedIdentifier(const QString& name) { return QLatin1Char('"') + name + QLatin1Char('"'); }

QString billStamp(const Row& master) {
    return rowValue(master, QString::fromLatin1(kVerStampColumn)).toString();
}

bool storedMayChange(const Row& stored, bool monthClosed, const QString& verb) {
    if (stored.isEmpty()) {
        ShowInfoMsg(QStringLiteral("单据不存在!"));
        return false;
    }
    if (monthClosed) {
        ShowInfoMsg(QStringLiteral("单据已经月结,不能%1!").arg(verb));
        return false;
    }
    return true;
}

bool confirmBillDelete() {
    return messages().show(QStringLiteral("是否确定删除此单据？"), QStringLiteral("提示！"), Messages::Icon::Question,
                           {Messages::Button::Ok, Messages::Button::Cancel},
                           Messages::Button::Cancel) == Messages::Button::Ok;
}

namespace {

const QString kAudited = QStringLiteral("已审核");
const QString kRecipeTable = QStringLiteral("GoodsMix");

QString quoted(const QString& identifier) { return quotedIdentifier(identifier); }


// A value the save copies: anything whose text is not empty.
bool hasText(const QVariant& v) {
    if (v.isNull()) return false;
    switch (v.typeId()) {
    // Text is looked at where it lies; a number always has text.
    case QMetaType::QString:
        return !static_cast<const QString*>(v.constData())->isEmpty();
    case QMetaType::Double:
    case QMetaType::Int:
    case QMetaType::LongLong:
        return true;
    default:
        return !v.toString().isEmpty();
    }
}

// Dates are stored as text, the way every reader of the tables expects them.
QVariant storable(const QVariant& v) {
    if (v.typeId() == QMetaType::QDate) return dateText(v.toDate());
    if (v.typeId() == QMetaType::QDateTime) return dateTimeText(v.toDateTime());
    return v;
}

}  // namespace

bool isTrue(const QVariant& v) {
    if (v.isNull()) return false;
    if (v.typeId() == QMetaType::QString) {
        const QString s = v.toString().trimmed();
        return s.compare(QStringLiteral("true"), Qt::CaseInsensitive) == 0 || (s.toInt() != 0);
    }
    return v.toBool();
}

QVariant rowValue(const Row& row, const QString& name) {
    auto it = row.constFind(name);
    if (it != row.constEnd()) return it.value();
    // Names equal but for letter case are as long as each other: the length
    // rules out most columns before their letters are compared.
    for (auto i = row.constBegin(); i != row.constEnd(); ++i)
        if (i.key().size() == name.size() && i.key().compare(name, Qt::CaseInsensitive) == 0) return i.value();
    return {};
}

namespace {

// A value of a quantity column as it is stored.
QVariant keptQuantity(const QVariant& v) {
    const int type = v.typeId();
    if (type != QMetaType::Double && type != QMetaType::Float) return v;
    const double kept = stockQty(v.toDouble());
    return kept == v.toDouble() ? v : QVariant(kept);
}

}  // namespace

void keepLineQuantities(Row& line) {
    // Read first: a line that holds nothing to change is not copied.
    QStringList changed;
    for (auto it = line.cbegin(); it != line.cend(); ++it)
        if (isQuantityColumn(it.key()) && keptQuantity(it.value()) != it.value()) changed << it.key();
    for (const QString& column : std::as_const(changed)) line[column] = keptQuantity(line.value(column));
}

void setRowValue(Row& row, const QString& name, const QVariant& value) {
    for (auto i = row.begin(); i != row.end(); ++i) {
        if (i.key().size() == name.size() && i.key().compare(name, Qt::CaseInsensitive) == 0) {
            i.value() = value;
            return;
        }
    }
    row.insert(name, value);
}

bool BillContext::storedPosted() const { return isTrue(rowValue(storedMaster, QStringLiteral("isRk"))); }

ModuleTableNames moduleTableNames(Database& db, const QString& moduleCode) {
    ModuleTableNames t;
    const Params m{{QStringLiteral("m"), moduleCode}};
    t.masterTable = db.scalar(QStringLiteral("SELECT TableCode FROM ModuleTable WHERE ModuleCode = :m AND IsMaster = 1 "
                                             "ORDER BY rowid LIMIT 1"),
                              m)
                        .toString();
    t.detailTable = db.scalar(QStringLiteral("SELECT TableCode FROM ModuleTable WHERE ModuleCode = :m "
                                             "AND (IsMaster = 0 OR IsMaster IS NULL) ORDER BY rowid LIMIT 1"),
                              m)
                        .toString();
    if (!t.masterTable.isEmpty())
        t.keyField = db.scalar(QStringLiteral("SELECT ColumnsCode FROM TableStructure WHERE TableCode = :t "
                                              "AND IsKey = 1 ORDER BY rowid LIMIT 1"),
                               {{QStringLiteral("t"), t.masterTable}})
                         .toString();
    return t;
}

BillTables BillTables::fromModule(Database& db, const QString& moduleCode) {
    return moduleTables<BillTables>(db, moduleCode);
}

BillStore::BillStore(Database& db, const BillTables& tables, const QString& moduleCode)
    : db_(db), tables_(tables), moduleCode_(moduleCode), stock_(db) {
    // Table and column names come from the program's own metadata; still,
    // they are placed into statements, so only plain names pass.
    for (const QString& n : {tables_.masterTable, tables_.detailTable, tables_.keyField})
        if (!plainIdentifier(n)) throw std::invalid_argument("document table or key name");
}

BillStore::~BillStore() = default;

// --- hooks: the base does nothing --------------------------------------------
bool BillStore::ValidateBill(BillContext&) { return true; }
void BillStore::UndoStoredBill(BillContext&) {}
void BillStore::PostLine(BillContext&) {}
void BillStore::PostExtraLines(BillContext&) {}
void BillStore::WriteMaster(BillContext&) {}
bool BillStore::CheckDelete(BillContext&) { return true; }
void BillStore::DeleteBillLinks(BillContext&) {}
void BillStore::UndoLine(BillContext&) {}

void BillStore::undoPostedLine(BillContext& ctx, const Row& line, const TQVExportStock::EmptiedRowPrice& atZero,
                               const QStringList& storageFields) {
    if (!ctx.storedPosted()) return;
    // Not the line's figures by today's rule of its kind: a document posted
    // at its audit was posted by the audit's rules (a purchase return at its
    // amount, services too), and what the ledger holds is what went in.
    const QString billNo = rowValue(line, tables_.keyField).toString();
    const QString goods = rowValue(line, QStringLiteral("GoodsId")).toString();
    const int item = rowValue(line, QStringLiteral("ItemIndex")).toInt();
    for (const QString& field : storageFields)
        stock_.TakeBackLineLedger(billNo, goods, rowValue(line, field).toString(), item, atZero);
}

// --- stored rows -------------------------------------------------------------
Row BillStore::StoredMaster(const QString& billNo) {
    return db_.row(QStringLiteral("SELECT * FROM %1 WHERE %2 = :no LIMIT 1")
                       .arg(quoted(tables_.masterTable), quoted(tables_.keyField)),
                   {{QStringLiteral("no"), billNo}});
}

QList<Row> BillStore::StoredLines(const QString& billNo) {
    return db_.rows(QStringLiteral("SELECT * FROM %1 WHERE %2 = :no ORDER BY ItemIndex, rowid")
                        .arg(quoted(tables_.detailTable), quoted(tables_.keyField)),
                    {{QStringLiteral("no"), billNo}});
}

const QStringList& BillStore::columnsOf(const QString& table, QStringList& cache) {
    if (cache.isEmpty()) {
        cache = db_.columns(table);
        if (cache.isEmpty()) throw DbError(QStringLiteral("表不存在"), {}, table);
    }
    return cache;
}

bool BillStore::FollowsItsMonth() const {
    // A recipe is no business of a month: it is never closed with one.
    return tables_.masterTable.compare(kRecipeTable, Qt::CaseInsensitive) != 0;
}

bool BillStore::monthClosed(const Row& stored) {
    if (isTrue(rowValue(stored, QStringLiteral("Confirms")))) return true;
    if (!FollowsItsMonth()) return false;
    // A document whose month is closed is closed whether or not the closing
    // marked it.
    const QDate d = parseDate(rowValue(stored, QStringLiteral("Dates")));
    return d.isValid() && !IsMonthOpen(db_, d);
}

LoadedVersion BillStore::loadedVersion(const QString& editNo, const Row& loadedMaster) const {
    // The window's number with the stamp of the row it loaded: compared
    // whatever number the row itself carries.
    return {tables_.masterTable, tables_.keyField, editNo, billStamp(loadedMaster)};
}

QDate BillStore::BillDate(const Row& master) const { return parseDate(rowValue(master, QStringLiteral("Dates"))); }

bool BillStore::dateMonthAccepted(const Row& master) {
    if (!FollowsItsMonth() || !db_.hasColumn(tables_.masterTable, QStringLiteral("Confirms"))) return true;
    // The document's date, when the books hold it, in a closed month.
    const QDate d = BillDate(master);
    const QDate start = session().BooksStartDate.date();
    if (d.isValid() && (!start.isValid() || d >= start) && !IsMonthOpen(db_, d)) {
        ShowInfoMsg(kClosedMonthDateText);
        return false;
    }
    return true;
}

bool BillStore::versionAccepted(const QString& editNo, const LoadedVersion& loaded, const QString& verb) {
    return loaded.accepted(db_, editNo, [&] { return storedRefusal(StoredMaster(editNo), verb); });
}

QString BillStore::storedRefusal(const Row& stored, const QString& verb) {
    if (stored.isEmpty()) return {};
    if (monthClosed(stored)) return QStringLiteral("单据已经月结,不能%1!").arg(verb);
    if (rowValue(stored, QStringLiteral("CheckStr")).toString() == kAudited)
        return QStringLiteral("单据已经审核,不能%1!").arg(verb);
    return {};
}

void BillStore::requireChangeable(const Row& stored, bool forEdit) {
    if (stored.isEmpty()) throw BillRefused(QStringLiteral("单据不存在!"));
    if (monthClosed(stored)) throw BillRefused(QStringLiteral("单据已经月结"));
    if (rowValue(stored, QStringLiteral("CheckStr")).toString() == kAudited)
        throw BillRefused(QStringLiteral("单据已经审核"));
    if (forEdit && tables_.masterTable.compare(kRecipeTable, Qt::CaseInsensitive) != 0 &&
        isTrue(rowValue(stored, QStringLiteral("isRed"))))
        throw BillRefused(QStringLiteral("此单是红冲单"));
    // Reversed meanwhile: the reversal has taken its stock back already.
    if (!isTrue(rowValue(stored, QStringLiteral("isRed"))) &&
        !rowValue(stored, QStringLiteral("ChongNo")).toString().isEmpty())
        throw BillRefused(QStringLiteral("此单已经红冲过了"));
}

// --- save --------------------------------------------------------------------
void BillStore::insertLine(const Row& line) { insertLineInto(tables_.detailTable, line); }

void BillStore::insertLineInto(const QString& table, const Row& line) {
    const bool detail = table.compare(tables_.detailTable, Qt::CaseInsensitive) == 0;
    QStringList& cache = detail ? detailColumns_ : otherColumns_[table.toLower()];
    const QStringList& columns = columnsOf(table, cache);
    LineInsert& insert = detail ? detailInsert_ : otherInserts_[table.toLower()];
    if (insert.columns.isEmpty() && !columns.isEmpty()) {
        // What is the same for every line of the table, worked out once: the
        // columns a line may store, their quoted names and the placeholders.
        static const QStringList kNeverStored{QStringLiteral("ID"), QStringLiteral("GoodsName"),
                                              QStringLiteral("Model"), QStringLiteral("Standard")};
        for (const QString& c : columns) {
            if (kNeverStored.contains(c, Qt::CaseInsensitive)) continue;
            insert.marks << QStringLiteral("c%1").arg(insert.columns.size());
            insert.columns << c;
            insert.quoted << quoted(c);
            insert.quantities << isQuantityColumn(c);
        }
    }
    if (insert.name != table) {
        // The name as the caller spells it, as it has always been written.
        insert.name = table;
        insert.table = quoted(table);
        insert.texts.clear();
    }
    // The statement names the columns the line has a value for: lines with
    // the same columns share one text.
    QByteArray present(insert.columns.size(), '\0');
    Params params;
    int count = 0;
    for (int i = 0; i < insert.columns.size(); ++i) {
        const QVariant v = rowValue(line, insert.columns.at(i));
        if (!hasText(v)) continue;
        present[i] = 1;
        params.insert(insert.marks.at(count++), insert.quantities.at(i) ? keptQuantity(v) : storable(v));
    }
    auto text = insert.texts.constFind(present);
    if (text == insert.texts.cend()) {
        QStringList cols, marks;
        for (int i = 0; i < insert.columns.size(); ++i) {
            if (!present.at(i)) continue;
            marks << QLatin1Char(':') + insert.marks.at(cols.size());
            cols << insert.quoted.at(i);
        }
        text = insert.texts.insert(present, QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                                .arg(insert.table, cols.join(QStringLiteral(", ")),
                                                     marks.join(QStringLiteral(", "))));
    }
    db_.execute(*text, params);
}

void BillStore::writeMaster(BillState state, const QString& editNo, const Row& master, const QStringList& written) {
    QStringList cols, marks;
    Params params;
    for (const QString& c : columnsOf(tables_.masterTable, masterColumns_)) {
        // The table's triggers give every version its own stamp, and the
        // document its key.
        if (c.compare(QLatin1String(kVerStampColumn), Qt::CaseInsensitive) == 0 ||
            c.compare(QLatin1String(kDocKeyColumn), Qt::CaseInsensitive) == 0)
            continue;
        const QVariant v = rowValue(master, c);
        const bool cleared = state == BillState::Edit && written.contains(c, Qt::CaseInsensitive);
        if (!hasText(v) && !cleared) continue;
        const QString mark = QStringLiteral("c%1").arg(cols.size());
        cols << quoted(c);
        marks << QLatin1Char(':') + mark;
        params.insert(mark, hasText(v) ? storable(v) : QVariant());
    }
    if (state == BillState::Add) {
        db_.execute(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                        .arg(quoted(tables_.masterTable), cols.join(QStringLiteral(", ")),
                             marks.join(QStringLiteral(", "))),
                    params);
        return;
    }
    QStringList sets;
    for (int i = 0; i < cols.size(); ++i) sets << cols[i] + QStringLiteral(" = ") + marks[i];
    params.insert(QStringLiteral("qv_key"), editNo);
    // The document's own row, found by its own number, whichever list the
    // window happens to show.
    const int changed = db_.execute(QStringLiteral("UPDATE %1 SET %2 WHERE %3 = :qv_key")
                                        .arg(quoted(tables_.masterTable), sets.join(QStringLiteral(", ")),
                                             quoted(tables_.keyField)),
                                    params);
    if (changed != 1) throw BillRefused(QStringLiteral("单据不存在!"));
}

bool BillStore::Save(BillState state, const QString& editNo, Row& master, QList<Row>& lines) {
    if (state != BillState::Add && state != BillState::Edit) return false;
    // Checked and posted as they are stored.
    for (Row& line : lines) keepLineQuantities(line);
    BillContext ctx{db_, stock_, state, state == BillState::Edit ? editNo : QString(), master, lines};
    const LoadedVersion loaded = loadedVersion(editNo, master);
    // Changed elsewhere since the window loaded it: said before any check
    // of the lines, which would judge them against another version, but
    // after its month, whose closing elsewhere renewed the stamp when it
    // marked the document: the first text the user reads is the true one.
    // The check that counts is the one inside the transaction below.
    // Their reads fail as the save would (a folder that dropped): told as a
    // failed save, the document kept on screen.
    try {
        if (state == BillState::Edit &&
            (!dateMonthAccepted(master) || !versionAccepted(editNo, loaded, QStringLiteral("修改"))))
            return false;
        if (!ValidateBill(ctx)) return false;
    } catch (const DbError&) {
        ShowInfoMsg(failedWriteText(QStringLiteral("存盘失败！")));
        return false;
    }

    try {
        Transaction transaction(db_);
        const Session& s = session();
        currentBillNo_ = state == BillState::Add
                             ? NextBillNo(db_, tables_.masterTable, s.BillNoFormat, s.workDay())
                             : editNo;
        ctx.billNo = currentBillNo_;
        if (state == BillState::Edit) {
            // Re-read inside the transaction: another workstation may have
            // closed, audited or deleted the document since it was opened.
            ctx.storedMaster = StoredMaster(editNo);
            // Its month closed or the document audited meanwhile is told as
            // such.
            if (const QString why = storedRefusal(ctx.storedMaster, QStringLiteral("修改")); !why.isEmpty())
                throw BillStale(why);
            // Under the write lock: a save, delete, audit or reversal of
            // another program, committed since the window loaded the
            // document, is never written over.
            loaded.require(db_, editNo);
            requireChangeable(ctx.storedMaster, true);
            ctx.storedLines = StoredLines(editNo);
        }

        UndoStoredBill(ctx);

        db_.execute(QStringLiteral("DELETE FROM %1 WHERE %2 = :no").arg(quoted(tables_.detailTable),
                                                                        quoted(tables_.keyField)),
                    {{QStringLiteral("no"), currentBillNo_}});

        for (int i = 0; i < lines.size(); ++i) {
            setRowValue(lines[i], tables_.keyField, currentBillNo_);
            ctx.lineIndex = i;
            PostLine(ctx);
            insertLine(lines[i]);
        }
        ctx.lineIndex = -1;

        PostExtraLines(ctx);

        setRowValue(master, tables_.keyField, currentBillNo_);
        const Row before = master;
        WriteMaster(ctx);
        // Audit, month closing and reversal mark the document from outside
        // its window: an edit keeps their marks as stored, never the ones
        // the window loaded before they changed.
        if (state == BillState::Edit)
            for (const QString& c : {QStringLiteral("CheckStr"), QStringLiteral("Confirms"), QStringLiteral("isRed"),
                                     QStringLiteral("ChongNo")})
                setRowValue(master, c, rowValue(ctx.storedMaster, c));
        QStringList written;
        for (auto it = master.cbegin(); it != master.cend(); ++it)
            if (!before.contains(it.key()) || before.value(it.key()) != it.value()) written << it.key();
        // The document's own date must lie in an open month: another
        // program may have closed it while this save waited for the set.
        if (db_.hasColumn(tables_.masterTable, QStringLiteral("Confirms")) && FollowsItsMonth())
            requireOpenMonth(db_, parseDate(rowValue(master, QStringLiteral("Dates"))));
        writeMaster(state, editNo, master, written);
        // The version now stored is the window's: its next save or delete
        // compares with this stamp.
        const QString stampColumn = QString::fromLatin1(kVerStampColumn);
        const bool stamped = columnsOf(tables_.masterTable, masterColumns_).contains(stampColumn, Qt::CaseInsensitive);
        const QVariant stamp = stamped ? db_.scalar(QStringLiteral("SELECT %1 FROM %2 WHERE %3 = :no")
                                                        .arg(quoted(stampColumn), quoted(tables_.masterTable),
                                                             quoted(tables_.keyField)),
                                                    {{QStringLiteral("no"), currentBillNo_}})
                                       : QVariant();

        transaction.commit();
        if (stamped) setRowValue(master, stampColumn, stamp);
    } catch (const FigureRefused& e) {
        // A figure worked out while posting (a cost, a stock sum) that no
        // amount can hold: refused like the number typed, nothing written.
        ShowInfoMsg(e.message());
        return false;
    } catch (...) {
        // The transaction guard has rolled everything back.
        ShowInfoMsg(failedWriteText(QStringLiteral("存盘失败！")));
        return false;
    }
    return true;
}

// --- delete ------------------------------------------------------------------
bool BillStore::Delete(const QString& editNo, const Row& loadedMaster, const QList<Row>& loadedLines) {
    deleteAttempted_ = false;
    if (!CheckRight(moduleCode_, QStringLiteral("RDelete"))) return false;
    if (editNo.isEmpty() || editNo == kNewBillNo) {
        ShowInfoMsg(QStringLiteral("单据不存在!"));
        return false;
    }
    // Changed or deleted elsewhere since the window loaded it: nothing to
    // check or ask about. A month closed meanwhile (which renewed the
    // stamp) is told as such.
    const LoadedVersion loaded = loadedVersion(editNo, loadedMaster);
    if (!versionAccepted(editNo, loaded, QStringLiteral("删除"))) return false;
    Row master = loadedMaster;
    QList<Row> lines = loadedLines;
    BillContext ctx{db_, stock_, BillState::Browse, editNo, master, lines};
    if (!CheckDelete(ctx) || !confirmBillDelete()) return false;

    // Deleted meanwhile by another workstation: its stock is already taken
    // back, so undoing the lines again would corrupt it.
    const Row stored = StoredMaster(editNo);
    if (!storedMayChange(stored, monthClosed(stored), QStringLiteral("删除"))) return false;
    if (rowValue(stored, QStringLiteral("CheckStr")).toString() == kAudited) {
        ShowInfoMsg(QStringLiteral("单据已经审核,不能删除!"));
        return false;
    }
    // A reversed document's stock is already taken back by its reversal.
    if (!isTrue(rowValue(stored, QStringLiteral("isRed"))) && !rowValue(stored, QStringLiteral("ChongNo")).toString().isEmpty()) {
        showPlainMessage(QStringLiteral("此单已经红冲过了,不能删除!"));
        return false;
    }

    deleteAttempted_ = true;
    try {
        Transaction transaction(db_);
        currentBillNo_ = editNo;
        ctx.storedMaster = StoredMaster(editNo);
        // Closed or audited while the question was open, or by a program
        // whose transaction this one waited for, is told as such; changed,
        // as a new version.
        if (const QString why = storedRefusal(ctx.storedMaster, QStringLiteral("删除")); !why.isEmpty())
            throw BillStale(why);
        loaded.require(db_, editNo);
        requireChangeable(ctx.storedMaster, false);
        DeleteBillLinks(ctx);
        // The lines undone are the stored ones, read inside the transaction,
        // so a version saved meanwhile elsewhere is undone as it was stored
        // (undoing the older lines on screen would corrupt the stock).
        lines = StoredLines(editNo);
        ctx.storedLines = lines;
        for (int i = 0; i < lines.size(); ++i) {
            ctx.lineIndex = i;
            UndoLine(ctx);
        }
        ctx.lineIndex = -1;
        const Params no{{QStringLiteral("no"), editNo}};
        db_.execute(QStringLiteral("DELETE FROM %1 WHERE %2 = :no").arg(quoted(tables_.masterTable),
                                                                        quoted(tables_.keyField)),
                    no);
        db_.execute(QStringLiteral("DELETE FROM %1 WHERE %2 = :no").arg(quoted(tables_.detailTable),
                                                                        quoted(tables_.keyField)),
                    no);
        transaction.commit();
    } catch (...) {
        // The transaction guard has rolled everything back.
        ShowInfoMsg(failedWriteText(QStringLiteral("删除出错！")));
        return false;
    }
    return true;
}

// --- edit, add, copy ---------------------------------------------------------
bool BillStore::BeginEdit(const QString& editNo, const Row& loadedMaster, LoadedVersion::Standing* standing) {
    if (standing) *standing = LoadedVersion::Standing::Current;
    if (!CheckRight(moduleCode_, QStringLiteral("REdit"))) return false;
    if (editNo.isEmpty() || editNo == kNewBillNo) {
        ShowInfoMsg(QStringLiteral("请先查找单据,再修改!"));
        return false;
    }
    // Changed or deleted elsewhere since the window loaded it: told before
    // anything is typed, so the window can show the stored version (the
    // save checks again).
    const LoadedVersion::Standing found = loadedVersion(editNo, loadedMaster).standing(db_, editNo);
    if (standing) *standing = found;
    if (found == LoadedVersion::Standing::Deleted) {
        ShowInfoMsg(kDeletedBillText);
        return false;
    }
    const Row stored = StoredMaster(editNo);
    if (!storedMayChange(stored, monthClosed(stored), QStringLiteral("修改"))) return false;
    if (rowValue(stored, QStringLiteral("CheckStr")).toString() == kAudited) {
        ShowInfoMsg(QStringLiteral("单据已经审核,不能修改!"));
        return false;
    }
    if (tables_.masterTable.compare(kRecipeTable, Qt::CaseInsensitive) != 0 &&
        isTrue(rowValue(loadedMaster, QStringLiteral("isRed")))) {
        showPlainMessage(QStringLiteral("此单是红冲单,不能修改!"));
        return false;
    }
    if (!isTrue(rowValue(stored, QStringLiteral("isRed"))) && !rowValue(stored, QStringLiteral("ChongNo")).toString().isEmpty()) {
        showPlainMessage(QStringLiteral("此单已经红冲过了,不能修改!"));
        return false;
    }
    // Only edited elsewhere (a closing, audit or reversal is told by its
    // guard above).
    if (found == LoadedVersion::Standing::Changed) {
        ShowInfoMsg(kChangedBillShownText);
        return false;
    }
    return true;
}

bool BillStore::BeginAdd() { return CheckRight(moduleCode_, QStringLiteral("RAdd")); }

bool BillStore::BeginCopy(BillState state, const QString& editNo, Row& master) {
    if (state != BillState::Browse) return false;
    if (editNo.isEmpty()) {
        showPlainMessage(QStringLiteral("单号为空,无法复制!"));
        return false;
    }
    if (!CheckRight(moduleCode_, QStringLiteral("RAdd"))) return false;
    // The copy is a new document: it has not been audited, closed, posted or
    // reversed, whatever the document it was copied from went through.
    for (const QString& f : {QStringLiteral("CheckStr"), QStringLiteral("Confirms"), QStringLiteral("isRk"),
                             QStringLiteral("isRed"), QStringLiteral("ChongNo")})
        if (rowValue(master, f).isValid()) setRowValue(master, f, QVariant());
    return true;
}

}  // namespace qv
