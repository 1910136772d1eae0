/*
 * Saves, edits and deletes payments and receipts through PartnerFundStore and reads the results
 * back from the tables: account balances, ledger rows, partners' advance balances and what bills
 * have received. A test fills the store's header with setHeader and the bill rows with allocate,
 * and then calls Save; both steps have to come first, because Save works from them. Refusals are
 * matched by their exact messages, and stored figures are compared with those from before. Many
 * cases run for the payment and the receipt side alike, with the side object supplying table names
 * and type texts.
 */
#include <functional>
#include <utility>

#include "foundation/common.h"
#include "foundation/session.h"
#include "fund_fixture.h"
#include "funds/fund_allocation.h"
#include "funds/open_bills.h"
#include "funds/partner_fund.h"

using qv::FundAllocation;
using qv::FundState;
using qv::PartnerFundSide;
using qv::PartnerFundStore;
namespace PayKind = qv::PayKind;

namespace {

// An amount and a discount set against one bill. {"JH1", 480, 20} pays 480 and takes 20 off, which
// together settle a bill of 500.
struct AllocationLine {
    QString billNo;
    double thisPay = 0;
    double thisDec = 0;
};

// A store that runs `meanwhile` once, between its checks and its
// transaction: another workstation's save at that moment.
class RacedStore : public PartnerFundStore {
public:
    using PartnerFundStore::PartnerFundStore;
    // Usually empty; a test sets it to a save made through another Document.
    std::function<void()> meanwhile;

protected:
    // The base checks run first, and only when they pass does `meanwhile` run. std::exchange
    // empties the member before the function is called, so a repeated validation does not run it
    // again. The result returned is the one from before the interruption, which sends the save on
    // into its transaction with outdated knowledge.
    bool ValidateBill() override {
        const bool ok = PartnerFundStore::ValidateBill();
        if (ok && meanwhile) std::exchange(meanwhile, nullptr)();
        return ok;
    }
};

// One payment or receipt window's logic: its allocation and its store.
struct Document {
    // The store is constructed with the allocation, and members are built in the order they are
    // declared, so allocation has to stay declared before store.
    Document(qv::Database& db, const PartnerFundSide& side) : allocation(db), store(db, side, allocation) {}
    FundAllocation allocation;
    RacedStore store;
};

class FundPostingTest : public qvtest::FundFixture {
protected:
    // Fills a complete header with a fixed clerk and original number. The amount is passed as text
    // so that tests can enter things that are not numbers. A partner code missing from the side's
    // register gives an empty name.
    void setHeader(Document& d, int kind, const QString& partner, const QString& amount, const QString& account) {
        qv::PartnerFundHeader& h = d.store.header;
        // Four days before the business date of 2026-12-14, so the question about a later date
        // does not come up. Document numbers still carry 261214.
        h.date = QDate(2026, 12, 10);
        h.partnerCode = partner;
        h.partnerName = db().scalar(QStringLiteral("SELECT Name FROM %1 WHERE Id = :p").arg(d.store.side().partnerTable),
                                    {{"p", partner}})
                            .toString();
        h.kind = kind;
        h.amountText = amount;
        h.accountNo = account;
        h.clerkCode = "E01";
        h.clerkName = QStringLiteral("张三");
        h.originalNo = "P-1";
        // The kind is held both in the header and in the store, and the two have to agree.
        d.store.PayKind = kind;
    }
    // Replaces the working rows of this document. The rows go into TmpFund under the allocation's
    // own owner value, which keeps several Documents in one test apart, and open() comes last so
    // that it finds them.
    void allocate(Document& d, const QList<AllocationLine>& lines) {
        d.allocation.clear();
        for (const AllocationLine& l : lines)
            db().execute("INSERT INTO TmpFund (Owner, BillNo, ThisPay, ThisDecSum) VALUES (:o, :b, :p, :d)",
                         {{"o", d.allocation.owner()}, {"b", l.billNo}, {"p", l.thisPay}, {"d", l.thisDec}});
        d.allocation.open();
    }
    // Saves a new document; returns its number.
    QString saveNew(Document& d, int kind, const QString& partner, double amount, const QString& account,
                    const QList<AllocationLine>& lines) {
        // A refused save is reported but does not stop the test, and the store's current number is
        // returned either way.
        setHeader(d, kind, partner, qv::formatNumber(amount), account);
        allocate(d, lines);
        EXPECT_TRUE(d.store.Save(FundState::Add, qv::kNewFundBillNo)) << msgs().lastText().toStdString();
        return d.store.CurFundBillNo;
    }
    // The Ok for the confirmation is given before Delete asks. The result is true only for
    // Deleted, so a refusal before the start and a failure on the way both give false.
    bool deleteIt(Document& d, const QString& no) {
        msgs().answer(qv::Messages::Button::Ok);
        return d.store.Delete(no) == PartnerFundStore::DeleteResult::Deleted;
    }
    // Advances received from clients are kept in Client and advances paid to suppliers in
    // Supplier.
    double partnerBalance(const PartnerFundSide& side, const QString& code) {
        return side.receipt ? clientBalance(code) : supplierBalance(code);
    }
};

// Takes each kind on each side through save, edit and delete. Every round has to end with the
// balances and tables it began with, because the next round uses the same accounts, partner and
// bill.
TEST_F(FundPostingTest, EachKindMovesBalancesLedgerAndRowsAndEditAndDeleteTakeThemBack) {
    for (const PartnerFundSide* side : {&PartnerFundSide::payment(), &PartnerFundSide::receiptSide()}) {
        const QString partner = side->receipt ? "C01" : "S01";
        const QString bill = side->receipt ? "XS1" : "JH1";
        if (side->receipt)
            salesBill(bill, {2026, 12, 1}, partner, {500});
        else
            purchaseBill(bill, {2026, 12, 1}, partner, {500});
        // Money into the account for a receipt, out of it for a payment.
        const double sign = side->receipt ? 1 : -1;
        // A settlement moves the account only, an advance moves the account and the partner's
        // balance, and a set-off moves the partner's balance only.
        for (int kind : {PayKind::Settle, PayKind::Advance, PayKind::Apply}) {
            SCOPED_TRACE((side->receipt ? "receipt kind " : "payment kind ") + std::to_string(kind));
            Document d(db(), *side);
            const bool account = kind != PayKind::Apply;
            // For an amount of 100 the partner's advance balance changes by 0 for a settlement,
            // +100 for an advance and -100 for a set-off.
            const double balanceMove = kind == PayKind::Advance ? 1 : kind == PayKind::Apply ? -1 : 0;
            const QList<AllocationLine> lines =
                kind == PayKind::Advance ? QList<AllocationLine>{} : QList<AllocationLine>{{bill, 100}};
            // A set-off spends an advance: one of 100, paid without an
            // account, is there first.
            Document advance(db(), *side);
            // The balance before the tested document: 100 when an advance was laid down for a
            // set-off, otherwise 0.
            const double base = kind == PayKind::Apply ? 100 : 0;
            const QString advanceNo = kind == PayKind::Apply ? saveNew(advance, PayKind::Advance, partner, 100, "", {}) : "";

            // Account A is passed for a set-off too, yet the checks below expect no account in its
            // header, no ledger row and no change to A.
            const QString no = saveNew(d, kind, partner, 100, "A", lines);
            EXPECT_TRUE(no.startsWith(side->receipt ? "SK261214" : "FK261214")) << no.toStdString();
            // A payment of 100 leaves 900 in A, a receipt of 100 makes it 1100.
            EXPECT_DOUBLE_EQ(accountBalance("A"), account ? 1000 + sign * 100 : 1000);
            EXPECT_DOUBLE_EQ(partnerBalance(*side, partner), base + balanceMove * 100);
            EXPECT_EQ(count("FundGetPayDlt", "FundBillNo = :n", {{"n", no}}), account ? 1 : 0);
            // An advance is tied to no bill and so has no detail row.
            EXPECT_EQ(count(side->detailTable, "FundBillNo = :n", {{"n", no}}), kind == PayKind::Advance ? 0 : 1);
            const qv::Row header = db().row(QStringLiteral("SELECT * FROM %1 WHERE FundBillNo = :n").arg(side->masterTable),
                                            {{"n", no}});
            EXPECT_EQ(header.value("PayType").toString(), side->payTypes[kind]);
            EXPECT_EQ(header.value("AccountNo").toString(), account ? "A" : "");
            EXPECT_DOUBLE_EQ(header.value("PaySum").toDouble(), 100);
            EXPECT_EQ(header.value("Operator").toString(), "admin");
            EXPECT_EQ(header.value("Clerk").toString(), "E01");
            EXPECT_TRUE(moneyHolds());

            // Edit: 80 on account B, under the same number: written anew,
            // still the same document (its key).
            const QVariant key = header.value("DocKey");
            // A null key would make the comparison after the edit meaningless.
            ASSERT_FALSE(key.isNull());
            setHeader(d, kind, partner, "80", "B");
            allocate(d, kind == PayKind::Advance ? QList<AllocationLine>{} : QList<AllocationLine>{{bill, 80}});
            ASSERT_TRUE(d.store.Save(FundState::Edit, no)) << msgs().lastText().toStdString();
            EXPECT_EQ(d.store.CurFundBillNo, no);
            EXPECT_EQ(db().scalar(QStringLiteral("SELECT DocKey FROM %1 WHERE FundBillNo = :n").arg(side->masterTable),
                                  {{"n", no}}),
                      key);
            // The edit takes the old 100 back from A before 80 is booked on B, so A is at 1000 and
            // B at 420 for a payment or 580 for a receipt.
            EXPECT_DOUBLE_EQ(accountBalance("A"), 1000);
            EXPECT_DOUBLE_EQ(accountBalance("B"), account ? 500 + sign * 80 : 500);
            EXPECT_DOUBLE_EQ(partnerBalance(*side, partner), base + balanceMove * 80);
            EXPECT_EQ(count("FundGetPayDlt", "FundBillNo = :n", {{"n", no}}), account ? 1 : 0);
            // A payment fills PaySum and a receipt GetSum, with the other column at 0, so their
            // sum gives the amount on either side.
            if (account)
                EXPECT_DOUBLE_EQ(value("SELECT GetSum + PaySum FROM FundGetPayDlt WHERE FundBillNo = :n AND AccountNo = 'B'",
                                       {{"n", no}}),
                                 80);
            // The document is rewritten under its number, so exactly one master row may remain and
            // no second copy.
            EXPECT_EQ(count(side->masterTable, "FundBillNo = :n", {{"n", no}}), 1);
            EXPECT_EQ(count(side->detailTable, "FundBillNo = :n", {{"n", no}}), kind == PayKind::Advance ? 0 : 1);
            EXPECT_TRUE(moneyHolds());

            // The tested document goes before the advance. In the other order a set-off would
            // still be using the advance, and its deletion would be refused.
            ASSERT_TRUE(deleteIt(d, no));
            EXPECT_DOUBLE_EQ(partnerBalance(*side, partner), base);
            if (!advanceNo.isEmpty()) ASSERT_TRUE(deleteIt(advance, advanceNo));
            EXPECT_DOUBLE_EQ(accountBalance("A"), 1000);
            EXPECT_DOUBLE_EQ(accountBalance("B"), 500);
            EXPECT_DOUBLE_EQ(partnerBalance(*side, partner), 0);
            // Counted without a condition, so a ledger row left behind under some other number
            // would show up too.
            EXPECT_EQ(count("FundGetPayDlt"), 0);
            EXPECT_EQ(count(side->masterTable), 0);
            EXPECT_EQ(count(side->detailTable), 0);
            EXPECT_TRUE(moneyHolds());
        }
    }
}

// A set-off spends the advance and no money: never more than the advance
// holds, an edited document's own earlier amount counted back.
TEST_F(FundPostingTest, ASetOffBeyondTheAdvanceIsRefusedWithNothingWritten) {
    // One attempt against an advance of 100, either as a new set-off or as an edit of one already
    // stored.
    struct Case {
        const char* what;
        double storedBefore;  // 0: a new document, else the stored amount edited
        double amount;
        bool saved;
    };
    // In the edited cases the stored 60 leaves a balance of 40. Counting those 60 back makes 40 +
    // 60 = 100 available, so an edit to 100 is accepted and one to 100.01 is refused.
    const Case cases[] = {
        {"new, below", 0, 99.99, true},
        {"new, at", 0, 100, true},
        {"new, a cent above", 0, 100.01, false},
        {"new, far above", 0, 278, false},
        {"edited down", 60, 30, true},
        {"edited up to the advance and its own amount", 60, 100, true},
        {"edited a cent beyond", 60, 100.01, false},
    };
    for (const PartnerFundSide* side : {&PartnerFundSide::payment(), &PartnerFundSide::receiptSide()}) {
        const QString partner = side->receipt ? "C01" : "S01";
        const QString bill = side->receipt ? "XS1" : "JH1";
        if (side->receipt)
            salesBill(bill, {2026, 12, 1}, partner, {500});
        else
            purchaseBill(bill, {2026, 12, 1}, partner, {500});
        // Each case lays down its own advance of 100 and removes it at the end, so the cases do
        // not depend on one another.
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(side->receipt ? "receipt " : "payment ") + c.what);
            Document advance(db(), *side);
            const QString advanceNo = saveNew(advance, PayKind::Advance, partner, 100, "", {});
            Document d(db(), *side);
            QString stored;
            // Left empty for a new document; the save and the tidying up below use that to tell
            // the two situations apart.
            if (c.storedBefore != 0) stored = saveNew(d, PayKind::Apply, partner, c.storedBefore, "", {{bill, c.storedBefore}});
            // Taken after any stored set-off, so for an edited one it is 40, not 100.
            const double balanceBefore = partnerBalance(*side, partner);
            const int documentsBefore = count(side->masterTable);

            setHeader(d, PayKind::Apply, partner, qv::formatNumber(c.amount), "");
            allocate(d, {{bill, c.amount}});
            msgs().clear();
            // A new document is saved with the placeholder number, an edited one with the number
            // it already has.
            const bool saved = d.store.Save(stored.isEmpty() ? FundState::Add : FundState::Edit,
                                            stored.isEmpty() ? qv::kNewFundBillNo : stored);
            EXPECT_EQ(saved, c.saved) << msgs().lastText().toStdString();
            if (saved) {
                // Subtracting 99.99 from 100 in binary does not give exactly 0.01; rounding the
                // expected value to money lets the comparison hold.
                EXPECT_DOUBLE_EQ(partnerBalance(*side, partner), qv::money(100 - c.amount));
            } else {
                // The message names 100.00 for a refused edit as well, because the document's own
                // 60 are counted back before the comparison.
                const QString available = QStringLiteral("100.00");
                EXPECT_EQ(msgs().texts(),
                          QStringList{side->receipt
                                          ? QStringLiteral("预收转应收金额%1大于客户的预收款余额%2,不能保存!")
                                                .arg(qv::formatFixed(c.amount, 2), available)
                                          : QStringLiteral("预付转应付金额%1大于供应商的预付款余额%2,不能保存!")
                                                .arg(qv::formatFixed(c.amount, 2), available)});
                EXPECT_DOUBLE_EQ(partnerBalance(*side, partner), balanceBefore);
                // A refused new document adds no row, and a refused edit leaves the existing one
                // in place with its old amount.
                EXPECT_EQ(count(side->masterTable), documentsBefore);
                if (!stored.isEmpty())
                    EXPECT_DOUBLE_EQ(value(QStringLiteral("SELECT PaySum FROM %1 WHERE FundBillNo = :n").arg(side->masterTable),
                                           {{"n", stored}}),
                                     c.storedBefore);
            }
            EXPECT_TRUE(moneyHolds());
            // Back to no advance for the next case.
            const QString left = saved ? d.store.CurFundBillNo : stored;
            // After a refused edit the earlier set-off still exists and has to be removed; after a
            // refused new one there is nothing to remove. The set-off goes before the advance it
            // spends.
            if (!left.isEmpty()) ASSERT_TRUE(deleteIt(d, left));
            ASSERT_TRUE(deleteIt(advance, advanceNo));
            ASSERT_DOUBLE_EQ(partnerBalance(*side, partner), 0);
        }
    }
}

