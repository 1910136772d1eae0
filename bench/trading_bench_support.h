// What the trading-document benchmarks share: an account set of 10,000
// goods in 20 warehouses with a supplier and a client, 100 random lines at a
// time, statements run straight on SQLite for comparison, and the report of
// the ratio between the program's save and the plain statements.
#pragma once

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <QString>
#include <QTemporaryDir>
#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

namespace qvbench {

constexpr int kGoods = 10000;
constexpr int kStorages = 20;
constexpr int kLines = 100;

QString goodsCode(int i);
QString storageCode(int i);

// The account set the benchmarks share: every goods lies in a warehouse or
// two from the opening stock, has been bought from the supplier "GYS" and
// sold to the client "KH" before.
struct TradingSet {
    QTemporaryDir dir;
    QString file;
    std::mt19937 rng{42};
    // A line: goods and warehouse, quantity and price.
    struct Pick {
        int goods, storage, qty;
        double price;
    };

    // Throws std::runtime_error when the account-set template is missing.
    void open();
    std::vector<Pick> picks();
    void close();
};

// Processor time of this thread, beside the wall-clock time the benchmarks
// report: on a busy machine it shows what the code itself costs.
double threadSeconds();

// A statement prepared once and run again with new values.
class Statement {
public:
    Statement(sqlite3* db, const char* sql);
    ~Statement();
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;
    Statement& text(int i, const std::string& v);
    Statement& real(int i, double v);
    void run();

private:
    sqlite3* db_;
    sqlite3_stmt* stmt_ = nullptr;
};

void exec(sqlite3* db, const char* sql);
// The account set opened straight on SQLite with the program's own settings;
// nullptr when it cannot be opened.
sqlite3* openDirect(const QString& file);

// Keeps the mean time of each benchmark for the ratio printed at the end.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override;
    std::map<std::string, double> times;
    std::set<std::string> means;
};

// Runs the benchmarks and prints "<what> of 100 lines: … ms, the same writes
// in SQLite: … ms, ratio …"; the exit status is 1 when the program's save
// takes more than three times as long as the plain statements, 2 when the
// account set cannot be made.
int runRatio(int argc, char** argv, const char* programBenchmark, const char* directBenchmark, const char* what);

extern TradingSet* g_set;

}  // namespace qvbench
