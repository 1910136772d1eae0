/*
 * Runs RecipeBill against a seeded database: the arithmetic of a line, its default price, the
 * refusals on save, and storing, editing and deleting recipes in GoodsMix and DetailGsMix. A test
 * builds a header with fill and components with line, passes both through save, and reads the
 * outcome back with StoredMaster, StoredLines or plain SQL. Refusals are recognised by the text
 * collected in msgs(), so it is cleared before an attempt whose message matters. Comparing
 * untouched() before and after shows that a recipe leaves stock and money alone.
 */
#include "doc_fixture.h"
#include "documents/recipe_bill.h"
#include "foundation/common.h"
#include "foundation/session.h"
#include "foundation/stock_check.h"

using qv::BillState;
using qv::RecipeBill;
using qv::Row;

namespace {

class RecipeBillTest : public qvtest::DocFixture {
protected:
    void SetUp() override {
        DocFixture::SetUp();
        addGoods("P1", 0, 80);
        addGoods("P2");
        addGoods("M1", 0, 3.456);
        addGoods("M2");
        db().execute("UPDATE Goods SET QtyRate = 12 WHERE Id = 'M1'");
        // The only stock row the fixture adds: 10 pieces at 2.345 make 23.45. M1 thus has a
        // warehouse cost in CK1 but none in CK2, which the default price test relies on.
        setStock("M1", "CK1", 10, 2.345, 23.45);
        db().execute("INSERT INTO Operationer (Id, Name) VALUES ('E01', '张三')");
    }
    // Sums is worked out here as quantity times price, so a row arrives complete without going
    // through the bill's own line arithmetic.
    static Row line(const QString& goods, double qty, double price, const QString& storage = "CK1") {
        return Row{{"GoodsId", goods}, {"Quantity", qty}, {"Price", price}, {"Sums", qty * price},
                   {"StorageNo", storage}};
    }
    void fill(RecipeBill& r, const QString& product, const QString& qty = "2") {
        // Clears what an earlier use of the same bill left behind before setting the fields.
        // Anything a test wants different, such as the date, has to be set after this call.
        r.header = {};
        r.header.date = QDate(2026, 12, 10);
        r.header.procGoodsId = product;
        r.header.procQtyText = qty;
        r.header.clerkCode = "E01";
        r.header.originalNo = "R-1";
        r.header.remark = QStringLiteral("配方");
        // Set by hand and not derived from the lines. It matches the three lines of the storing
        // test, 3 x 2.5 + 1 x 10 + 1 x 0 = 17.5, while other tests save it with unrelated lines.
        r.header.totalSum = 17.5;
    }
    // Stock, stock ledger and money: what a recipe never touches.
    QString untouched() {
        QStringList out;
        for (const auto& r : db().rows("SELECT GoodsId, StorageNo, Quantity, CostPrice, CostSum FROM GoodsStock "
                                       "ORDER BY GoodsId, StorageNo"))
            out << QStringList{r.value("GoodsId").toString(), r.value("StorageNo").toString(),
                               qv::formatNumber(r.value("Quantity").toDouble()),
                               qv::formatNumber(r.value("CostPrice").toDouble())}
                       .join(',');
        // Only the number of ledger and money rows goes in, so an added or removed row shows but a
        // changed one does not.
        out << QString::number(count("GsInOutDlt")) << QString::number(count("FundGetPayDlt"));
        // Each mismatch the stock check reports joins the text, so a new inconsistency also
        // changes the result.
        for (const auto& m : qv::checkStock(db())) out << m.describe();
        return out.join(' ');
    }
    // Returns the bill's number, or an empty string when Save refuses. The lines are taken by
    // value, so the caller's list stays as it was whatever Save does with them.
    QString save(RecipeBill& r, QList<Row> lines, BillState state = BillState::Add,
                 const QString& editNo = qv::kNewBillNo) {
        Row master;
        // An edit hands over the master row as it is stored now; a new bill starts with an empty
        // one.
        if (state == BillState::Edit) master = r.StoredMaster(editNo);
        if (!r.Save(state, editNo, master, lines)) return {};
        return r.CurrentBillNo();
    }
};

TEST_F(RecipeBillTest, LineArithmetic) {
    RecipeBill r(db());
    Row l{{"GoodsId", "M1"}, {"QtyRate", 12.0}};
    ASSERT_TRUE(r.QuantitySetText(l, "Price", "2.5"));
    ASSERT_TRUE(r.QuantitySetText(l, "Quantity", "3"));
    // 3 x 2.5 = 7.5, and 3 pieces at 12 to the second unit are 0.25 of it.
    EXPECT_DOUBLE_EQ(qv::rowValue(l, "Sums").toDouble(), 7.5);
    EXPECT_DOUBLE_EQ(qv::rowValue(l, "QtyUnit").toDouble(), 0.25);
    // The other direction: 1.5 x 12 = 18 pieces, and 18 x 2.5 = 45.
    ASSERT_TRUE(r.QtyUnitSetText(l, "1.5"));
    EXPECT_DOUBLE_EQ(qv::rowValue(l, "Quantity").toDouble(), 18);
    EXPECT_DOUBLE_EQ(qv::rowValue(l, "Sums").toDouble(), 45);
    // A price typed keeps the quantity in the second unit.
    ASSERT_TRUE(r.QuantitySetText(l, "Price", ""));
    // An emptied price counts as 0 and is not refused as text that is no number.
    EXPECT_DOUBLE_EQ(qv::rowValue(l, "Price").toDouble(), 0);
    EXPECT_DOUBLE_EQ(qv::rowValue(l, "Sums").toDouble(), 0);
    EXPECT_DOUBLE_EQ(qv::rowValue(l, "QtyUnit").toDouble(), 1.5);

    // Without a rate the second-unit quantity stays as it was.
    Row norate{{"GoodsId", "M2"}, {"QtyRate", 0.0}, {"QtyUnit", 4.0}, {"Price", 2.0}};
    // With a rate of 0 there is nothing to divide by, so 4 stays and only the amount follows: 5 x
    // 2 = 10.
    ASSERT_TRUE(r.QuantitySetText(norate, "Quantity", "5"));
    EXPECT_DOUBLE_EQ(qv::rowValue(norate, "QtyUnit").toDouble(), 4);
    EXPECT_DOUBLE_EQ(qv::rowValue(norate, "Sums").toDouble(), 10);

    // Text that is no number, or a figure beyond what amounts hold, changes nothing.
    const Row before = l;
    EXPECT_FALSE(r.QuantitySetText(l, "Quantity", "3x"));
    EXPECT_FALSE(r.QuantitySetText(l, "Price", "1e12"));
    // This price is accepted, so the next refusal is due to the product of the two figures: 1e12 x
    // 20 = 2e13.
    ASSERT_TRUE(r.QuantitySetText(l, "Price", "20"));
    EXPECT_FALSE(r.QuantitySetText(l, "Quantity", "1e12")) << "an amount of 2e13 does not fit";
    // Only the price was changed since the copy was taken, so the quantity must still be 18 after
    // the refused entries.
    EXPECT_EQ(qv::rowValue(l, "Quantity"), qv::rowValue(before, "Quantity"));
}

TEST_F(RecipeBillTest, DefaultPriceComesFromTheMaterialWarehouseThenThePurchasePrice) {
    RecipeBill r(db());
    r.header.storageCode = "CK1";
    r.header.storageName = "CK1";
    struct Case {
        const char* goods;
        const char* storage;
        double price;
    };
    // M1 in CK1 takes the stock cost, 2.345 rounded to 2.35. CK2 has no stock of it, so the
    // purchase price 3.456 gives 3.46. M2 has neither figure and XX is no known goods; both get 0
    // without an error.
    for (const Case c : {Case{"M1", "CK1", 2.35}, Case{"M1", "CK2", 3.46}, Case{"M2", "CK1", 0}, Case{"XX", "CK1", 0}}) {
        SCOPED_TRACE(std::string(c.goods) + "@" + c.storage);
        // The name stays CK1 throughout, so the CK2 case also shows that the lookup goes by the
        // code.
        r.header.storageCode = c.storage;
        Row l{{"GoodsId", c.goods}};
        r.FillLinePrice(l);
        EXPECT_DOUBLE_EQ(qv::rowValue(l, "Price").toDouble(), c.price);
        // The warehouse is put on the line even when no price was found.
        EXPECT_EQ(qv::rowValue(l, "StorageNo").toString(), c.storage);
    }
}

TEST_F(RecipeBillTest, ValidationRefusesInOrderAndWritesNothing) {
    qv::session().BooksStartDate = QDateTime(QDate(2026, 1, 1), QTime(0, 0));
    RecipeBill r(db());
    fill(r, "P2");
    // Gives P2 a recipe, which the duplicate case below runs into and the edits further down start
    // from.
    const QString stored1 = save(r, {line("M1", 1, 1)});
    ASSERT_FALSE(stored1.isEmpty());
    struct Case {
        const char* what;
        QDate date;
        QString product;
        QList<Row> lines;
        QString message;
    };
    const QDate ok(2026, 12, 10);
    // Several cases break more than one rule, and the message shows which check comes first. The
    // day before the books start also lacks product and lines, yet the date is named; P2 comes
    // with a zero quantity, yet the existing recipe is named. 4e-7 is above zero as a double but
    // has to be treated as zero.
    const Case cases[] = {
        {"before the books start", QDate(2025, 12, 31), "", {}, QStringLiteral("录单日期小于建帐日期,请重新输入!")},
        {"no product", ok, "", {}, QStringLiteral("输入成品编码,否则不能保存!")},
        {"no line", ok, "P1", {}, QStringLiteral("输入表格明细数据,否则不能保存!")},
        {"product with a recipe", ok, "P2", {line("M1", 0, 1)}, QStringLiteral("此成品已有配料单!")},
        {"zero quantity", ok, "P1", {line("M1", 2, 1), line("M2", 0, 1)}, QStringLiteral("M2数量为零,不能存盘!")},
        {"a quantity that is zero as stored", ok, "P1", {line("M2", 4e-7, 1)}, QStringLiteral("M2数量为零,不能存盘!")},
        {"a quantity below zero", ok, "P1", {line("M1", 2, 1), line("M2", -0.625, 12)},
         QStringLiteral("M2数量小于零,不能存盘!")},
        {"the product as its own component", ok, "P1", {line("M1", 2, 1), line("M2", 1, 1), line("P1", 1, 80)},
         QStringLiteral("第3行配料【P1 商品P1】就是成品本身,不能存盘!")},
        {"the product's code in other letter case", ok, "P1", {line("p1", 1, 80)},
         QStringLiteral("第1行配料【p1 商品P1】就是成品本身,不能存盘!")},
    };
    const int stored = count("DetailGsMix");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fill(r, c.product);
        // Has to follow fill, which sets a date of its own.
        r.header.date = c.date;
        msgs().clear();
        EXPECT_TRUE(save(r, c.lines).isEmpty());
        EXPECT_EQ(msgs().lastText(), c.message);
        // The one recipe is P2's from above; a refused save adds neither a master nor a line.
        EXPECT_EQ(count("GoodsMix"), 1);
        EXPECT_EQ(count("DetailGsMix"), stored);
    }
    // The line refusals are told in an error box.
    EXPECT_EQ(msgs().shown().last().icon, qv::Messages::Icon::Error);
    // A stored recipe edited to take its own product is refused as well.
    fill(r, "P2");
    msgs().clear();
    EXPECT_TRUE(save(r, {line("M1", 1, 1), line("P2", 2, 1)}, BillState::Edit, stored1).isEmpty());
    EXPECT_EQ(msgs().lastText(), QStringLiteral("第2行配料【P2 商品P2】就是成品本身,不能存盘!"));
    ASSERT_EQ(r.StoredLines(stored1).size(), 1);
    EXPECT_EQ(r.StoredLines(stored1).first().value("GoodsId").toString(), "M1");
    // And one edited to take a component back.
    msgs().clear();
    EXPECT_TRUE(save(r, {line("M1", -1, 1)}, BillState::Edit, stored1).isEmpty());
    EXPECT_EQ(msgs().lastText(), QStringLiteral("M1数量小于零,不能存盘!"));
    // SQLite writes a real 1 as 1.0 in text, so this is the single line from the first save,
    // unchanged by both refused edits.
    EXPECT_EQ(db().scalar("SELECT GROUP_CONCAT(GoodsId || ':' || Quantity) FROM DetailGsMix WHERE BillNo = :b",
                          {{"b", stored1}})
                  .toString(),
              "M1:1.0");
    // A closed month, a later date, a header quantity of a half and a price
    // of 0 pass.
    db().execute("INSERT INTO Monstat (Years, Months) VALUES (2026, 11)");
    fill(r, "P1", "0.5");
    // Falls in the month just entered in Monstat.
    r.header.date = QDate(2026, 11, 5);
    EXPECT_FALSE(save(r, {line("M1", 1, 0)}).isEmpty()) << msgs().lastText().toStdString();
}

