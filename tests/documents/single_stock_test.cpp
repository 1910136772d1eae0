// Other receipts and issues, material issues and returns, goods borrowed in
// and lent out: posting, taking back, validation and the recipe pull.
#include "documents/single_stock_bill.h"
#include "purchase_receipt_fixture.h"

using qv::Messages;
using qv::Row;
using qv::rowValue;
using qv::SingleStockBill;
using qv::SingleStockKind;

namespace {

// Finds a kind by its document prefix with a linear search and hands back a reference to the
// table's own entry. An unknown prefix throws, so a mistyped one ends the test at once and does
// not run it against the wrong member.
const SingleStockKind& kindOf(const QString& prefix) {
    for (const SingleStockKind& k : qv::singleStockKinds())
        if (k.prefix == prefix) return k;
    throw std::invalid_argument("no such kind");
}

// Each helper below builds a fresh SingleStockBill, so what one step leaves for the next travels
// through the database and not through a living object. A test that needs the bill itself, for a
// copy or for CurrentStorageNo, takes it from bill() and keeps it.
class SingleStockTest : public qvtest::ReceiptFixture {
protected:
    // Two price decimals are what turn a warehouse cost of 2.346 into the 2.35 expected as a
    // default price. The warehouse gets a name of its own because the ledger's Brief and the cost
    // price question both spell it out.
    void SetUp() override {
        ReceiptFixture::SetUp();
        qv::session().PriceDecimals = 2;
        db().execute("UPDATE Storage SET Name = '一号库' WHERE Id = 'CK1'");
    }

    // Opening stock with a cost price of its own (the sum need not divide).
    void openingAt(const QString& goods, const QString& storage, double qty, double price, double sum) {
        setStock(goods, storage, qty, price, sum);
        // The same figures go into FirstStock as into the stock row, so opening and current stock
        // start out equal. A test that wipes one table must wipe the other too, as the posting
        // test does between its cases.
        db().execute("INSERT INTO FirstStock (GoodsId, StorageNo, Quantity, Price, Sums) VALUES (:g, :s, :q, :p, :c)",
                     {{"g", goods}, {"s", storage}, {"q", qty}, {"p", price}, {"c", sum}});
    }

    // The default date lies before the business date of 2026-12-14 that the validation test meets,
    // so a save with this header raises no date question. Clerk and warehouse name reappear in the
    // ledger's Brief, the department in the print row.
    qv::SingleStockHeader header(const QDate& date = QDate(2026, 12, 10)) {
        qv::SingleStockHeader h;
        h.date = date;
        h.type = QStringLiteral("报溢");
        h.storageCode = "CK1";
        h.storageName = QStringLiteral("一号库");
        h.clerkCode = "E01";
        h.clerkName = QStringLiteral("张三");
        h.department = QStringLiteral("仓储部");
        h.originalNo = "T-1";
        h.remark = QStringLiteral("备注");
        return h;
    }

    // A line as typed: quantity and price, the amount worked out.
    Row line(const QString& goods, double qty, double price, const QString& storage = "CK1") {
        // The price has to be in the row before the quantity is set, because setting the quantity
        // works out the amount from it: 4 at 5 gives Sums 20. The made-up name is what the Brief
        // shows between its brackets.
        Row l{{"GoodsId", goods}, {"GoodsName", QStringLiteral("商品") + goods}, {"StorageNo", storage},
              {"Price", price}};
        // The other receipt's logic works the line out whichever kind the line is later saved
        // under.
        SingleStockBill(db(), kindOf("QJ")).QuantitySetText(l, "Quantity", QString::number(qty));
        return l;
    }

    // Gives a bill of one kind with the default header and a scripted cost price question. The
    // callback holds a pointer to the fixture, so the bill must not outlive the test.
    std::unique_ptr<SingleStockBill> bill(const QString& prefix) {
        auto b = std::make_unique<SingleStockBill>(db(), kindOf(prefix));
        b->header = header();
        b->AskCostPrice = [this](const QString& g, const QString& s) {
            // Both arguments arrive as code and name joined by a slash, so one entry reads like
            // "G2/商品G2 CK1/一号库".
            asked << g + " " + s;
            return costAnswer;
        };
        return b;
    }

    // Saves a new document and returns the number it was given, or an empty string when the save
    // was refused or cancelled. The list is taken by value, so whatever saving does to the lines
    // stays away from the caller. Without a header of its own the document gets the default one.
    QString add(const QString& prefix, QList<Row> lines, const qv::SingleStockHeader* h = nullptr) {
        auto b = bill(prefix);
        if (h) b->header = *h;
        Row master{{"BillNo", qv::kNewBillNo}};
        // The placeholder number stands both in the master row and in the argument; the real one
        // can be read from CurrentBillNo once the save has succeeded.
        if (!b->SaveBill(qv::BillState::Add, qv::kNewBillNo, master, lines)) return {};
        saved = lines;
        return b->CurrentBillNo();
    }

