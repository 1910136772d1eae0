// Random saves, edits and deletes of purchase and production receipts,
// checked after every step against a small model of what each warehouse
// should hold, and against the stock ledger.
#include <QHash>
#include <QMap>
#include <cmath>
#include <random>

#include "purchase_receipt_fixture.h"
#include "foundation/common.h"

using qv::BillState;
using qv::Row;

namespace {

struct ModelLine {
    QString goods, storage;
    double qty = 0, price = 0, tax = 0;
};

struct ModelDoc {
    bool production = false;
    bool vat = false;
    bool posted = false;
    QList<ModelLine> lines;
};

struct Holding {
    double qty = 0;
    double cost = 0;
};

class PurchaseModelTest : public qvtest::ReceiptFixture {
protected:
    void SetUp() override {
        ReceiptFixture::SetUp();
        for (const char* g : {"G3", "G4", "G5"}) addGoods(g, 0, 1);
        db().execute("INSERT INTO Storage (Id, Name) VALUES ('CK3', 'CK3')");
        // Thousands of commits: durability on disk is not what is tested here.
        db().exec("PRAGMA synchronous=OFF");
    }

    std::mt19937 rng{20261214};
    int pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng); }
    bool chance(double p) { return std::uniform_real_distribution<double>(0, 1)(rng) < p; }

    QHash<QString, Holding> model;  // "goods|storage"
    QMap<QString, ModelDoc> docs;  // ordered, so the walk repeats exactly

    static QString key(const QString& g, const QString& s) { return g + "|" + s; }
    static bool isService(const QString& g) { return g == "SV"; }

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
                l.qty = (pick(21) - 8) / (chance(0.2) ? 2.0 : 1.0);
            } while (l.qty == 0);
            l.price = (100 + pick(1900)) / 100.0;
            l.tax = chance(0.5) ? 0.17 : 0;
            out.append(l);
        }
        return out;
    }

    // The line as the window would hold it, and its cost as the model sees it.
    Row row(const ModelLine& l, bool production) {
        if (production) {
            Row r{{"GoodsId", l.goods}, {"StorageNo", l.storage}, {"Price", l.price}};
            qv::ProductionReceipt(db()).QuantitySetText(r, "Quantity", QString::number(l.qty));
            return r;
        }
        return inLine(l.goods, l.storage, l.qty, l.price, l.tax);
    }
    double cost(const ModelLine& l, const ModelDoc& d) {
        const Row r = row(l, d.production);
        const double sums = r.value("Sums").toDouble();
        if (d.production) return sums;
        return qv::RoundTo(4, d.vat ? sums - r.value("TaxSums").toDouble() : sums);
    }

    static bool negative(double q) { return q < 0 && std::fabs(q) >= 1e-9; }

    // Would the receipt be refused for want of stock?
    bool saveRefused(const ModelDoc& d, const ModelDoc* stored) {
        const auto& s = qv::session();
        if (s.PostOnAudit || s.AllowNegativeStock) return false;
        QHash<QString, double> storedIn, brought;
        if (stored && stored->posted)
            for (const auto& l : stored->lines)
                if (!isService(l.goods)) storedIn[key(l.goods, l.storage)] += l.qty;
        for (const auto& l : d.lines) {
            if (!d.production && isService(l.goods)) continue;
            const QString k = key(l.goods, l.storage);
            brought[k] += l.qty;
            if (negative(model.value(k).qty - storedIn.value(k) + brought.value(k))) return true;
        }
        for (auto it = storedIn.cbegin(); it != storedIn.cend(); ++it)
            if (!brought.contains(it.key()) && it.value() > 0 && negative(model.value(it.key()).qty - it.value()))
                return true;
        return false;
    }

    bool deleteRefused(const ModelDoc& d) {
        if (qv::session().AllowNegativeStock || !d.posted) return false;
        QHash<QString, double> out;
        for (const auto& l : d.lines) {
            if (isService(l.goods)) continue;
            const QString k = key(l.goods, l.storage);
            out[k] += l.qty;
            if (l.qty > 0 && negative(model.value(k).qty - out.value(k))) return true;
        }
        return false;
    }

    void apply(const ModelDoc& d, int sign) {
        if (!d.posted) return;
        for (const auto& l : d.lines) {
            if (isService(l.goods)) continue;
            Holding& h = model[key(l.goods, l.storage)];
            h.qty += sign * l.qty;
            h.cost += sign * cost(l, d);
        }
    }

    // Saves `d` as a new document (editNo empty) or over a stored one.
    bool save(ModelDoc& d, const QString& editNo, QString* no) {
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

    bool remove(const QString& no, bool production) {
        if (production) {
            qv::ProductionReceipt bill(db());
            return bill.DeleteBill(no, bill.StoredMaster(no));
        }
        qv::PurchaseReceipt bill(db());
        return bill.DeleteBill(no, bill.StoredMaster(no));
    }

    ::testing::AssertionResult matchesModel() {
        for (const Row& r : db().rows("SELECT GoodsId, StorageNo, Quantity, CostSum FROM GoodsStock")) {
            const Holding h = model.value(key(r.value("GoodsId").toString(), r.value("StorageNo").toString()));
            if (std::fabs(h.qty - r.value("Quantity").toDouble()) > 1e-6 ||
                std::fabs(h.cost - r.value("CostSum").toDouble()) > 1e-6)
                return ::testing::AssertionFailure()
                       << r.value("GoodsId").toString().toStdString() << "/" << r.value("StorageNo").toString().toStdString()
                       << " holds " << r.value("Quantity").toDouble() << " at " << r.value("CostSum").toDouble()
                       << ", the model " << h.qty << " at " << h.cost;
        }
        for (auto it = model.cbegin(); it != model.cend(); ++it) {
            const auto parts = it.key().split('|');
            if ((std::fabs(it.value().qty) > 1e-6 || std::fabs(it.value().cost) > 1e-6) &&
                stock(parts[0], parts[1]).isEmpty())
                return ::testing::AssertionFailure() << it.key().toStdString() << " has no stock row";
        }
        return ::testing::AssertionSuccess();
    }
};

