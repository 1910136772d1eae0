// The stock ledger, the moving-average cost repair and the period stock
// summary on 1,000,000 ledger rows over 1,000 goods and 5 warehouses (every
// operation type, with the document lines the repair rewrites and a stock
// that agrees with them), each against plain SQLite doing the same reads:
//
//   build/bench/qv_bench_stock_ledger
//
// - the ledger of one goods (about 1,000 movements) against the plain
//   indexed select of its rows: at most 5 times;
// - the repair of every goods and warehouse in one transaction against one
//   ordered read of the whole ledger with the price of each current-cost
//   row's document line, which the repair checks: at most 2 times; after a
//   back-dated receipt per goods against that read plus the same updates
//   written directly: at most 2 times;
// - the period summary of June to December, the window's whole read (every
//   step and the grouping), against the saved query run at once by plain
//   SQLite: at most 2 times, the mean of three runs, the first counted;
// - a 100-line purchase receipt saved on this set against the same save on
//   a set with an empty ledger: at most 2 times.
//
// Prints the times and ratios; exits with 1 when a ratio is above its limit.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <map>
#include <memory>
#include <random>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "bench_ratio.h"
#include "bench_set.h"
#include "documents/line_pricing.h"
#include "documents/purchase_receipt.h"
#include "foundation/common.h"
#include "foundation/data_modules.h"
#include "foundation/messages.h"
#include "foundation/saved_queries.h"
#include "foundation/session.h"
#include "queries/stock/cost_repair.h"
#include "queries/stock/stock_ledger.h"
#include "queries/stock/stock_total.h"