// An advance already spent on bills is not deleted, nor lowered below what
// was spent, nor is a negative advance taken beyond the balance: the bills
// would stay paid by nothing.
TEST_F(FundPostingTest, ASpentAdvanceIsNotDeletedOrLoweredBelowWhatWasSpent) {
    // Both sides start with an advance of 100 and a set-off of 60, which leaves a balance of 40.
    for (const PartnerFundSide* side : {&PartnerFundSide::payment(), &PartnerFundSide::receiptSide()}) {
        SCOPED_TRACE(side->receipt ? "receipt" : "payment");
        const QString partner = side->receipt ? "C01" : "S01";
        const QString bill = side->receipt ? "XS1" : "JH1";
        const QString word = side->receipt ? QStringLiteral("客户的预收款") : QStringLiteral("供应商的预付款");
        if (side->receipt)
            salesBill(bill, {2026, 12, 1}, partner, {500});
        else
            purchaseBill(bill, {2026, 12, 1}, partner, {500});
        Document advance(db(), *side);
        const QString advanceNo = saveNew(advance, PayKind::Advance, partner, 100, "A", {});
        Document setOff(db(), *side);
        const QString setOffNo = saveNew(setOff, PayKind::Apply, partner, 60, "", {{bill, 60}});
        // Holds 900 for a payment or 1100 for a receipt: the advance moved A, the set-off did not.
        const double account = accountBalance("A");

        msgs().clear();
        // Taking the advance away would give 40 - 100 = -60. NotStarted together with a single
        // message shows that the refusal comes before the confirmation question.
        EXPECT_EQ(advance.store.Delete(advanceNo), PartnerFundStore::DeleteResult::NotStarted);
        EXPECT_EQ(msgs().texts(), QStringList{QStringLiteral("删除后%1余额将为-60.00,不能删除!").arg(word)});

        struct Edit {
            double amount;
            const char* message;  // empty: saved
        };
        // With 60 spent, an advance of 50 would leave -10 and is refused, 60 leaves 0 and 100
        // leaves 40. The edit to 100 comes last, which restores the balance of 40 the next step
        // relies on.
        for (const Edit& e : {Edit{50, "保存后%1余额将为-10.00,不能保存!"}, Edit{60, ""}, Edit{100, ""}}) {
            SCOPED_TRACE(e.amount);
            setHeader(advance, PayKind::Advance, partner, qv::formatNumber(e.amount), "A");
            allocate(advance, {});
            msgs().clear();
            EXPECT_EQ(advance.store.Save(FundState::Edit, advanceNo), QString(e.message).isEmpty());
            if (QString(e.message).isEmpty()) {
                EXPECT_DOUBLE_EQ(partnerBalance(*side, partner), e.amount - 60);
            } else {
                EXPECT_EQ(msgs().texts(), QStringList{QString::fromUtf8(e.message).arg(word)});
                EXPECT_DOUBLE_EQ(partnerBalance(*side, partner), 40);
                EXPECT_DOUBLE_EQ(accountBalance("A"), account);
            }
        }
        // Money handed back as a negative advance: not beyond the balance.
        Document back(db(), *side);
        // Handing back 40.01 of the remaining 40 would leave -0.01, so one cent too much is enough
        // for a refusal.
        setHeader(back, PayKind::Advance, partner, "-40.01", "A");
        allocate(back, {});
        msgs().clear();
        EXPECT_FALSE(back.store.Save(FundState::Add, qv::kNewFundBillNo));
        EXPECT_EQ(msgs().texts(), QStringList{QStringLiteral("保存后%1余额将为-0.01,不能保存!").arg(word)});
        // Only the advance and the set-off are stored; the refused repayment left no document.
        EXPECT_EQ(count(side->masterTable), 2);
        EXPECT_TRUE(moneyHolds());

        // The set-off gone first, the advance goes too.
        ASSERT_TRUE(deleteIt(setOff, setOffNo));
        ASSERT_TRUE(deleteIt(advance, advanceNo));
        EXPECT_DOUBLE_EQ(partnerBalance(*side, partner), 0);
        EXPECT_TRUE(moneyHolds());
    }
}