TEST_F(PurchaseModelTest, RandomSavesEditsAndDeletesKeepStockAndModel) {
    auto& s = qv::session();
    int saved = 0, refused = 0, edited = 0, deleted = 0, deleteRefusals = 0;
    for (int step = 0; step < 2000; ++step) {
        msgs().clear();
        msgs().setFallback(qv::Messages::Button::Ok);
        // Now and then the account set allows negative stock or posts at audit.
        if (chance(0.03)) s.AllowNegativeStock = !s.AllowNegativeStock;
        if (chance(0.02)) s.PostOnAudit = !s.PostOnAudit;

        const int op = docs.isEmpty() ? 0 : pick(100);
        if (op < 55) {
            ModelDoc d;
            d.production = chance(0.35);
            d.vat = chance(0.5);
            d.lines = randomLines(d.production);
            const bool expectRefusal = saveRefused(d, nullptr);
            QString no;
            const bool ok = save(d, {}, &no);
            ASSERT_EQ(ok, !expectRefusal) << "step " << step << ": " << msgs().texts().join("|").toStdString();
            if (ok) {
                d.posted = !s.PostOnAudit;
                apply(d, +1);
                docs.insert(no, d);
                ++saved;
            } else {
                ++refused;
            }
        } else {
            const QStringList numbers = docs.keys();
            const QString no = numbers[pick(numbers.size())];
            ModelDoc& stored = docs[no];
            if (op < 80) {
                ModelDoc d = stored;
                d.lines = randomLines(d.production);
                d.vat = chance(0.5);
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
                const bool ok = remove(no, stored.production);
                ASSERT_EQ(ok, !expectRefusal) << "step " << step << " delete " << no.toStdString() << ": "
                                              << msgs().texts().join("|").toStdString();
                if (ok) {
                    apply(stored, -1);
                    docs.remove(no);
                    ++deleted;
                } else {
                    ++deleteRefusals;
                }
            }
        }
        ASSERT_TRUE(matchesModel()) << "step " << step;
        if (step % 10 == 0) ASSERT_TRUE(stockHolds()) << "step " << step;
    }
    EXPECT_TRUE(stockHolds());
    // The walk reached every path.
    EXPECT_GT(saved, 500);
    EXPECT_GT(refused, 20);
    EXPECT_GT(edited, 200);
    EXPECT_GT(deleted, 200);
    EXPECT_GT(deleteRefusals, 0);
}

}  // namespace