namespace {

constexpr int kGoods = 1000;
constexpr int kStorages = 5;
constexpr int kRowsPerPair = 200;  // 1,000,000 ledger rows
constexpr int kLines = 100;        // lines of the purchase receipt

std::string goodsCode(int i) {
    char b[16];
    std::snprintf(b, sizeof b, "G%04d", i);
    return b;
}
std::string storageCode(int i) { return "W" + std::to_string(i); }

using qvbench::exec;
using qvbench::Statement;
using qvbench::timed;

// An operation type of the ledger: where its quantity stands, its sign, and
// the document line table of a row at the current cost.
struct Op {
    const char* type;
    const char* prefix;
    bool in;             // quantity in the In columns
    int sign;            // -1: a return, booked negated
    const char* table;   // null: at document cost
    const char* sumCol;  // the line's cost columns
    const char* priceCol;
};
const Op kOps[] = {
    {"进货入仓", "JH", true, 1, nullptr, nullptr, nullptr},
    {"进货退货", "JT", true, -1, nullptr, nullptr, nullptr},
    {"产品入仓", "CR", true, 1, nullptr, nullptr, nullptr},
    {"调拨入仓", "DB", true, 1, nullptr, nullptr, nullptr},
    {"组拆入仓", "ZC", true, 1, nullptr, nullptr, nullptr},
    {"销售出仓", "XS", false, 1, "DetailGsO", "CostSum", "CostPrice"},
    {"销售退货", "XT", false, -1, "DetailGsOutT", "CostSum", "CostPrice"},
    {"调拨出仓", "DB", false, 1, "DetailGsM", "CostSum", "CostPrice"},
    {"领料出仓", "LC", false, 1, "DetailMatOut", "CostSum", "CostPrice"},
    {"退料入仓", "LR", false, -1, "DetailMatIn", "CostSum", "CostPrice"},
    {"其他出仓", "QC", false, 1, "DetailOtherOut", "CostSum", "CostPrice"},
    {"借货出仓", "JC", false, 1, "DetailBorrOut", "CostSum", "CostPrice"},
    {"组拆出仓", "ZC", false, 1, "DetailComb1", "CostSum", "CostPrice"},
    {"其他入仓", "QJ", true, 1, "DetailOtherIn", "CostSum", "CostPrice"},
    {"借货入仓", "JR", true, 1, "DetailBorrIn", "CostSum", "CostPrice"},
    {"调整库存", "PD", true, 1, "DetailGsC", "Sums", "Price"},
};
constexpr int kOpCount = int(sizeof kOps / sizeof kOps[0]);
const Op kCostAdjustment{"成本调价", "TJ", true, 1, nullptr, nullptr, nullptr};

// Goods, warehouses, the supplier with its price memory, opening stock and
// the stock rows: what both account sets hold.
void fillMasters(sqlite3* db) {
    exec(db, "INSERT INTO Client (Id, Name, IsSupplier, SelInPrice, InPricexs) "
             "VALUES ('GYS', '供应商', 1, '上次进货价', 100)");
    exec(db, "INSERT INTO Operationer (Id, Name) VALUES ('E01', '业务员')");
    Statement storage(db, "INSERT INTO Storage (Id, Name) VALUES (?1, ?2)");
    for (int w = 0; w < kStorages; ++w) storage.text(1, storageCode(w)).text(2, "仓库" + std::to_string(w)).run();
    Statement goods(db, "INSERT INTO Goods (Id, Name, Unit, InPrice, GsProp, Model, Standard) "
                        "VALUES (?1, ?2, '个', ?3, '库存商品', 'M', 'S')");
    Statement memory(db, "INSERT INTO SupplierPrice (Supplier, GoodsId, Price, InDate) VALUES ('GYS', ?1, ?2, "
                         "'2023-12-01')");
    for (int g = 0; g < kGoods; ++g) {
        goods.text(1, goodsCode(g)).text(2, "商品" + std::to_string(g)).real(3, 1 + g % 50).run();
        memory.text(1, goodsCode(g)).real(2, 1 + g % 50).run();
    }
}

// Ledger rows of every type for each goods and warehouse, walked as the
// posting would value them, with the document lines of the rows at the
// current cost and stock rows that agree.
void fillLedger(sqlite3* db) {
    Statement first(db, "INSERT INTO FirstStock (GoodsId, StorageNo, Quantity, Price, Sums) VALUES (?1, ?2, ?3, ?4, ?5)");
    Statement stock(db, "INSERT INTO GoodsStock (GoodsId, StorageNo, Quantity, CostPrice, CostSum, LastInPrice) "
                        "VALUES (?1, ?2, ?3, ?4, ?5, ?6)");
    Statement ledger(db, "INSERT INTO GsInOutDlt (Dates, BillNo, ItemIndex, OpType, GoodsId, StorageNo, InQty, Inprice, "
                         "InCostSum, OutQty, OutPrice, OutCostSum, Brief) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, "
                         "?10, ?11, ?12, '')");
    std::map<std::string, std::unique_ptr<Statement>> lines;
    for (const Op& op : kOps) {
        if (!op.table || lines.count(op.table)) continue;
        const std::string storageCol = std::string(op.table) == "DetailGsM" ? "StorageNo1" : "StorageNo";
        const std::string sql = std::string("INSERT INTO ") + op.table + " (BillNo, ItemIndex, GoodsId, " + storageCol +
                                ", Quantity, " + op.priceCol + ", " + op.sumCol + ") VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7)";
        lines[op.table] = std::make_unique<Statement>(db, sql.c_str());
    }
    std::mt19937 rng(11);
    const QDate start(2024, 1, 1);
    long bill = 0;
    for (int g = 0; g < kGoods; ++g) {
        for (int w = 0; w < kStorages; ++w) {
            const std::string gc = goodsCode(g), wc = storageCode(w);
            double q = 100, p = 1 + g % 50, s = q * p, lastIn = p;
            first.text(1, gc).text(2, wc).real(3, q).real(4, p).real(5, s).run();
            for (int k = 0; k < kRowsPerPair; ++k) {
                const Op& op = k % 97 == 96 ? kCostAdjustment : kOps[rng() % kOpCount];
                // Quantities: receipts 1..20, issues never more than the stock.
                double qty = 1 + rng() % 20;
                if (!op.in && op.sign > 0) qty = std::min(qty, std::floor(q));
                if (op.in && op.sign < 0) qty = std::min(qty, std::floor(q));
                if (&op == &kCostAdjustment) qty = 0;
                const double signedQty = op.sign * qty;
                double cost;
                if (!op.table) {  // at document cost
                    const double price = &op == &kCostAdjustment ? 0 : 0.5 + (rng() % 400) / 100.0;
                    cost = &op == &kCostAdjustment ? (rng() % 100) / 10.0 : qv::RoundTo(2, signedQty * price);
                    if (op.sign > 0 && qty > 0) lastIn = price;
                    q += signedQty;
                    s += cost;
                    p = q != 0 ? qv::RoundTo(4, s / q) : price;
                } else if (!op.in) {  // out at the current cost
                    cost = signedQty == q ? s : qv::RoundTo(2, signedQty * p);
                    q -= signedQty;
                    s -= cost;
                    if (q == 0) s = 0;
                } else {  // in at the current cost
                    cost = qv::RoundTo(2, signedQty * p);
                    q += signedQty;
                    s += cost;
                }
                const QDate day = start.addDays(k * 360 / kRowsPerPair);
                const std::string date = day.toString(QStringLiteral("yyyy-MM-dd")).toStdString();
                const std::string billNo = std::string(op.prefix) + std::to_string(++bill);
                const double price = &op == &kCostAdjustment ? 0 : op.table ? p : (qty ? std::fabs(cost / qty) : 0);
                ledger.text(1, date).text(2, billNo).integer(3, 1).text(4, op.type).text(5, gc).text(6, wc);
                ledger.real(7, op.in ? signedQty : 0).real(8, op.in ? price : 0).real(9, op.in ? cost : 0);
                ledger.real(10, op.in ? 0 : signedQty).real(11, op.in ? 0 : price).real(12, op.in ? 0 : cost).run();
                if (op.table)
                    lines[op.table]->text(1, billNo).integer(2, 1).text(3, gc).text(4, wc).real(5, qty).real(6, p)
                        .real(7, std::fabs(cost)).run();
            }
            stock.text(1, gc).text(2, wc).real(3, q).real(4, q != 0 ? s / q : lastIn).real(5, s).real(6, lastIn).run();
        }
    }
}

// `file` is the set with the ledger.
struct BenchSet : qvbench::AccountSetBase {
    QString emptyFile;  // the same goods and stock, no ledger
    std::mt19937 rng{42};

