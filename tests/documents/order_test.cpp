// Purchase and sales orders: their checks, lines and master row, and the
// advance's fund bill, balances and ledger, against rows written by hand.
#include <cmath>

#include "documents/bill_reversal.h"
#include "documents/document_query_kinds.h"
#include "documents/order_bill.h"
#include "foundation/common.h"
#include "foundation/database_wait.h"
#include "sales_issue_fixture.h"

using qv::OrderBill;
using qv::Row;
using Side = qv::OrderBill::Side;

namespace {

// Drives order saving, editing and deleting through OrderBill against a test database and compares
// the stored rows with hand-worked figures. The fixture seeds partners and accounts, and its small
// helpers build a header and lines, save them through a fresh OrderBill and read the result back,
// so the assertions see what was written and not what an object remembers. An advance on the
// header is followed through its fund bill, the partner's balance, the account and the ledger row.
// Later tests cover closed months, delivered quantities, bills that name an order, and a save that
// has to wait for another connection. Amounts build up within a test, so the order of its steps
// matters.
class OrderTest : public qvtest::SalesIssueFixture {
protected:
    // The base set-up must run first, because the inserts need its database. Account 01 starts at
    // 1000 and account 02 at 0, and the expected account balances below are counted from these.
    // The work date is the 10th while save() passes the 12th as today, which lets a test tell
    // which of the two dates was used.
    void SetUp() override {
        SalesIssueFixture::SetUp();
        db().execute("INSERT INTO Supplier (Id, Name) VALUES ('S01', '供应商一')");
        db().execute("INSERT INTO AccountSet (Id, BalanceSum) VALUES ('01', 1000), ('02', 0)");
        db().execute("INSERT INTO Client (Id, Name, IsClient) VALUES ('C02', '客户二', 1)");
        qv::session().WorkDate = QDateTime(QDate(2026, 12, 10), QTime());
    }