// Another workstation spends the advance between the check before the save
// and its transaction: the transaction finds the balance as stored then.
TEST_F(FundPostingTest, ASetOffIsCheckedAgainInsideTheSave) {
    // The bill of 500 is far larger than the amounts used, so only the advance can cause the
    // refusal.
    salesBill("XS1", {2026, 12, 1}, "C01", {500});
    Document advance(db(), PartnerFundSide::receiptSide());
    saveNew(advance, PayKind::Advance, "C01", 100, "A", {});
    Document other(db(), PartnerFundSide::receiptSide());

    Document d(db(), PartnerFundSide::receiptSide());
    setHeader(d, PayKind::Apply, "C01", "80", "");
    allocate(d, {{"XS1", 80}});
    // Runs inside the Save of d, after its checks have passed with 100 available. It spends 50, so
    // the 80 of d meets a balance of 50 in the transaction.
    d.store.meanwhile = [&] { saveNew(other, PayKind::Apply, "C01", 50, "", {{"XS1", 50}}); };
    msgs().clear();
    EXPECT_FALSE(d.store.Save(FundState::Add, qv::kNewFundBillNo));
    // Two messages come from a refusal inside the transaction: the reason, then the general
    // failure of the save. A refusal by the earlier check gives the reason alone.
    EXPECT_EQ(msgs().texts(), (QStringList{QStringLiteral("预收转应收金额80.00大于客户的预收款余额50.00,不能保存!"),
                                           QStringLiteral("存盘失败！")}));
    EXPECT_DOUBLE_EQ(clientBalance("C01"), 50);
    // The advance and the other workstation's set-off; the refused document left neither a header
    // nor a detail row.
    EXPECT_EQ(count("GoodsGet"), 2);
    EXPECT_EQ(count("DetailGet", "BillNo = 'XS1'"), 1);
    EXPECT_TRUE(moneyHolds());
}

