#pragma once

#include <QDate>
#include <functional>
#include <QList>
#include <QString>
#include <optional>
#include <stdexcept>

#include "documents/loaded_version.h"
#include "documents/stock_posting.h"
#include "foundation/database.h"

namespace qv {

// States of a money-document window (its EditState).
enum class FundState { Browse = 0, Add = 1, Edit = 2 };

// The number a money document shows until its first save.
inline const QString kNewFundBillNo = QStringLiteral("新单");

// The tables of one kind of money document: a master row per document and
// its detail rows, joined on FundBillNo.
struct FundTables {
    QString masterTable;
    QString detailTable;
    QString keyField = QStringLiteral("FundBillNo");

    // The tables the window metadata names for a module (ModuleTable rows
    // with IsMaster set and not set; the key column from TableStructure).
    // Empty names when the module has no rows there.
    static FundTables fromModule(Database& db, const QString& moduleCode);
};

// An amount typed into a money document: the whole text a finite number
// within what the account set's figures hold exactly (|x| < 1e13), kept as
// money (the edit's four decimals). Nothing for an empty text or any other
// text.
std::optional<double> typedAmount(const QString& text);

// A hook stops a save or delete by throwing this, after its own message
// when it has one.
class FundRefused : public std::runtime_error {
public:
    explicit FundRefused(const QString& why = {}) : std::runtime_error(why.toStdString()) {}
};

// What the hooks see while a document is saved or deleted.
struct FundContext {
    FundContext(Database& database, TQVExportStock& posting, FundState st) : db(database), stock(posting), state(st) {}
    Database& db;
    TQVExportStock& stock;
    // Add or Edit while saving, Browse while deleting.
    FundState state;
    // The number being saved or deleted.
    QString fundBillNo;
    // The stored master row, read inside the transaction: the version being
    // replaced (edit) or deleted; empty when adding.
    Row stored;
};

// The logic under every money-document window: the save and the delete in
// one transaction each around the kind's hooks, the numbering, and the
// guards of editing and deleting.
//
// Save, in this order:
//   ValidateBill (before the transaction; false ends it with nothing written)
//   the transaction begins
//   Add: the next number (NextFundBillNo: the kind's prefix, the business
//   date, a three-digit counter); Edit: the document's own number, whose
//   stored master is re-read and must still be the version the window
//   shows (rememberShown; else kStaleBillText, or kDeletedBillText when
//   gone, also said before ValidateBill, after the stored month) and exist
//   in an open month
//   WriteFundBill (the master row and its postings; when editing, first the
//   stored version taken back)
//   StoreLines (the detail rows)
//   commit
// A used-up counter refuses with its own message, any other failure rolls
// everything back and shows "存盘失败！".
//
// Delete: the delete right ("RDelete"), a shown document, CheckDelete, the
// question "是否确定删除此单据？", the stored document and its month; then one
// transaction: UndoFundBill (given the stored master), the detail rows and
// the master deleted, commit. A failure rolls back and shows "删除出错！".
// A document changed elsewhere since the window showed it is refused with
// kStaleBillText (kDeletedBillText when deleted, "单据已经月结,不能删除!" when
// its month was closed), before the question and again inside the
// transaction.
class FundStore {
public:
    FundStore(Database& db, const FundTables& tables, const QString& moduleCode, const QString& prefix = {});
    virtual ~FundStore();
    FundStore(const FundStore&) = delete;
    FundStore& operator=(const FundStore&) = delete;

    Database& database() { return db_; }
    const FundTables& tables() const { return tables_; }
    const QString& MasterTable() const { return tables_.masterTable; }
    const QString& DetailTable() const { return tables_.detailTable; }
    const QString& KeyField() const { return tables_.keyField; }
    const QString& ModuleCode() const { return moduleCode_; }
    TQVExportStock& ExportStock() { return stock_; }

    // The number of the document being saved or shown (CurFundBillNo).
    QString CurFundBillNo;

