// Purchase and sales returns: their checks and postings, with figures worked
// by hand (prices and costs at 4 decimals, amounts at 2).
#include "return_fixture.h"

using qv::Row;

namespace {

// Runs purchase and sales returns through add, edit and delete and compares four places after each
// step: the stored return, the stock row, the ledger and the marks on the source bill's line. A
// test opens stock first, posts through the fixture's helpers with a Kind that picks the purchase
// or the sales side, then reads the tables back. Steps inside a test build on the stock left by
// the step before, so their order and figures hang together. Where a posting is refused, the
// messages and the absence of new rows are checked instead.
class ReturnPostingTest : public qvtest::ReturnFixture {
protected:
    void SetUp() override {
        ReturnFixture::SetUp();
        // A stored receipt and a stored sales issue to return against; they
        // are written straight in so that they move no stock of their own.
        db().execute("INSERT INTO GoodsIn (BillNo, Dates, Supplier) VALUES ('JH2612010001', '2026-12-01', 'S01')");
        // G1 stands on two lines of the receipt, same goods and same warehouse, so that the marks
        // can show which of two matching lines takes a return.
        db().execute("INSERT INTO DetailGsIn (BillNo, ItemIndex, GoodsId, StorageNo, Quantity, Price, Sums) VALUES "
                     "('JH2612010001', 1, 'G1', 'CK1', 10, 12, 120), ('JH2612010001', 2, 'G1', 'CK1', 1, 12, 12), "
                     "('JH2612010001', 3, 'SV', 'CK1', 1, 50, 50)");
        db().execute("INSERT INTO GoodsOut (BillNo, Dates, Client) VALUES ('XS2612010001', '2026-12-01', 'C01')");
        // The service sits on item 2 here but on item 3 of the receipt; tests that run for both
        // kinds have to pick the item by kind.
        db().execute("INSERT INTO DetailGsO (BillNo, ItemIndex, GoodsId, StorageNo, Quantity, Price, Sums) VALUES "
                     "('XS2612010001', 1, 'G1', 'CK1', 5, 20, 100), ('XS2612010001', 2, 'SV', 'CK1', 1, 50, 50)");
    }
    double num(const Row& r, const char* f) { return qv::rowValue(r, f).toDouble(); }
    // Counts by bill number alone, whatever the line, so a row left behind by an earlier posting
    // of the same bill raises the figure.
    int ledgerRows(const QString& no) { return count("GsInOutDlt", "BillNo = :b", {{"b", no}}); }
    // The table name is put into the statement as text because SQL cannot bind a name; the bill
    // number and item are bound.
    Row sourceLine(const QString& table, const QString& no, int item) {
        return db().row(QString("SELECT * FROM %1 WHERE BillNo = :b AND ItemIndex = :i").arg(table),
                        {{"b", no}, {"i", item}});
    }
    // BackQty, BackSum, BCostsum of a returned line.
    QList<double> marks(const QString& table, const QString& no, int item = 1) {
        const Row r = sourceLine(table, no, item);
        return {num(r, "BackQty"), num(r, "BackSum"), num(r, "BCostsum")};
    }
    int rows(const char* table) { return count(table); }
};

using Kind = qvtest::ReturnFixture::Kind;

// Follows one purchase return from add to delete. The goods leave at the return's own amount, not
// at the stock's average: 10 at 120 less 2 at 15 leaves 8 at 90, so the average drops from 12 to
// 11.25.
TEST_F(ReturnPostingTest, APurchaseReturnLeavesAtItsOwnAmount) {
    opening("G1", "CK1", 10, 120);
    // Typed in lower case with blanks: stored and matched trimmed, upper case.
    const QString no = addBack(Kind::Purchase, {backLine(Kind::Purchase, "G1", "CK1", 2, 15)},
                               backHeader(Kind::Purchase, " jh2612010001 "));
    ASSERT_TRUE(no.startsWith("JT")) << msgs().texts().join("|").toStdString();
    const Row line = storedBack(Kind::Purchase, no).value(0);
    // Without tax the cost is the plain amount, 2 x 15 = 30, and the cost price equals the price
    // typed.
    EXPECT_DOUBLE_EQ(num(line, "CostPrice"), 15);
    EXPECT_DOUBLE_EQ(num(line, "CostSum"), 30);
    EXPECT_EQ(line.value("OldBillNo").toString(), "JH2612010001");
    EXPECT_EQ(storedBackMaster(Kind::Purchase, no).value("BillInno").toString(), "JH2612010001");
    EXPECT_DOUBLE_EQ(stockQty("G1", "CK1"), 8);
    EXPECT_DOUBLE_EQ(stockCost("G1", "CK1"), 90);
    EXPECT_DOUBLE_EQ(num(stock("G1", "CK1"), "CostPrice"), 11.25);

    const Row l = ledger(no, 1);
    EXPECT_EQ(l.value("OpType").toString(), QStringLiteral("进货退货"));
    // A purchase return is kept on the ledger's incoming side with the sign turned, so quantity
    // and both sums are negative while the price stays positive.
    EXPECT_DOUBLE_EQ(num(l, "InQty"), -2);
    EXPECT_DOUBLE_EQ(num(l, "Inprice"), 15);
    EXPECT_DOUBLE_EQ(num(l, "InCostSum"), -30);
    EXPECT_DOUBLE_EQ(num(l, "InSum"), -30);
    EXPECT_EQ(l.value("Brief").toString(), QStringLiteral("进货退货【商品G1】给【供应商一】仓库:CK1:张三:备注"));
    // The ledger's Client column holds the partner's code for purchases too, here the supplier's;
    // the text in Brief carries the name.
    EXPECT_EQ(l.value("Client").toString(), "S01");
    // The first receipt line of the goods carries the return.
    EXPECT_EQ(marks("DetailGsIn", "JH2612010001"), (QList<double>{2, 30, 30}));
    // The second G1 line would match as well; its zeros show that the return is marked once and
    // not on every matching line.
    EXPECT_EQ(marks("DetailGsIn", "JH2612010001", 2), (QList<double>{0, 0, 0}));
    EXPECT_TRUE(stockHolds());

    // Edited to 3 for 45: the 2 come back at their 30 (10 at 120), then 3
    // leave at 45: 7 at 75, one ledger row.
    QList<Row> lines = storedBack(Kind::Purchase, no);
    lines[0] = backLine(Kind::Purchase, "G1", "CK1", 3, 15);
    // The replacement is built from scratch, so the stored Id is copied onto it to make it stand
    // for the line already saved.
    lines[0]["Id"] = storedBack(Kind::Purchase, no)[0]["Id"];
    ASSERT_TRUE(editBack(Kind::Purchase, no, lines, backHeader(Kind::Purchase, "JH2612010001")))
        << msgs().texts().join("|").toStdString();
    EXPECT_DOUBLE_EQ(stockQty("G1", "CK1"), 7);
    EXPECT_DOUBLE_EQ(stockCost("G1", "CK1"), 75);
    // 75 / 7 = 10.714285..., held at 4 decimals as 10.7143.
    EXPECT_DOUBLE_EQ(num(stock("G1", "CK1"), "CostPrice"), 10.7143);
    // Two rows here would mean that the ledger row of the first posting had outlived the edit.
    EXPECT_EQ(ledgerRows(no), 1);
    // The mark is replaced, not added to: 3 for 45, where adding the edit to the first return
    // would give 5 for 75.
    EXPECT_EQ(marks("DetailGsIn", "JH2612010001"), (QList<double>{3, 45, 45}));
    EXPECT_TRUE(stockHolds());

    // Deleting gives the 3 back at 45 and clears the receipt line.
    ASSERT_TRUE(deleteBack(Kind::Purchase, no));
    // 7 + 3 = 10 and 75 + 45 = 120, the opening figures; the amount given back is the 45 saved by
    // the edit, not 3 at the current average, which would be about 32.14.
    EXPECT_DOUBLE_EQ(stockQty("G1", "CK1"), 10);
    EXPECT_DOUBLE_EQ(stockCost("G1", "CK1"), 120);
    EXPECT_EQ(ledgerRows(no), 0);
    EXPECT_EQ(marks("DetailGsIn", "JH2612010001"), (QList<double>{0, 0, 0}));
    EXPECT_TRUE(stockHolds());
}

// Puts single purchase returns through the two cases where the cost is not simply quantity times
// price taken off a remaining stock: a tax that is left out, and a stock that falls to zero.
TEST_F(ReturnPostingTest, PurchaseReturnCostRules) {
    struct Case {
        const char* what;
        // The price is before tax and tax is a rate: 2 x 12.5 = 25, and 0.2 of it adds 5, which
        // makes the 30 of the first case.
        double qty, price, tax;
        const char* invoice;
        // The first two are expected on the return's line, the other three on the stock row
        // afterwards. For the first case 120 - 25 = 95 and 95 / 8 = 11.875; for the second 120 -
        // 150 = -30, with no quantity left to divide by.
        double costSum, costPrice, stockQty, stockCost, stockPrice;
    };
    const Case cases[] = {
        // A VAT invoice leaves the tax out: 30 with 5 tax cost 25.
        {"vat", 2, 12.5, 0.2, "增值税发票", 25, 12.5, 8, 95, 11.875},
        // Returning the whole stock: the row takes the line's cost price and
        // keeps the difference of the amounts.
        {"whole stock", 10, 15, 0, "发票", 150, 15, 0, -30, 15},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts again from 10 at 120, so stock, opening balance and ledger are emptied
        // together. The return of the case before stays stored, which is why the line is read back
        // by its own number.
        db().execute("DELETE FROM GoodsStock");
        db().execute("DELETE FROM FirstStock");
        db().execute("DELETE FROM GsInOutDlt");
        opening("G1", "CK1", 10, 120);
        const QString no = addBack(Kind::Purchase, {backLine(Kind::Purchase, "G1", "CK1", c.qty, c.price, c.tax)},
                                   backHeader(Kind::Purchase, QString(), QString::fromUtf8(c.invoice)));
        ASSERT_FALSE(no.isEmpty()) << msgs().texts().join("|").toStdString();
        const Row line = storedBack(Kind::Purchase, no).value(0);
        EXPECT_DOUBLE_EQ(num(line, "CostSum"), c.costSum);
        EXPECT_DOUBLE_EQ(num(line, "CostPrice"), c.costPrice);
        EXPECT_DOUBLE_EQ(stockQty("G1", "CK1"), c.stockQty);
        EXPECT_DOUBLE_EQ(stockCost("G1", "CK1"), c.stockCost);
        EXPECT_DOUBLE_EQ(num(stock("G1", "CK1"), "CostPrice"), c.stockPrice);
        EXPECT_TRUE(stockHolds());
    }
}

// Follows a sales return from add to delete. The goods come back at cost, not at the selling
// price: the average is 80 / 10 = 8, so 2 returned at 20 bring in 16 and the stock becomes 12 at
// 96.
TEST_F(ReturnPostingTest, ASalesReturnComesBackAtCost) {
    opening("G1", "CK1", 10, 80);
    const QString no = addBack(Kind::Sales, {backLine(Kind::Sales, "G1", "CK1", 2, 20)},
                               backHeader(Kind::Sales, "xs2612010001"));
    ASSERT_TRUE(no.startsWith("XT")) << msgs().texts().join("|").toStdString();
    Row line = storedBack(Kind::Sales, no).value(0);
    EXPECT_DOUBLE_EQ(num(line, "CostSum"), 16);
    EXPECT_DOUBLE_EQ(num(line, "CostPrice"), 8);
    EXPECT_EQ(storedBackMaster(Kind::Sales, no).value("BillOutNo").toString(), "XS2612010001");
    EXPECT_DOUBLE_EQ(stockQty("G1", "CK1"), 12);
    EXPECT_DOUBLE_EQ(stockCost("G1", "CK1"), 96);
    const Row l = ledger(no, 1);
    EXPECT_EQ(l.value("OpType").toString(), QStringLiteral("销售退货"));
    // The mirror of the purchase side: a negative row among the outgoing columns. OutPrice and
    // OutCostSum carry the cost, 8 and 16; only OutSum carries the selling amount, 2 x 20 = 40.
    EXPECT_DOUBLE_EQ(num(l, "OutQty"), -2);
    EXPECT_DOUBLE_EQ(num(l, "OutPrice"), 8);
    EXPECT_DOUBLE_EQ(num(l, "OutCostSum"), -16);
    EXPECT_DOUBLE_EQ(num(l, "OutSum"), -40);
    EXPECT_EQ(l.value("Brief").toString(), QStringLiteral("退货【商品G1】从【客户一】仓库:CK1:张三:备注"));
    // For a sale the two sums part: BackSum takes the 40 given back to the client, BCostsum the 16
    // that went into stock.
    EXPECT_EQ(marks("DetailGsO", "XS2612010001"), (QList<double>{2, 40, 16}));
    EXPECT_TRUE(stockHolds());

    // The cost moves to 9 (10 more at 100: 22 at 196... set by a receipt).
    ASSERT_FALSE(addIn({inLine("G1", "CK1", 8, 12.5)}).isEmpty());  // 20 at 196, cost 9.8
    // Edited to 3, with a line added: the 2 leave at their 16 (18 at 180),
    // 3 come back at the saved cost price 8 (21 at 204), the new G2 line at
    // the current cost of its warehouse.
    opening("G2", "CK1", 4, 20);
    QList<Row> lines = storedBack(Kind::Sales, no);
    // The stored row is changed in place, so the rest of what was saved with it, its cost price
    // included, goes back into the edit.
    lines[0]["Quantity"] = 3.0;
    lines << backLine(Kind::Sales, "G2", "CK1", 1, 9);
    ASSERT_TRUE(editBack(Kind::Sales, no, lines, backHeader(Kind::Sales, "XS2612010001")))
        << msgs().texts().join("|").toStdString();
    line = storedBack(Kind::Sales, no).value(0);
    EXPECT_DOUBLE_EQ(num(line, "CostSum"), 24);
    EXPECT_DOUBLE_EQ(num(line, "CostPrice"), 8);
    EXPECT_DOUBLE_EQ(stockQty("G1", "CK1"), 21);
    // 196 - 16 = 180, then 180 + 24 = 204.
    EXPECT_DOUBLE_EQ(stockCost("G1", "CK1"), 204);
    // G2 lies at 20 / 4 = 5, so one piece costs 5; the 9 typed on the line is a selling price and
    // has no part in it.
    EXPECT_DOUBLE_EQ(num(storedBack(Kind::Sales, no).value(1), "CostSum"), 5);
    EXPECT_DOUBLE_EQ(stockQty("G2", "CK1"), 5);
    EXPECT_DOUBLE_EQ(stockCost("G2", "CK1"), 25);
    EXPECT_EQ(ledgerRows(no), 2);
    EXPECT_TRUE(stockHolds());

    // Deleting takes both out at their saved amounts and clears the mark.
    ASSERT_TRUE(deleteBack(Kind::Sales, no));
    // 21 - 3 = 18 and 204 - 24 = 180, which is the opening 10 at 80 plus the receipt of 8 at 100,
    // as if the return had never been there.
    EXPECT_DOUBLE_EQ(stockQty("G1", "CK1"), 18);
    EXPECT_DOUBLE_EQ(stockCost("G1", "CK1"), 180);
    EXPECT_DOUBLE_EQ(stockQty("G2", "CK1"), 4);
    EXPECT_EQ(ledgerRows(no), 0);
    EXPECT_EQ(marks("DetailGsO", "XS2612010001"), (QList<double>{0, 0, 0}));
    EXPECT_TRUE(stockHolds());
}

// Two cases in which a saved return marks its source line without moving stock: a service, and a
// bill left to be posted at audit. Both kinds run through one body on the same database, so each
// round has to clear up after itself.
TEST_F(ReturnPostingTest, ServiceLinesAndPostingAtAuditOnlyMarkTheSource) {
    for (const Kind k : {Kind::Purchase, Kind::Sales}) {
        const bool purchase = k == Kind::Purchase;
        const QString source = purchase ? "JH2612010001" : "XS2612010001";
        const QString table = purchase ? "DetailGsIn" : "DetailGsO";
        // The service has a different item number on the receipt and on the issue.
        const int serviceItem = purchase ? 3 : 2;
        SCOPED_TRACE(purchase ? "purchase" : "sales");
        opening("G1", "CK1", 10, 100);

        // A service line without a warehouse: no stock, no ledger, a mark.
        Row service = backLine(k, "SV", "", 1, 50);
        const QString s = addBack(k, {service}, backHeader(k, source));
        ASSERT_FALSE(s.isEmpty()) << msgs().texts().join("|").toStdString();
        EXPECT_EQ(ledgerRows(s), 0);
        EXPECT_EQ(count("GoodsStock", "GoodsId = 'SV'"), 0);
        // Index 0 of marks() is the returned quantity.
        EXPECT_DOUBLE_EQ(marks(table, source, serviceItem)[0], 1);
        ASSERT_TRUE(deleteBack(k, s));
        EXPECT_DOUBLE_EQ(marks(table, source, serviceItem)[0], 0);

        // At audit: nothing moves, the bill is not posted, the mark is set,
        // and neither an edit nor the delete gives anything back.
        qv::session().PostOnAudit = true;
        const QString a = addBack(k, {backLine(k, "G1", "CK1", 2, 15)}, backHeader(k, source));
        ASSERT_FALSE(a.isEmpty()) << msgs().texts().join("|").toStdString();
        // isRk tells posted from unposted on the stored bill, and later edits depend on it to know
        // whether there is stock to undo.
        EXPECT_EQ(storedBackMaster(k, a).value("isRk").toInt(), 0);
        EXPECT_DOUBLE_EQ(stockQty("G1", "CK1"), 10);
        EXPECT_EQ(ledgerRows(a), 0);
        EXPECT_DOUBLE_EQ(marks(table, source)[0], 2);
        // Switched off between the add and the edit, so an unposted bill is edited while saving
        // posts again. One piece then moves from 10, to 9 or 11; undoing the unposted 2 first
        // would end at 11 for the purchase and 9 for the sale.
        qv::session().PostOnAudit = false;
        QList<Row> lines = storedBack(k, a);
        lines[0]["Quantity"] = 1.0;
        ASSERT_TRUE(editBack(k, a, lines, backHeader(k, source)));
        EXPECT_DOUBLE_EQ(stockQty("G1", "CK1"), purchase ? 9 : 11) << "the edit posts, having nothing to undo";
        EXPECT_TRUE(stockHolds());
        ASSERT_TRUE(deleteBack(k, a));
        // The edit has posted 1, so this delete does have something to undo: 9 + 1 or 11 - 1.
        EXPECT_DOUBLE_EQ(stockQty("G1", "CK1"), 10);
        EXPECT_DOUBLE_EQ(marks(table, source)[0], 0);
        EXPECT_TRUE(stockHolds());
        // The next kind opens G1 afresh at 10, which needs the stock and opening rows of this
        // round gone.
        db().execute("DELETE FROM GoodsStock");
        db().execute("DELETE FROM FirstStock");
    }
}

// An edit has to clear the marks of the lines it no longer holds, not only set those of the lines
// that remain.
TEST_F(ReturnPostingTest, ALineDroppedWhileEditingLeavesNoMark) {
    opening("G1", "CK1", 10, 100);
    opening("G2", "CK1", 10, 100);
    // The stored issue has no G2, so a line is added for the second return line to mark.
    db().execute("INSERT INTO DetailGsO (BillNo, ItemIndex, GoodsId, StorageNo, Quantity) "
                 "VALUES ('XS2612010001', 3, 'G2', 'CK1', 4)");
    const QString no = addBack(Kind::Sales, {backLine(Kind::Sales, "G1", "CK1", 1, 20), backLine(Kind::Sales, "G2", "CK1", 2, 20)},
                               backHeader(Kind::Sales, "XS2612010001"));
    ASSERT_FALSE(no.isEmpty());
    EXPECT_DOUBLE_EQ(marks("DetailGsO", "XS2612010001", 3)[0], 2);
    QList<Row> lines = storedBack(Kind::Sales, no);
    // G2 was entered last and is the line that goes.
    lines.removeLast();
    ASSERT_TRUE(editBack(Kind::Sales, no, lines, backHeader(Kind::Sales, "XS2612010001")));
    EXPECT_EQ(marks("DetailGsO", "XS2612010001", 3), (QList<double>{0, 0, 0}));
    // The line that stays keeps a mark of 1; marking it again without clearing first would show 2.
    EXPECT_DOUBLE_EQ(marks("DetailGsO", "XS2612010001")[0], 1);
    EXPECT_TRUE(stockHolds());
}

// Spoils one thing at a time in an otherwise good return and expects one message and no stored
// row.
TEST_F(ReturnPostingTest, ChecksInOrderWriteNothing) {
    opening("G1", "CK1", 3, 30);
    // Adds up the masters and lines of both kinds and the ledger. Counts cannot be negative, so a
    // sum of 0 proves that each table is empty.
    const auto written = [this] {
        return rows("GoodsInT") + rows("DetailGsInT") + rows("GoodsOutT") + rows("DetailGsOutT") +
               rows("GsInOutDlt");
    };
    struct Case {
        const char* what;
        Kind kind;
        // Gets the header and lines of a valid return and breaks them in one place, so the message
        // can only come from that change.
        std::function<void(qv::ReturnBillHeader&, QList<Row>&)> change;
        QString message;
    };
    // The stock is 3. A purchase return of 5 lacks 2, and so does a sales return of -5, since a
    // negative return takes goods out. Two purchase lines of 2 would each pass alone; taken
    // together they need 4 and lack 1.
    const Case cases[] = {
        {"no supplier", Kind::Purchase, [](auto& h, auto&) { h.partnerName.clear(); },
         QStringLiteral("请输入供应商,否则不能保存!")},
        {"no client", Kind::Sales, [](auto& h, auto&) { h.partnerCode.clear(); },
         QStringLiteral("请输入客户编码,否则不能保存!")},
        {"no lines", Kind::Sales, [](auto&, auto& l) { l.clear(); },
         QStringLiteral("请输入业务明细数据,否则不能保存!")},
        {"zero quantity", Kind::Purchase, [](auto&, auto& l) { l[0]["Quantity"] = 0.0; },
         QStringLiteral("G1数量为零,不能存盘!")},
        {"no warehouse", Kind::Sales, [](auto&, auto& l) { l[0]["StorageNo"] = QString(); },
         QStringLiteral("G1仓库编码为空,不能存盘!")},
        {"purchase short", Kind::Purchase, [](auto&, auto& l) { l[0]["Quantity"] = 5.0; },
         QStringLiteral("G1 库存数量不足!\n库存为:3,少了2")},
        {"sales negative short", Kind::Sales, [](auto&, auto& l) { l[0]["Quantity"] = -5.0; },
         QStringLiteral("G1 库存数量不足!\n库存为:3,少了2")},
        {"two purchase lines together", Kind::Purchase,
         [](auto&, auto& l) { l << l[0]; },
         QStringLiteral("G1 库存数量不足!\n库存为:3,少了1")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        msgs().clear();
        qv::ReturnBillHeader h = backHeader(c.kind);
        // 2 is within the stock of 3, so the unchanged line passes for either kind.
        QList<Row> lines{backLine(c.kind, "G1", "CK1", 2, 10)};
        c.change(h, lines);
        // A blank storage line would otherwise take the header's warehouse.
        if (QString(c.what) == "no warehouse") h.storageCode.clear();
        EXPECT_TRUE(addBack(c.kind, lines, h).isEmpty());
        // The whole list is compared, so a second message after the first refusal would fail the
        // case too.
        EXPECT_EQ(msgs().texts(), QStringList{c.message});
        EXPECT_EQ(written(), 0);
    }
}

// Covers goods that have no stock row in the warehouse: a cost price is asked for before the
// quantity is checked. prompted counts over the whole test, hence 1 and later 2.
TEST_F(ReturnPostingTest, StockWithoutARowAsksTheCostPriceFirst) {
    // Purchase: the prompt writes a row of nothing at its price, which then
    // is short; the row stays.
    const QString refused = addBack(Kind::Purchase, {backLine(Kind::Purchase, "G2", "CK1", 2, 10)});
    EXPECT_TRUE(refused.isEmpty());
    EXPECT_EQ(prompted, 1);
    EXPECT_EQ(promptTexts.value(0), QStringLiteral("G2/商品G2 CK1/CK1"));
    EXPECT_EQ(msgs().texts(), QStringList{QStringLiteral("G2 库存数量不足!\n库存为:0,少了2")});
    // The bill is refused but the row made by the prompt is kept, with the price answered, 1.5.
    EXPECT_DOUBLE_EQ(num(stock("G2", "CK1"), "CostPrice"), 1.5);
    EXPECT_EQ(count("GoodsInT"), 0);

    // Sales: a positive return into a warehouse without a row prompts, then
    // passes and comes in at the price given.
    msgs().clear();
    // G1 in CK2 is another pair without a stock row, so the prompt has to come again.
    const QString no = addBack(Kind::Sales, {backLine(Kind::Sales, "G1", "CK2", 2, 10)});
    ASSERT_FALSE(no.isEmpty()) << msgs().texts().join("|").toStdString();
    EXPECT_EQ(prompted, 2);
    EXPECT_DOUBLE_EQ(stockQty("G1", "CK2"), 2);
    // 2 x 1.5 = 3, from the price answered and not from the 10 on the line.
    EXPECT_DOUBLE_EQ(stockCost("G1", "CK2"), 3);

    // Closed without a price: refused without a further message.
    msgs().clear();
    // An empty optional stands for a prompt closed without an answer. G2 in CK2 is used next
    // because the pairs above have their rows by now.
    promptPrice.reset();
    EXPECT_TRUE(addBack(Kind::Sales, {backLine(Kind::Sales, "G2", "CK2", 1, 10)}).isEmpty());
    EXPECT_TRUE(msgs().texts().isEmpty());
}

// An edit of a sales return first takes back what the return brought in, so lowering it can run
// short. Here 5 + 4 - 8 leaves 1.
TEST_F(ReturnPostingTest, EditingASalesReturnCountsWhatItBroughtIn) {
    opening("G1", "CK1", 5, 50);
    const QString no = addBack(Kind::Sales, {backLine(Kind::Sales, "G1", "CK1", 4, 20)});
    ASSERT_FALSE(no.isEmpty());
    // Meanwhile 8 leave: 1 is left of what the return brought in.
    ASSERT_FALSE(addOut({outLine("G1", "CK1", 8, 20)}).isEmpty());
    ASSERT_DOUBLE_EQ(stockQty("G1", "CK1"), 1);

    QList<Row> lines = storedBack(Kind::Sales, no);
    lines[0]["Quantity"] = 2.0;
    // Taking the 4 back and bringing 2 in changes the stock by -2; with 1 left that lacks 1. The
    // message names the stock as it stands, 1.
    EXPECT_FALSE(editBack(Kind::Sales, no, lines));
    EXPECT_EQ(msgs().texts(), QStringList{QStringLiteral("G1 库存数量不足!\n库存为:1,少了1")});
    // From 4 to 3 takes out just the 1 that is left, so the same edit passes and ends at 0.
    lines[0]["Quantity"] = 3.0;
    msgs().clear();
    EXPECT_TRUE(editBack(Kind::Sales, no, lines)) << msgs().texts().join("|").toStdString();
    EXPECT_DOUBLE_EQ(stockQty("G1", "CK1"), 0);
    EXPECT_TRUE(stockHolds());

    // Deleting it would take 3 out of none.
    msgs().clear();
    EXPECT_FALSE(deleteBack(Kind::Sales, no));
    EXPECT_EQ(msgs().texts(), QStringList{QStringLiteral("G1 库存数量不足,不能删除!\n仓库:CK1,库存为:0,少了3")});
    // The refused delete leaves the bill in place, which lets the same bill be deleted once
    // negative stock is allowed.
    EXPECT_EQ(count("GoodsOutT"), 1);
    qv::session().AllowNegativeStock = true;
    EXPECT_TRUE(deleteBack(Kind::Sales, no));
    // 0 - 3 = -3, the opening 5 less the 8 issued.
    EXPECT_DOUBLE_EQ(stockQty("G1", "CK1"), -3);
    EXPECT_TRUE(stockHolds());
}

// The opposite of the sales case: the quantity already taken out by the return counts as available
// again while it is edited.
TEST_F(ReturnPostingTest, EditingAPurchaseReturnCountsWhatItTookOut) {
    opening("G1", "CK1", 5, 50);
    const QString no = addBack(Kind::Purchase, {backLine(Kind::Purchase, "G1", "CK1", 4, 10)});
    ASSERT_FALSE(no.isEmpty());
    // 1 left; raising the line to 5 passes (1 + 4), 6 is short of 1.
    QList<Row> lines = storedBack(Kind::Purchase, no);
    lines[0]["Quantity"] = 6.0;
    EXPECT_FALSE(editBack(Kind::Purchase, no, lines));
    // The shortage counts the 4 of the stored line, 1 + 4 - 6 = -1, while the stock named in the
    // message is the bare 1.
    EXPECT_EQ(msgs().texts(), QStringList{QStringLiteral("G1 库存数量不足!\n库存为:1,少了1")});
    lines[0]["Quantity"] = 5.0;
    EXPECT_TRUE(editBack(Kind::Purchase, no, lines));
    EXPECT_DOUBLE_EQ(stockQty("G1", "CK1"), 0);
    EXPECT_TRUE(stockHolds());
}

}  // namespace