    // Code and name of the partner follow the side, so a sales header names C01 and a purchase
    // header S01. The advance is passed as text, as typed, and an empty one means no advance. The
    // header's warehouse CK1 differs from the default CK2 of line(), so a stored line shows which
    // of the two won.
    qv::OrderHeader header(Side side, const QString& advance = QString(), const QString& account = QString()) {
        qv::OrderHeader h;
        h.date = QDate(2026, 12, 10);
        h.partnerCode = side == Side::Sales ? "C01" : "S01";
        h.partnerName = side == Side::Sales ? QStringLiteral("客户一") : QStringLiteral("供应商一");
        h.clerkCode = "E01";
        h.clerkName = QStringLiteral("张三");
        h.storageCode = "CK1";
        h.originalNo = "P-1";
        h.giveDate = QDate(2026, 12, 20);
        h.givePlace = QStringLiteral("仓库门口");
        h.advanceText = advance;
        h.accountNo = account;
        return h;
    }
    // Sums is derived here as quantity times price, so a test that later changes Quantity in the
    // row leaves Sums at the old product.
    Row line(const QString& goods, double qty, double price, const QString& storage = "CK2") {
        return {{"GoodsId", goods}, {"StorageNo", storage}, {"Quantity", qty}, {"Price", price},
                {"Sums", qty * price}};
    }
    // Saves; the number or "" when refused.
    QString save(Side side, qv::BillState state, const QString& no, QList<Row> lines, const qv::OrderHeader& h,
                 const QDate& today = QDate(2026, 12, 12)) {
        // A new OrderBill for each save keeps state of one save from leaking into the next. The
        // header is set directly, in place of a window's input.
        OrderBill bill(db(), side);
        bill.header = h;
        // Replaces the computer's clock, from which fund bill numbers are built, so the expected
        // numbers do not depend on the day the test runs.
        bill.today = [today] { return today; };
        // A new order starts from a row holding just the placeholder number; an edit must hand
        // over the master row as it is stored now. The real number is known only after Save, hence
        // the read of CurrentBillNo at the end.
        Row master = state == qv::BillState::Add ? Row{{"BillNo", qv::kNewBillNo}} : bill.StoredMaster(no);
        if (!bill.Save(state, state == qv::BillState::Add ? qv::kNewBillNo : no, master, lines)) return {};
        return bill.CurrentBillNo();
    }
    // An empty list is replaced by one line of 10 G1 at 5, so an order without lines cannot be
    // tried through here; such a test has to call save() directly.
    QString add(Side side, const qv::OrderHeader& h, QList<Row> lines = {}) {
        if (lines.isEmpty()) lines = {line("G1", 10, 5)};
        return save(side, qv::BillState::Add, {}, lines, h);
    }
    // Reads the stored lines and saves them back unchanged, so that only the header differs. The
    // result is true when save() returned a number, false when the save was refused.
    bool edit(Side side, const QString& no, const qv::OrderHeader& h) {
        OrderBill bill(db(), side);
        return !save(side, qv::BillState::Edit, no, bill.StoredLines(no), h).isEmpty();
    }
    Row master(Side side, const QString& no) { return OrderBill(db(), side).StoredMaster(no); }
    double balance(const QString& sql) { return db().scalar(sql).toDouble(); }
    double account(const QString& id) {
        return db().scalar("SELECT BalanceSum FROM AccountSet WHERE Id = :i", {{"i", id}}).toDouble();
    }
    double clientBalance(const QString& id) {
        return db().scalar("SELECT Balance FROM Client WHERE Id = :i", {{"i", id}}).toDouble();
    }
};

TEST_F(OrderTest, ChecksInOrderWriteNothing) {
    // Gives the first case a lower limit to break: 2025-12-31 is one day before the books start.
    qv::session().BooksStartDate = QDateTime(QDate(2026, 1, 1), QTime());
    struct Case {
        const char* what;
        // Each case spoils a header and lines that would otherwise be valid, through references,
        // just before the save.
        std::function<void(qv::OrderHeader&, QList<Row>&)> change;
        QString message;
    };
    // The first case breaks two rules at once, an early date and a missing client, and expects the
    // date message alone: the date is checked first and the first failure ends the checks. The
    // zero quantity is put on the second line, so the message must name G2 and not G1.
    const Case cases[] = {
        {"before the books", [](auto& h, auto&) { h.date = QDate(2025, 12, 31); h.partnerName.clear(); },
         QStringLiteral("录单日期小于建帐日期,请重新输入!")},
        {"no client", [](auto& h, auto&) { h.partnerName.clear(); }, QStringLiteral("请输入客户,否则不能保存!")},
        {"no lines", [](auto&, auto& l) { l.clear(); }, QStringLiteral("请输入业务明细数据,否则不能保存!")},
        {"zero quantity", [](auto&, auto& l) { l[1]["Quantity"] = 0.0; }, QStringLiteral("G2数量为零,不能存盘!")},
        {"advance no number", [](auto& h, auto&) { h.advanceText = "12x"; },
         QStringLiteral("'12x'不是有效的数值")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        msgs().clear();
        qv::OrderHeader h = header(Side::Sales);
        QList<Row> lines{line("G1", 2, 5), line("G2", 1, 5)};
        c.change(h, lines);
        // Calls save() and not add(), since add() would fill the emptied list of the "no lines"
        // case with a default line.
        EXPECT_TRUE(save(Side::Sales, qv::BillState::Add, {}, lines, h).isEmpty());
        EXPECT_EQ(msgs().texts(), QStringList{c.message});
        // Counts cannot be negative, so a sum of 0 proves all three tables empty.
        EXPECT_EQ(count("GoodsOutOrder") + count("DetailOutOrder") + count("GoodsGet"), 0);
    }
    // A purchase advance for a partner the supplier register does not hold.
    msgs().clear();
    qv::OrderHeader h = header(Side::Purchase, "100");
    // C01 is a client but has no Supplier row, so there is no supplier balance that the advance of
    // 100 could be posted to.
    h.partnerCode = "C01";
    EXPECT_TRUE(add(Side::Purchase, h).isEmpty());
    EXPECT_EQ(msgs().texts(), QStringList{QStringLiteral("供应商资料中没有C01,不能保存预付订金!")});

    // A date after the business date saves without a question.
    msgs().clear();
    h = header(Side::Purchase);
    // The 31st lies after both the work date (the 10th) and the today that save() passes (the
    // 12th).
    h.date = QDate(2026, 12, 31);
    EXPECT_FALSE(add(Side::Purchase, h).isEmpty());
    EXPECT_TRUE(msgs().texts().isEmpty());
}

TEST_F(OrderTest, LinesTakeTheHeadersWarehouseAndTheOperatorIsTheCode) {
    // Login code and display name are set to different values, so that the Operator column shows
    // which one was stored.
    loginAs("u01");
    qv::session().CurrentUserName = QStringLiteral("王五");
    // The lines ask for CK2 and CK3 while the header says CK1; both must come back with CK1,
    // numbered 1 and 2 in the order given.
    const QString no = add(Side::Sales, header(Side::Sales), {line("G1", 1, 5, "CK2"), line("G2", 2, 5, "CK3")});
    ASSERT_FALSE(no.isEmpty()) << msgs().texts().join("|").toStdString();
    const QList<Row> stored = OrderBill(db(), Side::Sales).StoredLines(no);
    ASSERT_EQ(stored.size(), 2);
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(stored[i].value("StorageNo").toString(), "CK1");
        EXPECT_EQ(stored[i].value("ItemIndex").toInt(), i + 1);
    }
    const Row m = master(Side::Sales, no);
    EXPECT_EQ(m.value("Operator").toString(), "u01");
    EXPECT_EQ(m.value("Client").toString(), "C01");
    EXPECT_EQ(m.value("GiveDate").toString(), "2026-12-20");
    EXPECT_EQ(m.value("GivePlace").toString(), QStringLiteral("仓库门口"));
    // The lines are worth 5 and 10, yet the order's master row carries no total; null and 0 are
    // both accepted here.
    EXPECT_TRUE(m.value("TotalSum").isNull() || m.value("TotalSum").toDouble() == 0);
    EXPECT_DOUBLE_EQ(m.value("PaySum").toDouble(), 0);
    EXPECT_TRUE(m.value("FundBillNo").toString().isEmpty());
    // Without an advance neither a fund bill nor a ledger row may appear.
    EXPECT_EQ(count("GoodsGet"), 0);
    EXPECT_EQ(count("FundGetPayDlt"), 0);

    // Without a header warehouse the lines are stored without one.
    qv::OrderHeader h = header(Side::Purchase);
    // An empty header warehouse also overrides: the default line brings CK2, but the stored value
    // must be empty.
    h.storageCode.clear();
    const QString p = add(Side::Purchase, h);
    EXPECT_EQ(OrderBill(db(), Side::Purchase).StoredLines(p).value(0).value("StorageNo").toString(), "");
}

TEST_F(OrderTest, DefaultLinePrice) {
    qv::session().PriceDecimals = 2;
    qv::session().DefaultTaxRate = 0.13;
    // Prices with three decimals make the rounding to two visible: 7.456 gives 7.46 and 4.444
    // gives 4.44 for the goods' own prices, 9.876 gives 9.88 and 3.333 gives 3.33 for the partner
    // prices.
    db().execute("UPDATE Goods SET SalePrice1 = 7.456, InPrice = 4.444 WHERE Id = 'G1'");
    db().execute("INSERT INTO ClientPrice (GoodsId, Client, Price, Rebate) VALUES ('G1', 'C01', 9.876, 0.95)");
    db().execute("INSERT INTO SupplierPrice (GoodsId, Supplier, Price, Rebate) VALUES ('G1', 'S01', 3.333, 0.9)");
    struct Case {
        Side side;
        QString partner;
        double price, rebate;
    };
    // C01 and S01 have a price row of their own, which wins and brings its rebate. C02 and S09
    // have none, so the price falls back to SalePrice1 for sales or InPrice for purchases, with
    // rebate 0.
    const Case cases[] = {
        {Side::Sales, "C01", 9.88, 0.95}, {Side::Sales, "C02", 7.46, 0},
        {Side::Purchase, "S01", 3.33, 0.9}, {Side::Purchase, "S09", 4.44, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.partner.toStdString());
        // The line already has a price of 1, which must be overwritten and not kept.
        Row l{{"GoodsId", "G1"}, {"Price", 1.0}};
        OrderBill(db(), c.side).fillLinePrice(l, c.partner);
        EXPECT_DOUBLE_EQ(l.value("Price").toDouble(), c.price);
        EXPECT_DOUBLE_EQ(l.value("Rebate").toDouble(), c.rebate);
        EXPECT_DOUBLE_EQ(l.value("TaxRate").toDouble(), 0.13);
    }
}

TEST_F(OrderTest, PartnerBalanceFromOpeningDebtAndMovements) {
    // With no movements, the opening debt of 100 is the whole balance. C02 has neither, and must
    // yield a null value, so a caller can tell "nothing to sum" from a balance of 0.
    db().execute("UPDATE Client SET firstOwe = 100 WHERE Id = 'C01'");
    OrderBill bill(db(), Side::Sales);
    EXPECT_DOUBLE_EQ(bill.partnerBalance("C01", QStringLiteral("客户一")).toDouble(), 100);
    const QVariant none = bill.partnerBalance("C02", QStringLiteral("客户二"));
    EXPECT_TRUE(none.isNull() || !none.isValid()) << "nothing to sum";
}

TEST_F(OrderTest, ASalesAdvanceMakesItsFundBill) {
    // The spaces around 500 must not make the amount invalid. The order is dated the 10th, while
    // the number of its fund bill comes from today, the 12th.
    const QString no = add(Side::Sales, header(Side::Sales, " 500 ", "01"));
    ASSERT_FALSE(no.isEmpty()) << msgs().texts().join("|").toStdString();
    const Row fund = db().row("SELECT * FROM GoodsGet");
    EXPECT_EQ(fund.value("FundBillNo").toString(), "SK261212001") << "the computer's date";
    EXPECT_EQ(fund.value("Dates").toString(), "2026-12-10") << "the order's date";
    EXPECT_EQ(fund.value("Client").toString(), "C01");
    EXPECT_EQ(fund.value("PayType").toString(), QStringLiteral("预收款"));
    EXPECT_DOUBLE_EQ(fund.value("PaySum").toDouble(), 500);
    EXPECT_EQ(fund.value("AccountNo").toString(), "01");
    EXPECT_EQ(fund.value("Clerk").toString(), "E01");
    EXPECT_EQ(fund.value("Remarks").toString(), QStringLiteral("订单") + no);
    // The advance adds to both: the account goes from 1000 to 1500 and the client's balance from 0
    // to 500.
    EXPECT_DOUBLE_EQ(account("01"), 1500);
    EXPECT_DOUBLE_EQ(clientBalance("C01"), 500);
    const Row l = db().row("SELECT * FROM FundGetPayDlt");
    // Money received goes in GetSum and leaves PaySum at 0; a purchase advance fills them the
    // other way round.
    EXPECT_DOUBLE_EQ(l.value("GetSum").toDouble(), 500);
    EXPECT_DOUBLE_EQ(l.value("PaySum").toDouble(), 0);
    EXPECT_EQ(l.value("Optype").toString(), QStringLiteral("销售订货"));
    EXPECT_EQ(l.value("Brief").toString(), QStringLiteral("【01】从【客户一】收订货款:张三"));
    EXPECT_EQ(l.value("FundBillNo").toString(), "SK261212001");
    EXPECT_EQ(l.value("OriginalNo").toString(), "P-1");
    const Row m = master(Side::Sales, no);
    // The order's own row keeps the amount and the fund bill's number, which is how a later edit
    // finds the advance to replace.
    EXPECT_DOUBLE_EQ(m.value("PaySum").toDouble(), 500);
    EXPECT_EQ(m.value("FundBillNo").toString(), "SK261212001");

    // 500 -> 800: one bill of 800, +300 net, one ledger row.
    ASSERT_TRUE(edit(Side::Sales, no, header(Side::Sales, "800", "01")));
    EXPECT_EQ(count("GoodsGet"), 1);
    EXPECT_DOUBLE_EQ(db().scalar("SELECT PaySum FROM GoodsGet").toDouble(), 800);
    // The old 500 is taken back before the 800 is posted: 1500 - 500 + 800 = 1800. Adding 800 on
    // top would give 2300.
    EXPECT_DOUBLE_EQ(account("01"), 1800);
    EXPECT_DOUBLE_EQ(clientBalance("C01"), 800);
    EXPECT_EQ(count("FundGetPayDlt"), 1);
    EXPECT_DOUBLE_EQ(db().scalar("SELECT GetSum FROM FundGetPayDlt").toDouble(), 800);

    // Another client and account: the old ones lose 800, the new gain it.
    qv::OrderHeader other = header(Side::Sales, "800", "02");
    other.partnerCode = "C02";
    other.partnerName = QStringLiteral("客户二");
    // The take-back must use the partner and account stored with the old advance, not those of the
    // new header; otherwise C01 would keep its 800 and account 01 would stay at 1800.
    ASSERT_TRUE(edit(Side::Sales, no, other));
    EXPECT_DOUBLE_EQ(clientBalance("C01"), 0);
    EXPECT_DOUBLE_EQ(clientBalance("C02"), 800);
    EXPECT_DOUBLE_EQ(account("01"), 1000);
    EXPECT_DOUBLE_EQ(account("02"), 800);
    EXPECT_EQ(db().scalar("SELECT Client FROM GoodsGet").toString(), "C02");

    // The delete is refused while the advance stands.
    msgs().clear();
    OrderBill bill(db(), Side::Sales);
    EXPECT_FALSE(bill.DeleteBill(no, master(Side::Sales, no)));
    EXPECT_EQ(msgs().texts(), QStringList{QStringLiteral("单据已经预收款,请先到收款单删除!")});

    // Cleared: bill and ledger gone, the order keeps no account or number.
    ASSERT_TRUE(edit(Side::Sales, no, header(Side::Sales, "", "02")));
    // The header still names account 02, but without an amount there is nothing to book on it, so
    // the order must not store it either.
    EXPECT_EQ(count("GoodsGet"), 0);
    EXPECT_EQ(count("FundGetPayDlt"), 0);
    EXPECT_DOUBLE_EQ(account("02"), 0);
    EXPECT_DOUBLE_EQ(clientBalance("C02"), 0);
    const Row cleared = master(Side::Sales, no);
    EXPECT_DOUBLE_EQ(cleared.value("PaySum").toDouble(), 0);
    EXPECT_TRUE(cleared.value("AccountNo").toString().isEmpty());
    EXPECT_TRUE(cleared.value("FundBillNo").toString().isEmpty());
    msgs().clear();
    // The same order that was refused above can be deleted now, because its master row no longer
    // carries an advance.
    EXPECT_TRUE(OrderBill(db(), Side::Sales).DeleteBill(no, master(Side::Sales, no)));
    EXPECT_EQ(count("GoodsOutOrder"), 0);
}

// An order's advance that a set-off has spent is not lowered or taken off
// below what was spent.
TEST_F(OrderTest, AnAdvanceSpentBySetOffsIsNotTakenBackBelowWhatWasSpent) {
    for (Side side : {Side::Sales, Side::Purchase}) {
        const bool sales = side == Side::Sales;
        SCOPED_TRACE(sales ? "sales" : "purchase");
        const QString table = sales ? "Client" : "Supplier";
        const QString partner = sales ? "C01" : "S01";
        // Captures the table and partner by reference and queries anew at each call, so it shows
        // the balance at that moment.
        const auto balanceOf = [&] {
            return db().scalar(QStringLiteral("SELECT Balance FROM %1 WHERE Id = :p").arg(table), {{"p", partner}}).toDouble();
        };
        const QString no = add(side, header(side, "100", "01"));
        ASSERT_FALSE(no.isEmpty()) << msgs().texts().join("|").toStdString();
        // A set-off elsewhere spent 60 of it.
        db().execute(QStringLiteral("UPDATE %1 SET Balance = Balance - 60 WHERE Id = :p").arg(table), {{"p", partner}});
        // Read here and not written as a constant, because the sales pass leaves account 01
        // changed: 1000 + 100 - 100 + 60 = 1060, which is where the purchase pass begins.
        const double accountBefore = account("01");
        const QString word = sales ? QStringLiteral("客户C01的预收款") : QStringLiteral("供应商S01的预付款");
        struct Case {
            const char* advance;
            QString message;  // empty: saved
        };
        // An edit takes back the old 100 and posts the new amount on a balance of 40. For 50 that
        // gives 40 - 100 + 50 = -10, for none 40 - 100 = -60, both refused; 60 gives exactly 0,
        // which is allowed. The accepted amount must stay last, since the refused ones expect the
        // stored advance to be 100 still.
        const Case cases[] = {
            {"50", QStringLiteral("保存后%1余额将为-10.00,不能保存!").arg(word)},
            {"", QStringLiteral("保存后%1余额将为-60.00,不能保存!").arg(word)},
            {"60", {}},
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(c.advance);
            msgs().clear();
            const bool saved = edit(side, no, header(side, c.advance, "01"));
            EXPECT_EQ(saved, c.message.isEmpty());
            if (saved) continue;
            // Looks for the message among those shown and does not demand that it be the only one.
            EXPECT_TRUE(msgs().texts().contains(c.message)) << msgs().texts().join("|").toStdString();
            EXPECT_DOUBLE_EQ(balanceOf(), 40);
            EXPECT_DOUBLE_EQ(account("01"), accountBefore);
            EXPECT_DOUBLE_EQ(master(side, no).value("PaySum").toDouble(), 100);
        }
        EXPECT_DOUBLE_EQ(balanceOf(), 0);
        db().execute(QStringLiteral("UPDATE %1 SET Balance = 0").arg(table));
    }
}

TEST_F(OrderTest, APurchaseAdvanceIsPaidOut) {
    // Occupies number 007 of that day, so the next bill must be 008: numbering goes on from the
    // highest one stored and does not start at 001.
    db().execute("INSERT INTO GoodsPay (FundBillNo, PaySum) VALUES ('FK261212007', 1)");
    const QString no = add(Side::Purchase, header(Side::Purchase, "500", "01"));
    ASSERT_FALSE(no.isEmpty()) << msgs().texts().join("|").toStdString();
    const Row fund = db().row("SELECT * FROM GoodsPay WHERE FundBillNo <> 'FK261212007'");
    EXPECT_EQ(fund.value("FundBillNo").toString(), "FK261212008");
    EXPECT_EQ(fund.value("Supplier").toString(), "S01");
    EXPECT_EQ(fund.value("PayType").toString(), QStringLiteral("预付款"));
    // Money leaves the account, 1000 - 500 = 500, while the supplier's balance rises by 500, since
    // it counts what has been prepaid.
    EXPECT_DOUBLE_EQ(account("01"), 500);
    EXPECT_DOUBLE_EQ(db().scalar("SELECT Balance FROM Supplier WHERE Id = 'S01'").toDouble(), 500);
    const Row l = db().row("SELECT * FROM FundGetPayDlt");
    EXPECT_DOUBLE_EQ(l.value("GetSum").toDouble(), 0);
    EXPECT_DOUBLE_EQ(l.value("PaySum").toDouble(), 500);
    EXPECT_EQ(l.value("Optype").toString(), QStringLiteral("进货订货"));
    EXPECT_EQ(l.value("Brief").toString(), QStringLiteral("【01】订货付款给【供应商一】:张三"));
    msgs().clear();
    EXPECT_FALSE(OrderBill(db(), Side::Purchase).DeleteBill(no, master(Side::Purchase, no)));
    EXPECT_EQ(msgs().texts(), QStringList{QStringLiteral("单据已经预付款,请先到收款单删除!")});
}

TEST_F(OrderTest, AdvanceWithoutAccountAndAccountWithoutAdvance) {
    // Without an account the fund bill and the client's balance are still written, but no account
    // changes and no ledger row is made.
    const QString a = add(Side::Sales, header(Side::Sales, "300", ""));
    ASSERT_FALSE(a.isEmpty());
    EXPECT_EQ(db().scalar("SELECT AccountNo FROM GoodsGet").toString(), "");
    EXPECT_DOUBLE_EQ(clientBalance("C01"), 300);
    EXPECT_DOUBLE_EQ(account("01"), 1000);
    EXPECT_EQ(count("FundGetPayDlt"), 0);

    // An amount of 0 counts as no advance even when an account is chosen. The one fund bill
    // counted is that of the first order, and the account is not stored with the order.
    const QString b = add(Side::Sales, header(Side::Sales, "0", "01"));
    ASSERT_FALSE(b.isEmpty());
    EXPECT_EQ(count("GoodsGet"), 1);
    EXPECT_DOUBLE_EQ(account("01"), 1000);
    EXPECT_TRUE(master(Side::Sales, b).value("AccountNo").toString().isEmpty());
}

TEST_F(OrderTest, NumbersRunOutAtTheThousandthAndEverythingRollsBack) {
    // Takes the last three-digit number of the day, so the save fails only when it asks for the
    // advance's number. The order itself must then be undone too, leaving this seeded row as the
    // only fund bill.
    db().execute("INSERT INTO GoodsGet (FundBillNo, PaySum) VALUES ('SK261212999', 1)");
    msgs().clear();
    EXPECT_TRUE(add(Side::Sales, header(Side::Sales, "500", "01")).isEmpty());
    EXPECT_EQ(msgs().texts().size(), 1);
    EXPECT_EQ(count("GoodsOutOrder"), 0);
    EXPECT_EQ(count("GoodsGet"), 1);
    EXPECT_DOUBLE_EQ(account("01"), 1000);
    EXPECT_DOUBLE_EQ(clientBalance("C01"), 0);
    // Another day numbers afresh.
    EXPECT_FALSE(save(Side::Sales, qv::BillState::Add, {}, {line("G1", 1, 1)}, header(Side::Sales, "5", "01"),
                      QDate(2026, 12, 13))
                     .isEmpty());
    // The date is part of the number, so the full 12th does not block the 13th, which starts at
    // 001.
    EXPECT_EQ(count("GoodsGet", "FundBillNo = 'SK261213001'"), 1);
}

TEST_F(OrderTest, AFailureAfterTheFundBillRollsEverythingBack) {
    // The fund ledger refuses its row: the order, the fund bill and both
    // balances stay as they were.
    db().execute("CREATE TEMP TRIGGER refuse_ledger BEFORE INSERT ON FundGetPayDlt "
                 "BEGIN SELECT RAISE(ABORT, 'refused'); END");
    // The trigger fires at the ledger insert, after the order and fund bill were written, so this
    // exercises the rollback and not the checks before it. Being TEMP, it belongs to this
    // connection and is not stored in the database file.
    msgs().clear();
    EXPECT_TRUE(add(Side::Sales, header(Side::Sales, "500", "01")).isEmpty());
    EXPECT_EQ(msgs().texts(), QStringList{QStringLiteral("存盘失败！")});
    EXPECT_EQ(count("GoodsOutOrder") + count("DetailOutOrder") + count("GoodsGet"), 0);
    EXPECT_DOUBLE_EQ(account("01"), 1000);
    EXPECT_DOUBLE_EQ(clientBalance("C01"), 0);
    db().execute("DROP TRIGGER refuse_ledger");
}

TEST_F(OrderTest, ACopyGetsAFundBillOfItsOwn) {
    const QString a = add(Side::Sales, header(Side::Sales, "100", "01"));
    const QString b = add(Side::Sales, header(Side::Sales, "100", "01"));
    ASSERT_FALSE(a.isEmpty());
    ASSERT_FALSE(b.isEmpty());
    // Two orders with equal headers must not share a fund bill, or clearing one advance would take
    // away the other's. Both amounts are booked: 1000 + 100 + 100 = 1200.
    EXPECT_NE(master(Side::Sales, a).value("FundBillNo"), master(Side::Sales, b).value("FundBillNo"));
    EXPECT_EQ(count("GoodsGet"), 2);
    EXPECT_DOUBLE_EQ(account("01"), 1200);
}

TEST_F(OrderTest, AdvancesOfBinaryFractionsKeepBalancesAsMoney) {
    // Exactly, not within a few units of the last place: 0.30000000000000004
    // is not 0.3 here, and a balance of nothing is 0, not -0.
    const auto exactly = [](double stored, double expected) {
        EXPECT_EQ(stored, expected) << QString::number(stored, 'g', 17).toStdString();
        if (expected == 0) EXPECT_FALSE(std::signbit(stored));
    };
    for (const Side side : {Side::Sales, Side::Purchase}) {
        SCOPED_TRACE(side == Side::Sales ? "sales" : "purchase");
        const QString partner = side == Side::Sales ? "SELECT Balance FROM Client WHERE Id = 'C01'"
                                                    : "SELECT Balance FROM Supplier WHERE Id = 'S01'";
        const double sign = side == Side::Sales ? 1 : -1;  // money into account 02, or out of it
        const QString a = add(side, header(side, "0.1", "02"));
        const QString b = add(side, header(side, "0.2", "02"));
        ASSERT_FALSE(a.isEmpty() || b.isEmpty()) << msgs().texts().join("|").toStdString();
        // Plain addition of 0.1 and 0.2 gives 0.30000000000000004, so this holds only if the sum
        // is rounded as money before it is stored.
        exactly(balance(partner), 0.3);
        exactly(account("02"), sign * 0.3);
        // 0.2 lowered to 0.1 and raised to 0.7 takes back and posts anew.
        ASSERT_TRUE(edit(side, b, header(side, "0.1", "02")));
        exactly(balance(partner), 0.2);
        ASSERT_TRUE(edit(side, b, header(side, "0.7", "02")));
        // Here 0.1 is left from the first order and 0.7 from the second; added as doubles they
        // give 0.7999999999999999.
        exactly(balance(partner), 0.8);
        exactly(account("02"), sign * 0.8);
        exactly(master(side, b).value("PaySum").toDouble(), 0.7);
        // Both advances cleared: nothing left, and nothing is 0.
        ASSERT_TRUE(edit(side, a, header(side, "", "02")));
        ASSERT_TRUE(edit(side, b, header(side, "", "02")));
        exactly(balance(partner), 0);
        exactly(account("02"), 0);
        // Sweeps the money columns, including rows not checked by name above: a value must equal
        // itself after qv::money, so a remainder beyond the rounding fails wherever it was stored.
        // A null reads as 0 and passes.
        for (const char* sql : {"SELECT BalanceSum FROM AccountSet", "SELECT Balance FROM Client",
                                "SELECT Balance FROM Supplier", "SELECT PaySum FROM GoodsGet",
                                "SELECT PaySum FROM GoodsPay", "SELECT GetSum FROM FundGetPayDlt",
                                "SELECT PaySum FROM FundGetPayDlt"})
            for (const Row& r : db().rows(sql)) {
                const double v = r.first().toDouble();
                EXPECT_EQ(v, qv::money(v)) << sql << " " << QString::number(v, 'g', 17).toStdString();
            }
    }
}

TEST_F(OrderTest, OrdersIgnoreClosedMonthsButTheirAdvanceKeepsItsOwn) {
    const auto closeNovember = [this] { db().execute("INSERT INTO Monstat (Years, Months) VALUES (2026, 11)"); };
    // This advance has to be booked before November is closed, because afterwards a new one with
    // that date would be refused.
    qv::OrderHeader november = header(Side::Sales, "500", "01");
    november.date = QDate(2026, 11, 20);
    const QString withAdvance = add(Side::Sales, november);
    ASSERT_FALSE(withAdvance.isEmpty()) << msgs().texts().join("|").toStdString();
    closeNovember();

    // An order without an advance is saved, edited and deleted in a closed month.
    november.advanceText.clear();
    const QString plain = add(Side::Sales, november);
    ASSERT_FALSE(plain.isEmpty()) << msgs().texts().join("|").toStdString();
    november.givePlace = QStringLiteral("北门");
    {
        OrderBill bill(db(), Side::Sales);
        EXPECT_TRUE(bill.BeginEdit(plain, master(Side::Sales, plain)));
    }
    ASSERT_TRUE(edit(Side::Sales, plain, november)) << msgs().texts().join("|").toStdString();
    EXPECT_EQ(master(Side::Sales, plain).value("GivePlace").toString(), QStringLiteral("北门"));
    EXPECT_TRUE(OrderBill(db(), Side::Sales).DeleteBill(plain, master(Side::Sales, plain)));
    EXPECT_EQ(count("GoodsOutOrder", "BillNo = :b", {{"b", plain}}), 0);

    // The rest of an order whose advance lies in the closed month can change;
    // the advance's bill, balances and ledger row stay as they were.
    const Row fundBefore = db().row("SELECT * FROM GoodsGet");
    qv::OrderHeader kept = header(Side::Sales, "500", "01");
    kept.date = QDate(2026, 11, 20);
    kept.givePlace = QStringLiteral("南门");
    kept.originalNo = "P-2";
    msgs().clear();
    ASSERT_TRUE(edit(Side::Sales, withAdvance, kept)) << msgs().texts().join("|").toStdString();
    EXPECT_EQ(master(Side::Sales, withAdvance).value("GivePlace").toString(), QStringLiteral("南门"));
    // The number must be the old one: taking the advance back and posting it again would leave
    // equal balances but would still touch a closed month.
    EXPECT_EQ(master(Side::Sales, withAdvance).value("FundBillNo").toString(), "SK261212001");
    EXPECT_DOUBLE_EQ(master(Side::Sales, withAdvance).value("PaySum").toDouble(), 500);
    EXPECT_EQ(db().row("SELECT * FROM GoodsGet"), fundBefore);
    EXPECT_DOUBLE_EQ(account("01"), 1500);
    EXPECT_DOUBLE_EQ(clientBalance("C01"), 500);
    EXPECT_EQ(count("FundGetPayDlt"), 1);

    // Changing or removing the advance itself is refused; nothing is written.
    struct Change {
        const char* what;
        std::function<void(qv::OrderHeader&)> apply;
    };
    // Each change alters one thing the fund bill carries: amount, account, clerk or date. Moving
    // the date to December is refused too, since that would take the advance out of closed
    // November.
    const Change changes[] = {
        {"another amount", [](auto& h) { h.advanceText = "800"; }},
        {"removed", [](auto& h) { h.advanceText.clear(); }},
        {"another account", [](auto& h) { h.accountNo = "02"; }},
        {"another clerk", [](auto& h) { h.clerkCode = "E02"; }},
        {"moved into an open month", [](auto& h) { h.date = QDate(2026, 12, 10); }},
    };
    for (const Change& c : changes) {
        SCOPED_TRACE(c.what);
        qv::OrderHeader h = kept;
        // A harmless change goes along with the refused one. If the save wrote the order before
        // refusing the advance, the stored place would be this one and not the earlier one.
        h.givePlace = QStringLiteral("西门");
        c.apply(h);
        msgs().clear();
        EXPECT_FALSE(edit(Side::Sales, withAdvance, h));
        EXPECT_EQ(msgs().texts(), QStringList{QStringLiteral("单据已经月结,不能修改!")});
        EXPECT_EQ(master(Side::Sales, withAdvance).value("GivePlace").toString(), QStringLiteral("南门"));
        EXPECT_EQ(db().row("SELECT * FROM GoodsGet"), fundBefore);
        EXPECT_DOUBLE_EQ(account("01"), 1500);
    }

    // A new advance cannot be dated into a closed month, nor can an open
    // month's advance be moved there.
    qv::OrderHeader late = header(Side::Sales, "100", "01");
    late.date = QDate(2026, 11, 25);
    // Cleared just once for the two refusals that follow, so their messages add up to two equal
    // texts; the successful save between them must add none.
    msgs().clear();
    EXPECT_TRUE(add(Side::Sales, late).isEmpty());
    const QString open = add(Side::Sales, header(Side::Sales, "100", "01"));
    ASSERT_FALSE(open.isEmpty());
    EXPECT_FALSE(edit(Side::Sales, open, late));
    EXPECT_EQ(msgs().texts(), QStringList(2, QStringLiteral("此月数据已经月结,请将录单日期修改正确!")));
    EXPECT_EQ(count("GoodsGet"), 2);
    // Only the open order's 100 was added to the 1500, and the refused new advance left nothing.
    EXPECT_DOUBLE_EQ(account("01"), 1600);
}

TEST_F(OrderTest, ABillMadeFromAnOrderTakesWhatIsStillOpen) {
    qv::session().QuantityDecimals = 2;
    const QString no = add(Side::Sales, header(Side::Sales),
                           {line("G1", 10, 5), line("G2", 5, 6), line("G1", 10, 7)});
    ASSERT_FALSE(no.isEmpty());
    // No bill number is needed in these updates, as the database holds a single order. Open
    // quantities become 10 - 4 = 6, 5 - 5 = 0 and 10 - 3.333 = 6.667.
    db().execute("UPDATE DetailOutOrder SET BeQuantity = 4 WHERE ItemIndex = 1");
    db().execute("UPDATE DetailOutOrder SET BeQuantity = 5 WHERE ItemIndex = 2");
    db().execute("UPDATE DetailOutOrder SET BeQuantity = 3.333 WHERE ItemIndex = 3");
    db().execute("UPDATE GoodsOutOrder SET Department = 'D1', Remark = 'R'");
    const qv::OrderForBill o = OrderBill(db(), Side::Sales).forBill(no);
    EXPECT_EQ(o.partnerCode, "C01");
    EXPECT_EQ(o.partnerName, QStringLiteral("客户一"));
    EXPECT_EQ(o.clerkName, QStringLiteral("张三"));
    EXPECT_EQ(o.givePlace, QStringLiteral("仓库门口"));
    EXPECT_EQ(o.department, "D1");
    EXPECT_EQ(o.storageCode, "CK1");
    // The line delivered in full is left out, so index 1 below is the third stored line,
    // recognizable by its price of 7. Its open 6.667 is rounded to the two quantity decimals as
    // 6.67.
    ASSERT_EQ(o.lines.size(), 2);
    EXPECT_DOUBLE_EQ(o.lines[0].value("Quantity").toDouble(), 6);
    EXPECT_EQ(o.lines[0].value("OrderNo").toString(), no);
    EXPECT_DOUBLE_EQ(o.lines[1].value("Quantity").toDouble(), 6.67);
    EXPECT_DOUBLE_EQ(o.lines[1].value("Price").toDouble(), 7);
}

}  // namespace

