// Saving opening stock: both tables, the overwrite answer and the closed
// months.
#include "documents/opening_stock.h"
#include "stock_documents_fixture.h"

namespace {

using qv::Row;

class OpeningStockTest : public qvtest::StockDocFixture {
protected:
    Row line(const QString& goods, double qty, double price, const QString& storage = "CK1") {
        Row l{{"GoodsId", goods}, {"StorageNo", storage}, {"Price", price}};
        EXPECT_TRUE(qv::OpeningStockEntry::QuantitySetText(l, "Quantity", QString::number(qty, 'g', 15)));
        return l;
    }
    // Saves as the entry's save button does; `yes` answers the question.
    bool save(QList<Row> lines, bool yes = true) {
        qv::OpeningStockEntry entry(db());
        entry.storageCode = "CK1";
        entry.remark = QStringLiteral("期初");
        yes ? msgs().answerYes() : msgs().answerNo();
        return entry.Check(lines) && entry.Write(lines);
    }
    Row first(const QString& goods) {
        return db().row("SELECT * FROM FirstStock WHERE GoodsId = :g AND StorageNo = 'CK1'", {{"g", goods}});
    }
};

TEST_F(OpeningStockTest, AFirstEntryCreatesBothRowsAndAnOverwriteKeepsWhatDocumentsMoved) {
    ASSERT_TRUE(save({line("G1", 10, 5), line("SV", 1, 9), Row{}}));
    EXPECT_DOUBLE_EQ(stockQty("G1", "CK1"), 10);
    EXPECT_DOUBLE_EQ(costPrice("G1", "CK1"), 5);
    EXPECT_DOUBLE_EQ(stockCost("G1", "CK1"), 50);
    EXPECT_DOUBLE_EQ(stock("G1", "CK1").value("FirstQty").toDouble(), 10);
    EXPECT_EQ(first("G1").value("Remark").toString(), QStringLiteral("期初"));
    EXPECT_TRUE(first("SV").isEmpty());
    EXPECT_EQ(count("GsInOutDlt"), 0);
    EXPECT_TRUE(stockHolds());

    // 15 bought since: stock 25. Yes with 12 opening: 27, re-averaged.
    ASSERT_FALSE(addIn({inLine("G1", "CK1", 15, 6)}).isEmpty()) << msgs().lastText().toStdString();
    ASSERT_TRUE(save({line("G1", 12, 5.5)}));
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
    ASSERT_TRUE(save({line("G1", 2, 1), line("G1", 3, 2)}));
    EXPECT_DOUBLE_EQ(stockQty("G1", "CK1"), 3);
    EXPECT_DOUBLE_EQ(stockCost("G1", "CK1"), 6);
    EXPECT_DOUBLE_EQ(first("G1").value("Quantity").toDouble(), 3);
    EXPECT_EQ(count("FirstStock"), 1);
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
    db().execute("DELETE FROM FirstStock");
    ASSERT_TRUE(save({line("G1", 10, 3)}, false));
    EXPECT_DOUBLE_EQ(stockQty("G1", "CK1"), 15);
    EXPECT_DOUBLE_EQ(stockCost("G1", "CK1"), 40);
    EXPECT_DOUBLE_EQ(first("G1").value("Quantity").toDouble(), 10);
    EXPECT_TRUE(stockHolds());
}

TEST_F(OpeningStockTest, TheCheckRefusesEmptyEntriesAndLinesWithoutAWarehouse) {
    qv::OpeningStockEntry entry(db());
    QList<Row> none;
    EXPECT_FALSE(entry.Check(none));
    EXPECT_EQ(msgs().lastText(), QStringLiteral("请输入业务明细数据,否则不能保存!"));
    QList<Row> lines{line("G1", 1, 1), line("G2", 1, 1, "")};
    EXPECT_FALSE(entry.Check(lines));
    EXPECT_EQ(msgs().lastText(), QStringLiteral("G2仓库编码为空,不能存盘!"));
    EXPECT_EQ(msgs().shown().last().icon, qv::Messages::Icon::Error);
    EXPECT_EQ(count("FirstStock"), 0);
}

}  // namespace
