// Random saves, edits and deletes of purchase and production receipts,
// checked after every step against a small model of what each warehouse
// should hold, and against the stock ledger.
#include "purchase_receipt_fixture.h"
#include "stock_model_walk.h"
#include "foundation/common.h"

using qv::BillState;
using qv::Row;
using qvtest::ModelDoc;
using qvtest::ModelLine;

namespace {

// Supplies the random documents and the real save and delete calls, while the base class's walk()
// decides the steps and does the comparing. A document is either a purchase or a production
// receipt, and its production flag chooses the bill class in row(), cost(), save() and remove(),
// so these four must agree.
class PurchaseModelTest : public qvtest::StockModelWalk<qvtest::ReceiptFixture> {
protected:
    PurchaseModelTest() : StockModelWalk(20261214, true) {}

    void SetUp() override {
        ReceiptFixture::SetUp();
        // The draws in randomLines() use G1 to G5 and CK1 to CK3, so the goods and the warehouse
        // added here must be in place before the walk starts.
        for (const char* g : {"G3", "G4", "G5"}) addGoods(g, 0, 1);
        db().execute("INSERT INTO Storage (Id, Name) VALUES ('CK3', 'CK3')");
        // Thousands of commits: durability on disk is not what is tested here.
        db().exec("PRAGMA synchronous=OFF");
    }

    // Draws one to four lines. Goods and warehouse are drawn independently for each line, so the
    // same pair can occur twice in one document. The service SV turns up on about a tenth of
    // purchase lines and is kept off production receipts.
    QList<ModelLine> randomLines(bool production) {
        static const char* goods[] = {"G1", "G2", "G3", "G4", "G5"};
        static const char* storages[] = {"CK1", "CK2", "CK3"};
        QList<ModelLine> out;
        const int n = 1 + pick(4);
        for (int i = 0; i < n; ++i) {
            ModelLine l;
            l.goods = (!production && chance(0.1)) ? QString("SV") : QString(goods[pick(5)]);
            l.storage = storages[pick(3)];
            do {
                // Whole quantities run from -8 to 12, and about one in five is halved: a draw of 3
                // gives -5 or -2.5. Zero is drawn again. Negative quantities let a save take stock
                // out as well as bring it in.
                l.qty = (pick(21) - 8) / (chance(0.2) ? 2.0 : 1.0);
            } while (l.qty == 0);
            // Prices run from 1.00 to 19.99 in whole cents.
            l.price = (100 + pick(1900)) / 100.0;
            l.tax = chance(0.5) ? 0.17 : 0;
            out.append(l);
        }
        return out;
    }

    ModelDoc randomDoc() override {
        ModelDoc d;
        d.production = chance(0.35);
        d.vat = chance(0.5);
        d.lines = randomLines(d.production);
        return d;
    }
    // An edit may change the lines and the invoice kind but not the production flag, because the
    // stored bill can only be reopened by the class that saved it.
    void redraw(ModelDoc& d) override {
        d.lines = randomLines(d.production);
        d.vat = chance(0.5);
    }

    // The line as the window would hold it, and its cost as the model sees it.
    Row row(const ModelLine& l, bool production) {
        if (production) {
            Row r{{"GoodsId", l.goods}, {"StorageNo", l.storage}, {"Price", l.price}};
            // The row starts without Sums. Setting the quantity through the bill's own handler,
            // after Price is present, works it out, and cost() depends on that value.
            qv::ProductionReceipt(db()).QuantitySetText(r, "Quantity", QString::number(l.qty));
            return r;
        }
        return inLine(l.goods, l.storage, l.qty, l.price, l.tax);
    }
    // A production line costs its full sum, and so does a purchase on a plain invoice. On a VAT
    // invoice the tax comes off: 4 units at 2.5 with 17% tax have Sums 11.7 and TaxSums 1.7, so
    // the cost is 10.
    double cost(const ModelLine& l, const ModelDoc& d) override {
        const Row r = row(l, d.production);
        const double sums = r.value("Sums").toDouble();
        if (d.production) return sums;
        return qv::RoundTo(4, d.vat ? sums - r.value("TaxSums").toDouble() : sums);
    }

    // An empty editNo means a new bill with a blank master. Otherwise the stored master is loaded
    // first and saved over. The bill number is handed back through no even when the save is
    // refused, so the caller has to go by the return value.
    bool save(const ModelDoc& d, const QString& editNo, QString* no) override {
        QList<Row> lines;
        for (const auto& l : d.lines) lines.append(row(l, d.production));
        const QDate date(2026, 12, 1 + pick(14));
        const BillState state = editNo.isEmpty() ? BillState::Add : BillState::Edit;
        bool ok;
        if (d.production) {
            qv::ProductionReceipt bill(db());
            bill.header.date = date;
            bill.header.storageCode = "CK1";
            Row master = editNo.isEmpty() ? Row{{"BillNo", qv::kNewBillNo}} : bill.StoredMaster(editNo);
            ok = bill.SaveBill(state, editNo.isEmpty() ? qv::kNewBillNo : editNo, master, lines);
            *no = bill.CurrentBillNo();
        } else {
            qv::PurchaseReceipt bill(db());
            bill.header = inHeader(date, d.vat ? "增值税发票" : "发票");
            Row master = editNo.isEmpty() ? Row{{"BillNo", qv::kNewBillNo}} : bill.StoredMaster(editNo);
            ok = bill.SaveBill(state, editNo.isEmpty() ? qv::kNewBillNo : editNo, master, lines);
            *no = bill.CurrentBillNo();
        }
        return ok;
    }

    bool remove(const QString& no, const ModelDoc& d) override {
        if (d.production) {
            qv::ProductionReceipt bill(db());
            return bill.DeleteBill(no, bill.StoredMaster(no));
        }
        qv::PurchaseReceipt bill(db());
        return bill.DeleteBill(no, bill.StoredMaster(no));
    }
};

TEST_F(PurchaseModelTest, RandomSavesEditsAndDeletesKeepStockAndModel) {
    qvtest::WalkCounts counts;
    // A fatal failure inside walk() ends the test here, before the counts of an unfinished walk
    // are judged.
    ASSERT_NO_FATAL_FAILURE(walk(2000, counts));
    // The walk reached every path.
    EXPECT_GT(counts.saved, 500);
    EXPECT_GT(counts.refused, 20);
    EXPECT_GT(counts.edited, 200);
    EXPECT_GT(counts.deleted, 200);
    EXPECT_GT(counts.deleteRefusals, 0);
}

}  // namespace
