// Random purchase receipts and sales issues, saved, saved again and
// deleted, checked after every step against a model of what each warehouse
// holds, and against the stock ledger.
#include <QHash>
#include <QMap>
#include <cmath>
#include <random>

#include "foundation/common.h"
#include "sales_issue_fixture.h"

using qv::BillState;
using qv::Row;

namespace {

struct ModelLine {
    QString goods, storage;
    double qty = 0, price = 0;
};

struct ModelDoc {
    bool issue = false;
    bool posted = false;
    QList<ModelLine> lines;
};

class SalesModelTest : public qvtest::SalesIssueFixture {
protected:
    void SetUp() override {
        SalesIssueFixture::SetUp();
        addGoods("G3", 0, 1);
        // Thousands of commits: durability on disk is not what is tested here.
        db().exec("PRAGMA synchronous=OFF");
    }

    std::mt19937 rng{20261215};
    int pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng); }
    bool chance(double p) { return std::uniform_real_distribution<double>(0, 1)(rng) < p; }

    QHash<QString, double> model;  // quantity by "goods|storage"
    QMap<QString, ModelDoc> docs;

    static QString key(const QString& g, const QString& s) { return g.toUpper() + "|" + s.toUpper(); }
    static bool isService(const QString& g) { return g == "SV"; }
    static bool negative(double q) { return q < 0 && std::fabs(q) >= 1e-9; }
    // The stock a document moves: receipts bring in, issues take out.
    static double moved(const ModelDoc& d, const ModelLine& l) { return d.issue ? -l.qty : l.qty; }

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

    Row row(const ModelLine& l, bool issue) {
        return issue ? outLine(l.goods, l.storage, l.qty, l.price) : inLine(l.goods, l.storage, l.qty, l.price);
    }

    // Would the document be refused for want of stock?
    bool saveRefused(const ModelDoc& d, const ModelDoc* stored) {
        const auto& s = qv::session();
        if (s.PostOnAudit || s.AllowNegativeStock) return false;
        QHash<QString, double> storedMoved, now;
        if (stored && stored->posted)
            for (const auto& l : stored->lines)
                if (!isService(l.goods)) storedMoved[key(l.goods, l.storage)] += moved(*stored, l);
        for (const auto& l : d.lines) {
            if (isService(l.goods)) continue;
            const QString k = key(l.goods, l.storage);
            now[k] += moved(d, l);
            if (negative(model.value(k) - storedMoved.value(k) + now.value(k))) return true;
        }
        for (auto it = storedMoved.cbegin(); it != storedMoved.cend(); ++it)
            if (!now.contains(it.key()) && it.value() > 0 && negative(model.value(it.key()) - it.value())) return true;
        return false;
    }

    // Deleting a receipt takes its goods out again; an issue's come back.
    bool deleteRefused(const ModelDoc& d) {
        if (d.issue || qv::session().AllowNegativeStock || !d.posted) return false;
        QHash<QString, double> out;
        for (const auto& l : d.lines) {
            if (isService(l.goods)) continue;
            const QString k = key(l.goods, l.storage);
            out[k] += l.qty;
            if (l.qty > 0 && negative(model.value(k) - out.value(k))) return true;
        }
        return false;
    }

    void apply(const ModelDoc& d, int sign) {
        if (!d.posted) return;
        for (const auto& l : d.lines)
            if (!isService(l.goods)) model[key(l.goods, l.storage)] += sign * moved(d, l);
    }

    bool save(const ModelDoc& d, const QString& editNo, QString* no) {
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

    // Every issue line went out at a cost that fits its cost price.
    ::testing::AssertionResult costsFit(const QString& no) {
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

    ::testing::AssertionResult matchesModel() {
        for (const Row& r : db().rows("SELECT GoodsId, StorageNo, Quantity FROM GoodsStock")) {
            const double q = model.value(key(r.value("GoodsId").toString(), r.value("StorageNo").toString()));
            if (std::fabs(q - r.value("Quantity").toDouble()) > 1e-6)
                return ::testing::AssertionFailure()
                       << r.value("GoodsId").toString().toStdString() << "/"
                       << r.value("StorageNo").toString().toStdString() << " holds "
                       << r.value("Quantity").toDouble() << ", the model " << q;
        }
        return ::testing::AssertionSuccess();
    }
};

TEST_F(SalesModelTest, RandomReceiptsIssuesEditsAndDeletesKeepStockAndModel) {
    auto& s = qv::session();
    // Negative stock leaves negative costs behind; refusing them is tested
    // elsewhere.
    s.NoCostPriceHint = true;
    opening("G1", "CK1", 20, 40);
    opening("G2", "CK2", 10, 35);
    model[key("G1", "CK1")] = 20;
    model[key("G2", "CK2")] = 10;
    int issued = 0, refused = 0, edited = 0, deleted = 0;
    for (int step = 0; step < 1500; ++step) {
        msgs().clear();
        msgs().setFallback(qv::Messages::Button::Ok);
        if (chance(0.03)) s.AllowNegativeStock = !s.AllowNegativeStock;
        if (chance(0.02)) s.PostOnAudit = !s.PostOnAudit;

        const int op = docs.isEmpty() ? 0 : pick(100);
        if (op < 55) {
            ModelDoc d;
            d.issue = chance(0.6);
            d.lines = randomLines(d.issue);
            const bool expectRefusal = saveRefused(d, nullptr);
            QString no;
            const bool ok = save(d, {}, &no);
            ASSERT_EQ(ok, !expectRefusal) << "step " << step << ": " << msgs().texts().join("|").toStdString();
            if (ok) {
                d.posted = !s.PostOnAudit;
                apply(d, +1);
                docs.insert(no, d);
                if (d.issue) {
                    ++issued;
                    ASSERT_TRUE(costsFit(no)) << "step " << step;
                }
            } else {
                ++refused;
            }
        } else {
            const QStringList numbers = docs.keys();
            const QString no = numbers[pick(numbers.size())];
            ModelDoc& stored = docs[no];
            if (op < 80) {
                ModelDoc d = stored;
                d.lines = randomLines(d.issue);
                const bool expectRefusal = saveRefused(d, &stored);
                QString got;
                const bool ok = save(d, no, &got);
                ASSERT_EQ(ok, !expectRefusal) << "step " << step << " edit " << no.toStdString() << ": "
                                              << msgs().texts().join("|").toStdString();
                if (ok) {
                    apply(stored, -1);
                    d.posted = !s.PostOnAudit;
                    apply(d, +1);
                    stored = d;
                    ++edited;
                }
            } else {
                const bool expectRefusal = deleteRefused(stored);
                const bool ok = stored.issue ? deleteOut(no) : deleteIn(no);
                ASSERT_EQ(ok, !expectRefusal) << "step " << step << " delete " << no.toStdString() << ": "
                                              << msgs().texts().join("|").toStdString();
                if (ok) {
                    apply(stored, -1);
                    docs.remove(no);
                    ++deleted;
                }
            }
        }
        ASSERT_TRUE(matchesModel()) << "step " << step;
        if (step % 10 == 0) ASSERT_TRUE(stockHolds()) << "step " << step;
    }
    EXPECT_TRUE(stockHolds());
    // The walk reached every path.
    EXPECT_GT(issued, 200);
    EXPECT_GT(refused, 20);
    EXPECT_GT(edited, 150);
    EXPECT_GT(deleted, 150);
}

}  // namespace