    // Saves a stored document again with the lines given, which replace the stored ones as a
    // whole: a line left out of the list is dropped from the document. The master row comes from
    // the database, the header from bill().
    bool edit(const QString& prefix, const QString& no, QList<Row> lines) {
        auto b = bill(prefix);
        Row master = b->StoredMaster(no);
        if (!b->SaveBill(qv::BillState::Edit, no, master, lines)) return false;
        saved = lines;
        return true;
    }

    // Deletes by the stored master row, read again at this moment, so a flag such as isRk or isRed
    // that changed after the save is seen.
    bool remove(const QString& prefix, const QString& no) {
        auto b = bill(prefix);
        return b->DeleteBill(no, b->StoredMaster(no));
    }

    QList<Row> storedLines(const QString& prefix, const QString& no) { return bill(prefix)->StoredLines(no); }

    // Item numbers start at 1 and follow the order of the lines in the document, so after an edit
    // the same number can mean another line.
    Row ledger(const QString& no, int item) {
        return db().row("SELECT * FROM GsInOutDlt WHERE BillNo = :b AND ItemIndex = :i", {{"b", no}, {"i", item}});
    }

    // What the cost price question returns. It starts empty, which stands for a cancelled
    // question, so a test that expects the save to go on must set it first.
    std::optional<double> costAnswer;
    // One entry for each question put, gathered over the whole test, so its size tells how often
    // the user would have been asked.
    QStringList asked;
    QList<Row> saved;
};

// --- posting -----------------------------------------------------------------

TEST_F(SingleStockTest, EachMemberPostsAtTheWarehouseCostWithItsOwnLedgerRow) {
    // One row per member: the stock it starts from, the line typed, then what the line, the stock
    // and the ledger must hold. Cost figures follow the warehouse's price, while ledgerSum follows
    // the typed one.
    struct Case {
        const char* prefix;
        double qty, stockQty, stockPrice, stockSum, typedPrice;
        // The line afterwards, the stock row, and the ledger row.
        double costSum, costPrice, afterQty, afterSum;
        // Picks the ledger columns and not the direction of the stock: the material return raises
        // the stock and still writes to the Out columns, with its quantity, cost and amount
        // negative.
        bool outColumns;
        double ledgerQty, ledgerPrice, ledgerCost, ledgerSum;
        const char* opType;
        const char* brief;
    };
    // Traced for QJ: 4 pieces enter a stock of 6 worth 20 at a cost price of 3.33. The line costs
    // 4 x 3.33 = 13.32, the stock becomes 10 worth 33.32, and the ledger amount is 4 x 5 = 20 from
    // the typed price.
    const Case cases[] = {
        {"QJ", 4, 6, 3.33, 20, 5, 13.32, 3.33, 10, 33.32, false, 4, 3.33, 13.32, 20, "其他入仓",
         "入库【商品G1】 仓库:一号库:张三"},
        {"QC", 4, 10, 2, 20, 3, 8, 2, 6, 12, true, 4, 2, 8, 12, "其他出仓", "出货【商品G1】仓库:一号库:张三"},
        {"LC", 4, 10, 2, 20, 3, 8, 2, 6, 12, true, 4, 2, 8, 12, "领料出仓", "领料出仓【商品G1】仓库:一号库:张三"},
        // A return is written as a negative issue with a positive price.
        {"LR", 10, 10, 5, 50, 6, 50, 5, 20, 100, true, -10, 5, -50, -60, "退料入仓",
         "退料入仓【商品G1】 仓库:一号库:张三"},
        {"JR", 5, 4, 2.5, 10, 9, 12.5, 2.5, 9, 22.5, false, 5, 2.5, 12.5, 45, "借货入仓",
         "入库【商品G1】 仓库:一号库:张三"},
        // The borrowing kinds write the cost price itself, never cost / quantity
        // rounded (2.35 here).
        {"JC", 2, 10, 2.345, 23.45, 3, 4.69, 2.345, 8, 18.76, true, 2, 2.345, 4.69, 6, "借货出仓",
         "出货【商品G1】仓库:一号库:张三"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.prefix);
        // Every case opens the same goods in the same warehouse, so both tables are emptied first;
        // otherwise the rows of the case before would still stand beside the new ones.
        db().execute("DELETE FROM GoodsStock");
        db().execute("DELETE FROM FirstStock");
        openingAt("G1", "CK1", c.stockQty, c.stockPrice, c.stockSum);
        const QString no = add(c.prefix, {line("G1", c.qty, c.typedPrice)});
        // A refused save returns an empty number, which has no prefix either, so this one check
        // covers both failures and prints the messages that explain them.
        ASSERT_TRUE(no.startsWith(c.prefix)) << msgs().texts().join("|").toStdString();
        const Row l = storedLines(c.prefix, no).value(0);
        EXPECT_DOUBLE_EQ(rowValue(l, "CostSum").toDouble(), c.costSum);
        EXPECT_DOUBLE_EQ(rowValue(l, "CostPrice").toDouble(), c.costPrice);
        EXPECT_DOUBLE_EQ(stockQty("G1", "CK1"), c.afterQty);
        EXPECT_DOUBLE_EQ(stockCost("G1", "CK1"), c.afterSum);
        // Posting at the warehouse's own cost leaves its cost price as it was, even where the sum
        // does not divide: 33.32 / 10 would be 3.332, yet the row still says 3.33.
        EXPECT_DOUBLE_EQ(stock("G1", "CK1").value("CostPrice").toDouble(), c.stockPrice);

        const Row g = ledger(no, 1);
        const char* side = c.outColumns ? "Out" : "In";
        EXPECT_DOUBLE_EQ(g.value(QString("%1Qty").arg(side)).toDouble(), c.ledgerQty);
        // The two price columns are not spelled alike, Inprice and OutPrice, so this name cannot
        // be built from the side as the others are.
        EXPECT_DOUBLE_EQ(g.value(c.outColumns ? "OutPrice" : "Inprice").toDouble(), c.ledgerPrice);
        EXPECT_DOUBLE_EQ(g.value(QString("%1CostSum").arg(side)).toDouble(), c.ledgerCost);
        EXPECT_DOUBLE_EQ(g.value(QString("%1Sum").arg(side)).toDouble(), c.ledgerSum);
        // The opposite side must stay at zero, or one document line would count as movement in
        // both directions.
        EXPECT_DOUBLE_EQ(g.value(QString("%1Qty").arg(c.outColumns ? "In" : "Out")).toDouble(), 0);
        EXPECT_EQ(g.value("OpType").toString(), QString::fromUtf8(c.opType));
        EXPECT_EQ(g.value("Brief").toString(), QString::fromUtf8(c.brief));
        EXPECT_EQ(g.value("Dates").toString(), "2026-12-10");
        EXPECT_TRUE(g.value("Client").toString().isEmpty());
        EXPECT_TRUE(stockHolds());

        // Deleting takes the line back at the cost it was posted with.
        ASSERT_TRUE(remove(c.prefix, no)) << msgs().texts().join("|").toStdString();
        // The quantity is compared exactly, but the cost sum went up and down by a fraction such
        // as 13.32, so the next check allows for the rounding of doubles.
        EXPECT_DOUBLE_EQ(stockQty("G1", "CK1"), c.stockQty);
        EXPECT_NEAR(stockCost("G1", "CK1"), c.stockSum, 1e-9);
        EXPECT_EQ(count("GsInOutDlt", "BillNo = :b", {{"b", no}}), 0);
        EXPECT_TRUE(stockHolds());
    }
}

TEST_F(SingleStockTest, MasterRowHoldsTheHeader) {
    openingAt("G1", "CK1", 10, 2, 20);
    auto h = header();
    // A type that is typed freely must reach TypeOut unchanged.
    h.type = QStringLiteral("自定类型");
    const QString no = add("QC", {line("G1", 2, 3.5), line("G1", 1, 1.25)}, &h);
    ASSERT_FALSE(no.isEmpty());
    const Row m = db().row("SELECT * FROM GoodsOtherOut WHERE BillNo = :b", {{"b", no}});
    EXPECT_EQ(m.value("TypeOut").toString(), QStringLiteral("自定类型"));
    EXPECT_EQ(m.value("Clerk").toString(), "E01");
    EXPECT_EQ(m.value("Department").toString(), QStringLiteral("仓储部"));
    EXPECT_EQ(m.value("OriginalNo").toString(), "T-1");
    EXPECT_EQ(m.value("Dates").toString(), "2026-12-10");
    // 2 x 3.5 + 1 x 1.25 = 8.25, the sum of the typed amounts and not of the costs, which would be
    // 6.
    EXPECT_DOUBLE_EQ(m.value("TotalSum").toDouble(), 8.25);
    // isRk marks the document as posted. It is 1 here because posting at audit is off; the audit
    // test below shows the 0.
    EXPECT_EQ(m.value("isRk").toInt(), 1);
}

TEST_F(SingleStockTest, AnIssueThatEmptiesTheRowTakesItsWholeCostSum) {
    // 3 x 3.33 is 9.99, so costing the issue by price alone would leave 0.01 of value on an empty
    // row. The last issue therefore takes the full 10.
    openingAt("G1", "CK1", 3, 3.33, 10);
    const QString no = add("QC", {line("G1", 3, 1)});
    ASSERT_FALSE(no.isEmpty());
    EXPECT_DOUBLE_EQ(rowValue(storedLines("QC", no).value(0), "CostSum").toDouble(), 10);
    EXPECT_DOUBLE_EQ(stockCost("G1", "CK1"), 0);
    EXPECT_TRUE(stockHolds());
}

TEST_F(SingleStockTest, EditKeepsThePostedCostAndRenumbersTheLines) {
    openingAt("G1", "CK1", 5, 2, 10);
    openingAt("G2", "CK1", 4, 3, 12);
    // After this receipt G1 stands at 15 worth 30 and G2 at 5 worth 15. G1 is put second on
    // purpose, so that dropping the first line forces it to be renumbered.
    const QString no = add("QJ", {line("G2", 1, 4), line("G1", 10, 4)});
    ASSERT_FALSE(no.isEmpty());
    // A purchase moves the warehouse's cost price to 3.00 (30 for 90).
    ASSERT_FALSE(addIn({inLine("G1", "CK1", 15, 4)}).isEmpty());
    ASSERT_DOUBLE_EQ(stock("G1", "CK1").value("CostPrice").toDouble(), 3);

    // The first line goes; the stored G1 line becomes line 1 and keeps its
    // cost of 2.00, a line added after it enters at 3.00.
    QList<Row> lines{storedLines("QJ", no).value(1), line("G1", 2, 4)};
    ASSERT_TRUE(edit("QJ", no, lines)) << msgs().texts().join("|").toStdString();
    // Read back from the database, because the new item numbers and costs have to be right in what
    // was stored.
    const QList<Row> stored = storedLines("QJ", no);
    ASSERT_EQ(stored.size(), 2);
    EXPECT_EQ(rowValue(stored[0], "ItemIndex").toInt(), 1);
    EXPECT_DOUBLE_EQ(rowValue(stored[0], "CostPrice").toDouble(), 2);
    EXPECT_DOUBLE_EQ(rowValue(stored[0], "CostSum").toDouble(), 20);
    EXPECT_EQ(rowValue(stored[1], "ItemIndex").toInt(), 2);
    EXPECT_DOUBLE_EQ(rowValue(stored[1], "CostPrice").toDouble(), 3);
    EXPECT_DOUBLE_EQ(rowValue(stored[1], "CostSum").toDouble(), 6);
    // The ledger must be renumbered with the lines: item 1 belonged to G2 before the edit and now
    // carries the 10 of G1.
    EXPECT_DOUBLE_EQ(ledger(no, 1).value("InQty").toDouble(), 10);
    EXPECT_DOUBLE_EQ(ledger(no, 2).value("InQty").toDouble(), 2);
    EXPECT_EQ(count("GsInOutDlt", "BillNo = :b", {{"b", no}}), 2);
    // From 30 worth 90 the kept line goes out and comes back at 2.00, which changes nothing, and
    // the new line adds 2 at 3.00. That makes 32 worth 96.
    EXPECT_DOUBLE_EQ(stockQty("G1", "CK1"), 32);
    EXPECT_DOUBLE_EQ(stockCost("G1", "CK1"), 96);
    // The dropped line gives its single piece back, so G2 falls from 5 to the 4 it opened with.
    EXPECT_DOUBLE_EQ(stockQty("G2", "CK1"), 4);
    EXPECT_TRUE(stockHolds());

    // A copy is a new document: every line at the current cost.
    auto b = bill("QJ");
    Row master = b->StoredMaster(no);
    ASSERT_TRUE(b->BeginCopy(qv::BillState::Browse, no, master));
    QList<Row> copied = storedLines("QJ", no);
    // The stored row's Id must not travel into the copy, whose lines are new rows and take the
    // current cost: 10 x 3.00 = 30, where the original keeps 20.
    for (Row& l : copied) l.remove("Id");
    ASSERT_TRUE(b->SaveBill(qv::BillState::Add, qv::kNewBillNo, master, copied));
    const QList<Row> copy = storedLines("QJ", b->CurrentBillNo());
    EXPECT_DOUBLE_EQ(rowValue(copy[0], "CostPrice").toDouble(), 3);
    EXPECT_DOUBLE_EQ(rowValue(copy[0], "CostSum").toDouble(), 30);
    EXPECT_TRUE(stockHolds());
}

TEST_F(SingleStockTest, PostingAtAuditMovesNothingButTakesBackWhatWasPosted) {
    openingAt("G1", "CK1", 10, 2, 20);
    // Saved while posting at save is still in force, so this issue takes 4 and leaves 6 worth 12.
    // The setting may change only after it.
    const QString posted = add("QC", {line("G1", 4, 3)});
    ASSERT_FALSE(posted.isEmpty());
    qv::session().PostOnAudit = true;

    const QString waiting = add("QC", {line("G1", 3, 3)});
    ASSERT_FALSE(waiting.isEmpty());
    // The document itself is stored, but with isRk 0, and neither stock nor ledger has heard of
    // it.
    EXPECT_EQ(db().scalar("SELECT isRk FROM GoodsOtherOut WHERE BillNo = :b", {{"b", waiting}}).toInt(), 0);
    EXPECT_DOUBLE_EQ(stockQty("G1", "CK1"), 6);
    EXPECT_EQ(count("GsInOutDlt", "BillNo = :b", {{"b", waiting}}), 0);
    // Edit and delete have to respect isRk as well. Taking back a quantity that was not posted
    // would lift the stock from 6 to 9 or 11.
    ASSERT_TRUE(edit("QC", waiting, {line("G1", 5, 3)}));
    EXPECT_DOUBLE_EQ(stockQty("G1", "CK1"), 6);
    ASSERT_TRUE(remove("QC", waiting));
    EXPECT_DOUBLE_EQ(stockQty("G1", "CK1"), 6);

    // Posted before the setting changed: its own isRk says to take it back.
    ASSERT_TRUE(remove("QC", posted));
    // The 4 posted pieces return at their cost of 8, so 6 worth 12 becomes 10 worth 20 again
    // although the setting now says otherwise.
    EXPECT_DOUBLE_EQ(stockQty("G1", "CK1"), 10);
    EXPECT_DOUBLE_EQ(stockCost("G1", "CK1"), 20);
    EXPECT_EQ(count("GsInOutDlt"), 0);
    EXPECT_TRUE(stockHolds());
}

TEST_F(SingleStockTest, ServiceLinesAreCheckedAndStoredButNeverPosted) {
    openingAt("G1", "CK1", 10, 2, 20);
    // Checked like any goods: the warehouse has no row for it, so its cost
    // price is asked.
    costAnswer = 1.0;
    const QString no = add("QJ", {line("SV", 1, 50), line("G1", 1, 3)});
    ASSERT_FALSE(no.isEmpty()) << msgs().texts().join("|").toStdString();
    // The single question is for the service; G1 has a stock row and needs none.
    EXPECT_EQ(asked.size(), 1);
    EXPECT_EQ(storedLines("QJ", no).size(), 2);
    EXPECT_EQ(count("GsInOutDlt", "BillNo = :b AND GoodsId = 'SV'", {{"b", no}}), 0);
    EXPECT_DOUBLE_EQ(stockQty("SV", "CK1"), 0);
    EXPECT_DOUBLE_EQ(stockQty("G1", "CK1"), 11);
    // Deleting must skip the service line in the same way as posting did, or its stock would drop
    // to -1.
    ASSERT_TRUE(remove("QJ", no));
    EXPECT_DOUBLE_EQ(stockQty("SV", "CK1"), 0);
    EXPECT_DOUBLE_EQ(stockQty("G1", "CK1"), 10);
    EXPECT_TRUE(stockHolds());
}

TEST_F(SingleStockTest, LinesWithoutAWarehouseTakeTheHeaderOne) {
    openingAt("G1", "CK1", 10, 2, 20);
    auto b = bill("QJ");
    // The warehouse for bare lines comes from CurrentStorageNo, which bill() does not set. The
    // header's storageCode alone is not enough: the validation test below sends such a line with
    // that code filled and is refused.
    b->CurrentStorageNo = "CK1";
    Row l = line("G1", 1, 1);
    l.remove("StorageNo");
    QList<Row> lines{l};
    Row master{{"BillNo", qv::kNewBillNo}};
    ASSERT_TRUE(b->SaveBill(qv::BillState::Add, qv::kNewBillNo, master, lines));
    EXPECT_EQ(rowValue(storedLines("QJ", b->CurrentBillNo()).value(0), "StorageNo").toString(), "CK1");
    EXPECT_DOUBLE_EQ(stockQty("G1", "CK1"), 11);
}

// --- validation --------------------------------------------------------------

TEST_F(SingleStockTest, ValidationRefusesInOrderAndWritesNothing) {
    openingAt("G1", "CK1", 10, 2, 20);
    // This row closes November 2026, so the case dated on its last day is refused while December
    // stays open.
    db().execute("INSERT INTO Monstat (Years, Months) VALUES (2026, 11)");
    qv::session().BooksStartDate = QDateTime(QDate(2026, 1, 1), QTime());
    struct Case {
        const char* name;
        QDate date;
        QList<Row> lines;
        QString message;
        Messages::Icon icon;
    };
    // Stands behind a good line in its case, which shows that the check goes through all lines and
    // does not stop at the first.
    Row zero = line("G1", 0, 2);
    Row noStorage = line("G1", 1, 2);
    noStorage.remove("StorageNo");
    const QList<Case> cases{
        {"before the books", QDate(2025, 12, 31), {line("G1", 1, 2)}, "录单日期小于建帐日期,请重新输入!",
         Messages::Icon::Information},
        {"closed month", QDate(2026, 11, 30), {line("G1", 1, 2)}, "此月数据已经月结,请将录单日期修改正确!",
         Messages::Icon::Information},
        {"after the business date, No", QDate(2026, 12, 15), {line("G1", 1, 2)},
         "录单日期:2026-12-15大于业务日期:2026-12-14,是否保存？", Messages::Icon::Question},
        {"no lines", QDate(2026, 12, 10), {}, "请输入业务明细数据,否则不能保存!", Messages::Icon::Information},
        {"zero quantity", QDate(2026, 12, 10), {line("G1", 1, 2), zero}, "G1数量为零,不能存盘!",
         Messages::Icon::Error},
        {"no warehouse", QDate(2026, 12, 10), {noStorage}, "G1仓库编码为空,不能存盘!", Messages::Icon::Error},
        {"too little stock", QDate(2026, 12, 10), {line("G1", 6, 2), line("G1", 6, 2)},
         "G1 库存数量不足!\n库存为:10,少了2", Messages::Icon::Error},
    };
    // Every case must show exactly one message and leave both tables and the stock alone, so a
    // check that lets a save run on after its refusal is caught. The two lines of 6 would each
    // pass against 10; together they need 12 and are 2 short.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        msgs().clear();
        // The answer is queued for every case, but only the one with the question icon asks for
        // it; there it means that the document is not saved.
        msgs().answerNo();
        auto h = header(c.date);
        EXPECT_TRUE(add("QC", c.lines, &h).isEmpty());
        ASSERT_EQ(msgs().shown().size(), 1) << msgs().texts().join("|").toStdString();
        EXPECT_EQ(msgs().shown()[0].text, c.message);
        EXPECT_EQ(msgs().shown()[0].icon, c.icon);
        EXPECT_EQ(count("GoodsOtherOut"), 0);
        EXPECT_EQ(count("DetailOtherOut"), 0);
        EXPECT_DOUBLE_EQ(stockQty("G1", "CK1"), 10);
    }
    // One line alone meets the stock row's own figures.
    msgs().clear();
    EXPECT_TRUE(add("QC", {line("G1", 13, 2)}).isEmpty());
    EXPECT_EQ(msgs().lastText(), "G1 库存数量不足!\n库存为:10,少了3");
}

