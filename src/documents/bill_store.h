#pragma once

#include <QDate>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <stdexcept>

#include "documents/loaded_version.h"
#include "documents/stock_posting.h"
#include "foundation/database.h"

namespace qv {

// The tables the window metadata names for a module: the ModuleTable rows
// with IsMaster set and not set, and the master's key column (IsKey in
// TableStructure). Empty names where it names none; each kind of document
// puts its own defaults in.
struct ModuleTableNames {
    QString masterTable;
    QString detailTable;
    QString keyField;
};
ModuleTableNames moduleTableNames(Database& db, const QString& moduleCode);
// The same names as a kind's tables (BillTables, FundTables): the kind's
// default key stays where the metadata names none.
template <class Tables>
Tables moduleTables(Database& db, const QString& moduleCode) {
    const ModuleTableNames names = moduleTableNames(db, moduleCode);
    Tables t;
    t.masterTable = names.masterTable;
    t.detailTable = names.detailTable;
    if (!names.keyField.isEmpty()) t.keyField = names.keyField;
    return t;
}

// Table and column names come from the program's own metadata; still, they
// are placed into statements, so the stores take only plain names
// (letters, digits, _), double-quoted.
bool plainIdentifier(const QString& name);
QString quotedIdentifier(const QString& name);

// The version stamp of a master row (kVerStampColumn), empty text when the
// row has none.
QString billStamp(const Row& master);

// A stored document about to be deleted or changed (`verb` "删除" or
// "修改"): false, after the refusal, when it is gone ("单据不存在!") or its
// month is closed ("单据已经月结,不能删除!").
bool storedMayChange(const Row& stored, bool monthClosed, const QString& verb);
// The question before a stored document is deleted, "是否确定删除此单据？"
// (OK/Cancel, Cancel the default); true on OK.
bool confirmBillDelete();

// States of a stock-document window (its EditState).
enum class BillState { Browse = 0, Add = 1, Edit = 2 };

// The number a document carries until its first save.
inline const QString kNewBillNo = QStringLiteral("新单");

// The tables of one document kind: a master row per document and its lines,
// joined on the key column (BillNo).
struct BillTables {
    QString masterTable;
    QString detailTable;
    QString keyField = QStringLiteral("BillNo");

    // The tables the window metadata names for a window (ModuleTable with
    // IsMaster set and not set, the master's key column from TableStructure).
    // Empty names when the window has no rows there.
    static BillTables fromModule(Database& db, const QString& moduleCode);
};


// What the hooks see while a document is saved or deleted. The rows are the
// window's own (master and lines in grid order): what a save hook writes into
// them is stored and stays on screen.
struct BillContext {
    BillContext(Database& database, TQVExportStock& posting, BillState st, const QString& no, Row& m, QList<Row>& l)
        : db(database), stock(posting), state(st), billNo(no), master(m), lines(l) {}

    Database& db;
    TQVExportStock& stock;
    // Add or Edit while saving, Browse while deleting.
    BillState state;
    // The number being saved or deleted (CurrentBillNo). Empty in
    // ValidateBill when adding: the number is given inside the transaction.
    QString billNo;
    Row& master;
    QList<Row>& lines;
    // PostLine and UndoLine: the line being handled (index into `lines`).
    int lineIndex = -1;
    // The stored master row as it stands inside the transaction: the version
    // being replaced (edit) or deleted; empty when adding.
    Row storedMaster;
    // Edit: the stored lines before they are deleted, in ItemIndex order.
    QList<Row> storedLines;

    Row& line() { return lines[lineIndex]; }
    // Whether the stored version's stock is posted: its own isRk, whatever
    // the posting moment is now. Undo follows this, so switching the posting
    // moment never leaves stock taken back that was never posted (or the
    // reverse).
    bool storedPosted() const;
};

// The logic under every stock-document window: saving in one transaction
// with the window's posting hooks at fixed points, numbering, deleting, and
// the guards of editing, deleting and copying. A document kind derives from
// it and overrides the hooks; the window collects input into the rows and
// calls Save / Delete / BeginEdit / BeginCopy.
//
// Save, in this order, all inside one transaction:
//   Edit: the document's date in an open month, the stored one not closed,
//   and the stored version still the one the window loaded (its stamp,
//   kVerStampColumn; else kStaleBillText, or kDeletedBillText when gone),
//   each refusal with its message and nothing else
//   ValidateBill (before the transaction; false ends the save silently)
//   the number (a new one for Add, the window's own for Edit)
//   the stored version is re-read (Edit): still the one the window loaded
//   (else BillStale, kStaleBillText), and still open to change
//   UndoStoredBill
//   the stored lines are deleted
//   per line: BillNo set, PostLine, the line inserted
//   PostExtraLines
//   the master's BillNo set, WriteMaster, the master inserted (Add) or
//   updated by its own number (Edit)
//   commit
// Any exception after the transaction began rolls everything back and shows
// "存盘失败！" (a figure no amount can hold: "'…'不是有效的数值"). A hook
// stops the save by throwing (BillRefused, after its own message when it
// has one).
//
// Copying into the stored rows: every column of the line table for which the
// line has a non-empty value, except Id, GoodsName, Model and Standard (shown
// from the goods, never stored); every master column for which the master has
// a non-empty value, and, when a stored document is saved again, every column
// WriteMaster set, even to nothing, so a header field emptied while editing
// (a remark, the discount) is emptied in the stored row too.
class BillStore {
public:
    BillStore(Database& db, const BillTables& tables, const QString& moduleCode);
    virtual ~BillStore();
    BillStore(const BillStore&) = delete;
    BillStore& operator=(const BillStore&) = delete;

