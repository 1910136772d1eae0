// What the trading-document benchmarks share: an account set of 10,000
// goods in 20 warehouses with a supplier and a client, 100 random lines at a
// time, and statements run straight on SQLite for comparison.
#pragma once

#include <QDate>
#include <QList>
#include <QString>
#include <random>
#include <string>
#include <vector>

#include "bench_ratio.h"
#include "bench_set.h"
#include "bench_sql.h"
#include "documents/bill_store.h"
#include "documents/line_pricing.h"
#include "foundation/data_modules.h"

namespace qvbench {

constexpr int kGoods = 10000;
constexpr int kStorages = 20;
constexpr int kLines = 100;

QString goodsCode(int i);
QString storageCode(int i);

// The account set the benchmarks share: every goods lies in a warehouse or
// two from the opening stock, has been bought from the supplier "GYS" and
// sold to the client "KH" before.
struct TradingSet : AccountSetBase {
    std::mt19937 rng{42};
    // A line: goods and warehouse, quantity and price.
    struct Pick {
        int goods, storage, qty;
        double price;
    };

    // Throws std::runtime_error when the account-set template is missing.
    void open();
    std::vector<Pick> picks();
};

// The set the running benchmark program opened (see benchMain).
extern TradingSet* g_set;

// A line's codes and figures as the plain statements write them: the net
// amount, the tax at 13 % and the sum with tax.
struct LineFigures {
    std::string goods, storage;
    double net, tax, sums;
    explicit LineFigures(const TradingSet::Pick& p)
        : goods(goodsCode(p.goods).toStdString()),
          storage(storageCode(p.storage).toStdString()),
          net(p.qty * p.price),
          tax(net * 0.13),
          sums(net + tax) {}
};

// The lines of a document as its window's grid makes them: `pick` fills
// a line for each pick (its goods chosen, the price looked up), then the
// pick's price and quantity are typed in.
template <class Pick>
QList<qv::Row> typedLines(qv::LinePricing& pricing, Pick&& pick) {
    QList<qv::Row> lines;
    for (const TradingSet::Pick& p : g_set->picks()) {
        qv::Row l = pick(p);
        qv::setRowValue(l, QStringLiteral("Price"), p.price);
        pricing.QuantitySetText(l, QStringLiteral("Quantity"), QString::number(p.qty));
        lines.append(l);
    }
    return lines;
}

// The warehouse and clerk every document of these benchmarks names.
template <class Header>
void setStorageAndClerk(Header& h) {
    h.storageCode = storageCode(0);
    h.clerkCode = QStringLiteral("E01");
    h.clerkName = QStringLiteral("业务员");
}

// Saves `bill` as a new document through the window's save, timed by
// `timer`; when the save refuses, stops the benchmark with `failure` and
// returns false.
template <class Bill>
bool saveNew(benchmark::State& state, PartTimer& timer, Bill& bill, QList<qv::Row>& lines, const char* failure) {
    qv::Row master{{QStringLiteral("BillNo"), qv::kNewBillNo}};
    if (timer([&] { return bill.SaveBill(qv::BillState::Add, qv::kNewBillNo, master, lines); })) return true;
    state.SkipWithError(failure);
    return false;
}

// Times, per iteration, the window's save of a new document `Bill` of
// kLines typed lines on the business day in the warehouse and by the clerk
// above: `line` fills a line for a pick (through the pricing), `header` the
// rest of the header. When a save refuses, stops with `failure`.
template <class Bill, class Line, class Header>
void timeWindowSaves(benchmark::State& state, const qv::LinePricingProfile& profile, const char* failure,
                     Line&& line, Header&& header) {
    qv::Database& db = qv::db();
    qv::LinePricing pricing(db, profile);
    PartTimer timer(state);
    for (auto _ : state) {
        QList<qv::Row> lines = typedLines(pricing, [&](const TradingSet::Pick& p) { return line(pricing, p); });
        Bill bill(db);
        bill.header.date = QDate(2026, 12, 14);
        bill.header.storageName = QStringLiteral("仓库0");
        setStorageAndClerk(bill.header);
        header(bill.header);
        if (!saveNew(state, timer, bill, lines, failure)) break;
    }
}

// Times, per iteration, one document of kLines picks written straight on
// SQLite: `before` with the picks (the reads the program makes before its
// transaction), then in one transaction `line` for each line (the bill
// number, the line's number from 1, its pick and figures) and `master` with
// the bill number and the total with tax.
template <class Before, class Line, class Master>
void timeDirectDocuments(benchmark::State& state, sqlite3* db, Before&& before, Line&& line, Master&& master) {
    static int number = 0;  // the benchmark runs several times
    PartTimer timer(state);
    for (auto _ : state) {
        const auto picks = g_set->picks();
        const std::string billNo = "ZZ" + std::to_string(++number);
        timer([&] {
            before(picks);
            exec(db, "BEGIN IMMEDIATE");
            double total = 0;
            for (int i = 0; i < kLines; ++i) {
                const LineFigures f(picks[i]);
                total += f.sums;
                line(billNo, i + 1, picks[i], f);
            }
            master(billNo, total);
            exec(db, "COMMIT");
            return true;
        });
    }
}

}  // namespace qvbench