TEST_F(SingleStockTest, CostPriceAskedForGoodsTheWarehouseNeverHeld) {
    // Cancelled: the save ends silently, nothing written.
    EXPECT_TRUE(add("QC", {line("G2", 4, 3)}).isEmpty());
    EXPECT_EQ(asked, QStringList{QStringLiteral("G2/商品G2 CK1/一号库")});
    EXPECT_TRUE(msgs().shown().isEmpty());
    // A cancelled question must not leave a stock row behind, or the next save would find a cost
    // price and ask nothing.
    EXPECT_TRUE(stock("G2", "CK1").isEmpty());

    // Confirmed at 5.00: the row stays, the issue is refused all the same.
    costAnswer = 5.0;
    EXPECT_TRUE(add("QC", {line("G2", 4, 3)}).isEmpty());
    EXPECT_EQ(msgs().lastText(), "G2 库存数量不足!\n库存为:0,少了4");
    // The confirmed price is kept even though the document was refused, so G2 in CK1 has a cost
    // price from here on.
    EXPECT_DOUBLE_EQ(stock("G2", "CK1").value("CostPrice").toDouble(), 5);
    EXPECT_EQ(count("GoodsOtherOut"), 0);

    // A receipt of goods new to CK2 asks too and enters at the price given.
    const QString no = add("QJ", {line("G2", 4, 3, "CK2")});
    ASSERT_FALSE(no.isEmpty());
    const Row l = storedLines("QJ", no).value(0);
    EXPECT_DOUBLE_EQ(rowValue(l, "CostPrice").toDouble(), 5);
    EXPECT_DOUBLE_EQ(rowValue(l, "CostSum").toDouble(), 20);
    EXPECT_DOUBLE_EQ(stockCost("G2", "CK2"), 20);
    EXPECT_TRUE(stockHolds());
}

