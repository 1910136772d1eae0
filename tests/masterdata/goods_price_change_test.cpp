// Changing the reference prices of goods, one at a time or in a batch.
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include "masterdata/goods_price_batch_dialog.h"
#include "masterdata/goods_price_change.h"
#include "masterdata/goods_price_change_window.h"
#include "masterdata/goods_price_single_dialog.h"
#include "goods_support.h"

using namespace qv;
using namespace goodstest;

namespace {

// Works on four goods chosen so that every search criterion has a row to find and one to leave
// out. The code A1 is also part of XA1, B2 has a percent sign in its name, and C3 has no category.
// The windows run modally, so each action on them is queued before they open.
class PriceChangeTest : public GoodsFixture {
protected:
    void SetUp() override {
        GoodsFixture::SetUp();
        addCategory("0001", "饮料", "00");
        addCategory("000101", "果汁", "0001");
        addCategory("0002", "零食", "00");
        addGoods("A1", "苹果汁", {{"InPrice", 10}, {"SinglePrice", 15}, {"BatchPrice", 12}, {"SortCode", "000101"}});
        addGoods("XA1", "可乐", {{"InPrice", 2}, {"SinglePrice", 3}, {"BatchPrice", 2.5}, {"SortCode", "0001"}});
        addGoods("B2", "薯片%", {{"InPrice", 4}, {"SinglePrice", 6}, {"BatchPrice", 5}, {"SortCode", "0002"}});
        addGoods("C3", "散装", {{"InPrice", 1}, {"SinglePrice", 1}, {"BatchPrice", 1}});
        // C3 was inserted without a SortCode and so took the column's default. Setting NULL
        // explicitly makes it the row that a category condition must drop and an unfiltered list
        // must keep.
        db().execute("UPDATE Goods SET SortCode = NULL WHERE Id = 'C3'");
    }
    // The column name is spliced into the statement because a placeholder cannot stand for an
    // identifier, so it must be a literal from the test. The code is bound as a value.
    double price(const QString& id, const char* column) {
        return db().scalar(QStringLiteral("SELECT %1 FROM Goods WHERE Id = :i").arg(QLatin1String(column)), {{"i", id}})
            .toDouble();
    }
    QStringList listed(const Condition& c) { return codes(GoodsPriceChange::listStatement(c), c.params); }

    // Opens the price list; `drive` acts while it is shown.
    void withWindow(const std::function<void(TFrmChangePrice&)>& drive) {
        TFrmChangePrice w;
        // Queued before exec(), which blocks until the window closes: the timer fires inside the
        // modal loop, runs `drive` and then ends the loop. Capturing by reference works because
        // this frame is still alive at that point.
        QTimer::singleShot(0, &w, [&] {
            drive(w);
            w.reject();
        });
        w.exec();
    }
    // Answers the next batch dialog: rows of (source item, factor).
    void answerBatch(QList<std::pair<int, QString>> rows) {
        // Must be called before the click that opens the dialog, since that click does not return
        // until the dialog is closed. `rows` is captured by value because this function has
        // returned by the time the timer fires.
        QTimer::singleShot(0, [rows] {
            auto* d = qobject_cast<TFrmChangeBatch*>(QApplication::activeModalWidget());
            ASSERT_NE(d, nullptr);
            const QList<QComboBox*> combos{d->ComboBox1, d->ComboBox2, d->ComboBox3, d->ComboBox4, d->ComboBox5};
            const QList<QLineEdit*> factors{d->EditInPrice, d->EditSinglePrice, d->EditBatchPrice, d->EditSalePrice1,
                                            d->EditSalePrice2};
            // The position in `rows` selects the price: {{-1, ""}, {0, "1.3"}} leaves the purchase
            // row without a source and gives the retail row item 0 and factor 1.3. Prices beyond
            // the given rows keep the state the dialog opened with.
            for (int i = 0; i < rows.size() && i < 5; ++i) {
                combos[i]->setCurrentIndex(rows[i].first);
                factors[i]->setText(rows[i].second);
            }
            QTest::mouseClick(d->BitBtn1, Qt::LeftButton);
            // A refused input leaves the dialog open, and the test would then hang in its modal
            // loop.
            if (d->isVisible()) d->reject();
        });
    }
};

}  // namespace

TEST_F(PriceChangeTest, ListCriteria) {
    EXPECT_EQ(listed(GoodsPriceChange::listCondition("A1", "", "", "")), (QStringList{"A1", "XA1"}));
    // The percent sign is matched literally; as a wildcard it would list all four goods.
    EXPECT_EQ(listed(GoodsPriceChange::listCondition("", "%", "", "")), (QStringList{"B2"}));
    EXPECT_EQ(listed(GoodsPriceChange::listCondition("", "", "饮料", "0001")), (QStringList{"A1", "XA1"}));
    // A category name typed without choosing: every goods with a category.
    EXPECT_EQ(listed(GoodsPriceChange::listCondition("", "", "饮", "")), (QStringList{"A1", "B2", "XA1"}));
    EXPECT_EQ(listed(GoodsPriceChange::listCondition("", "", "", "")), (QStringList{"A1", "B2", "C3", "XA1"}));
    // A lone quote must be treated as search text: it finds nothing and does not break the
    // statement.
    EXPECT_EQ(listed(GoodsPriceChange::listCondition("'", "", "", "")), QStringList{});
}