    void open() {
        copyTemplate();
        qvbench::copyAccountSet(dir.path(), emptyFile, QStringLiteral("002"));
        for (const QString& f : {file, emptyFile}) {
            sqlite3* db = qvbench::openFile(f);
            exec(db, "BEGIN");
            fillMasters(db);
            if (f == file) fillLedger(db);
            exec(db, "COMMIT");
            exec(db, "ANALYZE");
            sqlite3_close(db);
        }
        qvbench::startSession(qvbench::documentSession(QDate(2024, 12, 31), 0.13));
        openSet(file);
        // The generator rounds as the walk does; one repair makes every
        // figure exactly the walk's, so the timed repair finds nothing to do.
        qv::Transaction t(qv::db());
        repairAll();
        t.commit();
    }
    void openSet(const QString& f) {
        qv::DMData().close();
        qv::DMData().open(QFileInfo(f).absolutePath());
    }

    void repairAll() {
        QList<qv::CostRepair::StockPair> pairs;
        for (int g = 0; g < kGoods; ++g)
            for (int w = 0; w < kStorages; ++w)
                pairs.append({QString::fromStdString(goodsCode(g)), QString::fromStdString(storageCode(w))});
        qv::CostRepair(qv::db()).repair(pairs);
    }

    // The back-dated receipt of each goods, in its first warehouse.
    static const char* backDatedReceipt() {
        return "INSERT INTO GsInOutDlt (Dates, BillNo, ItemIndex, OpType, GoodsId, StorageNo, InQty, Inprice, InCostSum, "
               "OutQty, OutPrice, OutCostSum) VALUES ('2023-12-31', ?1, 1, '进货入仓', ?2, 'W0', 10, 7.77, 77.7, 0, 0, 0)";
    }
};

BenchSet* g_set = nullptr;

// Opens the ledger set's file for the plain statements.
struct Plain {
    sqlite3* db = nullptr;
    Plain() : db(qvbench::openDirect(g_set->file)) {}
    ~Plain() { sqlite3_close(db); }
};

// --- the ledger of one goods ---------------------------------------------------
void BM_LedgerOneGoods(benchmark::State& state) {
    qv::StockLedger ledger(qv::db());
    const QList<qv::LedgerGoods> goods = ledger.goodsOf(QStringLiteral("G0500"));
    qv::SqlDataSet rows;
    // The build (BuildStockLedger) is timed; reading its rows for the grid
    // is shown beside it.
    double read = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        ledger.build(goods, {QDate(2024, 1, 1), QDate(2024, 12, 31), false, {}});
        const auto built = std::chrono::steady_clock::now();
        ledger.read(rows);
        read += std::chrono::duration<double>(std::chrono::steady_clock::now() - built).count();
        state.SetIterationTime(std::chrono::duration<double>(built - start).count());
    }
    state.counters["rows"] = rows.recordCount();
    state.counters["read_ms"] = benchmark::Counter(read * 1000, benchmark::Counter::kAvgIterations);
}
void BM_PlainLedgerSelect(benchmark::State& state) {
    Plain p;
    Statement s(p.db, "SELECT OpType, Dates, BillNo, GoodsId, InQty, InCostSum, OutQty, OutCostSum, Inprice, OutPrice, "
                      "Brief FROM GsInOutDlt WHERE GoodsId = 'G0500' AND Dates >= '2024-01-01' AND Dates < '2025-01-01' "
                      "ORDER BY Dates, Id");
    int n = 0;
    timed(state, [&] {
        n = 0;
        while (s.step()) {
            benchmark::DoNotOptimize(s.text(0));
            benchmark::DoNotOptimize(s.real(4) + s.real(5) + s.real(6) + s.real(7));
            ++n;
        }
        s.reset();
    });
    state.counters["rows"] = n;
}