TEST_F(SingleStockTest, NegativeCostPriceRefusedUnlessWaived) {
    // The row exists and holds a price, so nothing is asked; it is the sign of that price that
    // stops the save.
    setStock("G1", "CK1", 0, -1.5, 0);
    EXPECT_TRUE(add("QJ", {line("G1", 1, 2)}).isEmpty());
    EXPECT_EQ(msgs().lastText(), QStringLiteral("G1库存成本价(-1.5)小于0不能保存,请先到\"库存调价(成本)\"调整成本价?"));
    // With the hint switched off the very same line is accepted.
    qv::session().NoCostPriceHint = true;
    EXPECT_FALSE(add("QJ", {line("G1", 1, 2)}).isEmpty());
}

TEST_F(SingleStockTest, EditedQuantitiesCountTheStoredLineBack) {
    // An issue of 8 from 10: 2 left.
    openingAt("G1", "CK1", 10, 2, 20);
    const QString out = add("QC", {line("G1", 8, 2)});
    ASSERT_FALSE(out.isEmpty());
    Row l = storedLines("QC", out).value(0);
    // Raising 8 to 11 takes 3 more while 2 are left, so it is 1 short. Raising it to 10 takes
    // exactly the 2 that remain.
    l.insert("Quantity", 11);
    EXPECT_FALSE(edit("QC", out, {l}));
    EXPECT_EQ(msgs().lastText(), "G1 库存数量不足!\n库存为:2,少了1");
    l.insert("Quantity", 10);
    EXPECT_TRUE(edit("QC", out, {l})) << msgs().texts().join("|").toStdString();
    EXPECT_DOUBLE_EQ(stockQty("G1", "CK1"), 0);

    // A receipt of 8 of which 7 went out again: 1 left.
    openingAt("G2", "CK1", 0, 2, 0);
    const QString in = add("QJ", {line("G2", 8, 2)});
    ASSERT_FALSE(add("QC", {line("G2", 7, 2)}).isEmpty());
    Row r = storedLines("QJ", in).value(0);
    // Lowering a receipt works the other way round: from 8 to 6 takes 2 out of the warehouse,
    // which has 1. Down to 7 takes that 1 and leaves nothing.
    r.insert("Quantity", 6);
    EXPECT_FALSE(edit("QJ", in, {r}));
    EXPECT_EQ(msgs().lastText(), "G2 库存数量不足!\n库存为:1,少了1");
    r.insert("Quantity", 7);
    EXPECT_TRUE(edit("QJ", in, {r}));
    // Deleting it now would leave the warehouse below nothing.
    msgs().clear();
    EXPECT_FALSE(remove("QJ", in));
    EXPECT_EQ(msgs().lastText(), "G2 库存数量不足,不能删除!\n仓库:CK1,库存为:0,少了7");
    EXPECT_EQ(count("GoodsOtherIn"), 1);
    EXPECT_TRUE(stockHolds());
}

