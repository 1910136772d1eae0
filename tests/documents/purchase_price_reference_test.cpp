/*
 * Checks the comparison prices offered for one goods, first as rows from PriceReference and then
 * through the TFrmAboutPrice popup that lists them for choosing. SetUp gives G1 its reference
 * prices and writes a few purchases and sales straight into the bill tables, so the tests share
 * one small price history. The partner, the side and the right to see costs decide which rows come
 * back and whose bills they quote.
 */
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>

#include "documents/price_reference.h"
#include "documents/price_reference_dialog.h"
#include "purchase_receipt_fixture.h"

using qv::PriceReference;
using qv::PriceReferenceRow;

namespace {

class PriceReferenceTest : public qvtest::ReceiptFixture {
protected:
    void SetUp() override {
        ReceiptFixture::SetUp();
        // The five prices differ, so an expected figure shows which column it came from. InPrice 8
        // appears in none of the expected rows.
        db().execute("UPDATE Goods SET SinglePrice = 12, SalePrice1 = 11, SalePrice2 = 10.5, BatchPrice = 10, "
                     "InPrice = 8 WHERE Id = 'G1'");
        db().execute("INSERT INTO Client (Id, Name, IsSupplier) VALUES ('S02', '供应商二', 1)");
        purchase("JH1", "2026-12-01", "S01", 7);
        purchase("JH2", "2026-12-05", "S02", 7.5);
        sale("XS1", "2026-12-02", "C01", 15);
        // Dated after XS3 but stored before it, so a latest sale of XS2 can only have been found
        // by date, not by number or insertion order.
        sale("XS2", "2026-12-06", "C02", 13);
        sale("XS3", "2026-12-03", "C01", 16);
    }

    void purchase(const QString& no, const QString& date, const QString& supplier, double price) {
        db().execute("INSERT INTO GoodsIn (BillNo, Dates, Supplier) VALUES (:b, :d, :s)",
                     {{"b", no}, {"d", date}, {"s", supplier}});
        db().execute("INSERT INTO DetailGsIn (BillNo, ItemIndex, GoodsId, Quantity, Price) VALUES (:b, 1, 'G1', 1, :p)",
                     {{"b", no}, {"p", price}});
    }
    void sale(const QString& no, const QString& date, const QString& client, double price) {
        db().execute("INSERT INTO GoodsOut (BillNo, Dates, Client) VALUES (:b, :d, :c)",
                     {{"b", no}, {"d", date}, {"c", client}});
        db().execute("INSERT INTO DetailGsO (BillNo, ItemIndex, GoodsId, Quantity, Price) VALUES (:b, 1, 'G1', 1, :p)",
                     {{"b", no}, {"p", price}});
    }

    // A row without a bill ends in two spaces, because the empty number and the invalid date still
    // leave their separators: "批发参考价=10  ".
    static QStringList describe(const QList<PriceReferenceRow>& rows) {
        QStringList out;
        for (const auto& r : rows)
            out << QStringLiteral("%1=%2 %3 %4").arg(r.title).arg(r.price).arg(r.billNo, r.dates.date().toString("MM-dd"));
        return out;
    }
};

TEST_F(PriceReferenceTest, PurchaseSide) {
    PriceReference ref(db());
    // The purchase has to be from S01, so JH1 at 7 wins over the newer JH2, while the sale may be
    // to anyone, here XS2 to C02.
    EXPECT_EQ(describe(ref.rows("G1", "S01", PriceReference::PurchaseSide)),
              (QStringList{"零售参考价=12  ", "销售参考价1=11  ", "销售参考价2=10.5  ", "批发参考价=10  ",
                           "最近一次进货价格=7 JH1 12-01", "最近一次销售价格=13 XS2 12-06"}));
    // Without a supplier, the latest purchase from anyone.
    EXPECT_EQ(ref.rows("G1", "", PriceReference::PurchaseSide)[4].billNo, "JH2");
}

TEST_F(PriceReferenceTest, SalesSide) {
    PriceReference ref(db());
    const auto rows = ref.rows("G1", "C01", PriceReference::SalesSide);
    // The sides swap: the purchase is the latest from anyone, the sale the latest to C01. The
    // lowest price looks at other clients too, since C01 itself never paid less than 15.
    EXPECT_EQ(describe(rows).mid(4), (QStringList{"最近一次进货价格=7.5 JH2 12-05", "最近一次销售价格=16 XS3 12-03",
                                                  "历史最低售价=13 XS2 12-06", "历史最高售价=16 XS3 12-03"}));
}

TEST_F(PriceReferenceTest, NoCostRightAndNeverSold) {
    // Refusing this right removes the last-purchase row altogether, which leaves five rows. The
    // sale row stays even for goods never sold, with price 0 and an invalid date.
    refuseRight("SysCostPrice", "RRun");
    PriceReference ref(db());
    const auto rows = ref.rows("G2", "S01", PriceReference::PurchaseSide);
    EXPECT_EQ(describe(rows), (QStringList{"零售参考价=0  ", "销售参考价1=0  ", "销售参考价2=0  ", "批发参考价=0  ",
                                          "最近一次销售价格=0  "}));
    EXPECT_FALSE(rows.last().dates.isValid());
}

TEST_F(PriceReferenceTest, PopupChoosesARow) {
    qv::TFrmAboutPrice popup;
    // The inputs are set before show(), and the rows are expected to be there right after it.
    popup.GoodsCode = "G1";
    popup.PartnerCode = "S01";
    popup.PriceMode = PriceReference::PurchaseSide;
    popup.show();
    ASSERT_EQ(popup.DBGrid1->model()->rowCount(), 6);
    EXPECT_EQ(popup.DBGrid1->model()->index(4, 0).data().toString(), "最近一次进货价格");
    EXPECT_EQ(popup.DBGrid1->model()->index(4, 2).data().toString(), "2026-12-01");
    EXPECT_EQ(popup.DBGrid1->model()->index(4, 3).data().toString(), "JH1");
    // Enter at once takes the last row.
    QTest::keyClick(popup.DBGrid1, Qt::Key_Return);
    EXPECT_EQ(popup.result(), QDialog::Accepted);
    EXPECT_DOUBLE_EQ(popup.ChosenPrice, 13);

    qv::TFrmAboutPrice other;
    other.GoodsCode = "G1";
    other.show();
    // Row 1 is SalePrice1, so BtOk has to return the selected row and not the last one.
    other.DBGrid1->selectRow(1);
    other.BtOk->click();
    EXPECT_EQ(other.result(), QDialog::Accepted);
    EXPECT_DOUBLE_EQ(other.ChosenPrice, 11);

    qv::TFrmAboutPrice cancelled;
    cancelled.GoodsCode = "G1";
    cancelled.show();
    cancelled.BtClose->click();
    EXPECT_EQ(cancelled.result(), QDialog::Rejected);
}

}  // namespace
