#pragma once

// A random walk of saves, edits and deletes of stock documents, checked
// after every step against a small model of what each warehouse holds (and,
// where the walk keeps costs, at what cost), and against the stock ledger
// every tenth step. A test says how its documents are drawn, saved and
// deleted and what they move; the walk decides which would be refused for
// want of stock and asserts that exactly those are.
#include <QHash>
#include <QMap>
#include <cmath>
#include <random>

#include "doc_fixture.h"

namespace qvtest {

struct ModelLine {
    QString goods, storage;
    double qty = 0, price = 0, tax = 0;
};

struct ModelDoc {
    bool issue = false;       // takes its goods out (a sales issue)
    bool production = false;  // a production receipt
    bool vat = false;
    bool posted = false;
    QList<ModelLine> lines;
};

struct Holding {
    double qty = 0;
    double cost = 0;
};

// What the walk reached.
struct WalkCounts {
    int saved = 0, refused = 0, edited = 0, deleted = 0, deleteRefusals = 0;
};

template <class Fixture>
class StockModelWalk : public Fixture {
protected:
    explicit StockModelWalk(unsigned seed, bool keepsCost) : rng(seed), keepsCost_(keepsCost) {}

    // A new document with its lines.
    virtual ModelDoc randomDoc() = 0;
    // `d` drawn again for an edit.
    virtual void redraw(ModelDoc& d) = 0;
    // Saves `d` as a new document (editNo empty) or over a stored one.
    virtual bool save(const ModelDoc& d, const QString& editNo, QString* no) = 0;
    virtual bool remove(const QString& no, const ModelDoc& d) = 0;
    // The cost a posted line brings in, where the walk keeps costs.
    virtual double cost(const ModelLine&, const ModelDoc&) { return 0; }
    // What a new document that was saved must show.
    virtual ::testing::AssertionResult savedAsNew(const QString&, const ModelDoc&) {
        return ::testing::AssertionSuccess();
    }

