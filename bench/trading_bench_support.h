// What the trading-document benchmarks share: an account set of 10,000
// goods in 20 warehouses with a supplier and a client, 100 random lines at a
// time, and statements run straight on SQLite for comparison.
#pragma once

#include <sqlite3.h>

#include <QString>
#include <QTemporaryDir>
#include <random>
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

// The set the running benchmark program opened (see benchMain).
extern TradingSet* g_set;

}  // namespace qvbench