namespace {

TEST_F(OrderTest, WhatWasDeliveredStaysWithTheOrderAndBoundsItsQuantity) {
    struct Case {
        Side side;
        const char* table;
        QString refusal;
    };
    const Case cases[] = {
        {Side::Sales, "DetailOutOrder", QStringLiteral("G1已发货4,不能少于已发数量!")},
        {Side::Purchase, "DetailInOrder", QStringLiteral("G1已收货4,不能少于已收数量!")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.table);
        const QString no = add(c.side, header(c.side), {line("G1", 10, 5), line("G2", 2, 5), line("G1", 1, 5)});
        ASSERT_FALSE(no.isEmpty());
        // Read before the delivery is written, so these rows say 0 delivered, like a window opened
        // earlier. Saving them must not reset the stored 4.
        const QList<Row> shown = OrderBill(db(), c.side).StoredLines(no);  // nothing delivered yet
        // What the bills made from it delivered, on the first G1 line.
        db().execute(QStringLiteral("UPDATE %1 SET BeQuantity = 4 WHERE BillNo = :b AND ItemIndex = 1").arg(c.table),
                     {{"b", no}});
        // Lists the delivered quantity of each line in stored order, read from the database at
        // each call.
        const auto delivered = [&] {
            QList<double> d;
            for (const Row& r : OrderBill(db(), c.side).StoredLines(no)) d << r.value("BeQuantity").toDouble();
            return d;
        };

        // Saved again from what the window loaded, with the G1 lines swapped:
        // the 4 stay, on the line that is now the first of G1.
        QList<Row> swapped{shown[2], shown[1], shown[0]};
        ASSERT_FALSE(save(c.side, qv::BillState::Edit, no, swapped, header(c.side)).isEmpty());
        // The first G1 line now has a quantity of 1 but carries 4 delivered. That is accepted
        // because the limit applies to the goods' total over its lines, here 1 + 10 = 11.
        EXPECT_EQ(delivered(), (QList<double>{4, 0, 0}));

        // G1 down to 3 in all: refused, nothing written; 4 in all passes.
        msgs().clear();
        QList<Row> lines = OrderBill(db(), c.side).StoredLines(no);
        lines[0]["Quantity"] = 2.0;
        lines[2]["Quantity"] = 1.0;
        EXPECT_TRUE(save(c.side, qv::BillState::Edit, no, lines, header(c.side)).isEmpty());
        EXPECT_EQ(msgs().texts(), QStringList{c.refusal});
        // The quantity of 1 comes from the swapped save, which proves the refused 2 was not
        // written.
        EXPECT_EQ(OrderBill(db(), c.side).StoredLines(no).value(0).value("Quantity").toDouble(), 1);
        // Now G1 has 3 + 1 = 4 in all, exactly what was delivered, so the save passes although the
        // first line alone is below 4.
        lines[0]["Quantity"] = 3.0;
        EXPECT_FALSE(save(c.side, qv::BillState::Edit, no, lines, header(c.side)).isEmpty());
        EXPECT_EQ(delivered(), (QList<double>{4, 0, 0}));

        // A copy is a new order: nothing of it is delivered.
        const QString copy = add(c.side, header(c.side), OrderBill(db(), c.side).StoredLines(no));
        ASSERT_FALSE(copy.isEmpty());
        EXPECT_DOUBLE_EQ(db().scalar(QStringLiteral("SELECT SUM(BeQuantity) FROM %1 WHERE BillNo = :b").arg(c.table),
                                     {{"b", copy}})
                             .toDouble(),
                         0);
        EXPECT_TRUE(stockHolds());
    }
}

}  // namespace