TEST_F(SingleStockTest, AServiceLinesStoredQuantityCountsBackLikeAnyGoods) {
    // The service holds nothing in CK1; both documents were saved while
    // negative stock was allowed, and moved nothing.
    openingAt("SV", "CK1", 0, 1, 0);
    // Negative stock must be allowed for the issue to be saved at all, since the warehouse holds
    // 0. It is switched off again before the edits so that their checks apply.
    qv::session().AllowNegativeStock = true;
    const QString out = add("QC", {line("SV", 5, 50)});
    const QString in = add("QJ", {line("SV", 5, 50)});
    ASSERT_FALSE(out.isEmpty());
    ASSERT_FALSE(in.isEmpty());
    qv::session().AllowNegativeStock = false;
    // The issue saved unchanged: the 5 it stored count back.
    EXPECT_TRUE(edit("QC", out, storedLines("QC", out))) << msgs().texts().join("|").toStdString();
    // The receipt lowered below what it stored: 3 short.
    Row r = storedLines("QJ", in).value(0);
    r.insert("Quantity", 2);
    msgs().clear();
    EXPECT_FALSE(edit("QJ", in, {r}));
    EXPECT_EQ(msgs().texts(), QStringList{"SV 库存数量不足!\n库存为:0,少了3"});
    // The refused edit must leave the stored line at its 5.
    EXPECT_DOUBLE_EQ(storedLines("QJ", in).value(0).value("Quantity").toDouble(), 5);
    EXPECT_DOUBLE_EQ(stockQty("SV", "CK1"), 0);
    EXPECT_TRUE(stockHolds());
}

