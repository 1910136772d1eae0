/*
 * Drives the account journal through real writers: transfers, vouchers and balance adjustments put
 * rows in the ledger table FundGetPayDlt, FillAccountJournal turns one account and period into
 * working rows for an owner, and accountJournalRows reads them back. The helpers render those rows
 * as text, so a test can compare a whole journal at once. Expected balances start from the
 * account's FirstSum and add the ledger rows before the period. The last part needs no database
 * and maps a document number and brief to a window class.
 */
#include <QRandomGenerator>

#include "foundation/common.h"
#include "foundation/saved_queries.h"
#include "foundation/session.h"
#include "fund_fixture.h"
#include "funds/account_journal.h"
#include "funds/bank_transfer.h"
#include "funds/fund_drill.h"
#include "funds/voucher.h"

using qv::AdjustResult;
using qv::BankTransfer;
using qv::BankTransferStore;
using qv::FundState;
using qv::VoucherKind;
using qv::VoucherStore;

namespace {

// The expected figures count on account A starting at 1000 and account B at 500; C is added here
// with 50.
class AccountJournalTest : public qvtest::FundFixture {
protected:
    // The base SetUp runs first because the inserts go to its database. F01, R01 and P01 are the
    // items for fare, other income and other expense vouchers. C gets the same BalanceSum and
    // FirstSum, so with no movements its opening and stored balances agree.
    void SetUp() override {
        FundFixture::SetUp();
        db().execute("INSERT INTO Fare (Id) VALUES ('F01')");
        db().execute("INSERT INTO OtherType (Id, Type) VALUES ('R01', '收入'), ('P01', '支出')");
        db().execute("INSERT INTO AccountSet (Id, BalanceSum, FirstSum) VALUES ('C', 50, 50)");
    }
    // Saves a transfer with no clerk or remarks, which is why the briefs expected below end in two
    // bare colons. Returns the number the store assigned.
    QString transfer(const QDate& date, const QString& from, const QString& to, double amount) {
        BankTransferStore s(db());
        BankTransfer t;
        t.date = date;
        t.amountText = qv::formatNumber(amount);
        t.fromAccount = from;
        t.toAccount = to;
        QString no;
        // EXPECT rather than ASSERT: a fatal assertion returns without a value, which a helper
        // returning a string cannot do. After a failed save the test goes on with whatever number
        // is there.
        EXPECT_EQ(s.Save(t, &no), BankTransferStore::SaveResult::Saved) << msgs().lastText().toStdString();
        return no;
    }
    // Saves a voucher with one line per amount, all for the same item. The defaults create a new
    // one; pass FundState::Edit and an existing number to replace a stored voucher.
    QString voucher(const VoucherKind& kind, const QString& item, const QDate& date, const QString& account,
                    const QList<double>& amounts, FundState state = FundState::Add, const QString& no = qv::kNewFundBillNo) {
        VoucherStore v(db(), kind, {});
        // The header total is summed from the lines, so {60, 40} gives a header of 100 that
        // matches them.
        double total = 0;
        for (double a : amounts) {
            v.lines << qv::Row{{"FareId", item}, {"ItemSum", a}, {"Brief", QString()}};
            total += a;
        }
        v.header.date = date;
        v.header.totalText = qv::formatNumber(total);
        v.header.accountNo = account;
        EXPECT_TRUE(v.Save(state, no)) << msgs().lastText().toStdString();
        return v.CurFundBillNo;
    }
    // "date|brief|get|pay|balance|number" per row.
    QStringList journal(const QString& owner = "t") {
        // A NULL figure becomes an empty field and a stored zero becomes "0". That tells the
        // opening and closing rows, which carry no movement, from a movement with one side at
        // zero. Dates are cut to ten characters, so a time of day does not show.
        QStringList out;
        for (const qv::Row& r : qv::accountJournalRows(db(), owner))
            out << QStringList{r.value("Dates").toString().left(10), r.value("Brief").toString(),
                               r.value("GetSum").isNull() ? "" : qv::formatNumber(r.value("GetSum").toDouble()),
                               r.value("PaySum").isNull() ? "" : qv::formatNumber(r.value("PaySum").toDouble()),
                               qv::formatNumber(r.value("Balance").toDouble()), r.value("FundBillNo").toString()}
                       .join('|');
        return out;
    }
    // Fills December 2026 for owner "t" unless told otherwise; journal() has the same default
    // owner, so the two pair up without arguments.
    bool fill(const QString& account, bool closing = true, const QString& owner = "t",
              const QDate& from = QDate(2026, 12, 1), const QDate& to = QDate(2026, 12, 31)) {
        return qv::FillAccountJournal(db(), owner, account, from, to, closing);
    }
};

TEST_F(AccountJournalTest, JournalsOfTransfersVouchersAndAnAdjustment) {
    transfer({2026, 11, 20}, "A", "B", 30);  // before the period: in the opening balances
    const QString yh = transfer({2026, 12, 5}, "A", "B", 200);
    const QString fy = voucher(VoucherKind::fare(), "F01", {2026, 12, 10}, "A", {60, 40});
    // B stands at 500 + 30 + 200 = 730 here, so the adjustment to 800 is a movement of 70.
    ASSERT_EQ(qv::AdjustAccount(db(), "B", 730, 800), AdjustResult::Saved);
    EXPECT_DOUBLE_EQ(accountBalance("B"), 800);

    // A opens at 1000 - 30 = 970, then 970 - 200 = 770. The voucher gives one journal row per
    // line, not one for its total: 770 - 60 = 710 and 710 - 40 = 670, both under the same number.
    ASSERT_TRUE(fill("A"));
    EXPECT_EQ(journal(), (QStringList{"2026-12-01||||970|", "2026-12-05|转入B::|0|200|770|" + yh,
                                      "2026-12-10|F01::经办人【】|0|60|710|" + fy,
                                      "2026-12-10|F01::经办人【】|0|40|670|" + fy, "2026-12-31||||670|"}));
    // The same transfer seen from the other side: 500 + 30 = 530 at the opening, plus 200, plus
    // 70. The adjustment is given no date and lands on 2026-12-14; its row has no document number.
    ASSERT_TRUE(fill("B"));
    EXPECT_EQ(journal(), (QStringList{"2026-12-01||||530|", "2026-12-05|从A转出::|200|0|730|" + yh,
                                      QStringLiteral("2026-12-14|【B】余额调整|70|0|800|"), "2026-12-31||||800|"}));
    // The adjustment is also kept in DltAccount as the signed difference, 800 - 730.
    EXPECT_EQ(db().scalar("SELECT Sums FROM DltAccount WHERE AccountId = 'B'").toDouble(), 70);
    // Without movements: the opening and closing rows; without the closing
    // row when not asked for.
    ASSERT_TRUE(fill("C"));
    EXPECT_EQ(journal(), (QStringList{"2026-12-01||||50|", "2026-12-31||||50|"}));
    ASSERT_TRUE(fill("C", false));
    EXPECT_EQ(journal(), QStringList{"2026-12-01||||50|"});
    EXPECT_TRUE(moneyHolds());
}

// The journal's opening and closing rows agree with the account totals the
// saved query gives, whatever the period: rows before and after it, rows
// dated with a time, rows missing a figure (left out of the ledger balance,
// counted as 0 in the running one), a period that ends before it starts.
TEST_F(AccountJournalTest, OpeningAndClosingAgreeWithTheAccountTotals) {
    // Rows b and d each have one NULL figure. The others cover the edges: the evening before the
    // period, a morning on its first day, the last minute of its last day, and a day after it.
    db().execute("INSERT INTO FundGetPayDlt (Dates, AccountNo, Brief, GetSum, PaySum) VALUES "
                 "('2026-11-30 18:00', 'C', 'a', 10, 0), ('2026-11-15', 'C', 'b', NULL, 4), "
                 "('2026-12-01 08:00', 'C', 'c', 0, 7.5), ('2026-12-15', 'C', 'd', 3, NULL), "
                 "('2026-12-31 23:59', 'C', 'e', 20, 1), ('2027-01-02', 'C', 'f', 100, 0)");
    struct Case {
        QDate from, to;
        QStringList rows;
    };
    // First case: the opening is 50 + 10 = 60, without b. The running balance goes 52.5, then 55.5
    // as d counts its 3, then 74.5. The closing row leaves d out: 60 - 7.5 + 19 = 71.5, so it is 3
    // below the last running balance. In the second case d lies before the period and is missing
    // from the opening, 50 + 10 - 7.5 = 52.5. The reversed period has no movements and still gets
    // both rows.
    const QList<Case> cases{
        {{2026, 12, 1}, {2026, 12, 31},
         {"2026-12-01||||60|", "2026-12-01|c|0|7.5|52.5|", "2026-12-15|d|3||55.5|", "2026-12-31|e|20|1|74.5|",
          "2026-12-31||||71.5|"}},
        {{2026, 12, 16}, {2027, 1, 31},
         {"2026-12-16||||52.5|", "2026-12-31|e|20|1|71.5|", "2027-01-02|f|100|0|171.5|", "2027-01-31||||171.5|"}},
        {{2026, 12, 31}, {2026, 12, 1}, {"2026-12-31||||52.5|", "2026-12-01||||52.5|"}},
        {{2026, 1, 1}, {2026, 1, 31}, {"2026-01-01||||50|", "2026-01-31||||50|"}},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(fill("C", true, "t", c.from, c.to));
        EXPECT_EQ(journal(), c.rows) << c.from.toString().toStdString();
        // The saved query gets the same account and period, so a change to how either side treats
        // dates or NULL figures shows up here as a difference.
        const qv::Row totals = qv::runSavedQuery(db(), "StkGetPayTotal1",
                                                 {{"StartDate", c.from}, {"EndDate", c.to}, {"AccountPara", "C"}})
                                   .value(0);
        const QList<qv::Row> rows = qv::accountJournalRows(db(), "t");
        EXPECT_DOUBLE_EQ(rows.first().value("Balance").toDouble(), totals.value("firstSum").toDouble());
        EXPECT_DOUBLE_EQ(rows.last().value("Balance").toDouble(), totals.value("lastSum").toDouble());
    }
}

// Rows are kept per owner, so two journals can be filled side by side in the one table TmpGetDlt.
TEST_F(AccountJournalTest, EachOwnerKeepsItsRowsAndAFailedFillKeepsThePrevious) {
    ASSERT_TRUE(fill("A", true, "one"));
    ASSERT_TRUE(fill("C", true, "two"));
    EXPECT_EQ(journal("one").value(0), "2026-12-01||||1000|");
    EXPECT_EQ(journal("two").value(0), "2026-12-01||||50|");
    // B has no movements and opens at 500, so its fill trips this trigger. ABORT undoes only the
    // failing statement and leaves an open transaction open; the fill itself has to bring back the
    // owner's earlier rows.
    db().execute("CREATE TEMP TRIGGER fail_fill BEFORE INSERT ON TmpGetDlt WHEN NEW.Balance = 500 "
                 "BEGIN SELECT RAISE(ABORT, 'injected'); END");
    msgs().clear();
    EXPECT_FALSE(fill("B", true, "one"));
    EXPECT_EQ(msgs().lastText(), QStringLiteral("统计失败,请重新统计！"));
    // Owner "one" still has both rows of account A, not an empty or half-filled journal.
    EXPECT_EQ(journal("one").value(0), "2026-12-01||||1000|");
    EXPECT_EQ(journal("one").size(), 2);
    // Clearing one owner must leave the other's rows alone.
    qv::clearAccountJournal(db(), "one");
    EXPECT_TRUE(journal("one").isEmpty());
    EXPECT_EQ(journal("two").size(), 2);
}

TEST_F(AccountJournalTest, AdjustmentRefusesAnEqualBalanceAndTakesTheStoredOne) {
    msgs().clear();
    // The arguments are the balance the user saw and the balance wanted; equal ones would make a
    // movement of nothing.
    EXPECT_EQ(qv::AdjustAccount(db(), "A", 1000, 1000), AdjustResult::Refused);
    EXPECT_EQ(msgs().lastText(), QStringLiteral("帐户余额和调整后的余额不能相等!"));
    // Another workstation moved the balance since the list was read: the
    // difference is taken from the balance as stored.
    transfer({2026, 12, 2}, "A", "B", 100);
    // A holds 900 by now, though the caller still passes 1000. The movement is 0 - 900 = -900;
    // taking the passed balance would give -1000 and leave A at -100.
    ASSERT_EQ(qv::AdjustAccount(db(), "A", 1000, 0), AdjustResult::Saved);
    EXPECT_DOUBLE_EQ(accountBalance("A"), 0);
    // A decrease is stored as a negative GetSum, not as a PaySum.
    EXPECT_DOUBLE_EQ(value("SELECT GetSum FROM FundGetPayDlt WHERE Optype = '余额调整'"), -900);
    EXPECT_TRUE(moneyHolds());
    // A failure writes nothing.
    db().execute("CREATE TEMP TRIGGER fail_adj BEFORE INSERT ON FundGetPayDlt BEGIN SELECT RAISE(ABORT, 'x'); END");
    msgs().clear();
    EXPECT_EQ(qv::AdjustAccount(db(), "B", 600, 5), AdjustResult::Failed);
    EXPECT_EQ(msgs().lastText(), QStringLiteral("存盘失败！"));
    EXPECT_DOUBLE_EQ(accountBalance("B"), 600);
    // The one row is from the adjustment of A; the failed one for B left none.
    EXPECT_EQ(count("DltAccount"), 1);
}

// Random saves, edits and deletes of vouchers and transfers and random
// adjustments: after each, every account's closing row is its last running
// balance and its stored balance.
TEST_F(AccountJournalTest, ClosingRowsFollowEveryWriter) {
    // The fixed seed repeats the same sequence on each run of a build, and the step in the trace
    // tells where a failure began.
    QRandomGenerator rng(4711);
    const QStringList accounts{"A", "B", "C"};
    // kinds and items run in parallel: the index k kept with each voucher picks both its kind and
    // an item that fits.
    const VoucherKind* kinds[] = {&VoucherKind::fare(), &VoucherKind::otherIncome(), &VoucherKind::otherExpense()};
    const QString items[] = {"F01", "R01", "P01"};
    QList<QPair<int, QString>> vouchers;
    QStringList transfers;
    // Whole cents from 0.01 to 999.99, since the upper bound is exclusive. Never zero, so an
    // adjustment by this amount is never refused as equal.
    const auto amount = [&] { return double(rng.bounded(1, 100000)) / 100; };
    for (int step = 0; step < 40; ++step) {
        SCOPED_TRACE(step);
        // From the 1st to the 14th of December, so no date is past the business date, which would
        // bring up a question, and all lie inside the period fill() uses.
        const QDate date(2026, 12, 1 + int(rng.bounded(14)));
        switch (rng.bounded(6)) {
        case 0: {
            const int k = int(rng.bounded(3));
            vouchers << qMakePair(k, voucher(*kinds[k], items[k], date, accounts[rng.bounded(3)], {amount(), amount()}));
            break;
        }
        case 1:
            if (!vouchers.isEmpty()) {
                // The edit may move the voucher to another account and cuts its two lines to one,
                // so the old movements must be taken back from the old account. The number stays
                // the same, and the list entry remains valid.
                const auto& v = vouchers[int(rng.bounded(vouchers.size()))];
                voucher(*kinds[v.first], items[v.first], date, accounts[rng.bounded(3)], {amount()}, FundState::Edit,
                        v.second);
            }
            break;
        case 2:
            if (!vouchers.isEmpty()) {
                // Taken out of the list as it is deleted, so no later step edits or deletes it
                // again.
                const auto v = vouchers.takeAt(int(rng.bounded(vouchers.size())));
                VoucherStore s(db(), *kinds[v.first], {});
                msgs().answer(qv::Messages::Button::Ok);
                EXPECT_EQ(s.Delete(v.second), VoucherStore::DeleteResult::Deleted);
            }
            break;
        case 3:
            // Both accounts may come out the same, which is a valid transfer.
            transfers << transfer(date, accounts[rng.bounded(3)], accounts[rng.bounded(3)], amount());
            break;
        case 4:
            if (!transfers.isEmpty()) {
                BankTransferStore s(db());
                msgs().answer(qv::Messages::Button::Ok);
                EXPECT_EQ(s.Delete(transfers.takeAt(int(rng.bounded(transfers.size())))),
                          BankTransferStore::DeleteResult::Deleted);
            }
            break;
        default: {
            const QString a = accounts[rng.bounded(3)];
            const double now = accountBalance(a);
            qv::AdjustAccount(db(), a, now, now + amount());
            break;
        }
        }
        for (const QString& a : accounts) {
            // Each account is checked after each step, including those the step should not have
            // touched.
            ASSERT_TRUE(fill(a));
            const QList<qv::Row> rows = qv::accountJournalRows(db(), "t");
            ASSERT_GE(rows.size(), 2);
            const double closing = rows.last().value("Balance").toDouble();
            // The row before the closing one is the last movement, or the opening row when there
            // are none; hence at least two rows.
            const double lastRunning = rows[rows.size() - 2].value("Balance").toDouble();
            // Many sums of cents in doubles drift a little, so these compare within 1e-6 rather
            // than exactly.
            EXPECT_NEAR(closing, lastRunning, 1e-6) << a.toStdString();
            EXPECT_NEAR(closing, accountBalance(a), 1e-6) << a.toStdString();
        }
    }
    EXPECT_TRUE(moneyHolds());
}

TEST(FundDocumentRoute, ByPrefixAndBrief) {
    struct Case {
        const char* number;
        const char* brief;
        const char* window;
    };
    // The prefix is matched without regard to case. For SK and FK numbers a brief that tells of
    // returned goods gives no window, while FY keeps its window even with such a brief. An empty
    // number or an unknown prefix gives an empty class.
    for (const Case c : {Case{"SK261201001", "", "TFrmFundGet"}, Case{"sk261201001", "", "TFrmFundGet"},
                         Case{"SK261201001", "销售退货冲款", ""}, Case{"FK261201001", "", "TFrmFundPay"},
                         Case{"FK261201001", "进货退货", ""}, Case{"FY261201001", "退货", "TFrmOtherFare"},
                         Case{"QS261201001", "", "TFrmOtherInCome"}, Case{"QZ261201001", "", "TFrmOtherOutCome"},
                         Case{"YH261201001", "", "TFrmOtherBank"}, Case{"", "", ""}, Case{"XS26120100001", "", ""}}) {
        SCOPED_TRACE(c.number);
        EXPECT_EQ(qv::fundDocumentRoute(QString::fromUtf8(c.number), QString::fromUtf8(c.brief)).windowClass,
                  QString::fromLatin1(c.window));
    }
}

}  // namespace
