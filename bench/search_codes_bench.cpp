// Search codes of the parameters window for 100,000 goods and 50,000
// clients through the code the window uses, against the same codes
// (computed beforehand) written by one prepared UPDATE per row in one
// transaction (at most 3 times).
//
//   build/bench/qv_bench_search_codes
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <chrono>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "admin/acct_parameters.h"
#include "bench_ratio.h"
#include "bench_set.h"
#include "foundation/data_modules.h"
#include "foundation/messages.h"
#include "foundation/session.h"
#include "foundation/spell_codes.h"

namespace {

constexpr int kGoods = 100000;
constexpr int kClients = 50000;

using qvbench::exec;

// Chinese names of two to four characters from a fixed set.
QString nameOf(int i) {
    static const QString chars = QStringLiteral("张王李赵刘陈杨黄周吴徐孙马朱胡林郭何高罗郑梁谢宋唐许邓冯韩曹曾彭萧蔡潘田董");
    QString n;
    // The loop writes i in base 37, the size of the set, lowest digit first, and shifts each place
    // by 7 so that used-up digits still give varied characters. For i = 40 the length is 2 + 40 %
    // 3 = 3 and the indexes are 3, 1 + 7 = 8 and 0 + 14 = 14, which gives 赵周胡.
    for (int k = 0, v = i; k < 2 + i % 3; ++k, v /= chars.size()) n += chars[(v + k * 7) % chars.size()];
    return n;
}

struct BenchSet : qvbench::AccountSetBase {
    QString dict;
    struct Code {
        std::string table, id, py, wbh, wb;
    };
    // Goods first, then clients, filled by open(). The plain updates bind pointers into these
    // strings, so the list must not change while they run.
    std::vector<Code> codes;

    void open() {
        dict = QDir(qvbench::programDir()).filePath(QStringLiteral("Ime.DCT"));
        // Checked before the template is copied, so a missing dictionary ends the setup early.
        if (!QFile::exists(dict)) throw std::runtime_error("the spelling dictionary is missing; build the program first");
        copyTemplate();
        sqlite3* db = qvbench::openFile(file);
        exec(db, "BEGIN");
        sqlite3_stmt* g = nullptr;
        sqlite3_stmt* c = nullptr;
        sqlite3_prepare_v2(db, "INSERT INTO Goods (Id, Name) VALUES (?1, ?2)", -1, &g, nullptr);
        sqlite3_prepare_v2(db, "INSERT INTO Client (Id, Name) VALUES (?1, ?2)", -1, &c, nullptr);
        const qv::SpellDictionary d(dict);
        const auto add = [&](sqlite3_stmt* st, const char* table, const std::string& id, const QString& name) {
            const QByteArray n = name.toUtf8();
            // SQLITE_TRANSIENT makes SQLite copy the text: the id is a temporary and n is local to
            // the lambda, while a binding outlives the reset.
            sqlite3_bind_text(st, 1, id.c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_text(st, 2, n.constData(), -1, SQLITE_TRANSIENT);
            sqlite3_step(st);
            sqlite3_reset(st);
            QString py, wbh, wb;
            // Working the codes out here keeps the dictionary lookups out of the plain updates'
            // time.
            d.codes(name, py, wbh, wb);
            codes.push_back({table, id, py.toStdString(), wbh.toStdString(), wb.toStdString()});
        };
        for (int i = 0; i < kGoods; ++i) add(g, "Goods", "G" + std::to_string(1000000 + i), nameOf(i));
        // i * 3 + 1 leaves remainder 1 when divided by 3, so client names have three characters,
        // while goods names vary from two to four.
        for (int i = 0; i < kClients; ++i) add(c, "Client", "C" + std::to_string(1000000 + i), nameOf(i * 3 + 1));
        sqlite3_finalize(g);
        sqlite3_finalize(c);
        exec(db, "COMMIT");
        sqlite3_close(db);
        qvbench::openSession(acct, {.priceDecimals = 2, .user = {}});
    }
    // Runs on the program's connection, which must be open, and before the clock starts, so that
    // each iteration begins with empty codes.
    void clearCodes() {
        qv::db().execute(QStringLiteral("UPDATE Goods SET PY = NULL, WBH = NULL, WB = NULL"));
        qv::db().execute(QStringLiteral("UPDATE Client SET PY = NULL, WBH = NULL, WB = NULL"));
    }
};

// Both benchmarks dereference this without a null check, so the set must be open before they run.
BenchSet* g_set = nullptr;

void BM_SearchCodes(benchmark::State& state) {
    for (auto _ : state) {
        g_set->clearCodes();
        const auto start = std::chrono::steady_clock::now();
        qv::AcctParameters(qv::db()).generateSearchCodes({true, true, false}, g_set->dict);
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
}

void BM_PreparedUpdates(benchmark::State& state) {
    for (auto _ : state) {
        g_set->clearCodes();
        // The program's connection is closed while the direct one writes, and opened again at the
        // end because the next clearCodes() needs it.
        qv::DMData().close();
        sqlite3* db = qvbench::openDirect(g_set->file);
        // The time covers preparing, updating, committing and finalizing, but not opening or
        // closing the connection.
        const auto start = std::chrono::steady_clock::now();
        sqlite3_stmt* goods = nullptr;
        sqlite3_stmt* clients = nullptr;
        sqlite3_prepare_v2(db, "UPDATE Goods SET PY = ?1, WBH = ?2, WB = ?3 WHERE Id = ?4", -1, &goods, nullptr);
        sqlite3_prepare_v2(db, "UPDATE Client SET PY = ?1, WBH = ?2, WB = ?3 WHERE Id = ?4", -1, &clients, nullptr);
        exec(db, "BEGIN");
        for (const auto& c : g_set->codes) {
            sqlite3_stmt* st = c.table == "Goods" ? goods : clients;
            sqlite3_bind_text(st, 1, c.py.c_str(), -1, SQLITE_STATIC);
            sqlite3_bind_text(st, 2, c.wbh.c_str(), -1, SQLITE_STATIC);
            sqlite3_bind_text(st, 3, c.wb.c_str(), -1, SQLITE_STATIC);
            sqlite3_bind_text(st, 4, c.id.c_str(), -1, SQLITE_STATIC);
            sqlite3_step(st);
            // A stepped statement must be reset before it takes new bindings.
            sqlite3_reset(st);
        }
        exec(db, "COMMIT");
        sqlite3_finalize(goods);
        sqlite3_finalize(clients);
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        sqlite3_close(db);
        qv::DMData().open(g_set->acct);
    }
}

// The count is fixed because the untimed clearing also rewrites 150,000 rows per iteration.
BENCHMARK(BM_SearchCodes)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_PreparedUpdates)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

int main(int argc, char** argv) {
    return qvbench::benchMain(argc, argv, g_set, {{"BM_SearchCodes", "BM_PreparedUpdates", 3.0}});
}