// Saves a payment and a receipt of the same amount on the same account and compares the two ledger
// rows, whose wording and amount columns differ by side.
TEST_F(FundPostingTest, LedgerRowsNameAccountPartnerAndClerk) {
    purchaseBill("JH1", {2026, 12, 1}, "S01", {100});
    salesBill("XS1", {2026, 12, 1}, "C01", {100});
    Document pay(db(), PartnerFundSide::payment());
    const QString p = saveNew(pay, PayKind::Settle, "S01", 100, "A", {{"JH1", 100}});
    Document get(db(), PartnerFundSide::receiptSide());
    const QString g = saveNew(get, PayKind::Settle, "C01", 100, "A", {{"XS1", 100}});
    const qv::Row lp = db().row("SELECT * FROM FundGetPayDlt WHERE FundBillNo = :n", {{"n", p}});
    EXPECT_EQ(lp.value("Brief").toString(), QStringLiteral("【A】付款给【华东五金】:张三"));
    EXPECT_EQ(lp.value("Optype").toString(), QStringLiteral("进货付款"));
    EXPECT_DOUBLE_EQ(lp.value("PaySum").toDouble(), 100);
    EXPECT_DOUBLE_EQ(lp.value("GetSum").toDouble(), 0);
    EXPECT_EQ(lp.value("Name").toString(), QStringLiteral("华东五金"));
    EXPECT_EQ(lp.value("OriginalNo").toString(), "P-1");
    // The ledger row takes the date of the document, the 10th, and not the business date of the
    // 14th.
    EXPECT_EQ(lp.value("Dates").toString(), "2026-12-10");
    const qv::Row lg = db().row("SELECT * FROM FundGetPayDlt WHERE FundBillNo = :n", {{"n", g}});
    EXPECT_EQ(lg.value("Brief").toString(), QStringLiteral("【A】从【东方商场】收款 :张三"));
    EXPECT_EQ(lg.value("Optype").toString(), QStringLiteral("销售收款"));
    EXPECT_DOUBLE_EQ(lg.value("GetSum").toDouble(), 100);
    // 100 went out and 100 came in, so the account ends where it began.
    EXPECT_DOUBLE_EQ(accountBalance("A"), 1000);

    // Without an account nothing moves and no row is written.
    Document none(db(), PartnerFundSide::payment());
    purchaseBill("JH2", {2026, 12, 1}, "S01", {50});
    const QString n = saveNew(none, PayKind::Settle, "S01", 50, "", {{"JH2", 50}});
    EXPECT_EQ(count("FundGetPayDlt", "FundBillNo = :n", {{"n", n}}), 0);
    EXPECT_TRUE(moneyHolds());
}

// Follows a discount through saving, editing and deleting. It is stored on the payment and also
// added to the purchase bill, and both have to keep in step.
TEST_F(FundPostingTest, DiscountsCountOnTheBillUntilTheDocumentGoes) {
    purchaseBill("JH1", {2026, 12, 1}, "S01", {500});
    Document d(db(), PartnerFundSide::payment());
    const QString no = saveNew(d, PayKind::Settle, "S01", 480, "A", {{"JH1", 480, 20}});
    EXPECT_DOUBLE_EQ(billDiscount("GoodsIn", "JH1"), 20);
    EXPECT_DOUBLE_EQ(value("SELECT DecSum FROM GoodsPay WHERE FundBillNo = :n", {{"n", no}}), 20);
    // Paid 480 with 20 off: the bill is settled.
    EXPECT_EQ(qv::OpenBillSelection(db(), PartnerFundSide::payment()).fill("S01", 2, workDate_), 0);

    setHeader(d, PayKind::Settle, "S01", "490", "A");
    // The earlier 20 are taken off the bill before the new 10 are added, so the bill shows 10 and
    // not 30.
    allocate(d, {{"JH1", 490, 10}});
    ASSERT_TRUE(d.store.Save(FundState::Edit, no));
    EXPECT_DOUBLE_EQ(billDiscount("GoodsIn", "JH1"), 10);

    ASSERT_TRUE(deleteIt(d, no));
    // The bill had no discount of its own, so removing the document brings it back to 0.
    EXPECT_DOUBLE_EQ(billDiscount("GoodsIn", "JH1"), 0);
    EXPECT_TRUE(moneyHolds());
}

TEST_F(FundPostingTest, DeletingAnOrdersAdvanceClearsTheOrderAndCannotBeEditedBefore) {
    // The advance a purchase order wrote: the payment, the balance, the
    // account, the ledger row and the order's link.
    db().execute("INSERT INTO GoodsPay (FundBillNo, Dates, Supplier, PayType, PaySum, AccountNo) "
                 "VALUES ('FK261201001', '2026-12-01', 'S01', '预付款', 100, 'A')");
    // The balances are set by hand to what an advance of 100 leaves behind: the supplier at 100
    // and account A at 1000 - 100 = 900.
    db().execute("UPDATE Supplier SET Balance = 100 WHERE Id = 'S01'");
    db().execute("UPDATE AccountSet SET BalanceSum = 900 WHERE Id = 'A'");
    db().execute("INSERT INTO FundGetPayDlt (Dates, AccountNo, FundBillNo, PaySum, Optype) "
                 "VALUES ('2026-12-01', 'A', 'FK261201001', 100, '进货付款')");
    db().execute("INSERT INTO GoodsInOrder (BillNo, Dates, Supplier, FundBillNo, PaySum, AccountNo) "
                 "VALUES ('JD1', '2026-12-01', 'S01', 'FK261201001', 100, 'A')");
    // Confirms that the rows built by hand agree with each other before the store works on them;
    // otherwise a later mismatch could come from the setup.
    ASSERT_TRUE(moneyHolds());
    Document d(db(), PartnerFundSide::payment());
    // The store recognises the advance by the order that refers to its number and refuses the edit
    // before any change.
    EXPECT_FALSE(d.store.BeginEdit("FK261201001"));
    EXPECT_EQ(msgs().lastText(), QStringLiteral("此单为订货单直接预付款,不能修改!"));

    ASSERT_TRUE(deleteIt(d, "FK261201001"));
    EXPECT_DOUBLE_EQ(supplierBalance("S01"), 0);
    EXPECT_DOUBLE_EQ(accountBalance("A"), 1000);
    EXPECT_EQ(count("FundGetPayDlt"), 0);
    // The order itself stays; only its number of the payment, the account and the amount are
    // emptied.
    const qv::Row order = db().row("SELECT * FROM GoodsInOrder WHERE BillNo = 'JD1'");
    EXPECT_EQ(order.value("FundBillNo").toString(), "");
    EXPECT_EQ(order.value("AccountNo").toString(), "");
    EXPECT_DOUBLE_EQ(order.value("PaySum").toDouble(), 0);
    EXPECT_TRUE(moneyHolds());
}

// Here the sales bill carries the receipt's number itself. Deleting the receipt has to clear that
// link and the amount on the bill, not only the receipt's own rows.
TEST_F(FundPostingTest, APaymentMadeOnTheBillIsDeletedHereButNotEdited) {
    salesBill("XS1", {2026, 12, 1}, "C01", {300});
    db().execute("UPDATE GoodsOut SET FundBillNo = 'SK261201001', PaySum = 300 WHERE BillNo = 'XS1'");
    // Stored with an empty account, so there is no ledger row and no account balance to go with
    // it.
    db().execute("INSERT INTO GoodsGet (FundBillNo, Dates, Client, PayType, PaySum, AccountNo) "
                 "VALUES ('SK261201001', '2026-12-01', 'C01', '应收款', 300, '')");
    db().execute("INSERT INTO DetailGet (FundBillNo, BillNo, ThisPay) VALUES ('SK261201001', 'XS1', 300)");
    Document d(db(), PartnerFundSide::receiptSide());
    EXPECT_FALSE(d.store.BeginEdit("SK261201001"));
    EXPECT_EQ(msgs().lastText(), QStringLiteral("此单为销售单直接收款,不能修改!"));
    ASSERT_TRUE(deleteIt(d, "SK261201001"));
    const qv::Row bill = db().row("SELECT * FROM GoodsOut WHERE BillNo = 'XS1'");
    EXPECT_EQ(bill.value("FundBillNo").toString(), "");
    EXPECT_DOUBLE_EQ(bill.value("PaySum").toDouble(), 0);
    EXPECT_EQ(count("DetailGet"), 0);
}