// --- the repair of every goods and warehouse -----------------------------------
void BM_RepairConsistent(benchmark::State& state) {
    timed(state, [] {
        qv::Transaction t(qv::db());
        g_set->repairAll();
        t.commit();
    });
}
// The document line the walk finds for each current-cost row, as it finds it.
std::string lineOfRow() { return qv::CostRepair::lineColumn().toStdString(); }

// One ordered read of the whole ledger, every column the walk reads.
void orderedRead(sqlite3* db) {
    Statement s(db, "SELECT Id, BillNo, ItemIndex, OpType, InQty, Inprice, InCostSum, OutQty, OutPrice, OutCostSum, " +
                        lineOfRow() + " FROM GsInOutDlt ORDER BY GoodsId, StorageNo, Dates, Id");
    double sum = 0;
    while (s.step()) {
        benchmark::DoNotOptimize(s.text(1));
        benchmark::DoNotOptimize(s.text(3));
        sum += s.real(4) + s.real(5) + s.real(6) + s.real(7) + s.real(8) + s.real(9) + s.real(10) +
               double(s.integer(0) + s.integer(2));
    }
    benchmark::DoNotOptimize(sum);
}
void BM_PlainOrderedRead(benchmark::State& state) {
    Plain p;
    timed(state, [&] { orderedRead(p.db); });
}

