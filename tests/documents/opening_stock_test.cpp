// Saving opening stock: both tables, the overwrite answer and the closed
// months.
#include "documents/opening_stock.h"
#include "foundation/sql_dataset.h"
#include "stock_documents_fixture.h"
#include "support/golden_rows.h"

namespace {

using qv::Row;

// Saves opening stock through the entry's Check and Write, then changes or deletes single rows
// through the list, and compares FirstStock, which holds the openings, with GoodsStock, which
// holds the running quantity and cost. save() scripts the answer to the overwrite question first,
// runs Check, and goes on to Write just when Check agrees. An overwrite takes the old opening out
// of the stock and puts the new one in, so what documents moved since stays. The session flags
// HasClosedMonths and AllowNegativeStock change the outcome, so tests set them before the call
// they are meant for.
class OpeningStockTest : public qvtest::StockDocFixture {
protected:
    // Price is put straight into the row, so a test can build a line that typing would refuse,
    // such as one at -5. Quantity goes through QuantitySetText as a typed text; 15 significant
    // digits keep a value like 0.1 from turning into a long binary fraction.
    Row line(const QString& goods, double qty, double price, const QString& storage = "CK1") {
        Row l{{"GoodsId", goods}, {"StorageNo", storage}, {"Price", price}};
        EXPECT_TRUE(qv::OpeningStockEntry::QuantitySetText(l, "Quantity", QString::number(qty, 'g', 15)));
        return l;
    }
    // Saves as the entry's save button does; `yes` answers the question.
    bool save(QList<Row> lines, bool yes = true) {
        // A new entry is made for each save, so no state of an earlier one carries over and the
        // tables alone decide whether a pair already exists. The answer has to be scripted before
        // Check runs; a refusal by Check skips Write.
        qv::OpeningStockEntry entry(db());
        entry.storageCode = "CK1";
        entry.remark = QStringLiteral("期初");
        yes ? msgs().answerYes() : msgs().answerNo();
        return entry.Check(lines) && entry.Write(lines);
    }
    // Looks in CK1 and nowhere else; a pair without an opening gives an empty row, which the tests
    // use as proof that nothing was written.
    Row first(const QString& goods) {
        return db().row("SELECT * FROM FirstStock WHERE GoodsId = :g AND StorageNo = 'CK1'", {{"g", goods}});
    }
};

TEST_F(OpeningStockTest, AFirstEntryCreatesBothRowsAndAnOverwriteKeepsWhatDocumentsMoved) {
    // Three kinds of line in one save: G1 gets both rows, SV is accepted but leaves no opening
    // row, and the empty Row does not make Check refuse the rest.
    ASSERT_TRUE(save({line("G1", 10, 5), line("SV", 1, 9), Row{}}));
    EXPECT_DOUBLE_EQ(stockQty("G1", "CK1"), 10);
    EXPECT_DOUBLE_EQ(costPrice("G1", "CK1"), 5);
    EXPECT_DOUBLE_EQ(stockCost("G1", "CK1"), 50);
    EXPECT_DOUBLE_EQ(stock("G1", "CK1").value("FirstQty").toDouble(), 10);
    EXPECT_EQ(first("G1").value("Remark").toString(), QStringLiteral("期初"));
    EXPECT_TRUE(first("SV").isEmpty());
    // An opening is no document movement: it changes the stock without leaving a row in
    // GsInOutDlt.
    EXPECT_EQ(count("GsInOutDlt"), 0);
    EXPECT_TRUE(stockHolds());

    // 15 bought since: stock 25. Yes with 12 opening: 27, re-averaged.
    ASSERT_FALSE(addIn({inLine("G1", "CK1", 15, 6)}).isEmpty()) << msgs().lastText().toStdString();
    ASSERT_TRUE(save({line("G1", 12, 5.5)}));
    // Traced from 25 in stock at a cost of 50 + 90 = 140: the old opening of 10 / 50 goes out and
    // 12 / 66 comes in, giving 27 and 156. The price is then 156 / 27 = 5.777..., kept as 5.78.
    EXPECT_DOUBLE_EQ(stockQty("G1", "CK1"), 27);
    EXPECT_DOUBLE_EQ(stockCost("G1", "CK1"), 156);
    EXPECT_DOUBLE_EQ(costPrice("G1", "CK1"), 5.78);
    EXPECT_DOUBLE_EQ(stock("G1", "CK1").value("FirstQty").toDouble(), 12);
    EXPECT_DOUBLE_EQ(first("G1").value("Sums").toDouble(), 66);
    EXPECT_TRUE(stockHolds());

    // No keeps the existing pair and still adds a new one.
    ASSERT_TRUE(save({line("G1", 1, 1), line("G2", 4, 3)}, false));
    EXPECT_DOUBLE_EQ(stockQty("G1", "CK1"), 27);
    EXPECT_DOUBLE_EQ(first("G1").value("Quantity").toDouble(), 12);
    EXPECT_DOUBLE_EQ(stockQty("G2", "CK1"), 4);
    EXPECT_TRUE(stockHolds());

    // An overwrite that leaves nothing takes the line's price.
    ASSERT_TRUE(save({line("G2", 0, 3.333)}));
    EXPECT_DOUBLE_EQ(stockQty("G2", "CK1"), 0);
    EXPECT_DOUBLE_EQ(costPrice("G2", "CK1"), 3.333);
    EXPECT_TRUE(stockHolds());
}

TEST_F(OpeningStockTest, OneNewGoodsTwiceAndAClosedMonth) {
    // With Yes the second line meets the opening the first one has just made and overwrites it: 3
    // at 2 gives 3 / 6, not the 5 / 8 that adding both would give. One FirstStock row remains for
    // the pair.
    ASSERT_TRUE(save({line("G1", 2, 1), line("G1", 3, 2)}));
    EXPECT_DOUBLE_EQ(stockQty("G1", "CK1"), 3);
    EXPECT_DOUBLE_EQ(stockCost("G1", "CK1"), 6);
    EXPECT_DOUBLE_EQ(first("G1").value("Quantity").toDouble(), 3);
    EXPECT_EQ(count("FirstStock"), 1);
    // With No the first line wins for the same reason: its row exists by the time the second line
    // is handled, so G2 stays at 2.
    ASSERT_TRUE(save({line("G2", 2, 1), line("G2", 3, 2)}, false));
    EXPECT_DOUBLE_EQ(stockQty("G2", "CK1"), 2);
    EXPECT_DOUBLE_EQ(first("G2").value("Quantity").toDouble(), 2);
    EXPECT_TRUE(stockHolds());

    // After a closing no question is asked and nothing is overwritten.
    qv::session().HasClosedMonths = true;
    msgs().clear();
    qv::OpeningStockEntry entry(db());
    entry.storageCode = "CK1";
    QList<Row> lines{line("G1", 9, 9)};
    ASSERT_TRUE(entry.Check(lines));
    EXPECT_TRUE(msgs().shown().isEmpty());
    ASSERT_TRUE(entry.Write(lines));
    EXPECT_DOUBLE_EQ(stockQty("G1", "CK1"), 3);
}

TEST_F(OpeningStockTest, StockMovedBeforeAnyOpeningTakesTheOpeningOnTop) {
    ASSERT_FALSE(addIn({inLine("G1", "CK1", 5, 2)}).isEmpty()) << msgs().lastText().toStdString();
    // Clearing the table makes sure the pair has a stock row but no opening. The answer No below
    // therefore has nothing to protect, and the line counts as new.
    db().execute("DELETE FROM FirstStock");
    ASSERT_TRUE(save({line("G1", 10, 3)}, false));
    // The receipt left 5 / 10 and the opening brings 10 / 30, so both add up to 15 / 40. Replacing
    // the stock row instead would lose the 5 received.
    EXPECT_DOUBLE_EQ(stockQty("G1", "CK1"), 15);
    EXPECT_DOUBLE_EQ(stockCost("G1", "CK1"), 40);
    EXPECT_DOUBLE_EQ(first("G1").value("Quantity").toDouble(), 10);
    EXPECT_TRUE(stockHolds());
}

TEST_F(OpeningStockTest, AFailedWriteLeavesBothTablesAsTheyWere) {
    ASSERT_TRUE(save({line("G1", 10, 5)}));
    // The trigger stops inserts into FirstStock, so the new G2 row cannot be stored. G1 is
    // overwritten in the same save and must fall back to 10 along with it, since the save is one
    // unit over both tables.
    db().execute("CREATE TEMP TRIGGER no_new_first BEFORE INSERT ON FirstStock BEGIN SELECT RAISE(ABORT, 'x'); END");
    msgs().clear();
    EXPECT_FALSE(save({line("G1", 12, 5), line("G2", 4, 3)}));
    // The question comes first and the failure message after it. The extra parentheses are needed
    // because the preprocessor would split the braced list at its comma and hand the macro too
    // many arguments.
    EXPECT_EQ(msgs().texts(), (QStringList{QStringLiteral("如果同仓库同商品数据,是否覆盖以前的数据？"),
                                           QStringLiteral("存盘失败！")}));
    EXPECT_DOUBLE_EQ(stockQty("G1", "CK1"), 10);
    // No stock row for G2 either: a quantity in GoodsStock without its FirstStock row would have
    // nothing to account for it.
    EXPECT_TRUE(stock("G2", "CK1").isEmpty());
    EXPECT_EQ(count("FirstStock"), 1);
    EXPECT_TRUE(stockHolds());
}

TEST_F(OpeningStockTest, TheCheckRefusesEmptyEntriesAndLinesWithoutAWarehouse) {
    // The entry's storageCode is left empty on purpose, so the lines below meet a header without a
    // warehouse as well.
    qv::OpeningStockEntry entry(db());
    QList<Row> none;
    EXPECT_FALSE(entry.Check(none));
    EXPECT_EQ(msgs().lastText(), QStringLiteral("请输入业务明细数据,否则不能保存!"));
    // G1 names CK1 and G2 names nothing; the message has to point at G2, the line that lacks the
    // warehouse, although it is not the first one.
    QList<Row> lines{line("G1", 1, 1), line("G2", 1, 1, "")};
    EXPECT_FALSE(entry.Check(lines));
    EXPECT_EQ(msgs().lastText(), QStringLiteral("G2仓库编码为空,不能存盘!"));
    EXPECT_EQ(msgs().shown().last().icon, qv::Messages::Icon::Error);
    EXPECT_EQ(count("FirstStock"), 0);
}

// An opening's cost price is a unit cost of the stock: never below zero,
// typed, saved with the entry or changed in the row dialog.
TEST_F(OpeningStockTest, ACostPriceBelowZeroIsRefusedAndNothingWritten) {
    Row l = line("G1", 8, 2);
    // The copy is compared after the refusal, so a refused price may not leave the row half
    // changed, neither in Price nor in a value worked out from it.
    const Row before = l;
    EXPECT_FALSE(qv::OpeningStockEntry::QuantitySetText(l, "Price", "-5"));
    EXPECT_EQ(l, before);
    // LineRefusal gives the reason as a text and an empty text for an accepted value. Zero is the
    // lowest price that passes.
    EXPECT_EQ(qv::OpeningStockEntry::LineRefusal("Price", "-5"), QStringLiteral("成本价不能小于零!"));
    for (const char* ok : {"0", "0.01"}) EXPECT_TRUE(qv::OpeningStockEntry::LineRefusal("Price", ok).isEmpty()) << ok;

    qv::OpeningStockEntry entry(db());
    entry.storageCode = "CK1";
    // line() sets -5 without going through the typing rule, so this shows that Check looks at
    // prices itself. The row number in its message counts from 1, and one bad line stops the G1
    // line too.
    QList<Row> lines{line("G1", 8, 2), line("G2", 8, -5)};
    msgs().clear();
    EXPECT_FALSE(entry.Check(lines));
    EXPECT_EQ(msgs().texts(), QStringList{QStringLiteral("第2行商品【G2】的成本价小于零,不能存盘!")});
    EXPECT_EQ(count("FirstStock"), 0);
    EXPECT_EQ(count("GoodsStock"), 0);

    ASSERT_TRUE(save({line("G1", 8, 2)}));
    const qint64 id = first("G1").value("Id").toLongLong();
    msgs().clear();
    // The arguments are row id, quantity, price, amount and remark, the amount being 8 * -5 = -40.
    // After the refusal the stock cost is still 8 * 2 = 16.
    EXPECT_FALSE(qv::OpeningStockList(db()).SaveRow(id, 8, -5, -40, {}));
    EXPECT_EQ(msgs().texts(), QStringList{QStringLiteral("成本价不能小于零!")});
    EXPECT_DOUBLE_EQ(stockCost("G1", "CK1"), 16);
    EXPECT_DOUBLE_EQ(first("G1").value("Price").toDouble(), 2);
    // A price of zero is accepted here too: the quantity of 8 stays in stock while its cost drops
    // from 16 to 0.
    ASSERT_TRUE(qv::OpeningStockList(db()).SaveRow(id, 8, 0, 0, {}));
    EXPECT_DOUBLE_EQ(stockCost("G1", "CK1"), 0);
    EXPECT_TRUE(stockHolds());
}

TEST_F(OpeningStockTest, TheHeaderWarehouseIsRequiredEvenWhenEveryLineNamesOne) {
    qv::OpeningStockEntry entry(db());
    // The line names CK1 but the entry's storageCode is empty, and that alone is enough for a
    // refusal. A line's own warehouse does not stand in for the header's.
    QList<Row> lines{line("G1", 1, 1)};
    EXPECT_FALSE(entry.Check(lines));
    EXPECT_EQ(msgs().lastText(), QStringLiteral("G1仓库编码为空,不能存盘!"));
    EXPECT_EQ(count("GoodsStock"), 0);
}

// --- the list: one row changed or deleted with its stock row ------------------------

class OpeningListTest : public OpeningStockTest {
protected:
    // An opening that is not there gives 0, as the empty row has no Id. Tests that delete the row
    // behind the list's back must fetch the id beforehand.
    qint64 idOf(const QString& goods) { return first(goods).value("Id").toLongLong(); }
};

TEST_F(OpeningListTest, DeletingTakesTheOpeningBackOutOfTheStock) {
    // 10 / 50 opening, then 15 / 90 bought: 25 / 140.
    ASSERT_TRUE(save({line("G1", 10, 5), line("G2", 4, 3)}));
    ASSERT_FALSE(addIn({inLine("G1", "CK1", 15, 6)}).isEmpty()) << msgs().lastText().toStdString();
    ASSERT_DOUBLE_EQ(stockCost("G1", "CK1"), 140);
    msgs().clear();
    ASSERT_TRUE(qv::OpeningStockList(db()).DeleteRow(idOf("G1")));
    // What is left is what the receipt brought: 25 - 10 = 15 and 140 - 50 = 90, so the price
    // returns to 90 / 15 = 6. FirstQty goes to 0 in the stock row, which itself stays.
    EXPECT_DOUBLE_EQ(stockQty("G1", "CK1"), 15);
    EXPECT_DOUBLE_EQ(stockCost("G1", "CK1"), 90);
    EXPECT_DOUBLE_EQ(costPrice("G1", "CK1"), 6);
    EXPECT_DOUBLE_EQ(stock("G1", "CK1").value("FirstQty").toDouble(), 0);
    EXPECT_TRUE(first("G1").isEmpty());
    // Nothing moved since: the stock row stays at 0 with its cost price.
    ASSERT_TRUE(qv::OpeningStockList(db()).DeleteRow(idOf("G2")));
    EXPECT_DOUBLE_EQ(stockQty("G2", "CK1"), 0);
    EXPECT_DOUBLE_EQ(stockCost("G2", "CK1"), 0);
    EXPECT_DOUBLE_EQ(costPrice("G2", "CK1"), 3);
    EXPECT_TRUE(msgs().shown().isEmpty());
    EXPECT_TRUE(stockHolds());
}

TEST_F(OpeningListTest, TheRowDialogOverwritesWhateverTheMonths) {
    ASSERT_TRUE(save({line("G1", 10, 5)}));
    ASSERT_FALSE(addIn({inLine("G1", "CK1", 15, 6)}).isEmpty()) << msgs().lastText().toStdString();
    // An entry would now leave the existing opening alone; SaveRow does not look at the flag.
    // Keeping the dialog shut after a closing is left to the list window.
    qv::session().HasClosedMonths = true;
    ASSERT_TRUE(qv::OpeningStockList(db()).SaveRow(idOf("G1"), 12, 5, 60, QStringLiteral("改")));
    // 25 - 10 + 12 = 27 in stock and 140 - 50 + 60 = 150 in cost, which gives 150 / 27 = 5.56
    // after rounding to two decimals.
    EXPECT_DOUBLE_EQ(stockQty("G1", "CK1"), 27);
    EXPECT_DOUBLE_EQ(stockCost("G1", "CK1"), 150);
    EXPECT_DOUBLE_EQ(costPrice("G1", "CK1"), 5.56);
    EXPECT_DOUBLE_EQ(stock("G1", "CK1").value("FirstQty").toDouble(), 12);
    EXPECT_DOUBLE_EQ(first("G1").value("Sums").toDouble(), 60);
    EXPECT_EQ(first("G1").value("Remark").toString(), QStringLiteral("改"));
    EXPECT_TRUE(stockHolds());
    // A pair whose stock row went meanwhile gets one holding the opening.
    db().execute("DELETE FROM GsInOutDlt");
    db().execute("DELETE FROM GoodsStock");
    ASSERT_TRUE(qv::OpeningStockList(db()).SaveRow(idOf("G1"), 2, 4, 8, {}));
    EXPECT_DOUBLE_EQ(stockQty("G1", "CK1"), 2);
    EXPECT_DOUBLE_EQ(costPrice("G1", "CK1"), 4);
    EXPECT_TRUE(stockHolds());
}

// Opening 100 at 0.5, of which 70 went out: 30 / 15 left. Deleting the
// opening leaves -70 / -35, lowering it to 10 -60 / -30: with negative
// stock forbidden both are refused as a receipt's delete and re-save are,
// whether the row dialog or an entry's overwrite lowers it, and nothing is
// written; with negative stock allowed they go through.
TEST_F(OpeningListTest, DeletingOrLoweringAnOpeningAfterIssuesFollowsTheNegativeStockRule) {
    enum class Change { Delete, RowDialog, Overwrite };
    // refusal is the exact message expected when negative stock is forbidden, done the stock text
    // expected when it is allowed; each case is run both ways.
    struct Case {
        Change change;
        QString refusal;
        QString done;  // stock quantity / cost sum after it
    };
    const QList<Case> cases{
        {Change::Delete, QStringLiteral("G1 库存数量不足,不能删除!\n仓库:CK1,库存为:30,少了70"), "-70 / -35"},
        {Change::RowDialog, QStringLiteral("G1 库存数量不足!\n仓库:CK1,库存为:30,少了60"), "-60 / -30"},
        {Change::Overwrite, QStringLiteral("G1 库存数量不足!\n仓库:CK1,库存为:30,少了60"), "-60 / -30"},
    };
    // Puts quantity and cost sum into one text, so a single comparison covers both and a failure
    // shows the pair.
    const auto stockText = [this] {
        return QStringLiteral("%1 / %2").arg(stockQty("G1", "CK1")).arg(stockCost("G1", "CK1"));
    };
    for (const Case& c : cases) {
        for (const bool allowed : {false, true}) {
            SCOPED_TRACE(QStringLiteral("%1, negative stock %2")
                             .arg(int(c.change))
                             .arg(allowed ? "allowed" : "forbidden")
                             .toStdString());
            // All three tables are emptied because the cases share one database, and an opening
            // left by the round before would turn the first save into an overwrite. Negative stock
            // is switched off until the start of 30 / 15 stands.
            db().execute("DELETE FROM GoodsStock");
            db().execute("DELETE FROM FirstStock");
            db().execute("DELETE FROM GsInOutDlt");
            qv::session().AllowNegativeStock = false;
            ASSERT_TRUE(save({line("G1", 100, 0.5)}));
            ASSERT_FALSE(addMove({moveLine("G1", 70, 0.5)}).isEmpty()) << msgs().lastText().toStdString();
            ASSERT_EQ(stockText(), QStringLiteral("30 / 15"));

            // Set after the setup, so the flag affects nothing but the change under test. The
            // messages are cleared for the same reason.
            qv::session().AllowNegativeStock = allowed;
            msgs().clear();
            bool done = false;
            switch (c.change) {
            case Change::Delete: done = qv::OpeningStockList(db()).DeleteRow(idOf("G1")); break;
            case Change::RowDialog: done = qv::OpeningStockList(db()).SaveRow(idOf("G1"), 10, 0.5, 5, {}); break;
            // save() answers Yes, so the overwrite question is shown in this case. That is why the
            // checks below use the last message or look for one text instead of expecting an empty
            // list.
            case Change::Overwrite: done = save({line("G1", 10, 0.5)}); break;
            }
            if (allowed) {
                EXPECT_TRUE(done);
                EXPECT_EQ(stockText(), c.done);
                EXPECT_FALSE(msgs().texts().contains(c.refusal));
            } else {
                EXPECT_FALSE(done);
                EXPECT_EQ(msgs().lastText(), c.refusal);
                EXPECT_EQ(msgs().shown().last().icon, qv::Messages::Icon::Error);
                // A shortage is reported with its own message; the general texts for a failed save
                // or delete must not appear beside it.
                EXPECT_FALSE(msgs().texts().contains(QStringLiteral("存盘失败！")));
                EXPECT_FALSE(msgs().texts().contains(QStringLiteral("删除出错！")));
                EXPECT_EQ(stockText(), QStringLiteral("30 / 15"));
                // Both places that hold the opening quantity must still say 100, or the row and
                // its stock row would disagree after the refusal.
                EXPECT_DOUBLE_EQ(first("G1").value("Quantity").toDouble(), 100);
                EXPECT_DOUBLE_EQ(stock("G1", "CK1").value("FirstQty").toDouble(), 100);
            }
            EXPECT_TRUE(stockHolds());
        }
    }
    // Lowered to what is left in all, it leaves nothing and is no shortage.
    qv::session().AllowNegativeStock = false;
    db().execute("DELETE FROM GoodsStock");
    db().execute("DELETE FROM FirstStock");
    db().execute("DELETE FROM GsInOutDlt");
    ASSERT_TRUE(save({line("G1", 100, 0.5)}));
    ASSERT_FALSE(addMove({moveLine("G1", 70, 0.5)}).isEmpty());
    // 30 - 100 + 70 = 0 and 15 - 50 + 35 = 0. The limit is a result below zero, so reaching
    // exactly zero passes with negative stock forbidden.
    EXPECT_TRUE(qv::OpeningStockList(db()).SaveRow(idOf("G1"), 70, 0.5, 35, {}));
    EXPECT_EQ(stockText(), QStringLiteral("0 / 0"));
    EXPECT_TRUE(stockHolds());
}

TEST_F(OpeningListTest, FailuresRollBothTablesBack) {
    ASSERT_TRUE(save({line("G1", 10, 5)}));
    // The id is taken now because the row is deleted further down, after which idOf would give 0
    // instead of the id of a vanished row.
    const qint64 id = idOf("G1");
    // The two triggers block changes to FirstStock but not to GoodsStock. A stock row already
    // adjusted would therefore stay adjusted if the two writes were not undone together.
    db().execute("CREATE TEMP TRIGGER no_first_change BEFORE UPDATE ON FirstStock BEGIN SELECT RAISE(ABORT, 'x'); END");
    db().execute("CREATE TEMP TRIGGER no_first_delete BEFORE DELETE ON FirstStock BEGIN SELECT RAISE(ABORT, 'x'); END");
    msgs().clear();
    EXPECT_FALSE(qv::OpeningStockList(db()).SaveRow(id, 12, 5, 60, {}));
    EXPECT_FALSE(qv::OpeningStockList(db()).DeleteRow(id));
    EXPECT_EQ(msgs().texts(), (QStringList{QStringLiteral("存盘失败！"), QStringLiteral("删除出错！")}));
    EXPECT_DOUBLE_EQ(stockQty("G1", "CK1"), 10);
    EXPECT_DOUBLE_EQ(stock("G1", "CK1").value("FirstQty").toDouble(), 10);
    EXPECT_EQ(count("FirstStock"), 1);
    // A row deleted meanwhile is no row to save.
    db().execute("DROP TRIGGER no_first_delete");
    db().execute("DELETE FROM FirstStock");
    EXPECT_FALSE(qv::OpeningStockList(db()).SaveRow(id, 1, 1, 1, {}));
    // Saving a vanished row must not touch the stock: it still holds 10, although no opening row
    // is left to match it.
    EXPECT_DOUBLE_EQ(stockQty("G1", "CK1"), 10);
}

TEST_F(OpeningListTest, TheListReadsWhatItsLayoutHoldsAndWhatItUses) {
    ASSERT_TRUE(save({line("G1", 10, 5), line("G2", 4, 3)}));
    // A hidden layout column is read; a layout name the view lacks is not
    // (nor can it reach the statement).
    db().execute("INSERT INTO TableStructure (TableCode, ColumnsCode, ColumnsName, TableOrder, IsVisible) VALUES "
                 "('QueryFirstStock', 'Model', 'M', 12, 0), ('QueryFirstStock', 'Gone\" FROM Goods --', 'X', 13, 1)");
    qv::SqlDataSet ds;
    ds.open(db(), qv::OpeningStockList::ListStatement(db()));
    for (const char* f : {"Id", "GoodsId", "GoodsName", "StorageName", "Quantity", "Price", "Sums", "Remark", "Model"})
        EXPECT_TRUE(ds.hasField(QString::fromLatin1(f))) << f;
    EXPECT_FALSE(ds.hasField("Barcode"));
    ASSERT_EQ(ds.recordCount(), 2);
    EXPECT_EQ(ds.valueAt(1, "GoodsId").toString(), "G2");
    // 10 * 5 + 4 * 3 = 62, added up from the rows of the open dataset.
    EXPECT_DOUBLE_EQ(qv::OpeningStockList::CostSum(ds), 62);
}

// --- the filters and the goods loader -----------------------------------------------

class OpeningFilterTest : public OpeningStockTest {
protected:
    // Builds data where near misses show: G1's category 0101 lies below G2's 01, and the names of
    // G2 and SV differ by a % sign. Three openings follow: G1 and G2 in CK1 and G2 in CK2.
    void SetUp() override {
        OpeningStockTest::SetUp();
        db().execute("UPDATE Goods SET SortCode = '0101', Supplier = 'S1', InPrice = 2.345 WHERE Id = 'G1'");
        db().execute("UPDATE Goods SET SortCode = '01', Name = '50%铜管', InPrice = 3 WHERE Id = 'G2'");
        db().execute("UPDATE Goods SET SortCode = '02', Name = '50铜管' WHERE Id = 'SV'");
        qv::OpeningStockEntry entry(db());
        entry.storageCode = "CK1";
        QList<Row> ck1{line("G1", 10, 5), line("G2", 4, 3)};
        msgs().answerYes();
        ASSERT_TRUE(entry.Check(ck1) && entry.Write(ck1));
        // The header's warehouse has to change along with the lines, since the entry saves under
        // the header's code.
        entry.storageCode = "CK2";
        QList<Row> ck2{line("G2", 1, 3, "CK2")};
        ASSERT_TRUE(entry.Check(ck2) && entry.Write(ck2));
    }
    // Runs the condition against the view with its values bound as parameters. The order by Id
    // keeps the rows in the order they were saved, which the CSV comparison needs to be
    // repeatable.
    QList<Row> listed(const qv::OpeningListCriteria& c) {
        const qv::Condition cond = qv::openingListCondition(c);
        return db().rows("SELECT GoodsId, StorageNo, Quantity, Sums FROM QueryFirstStock" + cond.whereClause() +
                             " ORDER BY Id",
                         cond.params);
    }
    static QString golden(const char* name) {
        return qvtest::testDataPath(QStringLiteral("golden/") + QString::fromLatin1(name));
    }
};

TEST_F(OpeningFilterTest, TheListFilterTakesPickedCodesOrTypedCodes) {
    struct Case {
        const char* what;
        qv::OpeningListCriteria c;
        const char* csv;
    };
    // The criteria come in pairs, a picked code and then the text shown for it. With a code the
    // text is ignored, so a goods name may stand there; without one the warehouse text is taken as
    // a code, and a name finds no row.
    const QList<Case> cases{
        {"nothing: every row", {}, "first_all.csv"},
        {"a picked warehouse", {"CK2", "CK2"}, "first_ck2.csv"},
        {"a warehouse typed as a code", {{}, "CK2"}, "first_ck2.csv"},
        {"a warehouse name typed is no code", {{}, "二号仓"}, "first_none.csv"},
        {"a goods picked (its name shown)", {{}, {}, "G2", QStringLiteral("50%铜管")}, "first_g2.csv"},
        {"a category with its sub-categories", {{}, {}, {}, {}, "01", QStringLiteral("五金")}, "first_all.csv"},
        {"a sub-category alone", {{}, {}, {}, {}, "0101", QStringLiteral("螺丝")}, "first_g1.csv"},
    };
    for (const Case& c : cases) EXPECT_TRUE(qvtest::rowsMatchCsvFile(listed(c.c), golden(c.csv))) << c.what;
}

TEST_F(OpeningFilterTest, TheLoaderTakesEveryMatchingGoodsInCodeOrderAtItsPurchasePrice) {
    qv::SqlDataSet lines;
    // The condition on Id 0 matches no opening, so the dataset opens with its columns but without
    // rows, ready for the loader to append to.
    lines.open(db(), "SELECT f.GoodsId, g.Name AS GoodsName, g.Unit, g.Barcode, g.Standard, g.Model, g.Factory, g.Brand, "
                     "f.Quantity, f.Price, f.Sums, f.StorageNo, f.Remark FROM FirstStock f "
                     "LEFT JOIN Goods g ON g.Id = f.GoodsId WHERE f.Id = 0");
    struct Case {
        const char* what;
        qv::OpeningGoodsCriteria c;
        QStringList goods;
    };
    const QList<Case> cases{
        {"nothing: every goods", {}, {"G1", "G2", "SV"}},
        {"a supplier picked", {"S1", QStringLiteral("供应商")}, {"G1"}},
        {"a code", {{}, {}, "G2"}, {"G2"}},
        {"a % in the name is a %", {{}, {}, {}, "50%"}, {"G2"}},
        {"a category with its sub-categories", {{}, {}, {}, {}, "01", QStringLiteral("五金")}, {"G1", "G2"}},
    };
    for (const Case& c : cases) {
        // Closing and opening with the same statement throws away the rows of the case before, so
        // the record count and the goods list belong to this case alone.
        lines.close();
        lines.open(db(), lines.sql());
        EXPECT_EQ(qv::loadOpeningStockLines(db(), qv::openingGoodsCondition(c.c), "CK2", lines), c.goods.size()) << c.what;
        QStringList got;
        for (int r = 0; r < lines.recordCount(); ++r) got << lines.valueAt(r, "GoodsId").toString();
        EXPECT_EQ(got, c.goods) << c.what;
    }
    // Loaded at the stored price, quantity and amount 0, the given warehouse.
    lines.close();
    lines.open(db(), lines.sql());
    // An empty Condition filters nothing, so row 0 is G1 and row 1 is G2 in code order. The price
    // keeps its three decimals, 2.345.
    qv::loadOpeningStockLines(db(), qv::Condition(), "CK2", lines);
    EXPECT_DOUBLE_EQ(lines.valueAt(0, "Price").toDouble(), 2.345);
    EXPECT_DOUBLE_EQ(lines.valueAt(0, "Quantity").toDouble(), 0);
    EXPECT_DOUBLE_EQ(lines.valueAt(0, "Sums").toDouble(), 0);
    EXPECT_EQ(lines.valueAt(0, "StorageNo").toString(), "CK2");
    EXPECT_EQ(lines.valueAt(1, "GoodsName").toString(), QStringLiteral("50%铜管"));
}

}  // namespace
