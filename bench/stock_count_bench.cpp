// A stock count over one warehouse of 50,000 stock rows (200,000 in four
// warehouses): loading the warehouse into the count through the goods loader
// the window uses, against the same rows read by one plain SQLite statement;
// saving that count through the window's save (validation, number, postings
// of the differences, ledger, master), against the same inserts and updates
// written straight to SQLite in one transaction. Loading compares the
// processor time of the fastest runs, saving (which waits for the disk) the
// time on the clock.
//
//   build/bench/qv_bench_stock_count
//
// prints the times and their ratios, and exits with 1 when either takes more
// than three times as long as its plain statements.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <chrono>
#include <stdexcept>
#include <string>
#include <vector>

#include "bench_ratio.h"
#include "bench_set.h"
#include "documents/stock_count.h"
#include "documents/stock_count_loader.h"
#include "foundation/data_modules.h"
#include "foundation/messages.h"
#include "foundation/session.h"
#include "foundation/sql_dataset.h"

namespace {

// This is also the number of goods, since each goods gets one stock row in each warehouse: 50,000
// goods make 200,000 stock rows. BM_CountLoad expects exactly this many lines, and BM_PlainLoad
// reserves this many rows.
constexpr int kRowsPerStorage = 50000;
// Must stay at least 2, because the counted warehouse is the one with index 1.
constexpr int kStorages = 4;
// Every this many lines the counted quantity differs from the books.
constexpr int kDifferenceEvery = 20;

// The zero padding makes text order equal numeric order, so ORDER BY GoodsId returns the goods as
// they were numbered: 42 gives SP000042, which sorts before SP000100.
QString goodsCode(int i) { return QStringLiteral("SP%1").arg(i, 6, 10, QLatin1Char('0')); }
QString storageCode(int i) { return QStringLiteral("CK%1").arg(i); }
// The literal name 仓库1 in the condition, the bill header and the ledger text belongs to this
// index. Choosing another warehouse here means changing those too.
const QString kCounted = storageCode(1);

struct BenchSet : qvbench::AccountSetBase {
    // The session has to be open before the inserts, which go through the program's own
    // connection, qv::db().
    void open() {
        copyTemplate();
        qvbench::openSession(acct, qvbench::documentSession(QDate(2026, 12, 14)));

        qv::Database& db = qv::db();
        // One transaction holds all 250,000 inserts of goods and stock; on their own, each would
        // be a transaction with its own commit.
        qv::Transaction t(db);
        db.execute(QStringLiteral("INSERT INTO Operationer (Id, Name) VALUES ('E01', '盘点员')"));
        for (int i = 0; i < kStorages; ++i)
            db.execute(QStringLiteral("INSERT INTO Storage (Id, Name) VALUES (:i, :n)"),
                       {{QStringLiteral("i"), storageCode(i)}, {QStringLiteral("n"), QStringLiteral("仓库%1").arg(i)}});
        for (int i = 0; i < kRowsPerStorage; ++i) {
            // Prices run from 1 to 50, and the stock rows below repeat the same figure as their
            // cost price.
            db.execute(QStringLiteral("INSERT INTO Goods (Id, Name, Unit, InPrice, GsProp, SortCode) "
                                      "VALUES (:i, :n, '个', :p, '库存商品', '01')"),
                       {{QStringLiteral("i"), goodsCode(i)},
                        {QStringLiteral("n"), QStringLiteral("商品%1").arg(i)},
                        {QStringLiteral("p"), 1 + i % 50}});
            // A goods has the same stock in each warehouse, from 100 to 106 and so never zero. For
            // i = 8 the quantity is 101, the price 9 and the cost sum 909.
            for (int k = 0; k < kStorages; ++k)
                db.execute(QStringLiteral("INSERT INTO GoodsStock (GoodsId, StorageNo, Quantity, CostPrice, CostSum) "
                                          "VALUES (:g, :s, :q, :p, :q * :p)"),
                           {{QStringLiteral("g"), goodsCode(i)},
                            {QStringLiteral("s"), storageCode(k)},
                            {QStringLiteral("q"), 100 + i % 7},
                            {QStringLiteral("p"), 1 + i % 50}});
        }
        t.commit();
    }
};

// openPlain takes the path of the database file from here, so this must be set before a plain
// benchmark runs.
BenchSet* g_set = nullptr;

// The warehouse is the one criterion set, which should leave 50,000 of the 200,000 stock rows. The
// result is dereferenced unchecked, so the criteria must be ones that yield a condition.
qv::Condition countedWarehouse() {
    qv::StockCountCriteria c;
    c.storageCode = kCounted;
    c.storageText = QStringLiteral("仓库1");
    return *qv::stockCountCondition(c);
}

// The count's line dataset as the window opens it for a new document.
void openLines(qv::SqlDataSet& lines) {
    // The joined goods columns matter beyond loading: countLines copies them into its rows, and
    // BM_PlainSave builds the ledger text from GoodsName. The LEFT JOIN keeps a line even when its
    // goods has no master row.
    lines.open(qv::db(),
               QStringLiteral("SELECT a.*, b.Name AS GoodsName, b.Unit, b.Model, b.Standard, b.Factory, b.Brand "
                              "FROM DetailGsC a LEFT JOIN Goods b ON a.GoodsId = b.Id WHERE a.BillNo = :BillNo"),
               {{QStringLiteral("BillNo"), qv::kNewBillNo}});
}

// --- loading -------------------------------------------------------------------
void BM_CountLoad(benchmark::State& state) {
    const qv::Condition cond = countedWarehouse();
    // Each pass loads into a fresh dataset, and opening it stays outside the measured span, so the
    // time covers the loader alone.
    for (auto _ : state) {
        qv::SqlDataSet lines;
        openLines(lines);
        QStringList goodsList;
        const double start = qvbench::threadSeconds();
        const int added = qv::loadStockCountLines(qv::db(), cond, lines, goodsList);
        const double end = qvbench::threadSeconds();
        // A partial load would be measured against a full plain read and make the ratio
        // meaningless. SkipWithError does not leave the loop, hence the break.
        if (added != kRowsPerStorage) {
            state.SkipWithError("the warehouse did not load whole");
            break;
        }
        state.SetIterationTime(end - start);
    }
}

// Returns null when the file cannot be opened; otherwise the caller owns the connection and must
// close it. With WAL and synchronous=FULL a commit waits until the log is on disk, which is part
// of what the saving benchmark measures. The busy timeout lets a statement wait up to 15 seconds
// for a lock, as the program's own connection uses the same file.
sqlite3* openPlain() {
    sqlite3* db = nullptr;
    if (sqlite3_open(g_set->file.toUtf8().constData(), &db) != SQLITE_OK) return nullptr;
    sqlite3_exec(db, "PRAGMA journal_mode=WAL", nullptr, nullptr, nullptr);
    sqlite3_exec(db, "PRAGMA synchronous=FULL", nullptr, nullptr, nullptr);
    sqlite3_busy_timeout(db, 15000);
    return db;
}

// The texts are copies, because the pointers SQLite returns for a column end with the next step or
// reset.
struct PlainLine {
    std::string goods, name, unit, model, standard, factory, brand;
    double quantity, costPrice;
};

// A NULL column comes back as a null pointer, from which a std::string must not be built, so it
// becomes an empty text.
std::string columnText(sqlite3_stmt* s, int i) {
    const auto* t = sqlite3_column_text(s, i);
    return t ? reinterpret_cast<const char*>(t) : std::string();
}

void BM_PlainLoad(benchmark::State& state) {
    sqlite3* db = openPlain();
    if (!db) {
        state.SkipWithError("cannot open the account set");
        return;
    }
    // Prepared once for all passes, so compiling the statement is not in the measured time.
    sqlite3_stmt* s = nullptr;
    sqlite3_prepare_v2(db,
                       "SELECT GoodsId, GoodsName, Unit, Model, Standard, Factory, Brand, Quantity, CostPrice "
                       "FROM QueryStock WHERE StorageNo = ?1 ORDER BY GoodsId",
                       -1, &s, nullptr);
    const std::string storage = kCounted.toStdString();
    for (auto _ : state) {
        // Sized up front: a growing vector's time depends on what the
        // allocator still holds from the run before, which made the baseline
        // swing by a factor of three between runs.
        std::vector<PlainLine> rows;
        rows.reserve(kRowsPerStorage);
        const double start = qvbench::threadSeconds();
        sqlite3_bind_text(s, 1, storage.c_str(), -1, SQLITE_TRANSIENT);
        while (sqlite3_step(s) == SQLITE_ROW)
            rows.push_back({columnText(s, 0), columnText(s, 1), columnText(s, 2), columnText(s, 3), columnText(s, 4),
                            columnText(s, 5), columnText(s, 6), sqlite3_column_double(s, 7),
                            sqlite3_column_double(s, 8)});
        // Without the reset the next pass could not bind its parameter, since SQLite refuses a
        // bind on a statement that is still being stepped.
        sqlite3_reset(s);
        const double end = qvbench::threadSeconds();
        // Keeps the compiler from dropping the filled vector as unused work.
        benchmark::DoNotOptimize(rows.data());
        state.SetIterationTime(end - start);
    }
    sqlite3_finalize(s);
    sqlite3_close(db);
}

// --- saving --------------------------------------------------------------------
// The loaded warehouse as the count's lines, every kDifferenceEvery-th
// counted one more than the books.
QList<qv::Row> countLines() {
    qv::SqlDataSet lines;
    openLines(lines);
    QStringList goodsList;
    qv::loadStockCountLines(qv::db(), countedWarehouse(), lines, goodsList);
    QList<qv::Row> out;
    out.reserve(lines.recordCount());
    for (int row = 0; row < lines.recordCount(); ++row) {
        qv::Row r;
        // Values are stored under their field names, because BM_PlainSave looks them up by name.
        for (int i = 0; i < lines.fieldCount(); ++i) r.insert(lines.fieldDef(i).name, lines.valueAt(row, i));
        // Picks rows 0, 20, 40 and so on, 2,500 of 50,000. The new count goes in as text through
        // the bill's own setter: a book quantity of 103 is entered as 104. BM_PlainSave later
        // takes the difference from Quantity, which this function does not set itself.
        if (row % kDifferenceEvery == 0)
            qv::StockCount::Quantity2SetText(r, QString::number(qv::rowValue(r, QStringLiteral("Quantity1")).toDouble() + 1));
        out.append(r);
    }
    return out;
}

void BM_CountSave(benchmark::State& state) {
    for (auto _ : state) {
        // Loaded anew in each pass and outside the clock, because a saved count changes the stock
        // that the next one has to start from.
        QList<qv::Row> lines = countLines();
        qv::StockCount bill(qv::db());
        bill.header.date = QDate(2026, 12, 14);
        // Warehouse and clerk repeat the codes and names that BenchSet::open inserted.
        bill.header.storageCode = kCounted;
        bill.header.storageName = QStringLiteral("仓库1");
        bill.header.clerkCode = QStringLiteral("E01");
        bill.header.clerkName = QStringLiteral("盘点员");
        qv::Row master{{QStringLiteral("BillNo"), qv::kNewBillNo}};
        const auto start = std::chrono::steady_clock::now();
        const bool saved = bill.SaveBill(qv::BillState::Add, qv::kNewBillNo, master, lines);
        const auto end = std::chrono::steady_clock::now();
        if (!saved) {
            state.SkipWithError("the count was not saved");
            break;
        }
        state.SetIterationTime(std::chrono::duration<double>(end - start).count());
    }
}

// The message is copied before sqlite3_free releases it, and a missing one becomes a question
// mark.
void exec(sqlite3* db, const char* sql) {
    char* err = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &err) != SQLITE_OK) {
        const std::string e = err ? err : "?";
        sqlite3_free(err);
        throw std::runtime_error(e);
    }
}