// Forces an error in the middle of the save and checks that the steps around it are undone
// together.
TEST_F(FundPostingTest, AFailingLedgerInsertLeavesEveryBalanceAsItWas) {
    Document d(db(), PartnerFundSide::payment());
    // A temporary trigger makes SQLite abort any insert into the ledger table, which stands for a
    // write error such as a full disk.
    db().execute("CREATE TEMP TRIGGER refuse_ledger BEFORE INSERT ON FundGetPayDlt "
                 "BEGIN SELECT RAISE(ABORT, 'disk full'); END");
    setHeader(d, PayKind::Advance, "S01", "100", "A");
    allocate(d, {});
    EXPECT_FALSE(d.store.Save(FundState::Add, qv::kNewFundBillNo));
    EXPECT_EQ(msgs().lastText(), QStringLiteral("存盘失败！"));
    // The balances, the document and the ledger belong to one transaction, so neither the account
    // nor the supplier may show the 100.
    EXPECT_DOUBLE_EQ(accountBalance("A"), 1000);
    EXPECT_DOUBLE_EQ(supplierBalance("S01"), 0);
    EXPECT_EQ(count("GoodsPay"), 0);
    EXPECT_TRUE(moneyHolds());
}

// Checks that a deletion is undone as a whole when one of its steps finds no row to change.
TEST_F(FundPostingTest, ADeleteThatMeetsNoPartnerFailsWholeAndKeepsTheDocument) {
    Document d(db(), PartnerFundSide::payment());
    const QString no = saveNew(d, PayKind::Advance, "S01", 100, "A", {});
    // With the supplier's row gone, the advance can no longer be taken back from a balance.
    db().execute("DELETE FROM Supplier WHERE Id = 'S01'");
    msgs().answer(qv::Messages::Button::Ok);
    // Failed means that the deletion had begun and was undone, unlike NotStarted, where a check
    // refuses beforehand.
    EXPECT_EQ(d.store.Delete(no), PartnerFundStore::DeleteResult::Failed);
    EXPECT_EQ(msgs().lastText(), QStringLiteral("删除出错！"));
    EXPECT_EQ(count("GoodsPay"), 1);
    // Still 900, because the 100 paid out must not come back to the account while the document
    // remains.
    EXPECT_DOUBLE_EQ(accountBalance("A"), 900);
    EXPECT_EQ(count("FundGetPayDlt"), 1);
}

// Gives each check an input that it refuses and expects its message alone. Several inputs would
// fail later checks too, which shows the order: the dates come before partner and amount, and
// those come before the bills.
TEST_F(FundPostingTest, ChecksRunInOrderAndTheFirstRefusalEndsTheSave) {
    purchaseBill("JH1", {2026, 12, 1}, "S01", {500});
    // Marks November 2026 as closed, so a document dated 2026-11-30 is refused.
    db().execute("INSERT INTO Monstat (Years, Months) VALUES (2026, 11)");
    qv::session().BooksStartDate = QDateTime(QDate(2026, 1, 1), QTime(0, 0));
    // One attempt to save a new payment, with the single message it should give.
    struct Case {
        const char* name;
        QDate date;
        QString partner;
        int kind;
        QString amount;
        QList<AllocationLine> lines;
        const char* message;  // empty: saved
    };
    // The last two cases differ in which side is rounded. A row of 99.999 adds up to 100.00 and
    // matches the amount 100, while a row of 100.004 also adds up to 100.00 but no longer matches
    // the entered 100.004.
    const Case cases[] = {
        {"before the books start", {2025, 12, 31}, "", 0, "", {}, "录单日期小于建帐日期,请重新输入!"},
        {"closed month", {2026, 11, 30}, "", 0, "", {}, "此月数据已经月结,请将录单日期修改正确!"},
        {"no partner", {2026, 12, 10}, "", 0, "100", {}, "请输入供应商和付款金额,否则不能保存!"},
        {"no amount", {2026, 12, 10}, "S01", 0, " ", {}, "请输入供应商和付款金额,否则不能保存!"},
        {"amount no number", {2026, 12, 10}, "S01", 0, "1O0", {}, "'1O0'不是有效的数值"},
        {"amount out of range", {2026, 12, 10}, "S01", 0, "1e13", {}, "'1e13'不是有效的数值"},
        {"partner outside the register", {2026, 12, 10}, "C01", 0, "100", {}, "供应商资料中没有编码为“C01”的供应商,不能保存!"},
        {"nothing allocated", {2026, 12, 10}, "S01", 0, "100", {}, "请点击'选择应付进货单'对单付款,否则不能保存!"},
        {"zero and nothing allocated", {2026, 12, 10}, "S01", 2, "0", {}, "请点击'选择应付进货单'对单付款,否则不能保存!"},
        {"a cent missing", {2026, 12, 10}, "S01", 0, "100", {{"JH1", 99.99}}, "总金额和对单付款明细金额累计不相等,请重新分配!"},
        {"an advance needs no bills", {2026, 12, 10}, "S01", 1, "100", {}, ""},
        {"zero on bills paying nothing", {2026, 12, 10}, "S01", 0, "0", {{"JH1", 0}}, ""},
        {"the footer's rounding agrees", {2026, 12, 10}, "S01", 0, "100", {{"JH1", 99.999}}, ""},
        {"decimals beyond the footer's", {2026, 12, 10}, "S01", 0, "100.004", {{"JH1", 100.004}}, "总金额和对单付款明细金额累计不相等,请重新分配!"},
    };
    // Saved cases stay stored while the next ones run. They put no more than 99.999 on JH1, well
    // within its 500, so no refusal over the bill itself gets in the way.
    for (const Case& c : cases) {
        Document d(db(), PartnerFundSide::payment());
        setHeader(d, c.kind, c.partner, c.amount, "A");
        // Replaces the fixed date of setHeader and has to follow it, or the date under test would
        // be overwritten.
        d.store.header.date = c.date;
        allocate(d, c.lines);
        msgs().clear();
        const bool saved = d.store.Save(FundState::Add, qv::kNewFundBillNo);
        EXPECT_EQ(saved, QString::fromUtf8(c.message).isEmpty()) << c.name;
        // The whole list is compared, not only the last message, so a check that went on after the
        // first refusal would be noticed.
        EXPECT_EQ(msgs().texts(), saved ? QStringList{} : QStringList{QString::fromUtf8(c.message)}) << c.name;
    }

    // A date after the business date asks; No ends the save with nothing more.
    Document d(db(), PartnerFundSide::payment());
    // Partner and amount are left empty, so the answer Yes leads on to the next refusal instead of
    // a stored document.
    setHeader(d, PayKind::Advance, "", "", "A");
    d.store.header.date = QDate(2026, 12, 15);
    msgs().clear();
    msgs().answerNo();
    EXPECT_FALSE(d.store.Save(FundState::Add, qv::kNewFundBillNo));
    // Exactly one box: after No the missing partner is not reported any more.
    ASSERT_EQ(msgs().shown().size(), 1);
    EXPECT_EQ(msgs().shown()[0].text, QStringLiteral("录单日期:2026-12-15大于业务日期:2026-12-14,是否保存？"));
    // Yes goes on to the partner check.
    msgs().clear();
    msgs().answerYes();
    EXPECT_FALSE(d.store.Save(FundState::Add, qv::kNewFundBillNo));
    EXPECT_EQ(msgs().lastText(), QStringLiteral("请输入供应商和付款金额,否则不能保存!"));
}

