// Assembly and disassembly bills: validation, posting of both grids and
// taking it back at edit and delete.
#include "stock_documents_fixture.h"
#include "foundation/common.h"
#include "documents/assembly_bill.h"

namespace {

using qv::Row;

// Saves, edits and deletes assembly bills in a test database and checks what they leave in the
// stock, the ledger and the two detail tables. The helpers form one path: line() builds a row on
// the warehouse's present price, add() saves a new bill and hands back its number, and edit() and
// remove() start from what that bill stored. Lower lines bring goods into stock and the upper
// lines, the components, take them out. Stock therefore has to be set up before line() is called,
// and an empty number from add() means that the save was refused.
class AssemblyBillTest : public qvtest::StockDocFixture {
protected:
    // The base SetUp goes first because addGoods() and db() work on what it prepares. Every name
    // is overwritten with the code, so expected messages and ledger briefs can spell goods by
    // their code, whichever of the two columns the text is taken from.
    void SetUp() override {
        StockDocFixture::SetUp();
        addGoods("P1", 0, 40);
        db().execute("UPDATE Goods SET Name = Id");
    }

    // Each call builds a fresh header, so a test can blank one warehouse name in its copy without
    // touching the other cases. Goods go out of CK1 and come into CK2.
    qv::AssemblyHeader header() {
        qv::AssemblyHeader h;
        h.date = QDate(2026, 12, 10);
        h.outCode = h.outName = "CK1";
        h.inCode = h.inName = "CK2";
        h.clerkCode = "E01";
        h.clerkName = QStringLiteral("张三");
        h.remark = QStringLiteral("组装");
        return h;
    }
    // A line as the window fills it: goods, the warehouse's price, then the
    // quantity typed (and a price typed when given).
    Row line(const QString& goods, const QString& storage, double qty, std::optional<double> price = {}) {
        // The quantity goes in last, when the price it is multiplied by already stands. The
        // numbers pass as text with up to 15 significant digits, so 37.75 arrives as "37.75".
        // EXPECT is used because the ASSERT macros return void and do not compile in a function
        // that returns a Row.
        qv::AssemblyBill bill(db());
        Row l{{"GoodsId", goods}, {"GoodsName", goods}};
        bill.FillPrice(l, storage, storage);
        if (price) EXPECT_TRUE(qv::AssemblyBill::QuantitySetText(l, "Price", QString::number(*price, 'g', 15)));
        EXPECT_TRUE(qv::AssemblyBill::QuantitySetText(l, "Quantity", QString::number(qty, 'g', 15)));
        return l;
    }
    // Saves a new bill: `down` goes into stock, `up` comes out.
    QString add(QList<Row> down, QList<Row> up, const qv::AssemblyHeader& h) {
        // A new bill object for each save carries nothing over from the one before except the
        // database. The number is read after the save, since until then the bill goes by the
        // kNewBillNo placeholder. askCost is copied in here, so a changed answer takes effect at
        // the next add(); edit() does not pass it on.
        qv::AssemblyBill bill(db());
        bill.header = h;
        bill.components = std::move(up);
        bill.AskCostPrice = askCost;
        Row master{{"BillNo", qv::kNewBillNo}};
        if (!bill.SaveBill(qv::BillState::Add, qv::kNewBillNo, master, down)) return {};
        return bill.CurrentBillNo();
    }
    QString add(QList<Row> down, QList<Row> up) { return add(std::move(down), std::move(up), header()); }
    // Saves a stored bill again, its stored lines unless others are given.
    bool edit(const QString& no, std::optional<QList<Row>> down = std::nullopt,
              std::optional<QList<Row>> up = std::nullopt) {
        // The header is the standard one again, not the stored one. The lists are optional so that
        // "not given" (keep the stored lines) stays distinct from a list that is given but empty
        // (save without lines).
        qv::AssemblyBill bill(db());
        bill.header = header();
        bill.components = up ? *up : bill.StoredComponents(no);
        Row master = bill.StoredMaster(no);
        QList<Row> lines = down ? *down : bill.StoredLines(no);
        return bill.SaveBill(qv::BillState::Edit, no, master, lines);
    }
    bool remove(const QString& no) {
        qv::AssemblyBill bill(db());
        // The master row is read afresh for each delete, so a flag that a test has just set by
        // SQL, such as isRed, is in the row handed over.
        return bill.DeleteBill(no, bill.StoredMaster(no));
    }
    // Rows come in the order of Id, but Id itself is not selected. Two calls before and after an
    // edit therefore compare equal when the contents agree, even if the rows were written anew
    // under other ids.
    QList<Row> ledger(const QString& no) {
        return db().rows("SELECT OpType, GoodsId, StorageNo, InQty, Inprice, InCostSum, InSum, OutQty, OutPrice, "
                         "OutCostSum, OutSum, Brief, ItemIndex, Dates FROM GsInOutDlt WHERE BillNo = :b ORDER BY Id",
                         {{"b", no}});
    }
    std::function<std::optional<double>(const QString&, const QString&)> askCost;
};

TEST_F(AssemblyBillTest, PartsLeaveAtCostAndTheProductComesInAtItsAmountUntilTheDelete) {
    // The first case traced: 10 parts for 123.5 cost 12.35 each, so 3 of them take 37.05 along and
    // leave 7 worth 86.45. The product does not take over that cost; its typed amount of 75.5 over
    // 2 pieces gives 37.75.
    struct Case {
        const char* what;
        double partQty, partSum, used, made, amount;
        double partLeftQty, partLeftSum, partCost, partCostSum, productPrice;
    };
    const QList<Case> cases{
        {"3 of a part at 12.35 into 2 products for 75.50", 10, 123.5, 3, 2, 75.5, 7, 86.45, 12.35, 37.05, 37.75},
        {"2 parts at 30 into 1 product for 100", 5, 150, 2, 1, 100, 3, 90, 30, 60, 100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The cases share one database, and the part given back by the first delete is still in
        // stock. Left there, 10 for 123.5 could blend with the next opening of 5 for 150 and spoil
        // the expected unit cost of 30. The opening records go together with the stock so that the
        // two still agree for stockHolds().
        db().execute("DELETE FROM GoodsStock");
        db().execute("DELETE FROM FirstStock");
        opening("G1", "CK1", c.partQty, c.partSum);
        // The product's price is typed as amount / made, 75.5 / 2 = 37.75. The part gets no typed
        // price and leaves at the warehouse's cost.
        const QString no = add({line("P1", "CK2", c.made, c.amount / c.made)}, {line("G1", "CK1", c.used)});
        ASSERT_TRUE(no.startsWith("ZC")) << msgs().lastText().toStdString();

        EXPECT_DOUBLE_EQ(stockQty("G1", "CK1"), c.partLeftQty);
        EXPECT_DOUBLE_EQ(stockCost("G1", "CK1"), c.partLeftSum);
        const Row part = db().row("SELECT * FROM DetailComb1 WHERE BillNo = :b", {{"b", no}});
        EXPECT_DOUBLE_EQ(part.value("CostPrice").toDouble(), c.partCost);
        EXPECT_DOUBLE_EQ(part.value("CostSum").toDouble(), c.partCostSum);
        EXPECT_EQ(part.value("ItemIndex").toInt(), 1);
        const Row product = stock("P1", "CK2");
        EXPECT_DOUBLE_EQ(product.value("Quantity").toDouble(), c.made);
        EXPECT_DOUBLE_EQ(product.value("CostPrice").toDouble(), c.productPrice);
        EXPECT_DOUBLE_EQ(product.value("CostSum").toDouble(), c.amount);

        // The lower grid is posted ahead of the upper one, so the receipt of the product is the
        // first row and the issue of the part the second.
        const QList<Row> rows = ledger(no);
        ASSERT_EQ(rows.size(), 2);
        const Row in = rows[0], out = rows[1];
        EXPECT_EQ(in.value("OpType").toString(), QStringLiteral("组拆入仓"));
        EXPECT_DOUBLE_EQ(in.value("InQty").toDouble(), c.made);
        EXPECT_DOUBLE_EQ(in.value("Inprice").toDouble(), c.productPrice);
        EXPECT_DOUBLE_EQ(in.value("InCostSum").toDouble(), c.amount);
        EXPECT_DOUBLE_EQ(in.value("InSum").toDouble(), c.amount);
        EXPECT_EQ(in.value("Brief").toString(), QStringLiteral("组拆入仓【P1】 仓库:CK2:张三:组装"));
        EXPECT_EQ(in.value("Dates").toString(), "2026-12-10");
        EXPECT_EQ(out.value("OpType").toString(), QStringLiteral("组拆出仓"));
        EXPECT_DOUBLE_EQ(out.value("OutQty").toDouble(), c.used);
        EXPECT_DOUBLE_EQ(out.value("OutPrice").toDouble(), c.partCost);
        EXPECT_DOUBLE_EQ(out.value("OutCostSum").toDouble(), c.partCostSum);
        EXPECT_DOUBLE_EQ(out.value("OutSum").toDouble(), c.partCostSum);
        EXPECT_EQ(out.value("Brief").toString(), QStringLiteral("组拆出仓【G1】仓库:CK1:张三:组装"));

        // The two totals need not match: 75.5 comes in against 37.05 going out. The first is the
        // products' amount, the second the parts' cost.
        const Row master = db().row("SELECT * FROM GoodsComb WHERE BillNo = :b", {{"b", no}});
        EXPECT_DOUBLE_EQ(master.value("TotalInSum").toDouble(), c.amount);
        EXPECT_DOUBLE_EQ(master.value("TotalOutSum").toDouble(), c.partCostSum);
        EXPECT_EQ(master.value("Clerk").toString(), "E01");
        EXPECT_TRUE(stockHolds());

        // The delete gives the part back at its stored cost and takes the
        // product out: at nothing left, the plain mean of the old cost price
        // and the line's price.
        db().execute("UPDATE GoodsStock SET CostPrice = CostPrice + 1 WHERE GoodsId = 'P1'");
        ASSERT_TRUE(remove(no)) << msgs().lastText().toStdString();
        EXPECT_DOUBLE_EQ(stockQty("G1", "CK1"), c.partQty);
        EXPECT_DOUBLE_EQ(stockCost("G1", "CK1"), c.partSum);
        EXPECT_DOUBLE_EQ(stockQty("P1", "CK2"), 0);
        EXPECT_DOUBLE_EQ(stockCost("P1", "CK2"), 0);
        // In the first case the cost price was raised to 38.75 and the line's price is 37.75, so
        // the row is left with (38.75 + 37.75) / 2 = 38.25.
        EXPECT_DOUBLE_EQ(stock("P1", "CK2").value("CostPrice").toDouble(), c.productPrice + 0.5);
        EXPECT_TRUE(ledger(no).isEmpty());
        EXPECT_EQ(count("DetailComb1"), 0);
        EXPECT_EQ(count("DetailComb2"), 0);
        EXPECT_EQ(count("GoodsComb"), 0);
        EXPECT_TRUE(stockHolds());
    }
}

TEST_F(AssemblyBillTest, AnEditSavedUnchangedKeepsTheCostThePartsLeftWith) {
    opening("G1", "CK1", 10, 123.5);
    const QString no = add({line("P1", "CK2", 2, 37.75)}, {line("G1", "CK1", 3)});
    ASSERT_FALSE(no.isEmpty()) << msgs().lastText().toStdString();
    // The part's cost moves meanwhile: 7 at 12.35 and 7 bought at 20.
    ASSERT_FALSE(addIn({inLine("G1", "CK1", 7, 20)}).isEmpty()) << msgs().lastText().toStdString();
    const QList<Row> before = ledger(no);
    const double qty = stockQty("G1", "CK1"), sum = stockCost("G1", "CK1");

    // The 14 parts in stock are now worth 86.45 + 140 = 226.45, or 16.175 each. The edit gives 3
    // back for the stored 37.05 and takes them out for the same sum, so nothing moves. Leaving at
    // 16.175 instead would shift 11.475 from the stock to the bill.
    ASSERT_TRUE(edit(no)) << msgs().lastText().toStdString();
    EXPECT_DOUBLE_EQ(stockQty("G1", "CK1"), qty);
    EXPECT_DOUBLE_EQ(stockCost("G1", "CK1"), sum);
    EXPECT_DOUBLE_EQ(stockQty("P1", "CK2"), 2);
    EXPECT_DOUBLE_EQ(stockCost("P1", "CK2"), 75.5);
    EXPECT_EQ(ledger(no), before);
    EXPECT_TRUE(stockHolds());

    // A part line whose cost price is 0 goes out again at the cost of now.
    qv::AssemblyBill bill(db());
    QList<Row> parts = bill.StoredComponents(no);
    qv::setRowValue(parts[0], "CostPrice", 0.0);
    ASSERT_TRUE(edit(no, std::nullopt, parts)) << msgs().lastText().toStdString();
    const double now = stock("G1", "CK1").value("CostPrice").toDouble();
    const Row stored = db().row("SELECT * FROM DetailComb1 WHERE BillNo = :b", {{"b", no}});
    EXPECT_NE(stored.value("CostPrice").toDouble(), 12.35);
    EXPECT_NEAR(stored.value("CostSum").toDouble(), qv::RoundTo(2, 3 * stored.value("CostPrice").toDouble()), 0.011);
    // With the 3 counted back the stock is 17 for 263.5, which is 15.5 each. When the line leaves
    // at that cost the remaining 14 keep it, so the stock's price and the line's have to agree;
    // the tolerance is for rounding.
    EXPECT_NEAR(now, stored.value("CostPrice").toDouble(), 0.01);
    EXPECT_TRUE(stockHolds());
}

TEST_F(AssemblyBillTest, ADisassemblyWithServicesStoresEveryLineAndPostsTheGoodsOnly) {
    qv::session().PostOnAudit = true;  // the bill posts at save all the same
    opening("P1", "CK1", 2, 100);
    // P1 stands at 50 apiece and one of the two is taken apart. The service SV sits in both grids,
    // to show that it counts in the totals (30 + 5 + 20 = 55 coming in) without touching the
    // stock.
    const QString no = add({line("G1", "CK2", 3, 10), line("SV", "CK2", 1, 5), line("G2", "CK2", 1, 20)},
                           {line("P1", "CK1", 1), line("SV", "CK1", 2, 4)});
    ASSERT_FALSE(no.isEmpty()) << msgs().lastText().toStdString();
    EXPECT_DOUBLE_EQ(stockQty("P1", "CK1"), 1);
    EXPECT_DOUBLE_EQ(stockCost("P1", "CK1"), 50);
    EXPECT_DOUBLE_EQ(stockQty("G1", "CK2"), 3);
    EXPECT_DOUBLE_EQ(stockCost("G2", "CK2"), 20);
    EXPECT_EQ(count("GoodsStock", "GoodsId = 'SV'"), 0);
    EXPECT_EQ(count("DetailComb1", "BillNo = :b", {{"b", no}}), 2);
    EXPECT_EQ(count("DetailComb2", "BillNo = :b", {{"b", no}}), 3);
    EXPECT_EQ(count("GsInOutDlt", "GoodsId = 'SV'"), 0);
    // The three rows are P1 going out and G1 and G2 coming in.
    EXPECT_EQ(count("GsInOutDlt", "BillNo = :b", {{"b", no}}), 3);
    const Row master = db().row("SELECT * FROM GoodsComb WHERE BillNo = :b", {{"b", no}});
    EXPECT_DOUBLE_EQ(master.value("TotalInSum").toDouble(), 55);
    EXPECT_DOUBLE_EQ(master.value("TotalOutSum").toDouble(), 58);  // the part's 50 at cost and the service's 8
    EXPECT_TRUE(stockHolds());

    // The counts have to stay at 3 and 2 after the edit: its lines and postings replace the stored
    // ones. Written in addition, they would come to 6 and 4.
    ASSERT_TRUE(edit(no)) << msgs().lastText().toStdString();
    EXPECT_EQ(count("GsInOutDlt", "BillNo = :b", {{"b", no}}), 3);
    EXPECT_EQ(count("DetailComb1", "BillNo = :b", {{"b", no}}), 2);
    EXPECT_TRUE(stockHolds());
    ASSERT_TRUE(remove(no)) << msgs().lastText().toStdString();
    EXPECT_DOUBLE_EQ(stockQty("P1", "CK1"), 2);
    EXPECT_DOUBLE_EQ(stockCost("P1", "CK1"), 100);
    EXPECT_DOUBLE_EQ(stockQty("G1", "CK2"), 0);
    EXPECT_EQ(count("GoodsStock", "GoodsId = 'SV'"), 0);
    EXPECT_TRUE(stockHolds());
}

TEST_F(AssemblyBillTest, ValidationRefusesInOrderWithTheLinesMessages) {
    // The cases are measured against this stock: 10 of G1 in CK1 and 2 of G2 in CK2. P1 has a row
    // without quantity or cost in CK1 and no row at all in CK2, which leads to two different
    // messages.
    opening("G1", "CK1", 10, 50);
    opening("G2", "CK2", 2, 6);
    db().execute("INSERT INTO GoodsStock (GoodsId, StorageNo, Quantity, CostPrice, CostSum) "
                 "VALUES ('P1', 'CK1', 0, 0, 0)");
    qv::AssemblyHeader noOut = header(), noIn = header();
    noOut.outName.clear();
    noIn.inName.clear();
    struct Case {
        const char* what;
        QList<Row> down, up;
        qv::AssemblyHeader h;
        QString message;
    };
    // Some cases carry two faults to pin the order of the checks: a zero line below is reported
    // before a zero line above, and P1's missing cost before its missing quantity. Lines of the
    // same goods are added up, so 6 and 5 lack 1 against a stock of 10 although either alone would
    // fit.
    const QList<Case> cases{
        {"no out-warehouse", {line("P1", "CK2", 1, 5)}, {}, noOut, QStringLiteral("请输入出货仓,否则不能保存!")},
        {"no in-warehouse", {line("P1", "CK2", 1, 5)}, {}, noIn, QStringLiteral("请输入入货仓,否则不能保存!")},
        {"no lower line", {}, {line("G1", "CK1", 1)}, header(), QStringLiteral("请输入业务明细数据,否则不能保存!")},
        {"a lower line of nothing", {line("P1", "CK2", 0, 5)}, {line("G1", "CK1", 0)}, header(),
         QStringLiteral("表格2中P1数量为零,不能存盘!")},
        {"a lower line taking out more than there is", {line("G2", "CK2", -3, 3)}, {}, header(),
         QStringLiteral("G2 库存数量不足!\n库存为:2,少了1")},
        {"a negative lower line without stock", {line("P1", "CK2", -1, 3)}, {}, header(),
         QStringLiteral("P1 没有库存数量!")},
        {"an upper line of nothing", {line("P1", "CK2", 1, 5)}, {line("G1", "CK1", 0)}, header(),
         QStringLiteral("表格1中G1数量为零,不能存盘!")},
        {"an upper part at no cost", {line("P1", "CK2", 1, 5)}, {line("P1", "CK1", 1)}, header(),
         QStringLiteral("P1库存成本价(0)小于等于0不能保存,请先到\"库存调价(成本)\"调整成本价?")},
        {"two upper lines together above the stock", {line("P1", "CK2", 1, 5)},
         {line("G1", "CK1", 6), line("G1", "CK1", 5)}, header(), QStringLiteral("G1 库存数量不足!\n库存为:10,少了1")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        msgs().clear();
        EXPECT_TRUE(add(c.down, c.up, c.h).isEmpty());
        EXPECT_EQ(msgs().lastText(), c.message);
        // Exactly one message means that the checks stop at the first refusal. The log is cleared
        // for each case so that this count holds.
        EXPECT_EQ(msgs().shown().size(), 1);
    }
    EXPECT_EQ(count("GoodsComb"), 0);
    EXPECT_TRUE(stockHolds());
}

TEST_F(AssemblyBillTest, AnEditCountsTheStoredLinesBack) {
    opening("G2", "CK1", 10, 30);
    // An empty upper grid is accepted: the bill then only brings goods in.
    const QString no = add({line("G2", "CK2", 5, 3)}, {});
    ASSERT_FALSE(no.isEmpty()) << msgs().lastText().toStdString();
    // 1 of the 5 leaves again: 4 in stock. 5 down to 2 leaves 1.
    ASSERT_FALSE(add({line("P1", "CK1", 1, 3)}, {line("G2", "CK2", 1)}).isEmpty()) << msgs().lastText().toStdString();
    ASSERT_TRUE(edit(no, QList<Row>{line("G2", "CK2", 2, 3)})) << msgs().lastText().toStdString();
    EXPECT_DOUBLE_EQ(stockQty("G2", "CK2"), 1);
    // With 1 in stock, 2 down to... the stored 2 can drop to nothing only
    // with 2 in stock; taking 3 more out leaves -2.
    ASSERT_TRUE(edit(no, QList<Row>{line("G2", "CK2", 5, 3)}));
    ASSERT_FALSE(add({line("P1", "CK1", 1, 3)}, {line("G2", "CK2", 3)}).isEmpty()) << msgs().lastText().toStdString();
    msgs().clear();
    // The edit up to 5 made the stock 4, and the 3 taken out left 1. Going from 5 down to 2 would
    // give 1 - 5 + 2 = -2, so the message names the 1 in stock now and the 2 that are lacking.
    EXPECT_FALSE(edit(no, QList<Row>{line("G2", "CK2", 2, 3)}));
    EXPECT_EQ(msgs().lastText(), QStringLiteral("G2 库存数量不足!\n库存为:1,少了2"));
    EXPECT_TRUE(stockHolds());
}

TEST_F(AssemblyBillTest, ThePartsCostAskedForStaysWhenTheSaveIsRefused) {
    // Goods and warehouse arrive as two texts joined by a slash. The halves are equal because the
    // fixture gives both the same code and name.
    askCost = [](const QString& goods, const QString& storage) {
        EXPECT_EQ(goods, "G2/G2");
        EXPECT_EQ(storage, "CK1/CK1");
        return std::optional<double>(3);
    };
    EXPECT_TRUE(add({line("P1", "CK2", 1, 5)}, {line("G2", "CK1", 1)}).isEmpty());
    EXPECT_EQ(msgs().lastText(), QStringLiteral("G2 库存数量不足!\n库存为:0,少了1"));
    // The refused save does not undo the answered cost: the stock row stays with quantity 0 and
    // cost 3.
    const Row created = stock("G2", "CK1");
    EXPECT_DOUBLE_EQ(created.value("Quantity").toDouble(), 0);
    EXPECT_DOUBLE_EQ(created.value("CostPrice").toDouble(), 3);
    // Not confirmed: refused without a word.
    askCost = [](const QString&, const QString&) { return std::optional<double>(); };
    // The shortage message of the first save is still in the log, and the next check is for
    // silence.
    msgs().clear();
    EXPECT_TRUE(add({line("P1", "CK2", 1, 5)}, {line("G1", "CK1", 1)}).isEmpty());
    EXPECT_TRUE(msgs().shown().isEmpty());
    EXPECT_EQ(count("GoodsComb"), 0);
}

TEST_F(AssemblyBillTest, ARedReversalIsNotDeletedAndAMissingProductRowComesBack) {
    opening("G1", "CK1", 10, 50);
    const QString no = add({line("P1", "CK2", 1, 20)}, {line("G1", "CK1", 2)});
    ASSERT_FALSE(no.isEmpty());
    db().execute("UPDATE GoodsComb SET isRed = 1");
    EXPECT_FALSE(remove(no));
    EXPECT_EQ(msgs().lastText(), QStringLiteral("此单是红冲单,不能删除!"));
    db().execute("UPDATE GoodsComb SET isRed = 0");
    // The product's row is gone, so taking 1 back out ends at -1, which needs negative stock to be
    // allowed. The row is created again at the line's price of 20, hence a cost sum of -20.
    qv::session().AllowNegativeStock = true;
    db().execute("DELETE FROM GoodsStock WHERE GoodsId = 'P1'");
    ASSERT_TRUE(remove(no));
    const Row back = stock("P1", "CK2");
    EXPECT_EQ(back.value("GoodsId").toString(), "P1");
    EXPECT_DOUBLE_EQ(back.value("Quantity").toDouble(), -1);
    EXPECT_DOUBLE_EQ(back.value("CostSum").toDouble(), -20);
}

}  // namespace
