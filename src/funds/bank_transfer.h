#pragma once

#include <QDate>
#include <QString>
#include <optional>

#include "documents/loaded_version.h"
#include "documents/stock_posting.h"
#include "foundation/database.h"

namespace qv {

// One movement of money between two of the account set's cash or bank
// accounts (GoodsBank, numbered "YH" + business date + counter).
struct BankTransfer {
    QString fundBillNo;
    QDate date;
    QString amountText;  // as typed
    QString fromAccount;  // AccountNo1
    QString toAccount;    // AccountNo2
    QString clerkCode;
    QString clerkName;
    QString originalNo;
    QString remarks;
    bool confirms = false;
    // The stored version's stamp (kVerStampColumn).
    QString verStamp;
};

// The logic of the bank transfer window ("银行存取款", module FrmOtherBank).
//
// Save: the date (not before the books start, in an open month, after the
// business date only on the user's Yes), the amount and both accounts given
// (an account that is not stored counts as not given); then, in one
// transaction, the next "YH" number of the business date, the GoodsBank row,
// the amount off the from-account and onto the to-account, and one
// "银行存取款" ledger row per account. The amount is read once, and that
// value reaches the row, both balances and both ledger rows. A failure rolls
// everything back and shows "存盘失败！".
//
// Delete: the stored row read afresh (gone: "单据不存在!", month-closed:
// "单据已经月结,不能删除!"), then in one transaction the stored amount back
// onto the stored from-account and off the stored to-account, the row and
// its ledger rows removed; a failure rolls back and shows "删除出错！". A
// transfer deleted, or deleted and its number given to another, since the
// window showed it (Load, or its save) is refused with kDeletedBillText
// (kStaleBillText when changed), before the question and again inside the
// transaction.
//
// A transfer from an account to itself, and a zero or negative amount, are
// accepted. A stored transfer is never edited.
class BankTransferStore {
public:
    explicit BankTransferStore(Database& db);

    static inline const QString kModule = QStringLiteral("FrmOtherBank");
    static inline const QString kOpType = QStringLiteral("银行存取款");

    enum class SaveResult {
        Declined,  // a date refusal or the date question answered No (nothing written)
        Refused,   // input missing or not a number (nothing written)
        Failed,    // rolled back, "存盘失败！" shown
        Saved,
    };
    // Saves a new transfer; on Saved its number is `saved`.
    SaveResult Save(const BankTransfer& input, QString* saved = nullptr);

    enum class DeleteResult { NotStarted, Deleted, Failed };
    // Deletes the transfer shown as `shownNo` (the question is asked here).
    DeleteResult Delete(const QString& shownNo);

    // A stored transfer with its clerk's name; nothing when not stored. The
    // window shows it: its version is what a delete expects to find.
    std::optional<BankTransfer> Load(const QString& fundBillNo);

    // The account's stored Id (its own spelling), empty when there is none.
    QString accountId(const QString& typed);

    // The activity-log row of the window: the user's code, the fixed module
    // text "银行存取款", `type` "进入" or "退出".
    void writeLog(const QString& type);

private:
    std::optional<BankTransfer> read(const QString& fundBillNo);

    Database& db_;
    TQVExportStock stock_;
    // The version the window shows (Load, or its save).
    LoadedVersion shown_;
};

}  // namespace qv