// Loads a stored payment into a fresh Document and checks that its bill rows show the state that
// payment saw, with earlier documents counted and later ones left out.
TEST_F(FundPostingTest, AStoredDocumentReadsBackWithItsAllocation) {
    db().execute("UPDATE Supplier SET FirstOwe = 700, FirstDate = '2025-12-31' WHERE Id = 'S01'");
    // The bill totals 400 + 100 = 500, with 50 returned and a discount of 10.
    purchaseBill("JH1", {2026, 12, 1}, "S01", {400, 100}, 50, 10);
    Document first(db(), PartnerFundSide::payment());
    saveNew(first, PayKind::Settle, "S01", 100, "A", {{"JH1", 100}});
    Document d(db(), PartnerFundSide::payment());
    // The 300 are split between 200 on the opening debt, addressed by the text 期初欠付 in place of a
    // bill number, and 100 on JH1 with a further discount of 5.
    const QString no = saveNew(d, PayKind::Settle, "S01", 300, "A", {{QStringLiteral("期初欠付"), 200}, {"JH1", 100, 5}});
    // A later document is no part of what the shown one saw as paid.
    Document later(db(), PartnerFundSide::payment());
    saveNew(later, PayKind::Settle, "S01", 40, "A", {{"JH1", 40}});

    // A new Document holds no working rows from the saves above, so what it shows has been read
    // from the database.
    Document shown(db(), PartnerFundSide::payment());
    bool known = false;
    ASSERT_TRUE(shown.store.show(no, &known));
    EXPECT_TRUE(known);
    EXPECT_EQ(shown.store.header.partnerName, QStringLiteral("华东五金"));
    EXPECT_EQ(shown.store.header.clerkName, QStringLiteral("张三"));
    EXPECT_EQ(shown.store.header.amountText, "300.00");
    const QList<qv::Row> rows = shown.allocation.allocationRows();
    ASSERT_EQ(rows.size(), 2);
    // The opening debt has no purchase bill, so its date and total come from the supplier's
    // FirstDate and FirstOwe.
    EXPECT_EQ(rows[0].value("Dates").toString(), "2025-12-31");
    EXPECT_DOUBLE_EQ(rows[0].value("TotalSum").toDouble(), 700);
    // The open amount is the one before this document's own 200, which appear separately as
    // ThisPay.
    EXPECT_DOUBLE_EQ(rows[0].value("NotPay").toDouble(), 700);
    EXPECT_DOUBLE_EQ(rows[0].value("ThisPay").toDouble(), 200);
    EXPECT_DOUBLE_EQ(rows[1].value("TotalSum").toDouble(), 500);
    EXPECT_DOUBLE_EQ(rows[1].value("BackSum").toDouble(), 50);
    // Only the first payment of 100 counts as already paid; the 40 saved later are left out.
    EXPECT_DOUBLE_EQ(rows[1].value("BePay").toDouble(), 100);
    // 500 in total less 50 returned and 100 already paid gives 350. The discounts are not part of
    // this figure.
    EXPECT_DOUBLE_EQ(rows[1].value("NotPay").toDouble(), 350);
    EXPECT_DOUBLE_EQ(rows[1].value("ThisDecSum").toDouble(), 5);
    // The bill's discount with this document's own.
    EXPECT_DOUBLE_EQ(rows[1].value("DecSum").toDouble(), 15);

    // A bill gone since shows empty figures.
    db().execute("DELETE FROM GoodsIn WHERE BillNo = 'JH1'");
    ASSERT_TRUE(shown.store.show(no));
    const qv::Row gone = shown.allocation.allocationRows()[1];
    EXPECT_TRUE(gone.value("TotalSum").isNull());
    // Without the bill there is no total to start from, and the 100 paid earlier leave -100.
    EXPECT_DOUBLE_EQ(gone.value("NotPay").toDouble(), -100);
    EXPECT_FALSE(shown.store.show("FK999999999"));
}

}  // namespace

// What a bill has received as the open-bill lists read it (its documents'
// rows and its discount).
class BillFiguresTest : public FundPostingTest {
protected:
    // Reads the figure the open-bill lists use, in which discounts are included, so the tests
    // judge a bill by the same number as those lists.
    double received(const PartnerFundSide& side, const QString& bill) {
        return value(QStringLiteral("SELECT PaySum FROM %1 WHERE BillNo = :b")
                         .arg(side.receipt ? "QueryGetNot" : "QueryPayNot"),
                     {{"b", bill}});
    }
    static QString billText(const PartnerFundSide& side, const QString& bill) {
        return (side.receipt ? QStringLiteral("销售单") : QStringLiteral("进货单")) + bill;
    }
    // Builds the refusal for too much received. For a receipt on XS1 with 26.26 after the save and
    // 26.25 owed it gives 销售单XS1的已收金额将为26.26,超过应收金额26.25,不能保存!
    static QString aboveText(const PartnerFundSide& side, const QString& bill, double after, double owed) {
        return QStringLiteral("%1的%2将为%3,超过%4%5,不能保存!")
            .arg(billText(side, bill), side.receipt ? "已收金额" : "已付金额", qv::formatFixed(after, 2),
                 side.receipt ? "应收金额" : "应付金额", qv::formatFixed(owed, 2));
    }
    // The counterpart for a bill that would end below zero; `after` is the figure the save would
    // have left, not the amount entered.
    static QString belowText(const PartnerFundSide& side, const QString& bill, double after) {
        return QStringLiteral("%1的%2将为%3,小于0,不能保存!")
            .arg(billText(side, bill), side.receipt ? "已收金额" : "已付金额", qv::formatFixed(after, 2));
    }
};

