// The stock count's goods loader: the condition dialog's choices against
// the lines they load, worked out by hand in golden/count_*.csv.
#include <QPushButton>

#include "stock_windows_fixture.h"
#include "support/golden_rows.h"

namespace {

using qvtest::ScriptedCount;

// Two warehouses are stocked so that each choice in the dialog changes which lines load. The tests
// drive the window through its buttons, answer the dialog with a handler set beforehand, then read
// the loaded lines back from the grid.
class CountLoaderTest : public qvtest::StockWindowFixture<ScriptedCount> {
protected:
    void SetUp() override {
        StockWindowFixture::SetUp();
        // CK2 gets a name that differs from its code, so a check can tell whether a field holds
        // the code or the name.
        db().execute("UPDATE Storage SET Name = '二号仓' WHERE Id = 'CK2'");
        // The two names differ only in the character after 50. A search for "50%" that took the %
        // as a wildcard would find A02 as well as A01.
        goods("A01", QStringLiteral("含量50%装"), "");
        goods("A02", QStringLiteral("含量500装"), "");
        // 0101 lies under 01, while 02 and 03 lie outside it, so choosing category 01 has a
        // sub-category to include and others to leave out.
        for (const auto& [id, sort] : {std::pair{"G1", "01"}, std::pair{"G2", "0101"}, std::pair{"G3", "02"},
                                       std::pair{"A01", "03"}, std::pair{"A02", "03"}})
            db().execute("UPDATE Goods SET SortCode = :s WHERE Id = :i", {{"s", sort}, {"i", id}});
        opening("G1", "CK1", 8, 20);
        opening("G2", "CK1", 4, 12);
        // G3 below zero and A01 at exactly zero sit on either side of the boundary that a minimum
        // quantity of 0 tests.
        opening("G3", "CK1", -2, -4);
        opening("A01", "CK1", 0, 0);
        opening("A02", "CK1", 5, 6);
        opening("G1", "CK2", 3, 6);
        opening("A02", "CK2", 1, 1);
        open();
    }