    Database& database() { return db_; }
    const BillTables& tables() const { return tables_; }
    const QString& MasterTable() const { return tables_.masterTable; }
    const QString& DetailTable() const { return tables_.detailTable; }
    const QString& KeyField() const { return tables_.keyField; }
    const QString& ModuleCode() const { return moduleCode_; }
    // The number of the document being saved, or of the last save attempt.
    const QString& CurrentBillNo() const { return currentBillNo_; }
    void setCurrentBillNo(const QString& no) { currentBillNo_ = no; }
    TQVExportStock& ExportStock() { return stock_; }

    // Saves the document on screen. `state` Add (editNo "新单") or Edit
    // (editNo the stored number; `master` the row the window loaded, whose
    // stamp must still be the stored one). True when committed:
    // CurrentBillNo() is then its number, and `master` (with the stamp of
    // the version stored now) and `lines` hold what was stored.
    bool Save(BillState state, const QString& editNo, Row& master, QList<Row>& lines);

    // Deletes the stored document `editNo`: the delete right, the document's
    // existence, the stored version still the one loaded as `loadedMaster`
    // (checked again inside the transaction; else kStaleBillText), CheckDelete, the question "是否确定删除此单据？" (OK/Cancel),
    // the month and audit marks, then one transaction (DeleteBillLinks,
    // UndoLine over the stored lines, master and lines deleted). A failure in
    // the transaction rolls back and shows "删除出错！". True when deleted.
    // CheckDelete sees the rows on screen (`loadedMaster`, `loadedLines`);
    // UndoLine sees the stored lines read inside the transaction, so a version
    // saved meanwhile by another workstation is undone as it was stored.
    bool Delete(const QString& editNo, const Row& loadedMaster, const QList<Row>& loadedLines = {});
    // The window's save and delete: Save and Delete with what a kind adds
    // around them (the receipts prepare their statements once for all lines).
    virtual bool SaveBill(BillState state, const QString& editNo, Row& master, QList<Row>& lines) {
        return Save(state, editNo, master, lines);
    }
    virtual bool DeleteBill(const QString& editNo, const Row& loadedMaster, const QList<Row>& loadedLines = {}) {
        return Delete(editNo, loadedMaster, loadedLines);
    }
    // Whether the last Delete got past its checks and question into the
    // transaction (committed or rolled back): the window then shows nothing.
    bool DeleteWasAttempted() const { return deleteAttempted_; }

    // The right to edit and the edit guards, each refusal with its message.
    // `loadedMaster` is the master row on screen (its isRed is tested). A
    // document changed or deleted elsewhere since the window loaded it is
    // refused first, told as changed (kChangedBillShownText: the window
    // shows the stored version) or deleted (kDeletedBillText); `standing`
    // says which.
    bool BeginEdit(const QString& editNo, const Row& loadedMaster, LoadedVersion::Standing* standing = nullptr);
    // The right to add.
    bool BeginAdd();
    // Copying the document on screen into a new one: nothing in add or edit
    // state, "单号为空,无法复制!" without a document, the add right. On true
    // the caller shows "新单" and enters add state; the master row loses the
    // marks of the copied document's life (audit, month closing, posting,
    // reversal), so the copy is stored as a fresh, unaudited document.
    bool BeginCopy(BillState state, const QString& editNo, Row& master);