void BM_PlainSave(benchmark::State& state) {
    sqlite3* db = openPlain();
    if (!db) {
        state.SkipWithError("cannot open the account set");
        return;
    }
    auto prepare = [db](const char* sql) {
        sqlite3_stmt* s = nullptr;
        if (sqlite3_prepare_v2(db, sql, -1, &s, nullptr) != SQLITE_OK) throw std::runtime_error(sqlite3_errmsg(db));
        return s;
    };
    // For writing statements only: a returned row counts as an error here, so the price query is
    // stepped by hand. The reset comes before the check, leaving the statement ready to be bound
    // again.
    auto run = [db](sqlite3_stmt* s) {
        const int rc = sqlite3_step(s);
        sqlite3_reset(s);
        if (rc != SQLITE_DONE) throw std::runtime_error(sqlite3_errmsg(db));
    };
    sqlite3_stmt* read = prepare("SELECT Quantity, CostPrice FROM GoodsStock WHERE GoodsId = ?1 AND StorageNo = ?2");
    sqlite3_stmt* line = prepare(
        "INSERT INTO DetailGsC (BillNo, ItemIndex, GoodsId, StorageNo, Quantity, Quantity1, Quantity2, Price, Sums) "
        "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9)");
    sqlite3_stmt* stock = prepare("UPDATE GoodsStock SET Quantity = Quantity + ?3, CostSum = CostSum + ?4 "
                                  "WHERE GoodsId = ?1 AND StorageNo = ?2");
    // Parameter 7 is used twice, so one bound value fills both InCostSum and InSum.
    sqlite3_stmt* ledger = prepare(
        "INSERT INTO GsInOutDlt (Dates, BillNo, ItemIndex, OpType, GoodsId, StorageNo, InQty, Inprice, InCostSum, "
        "InSum, Brief) VALUES ('2026-12-14', ?1, ?2, '调整库存', ?3, ?4, ?5, ?6, ?7, ?7, ?8)");
    sqlite3_stmt* master = prepare("INSERT INTO GoodsCheck (BillNo, Dates, Operator, Clerk, TotalSum, isRk) "
                                   "VALUES (?1, '2026-12-14', 'admin', 'E01', ?2, 1)");
    const std::string storage = kCounted.toStdString();
    // Being static, it carries on across those calls, so no pass reuses an earlier bill number:
    // ZZ1, ZZ2, ZZ3.
    static int number = 0;  // the function runs several times
    for (auto _ : state) {
        // Read again in each pass, because the pass before has moved the stock: after a count of
        // 104 against 103, the books stand at 104.
        const QList<qv::Row> lines = countLines();
        const std::string billNo = "ZZ" + std::to_string(++number);
        const auto start = std::chrono::steady_clock::now();
        // Takes the write lock at once. The first statement below is a read, and a plain BEGIN
        // could fail on turning to writing if another connection had written in between.
        exec(db, "BEGIN IMMEDIATE");
        double total = 0;
        int item = 0;
        for (const qv::Row& l : lines) {
            // Raised for every line, also those without a difference, so a ledger row carries the
            // number of its document line: differences in the first and the twenty-first line give
            // items 1 and 21.
            ++item;
            const std::string goods = qv::rowValue(l, QStringLiteral("GoodsId")).toString().toStdString();
            const double qty = qv::rowValue(l, QStringLiteral("Quantity")).toDouble();
            // The book quantity is checked against the stock row, as the
            // save's validation does.
            sqlite3_bind_text(read, 1, goods.c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_text(read, 2, storage.c_str(), -1, SQLITE_TRANSIENT);
            // Stays 0 when the goods has no stock row, and the line's sum is then 0 as well.
            double price = 0;
            if (sqlite3_step(read) == SQLITE_ROW) price = sqlite3_column_double(read, 1);
            sqlite3_reset(read);
            const double sums = qty * price;
            // Only a difference moves stock and writes a ledger row, about 2,500 of each; the
            // document line below is inserted for all 50,000. One piece more at a cost of 9 adds 1
            // to the quantity and 9 to the cost sum.
            if (qty != 0) {
                sqlite3_bind_text(stock, 1, goods.c_str(), -1, SQLITE_TRANSIENT);
                sqlite3_bind_text(stock, 2, storage.c_str(), -1, SQLITE_TRANSIENT);
                sqlite3_bind_double(stock, 3, qty);
                sqlite3_bind_double(stock, 4, sums);
                run(stock);
                const std::string brief = "调整【" + qv::rowValue(l, QStringLiteral("GoodsName")).toString().toStdString() +
                                          "】 仓库:仓库1:盘点员";
                sqlite3_bind_text(ledger, 1, billNo.c_str(), -1, SQLITE_TRANSIENT);
                sqlite3_bind_int(ledger, 2, item);
                sqlite3_bind_text(ledger, 3, goods.c_str(), -1, SQLITE_TRANSIENT);
                sqlite3_bind_text(ledger, 4, storage.c_str(), -1, SQLITE_TRANSIENT);
                sqlite3_bind_double(ledger, 5, qty);
                sqlite3_bind_double(ledger, 6, price);
                sqlite3_bind_double(ledger, 7, sums);
                sqlite3_bind_text(ledger, 8, brief.c_str(), -1, SQLITE_TRANSIENT);
                run(ledger);
            }
            // Lines without a difference add 0. In goods order, with the prices from open(), the
            // differing lines cost 1, 21, 41, 11 and 31 in turn, 21 on average, so 2,500 of them
            // total 52,500.
            total += sums;
            sqlite3_bind_text(line, 1, billNo.c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_int(line, 2, item);
            sqlite3_bind_text(line, 3, goods.c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_text(line, 4, storage.c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_double(line, 5, qty);
            sqlite3_bind_double(line, 6, qv::rowValue(l, QStringLiteral("Quantity1")).toDouble());
            sqlite3_bind_double(line, 7, qv::rowValue(l, QStringLiteral("Quantity2")).toDouble());
            sqlite3_bind_double(line, 8, price);
            sqlite3_bind_double(line, 9, sums);
            run(line);
        }
        // Written last, because the total is known only after the loop.
        sqlite3_bind_text(master, 1, billNo.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_double(master, 2, total);
        run(master);
        // The commit belongs inside the clock, since this is where the save waits for the disk.
        exec(db, "COMMIT");
        const auto end = std::chrono::steady_clock::now();
        state.SetIterationTime(std::chrono::duration<double>(end - start).count());
    }
    // Statements go before the connection: sqlite3_close refuses to close while one is still open.
    for (sqlite3_stmt* s : {read, line, stock, ledger, master}) sqlite3_finalize(s);
    sqlite3_close(db);
}

// Loading reads from the page cache: its processor time, the fastest of five
// runs, is what the code costs on a machine busy with other work.
#define QV_LOAD_BENCHMARK(f)                                                                                    \
    BENCHMARK(f)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3)->Repetitions(5)->ComputeStatistics( \
        "min", qvbench::minimum)
QV_LOAD_BENCHMARK(BM_CountLoad);
QV_LOAD_BENCHMARK(BM_PlainLoad);
// The number of passes is fixed, so the library does not choose it: each pass leaves another
// 50,000 document lines in the file.
BENCHMARK(BM_CountSave)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_PlainSave)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace

int main(int argc, char** argv) {
    // Each entry pairs a measured function with its baseline and the highest ratio allowed. The
    // names must match the functions registered above.
    return qvbench::benchMain(argc, argv, g_set,
                              {{"BM_CountLoad", "BM_PlainLoad", 3.0}, {"BM_CountSave", "BM_PlainSave", 3.0}});
}
