// Saving a purchase receipt of 100 lines through the code the window uses
// (validation, number, posting, ledger, master), against the same inserts
// and updates written straight to SQLite in one transaction.
//
//   build/bench/qv_bench_purchase
//
// prints both times per receipt and their ratio, and exits with 1 when the
// receipt takes more than three times as long as the plain statements.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <map>
#include <memory>
#include <random>
#include <set>
#include <stdexcept>
#include <string>

#include "bench_ratio.h"
#include "documents/line_pricing.h"
#include "documents/purchase_receipt.h"
#include "foundation/data_modules.h"
#include "foundation/messages.h"
#include "foundation/session.h"

namespace {

constexpr int kGoods = 10000;
constexpr int kStorages = 20;
constexpr int kLines = 100;

QString goodsCode(int i) { return QStringLiteral("SP%1").arg(i, 5, 10, QLatin1Char('0')); }
QString storageCode(int i) { return QStringLiteral("CK%1").arg(i, 2, 10, QLatin1Char('0')); }

// The account set the benchmarks share.
struct BenchSet {
    QTemporaryDir dir;
    QString file;
    std::mt19937 rng{42};
    // Lines a receipt takes: goods and warehouse, quantity and price.
    struct Pick {
        int goods, storage, qty;
        double price;
    };

    void open() {
        QString programDir = qEnvironmentVariable("QV_PROGRAM_DIR");
        if (programDir.isEmpty()) programDir = QStringLiteral(QV_PROGRAM_DIR);
        const QString acct = QDir(dir.path()).filePath(QStringLiteral("Data/001"));
        QDir().mkpath(acct);
        file = QDir(acct).filePath(QStringLiteral("ZevodAvuzod.mdb"));
        if (!QFile::copy(QDir(programDir).filePath(QStringLiteral("ZevodAvuzod.mdb")), file))
            throw std::runtime_error("the account-set template is missing; build the program first");

        qv::setMessages(std::make_shared<qv::MessageRecorder>());
        auto& s = qv::session();
        s.WorkDate = QDateTime(QDate(2026, 12, 14), QTime(0, 0));
        s.WorkMonthOpen = true;
        s.QuantityDecimals = 2;
        s.PriceDecimals = 4;
        s.AmountDecimals = 2;
        s.DefaultTaxRate = 0.13;
        s.CurrentUserCode = s.CurrentUserName = QStringLiteral("admin");
        s.CurrentUserDuty = QStringLiteral("超级用户");
        qv::DMData().open(acct);

        qv::Database& db = qv::db();
        qv::Transaction t(db);
        db.execute(QStringLiteral("INSERT INTO Client (Id, Name, IsSupplier, SelInPrice, InPricexs) "
                                  "VALUES ('GYS', '供应商', 1, '上次进货价', 100)"));
        db.execute(QStringLiteral("INSERT INTO Operationer (Id, Name) VALUES ('E01', '业务员')"));
        for (int i = 0; i < kStorages; ++i)
            db.execute(QStringLiteral("INSERT INTO Storage (Id, Name) VALUES (:i, :n)"),
                       {{QStringLiteral("i"), storageCode(i)}, {QStringLiteral("n"), QStringLiteral("仓库%1").arg(i)}});
        for (int i = 0; i < kGoods; ++i) {
            db.execute(QStringLiteral("INSERT INTO Goods (Id, Name, Unit, InPrice, GsProp) "
                                      "VALUES (:i, :n, '个', :p, '库存商品')"),
                       {{QStringLiteral("i"), goodsCode(i)},
                        {QStringLiteral("n"), QStringLiteral("商品%1").arg(i)},
                        {QStringLiteral("p"), 1 + i % 50}});
            // Most goods already lie in a warehouse or two, from the opening
            // stock, and have been bought from the supplier before.
            for (int k = 0; k < 1 + i % 2; ++k) {
                const qv::Params p{{QStringLiteral("g"), goodsCode(i)},
                                   {QStringLiteral("s"), storageCode((i + k * 7) % kStorages)},
                                   {QStringLiteral("q"), 100},
                                   {QStringLiteral("c"), 100.0 * (1 + i % 50)}};
                db.execute(QStringLiteral("INSERT INTO GoodsStock (GoodsId, StorageNo, Quantity, CostPrice, CostSum) "
                                          "VALUES (:g, :s, :q, :c / :q, :c)"),
                           p);
                db.execute(QStringLiteral("INSERT INTO FirstStock (GoodsId, StorageNo, Quantity, Price, Sums) "
                                          "VALUES (:g, :s, :q, :c / :q, :c)"),
                           p);
            }
            db.execute(QStringLiteral("INSERT INTO SupplierPrice (Supplier, GoodsId, Price, InDate) "
                                      "VALUES ('GYS', :g, :p, '2026-11-01')"),
                       {{QStringLiteral("g"), goodsCode(i)}, {QStringLiteral("p"), 1 + i % 50}});
        }
        t.commit();
    }

