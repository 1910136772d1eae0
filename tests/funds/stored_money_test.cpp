// Balances and sums that every kind of money document writes stay money:
// binary fractions added and taken away leave no residue in a stored figure,
// and a balance that comes to nothing is 0, never -0.
#include <cmath>
#include <functional>

#include "foundation/common.h"
#include "fund_fixture.h"
#include "funds/account_journal.h"
#include "funds/bank_transfer.h"
#include "funds/fund_allocation.h"
#include "funds/partner_fund.h"
#include "funds/voucher.h"

using qv::FundState;
using qv::PartnerFundSide;
using qv::PartnerFundStore;
namespace PayKind = qv::PayKind;

namespace {

// Every stored money column the money documents write or change.
const char* const kMoneyColumns[][2] = {
    {"AccountSet", "BalanceSum"}, {"Client", "Balance"},     {"Supplier", "Balance"},   {"GoodsIn", "DecSum"},
    {"GoodsOut", "DecSum"},       {"GoodsPay", "PaySum"},    {"GoodsPay", "DecSum"},    {"GoodsGet", "PaySum"},
    {"GoodsGet", "DecSum"},       {"DetailPay", "ThisPay"},  {"DetailPay", "ThisDecSum"}, {"DetailGet", "ThisPay"},
    {"DetailGet", "ThisDecSum"},  {"FundGetPayDlt", "GetSum"}, {"FundGetPayDlt", "PaySum"}, {"GoodsFare", "FareSum"},
    {"DetailFare", "Itemsum"},    {"GoodsIncome", "FareSum"}, {"DetailIncome", "Itemsum"}, {"GoodsOutcome", "FareSum"},
    {"DetailOutcome", "Itemsum"}, {"GoodsBank", "Sums"},     {"DltAccount", "Sums"}};

// Works on an account Z and partners C01 and S01 that start from nothing, so a leftover such as
// 0.00000000000000003 isn't swallowed by a large balance. The helpers save and delete documents
// through the funds stores and hand back the number each save gave. Their checks are EXPECT, not
// ASSERT, because a function that returns a value can't hold a fatal assertion; after a refused
// save the test goes on.
class StoredMoneyTest : public qvtest::FundFixture {
protected:
    void SetUp() override {
        FundFixture::SetUp();
        // An account and partners that start from nothing, so every residue
        // shows at the size of the amounts.
        db().execute("INSERT INTO AccountSet (Id, BalanceSum, FirstSum) VALUES ('Z', 0, 0)");
        // Items for the voucher helper: fare vouchers name one from Fare, other income and other
        // expense one from OtherType.
        db().execute("INSERT INTO Fare (Id) VALUES ('F01')");
        db().execute("INSERT INTO OtherType (Id, Type) VALUES ('R01', '收入'), ('P01', '支出')");
        // XS1 and JH1 are the open bills that partnerFund() spreads its amounts over. Each is for
        // 10, well above what the steps settle: XS1 takes 0.1 + 0.2 + 0.7 + 0.1 in payments and
        // 0.1 in discount.
        salesBill("XS1", {2026, 12, 1}, "C01", {10});
        purchaseBill("JH1", {2026, 12, 1}, "S01", {10});
    }

    // A payment or receipt of `amount` on account Z, spread over the bill of
    // its side as `allocation` says (ThisPay, ThisDecSum); its number.
    QString partnerFund(const PartnerFundSide& side, int kind, const QString& amount,
                        const QList<std::pair<double, double>>& allocation = {}) {
        // The store is built on these rows, so both must live until Save has returned.
        qv::FundAllocation rows(db());
        PartnerFundStore store(db(), side, rows);
        qv::PartnerFundHeader& h = store.header;
        h.date = QDate(2026, 12, 10);
        // Partner and bill go together: a receipt is C01's on XS1, a payment S01's on JH1, as
        // SetUp stored them.
        h.partnerCode = side.receipt ? "C01" : "S01";
        h.partnerName = side.receipt ? QStringLiteral("东方商场") : QStringLiteral("华东五金");
        h.kind = kind;
        h.amountText = amount;
        // An application uses up an advance that is already on the account, so it names no
        // account, and Z must stay as it was.
        h.accountNo = kind == PayKind::Apply ? QString() : QStringLiteral("Z");
        h.clerkCode = "E01";
        h.clerkName = QStringLiteral("张三");
        store.PayKind = kind;
        // Order matters here: the lines are written straight to TmpFund under this allocation's
        // owner, after the clear and before open(), so that Save works from exactly these lines.
        // An advance passes none.
        rows.clear();
        for (const auto& [pay, dec] : allocation)
            db().execute("INSERT INTO TmpFund (Owner, BillNo, ThisPay, ThisDecSum) VALUES (:o, :b, :p, :d)",
                         {{"o", rows.owner()}, {"b", side.receipt ? "XS1" : "JH1"}, {"p", pay}, {"d", dec}});
        rows.open();
        EXPECT_TRUE(store.Save(FundState::Add, qv::kNewFundBillNo)) << msgs().lastText().toStdString();
        return store.CurFundBillNo;
    }
    void deletePartnerFund(const PartnerFundSide& side, const QString& no) {
        qv::FundAllocation rows(db());
        PartnerFundStore store(db(), side, rows);
        // The confirmation is answered ahead of time, since Delete asks while it runs.
        msgs().answer(qv::Messages::Button::Ok);
        EXPECT_EQ(store.Delete(no), PartnerFundStore::DeleteResult::Deleted) << no.toStdString();
    }
    QString voucher(const qv::VoucherKind& kind, const QString& item, const QString& total, const QList<double>& lines) {
        qv::VoucherStore v(db(), kind, {});
        v.header.date = QDate(2026, 12, 10);
        v.header.totalText = total;
        v.header.accountNo = "Z";
        v.header.clerkCode = "E01";
        v.header.clerkName = QStringLiteral("张三");
        // The amounts should add up to `total`, or the save is refused.
        for (double amount : lines) v.lines << qv::Row{{"FareId", item}, {"ItemSum", amount}, {"Brief", "x"}};
        EXPECT_TRUE(v.Save(FundState::Add, qv::kNewFundBillNo)) << msgs().lastText().toStdString();
        return v.CurFundBillNo;
    }
    QString transfer(const QString& from, const QString& to, const QString& amount) {
        qv::BankTransfer t;
        t.date = QDate(2026, 12, 10);
        t.amountText = amount;
        t.fromAccount = from;
        t.toAccount = to;
        QString no;
        qv::BankTransferStore store(db());
        // Save gives the new number through its second argument, not through its result.
        EXPECT_EQ(store.Save(t, &no), qv::BankTransferStore::SaveResult::Saved) << msgs().lastText().toStdString();
        return no;
    }