TEST_F(RecipeBillTest, SavingEditingAndDeletingTouchOnlyTheRecipeTables) {
    const QString before = untouched();
    RecipeBill r(db());
    fill(r, "P1", "");
    // M1 appears twice, once at a price of 0. Both lines have to survive as they are, neither
    // merged nor dropped.
    const QString no = save(r, {line("M1", 3, 2.5), line("M2", 1, 10, "CK2"), line("M1", 1, 0)});
    ASSERT_TRUE(no.startsWith("PL")) << msgs().lastText().toStdString();
    const Row m = r.StoredMaster(no);
    EXPECT_DOUBLE_EQ(m.value("ProcQty").toDouble(), 1) << "an empty quantity makes a recipe for one";
    EXPECT_EQ(m.value("ProcGoodsId").toString(), "P1");
    EXPECT_EQ(m.value("Operationer").toString(), "E01");
    EXPECT_EQ(m.value("Dates").toString(), "2026-12-10");
    // Operator is the user logged in, while Operationer above is the clerk code from the header.
    EXPECT_EQ(m.value("Operator").toString(), qv::session().CurrentUserName);
    EXPECT_DOUBLE_EQ(m.value("TotalSum").toDouble(), 17.5);
    EXPECT_DOUBLE_EQ(m.value("ProcPrice").toDouble(), 0) << "this window never sets it";
    QList<Row> lines = r.StoredLines(no);
    ASSERT_EQ(lines.size(), 3);
    // Positions are numbered from 1 in the order the list was passed.
    for (int i = 0; i < 3; ++i) EXPECT_EQ(lines[i].value("ItemIndex").toInt(), i + 1);
    EXPECT_EQ(lines[1].value("StorageNo").toString(), "CK2");
    EXPECT_EQ(untouched(), before);

    // Saved again (to a goods that has a recipe of its own): not tested.
    fill(r, "P2");
    ASSERT_FALSE(save(r, {line("M2", 5, 1)}).isEmpty());
    fill(r, "P2", "4");
    // The edit moves this recipe from P1 to P2 although P2 has just received one. It keeps its
    // number, and its three lines are replaced by the two given here.
    ASSERT_EQ(save(r, {line("M2", 2, 1), line("M1", 1, 1)}, BillState::Edit, no), no);
    EXPECT_DOUBLE_EQ(r.StoredMaster(no).value("ProcQty").toDouble(), 4);
    EXPECT_EQ(r.StoredLines(no).size(), 2);
    EXPECT_EQ(untouched(), before);

    // A processing quantity of letters is refused, the stored one kept.
    fill(r, "P1", "abc");
    msgs().clear();
    EXPECT_TRUE(save(r, {line("M1", 9, 1)}, BillState::Edit, no).isEmpty());
    EXPECT_EQ(msgs().lastText(), QStringLiteral("'abc'不是有效的数值"));
    EXPECT_EQ(r.StoredLines(no).size(), 2);
    EXPECT_DOUBLE_EQ(r.StoredMaster(no).value("ProcQty").toDouble(), 4);

    // Set before Delete runs, so that a question it asks is answered with Ok.
    msgs().answer(qv::Messages::Button::Ok);
    const Row shown = r.StoredMaster(no);
    ASSERT_TRUE(r.Delete(no, shown));
    EXPECT_EQ(count("GoodsMix", "BillNo = :n", {{"n", no}}), 0);
    EXPECT_EQ(count("DetailGsMix", "BillNo = :n", {{"n", no}}), 0);
    // The recipe left over is also for P2, so deleting goes by bill number and not by product.
    EXPECT_EQ(count("GoodsMix"), 1);
    EXPECT_EQ(untouched(), before);
}