    std::vector<Pick> picks() {
        std::vector<Pick> out;
        std::uniform_int_distribution<int> goods(0, kGoods - 1), storage(0, kStorages - 1), qty(1, 50);
        for (int i = 0; i < kLines; ++i)
            out.push_back({goods(rng), storage(rng), qty(rng), std::uniform_int_distribution<int>(100, 5000)(rng) / 100.0});
        return out;
    }

    void close() {
        qv::DMData().close();
        qv::setMessages(nullptr);
    }
};

BenchSet* g_set = nullptr;


// --- the window's save ---------------------------------------------------------
void BM_PurchaseReceipt100(benchmark::State& state) {
    qv::Database& db = qv::db();
    qv::LinePricing pricing(db, qv::LinePricingProfile::purchaseReceipt());
    double cpu = 0;
    for (auto _ : state) {
        QList<qv::Row> lines;
        for (const auto& p : g_set->picks()) {
            qv::Row l{{QStringLiteral("GoodsId"), goodsCode(p.goods)},
                      {QStringLiteral("GoodsName"), QStringLiteral("商品%1").arg(p.goods)},
                      {QStringLiteral("StorageNo"), storageCode(p.storage)},
                      {QStringLiteral("StorageName"), QStringLiteral("仓库%1").arg(p.storage)}};
            pricing.FillLinePrice(l, QStringLiteral("GYS"), storageCode(p.storage), QStringLiteral("仓库"), {});
            qv::setRowValue(l, QStringLiteral("StorageNo"), storageCode(p.storage));
            qv::setRowValue(l, QStringLiteral("Price"), p.price);
            pricing.QuantitySetText(l, QStringLiteral("Quantity"), QString::number(p.qty));
            lines.append(l);
        }
        qv::PurchaseReceipt bill(db);
        bill.header.date = QDate(2026, 12, 14);
        bill.header.supplierCode = QStringLiteral("GYS");
        bill.header.supplierName = QStringLiteral("供应商");
        bill.header.storageCode = storageCode(0);
        bill.header.storageName = QStringLiteral("仓库0");
        bill.header.clerkCode = QStringLiteral("E01");
        bill.header.clerkName = QStringLiteral("业务员");
        bill.header.invoiceType = QStringLiteral("增值税发票");
        qv::Row master{{QStringLiteral("BillNo"), qv::kNewBillNo}};

        const double cpuStart = qvbench::threadSeconds();
        const auto start = std::chrono::steady_clock::now();
        const bool saved = bill.SaveBill(qv::BillState::Add, qv::kNewBillNo, master, lines);
        const auto end = std::chrono::steady_clock::now();
        cpu += qvbench::threadSeconds() - cpuStart;
        if (!saved) {
            state.SkipWithError("the receipt was not saved");
            break;
        }
        state.SetIterationTime(std::chrono::duration<double>(end - start).count());
    }
    state.counters["cpu_ms"] = benchmark::Counter(cpu * 1000, benchmark::Counter::kAvgIterations);
}

// --- the same writes, straight to SQLite ---------------------------------------
class Statement {
public:
    Statement(sqlite3* db, const char* sql) : db_(db) {
        if (sqlite3_prepare_v2(db, sql, -1, &stmt_, nullptr) != SQLITE_OK)
            throw std::runtime_error(sqlite3_errmsg(db));
    }
    ~Statement() { sqlite3_finalize(stmt_); }
    Statement& text(int i, const std::string& v) {
        sqlite3_bind_text(stmt_, i, v.c_str(), -1, SQLITE_TRANSIENT);
        return *this;
    }
    Statement& real(int i, double v) {
        sqlite3_bind_double(stmt_, i, v);
        return *this;
    }
    void run() {
        const int rc = sqlite3_step(stmt_);
        sqlite3_reset(stmt_);
        if (rc != SQLITE_DONE) throw std::runtime_error(sqlite3_errmsg(db_));
    }

private:
    sqlite3* db_;
    sqlite3_stmt* stmt_ = nullptr;
};

void exec(sqlite3* db, const char* sql) {
    char* err = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &err) != SQLITE_OK) {
        const std::string e = err ? err : "?";
        sqlite3_free(err);
        throw std::runtime_error(e);
    }
}