// After a back-dated receipt of each goods (inserted and rolled back around
// the timed part), every later cost of that goods' first warehouse moves.
void BM_RepairBackDated(benchmark::State& state) {
    qv::Database& db = qv::db();
    for (auto _ : state) {
        qv::Transaction t(db);
        for (int g = 0; g < kGoods; ++g)
            db.execute(QString::fromLatin1(BenchSet::backDatedReceipt()).replace(QStringLiteral("?1"), QStringLiteral(":b"))
                           .replace(QStringLiteral("?2"), QStringLiteral(":g")),
                       {{QStringLiteral("b"), QStringLiteral("JHB%1").arg(g)},
                        {QStringLiteral("g"), QString::fromStdString(goodsCode(g))}});
        const auto start = std::chrono::steady_clock::now();
        g_set->repairAll();
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        t.rollback();
    }
}
// The same: one ordered read of the whole ledger, and the updates the walk
// makes worked out during that read (the first warehouse of each goods) and
// written with prepared statements.
void BM_PlainReadAndUpdates(benchmark::State& state) {
    Plain p;
    std::unordered_map<std::string_view, const Op*> ops;
    for (const Op& op : kOps) ops[op.type] = &op;
    ops[kCostAdjustment.type] = &kCostAdjustment;
    for (auto _ : state) {
        exec(p.db, "BEGIN IMMEDIATE");
        {
            Statement receipt(p.db, BenchSet::backDatedReceipt());
            for (int g = 0; g < kGoods; ++g) receipt.text(1, "JHB" + std::to_string(g)).text(2, goodsCode(g)).run();
        }
        const auto start = std::chrono::steady_clock::now();
        {
            Statement rows(p.db, "SELECT Id, BillNo, ItemIndex, OpType, InQty, Inprice, InCostSum, OutQty, OutPrice, "
                                 "OutCostSum, GoodsId, StorageNo, " +
                                     lineOfRow() + " FROM GsInOutDlt ORDER BY GoodsId, StorageNo, Dates, Id");
            Statement firstRow(p.db, "SELECT Quantity, Price, Sums FROM FirstStock WHERE GoodsId = ?1 AND StorageNo = 'W0'");
            Statement outRow(p.db, "UPDATE GsInOutDlt SET OutCostSum = ?1, OutPrice = ?2 WHERE Id = ?3");
            Statement inRow(p.db, "UPDATE GsInOutDlt SET InCostSum = ?1, Inprice = ?2 WHERE Id = ?3");
            Statement stockRow(p.db, "UPDATE GoodsStock SET Quantity = ?1, CostPrice = ?2, CostSum = ?3 "
                                     "WHERE GoodsId = ?4 AND StorageNo = 'W0'");
            std::map<std::string, std::unique_ptr<Statement>> lineUpdates;
            for (const Op& op : kOps)
                if (op.table && !lineUpdates.count(op.table))
                    lineUpdates[op.table] = std::make_unique<Statement>(
                        p.db, (std::string("UPDATE ") + op.table + " SET " + op.sumCol + " = ?1, " + op.priceCol +
                               " = ?2 WHERE GoodsId = ?3 AND ItemIndex = ?4 AND BillNo = ?5")
                                  .c_str());
            std::vector<Statement*> lineOf;  // by the index of the op in kOps
            for (const Op& op : kOps) lineOf.push_back(op.table ? lineUpdates[op.table].get() : nullptr);
            std::string pair, gc;
            bool walking = false;
            double q = 0, pr = 0, s = 0, other = 0;
            auto finish = [&] {
                if (walking) stockRow.real(1, q).real(2, q != 0 ? s / q : pr).real(3, s).text(4, gc).run();
                walking = false;
            };
            while (rows.step()) {
                // Every column the walk reads, for every row.
                const std::string goods = rows.text(10), storage = rows.text(11);
                const std::string opType = rows.text(3), billNo = rows.text(1);
                const double inQty = rows.real(4), outQty = rows.real(7);
                other += rows.real(5) + rows.real(6) + rows.real(8) + rows.real(9) + rows.real(12) +
                         double(rows.integer(0) + rows.integer(2));
                if (goods + '\x01' + storage != pair) {
                    finish();
                    pair = goods + '\x01' + storage;
                    if (storage == "W0") {
                        walking = true;
                        gc = goods;
                        q = pr = s = 0;
                        if (firstRow.text(1, gc).step()) q = firstRow.real(0), pr = firstRow.real(1), s = firstRow.real(2);
                        firstRow.reset();
                    }
                }
                if (!walking) continue;
                const Op* op = ops[opType];
                if (!op->table) {
                    q += inQty - outQty;
                    s += rows.real(6) - rows.real(9);
                    pr = q != 0 ? qv::RoundTo(4, s / q) : pr;
                    continue;
                }
                double cost;
                if (!op->in) {
                    cost = outQty == q ? s : qv::RoundTo(2, outQty * pr);
                    q -= outQty;
                    s -= cost;
                    outRow.real(1, cost).real(2, pr).integer(3, rows.integer(0)).run();
                } else {
                    cost = qv::RoundTo(2, inQty * pr);
                    q += inQty;
                    s += cost;
                    inRow.real(1, cost).real(2, pr).integer(3, rows.integer(0)).run();
                }
                lineOf[op - kOps]->real(1, std::fabs(cost)).real(2, pr).text(3, gc).integer(4, rows.integer(2))
                    .text(5, billNo).run();
            }
            finish();
            benchmark::DoNotOptimize(other);
        }
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        exec(p.db, "ROLLBACK");
    }
}