// Every kind, on a bill of 26.25 with nothing, part or all of it received:
// an amount (and the allocation row of the same figure) of -50, 0, 0.01,
// the bill's open amount, a cent more, and the whole received amount
// handed back. No row leaves the bill with more received than it owes or
// less than nothing; a set-off's amount is above zero; an advance has no
// bills.
TEST_F(BillFiguresTest, NoRowLeavesABillWithMoreThanItOwesOrLessThanNothingReceived) {
    // 26.25 has an exact binary form, so the amounts at the limit are not blurred by the bill's
    // own total.
    const double total = 26.25;
    // The five outcomes a save can have here; each refusal has its own message, checked in the
    // switch below.
    enum class Expect { Saved, Above, Below, SetOffNotPositive, AdvanceBelowZero };
    for (const PartnerFundSide* side : {&PartnerFundSide::payment(), &PartnerFundSide::receiptSide()}) {
        const QString partner = side->receipt ? "C01" : "S01";
        for (const double before : {0.0, 10.0, total}) {
            // The amount received goes into the bill number, giving JH0, JH1000 and JH2625, so
            // each starting state has a bill of its own.
            const QString bill = QStringLiteral("%1%2").arg(side->receipt ? "XS" : "JH").arg(int(before * 100));
            if (side->receipt)
                salesBill(bill, {2026, 12, 1}, partner, {total});
            else
                purchaseBill(bill, {2026, 12, 1}, partner, {total});
            Document earlier(db(), *side);
            const QString earlierNo =
                before > 0 ? saveNew(earlier, PayKind::Settle, partner, before, "A", {{bill, before}}) : QString();
            // What is still owed: 26.25, 16.25 or 0 for the three starting states.
            const double open = qv::money(total - before);
            ASSERT_DOUBLE_EQ(received(*side, bill), before);
            for (int kind : {PayKind::Settle, PayKind::Advance, PayKind::Apply}) {
                // With 10 received the amounts are -50, 0, 0.01, 16.25, 16.26 and -10. In the
                // other starting states some of them coincide, for example an open amount of 0 on
                // the settled bill.
                for (const double amount : {-50.0, 0.0, 0.01, open, qv::money(open + 0.01), -before}) {
                    SCOPED_TRACE(QStringLiteral("%1 kind %2, %3 received, amount %4")
                                     .arg(side->receipt ? "receipt" : "payment")
                                     .arg(kind)
                                     .arg(before)
                                     .arg(amount)
                                     .toStdString());
                    // A set-off has an advance of 100 to spend.
                    Document advance(db(), *side);
                    // The advance is booked on account B, so that changes to A come only from the
                    // document under test and the earlier settlement.
                    const QString advanceNo =
                        kind == PayKind::Apply ? saveNew(advance, PayKind::Advance, partner, 100, "B", {}) : QString();
                    // What the bill would have received afterwards, rounded to cents so that the
                    // comparisons with the total and with 0 are exact at the limits.
                    const double after = qv::money(before + amount);
                    // The rule for the kind is applied before the limits of the bill. With 10
                    // received, a settlement of 16.26 reaches 26.26 and is too high, -50 reaches
                    // -40 and is too low, and -10 reaches 0 and is saved. A set-off of -10 is
                    // refused for its sign alone.
                    Expect expect = Expect::Saved;
                    if (kind == PayKind::Advance)
                        expect = amount < 0 ? Expect::AdvanceBelowZero : Expect::Saved;
                    else if (kind == PayKind::Apply && !(amount > 0))
                        expect = Expect::SetOffNotPositive;
                    else if (after > total)
                        expect = Expect::Above;
                    else if (after < 0)
                        expect = Expect::Below;

                    // Read after the advance was stored, so a set-off starts from a balance of 100
                    // and the other kinds from 0.
                    const double balanceBefore = partnerBalance(*side, partner);
                    const double accountBefore = accountBalance("A");
                    const int documentsBefore = count(side->masterTable);
                    Document d(db(), *side);
                    setHeader(d, kind, partner, qv::formatNumber(amount), "A");
                    // The one row equals the amount, so the check that both totals agree passes
                    // and the rule under test decides.
                    allocate(d, kind == PayKind::Advance ? QList<AllocationLine>{} : QList<AllocationLine>{{bill, amount}});
                    msgs().clear();
                    const bool saved = d.store.Save(FundState::Add, qv::kNewFundBillNo);
                    EXPECT_EQ(saved, expect == Expect::Saved) << msgs().texts().join('|').toStdString();
                    const QString word = side->receipt ? QStringLiteral("客户的预收款") : QStringLiteral("供应商的预付款");
                    const QString kindText = side->payTypes[PayKind::Apply];
                    switch (expect) {
                    case Expect::Saved: EXPECT_TRUE(msgs().texts().isEmpty()); break;
                    case Expect::Above:
                        // The message names the total the bill would have reached, including what
                        // it had received before, and not the amount entered.
                        EXPECT_EQ(msgs().texts(), QStringList{aboveText(*side, bill, after, total)});
                        break;
                    case Expect::Below: EXPECT_EQ(msgs().texts(), QStringList{belowText(*side, bill, after)}); break;
                    case Expect::SetOffNotPositive:
                        EXPECT_EQ(msgs().texts(), QStringList{QStringLiteral("%1金额%2必须大于0,不能保存!")
                                                                  .arg(kindText, qv::formatFixed(amount, 2))});
                        break;
                    case Expect::AdvanceBelowZero:
                        // The balance is 0 before an advance of this loop, so -50 is reported as a
                        // remaining balance of -50.00.
                        EXPECT_EQ(msgs().texts(),
                                  QStringList{QStringLiteral("保存后%1余额将为%2,不能保存!")
                                                  .arg(word, qv::formatFixed(balanceBefore + amount, 2))});
                        break;
                    }

                    // The stored figures: the bill, the partner's advance,
                    // the account.
                    const bool onBill = saved && kind != PayKind::Advance;
                    // An advance leaves the bill as it was even when it is saved, since it has no
                    // row on it.
                    EXPECT_DOUBLE_EQ(received(*side, bill), onBill ? after : before);
                    // An advance adds its amount to the balance, a set-off takes it off, and a
                    // settlement does not touch it.
                    const double balanceMove = kind == PayKind::Advance ? amount : kind == PayKind::Apply ? -amount : 0;
                    EXPECT_DOUBLE_EQ(partnerBalance(*side, partner), saved ? qv::money(balanceBefore + balanceMove)
                                                                           : balanceBefore);
                    const double sign = side->receipt ? 1 : -1;
                    // A goes up for a receipt and down for a payment. A set-off leaves A alone
                    // even though the header names it.
                    EXPECT_DOUBLE_EQ(accountBalance("A"), saved && kind != PayKind::Apply
                                                              ? qv::money(accountBefore + sign * amount)
                                                              : accountBefore);
                    EXPECT_EQ(count(side->masterTable), documentsBefore + (saved ? 1 : 0));
                    EXPECT_TRUE(moneyHolds());

                    // The document under test is deleted before the advance it may have spent. The
                    // two ASSERTs that follow stop the run if the next amount would start from a
                    // changed bill or balance.
                    if (saved) ASSERT_TRUE(deleteIt(d, d.store.CurFundBillNo));
                    if (!advanceNo.isEmpty()) ASSERT_TRUE(deleteIt(advance, advanceNo));
                    ASSERT_DOUBLE_EQ(received(*side, bill), before);
                    ASSERT_DOUBLE_EQ(partnerBalance(*side, partner), 0);
                }
            }
            // The earlier settlement stays until all kinds and amounts have been tried on its
            // bill, because it provides the amount already received.
            if (!earlierNo.isEmpty()) ASSERT_TRUE(deleteIt(earlier, earlierNo));
        }
    }
}

// An edited set-off made negative, and a set-off with a row below zero
// beside a row that pays: refused, the stored document as it was.
TEST_F(BillFiguresTest, AnEditedSetOffStaysAboveZeroAndNoRowGoesBelowIt) {
    salesBill("XS1", {2026, 12, 1}, "C01", {329});
    salesBill("XS2", {2026, 12, 2}, "C01", {100});
    Document advance(db(), PartnerFundSide::receiptSide());
    saveNew(advance, PayKind::Advance, "C01", 100, "A", {});
    Document d(db(), PartnerFundSide::receiptSide());
    // Spends 50 of the 100, so the client has 50 left and XS1 has received 50.
    const QString no = saveNew(d, PayKind::Apply, "C01", 50, "", {{"XS1", 50}});
    ASSERT_DOUBLE_EQ(clientBalance("C01"), 50);

    setHeader(d, PayKind::Apply, "C01", "-50", "");
    allocate(d, {{"XS1", -50}});
    msgs().clear();
    EXPECT_FALSE(d.store.Save(FundState::Edit, no));
    EXPECT_EQ(msgs().texts(), QStringList{QStringLiteral("预收转应收金额-50.00必须大于0,不能保存!")});

    setHeader(d, PayKind::Apply, "C01", "50", "");
    // The rows add up to 60 - 10 = 50 and agree with the amount, so only the check of single rows
    // can catch the negative one.
    allocate(d, {{"XS1", 60}, {"XS2", -10}});
    msgs().clear();
    EXPECT_FALSE(d.store.Save(FundState::Edit, no));
    EXPECT_EQ(msgs().texts(), QStringList{QStringLiteral("预收转应收:销售单XS2的本次收款-10.00小于0,不能保存!")});

    // Neither refused edit has taken back the stored 50 from the balance or from the bill.
    EXPECT_DOUBLE_EQ(clientBalance("C01"), 50);
    EXPECT_DOUBLE_EQ(received(PartnerFundSide::receiptSide(), "XS1"), 50);
    EXPECT_DOUBLE_EQ(value("SELECT PaySum FROM GoodsGet WHERE FundBillNo = :n", {{"n", no}}), 50);
    EXPECT_TRUE(moneyHolds());

    // Edited within the bill: its own earlier 50 counted back.
    setHeader(d, PayKind::Apply, "C01", "100", "");
    // The 50 left and the document's own 50 make 100 available, so this edit uses up the advance
    // and the balance reaches 0.
    allocate(d, {{"XS1", 100}});
    EXPECT_TRUE(d.store.Save(FundState::Edit, no)) << msgs().lastText().toStdString();
    EXPECT_DOUBLE_EQ(received(PartnerFundSide::receiptSide(), "XS1"), 100);
    EXPECT_DOUBLE_EQ(clientBalance("C01"), 0);
}