    // Filled by position, so the order of the fields matters to the cases below. Fields left off
    // the end stay empty and set no condition.
    struct Choice {
        QString storageCode, storageName, categoryKey, categoryName, code, name, minQty;
    };
    // Loads into the count on screen as the user chose in the dialog.
    void load(const Choice& c) {
        // The handler must be in place before the click that opens the dialog. It stays stored in
        // the window after this method returns, hence the copy of the choice instead of a
        // reference.
        w_->onCondition = [c](qv::TFrmStockCheckCond& d) {
            d.setPickedStorage(c.storageCode, c.storageName);
            // With no category key the dialog keeps whatever category it opens with.
            if (!c.categoryKey.isEmpty()) d.setPickedCategory(c.categoryKey, c.categoryName);
            d.EditCode->setText(c.code);
            d.EditName->setText(c.name);
            d.EditQty->setText(c.minQty);
            d.BtConfirm->click();
            return d.result() == QDialog::Accepted;
        };
        w_->BtFindGoods->click();
    }
    // Goods codes in grid order, with duplicates kept; a blank line gives an empty string.
    QStringList goodsColumn() {
        QStringList out;
        for (int r = 0; r < lines().recordCount(); ++r) out << cell(r, "GoodsId");
        return out;
    }
    ::testing::AssertionResult linesMatch(const char* csv) {
        return qvtest::rowsMatchCsvFile(lines(), qvtest::testDataPath(QStringLiteral("golden/") + QString::fromLatin1(csv)));
    }
};

TEST_F(CountLoaderTest, TheChoicesSelectTheStockRowsOfTheWarehouse) {
    struct Case {
        const char* what;
        Choice choice;
        const char* csv;
    };
    // No sort code starts with 00, so the root cannot work as a plain prefix: it has to give the
    // same lines as the warehouse alone. An empty minimum sets no limit, whereas "0" is a limit
    // and drops G3 at -2.
    const QList<Case> cases{
        {"the warehouse alone, whatever the quantity", {"CK1", "CK1"}, "count_warehouse.csv"},
        {"a category with its sub-categories", {"CK1", "CK1", "01", QStringLiteral("五金")}, "count_category.csv"},
        {"the root category leaves nothing out", {"CK1", "CK1", "00", QStringLiteral("全部")}, "count_warehouse.csv"},
        {"one goods code", {"CK1", "CK1", {}, {}, "G2"}, "count_code.csv"},
        {"a name part holding a literal %", {"CK1", "CK1", {}, {}, {}, "50%"}, "count_name_percent.csv"},
        {"at least 0 leaves negative stock out", {"CK1", "CK1", {}, {}, {}, {}, "0"}, "count_min_zero.csv"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Loading appends, so each case needs a new count; otherwise the lines of the case before
        // would still be there.
        w_->BtAdd->click();
        ASSERT_EQ(w_->EditState, qv::DocState::Add);
        load(c.choice);
        EXPECT_TRUE(linesMatch(c.csv));
        EXPECT_EQ(w_->EditStorage->text(), c.choice.storageName);
        EXPECT_EQ(w_->EditStorage->Hint(), c.choice.storageCode);
        EXPECT_TRUE(msgs().shown().isEmpty()) << msgs().lastText().toStdString();
        w_->BtClose->click();
        // Cleared after closing, so that nothing shown up to then counts against the next case.
        msgs().clear();
    }
}

TEST_F(CountLoaderTest, LoadingTwiceAppendsTheGoodsTwiceAndTheCountSaves) {
    // CK2 holds G1 and A02; the goods code narrows each load to one line, so two loads give
    // exactly two.
    const Choice g1InCk2{"CK2", QStringLiteral("二号仓"), {}, {}, "G1"};
    load(g1InCk2);
    load(g1InCk2);
    EXPECT_TRUE(linesMatch("count_twice.csv"));
    EXPECT_EQ(w_->GoodsList(), (QStringList{"G1", "G1"}));
    w_->BtSave->click();
    ASSERT_TRUE(msgs().shown().isEmpty()) << msgs().lastText().toStdString();
    // Both lines for the same goods are stored, not merged into one, and saving the count writes
    // no GsInOutDlt rows.
    EXPECT_EQ(count("DetailGsC", "StorageNo = 'CK2'"), 2);
    EXPECT_EQ(count("GsInOutDlt"), 0);
}

// The loader starts with the count's warehouse and takes a warehouse typed
// in its dialog as the header's edit takes it, by code or by whole name. A
// refusal or a cancel leaves the count's warehouse as it was.
TEST_F(CountLoaderTest, TheCountsWarehouseGoesThroughTheLoaderAndARefusalKeepsIt) {
    choose(w_->EditStorage, "CK2");
    ASSERT_EQ(w_->EditStorage->text(), QStringLiteral("二号仓"));
    const auto headerKept = [&] {
        EXPECT_EQ(w_->EditStorage->Hint(), "CK2");
        EXPECT_EQ(w_->EditStorage->text(), QStringLiteral("二号仓"));
    };

    // Cancelled, and refused for a warehouse that is none.
    for (const bool cancel : {true, false}) {
        SCOPED_TRACE(cancel ? "cancel" : "refusal");
        msgs().clear();
        // Both paths type over the warehouse first, so the checks after it show that the dialog's
        // text does not reach the header unless the dialog is accepted.
        w_->onCondition = [cancel](qv::TFrmStockCheckCond& d) {
            d.EditStorage->setText(QStringLiteral("无此仓"));
            if (cancel) return false;
            d.BtConfirm->click();
            return d.result() == QDialog::Accepted;
        };
        w_->BtFindGoods->click();
        EXPECT_EQ(msgs().texts(), cancel ? QStringList{} : QStringList{QStringLiteral("仓库不能为空,请重新选择")});
        headerKept();
        // Nothing was loaded: the grid has either no lines or a single blank one.
        EXPECT_TRUE(goodsColumn().isEmpty() || goodsColumn() == QStringList{QString()});
    }

    // Confirmed as it opens: the count's warehouse.
    QString offered, offeredCode;
    // The fields are read before confirming, so they hold what the dialog opened with.
    w_->onCondition = [&](qv::TFrmStockCheckCond& d) {
        offered = d.EditStorage->text();
        offeredCode = d.storageHint();
        d.BtConfirm->click();
        return d.result() == QDialog::Accepted;
    };
    msgs().clear();
    w_->BtFindGoods->click();
    EXPECT_EQ(offered, QStringLiteral("二号仓"));
    EXPECT_EQ(offeredCode, "CK2");
    EXPECT_TRUE(msgs().shown().isEmpty()) << msgs().lastText().toStdString();
    // The order counts too: A02 comes before G1 although G1's stock was entered first.
    EXPECT_EQ(goodsColumn(), (QStringList{"A02", "G1"}));
    EXPECT_EQ(w_->EditStorage->Hint(), "CK2");

    // Typed, not picked: a code, or a warehouse's whole name.
    const struct {
        QString typed;
        const char* code;
        QStringList goods;
    } typedCases[] = {
        {"CK1", "CK1", {"A01", "A02", "G1", "G2", "G3"}},
        {QStringLiteral("二号仓"), "CK2", {"A02", "G1"}},
    };
    for (const auto& c : typedCases) {
        SCOPED_TRACE(c.typed.toStdString());
        // Closing first drops the lines already loaded, which would otherwise stand ahead of the
        // new ones and break the comparison.
        w_->BtClose->click();
        w_->BtAdd->click();
        ASSERT_EQ(w_->EditState, qv::DocState::Add);
        const QString typed = c.typed;
        w_->onCondition = [typed](qv::TFrmStockCheckCond& d) {
            d.EditStorage->setText(typed);
            d.BtConfirm->click();
            return d.result() == QDialog::Accepted;
        };
        msgs().clear();
        w_->BtFindGoods->click();
        EXPECT_TRUE(msgs().shown().isEmpty()) << msgs().lastText().toStdString();
        EXPECT_EQ(goodsColumn(), c.goods);
        // The header shows the warehouse by its name, as a pick does, and
        // the goods picker shows its stock.
        EXPECT_EQ(w_->EditStorage->Hint(), c.code);
        EXPECT_EQ(w_->EditStorage->text(),
                  db().scalar("SELECT Name FROM Storage WHERE Id = :i", {{"i", c.code}}).toString());
        EXPECT_EQ(w_->CurrentStorageNo, c.code);
    }
    w_->BtSave->click();
    EXPECT_TRUE(msgs().shown().isEmpty()) << msgs().lastText().toStdString();
    // The last pass typed the warehouse's name, yet its two lines, A02 and G1, are stored under
    // the code CK2.
    EXPECT_EQ(count("DetailGsC", "StorageNo = 'CK2'"), 2);
}

}  // namespace