    std::mt19937 rng;
    int pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng); }
    bool chance(double p) { return std::uniform_real_distribution<double>(0, 1)(rng) < p; }

    QHash<QString, Holding> model;  // by "goods|storage"
    QMap<QString, ModelDoc> docs;   // ordered, so the walk repeats exactly

    static QString key(const QString& g, const QString& s) { return g.toUpper() + "|" + s.toUpper(); }
    static bool isService(const QString& g) { return g == "SV"; }
    static bool negative(double q) { return q < 0 && std::fabs(q) >= 1e-9; }
    // The stock a line moves: receipts bring in, issues take out.
    static double moved(const ModelDoc& d, const ModelLine& l) { return d.issue ? -l.qty : l.qty; }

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
            if (negative(model.value(k).qty - storedMoved.value(k) + now.value(k))) return true;
        }
        for (auto it = storedMoved.cbegin(); it != storedMoved.cend(); ++it)
            if (!now.contains(it.key()) && it.value() > 0 && negative(model.value(it.key()).qty - it.value()))
                return true;
        return false;
    }

    // Deleting a receipt takes its goods out again; an issue's come back.
    bool deleteRefused(const ModelDoc& d) {
        if (qv::session().AllowNegativeStock || !d.posted) return false;
        QHash<QString, double> out;
        for (const auto& l : d.lines) {
            if (isService(l.goods)) continue;
            const QString k = key(l.goods, l.storage);
            out[k] += moved(d, l);
            if (moved(d, l) > 0 && negative(model.value(k).qty - out.value(k))) return true;
        }
        return false;
    }

    void apply(const ModelDoc& d, int sign) {
        if (!d.posted) return;
        for (const auto& l : d.lines) {
            if (isService(l.goods)) continue;
            Holding& h = model[key(l.goods, l.storage)];
            h.qty += sign * moved(d, l);
            if (keepsCost_) h.cost += sign * cost(l, d);
        }
    }

    ::testing::AssertionResult matchesModel() {
        for (const qv::Row& r : this->db().rows("SELECT GoodsId, StorageNo, Quantity, CostSum FROM GoodsStock")) {
            const Holding h = model.value(key(r.value("GoodsId").toString(), r.value("StorageNo").toString()));
            if (std::fabs(h.qty - r.value("Quantity").toDouble()) > 1e-6 ||
                (keepsCost_ && std::fabs(h.cost - r.value("CostSum").toDouble()) > 1e-6))
                return ::testing::AssertionFailure()
                       << r.value("GoodsId").toString().toStdString() << "/"
                       << r.value("StorageNo").toString().toStdString() << " holds " << r.value("Quantity").toDouble()
                       << " at " << r.value("CostSum").toDouble() << ", the model " << h.qty << " at " << h.cost;
        }
        if (keepsCost_)
            for (auto it = model.cbegin(); it != model.cend(); ++it) {
                const auto parts = it.key().split('|');
                if ((std::fabs(it.value().qty) > 1e-6 || std::fabs(it.value().cost) > 1e-6) &&
                    this->stock(parts[0], parts[1]).isEmpty())
                    return ::testing::AssertionFailure() << it.key().toStdString() << " has no stock row";
            }
        return ::testing::AssertionSuccess();
    }

    // Walks `steps` steps; now and then the account set allows negative
    // stock or posts at audit.
    void walk(int steps, WalkCounts& counts) {
        auto& s = qv::session();
        for (int step = 0; step < steps; ++step) {
            this->msgs().clear();
            this->msgs().setFallback(qv::Messages::Button::Ok);
            if (chance(0.03)) s.AllowNegativeStock = !s.AllowNegativeStock;
            if (chance(0.02)) s.PostOnAudit = !s.PostOnAudit;

            const int op = docs.isEmpty() ? 0 : pick(100);
            if (op < 55) {
                ModelDoc d = randomDoc();
                const bool expectRefusal = saveRefused(d, nullptr);
                QString no;
                const bool ok = save(d, {}, &no);
                ASSERT_EQ(ok, !expectRefusal) << "step " << step << ": " << this->msgs().texts().join("|").toStdString();
                if (ok) {
                    d.posted = !s.PostOnAudit;
                    apply(d, +1);
                    docs.insert(no, d);
                    ++counts.saved;
                    ASSERT_TRUE(savedAsNew(no, d)) << "step " << step;
                } else {
                    ++counts.refused;
                }
            } else {
                const QStringList numbers = docs.keys();
                const QString no = numbers[pick(numbers.size())];
                ModelDoc& stored = docs[no];
                if (op < 80) {
                    ModelDoc d = stored;
                    redraw(d);
                    const bool expectRefusal = saveRefused(d, &stored);
                    QString got;
                    const bool ok = save(d, no, &got);
                    ASSERT_EQ(ok, !expectRefusal) << "step " << step << " edit " << no.toStdString() << ": "
                                                  << this->msgs().texts().join("|").toStdString();
                    if (ok) {
                        apply(stored, -1);
                        d.posted = !s.PostOnAudit;
                        apply(d, +1);
                        stored = d;
                        ++counts.edited;
                    }
                } else {
                    const bool expectRefusal = deleteRefused(stored);
                    const bool ok = remove(no, stored);
                    ASSERT_EQ(ok, !expectRefusal) << "step " << step << " delete " << no.toStdString() << ": "
                                                  << this->msgs().texts().join("|").toStdString();
                    if (ok) {
                        apply(stored, -1);
                        docs.remove(no);
                        ++counts.deleted;
                    } else {
                        ++counts.deleteRefusals;
                    }
                }
            }
            ASSERT_TRUE(matchesModel()) << "step " << step;
            if (step % 10 == 0) ASSERT_TRUE(this->stockHolds()) << "step " << step;
        }
        EXPECT_TRUE(this->stockHolds());
    }

private:
    bool keepsCost_;
};

}  // namespace qvtest