namespace {

// The bills made from an order name it by its number, which the next order
// takes again once the newest order is deleted: an order a bill names
// stays while that bill can still change what it delivered.
TEST_F(OrderTest, AnOrderThatABillNamesIsNotDeleted) {
    using K = qv::DocumentQueryKind;
    opening("G1", "CK1", 20, 40);
    struct Case {
        Side side;
        const char* lines;
        // Makes a bill that delivers 4 of G1 against the given order and returns its number;
        // remove deletes that bill again. The two sides run through the same steps this way.
        std::function<QString(const QString& order)> deliver;
        std::function<bool(const QString& bill)> remove;
        int kind;
        QString refusal;
    };
    const Case cases[] = {
        {Side::Sales, "DetailOutOrder", [&](const QString& o) { return addOut({outLine("G1", "CK1", 4, 5, 0, 0, o)}); },
         [&](const QString& b) { return deleteOut(b); }, K::SalesIssue, QStringLiteral("此单已有销售单%1,不能删除!")},
        {Side::Purchase, "DetailInOrder", [&](const QString& o) { return addIn({inLine("G1", "CK1", 4, 5, 0, 0, o)}); },
         [&](const QString& b) { return deleteIn(b); }, K::PurchaseReceipt, QStringLiteral("此单已有进货单%1,不能删除!")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lines);
        // Clears the messages first, so that a following check sees only what this delete
        // reported.
        const auto deleteOrder = [&](const QString& no) {
            msgs().clear();
            OrderBill bill(db(), c.side);
            return bill.DeleteBill(no, bill.StoredMaster(no));
        };
        const auto delivered = [&](const QString& no) {
            return db().scalar(QStringLiteral("SELECT SUM(BeQuantity) FROM %1 WHERE BillNo = :b").arg(c.lines), {{"b", no}})
                .toDouble();
        };

        // Refused while the bill stands; deleted once it is gone.
        const QString order = add(c.side, header(c.side), {line("G1", 10, 5)});
        const QString bill = c.deliver(order);
        ASSERT_FALSE(bill.isEmpty()) << msgs().texts().join("|").toStdString();
        EXPECT_FALSE(deleteOrder(order));
        // The refusal must name the very bill that holds the order, so its number is filled into
        // the expected text.
        EXPECT_EQ(msgs().texts(), QStringList{c.refusal.arg(bill)});
        EXPECT_DOUBLE_EQ(delivered(order), 4);
        ASSERT_TRUE(c.remove(bill)) << msgs().texts().join("|").toStdString();
        EXPECT_TRUE(deleteOrder(order)) << msgs().texts().join("|").toStdString();

        // A reversed bill and its reversal change nothing any more: the
        // order goes, and the next order, under the same number, keeps
        // what its own bills deliver.
        const QString again = add(c.side, header(c.side), {line("G1", 10, 5)});
        // The rest relies on the number being reused: only then could bills made for a deleted
        // order be mistaken for bills of the new one.
        ASSERT_EQ(again, order);
        const QString reversed = c.deliver(again);
        // Reversing keeps the bill, unlike deleting it, so the order is still named by it; but
        // with the delivered quantity back at 0 the order may go.
        ASSERT_FALSE(qv::BillReversal(db(), c.kind).reverse(reversed).isEmpty());
        EXPECT_DOUBLE_EQ(delivered(again), 0);
        EXPECT_TRUE(deleteOrder(again)) << msgs().texts().join("|").toStdString();
        const QString third = add(c.side, header(c.side), {line("G1", 10, 5)});
        ASSERT_EQ(third, order);
        const QString next = c.deliver(third);
        ASSERT_FALSE(next.isEmpty());
        // The third order shares its number with two deleted ones. Exactly 4 shows that the
        // reversed bill and its reversal, which name the same number, are not counted in.
        EXPECT_DOUBLE_EQ(delivered(third), 4);
        ASSERT_TRUE(c.remove(next));
        EXPECT_DOUBLE_EQ(delivered(third), 0);
        ASSERT_TRUE(deleteOrder(third));
        EXPECT_TRUE(stockHolds());
    }
}

// Another workstation closes December while an order's save here waits
// for the set: an order without an advance is saved all the same (orders
// ignore closed months); one whose advance would be booked in December is
// refused as dated in a closed month, neither order nor advance written.
TEST_F(OrderTest, AnAdvanceWhoseMonthWasClosedWhileItsSaveWaitedIsToldTheClosedMonth) {
    // A second connection to the same database file plays the other workstation.
    qv::Database other;
    other.open(db().fileName());
    for (const Side side : {Side::Sales, Side::Purchase}) {
        SCOPED_TRACE(side == Side::Sales ? "sales" : "purchase");
        const QString table = side == Side::Sales ? "GoodsOutOrder" : "GoodsInOrder";
        const QString funds = side == Side::Sales ? "GoodsGet" : "GoodsPay";
        for (const bool withAdvance : {false, true}) {
            // Taken anew in each pass, because saved orders stay in the tables and the
            // expectations are differences from here.
            const int orders = count(table), fundBills = count(funds);
            const double before = account("01");
            bool closed = false;
            // Holds a transaction open on the other connection, so the save below has to wait and
            // the hook gets called.
            other.begin();
            // Runs inside the wait, on the first call only. The rollback must come before the
            // insert: it ends the transaction that the save waits for, and the closed month is
            // then written outside it, before the save can go on.
            qv::LockWait::waitHook() = [&](std::chrono::milliseconds, const QString&) {
                if (closed) return;
                closed = true;
                other.rollback();
                other.execute("INSERT INTO Monstat (Years, Months) VALUES (2026, 12)");
            };
            msgs().clear();
            const QString no = add(side, header(side, withAdvance ? "300" : QString(), withAdvance ? "01" : QString()));
            // The hook captures locals of this loop by reference, so it must be removed before
            // they go out of scope.
            qv::LockWait::waitHook() = nullptr;
            // If the hook never ran, the transaction is still open and would block the following
            // passes.
            if (!closed) other.rollback();
            EXPECT_TRUE(closed) << "the save never waited";
            if (withAdvance) {
                EXPECT_TRUE(no.isEmpty());
                // The month was still open when the save began, so this text can appear only if
                // the month is looked at again after the wait. A general save failure would not
                // tell the user to change the date.
                EXPECT_EQ(msgs().texts(), QStringList{QStringLiteral("此月数据已经月结,请将录单日期修改正确!")});
                EXPECT_EQ(count(table), orders);
                EXPECT_EQ(count(funds), fundBills);
                EXPECT_DOUBLE_EQ(account("01"), before);
            } else {
                EXPECT_FALSE(no.isEmpty()) << msgs().texts().join('|').toStdString();
                EXPECT_EQ(count(table), orders + 1);
            }
            // Opens December again, since the next pass needs to begin with an open month.
            other.execute("DELETE FROM Monstat");
        }
    }
    other.close();
}

}  // namespace