// Readers multiply every component by the quantity the recipe makes: it
// must be a number above zero, new or edited.
TEST_F(RecipeBillTest, TheQuantityMadeIsANumberAboveZero) {
    struct Case {
        const char* typed;
        QString message;  // empty: saved
        double stored;
    };
    // The last figure counts only for cases without a message; the zeros of the refused ones are
    // not read. 0.0000001 is above zero as typed but is refused like 0, and an empty text stands
    // for 1.
    const Case cases[] = {
        {"-1", QStringLiteral("成品数量必须大于零,不能存盘!"), 0},
        {"0", QStringLiteral("成品数量必须大于零,不能存盘!"), 0},
        {"0.0000001", QStringLiteral("成品数量必须大于零,不能存盘!"), 0},
        {"abc", QStringLiteral("'abc'不是有效的数值"), 0},
        {"0.5", {}, 0.5},
        {"", {}, 1},
    };
    for (BillState state : {BillState::Add, BillState::Edit}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(state == BillState::Add ? "new, " : "edited, ") + "'" + c.typed + "'");
            // Without emptying both tables a recipe left by the previous case would make P1 a
            // duplicate and upset the counts below.
            db().execute("DELETE FROM GoodsMix");
            db().execute("DELETE FROM DetailGsMix");
            RecipeBill r(db());
            QString no = qv::kNewBillNo;
            if (state == BillState::Edit) {
                // Stores 2 made from a line of 1. The attempt further down brings a line of 3, so
                // any part of it that got written would show.
                fill(r, "P1", "2");
                no = save(r, {line("M1", 1, 1)});
                ASSERT_FALSE(no.isEmpty());
            }
            fill(r, "P1", c.typed);
            msgs().clear();
            const QString saved = save(r, {line("M1", 3, 1)}, state, no);
            if (c.message.isEmpty()) {
                ASSERT_FALSE(saved.isEmpty()) << msgs().lastText().toStdString();
                EXPECT_DOUBLE_EQ(r.StoredMaster(saved).value("ProcQty").toDouble(), c.stored);
                continue;
            }
            EXPECT_TRUE(saved.isEmpty());
            // Compares the whole list, so a second message after the right one would fail too.
            EXPECT_EQ(msgs().texts(), QStringList{c.message});
            // Nothing written: no new recipe, the stored one as it was.
            EXPECT_EQ(count("GoodsMix"), state == BillState::Add ? 0 : 1);
            if (state == BillState::Edit) {
                EXPECT_DOUBLE_EQ(r.StoredMaster(no).value("ProcQty").toDouble(), 2);
                EXPECT_DOUBLE_EQ(r.StoredLines(no).first().value("Quantity").toDouble(), 1);
            }
        }
    }
    // Told like a line's quantity of zero, in an error box.
    RecipeBill r(db());
    // Uses P2 because the last case of the loop left a recipe for P1, which could bring up the
    // duplicate message instead.
    fill(r, "P2", "0");
    msgs().clear();
    EXPECT_TRUE(save(r, {line("M1", 1, 1)}).isEmpty());
    ASSERT_EQ(msgs().shown().size(), 1);
    EXPECT_EQ(msgs().shown().first().icon, qv::Messages::Icon::Error);
}