    // The stored master row of a number (empty when none) and its stored
    // lines in ItemIndex order.
    Row StoredMaster(const QString& billNo);
    QList<Row> StoredLines(const QString& billNo);

protected:
    // --- hooks of the document kind (the base's versions do nothing) ---
    // Before the transaction: the document's checks, each with its own
    // message. False ends the save with nothing written.
    virtual bool ValidateBill(BillContext& ctx);
    // Takes back what the stored version did (Edit; also called for Add).
    virtual void UndoStoredBill(BillContext& ctx);
    // Posts one line (ctx.line()); values written into it are stored.
    virtual void PostLine(BillContext& ctx);
    // Rows of a second grid, after the last line.
    virtual void PostExtraLines(BillContext& ctx);
    // Writes the header values into ctx.master.
    virtual void WriteMaster(BillContext& ctx);
    // Before the delete question, on the rows on screen; false ends the
    // delete (the hook shows its own message).
    virtual bool CheckDelete(BillContext& ctx);
    // Linked rows of other tables, first inside the delete transaction.
    virtual void DeleteBillLinks(BillContext& ctx);
    // Takes back what one stored line did (ctx.line()), inside the delete.
    virtual void UndoLine(BillContext& ctx);
    // Whether the document's date binds it to its month: it is saved only
    // into an open month and cannot change once the month is closed. A
    // document that does not is closed only by its month-closed mark.
    virtual bool FollowsItsMonth() const;
    // The date the document on screen carries (a kind's header holds it);
    // the base's reads the master row's Dates.
    virtual QDate BillDate(const Row& master) const;

    // Takes a stored line back when the stored version is posted
    // (ctx.storedPosted): by exactly what the stock ledger recorded for it in
    // each warehouse of `storageFields` (TQVExportStock::TakeBackLineLedger),
    // whichever way it was posted (at save, or at its audit, services
    // included) and whatever the posting moment is now; a stock row that has
    // gone missing is recreated with the figures taken back, and the line's
    // ledger rows go. `atZero`: the cost price a row left with nothing keeps.
    void undoPostedLine(BillContext& ctx, const Row& line, const TQVExportStock::EmptiedRowPrice& atZero = {},
                        const QStringList& storageFields = {QStringLiteral("StorageNo")});
    // Inserts a line into a line table of the program's own (a second grid's
    // table), with the copying rule of the document's lines.
    void insertLineInto(const QString& table, const Row& line);

private:
    // The version of `editNo` the window loaded as `loadedMaster`.
    LoadedVersion loadedVersion(const QString& editNo, const Row& loadedMaster) const;
    // A stored document saved again: its date in an open month, else "此月数据
    // 已经月结,请将录单日期修改正确!".
    bool dateMonthAccepted(const Row& master);
    // The stored document `editNo` still the version `loaded`, else the
    // refusal: its stored state's (storedRefusal) when it has one, or the
    // loaded version's text (changed, deleted).
    bool versionAccepted(const QString& editNo, const LoadedVersion& loaded, const QString& verb);
    // What stops `verb` ("修改", "删除") on the stored row by itself: "单据已经
    // 月结,不能<verb>!" or "单据已经审核,不能<verb>!"; empty when nothing (or
    // no row) does.
    QString storedRefusal(const Row& stored, const QString& verb);
    // Throws unless the stored row may still change (exists, month open,
    // not audited, not a red reversal).
    void requireChangeable(const Row& stored, bool forEdit);
    bool monthClosed(const Row& stored);
    void insertLine(const Row& line);
    // `written`: the master columns WriteMaster set (an edit stores them
    // even when empty).
    void writeMaster(BillState state, const QString& editNo, const Row& master, const QStringList& written);
    const QStringList& columnsOf(const QString& table, QStringList& cache);

    Database& db_;
    BillTables tables_;
    QString moduleCode_;
    QString currentBillNo_;
    bool deleteAttempted_ = false;
    TQVExportStock stock_;
    QStringList masterColumns_;
    QStringList detailColumns_;
    QHash<QString, QStringList> otherColumns_;
    // The line inserts of a table: its storable columns, and a statement
    // text per set of columns a line has values for.
    struct LineInsert {
        QString name;
        QString table;
        QStringList columns;
        QStringList quoted;
        QStringList marks;
        QList<bool> quantities;  // the column holds a quantity (keepLineQuantities)
        QHash<QByteArray, QString> texts;
    };
    LineInsert detailInsert_;
    QHash<QString, LineInsert> otherInserts_;
};

// Row values by column name without regard to letter case.
QVariant rowValue(const Row& row, const QString& name);
// A stored Boolean flag (isRed, isRk, Confirms): true, or text "true" or a
// non-zero number.
bool isTrue(const QVariant& v);
void setRowValue(Row& row, const QString& name, const QVariant& value);
// The quantities a document line holds (isQuantityColumn) as the
// quantity rule keeps them
// (stockQty): a line is stored and posted with the quantity the stock
// row and the ledger keep, never with the residue of binary fractions.
void keepLineQuantities(Row& line);

}  // namespace qv
