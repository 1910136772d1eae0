// Random purchase receipts and sales issues, saved, saved again and
// deleted, checked after every step against a model of what each warehouse
// holds, and against the stock ledger.
#include "foundation/common.h"
#include "sales_issue_fixture.h"
#include "stock_model_walk.h"

using qv::Row;
using qvtest::ModelDoc;
using qvtest::ModelLine;

namespace {

class SalesModelTest : public qvtest::StockModelWalk<qvtest::SalesIssueFixture> {
protected:
    SalesModelTest() : StockModelWalk(20261215, false) {}

    void SetUp() override {
        SalesIssueFixture::SetUp();
        addGoods("G3", 0, 1);
        // Thousands of commits: durability on disk is not what is tested here.
        db().exec("PRAGMA synchronous=OFF");
    }

    QList<ModelLine> randomLines(bool issue) {
        static const char* goods[] = {"G1", "G2", "G3"};
        static const char* storages[] = {"CK1", "CK2"};
        QList<ModelLine> out;
        const int n = 1 + pick(3);
        for (int i = 0; i < n; ++i) {
            ModelLine l;
            l.goods = chance(0.1) ? QString("SV") : QString(goods[pick(3)]);
            l.storage = storages[pick(2)];
            do {
                l.qty = issue ? 1 + pick(8) : pick(15) - 2;
            } while (l.qty == 0);
            l.price = (100 + pick(900)) / 100.0;
            out.append(l);
        }
        return out;
    }

    ModelDoc randomDoc() override {
        ModelDoc d;
        d.issue = chance(0.6);
        d.lines = randomLines(d.issue);
        return d;
    }
    void redraw(ModelDoc& d) override { d.lines = randomLines(d.issue); }

    Row row(const ModelLine& l, bool issue) {
        return issue ? outLine(l.goods, l.storage, l.qty, l.price) : inLine(l.goods, l.storage, l.qty, l.price);
    }

    bool save(const ModelDoc& d, const QString& editNo, QString* no) override {
        QList<Row> lines;
        for (const auto& l : d.lines) lines.append(row(l, d.issue));
        if (!editNo.isEmpty() && d.issue) {
            // A line kept from the stored version carries its cost price.
            const QList<Row> stored = storedOut(editNo);
            for (int i = 0; i < lines.size() && i < stored.size(); ++i)
                if (chance(0.5)) lines[i]["CostPrice"] = stored[i].value("CostPrice");
        }
        const QDate date(2026, 12, 1 + pick(14));
        if (d.issue) {
            auto h = outHeader(date);
            if (editNo.isEmpty()) {
                *no = addOut(lines, h);
                return !no->isEmpty();
            }
            *no = editNo;
            return editOut(editNo, lines, h);
        }
        if (editNo.isEmpty()) {
            *no = addIn(lines, inHeader(date));
            return !no->isEmpty();
        }
        *no = editNo;
        return editIn(editNo, lines, inHeader(date));
    }

    bool remove(const QString& no, const ModelDoc& d) override { return d.issue ? deleteOut(no) : deleteIn(no); }

    // Every issue line went out at a cost that fits its cost price.
    ::testing::AssertionResult savedAsNew(const QString& no, const ModelDoc& d) override {
        if (!d.issue) return ::testing::AssertionSuccess();
        ++issued;
        for (const Row& l : storedOut(no)) {
            const double qty = l.value("Quantity").toDouble();
            const double expected = qv::RoundTo(2, l.value("CostPrice").toDouble() * qty);
            const double cost = l.value("CostSum").toDouble();
            // A move that empties its stock row takes the row's whole cost.
            if (std::fabs(cost - expected) > 0.011 && std::fabs(cost - expected) > 0.011 * qty)
                return ::testing::AssertionFailure() << no.toStdString() << " line of " << qty << " at "
                                                     << l.value("CostPrice").toDouble() << " cost " << cost;
        }
        return ::testing::AssertionSuccess();
    }

    int issued = 0;
};

TEST_F(SalesModelTest, RandomReceiptsIssuesEditsAndDeletesKeepStockAndModel) {
    // Negative stock leaves negative costs behind; refusing them is tested
    // elsewhere.
    qv::session().NoCostPriceHint = true;
    opening("G1", "CK1", 20, 40);
    opening("G2", "CK2", 10, 35);
    model[key("G1", "CK1")].qty = 20;
    model[key("G2", "CK2")].qty = 10;
    qvtest::WalkCounts counts;
    ASSERT_NO_FATAL_FAILURE(walk(1500, counts));
    // The walk reached every path.
    EXPECT_GT(issued, 200);
    EXPECT_GT(counts.refused, 20);
    EXPECT_GT(counts.edited, 150);
    EXPECT_GT(counts.deleted, 150);
}

}  // namespace