TEST_F(RecipeBillTest, ASecondRecipeForAProductIsRefusedInsideTheSaveToo) {
    RecipeBill first(db());
    RecipeBill second(db());
    fill(first, "P1");
    fill(second, "P1");
    // The second workstation passed its check before the first one saved:
    // the check inside the save's transaction refuses it.
    ASSERT_FALSE(save(first, {line("M1", 1, 1)}).isEmpty());
    // Sets the stored master aside so that the trigger can bring it back. The trigger acts only if
    // GoodsMix is empty when a line is inserted, so this test depends on the save writing its
    // lines before its master.
    db().execute("CREATE TEMP TABLE hold AS SELECT * FROM GoodsMix");
    db().execute("DELETE FROM GoodsMix");
    Row master;
    QList<Row> lines{line("M1", 1, 1)};
    // Validation sees no recipe; the write restores the first one's row just
    // before the save's own check runs.
    db().execute("CREATE TEMP TRIGGER back_again AFTER INSERT ON DetailGsMix BEGIN "
                 "INSERT INTO GoodsMix SELECT * FROM hold WHERE NOT EXISTS (SELECT 1 FROM GoodsMix); END");
    msgs().clear();
    EXPECT_FALSE(second.Save(BillState::Add, qv::kNewBillNo, master, lines));
    EXPECT_TRUE(msgs().texts().contains(QStringLiteral("此成品已有配料单!")));
    // The trigger's insert belongs to the same transaction, so the restored row disappears
    // together with the second bill's own.
    EXPECT_EQ(count("GoodsMix"), 0) << "rolled back with the save";
}

}  // namespace