// The opening debt owes the partner's FirstOwe; a discount counts as
// received; a bill returned after it was paid in full may be refunded
// towards what it now owes, not paid further.
TEST_F(BillFiguresTest, TheOpeningDebtDiscountsAndReturnsCountAsTheListsCountThem) {
    // Gives the client an opening debt of 100, which is paid under the text 期初欠收 as if it were a
    // bill.
    db().execute("UPDATE Client SET FirstOwe = 100, FirstDate = '2025-12-31' WHERE Id = 'C01'");
    salesBill("XS1", {2026, 12, 1}, "C01", {26.25});
    salesBill("XS2", {2026, 12, 2}, "C01", {100});
    const PartnerFundSide& side = PartnerFundSide::receiptSide();
    Document d(db(), side);
    setHeader(d, PayKind::Settle, "C01", "100.01", "A");
    // One cent more than the opening debt is refused in the same way as on an ordinary bill.
    allocate(d, {{QStringLiteral("期初欠收"), 100.01}});
    msgs().clear();
    EXPECT_FALSE(d.store.Save(FundState::Add, qv::kNewFundBillNo));
    EXPECT_EQ(msgs().texts(), QStringList{QStringLiteral("期初欠收的已收金额将为100.01,超过应收金额100.00,不能保存!")});

    setHeader(d, PayKind::Settle, "C01", "20", "A");
    // 20 paid and 6.26 off count together as 26.26 received, one cent above the 26.25 owed.
    allocate(d, {{"XS1", 20, 6.26}});
    msgs().clear();
    EXPECT_FALSE(d.store.Save(FundState::Add, qv::kNewFundBillNo));
    EXPECT_EQ(msgs().texts(), QStringList{aboveText(side, "XS1", 26.26, 26.25)});
    EXPECT_EQ(count("GoodsGet"), 0);
    // The refused discount has not reached the bill either.
    EXPECT_DOUBLE_EQ(billDiscount("GoodsOut", "XS1"), 0);

    // XS2 paid in full, then 30 of it returned: it owes 70 and has 100.
    saveNew(d, PayKind::Settle, "C01", 100, "A", {{"XS2", 100}});
    // Writes the return straight into the bill line, which lowers what the bill owes without
    // changing what it has received.
    db().execute("UPDATE DetailGsO SET BackSum = 30 WHERE BillNo = 'XS2'");
    Document refund(db(), side);
    saveNew(refund, PayKind::Settle, "C01", -20, "A", {{"XS2", -20}});
    // 100 - 20 = 80 is still more than the 70 owed, yet the refund is accepted because it brings
    // the bill closer to its total.
    EXPECT_DOUBLE_EQ(received(side, "XS2"), 80);
    Document more(db(), side);
    setHeader(more, PayKind::Settle, "C01", "0.01", "A");
    allocate(more, {{"XS2", 0.01}});
    msgs().clear();
    EXPECT_FALSE(more.store.Save(FundState::Add, qv::kNewFundBillNo));
    // Even 0.01 more is refused, since it would move the bill from 80 to 80.01 and further above
    // 70.
    EXPECT_EQ(msgs().texts(), QStringList{aboveText(side, "XS2", 80.01, 70)});
    // 1000 + 100 received - 20 refunded = 1080; the refused documents have no part in it.
    EXPECT_DOUBLE_EQ(accountBalance("A"), 1080);
    EXPECT_TRUE(moneyHolds());
}

// Another workstation settles the bill between the check before the save
// and its transaction: the transaction finds the bill as stored then.
TEST_F(BillFiguresTest, ABillIsCheckedAgainInsideTheSave) {
    purchaseBill("JH1", {2026, 12, 1}, "S01", {26.25});
    Document other(db(), PartnerFundSide::payment());
    Document d(db(), PartnerFundSide::payment());
    setHeader(d, PayKind::Settle, "S01", "20", "A");
    allocate(d, {{"JH1", 20}});
    // Runs after d has been checked against an unpaid bill and pays 10 of it. The 20 of d would
    // then bring the bill to 30, above its 26.25.
    d.store.meanwhile = [&] { saveNew(other, PayKind::Settle, "S01", 10, "A", {{"JH1", 10}}); };
    msgs().clear();
    EXPECT_FALSE(d.store.Save(FundState::Add, qv::kNewFundBillNo));
    EXPECT_EQ(msgs().texts(), (QStringList{aboveText(PartnerFundSide::payment(), "JH1", 30, 26.25),
                                           QStringLiteral("存盘失败！")}));
    // Only the other workstation's payment is stored, so the bill has received 10 and account A
    // stands at 1000 - 10 = 990.
    EXPECT_EQ(count("GoodsPay"), 1);
    EXPECT_DOUBLE_EQ(received(PartnerFundSide::payment(), "JH1"), 10);
    EXPECT_DOUBLE_EQ(accountBalance("A"), 990);
    EXPECT_TRUE(moneyHolds());
}

// A receipt is not deleted from under the refund of it, nor the refund
// from under a receipt that brought the bill back to its total: the bill
// would read as having received less than nothing, or more than it owes.
TEST_F(BillFiguresTest, ADeleteLeavesNoBillBelowNothingOrAboveItsTotal) {
    const PartnerFundSide& side = PartnerFundSide::receiptSide();
    salesBill("XS1", {2026, 12, 1}, "C01", {26.25});
    Document receipt(db(), side);
    const QString receiptNo = saveNew(receipt, PayKind::Settle, "C01", 26.25, "A", {{"XS1", 26.25}});
    Document refund(db(), side);
    const QString refundNo = saveNew(refund, PayKind::Settle, "C01", -10, "A", {{"XS1", -10}});
    // 26.25 received less 10 refunded is the starting point for both refused deletions.
    ASSERT_DOUBLE_EQ(received(side, "XS1"), 16.25);

    msgs().clear();
    // Without the receipt only the refund would remain, 16.25 - 26.25 = -10.
    EXPECT_EQ(receipt.store.Delete(receiptNo), PartnerFundStore::DeleteResult::NotStarted);
    EXPECT_EQ(msgs().texts(), QStringList{QStringLiteral("删除后销售单XS1的已收金额将为-10.00,小于0,不能删除!")});

    Document again(db(), side);
    // Brings the bill back to its full 26.25, so that the refund can no longer be taken away.
    saveNew(again, PayKind::Settle, "C01", 10, "A", {{"XS1", 10}});
    msgs().clear();
    // Removing a refund raises what the bill has received: 26.25 + 10 = 36.25, above the total.
    EXPECT_EQ(refund.store.Delete(refundNo), PartnerFundStore::DeleteResult::NotStarted);
    EXPECT_EQ(msgs().texts(),
              QStringList{QStringLiteral("删除后销售单XS1的已收金额将为36.25,超过应收金额26.25,不能删除!")});
    EXPECT_DOUBLE_EQ(received(side, "XS1"), 26.25);
    // 1000 + 26.25 - 10 + 10 = 1026.25: three documents are booked and neither refused deletion
    // has moved the account.
    EXPECT_DOUBLE_EQ(accountBalance("A"), 1026.25);
    EXPECT_EQ(count("GoodsGet"), 3);
    EXPECT_TRUE(moneyHolds());

    // Taken back in the order that keeps the bill within.
    ASSERT_TRUE(deleteIt(again, again.store.CurFundBillNo));
    // With the second receipt gone the bill is at 16.25. Deleting the refund lifts it to 26.25 and
    // deleting the first receipt takes it to 0, so each step stays between 0 and the total.
    ASSERT_TRUE(deleteIt(refund, refundNo));
    ASSERT_TRUE(deleteIt(receipt, receiptNo));
    EXPECT_DOUBLE_EQ(received(side, "XS1"), 0);
    EXPECT_DOUBLE_EQ(accountBalance("A"), 1000);
}