TEST_F(PriceChangeTest, BatchWithACodeCriterionChangesOnlyThoseGoods) {
    withWindow([this](TFrmChangePrice& w) {
        QTest::keyClicks(w.EditCode, "A1");
        QTest::mouseClick(w.BitBtn4, Qt::LeftButton);
        EXPECT_EQ(w.ADOQuery1.recordCount(), 2);
        // A code typed after 查询 does not change what the batch covers.
        w.EditCode->clear();
        QTest::keyClicks(w.EditCode, "B2");
        answerBatch({{-1, ""}, {0, "1.3"}});
        QTest::mouseClick(w.BitBtn2, Qt::LeftButton);
    });
    // Item 0 is the purchase price, so A1 becomes 10 * 1.3 = 13 and XA1 becomes 2 * 1.3 = 2.6. B2
    // would be 5.2 if the retyped code counted.
    EXPECT_DOUBLE_EQ(price("A1", "SinglePrice"), 13);
    EXPECT_DOUBLE_EQ(price("XA1", "SinglePrice"), 2.6);
    EXPECT_DOUBLE_EQ(price("B2", "SinglePrice"), 6);
    EXPECT_DOUBLE_EQ(price("C3", "SinglePrice"), 1);
}

TEST_F(PriceChangeTest, BatchBeforeAnySearchChangesEveryGoodsInOneStatementOnOldValues) {
    withWindow([this](TFrmChangePrice&) {});
    withWindow([this](TFrmChangePrice& w) {
        // Purchase = retail * 0.5 and retail = purchase * 2 read the old values.
        answerBatch({{1, "0.5"}, {0, "2"}, {2, ""}});
        QTest::mouseClick(w.BitBtn2, Qt::LeftButton);
    });
    EXPECT_DOUBLE_EQ(price("A1", "InPrice"), 7.5);
    // Twice the old purchase price of 10. Had the new 7.5 been written and read first, this would
    // be 15.
    EXPECT_DOUBLE_EQ(price("A1", "SinglePrice"), 20);
    EXPECT_DOUBLE_EQ(price("A1", "BatchPrice"), 12);  // the row without a factor is left out
    // C3 has no category, yet a batch without criteria covers it: 1 * 0.5.
    EXPECT_DOUBLE_EQ(price("C3", "InPrice"), 0.5);
}

TEST_F(PriceChangeTest, AnUnreadableFactorIsRefusedAndChangesNothing) {
    Condition all;
    TFrmChangeBatch d(all);
    // Shown without exec(), so the click below returns here and the still open dialog can be
    // checked.
    d.show();
    d.ComboBox1->setCurrentIndex(1);
    d.EditInPrice->setText("1,5");
    QTest::mouseClick(d.BitBtn1, Qt::LeftButton);
    EXPECT_EQ(msgs().lastText(), "'1,5'不是有效的数值");
    EXPECT_TRUE(d.isVisible());
    EXPECT_DOUBLE_EQ(price("A1", "InPrice"), 10);
}

TEST_F(PriceChangeTest, SingleChangeWritesTheFivePricesAndRefusesAnEmptyOne) {
    TFrmChangeSingle d("A1");
    d.show();
    d.readPrices();
    // The edits show four decimals, while the value typed further down has five and must be stored
    // in full.
    EXPECT_EQ(d.EditInPrice->text(), "10.0000");
    d.EditSalePrice2->clear();
    QTest::mouseClick(d.BitBtn1, Qt::LeftButton);
    EXPECT_EQ(msgs().lastText(), QStringLiteral("销价2不能为空!"));
    EXPECT_TRUE(d.isVisible());
    d.EditSalePrice2->setText("9.12345");
    d.EditInPrice->setText("11");
    QTest::mouseClick(d.BitBtn1, Qt::LeftButton);
    EXPECT_FALSE(d.isVisible());
    EXPECT_DOUBLE_EQ(price("A1", "InPrice"), 11);
    EXPECT_DOUBLE_EQ(price("A1", "SalePrice2"), 9.12345);  // nothing is rounded
    // The change goes to the exact code. A search for A1 would also have found XA1.
    EXPECT_DOUBLE_EQ(price("XA1", "InPrice"), 2);
}

TEST_F(PriceChangeTest, ACategoryChosenListsItsSubcategories) {
    withWindow([](TFrmChangePrice& w) {
        w.EditSort->setText(QStringLiteral("饮料"));
        w.SortKey = "0001";
        QTest::mouseClick(w.BitBtn4, Qt::LeftButton);
        // Key 0001 covers XA1 directly and A1 through its subcategory 000101.
        EXPECT_EQ(w.ADOQuery1.recordCount(), 2);
        // Typing into the code edit empties the category and its key.
        QTest::keyClicks(w.EditCode, "B");
        EXPECT_TRUE(w.EditSort->text().isEmpty());
        EXPECT_TRUE(w.SortKey.isEmpty());
    });
}
