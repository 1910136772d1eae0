/*
 * Moves money between two accounts by keeping one GoodsBank row, two account balances and two
 * ledger rows in step, with each change made inside a single transaction. Save and Load record in
 * shown_ which version of a transfer the caller is looking at, and Delete compares that record
 * with the database before it touches anything. Delete therefore depends on an earlier Save or
 * Load through the same object. Messages are shown from here, so callers only act on the result
 * value.
 */
#include "funds/bank_transfer.h"

#include "documents/bill_checks.h"
#include "documents/bill_store.h"
#include "documents/fund_bill_number.h"
#include "documents/line_pricing.h"
#include "foundation/failure_text.h"
#include "foundation/record_code.h"
#include "foundation/common.h"
#include "foundation/messages.h"
#include "foundation/session.h"
#include "funds/fund_store.h"

namespace qv {

namespace {

// Used for numbering and for the version record; the SQL texts below spell the same names out
// again, so a rename has to cover both.
const QString kTable = QStringLiteral("GoodsBank");
const QString kKey = QStringLiteral("FundBillNo");


}  // namespace

BankTransferStore::BankTransferStore(Database& db) : db_(db), stock_(db) {}

// Save passes on the spelling returned here instead of the typed one, so the row, the balances and
// the ledger all name an account alike.
QString BankTransferStore::accountId(const QString& typed) {
    // Found by its folded form, in either stored form (FoldCode).
    return storedCodeOf(db_, QStringLiteral("AccountSet"), typed);
}

// Input is checked before the transaction opens, so no message about it holds one open. For 500
// from A to B, the row stores 500, A's balance drops by 500 and B's rises by 500; A's ledger row
// carries the figures 0 and 500, B's 500 and 0.
BankTransferStore::SaveResult BankTransferStore::Save(const BankTransfer& in, QString* saved) {
    if (!billDateAccepted(db_, in.date)) return SaveResult::Declined;
    const QString from = accountId(in.fromAccount);
    const QString to = accountId(in.toAccount);
    // A blank amount is caught here so that it gets the missing-input message, not the one about
    // an invalid number. An account typed but not found arrives as an empty string and is refused
    // the same way.
    if (in.amountText.trimmed().isEmpty() || from.isEmpty() || to.isEmpty()) {
        ShowInfoMsg(QStringLiteral("请输入转入、转出帐号及金额，否则不能保存!"));
        return SaveResult::Refused;
    }
    // The one value that reaches the row, both balances and both ledger rows.
    const std::optional<double> amount = typedAmount(in.amountText);
    if (!amount) {
        ShowInfoMsg(QStringLiteral("'%1'不是有效的数值").arg(in.amountText.trimmed()));
        return SaveResult::Refused;
    }
    const Session& s = session();
    // Declared outside the try block because it is handed to the caller after the commit.
    QString no;
    try {
        Transaction transaction(db_);
        // Another program may have closed the month while this save waited.
        requireOpenMonth(db_, in.date);
        // The number follows the business date, not the transfer's own date: a transfer dated the
        // 3rd but entered on business date the 5th is numbered under the 5th.
        no = NextFundBillNo(db_, kTable, s.workDay(), QStringLiteral("YH"));
        // The row keeps only the clerk's code; the name goes into the ledger rows, and read()
        // finds it again through a join.
        db_.execute(QStringLiteral("INSERT INTO GoodsBank (FundBillNo, Dates, Sums, AccountNo1, AccountNo2, Clerk, "
                                   "OriginalNo, Operator, Remarks) VALUES (:no, :d, :s, :a1, :a2, :c, :o, :u, :r)"),
                    {{QStringLiteral("no"), no},
                     {QStringLiteral("d"), dateText(in.date)},
                     {QStringLiteral("s"), *amount},
                     {QStringLiteral("a1"), from},
                     {QStringLiteral("a2"), to},
                     {QStringLiteral("c"), in.clerkCode},
                     {QStringLiteral("o"), in.originalNo},
                     {QStringLiteral("u"), s.CurrentUserCode},
                     {QStringLiteral("r"), in.remarks}});
        stock_.AdjustAccountBalance(TQVExportStock::Subtract, from, *amount);
        stock_.AdjustAccountBalance(TQVExportStock::Add, to, *amount);
        // With remarks "rent" and clerk name "K", the tail is ":rent:K", so A's row reads
        // "转入B:rent:K" and B's "从A转出:rent:K". Both colons stay when the parts are empty.
        const QString tail = QLatin1Char(':') + in.remarks + QLatin1Char(':') + in.clerkName;
        stock_.FundLedger(TQVExportStock::Insert, no, in.date, QStringLiteral("转入") + to + tail, from, in.originalNo,
                          in.clerkName, 0, *amount, kOpType);
        stock_.FundLedger(TQVExportStock::Insert, no, in.date, QStringLiteral("从") + from + QStringLiteral("转出") + tail,
                          to, in.originalNo, in.clerkName, *amount, 0, kOpType);
        // The insert does not supply the stamp, so it is read back, and before the commit, so that
        // it belongs to this save and not to a later change by someone else.
        const QString stamp = db_.scalar(QStringLiteral("SELECT VerStamp FROM GoodsBank WHERE FundBillNo = :no"),
                                         {{QStringLiteral("no"), no}})
                                  .toString();
        transaction.commit();
        // The window shows the transfer saved.
        shown_ = LoadedVersion(kTable, kKey, no, stamp);
    } catch (const BillNoError& e) {
        // The transaction object is destroyed before a handler runs, so the message box never
        // waits on an open transaction. This handler must stay ahead of the catch-all, or the
        // number error's own message would be lost.
        ShowInfoMsg(e.message());
        return SaveResult::Failed;
    } catch (...) {
        ShowInfoMsg(failedWriteText(QStringLiteral("存盘失败！")));
        return SaveResult::Failed;
    }
    if (saved) *saved = no;
    return SaveResult::Saved;
}

// The state is checked before the question, after it, and once more inside the transaction,
// because others can change the transfer while the box is open. Endings before the transaction
// return NotStarted; whatever is thrown within it returns Failed.
BankTransferStore::DeleteResult BankTransferStore::Delete(const QString& shownNo) {
    if (shownNo.isEmpty()) {
        ShowInfoMsg(QStringLiteral("单据不存在!"));
        return DeleteResult::NotStarted;
    }
    if (const LoadedVersion::Standing standing = shown_.standing(db_, shownNo);
        standing != LoadedVersion::Standing::Current) {
        // A month closed elsewhere renewed the stamp when it marked the
        // transfer: that is what happened to it.
        const std::optional<BankTransfer> now = read(shownNo);
        ShowInfoMsg(now && now->confirms ? QStringLiteral("单据已经月结,不能删除!") : LoadedVersion::text(standing));
        return DeleteResult::NotStarted;
    }
    if (!confirmBillDelete()) return DeleteResult::NotStarted;
    const std::optional<BankTransfer> shown = read(shownNo);
    if (!shown) {
        ShowInfoMsg(QStringLiteral("单据不存在!"));
        return DeleteResult::NotStarted;
    }
    if (shown->confirms) {
        ShowInfoMsg(QStringLiteral("单据已经月结,不能删除!"));
        return DeleteResult::NotStarted;
    }
    try {
        // Amount and accounts come from this row, not from the window: a stored 500 goes back onto
        // AccountNo1 and off AccountNo2, the reverse of Save.
        Transaction transaction(db_);
        // What is taken back is the transfer as stored now.
        const Row stored = db_.row(QStringLiteral("SELECT FundBillNo, Sums, AccountNo1, AccountNo2, Confirms, VerStamp "
                                                  "FROM GoodsBank WHERE FundBillNo = :no"),
                                   {{QStringLiteral("no"), shownNo}});
        // Closed meanwhile (the close renewed the stamp): told as such.
        if (!stored.isEmpty() && isTrue(stored.value(QStringLiteral("Confirms"))))
            throw BillStale(QStringLiteral("单据已经月结,不能删除!"));
        // This has to follow the month-closed test, since closing also renews the stamp and the
        // user would otherwise be told only that the transfer changed.
        shown_.require(db_, shownNo);
        // Without a row, the lines below would work with blank accounts and an amount of 0.
        if (stored.isEmpty()) throw FundRefused(QStringLiteral("单据不可删除"));
        const QString no = stored.value(QStringLiteral("FundBillNo")).toString();
        const double amount = stored.value(QStringLiteral("Sums")).toDouble();
        stock_.AdjustAccountBalance(TQVExportStock::Add, stored.value(QStringLiteral("AccountNo1")).toString(), amount);
        stock_.AdjustAccountBalance(TQVExportStock::Subtract, stored.value(QStringLiteral("AccountNo2")).toString(),
                                    amount);
        db_.execute(QStringLiteral("DELETE FROM GoodsBank WHERE FundBillNo = :no"), {{QStringLiteral("no"), no}});
        // One call by number is enough for both ledger rows, as Save wrote them under the same
        // number.
        stock_.FundLedger(TQVExportStock::Remove, no, {}, {}, {}, {}, {}, 0, 0, {});
        transaction.commit();
    } catch (...) {
        ShowInfoMsg(failedWriteText(QStringLiteral("删除出错！")));
        return DeleteResult::Failed;
    }
    return DeleteResult::Deleted;
}

// A number that is not found leaves the previously shown version in place.
std::optional<BankTransfer> BankTransferStore::Load(const QString& fundBillNo) {
    std::optional<BankTransfer> t = read(fundBillNo);
    if (t) shown_ = LoadedVersion(kTable, kKey, t->fundBillNo, t->verStamp);
    return t;
}

// Kept apart from Load because Delete rereads through it: if reading also renewed shown_, the
// stale check would compare the row with itself. The left join lets a transfer load with an empty
// name when its clerk is no longer listed.
std::optional<BankTransfer> BankTransferStore::read(const QString& fundBillNo) {
    const Row r = db_.row(QStringLiteral("SELECT b.FundBillNo, b.Dates, b.Sums, b.AccountNo1, b.AccountNo2, b.Clerk, "
                                         "b.OriginalNo, b.Remarks, b.Confirms, b.VerStamp, o.Name AS ClerkName "
                                         "FROM GoodsBank b LEFT JOIN Operationer o ON o.Id = b.Clerk "
                                         "WHERE b.FundBillNo = :no"),
                          {{QStringLiteral("no"), fundBillNo}});
    if (r.isEmpty()) return std::nullopt;
    BankTransfer t;
    t.fundBillNo = r.value(QStringLiteral("FundBillNo")).toString();
    t.date = parseDate(r.value(QStringLiteral("Dates")));
    // A null amount becomes empty text, so it stays distinct from a stored zero.
    t.amountText = r.value(QStringLiteral("Sums")).isNull() ? QString()
                                                            : formatNumber(r.value(QStringLiteral("Sums")).toDouble());
    t.fromAccount = r.value(QStringLiteral("AccountNo1")).toString();
    t.toAccount = r.value(QStringLiteral("AccountNo2")).toString();
    t.clerkCode = r.value(QStringLiteral("Clerk")).toString();
    t.clerkName = r.value(QStringLiteral("ClerkName")).toString();
    t.originalNo = r.value(QStringLiteral("OriginalNo")).toString();
    t.remarks = r.value(QStringLiteral("Remarks")).toString();
    t.confirms = isTrue(r.value(QStringLiteral("Confirms")));
    t.verStamp = r.value(QStringLiteral("VerStamp")).toString();
    return t;
}

// Errors are passed on to the caller, which decides whether a failed log row matters.
void BankTransferStore::writeLog(const QString& type) {
    db_.execute(QStringLiteral("INSERT INTO SystemLog (UseCode, ModuleCode, IntoTime, Type) VALUES (:u, :m, :t, :k)"),
                {{QStringLiteral("u"), session().CurrentUserCode},
                 {QStringLiteral("m"), kOpType},
                 {QStringLiteral("t"), nowText()},
                 {QStringLiteral("k"), type}});
}

}  // namespace qv