// --- the period summary ----------------------------------------------------------
// The window's whole read of June to December: every step of the ledger and
// the summary's rows made from them, against the saved query run at once by
// plain SQLite, every value of every row read.
qv::StockTotalConditions summaryPeriod() {
    qv::StockTotalConditions c;
    c.from = QDate(2024, 6, 1);
    c.to = QDate(2024, 12, 31);
    return c;
}
void BM_PeriodSummary(benchmark::State& state) {
    // A connection of its own, as the plain side's: the repair before left
    // the ledger in this one's cache.
    g_set->openSet(g_set->file);
    qv::SqlDataSet rows;
    timed(state, [&] {
        qv::StockTotal(qv::db()).run(summaryPeriod(), rows);
        rows.readAll();
    });
    state.counters["rows"] = rows.recordCount();
}
void BM_PlainSummaryAtOnce(benchmark::State& state) {
    Plain p;
    const qv::StockTotalConditions c = summaryPeriod();
    sqlite3_stmt* s = qvbench::prepare(p.db, qv::savedQuery(QStringLiteral("StkStockTotal")).toStdString());
    qvbench::bindNamedTexts(s, qv::Params{{QStringLiteral("StartDate"), qv::dateText(c.from)},
                                          {QStringLiteral("EndDate"), qv::dateText(c.to)}});
    long long rows = 0;
    timed(state, [&] {
        double checksum = 0;
        rows = qvbench::stepEveryValue(s, checksum);
        sqlite3_reset(s);
        benchmark::DoNotOptimize(checksum);
    });
    sqlite3_finalize(s);
    state.counters["rows"] = double(rows);
}

