/*
 * Checks, posts, reverses and reads back the vouchers that move one total into or out of a money
 * account, and builds their print queries. The three kinds differ by the data in VoucherKind, so
 * the store has one code path and branches on kind_.income for the direction. Once header and
 * lines are filled, ValidateBill accepts or refuses them, WriteFundBill stores the master row and
 * moves the balance, and StoreLines adds the detail and ledger rows. StoreLines has to follow
 * WriteFundBill, which clears the old rows under the same number.
 */
#include "funds/voucher.h"

#include <optional>

#include "documents/bill_checks.h"
#include "foundation/common.h"
#include "foundation/document_identity.h"
#include "foundation/messages.h"
#include "foundation/session.h"

namespace qv {

namespace {

// Finds a column whatever its letter case: StoreLines writes the amount as Itemsum while the
// look-ups ask for ItemSum. An absent column gives an invalid QVariant, which reads as empty text
// or 0.
QVariant field(const Row& row, const QString& name) {
    for (auto i = row.constBegin(); i != row.constEnd(); ++i)
        if (i.key().compare(name, Qt::CaseInsensitive) == 0) return i.value();
    return {};
}

// The arguments go by position and nearly all are const char*, so two swapped texts still compile;
// check a new call against the parameter order.
VoucherKind make(const char* module, const char* caption, const char* master, const char* detail,
                 const char* item, const char* itemType, bool income, const char* ledger, const char* totalLabel,
                 const char* accountLabel, const char* zero, const char* reportClass, const char* accountTitle,
                 const char* itemWord) {
    VoucherKind k;
    k.moduleCode = QString::fromUtf8(module);
    k.caption = QString::fromUtf8(caption);
    k.masterTable = QString::fromUtf8(master);
    k.detailTable = QString::fromUtf8(detail);
    k.itemTable = QString::fromUtf8(item);
    k.itemType = QString::fromUtf8(itemType);
    k.income = income;
    k.ledgerType = QString::fromUtf8(ledger);
    k.totalLabel = QString::fromUtf8(totalLabel);
    k.accountLabel = QString::fromUtf8(accountLabel);
    k.zeroTotal = QString::fromUtf8(zero);
    k.reportClass = QString::fromUtf8(reportClass);
    k.accountTitle = QString::fromUtf8(accountTitle);
    k.itemWord = QString::fromUtf8(itemWord);
    return k;
}

}  // namespace

const VoucherKind& VoucherKind::fare() {
    // Built once on first use and kept until the program ends, so a store can hold a plain
    // reference to it.
    static const VoucherKind k = [] {
        // The window compares the master table with GoodsFare to choose the item picker, so a new
        // name here needs the same change there.
        VoucherKind f = make("FrmOtherFare", "费用单", "GoodsFare", "DetailFare", "Fare", "支出", false, "费用支出",
                             "费用总额:", "付款帐户:", "请输入费用总额,否则不能保存!", "GoodsFare", "付款帐号", "费用");
        f.fixedFooter = true;
        return f;
    }();
    return k;
}

const VoucherKind& VoucherKind::otherIncome() {
    static const VoucherKind k = make("FrmOtherInCome", "其他收入单", "GoodsIncome", "DetailIncome", "OtherType", "收入",
                                      true, "其他收入", "收入总额:", "收款帐户:", "请输入收入总额,否则不能保存!",
                                      "GoodsInCome", "收入帐号", "收入");
    return k;
}

const VoucherKind& VoucherKind::otherExpense() {
    // Its zero-total refusal reads as the other-income voucher's.
    static const VoucherKind k = make("FrmOtherOutCome", "其他支出单", "GoodsOutcome", "DetailOutcome", "OtherType",
                                      "支出", false, "其他支出", "支出总额:", "付款帐户:", "请输入收入总额,否则不能保存!",
                                      "GoodsOutCome", "支出帐号", "支出");
    return k;
}

// An empty master table selects the kind's own pair of tables; otherwise both names come from the
// caller, the detail table included.
VoucherStore::VoucherStore(Database& db, const VoucherKind& kind, const FundTables& tables)
    : FundStore(db, tables.masterTable.isEmpty() ? FundTables{kind.masterTable, kind.detailTable} : tables,
                kind.moduleCode),
      kind_(kind) {}

std::optional<double> VoucherStore::total() const { return typedAmount(header.totalText); }

bool VoucherStore::itemExists(const QString& code) {
    // An empty code is refused without a query. The table name is put into the text because SQL
    // cannot bind an identifier; the code itself is bound.
    return !code.isEmpty() &&
           database().exists(QStringLiteral("SELECT 1 FROM %1 WHERE Id = :c").arg(kind_.itemTable), {{QStringLiteral("c"), code}});
}

// The checks stop at the first failure, so one save attempt reports one problem.
bool VoucherStore::ValidateBill() {
    if (!billDateAccepted(database(), header.date)) return false;
    // A blank total becomes 0 so that it meets the kind's zero-total message below instead of the
    // one about an invalid number. The header keeps the 0.
    if (header.totalText.trimmed().isEmpty()) header.totalText = QStringLiteral("0");
    const std::optional<double> t = total();
    if (!t) {
        ShowInfoMsg(QStringLiteral("'%1'不是有效的数值").arg(header.totalText.trimmed()));
        return false;
    }
    if (*t == 0) {
        ShowInfoMsg(kind_.zeroTotal);
        return false;
    }
    if (lines.isEmpty()) {
        ShowInfoMsg(QStringLiteral("请输入业务明细数据,否则不能保存!"));
        return false;
    }
    // A line counts only on its item: one without would move the account
    // and the ledger by an amount that no item's total shows.
    for (int i = 0; i < lines.size(); ++i)
        if (field(lines[i], QStringLiteral("FareId")).toString().trimmed().isEmpty()) {
            // The message counts lines from 1: a blank item at index 2 of an expense voucher is
            // reported as 第3行费用项目不能为空!
            ShowInfoMsg(QStringLiteral("第%1行%2项目不能为空!").arg(i + 1).arg(kind_.itemWord));
            return false;
        }
    double sum = 0;
    // The lines as they are stored, so the ledger rows add up to the total.
    for (const Row& l : lines) sum += money(field(l, QStringLiteral("ItemSum")).toDouble());
    // Both sides pass through money() because a raw sum of doubles can miss the typed total: lines
    // of 0.1 and 0.2 add up to 0.30000000000000004 against a typed 0.3.
    if (money(*t) != money(sum)) {
        ShowInfoMsg(QStringLiteral("总金额和累计金额不等!"));
        return false;
    }
    return true;
}

// Works from the stored row, not from the header, since an edit may have changed both account and
// total. An expense of 300 on account A edited to 500 on account B first gives 300 back to A here;
// WriteFundBill then takes 500 off B.
void VoucherStore::reverse(FundContext& ctx) {
    const QString account = field(ctx.stored, QStringLiteral("AccountNo")).toString();
    const double stored = money(field(ctx.stored, QStringLiteral("FareSum")).toDouble());
    // The ledger rows are found by voucher number alone, so they go even when the stored voucher
    // names no account; just the balance step depends on one.
    ExportStock().FundLedger(TQVExportStock::Remove, ctx.fundBillNo, {}, {}, {}, {}, {}, 0, 0, {});
    if (!account.isEmpty())
        ExportStock().AdjustAccountBalance(kind_.income ? TQVExportStock::Subtract : TQVExportStock::Add, account, stored);
}

void VoucherStore::WriteFundBill(FundContext& ctx) {
    Database& db = database();
    const Params no{{QStringLiteral("n"), ctx.fundBillNo}};
    // Written anew, it stays the document it was (a report reading in steps
    // meanwhile counts it once).
    std::optional<KeptDocumentKey> kept;
    if (ctx.state == FundState::Edit) {
        reverse(ctx);
        // Must be set up while the old master row still exists, that is before the deletes;
        // giveBack follows once the new row is in.
        kept.emplace(db, MasterTable(), QStringLiteral("FundBillNo"), ctx.fundBillNo);
        // The voucher's own lines only: what the grid holds is stored anew.
        db.execute(QStringLiteral("DELETE FROM \"%1\" WHERE FundBillNo = :n").arg(DetailTable()), no);
        db.execute(QStringLiteral("DELETE FROM \"%1\" WHERE FundBillNo = :n").arg(MasterTable()), no);
    }
    const double value = total().value_or(0);
    const QString account = header.accountNo.trimmed();
    db.execute(QStringLiteral("INSERT INTO \"%1\" (FundBillNo, Dates, FareSum, Clerk, OriginalNo, Operator, Remarks, "
                              "AccountNo, Department) VALUES (:n, :d, :s, :c, :o, :u, :r, :a, :p)")
                   .arg(MasterTable()),
               {{QStringLiteral("n"), ctx.fundBillNo},
                {QStringLiteral("d"), dateText(header.date)},
                {QStringLiteral("s"), value},
                {QStringLiteral("c"), header.clerkCode},
                {QStringLiteral("o"), header.originalNo},
                {QStringLiteral("u"), session().CurrentUserName},
                {QStringLiteral("r"), header.remarks},
                {QStringLiteral("a"), account},
                {QStringLiteral("p"), header.department}});
    if (kept) kept->giveBack();
    // An edit has already removed the ledger rows in reverse. A new voucher does it here, so
    // StoreLines starts with none under this number.
    if (ctx.state == FundState::Add)
        ExportStock().FundLedger(TQVExportStock::Remove, ctx.fundBillNo, {}, {}, {}, {}, {}, 0, 0, {});
    // The mirror image of the step in reverse: income adds to the balance and expense subtracts.
    // The two have to stay opposite, or an edit would shift the balance.
    if (!account.isEmpty())
        ExportStock().AdjustAccountBalance(kind_.income ? TQVExportStock::Add : TQVExportStock::Subtract, account, value);
}

void VoucherStore::StoreLines(FundContext& ctx) {
    Database& db = database();
    const QString account = header.accountNo.trimmed();
    for (const Row& l : lines) {
        const QString item = field(l, QStringLiteral("FareId")).toString();
        const QString brief = field(l, QStringLiteral("Brief")).toString();
        // Each line's amount is money like the total it adds up to, so the
        // ledger rows sum to what the account moved.
        const double amount = money(field(l, QStringLiteral("ItemSum")).toDouble());
        db.execute(QStringLiteral("INSERT INTO \"%1\" (FundBillNo, FareId, Itemsum, Brief) VALUES (:n, :f, :s, :b)")
                       .arg(DetailTable()),
                   {{QStringLiteral("n"), ctx.fundBillNo},
                    {QStringLiteral("f"), item},
                    {QStringLiteral("s"), amount},
                    {QStringLiteral("b"), brief}});
        // Without an account the detail row is still stored, but no ledger row is written, just as
        // WriteFundBill moved no balance.
        if (account.isEmpty()) continue;
        // For item F01 with summary fuel the text starts F01:fuel:经办人【 and ends with the clerk's
        // name. A line of 80 goes in as 80 in and 0 out for income, 0 in and 80 out for expense.
        ExportStock().FundLedger(TQVExportStock::Insert, ctx.fundBillNo, header.date,
                                 item + QStringLiteral(":") + brief + QStringLiteral(":经办人【") + header.clerkName +
                                     QStringLiteral("】"),
                                 account, header.originalNo, header.clerkName, kind_.income ? amount : 0,
                                 kind_.income ? 0 : amount, kind_.ledgerType);
    }
}

// Takes back the balance and the ledger rows only; the master and detail rows are not deleted
// here.
void VoucherStore::UndoFundBill(FundContext& ctx) { reverse(ctx); }

bool VoucherStore::show(const QString& fundBillNo) {
    const Row stored = StoredMaster(fundBillNo);
    // Leaves before header and lines are touched, so an unknown number keeps what the store held.
    if (stored.isEmpty()) return false;
    VoucherHeader h;
    h.date = parseDate(field(stored, QStringLiteral("Dates")));
    h.totalText = formatNumber(field(stored, QStringLiteral("FareSum")).toDouble());
    h.accountNo = field(stored, QStringLiteral("AccountNo")).toString();
    h.clerkCode = field(stored, QStringLiteral("Clerk")).toString();
    h.clerkName = database()
                      .scalar(QStringLiteral("SELECT Name FROM Operationer WHERE Id = :c"), {{QStringLiteral("c"), h.clerkCode}})
                      .toString();
    h.originalNo = field(stored, QStringLiteral("OriginalNo")).toString();
    h.remarks = field(stored, QStringLiteral("Remarks")).toString();
    h.department = field(stored, QStringLiteral("Department")).toString();
    header = h;
    lines.clear();
    // Copied under fixed key spellings, because the window looks the values up by exactly these
    // keys.
    for (const Row& l : StoredLines(fundBillNo))
        lines << Row{{QStringLiteral("FareId"), field(l, QStringLiteral("FareId"))},
                     {QStringLiteral("ItemSum"), field(l, QStringLiteral("ItemSum"))},
                     {QStringLiteral("Brief"), field(l, QStringLiteral("Brief"))}};
    CurFundBillNo = field(stored, QStringLiteral("FundBillNo")).toString();
    rememberShown(stored);
    return true;
}

PrintStatement VoucherStore::printMaster(const QString& fundBillNo) const {
    // The left join keeps a voucher printable when its clerk code matches no Operationer row; the
    // name is then null.
    return {QStringLiteral("SELECT a.FundBillNo AS 单号, a.Dates AS 录单日期, a.FareSum AS 总金额, a.AccountNo AS %2, "
                           "c.Name AS 经办人, a.Operator AS 操作员, a.OriginalNo AS 票号, a.Remarks AS 备注, "
                           "a.Department AS 部门 FROM \"%1\" a LEFT JOIN Operationer c ON a.Clerk = c.Id "
                           "WHERE a.FundBillNo = :n")
                .arg(kind_.masterTable, kind_.accountTitle),
            {{QStringLiteral("n"), fundBillNo}}};
}

PrintStatement VoucherStore::printDetail(const QString& fundBillNo) const {
    // The item word becomes part of the headings: 费用 gives 费用编号 and 费用金额. Ordering by rowid prints
    // the lines in the order StoreLines inserted them, which is the grid's.
    return {QStringLiteral("SELECT FareId AS %2编号, Itemsum AS %2金额, Brief AS 摘要 FROM \"%1\" WHERE FundBillNo = :n "
                           "ORDER BY rowid")
                .arg(kind_.detailTable, kind_.itemWord),
            {{QStringLiteral("n"), fundBillNo}}};
}

}  // namespace qv