void BM_DirectSqlite100(benchmark::State& state) {
    sqlite3* db = nullptr;
    if (sqlite3_open(g_set->file.toUtf8().constData(), &db) != SQLITE_OK) {
        state.SkipWithError("cannot open the account set");
        return;
    }
    // The settings the program's own connection runs with.
    exec(db, "PRAGMA journal_mode=WAL");
    exec(db, "PRAGMA synchronous=FULL");
    sqlite3_busy_timeout(db, 15000);
    {
        Statement master(db, "INSERT INTO GoodsIn (BillNo, Dates, Supplier, Operationer, Operator, FormType, "
                             "TotalSum, isRk) VALUES (?1, '2026-12-14', 'GYS', 'E01', 'admin', '增值税发票', ?2, 1)");
        Statement line(db, "INSERT INTO DetailGsIn (BillNo, ItemIndex, GoodsId, StorageNo, Quantity, Price, Rebate, "
                           "TaxRate, TaxSums, Sums, CostPrice, CostSum) VALUES (?1, ?2, ?3, ?4, ?5, ?6, 0, 0.13, ?7, "
                           "?8, ?9, ?10)");
        Statement memory(db, "UPDATE SupplierPrice SET InDate5 = InDate4, Price5 = Price4, InDate4 = InDate3, "
                             "Price4 = Price3, InDate3 = InDate2, Price3 = Price2, InDate2 = InDate, Price2 = Price, "
                             "InDate = '2026-12-14', Price = ?1, Rebate = 0, "
                             "avrgprice = (?1 + Price + Price2 + Price3 + Price4) / 5 "
                             "WHERE GoodsId = ?2 AND Supplier = 'GYS'");
        Statement goodsPrice(db, "UPDATE Goods SET LastInPrice = ?1 WHERE Id = ?2");
        Statement stockPrice(db, "UPDATE GoodsStock SET LastInPrice = ?1 WHERE GoodsId = ?2 AND StorageNo = ?3");
        Statement stock(db, "INSERT INTO GoodsStock (GoodsId, StorageNo, Quantity, CostPrice, CostSum) "
                            "VALUES (?1, ?2, ?3, ?4, ?5) ON CONFLICT (GoodsId, StorageNo) DO UPDATE SET "
                            "Quantity = Quantity + ?3, CostSum = CostSum + ?5, "
                            "CostPrice = ROUND((CostSum + ?5) / (Quantity + ?3), 4)");
        Statement ledger(db, "INSERT INTO GsInOutDlt (Dates, BillNo, ItemIndex, OpType, GoodsId, StorageNo, InQty, "
                             "Inprice, InCostSum, InSum, Brief, Client, ClientName) VALUES ('2026-12-14', ?1, ?2, "
                             "'进货入仓', ?3, ?4, ?5, ?6, ?7, ?8, ?9, 'GYS', '供应商')");
        static int number = 0;  // the function runs several times
        double cpu = 0;
        for (auto _ : state) {
            const auto picks = g_set->picks();
            const std::string billNo = "ZZ" + std::to_string(++number);
            const double cpuStart = qvbench::threadSeconds();
            const auto start = std::chrono::steady_clock::now();
            exec(db, "BEGIN IMMEDIATE");
            double total = 0;
            for (int i = 0; i < kLines; ++i) {
                const auto& p = picks[i];
                const std::string goods = goodsCode(p.goods).toStdString();
                const std::string storage = storageCode(p.storage).toStdString();
                const double net = p.qty * p.price;
                const double tax = net * 0.13;
                const double sums = net + tax;
                total += sums;
                line.text(1, billNo).real(2, i + 1).text(3, goods).text(4, storage).real(5, p.qty).real(6, p.price)
                    .real(7, tax).real(8, sums).real(9, p.price).real(10, net).run();
                memory.real(1, p.price).text(2, goods).run();
                goodsPrice.real(1, p.price).text(2, goods).run();
                stockPrice.real(1, p.price).text(2, goods).text(3, storage).run();
                stock.text(1, goods).text(2, storage).real(3, p.qty).real(4, p.price).real(5, net).run();
                ledger.text(1, billNo).real(2, i + 1).text(3, goods).text(4, storage).real(5, p.qty)
                    .real(6, p.price).real(7, net).real(8, sums).text(9, "从【供应商】进货").run();
            }
            master.text(1, billNo).real(2, total).run();
            exec(db, "COMMIT");
            const auto end = std::chrono::steady_clock::now();
            cpu += qvbench::threadSeconds() - cpuStart;
            state.SetIterationTime(std::chrono::duration<double>(end - start).count());
        }
        state.counters["cpu_ms"] = benchmark::Counter(cpu * 1000, benchmark::Counter::kAvgIterations);
    }
    sqlite3_close(db);
}

BENCHMARK(BM_PurchaseReceipt100)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DirectSqlite100)->UseManualTime()->Unit(benchmark::kMillisecond);


}  // namespace

int main(int argc, char** argv) {
    return qvbench::benchMain(argc, argv, g_set, {{"BM_PurchaseReceipt100", "BM_DirectSqlite100", 3.0}});
}