// --- a purchase receipt of 100 lines ---------------------------------------------
double saveReceipt(benchmark::State& state) {
    qv::Database& db = qv::db();
    qv::LinePricing pricing(db, qv::LinePricingProfile::purchaseReceipt());
    std::uniform_int_distribution<int> goods(0, kGoods - 1), storage(0, kStorages - 1), qty(1, 50);
    QList<qv::Row> lines;
    for (int i = 0; i < kLines; ++i) {
        const int g = goods(g_set->rng), w = storage(g_set->rng);
        qv::Row l{{QStringLiteral("GoodsId"), QString::fromStdString(goodsCode(g))},
                  {QStringLiteral("GoodsName"), QStringLiteral("商品%1").arg(g)},
                  {QStringLiteral("StorageNo"), QString::fromStdString(storageCode(w))},
                  {QStringLiteral("StorageName"), QStringLiteral("仓库%1").arg(w)}};
        pricing.FillLinePrice(l, QStringLiteral("GYS"), QString::fromStdString(storageCode(w)), QStringLiteral("仓库"), {});
        qv::setRowValue(l, QStringLiteral("StorageNo"), QString::fromStdString(storageCode(w)));
        qv::setRowValue(l, QStringLiteral("Price"), 1 + i % 30);
        pricing.QuantitySetText(l, QStringLiteral("Quantity"), QString::number(qty(g_set->rng)));
        lines.append(l);
    }
    qv::PurchaseReceipt bill(db);
    bill.header.date = QDate(2024, 12, 31);
    bill.header.supplierCode = QStringLiteral("GYS");
    bill.header.supplierName = QStringLiteral("供应商");
    bill.header.storageCode = QStringLiteral("W0");
    bill.header.storageName = QStringLiteral("仓库0");
    bill.header.clerkCode = QStringLiteral("E01");
    bill.header.clerkName = QStringLiteral("业务员");
    bill.header.invoiceType = QStringLiteral("增值税发票");
    qv::Row master{{QStringLiteral("BillNo"), qv::kNewBillNo}};
    const auto start = std::chrono::steady_clock::now();
    if (!bill.SaveBill(qv::BillState::Add, qv::kNewBillNo, master, lines)) state.SkipWithError("the receipt was not saved");
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}
void BM_ReceiptOnLedger(benchmark::State& state) {
    for (auto _ : state) state.SetIterationTime(saveReceipt(state));
}
void BM_ReceiptOnEmptyLedger(benchmark::State& state) {
    g_set->openSet(g_set->emptyFile);
    for (auto _ : state) state.SetIterationTime(saveReceipt(state));
    g_set->openSet(g_set->file);
}

BENCHMARK(BM_LedgerOneGoods)->UseManualTime()->Unit(benchmark::kMillisecond)->Repetitions(3)
    ->ComputeStatistics("min", qvbench::minimum);
BENCHMARK(BM_PlainLedgerSelect)->UseManualTime()->Unit(benchmark::kMillisecond)->Repetitions(3)
    ->ComputeStatistics("min", qvbench::minimum);
QV_BENCHMARK_REPEATED(BM_RepairConsistent, kMillisecond, 1, 2);
QV_BENCHMARK_REPEATED(BM_PlainOrderedRead, kMillisecond, 1, 2);
QV_BENCHMARK_REPEATED(BM_RepairBackDated, kMillisecond, 1, 2);
QV_BENCHMARK_REPEATED(BM_PlainReadAndUpdates, kMillisecond, 1, 2);
QV_BENCHMARK_FIRST_COUNTED(BM_PeriodSummary, kMillisecond, 3);
QV_BENCHMARK_FIRST_COUNTED(BM_PlainSummaryAtOnce, kMillisecond, 3);
QV_BENCHMARK_REPEATED(BM_ReceiptOnLedger, kMillisecond, 5, 3);
QV_BENCHMARK_REPEATED(BM_ReceiptOnEmptyLedger, kMillisecond, 5, 3);

}  // namespace

int main(int argc, char** argv) {
    return qvbench::benchMain(argc, argv, g_set,
                              {{"BM_LedgerOneGoods", "BM_PlainLedgerSelect", 5.0},
                               {"BM_RepairConsistent", "BM_PlainOrderedRead", 2.0},
                               {"BM_RepairBackDated", "BM_PlainReadAndUpdates", 2.0},
                               {"BM_PeriodSummary", "BM_PlainSummaryAtOnce", 2.0},
                               {"BM_ReceiptOnLedger", "BM_ReceiptOnEmptyLedger", 2.0}});
}