TEST_F(SingleStockTest, RedReversalsAreNotDeletedInAnyMember) {
    openingAt("G1", "CK1", 10, 2, 20);
    for (const SingleStockKind& k : qv::singleStockKinds()) {
        SCOPED_TRACE(k.prefix.toStdString());
        const QString no = add(k.prefix, {line("G1", 1, 2)});
        ASSERT_FALSE(no.isEmpty());
        // The flag is set in the database directly. The table name differs by kind and cannot be a
        // bound parameter, so it is put into the text, while the number is bound.
        db().execute(QString("UPDATE %1 SET isRed = 1 WHERE BillNo = :b").arg(k.masterTable), {{"b", no}});
        // Read anew for each kind, because the undeleted document of the kind before has already
        // moved the stock.
        const double before = stockQty("G1", "CK1");
        msgs().clear();
        EXPECT_FALSE(remove(k.prefix, no));
        ASSERT_EQ(msgs().shown().size(), 1);
        EXPECT_EQ(msgs().lastText(), "此单是红冲单,不能删除!");
        EXPECT_EQ(count(k.masterTable, "BillNo = :b", {{"b", no}}), 1);
        EXPECT_DOUBLE_EQ(stockQty("G1", "CK1"), before);
    }
}

// --- line arithmetic and the recipe pull ------------------------------------

