// Opening stock of one warehouse for 10,000 goods: every goods loaded into
// the entry through its goods loader ("批量录入商品") and saved through the
// entry's save (both tables, one transaction), against the same reads and
// the same two-table writes as plain SQLite statements in one transaction;
// then the opening stock list opened over those rows as the list window
// opens it (its statement built from its layout, its rows read, its footer
// summed), against the same SELECT stepped by plain SQLite.
//
//   build/bench/qv_bench_opening_stock
//
// prints the times and their ratios, and exits with 1 when the entry takes
// more than three times, or the list more than twice, as long as its plain
// statements. Each side is timed in processor time (the machine may be
// busy with other work), the fastest repetition compared.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <stdexcept>
#include <string>
#include <vector>

#include "bench_ratio.h"
#include "bench_set.h"
#include "documents/bill_store.h"
#include "documents/opening_stock.h"
#include "foundation/data_modules.h"
#include "foundation/messages.h"
#include "foundation/session.h"
#include "foundation/sql_dataset.h"
#include "shell/list_base.h"

namespace {

constexpr int kGoods = 10000;
const QString kStorage = QStringLiteral("CK1");

// Padded with zeros to six digits, so 42 gives SP000042 and the codes sort as text in the order of
// their numbers.
QString goodsCode(int i) { return QStringLiteral("SP%1").arg(i, 6, 10, QLatin1Char('0')); }

struct BenchSet : qvbench::AccountSetBase {
    void open() {
        copyTemplate();
        qvbench::openSession(acct, qvbench::documentSession(QDate(2026, 12, 14)));

        qv::Database& db = qv::db();
        // One transaction for the 10,000 inserts; each would otherwise be committed by itself.
        qv::Transaction t(db);
        db.execute(QStringLiteral("INSERT INTO Storage (Id, Name) VALUES ('CK1', '一号仓')"));
        // Goods 42 gets the code SP000042, the barcode 6900000042 and the price 1 + 42 % 50 = 43,
        // so prices run from 1 to 50 and none is zero.
        for (int i = 0; i < kGoods; ++i)
            db.execute(QStringLiteral("INSERT INTO Goods (Id, Name, Unit, Model, Standard, Barcode, Factory, Brand, "
                                      "InPrice, GsProp, SortCode) VALUES (:i, :n, '个', 'M1', 'S1', :b, '杭州', "
                                      "'QV', :p, '库存商品', '01')"),
                       {{QStringLiteral("i"), goodsCode(i)},
                        {QStringLiteral("n"), QStringLiteral("商品%1").arg(i)},
                        {QStringLiteral("b"), QStringLiteral("69%1").arg(i, 8, 10, QLatin1Char('0'))},
                        {QStringLiteral("p"), 1 + i % 50}});
        t.commit();
    }
};

BenchSet* g_set = nullptr;

void clearOpening() {
    // Both tables the save writes are emptied. The plain side skips goods that already have a row,
    // so without this a second pass would insert nothing. The commit has to come before the plain
    // side's own connection starts to write.
    qv::Transaction t(qv::db());
    qv::db().execute(QStringLiteral("DELETE FROM FirstStock"));
    qv::db().execute(QStringLiteral("DELETE FROM GoodsStock"));
    t.commit();
}

// The entry's line dataset as the window opens it.
void openLines(qv::SqlDataSet& lines) {
    // Both callers run clearOpening first, so the dataset opens empty: the query only gives it its
    // fields, and the rows come from loadOpeningStockLines.
    lines.open(qv::db(), QStringLiteral("SELECT f.GoodsId, g.Name AS GoodsName, g.Unit AS Unit, g.Barcode AS Barcode, "
                                        "g.Standard AS Standard, g.Model AS Model, g.Factory AS Factory, "
                                        "g.Brand AS Brand, f.Quantity, f.Price, f.Sums, f.StorageNo, f.Remark "
                                        "FROM FirstStock f LEFT JOIN Goods g ON g.Id = f.GoodsId "
                                        "WHERE f.Id = 0 AND f.GoodsId = :BillNo"),
               {{QStringLiteral("BillNo"), qv::kNewBillNo}});
}

// Turns the dataset into the rows that Check and Write take, each value under its field's name.
QList<qv::Row> rowsOf(const qv::DataSet& lines) {
    QList<qv::Row> out;
    out.reserve(lines.recordCount());
    for (int row = 0; row < lines.recordCount(); ++row) {
        qv::Row r;
        for (int i = 0; i < lines.fieldCount(); ++i) r.insert(lines.fieldDef(i).name, lines.valueAt(row, i));
        out.append(r);
    }
    return out;
}

// --- the entry ------------------------------------------------------------------
void BM_EntrySave(benchmark::State& state) {
    for (auto _ : state) {
        clearOpening();
        const double start = qvbench::threadSeconds();
        qv::SqlDataSet lines;
        openLines(lines);
        const int added = qv::loadOpeningStockLines(qv::db(), qv::Condition(), kStorage, lines);
        QList<qv::Row> rows = rowsOf(lines);
        qv::OpeningStockEntry entry(qv::db());
        entry.storageCode = kStorage;
        // Write runs only when Check has accepted the rows, and storageCode is set before both.
        const bool saved = entry.Check(rows) && entry.Write(rows);
        const double end = qvbench::threadSeconds();
        // Checked after the clock has stopped. A short load would write fewer rows and look fast,
        // so the run is failed instead of counted.
        if (added != kGoods || !saved) {
            state.SkipWithError("the entry was not loaded or saved whole");
            break;
        }
        state.SetIterationTime(end - start);
    }
}

// SQLite gives a null pointer for a NULL column, which std::string cannot be built from, so it
// becomes an empty text. The copy matters too: the pointer is valid only until the statement is
// stepped or reset.
std::string columnText(sqlite3_stmt* s, int i) {
    const auto* t = sqlite3_column_text(s, i);
    return t ? reinterpret_cast<const char*>(t) : std::string();
}

using qvbench::exec;

// Only goods and price are used by the writes; the other texts are read to match the fields of the
// entry's lines.
struct PlainLine {
    std::string goods, name, unit, model, standard, barcode, factory, brand;
    double price;
};

void BM_PlainEntrySave(benchmark::State& state) {
    sqlite3* db = qvbench::openDirect(g_set->file);
    auto prepare = [db](const char* sql) { return qvbench::prepare(db, sql); };
    auto run = [db](sqlite3_stmt* s) {
        const int rc = sqlite3_step(s);
        // Reset before the check, so the statement can be bound again even after a failure; the
        // connection still holds the failed step's message for the throw.
        sqlite3_reset(s);
        if (rc != SQLITE_DONE) throw std::runtime_error(sqlite3_errmsg(db));
    };
    sqlite3_stmt* goods = prepare("SELECT Id, Name, Unit, Model, Standard, Barcode, Factory, Brand, InPrice "
                                  "FROM Goods ORDER BY Id");
    sqlite3_stmt* kind = prepare("SELECT GsProp FROM Goods WHERE Id = ?1");
    sqlite3_stmt* readStock = prepare("SELECT Id, Quantity, CostSum, FirstQty, FirstSum FROM GoodsStock "
                                      "WHERE GoodsId = ?1 AND StorageNo = ?2");
    // ?3, ?4 and ?5 each fill two columns, so a new stock row has equal current and opening
    // figures.
    sqlite3_stmt* addStock = prepare("INSERT INTO GoodsStock (GoodsId, StorageNo, Quantity, CostPrice, CostSum, "
                                     "FirstQty, FirstPrice, FirstSum) VALUES (?1, ?2, ?3, ?4, ?5, ?3, ?4, ?5)");
    sqlite3_stmt* readFirst = prepare("SELECT Id FROM FirstStock WHERE GoodsId = ?1 AND StorageNo = ?2");
    sqlite3_stmt* addFirst = prepare("INSERT INTO FirstStock (GoodsId, StorageNo, Quantity, Price, Sums, Remark) "
                                     "VALUES (?1, ?2, ?3, ?4, ?5, '')");
    const std::string storage = kStorage.toStdString();
    // Fits the four statements that have the goods at ?1 and the warehouse at ?2. SQLITE_TRANSIENT
    // makes SQLite keep its own copy of the text.
    auto bindPair = [&](sqlite3_stmt* s, const std::string& g) {
        sqlite3_bind_text(s, 1, g.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(s, 2, storage.c_str(), -1, SQLITE_TRANSIENT);
    };
    for (auto _ : state) {
        clearOpening();
        const double start = qvbench::threadSeconds();
        std::vector<PlainLine> lines;
        while (sqlite3_step(goods) == SQLITE_ROW)
            lines.push_back({columnText(goods, 0), columnText(goods, 1), columnText(goods, 2), columnText(goods, 3),
                             columnText(goods, 4), columnText(goods, 5), columnText(goods, 6), columnText(goods, 7),
                             sqlite3_column_double(goods, 8)});
        // Ends the read and takes the statement back to the first goods for the next pass.
        sqlite3_reset(goods);
        exec(db, "BEGIN IMMEDIATE");
        for (const PlainLine& l : lines) {
            // The goods' kind is looked up for the cost of the read alone; its value is not used.
            sqlite3_bind_text(kind, 1, l.goods.c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_step(kind);
            sqlite3_reset(kind);
            bindPair(readStock, l.goods);
            const bool found = sqlite3_step(readStock) == SQLITE_ROW;
            sqlite3_reset(readStock);
            // clearOpening has emptied the table, so nothing is found and 10,000 rows are
            // inserted; the lookup is timed as part of the work.
            if (found) continue;
            bindPair(addStock, l.goods);
            // The loaded goods carry a price but no quantity: goods 42 is stored with quantity 0,
            // price 43 and sum 0.
            sqlite3_bind_double(addStock, 3, 0);
            sqlite3_bind_double(addStock, 4, l.price);
            sqlite3_bind_double(addStock, 5, 0);
            run(addStock);
        }
        for (const PlainLine& l : lines) {
            bindPair(readFirst, l.goods);
            const bool found = sqlite3_step(readFirst) == SQLITE_ROW;
            sqlite3_reset(readFirst);
            if (found) continue;
            bindPair(addFirst, l.goods);
            sqlite3_bind_double(addFirst, 3, 0);
            sqlite3_bind_double(addFirst, 4, l.price);
            sqlite3_bind_double(addFirst, 5, 0);
            run(addFirst);
        }
        exec(db, "COMMIT");
        const double end = qvbench::threadSeconds();
        state.SetIterationTime(end - start);
    }
    // The statements go first, since sqlite3_close refuses to close a connection that still has
    // open ones.
    for (sqlite3_stmt* s : {goods, kind, readStock, addStock, readFirst, addFirst}) sqlite3_finalize(s);
    sqlite3_close(db);
}

// --- the list ---------------------------------------------------------------------

void ensureOpening() {
    // Rows left by the save benchmarks are used as they are. When the count differs, for example 0
    // when a filter runs the list alone, the opening stock is cleared and saved anew through the
    // entry, outside the timing.
    if (qv::db().scalar(QStringLiteral("SELECT count(*) FROM FirstStock")).toInt() == kGoods) return;
    clearOpening();
    qv::SqlDataSet lines;
    openLines(lines);
    qv::loadOpeningStockLines(qv::db(), qv::Condition(), kStorage, lines);
    QList<qv::Row> rows = rowsOf(lines);
    qv::OpeningStockEntry entry(qv::db());
    entry.storageCode = kStorage;
    if (!entry.Check(rows) || !entry.Write(rows)) throw std::runtime_error("the opening stock was not saved");
}

void BM_ListOpen(benchmark::State& state) {
    ensureOpening();
    for (auto _ : state) {
        // A new list for each pass, made before the clock starts; the timed part is the open and
        // the footer's sum.
        qv::ListBase list(qv::db());
        list.TableCode = QStringLiteral("QueryFirstStock");
        const double start = qvbench::threadSeconds();
        list.open(qv::OpeningStockList::ListStatement(qv::db()));
        const double sum = qv::OpeningStockList::CostSum(list.data());
        const double end = qvbench::threadSeconds();
        // Keeps the compiler from dropping the sum, whose value is not used otherwise.
        benchmark::DoNotOptimize(sum);
        if (list.recordCount() != kGoods) {
            state.SkipWithError("the list is not whole");
            break;
        }
        state.SetIterationTime(end - start);
    }
}

void BM_PlainListOpen(benchmark::State& state) {
    ensureOpening();
    sqlite3* db = qvbench::openDirect(g_set->file);
    // The statement the list opens.
    const QByteArray sql = qv::OpeningStockList::ListStatement(qv::db()).toUtf8();
    sqlite3_stmt* s = nullptr;
    if (sqlite3_prepare_v2(db, sql.constData(), -1, &s, nullptr) != SQLITE_OK) {
        state.SkipWithError("cannot prepare the list's statement");
        sqlite3_close(db);
        return;
    }
    const int columns = sqlite3_column_count(s);
    for (auto _ : state) {
        // Declared before the clock starts and freed after it stops, so building the row texts
        // counts but releasing them does not.
        std::vector<std::vector<std::string>> rows;
        const double start = qvbench::threadSeconds();
        while (sqlite3_step(s) == SQLITE_ROW) {
            std::vector<std::string> r;
            r.reserve(columns);
            for (int i = 0; i < columns; ++i) r.push_back(columnText(s, i));
            rows.push_back(std::move(r));
        }
        sqlite3_reset(s);
        const double end = qvbench::threadSeconds();
        benchmark::DoNotOptimize(rows.data());
        state.SetIterationTime(end - start);
    }
    sqlite3_finalize(s);
    sqlite3_close(db);
}

// Benchmarks run in the order registered, so the two saves leave the rows that ensureOpening looks
// for.
QV_BENCHMARK_REPEATED(BM_EntrySave, kMillisecond, 2, 5);
QV_BENCHMARK_REPEATED(BM_PlainEntrySave, kMillisecond, 2, 5);
QV_BENCHMARK_REPEATED(BM_ListOpen, kMillisecond, 5, 5);
QV_BENCHMARK_REPEATED(BM_PlainListOpen, kMillisecond, 5, 5);

}  // namespace

// The measured benchmark comes first in each pair and its plain counterpart second; at a limit of
// 3.0, 290 ms against 100 ms passes and 310 ms does not.
int main(int argc, char** argv) {
    return qvbench::benchMain(argc, argv, g_set,
                              {{"BM_EntrySave", "BM_PlainEntrySave", 3.0}, {"BM_ListOpen", "BM_PlainListOpen", 2.0}});
}