    // Saves the document on screen; true when committed (CurFundBillNo is
    // then its number).
    bool Save(FundState state, const QString& editNo);

    enum class DeleteResult {
        NotStarted,  // refused before the transaction (message shown, or the question answered Cancel)
        Deleted,
        Failed,      // rolled back, "删除出错！" shown
    };
    DeleteResult Delete(const QString& editNo);

    // The edit guards, each refusal with its message: a shown document, the
    // stored document present and its month open, then EditRefused. A
    // document changed or deleted elsewhere since the window showed it is
    // refused too (kChangedBillShownText: the window shows the stored
    // version; kDeletedBillText); `standing` says which.
    bool BeginEdit(const QString& editNo, LoadedVersion::Standing* standing = nullptr);

    // The stored master row of a number (empty when none) and its detail rows.
    Row StoredMaster(const QString& fundBillNo);
    QList<Row> StoredLines(const QString& fundBillNo);
    // True when the stored document lies in a closed month (marked by the
    // month closing, or dated in a closed month).
    bool monthClosed(const Row& stored);

protected:
    // --- hooks of the kind (the base's versions accept and write nothing) ---
    // Before the transaction: the checks, each with its own message.
    virtual bool ValidateBill();
    // Writes the master row of ctx.fundBillNo and its postings; when
    // editing, first takes back ctx.stored and removes its rows.
    virtual void WriteFundBill(FundContext& ctx);
    // Stores the detail rows under ctx.fundBillNo.
    virtual void StoreLines(FundContext& ctx);
    // Takes back every effect of the stored document ctx.stored.
    virtual void UndoFundBill(FundContext& ctx);
    // Before the delete question; false ends the delete.
    virtual bool CheckDelete(const QString& editNo);
    // A refusal of the edit after the base's guards (with its message).
    virtual bool EditRefused(const Row& stored);

    const QString& prefix() const { return prefix_; }
    // During a save: the stored number it replaces, empty for a new one
    // (what ValidateBill counts back of the stored document).
    const QString& editedNo() const { return editedNo_; }

    // The stored master row the window shows now (the kind's show): its
    // version is what a save or delete of that number expects to find.
    void rememberShown(const Row& stored);

private:
    // The stored document `no` still the version the window shows, else
    // the refusal: "单据已经月结,不能<verb>!" when its month was closed
    // since, or the shown version's text (changed, deleted).
    bool versionAccepted(const QString& no, const QString& verb);

    Database& db_;
    FundTables tables_;
    QString moduleCode_;
    QString prefix_;
    TQVExportStock stock_;
    // The version the window shows (its number and stamp).
    LoadedVersion shown_;
    QString editedNo_;
};

// The documents of one money kind that a window steps through: every
// stored document in date order (one date's documents by number), read
// afresh at each step, so documents saved or deleted meanwhile are met or
// passed over. Documents the kind passes over (skip) are never shown.
class FundBillList {
public:
    using Skip = std::function<bool(const Row& row)>;

    // `sql` lists the documents with FundBillNo and Dates (and what `skip`
    // reads) in their order.
    FundBillList(Database& db, QString sql, Skip skip = {});

    enum class Move { Prior, Next, First, Last };
    struct StepResult {
        QString shown;          // the number to show; empty: nothing changes
        bool hitStart = false;  // the start was reached (Prior disabled)
        bool hitEnd = false;    // the end was reached (Next disabled)
    };
    // Moves from where the list rests. Next and Prior pass the end (or the
    // start) by resting on the last (first) document, which is shown again
    // unless passed over. First and Last show nothing when every document is
    // passed over.
    StepResult step(Move move);

    // Where the list rests (after a find, a save, a drill-down).
    void restOn(const QString& fundBillNo);
    const QString& restingOn() const { return rest_; }

private:
    Database& db_;
    QString sql_;
    Skip skip_;
    QString rest_;       // number the list rests on; empty: before the first
    QString restDate_;   // its date, to find its place when it is gone
};

}  // namespace qv