TEST_F(SingleStockTest, SecondUnitQuantityAndEmptyLines) {
    db().execute("UPDATE Goods SET QtyRate = 12 WHERE Id = 'G1'");
    SingleStockBill other(db(), kindOf("QJ"));
    Row l{{"GoodsId", "G1"}, {"QtyRate", 12.0}, {"Price", 1.5}};
    // 3 second units at a rate of 12 make 36 pieces, and 36 x 1.5 makes the amount 54.
    ASSERT_TRUE(other.QtyUnitSetText(l, "3"));
    EXPECT_DOUBLE_EQ(rowValue(l, "Quantity").toDouble(), 36);
    EXPECT_DOUBLE_EQ(rowValue(l, "Sums").toDouble(), 54);
    // Text that is not a number is refused by the return value.
    EXPECT_FALSE(other.QuantitySetText(l, "Quantity", "x"));

    // A line without goods: left alone, except by the borrowing kinds.
    Row empty{{"Price", 2.0}, {"Quantity", 4.0}};
    ASSERT_TRUE(other.QtyUnitSetText(empty, "3"));
    EXPECT_DOUBLE_EQ(rowValue(empty, "Quantity").toDouble(), 4);
    SingleStockBill borrowed(db(), kindOf("JR"));
    // The borrowing kind works the line out all the same. The row has no rate, so its quantity
    // falls from 4 to 0 and the amount with it.
    ASSERT_TRUE(borrowed.QtyUnitSetText(empty, "3"));
    EXPECT_DOUBLE_EQ(rowValue(empty, "Quantity").toDouble(), 0);
    EXPECT_DOUBLE_EQ(rowValue(empty, "Sums").toDouble(), 0);
}