    // Every stored figure of kMoneyColumns has at most 4 decimals, and none
    // is -0.
    ::testing::AssertionResult storedMoneyIsMoney() {
        // Collects every bad figure before failing, so that one run names each table, column and
        // row at fault.
        QStringList bad;
        for (const auto& [table, column] : kMoneyColumns) {
            for (const qv::Row& r : db().rows(QStringLiteral("SELECT rowid AS r, %1 AS v FROM %2 WHERE %1 IS NOT NULL")
                                                  .arg(QLatin1String(column), QLatin1String(table)))) {
                const double v = r.value("v").toDouble();
                // A figure is money when rounding it changes nothing. The sign needs its own test,
                // because -0.0 == 0.0 is true and the first comparison lets it pass. The message
                // prints 17 digits, enough to tell any two doubles apart.
                if (v != qv::money(v) || (v == 0 && std::signbit(v)))
                    bad << QStringLiteral("%1.%2 row %3: %4")
                               .arg(QLatin1String(table), QLatin1String(column), r.value("r").toString(),
                                    QString::number(v, 'g', 17));
            }
        }
        if (bad.isEmpty()) return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << bad.join('\n').toStdString();
    }
    // Exactly, not within a few units of the last place: 0.30000000000000004
    // is not 0.3 here.
    void expectExactly(double stored, double expected, const char* what) {
        EXPECT_EQ(stored, expected) << what << " " << QString::number(stored, 'g', 17).toStdString();
        // EXPECT_EQ above takes -0 for 0, so the sign bit is looked at separately.
        if (expected == 0) EXPECT_FALSE(std::signbit(stored)) << what << " is -0";
    }
};

// One chain of documents on the same rows, so that a residue left by one step is carried into the
// next. With plain doubles 0.1 + 0.2 gives 0.30000000000000004, and 0.3 - 0.1 - 0.2 gives about
// -2.8e-17 where the client's balance must be 0.
TEST_F(StoredMoneyTest, FundMovesOfBinaryFractionsLeaveMoneyAndNothingIsZero) {
    const PartnerFundSide& receipt = PartnerFundSide::receiptSide();
    const PartnerFundSide& payment = PartnerFundSide::payment();
    QStringList receipts, payments, vouchers, transfers;
    // The figures are the balances after the step, not its changes. They stand in the order
    // account Z, client C01, supplier S01, account B.
    struct Step {
        const char* what;
        std::function<void()> act;
        double account, client, supplier, accountB;
    };
    // Steps can't be reordered or dropped alone, since the figures are cumulative. The adjustment
    // hands over the double 0.1 + 0.2 and still expects exactly 0.3. It is no document and isn't
    // deleted, which is why Z ends at 0.3 and not at 0.
    const QList<Step> steps{
        {"receipt advances 0.1 and 0.2",
         [&] { receipts << partnerFund(receipt, PayKind::Advance, "0.1") << partnerFund(receipt, PayKind::Advance, "0.2"); },
         0.3, 0.3, 0, 500},
        {"预收转应收 of 0.1 and 0.2 from 0.3",
         [&] {
             // The operands of << are evaluated left to right, so the 0.1 is saved before the 0.2
             // and the list keeps the order of saving. The second also grants a discount of 0.1,
             // which must not touch the client's balance: 0.3 - 0.1 - 0.2 = 0.
             receipts << partnerFund(receipt, PayKind::Apply, "0.1", {{0.1, 0}})
                      << partnerFund(receipt, PayKind::Apply, "0.2", {{0.2, 0.1}});
         },
         0.3, 0, 0, 500},
        {"payment advances 0.1 and 0.2",
         [&] { payments << partnerFund(payment, PayKind::Advance, "0.1") << partnerFund(payment, PayKind::Advance, "0.2"); },
         0, 0, 0.3, 500},
        {"预付转应付 of 0.2 and 0.1 from 0.3",
         [&] {
             // Discounts of 0.7 and 0.2 pile up on JH1; as doubles they add up to
             // 0.8999999999999999, not 0.9.
             payments << partnerFund(payment, PayKind::Apply, "0.2", {{0.2, 0.7}})
                      << partnerFund(payment, PayKind::Apply, "0.1", {{0.1, 0.2}});
         },
         0, 0, 0, 500},
        {"receipts 0.7 and 0.1, payment 0.8 on open bills",
         [&] {
             // Settling moves the account but not the partners' advances. 0.7 + 0.1 is
             // 0.7999999999999999 as doubles, so taking 0.8 off would leave Z just below 0 if the
             // sum weren't rounded.
             receipts << partnerFund(receipt, PayKind::Settle, "0.7", {{0.7, 0}})
                      << partnerFund(receipt, PayKind::Settle, "0.1", {{0.1, 0}});
             payments << partnerFund(payment, PayKind::Settle, "0.8", {{0.8, 0}});
         },
         0, 0, 0, 500},
        {"other income 0.3 of lines 0.1 and 0.2, expense 0.1, other expense 0.2",
         [&] {
             // Z goes up by 0.3 and down by 0.1 and 0.2, back to 0.
             vouchers << voucher(qv::VoucherKind::otherIncome(), "R01", "0.3", {0.1, 0.2})
                      << voucher(qv::VoucherKind::fare(), "F01", "0.1", {0.1})
                      << voucher(qv::VoucherKind::otherExpense(), "P01", "0.2", {0.2});
         },
         0, 0, 0, 500},
        {"transfers 0.1 and 0.2 from B to Z, 0.3 back",
         [&] { transfers << transfer("B", "Z", "0.1") << transfer("B", "Z", "0.2") << transfer("Z", "B", "0.3"); },
         0, 0, 0, 500},
        {"Z adjusted to 0.1 + 0.2",
         [&] { EXPECT_EQ(qv::AdjustAccount(db(), "Z", 0, 0.1 + 0.2), qv::AdjustResult::Saved); }, 0.3, 0, 0, 500},
        {"every document deleted, last first",
         [&] {
             // Last first, so the applications give the advance back to the partner before the
             // advances themselves go. Z passes through -0.8 on the way: 0.3 less the receipts'
             // 1.1, and the payments' 1.1 then bring it back to 0.3.
             for (int i = int(receipts.size()) - 1; i >= 0; --i) deletePartnerFund(receipt, receipts[i]);
             for (int i = int(payments.size()) - 1; i >= 0; --i) deletePartnerFund(payment, payments[i]);
             for (int i = int(vouchers.size()) - 1; i >= 0; --i) {
                 const QString no = vouchers[i];
                 // The number's prefix tells which kind of voucher it is, and with it which store
                 // can delete it.
                 const qv::VoucherKind& kind = no.startsWith("QS")   ? qv::VoucherKind::otherIncome()
                                               : no.startsWith("FY") ? qv::VoucherKind::fare()
                                                                     : qv::VoucherKind::otherExpense();
                 qv::VoucherStore v(db(), kind, {});
                 msgs().answer(qv::Messages::Button::Ok);
                 EXPECT_EQ(v.Delete(no), qv::VoucherStore::DeleteResult::Deleted) << no.toStdString();
             }
             for (int i = int(transfers.size()) - 1; i >= 0; --i) {
                 msgs().answer(qv::Messages::Button::Ok);
                 EXPECT_EQ(qv::BankTransferStore(db()).Delete(transfers[i]), qv::BankTransferStore::DeleteResult::Deleted);
             }
         },
         0.3, 0, 0, 500},
    };
    for (const Step& s : steps) {
        // Names the step in a failure; the checks below don't stop the loop.
        SCOPED_TRACE(s.what);
        s.act();
        expectExactly(accountBalance("Z"), s.account, "account Z");
        expectExactly(accountBalance("B"), s.accountB, "account B");
        expectExactly(clientBalance("C01"), s.client, "client C01");
        expectExactly(supplierBalance("S01"), s.supplier, "supplier S01");
        EXPECT_TRUE(storedMoneyIsMoney());
        EXPECT_TRUE(moneyHolds());
    }
    // The discounts the applications granted went back off the bills.
    expectExactly(billDiscount("GoodsOut", "XS1"), 0, "discount of XS1");
    // 0.7 and 0.2 were granted on this bill, and both must be gone.
    expectExactly(billDiscount("GoodsIn", "JH1"), 0, "discount of JH1");
}

}  // namespace
