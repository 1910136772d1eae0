// The stores refuse figures no amount can hold, whoever calls them: nothing
// of the document, its stock or its ledger is written.
#include <cmath>
#include <limits>

#include "foundation/common.h"
#include "purchase_receipt_fixture.h"

using qv::Row;

namespace {

// Calls the receipt save and then the posting component directly, with no window in between to
// check what was typed. A refused save shows as an empty document number and a message, a refused
// posting as a thrown FigureRefused, and after either the tables are checked for leftovers.
class FigureStoreTest : public qvtest::ReceiptFixture {
protected:
    // Counts whole tables, so it holds only while no earlier receipt is left in them. GoodsStock
    // is not among them, so the tests look at the stock row separately.
    bool nothingWritten() {
        return count("GoodsIn") == 0 && count("DetailGsIn") == 0 && count("GsInOutDlt") == 0 &&
               count("SupplierPrice") == 0;
    }
};

TEST_F(FigureStoreTest, AReceiptSavedWithoutAWindowIsRefusedOrStoredExactly) {
    const double inf = std::numeric_limits<double>::infinity();
    struct Case {
        const char* name;
        double quantity;
        double price;
        bool stored;
    } cases[] = {
        {"1e308", 1, 1e308, false},
        {"-1e308", 1, -1e308, false},
        {"1e13", 1, 1e13, false},
        {"inf", 1, inf, false},
        {"nan", 1, std::nan(""), false},
        // Figures that fit alone whose amount does not.
        {"1e12 x 100", 1e12, 100, false},
        {"1e5", 1, 1e5, true},
        {"99999999999.99", 1, 99999999999.99, true},
    };
    for (const Case& c : cases) {
        msgs().clear();
        // The line as a caller without the window's rules built it.
        Row line{{"GoodsId", "G1"}, {"StorageNo", "CK1"}, {"Quantity", c.quantity}, {"Price", c.price},
                 {"Sums", c.quantity * c.price}, {"TaxSums", 0.0}};
        const QString no = addIn({line});
        if (!c.stored) {
            EXPECT_TRUE(no.isEmpty()) << c.name;
            EXPECT_TRUE(msgs().lastText().endsWith(QStringLiteral("'不是有效的数值"))) << c.name << " "
                                                                               << msgs().lastText().toStdString();
            EXPECT_TRUE(nothingWritten()) << c.name;
            EXPECT_TRUE(stock("G1", "CK1").isEmpty()) << c.name;
            continue;
        }
        ASSERT_FALSE(no.isEmpty()) << c.name << " " << msgs().texts().join("|").toStdString();
        const Row stored = db().row("SELECT * FROM DetailGsIn WHERE BillNo = :b", {{"b", no}});
        // Compared exactly, not nearly. Quantity is 1 in the stored cases, so price, line amount
        // and the stock's cost are the same figure.
        EXPECT_EQ(stored.value("Price").toDouble(), c.price) << c.name;
        EXPECT_EQ(stored.value("Sums").toDouble(), c.price) << c.name;
        EXPECT_EQ(stock("G1", "CK1").value("CostSum").toDouble(), c.price) << c.name;
        ASSERT_TRUE(deleteIn(no));
        // The next case expects CostSum to be its own price alone. Stock left from the 1e5 case
        // would be added to 99999999999.99 and fail it.
        db().execute("DELETE FROM GoodsStock");
        db().execute("DELETE FROM SupplierPrice");
    }
}

TEST_F(FigureStoreTest, AStockCostSumBeyondWhatAnAmountHoldsRefusesTheSave) {
    opening("G1", "CK1", 10, 9e12);
    const Row before = stock("G1", "CK1");
    // The receipt's own 2e12 is well under the 1e13 refused above; it is the cost already in stock
    // that makes the new sum too large.
    EXPECT_TRUE(addIn({inLine("G1", "CK1", 1, 2e12)}).isEmpty());
    EXPECT_TRUE(msgs().lastText().endsWith(QStringLiteral("'不是有效的数值")));
    EXPECT_TRUE(nothingWritten());
    EXPECT_EQ(stock("G1", "CK1"), before);
}

TEST_F(FigureStoreTest, ThePostingComponentWritesNoFigureThatDoesNotFit) {
    // This local hides the fixture's stock() method, hence this->stock() further down.
    qv::TQVExportStock stock(db());
    EXPECT_THROW(stock.MoveStockWithCost(qv::TQVExportStock::In, "G1", "CK1", 1, 1e308), qv::FigureRefused);
    EXPECT_THROW(stock.MoveStockWithCost(qv::TQVExportStock::In, "G1", "CK1", 1e13, 1), qv::FigureRefused);
    EXPECT_THROW(stock.WriteStockLedger(qv::TQVExportStock::In, QDate(2026, 12, 1), "JH1", "进货入仓", "G1", "CK1", 1,
                                        std::nan(""), 1, "", 1, 1, "", ""),
                 qv::FigureRefused);
    EXPECT_THROW(stock.AdjustAccountBalance(qv::TQVExportStock::Add, "现金", 2e13), qv::FigureRefused);
    EXPECT_TRUE(this->stock("G1", "CK1").isEmpty());
    EXPECT_EQ(count("GsInOutDlt"), 0);
}

}  // namespace