TEST_F(SingleStockTest, DefaultPricesByKind) {
    openingAt("G1", "CK1", 10, 2.346, 23.46);
    // G2 has no stock row in CK1; its InPrice is 3.
    for (const char* prefix : {"QJ", "QC", "LR", "JR", "JC", "LC"}) {
        SCOPED_TRACE(prefix);
        auto b = bill(prefix);
        // The CostPrice of 7 is planted to show that filling the price resets it to 0, so a stale
        // cost cannot ride along into the save.
        Row held{{"GoodsId", "G1"}, {"CostPrice", 7.0}};
        b->FillLinePrice(held);
        EXPECT_DOUBLE_EQ(rowValue(held, "Price").toDouble(), 2.35);
        EXPECT_DOUBLE_EQ(rowValue(held, "CostPrice").toDouble(), 0);
        EXPECT_EQ(rowValue(held, "StorageNo").toString(), "CK1");
        Row missing{{"GoodsId", "G2"}};
        b->FillLinePrice(missing);
        // For the material issue a missing stock row leaves the price unset, while the other kinds
        // fall back to the goods' InPrice. The check is on validity, since a price of 0 would be a
        // different result.
        if (QString(prefix) == "LC")
            EXPECT_FALSE(rowValue(missing, "Price").isValid());
        else
            EXPECT_DOUBLE_EQ(rowValue(missing, "Price").toDouble(), 3);
    }
}

TEST_F(SingleStockTest, RecipePullScalesByTheBillAndTheProductCount) {
    openingAt("G1", "CK1", 10, 2.346, 23.46);
    db().execute("INSERT INTO GoodsMix (BillNo, ProcGoodsId, ProcQty) VALUES ('PL1', 'G2', 5)");
    // Inserted in reverse, so the expected order G1, G2 can only come from ItemIndex.
    db().execute("INSERT INTO DetailGsMix (BillNo, ItemIndex, GoodsId, Quantity) VALUES "
                 "('PL1', 2, 'G2', 0.123456), ('PL1', 1, 'G1', 0.3)");
    auto b = bill("LC");
    // Quantity per product times the two factors: 0.3 x 5 x 2 = 3. The price is the rounded
    // warehouse cost, and 3 x 2.35 = 7.05.
    const QList<Row> two = b->recipeLines("PL1", 5, 2);
    ASSERT_EQ(two.size(), 2);
    EXPECT_EQ(rowValue(two[0], "GoodsId").toString(), "G1");
    EXPECT_DOUBLE_EQ(rowValue(two[0], "Quantity").toDouble(), 3);
    EXPECT_DOUBLE_EQ(rowValue(two[0], "Price").toDouble(), 2.35);
    EXPECT_DOUBLE_EQ(rowValue(two[0], "Sums").toDouble(), 7.05);
    EXPECT_EQ(rowValue(two[0], "StorageNo").toString(), "CK1");
    // Not held in CK1: no price, no amount. Every digit of the quantity kept.
    EXPECT_DOUBLE_EQ(rowValue(two[1], "Quantity").toDouble(), 0.123456 * 10);
    const QList<Row> one = b->recipeLines("PL1", 5, 1);
    // 0.123456 x 5 = 0.61728; rounding to two decimals would give 0.62.
    EXPECT_DOUBLE_EQ(rowValue(one[1], "Quantity").toDouble(), 0.61728);
    EXPECT_FALSE(rowValue(one[1], "Price").isValid());
    EXPECT_FALSE(rowValue(one[1], "Sums").isValid());
    EXPECT_TRUE(b->recipeLines("", 5, 1).isEmpty());
}

// --- printing ----------------------------------------------------------------

TEST_F(SingleStockTest, HeaderPrintRowOfEachKind) {
    openingAt("G1", "CK1", 10, 2, 20);
    for (const SingleStockKind& k : qv::singleStockKinds()) {
        SCOPED_TRACE(k.prefix.toStdString());
        const QString no = add(k.prefix, {line("G1", 1, 2), line("G1", 2, 2)});
        ASSERT_FALSE(no.isEmpty());
        const qv::PrintStatement p = bill(k.prefix)->printMaster(no);
        const QList<Row> rows = db().rows(p.sql, p.params);
        // The document has two lines but prints one header row, with their quantities 1 + 2 and
        // amounts 2 + 4 summed.
        ASSERT_EQ(rows.size(), 1);
        const Row& r = rows[0];
        EXPECT_EQ(r.value(QStringLiteral("单号")).toString(), no);
        EXPECT_DOUBLE_EQ(r.value(QStringLiteral("总数量")).toDouble(), 3);
        EXPECT_DOUBLE_EQ(r.value(QStringLiteral("总金额")).toDouble(), 6);
        // The borrowing kinds, JR and JC, print the department under the counterparty's heading
        // and have no clerk column. QJ does not match, as its prefix merely ends in J.
        const bool borrowing = k.prefix.startsWith('J');
        EXPECT_EQ(r.value(borrowing ? QStringLiteral("对方单位") : QStringLiteral("部门")).toString(),
                  QStringLiteral("仓储部"));
        EXPECT_EQ(r.contains(QStringLiteral("经办人")), !borrowing);
        // The type column appears exactly for the kinds that name one in typeColumn.
        EXPECT_EQ(r.contains(QStringLiteral("入仓类型")) || r.contains(QStringLiteral("出仓类型")),
                  !k.typeColumn.isEmpty());
    }
}

}  // namespace
