// A large account set for the period-closing benchmarks: 24 months
// (2023-01 to 2024-12) of documents, lines, stock-ledger rows, partners and
// accounts, written straight with SQLite into a copy of the template.
#pragma once

#include <sqlite3.h>

#include <stdexcept>
#include <string>

namespace qvbench {

struct PeriodDataSize {
    int documents = 200000;    // stock documents and fund documents
    int lines = 1000000;       // lines of the stock documents
    int ledgerRows = 1000000;  // stock-ledger rows
    int partners = 20000;      // half clients, half suppliers
    int accounts = 50;
};

// Fills the account-set file `file` (a copy of the template).
void buildPeriodData(const std::string& file, const PeriodDataSize& size = {});

// Runs one statement text, throwing on failure.
void exec(sqlite3* db, const char* sql);

// A prepared statement with chained binds.
class Statement {
public:
    Statement(sqlite3* db, const char* sql);
    ~Statement();
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;
    Statement& text(int i, const std::string& v);
    Statement& real(int i, double v);
    Statement& integer(int i, long long v);
    void run();
    // Steps to the first row and returns its column `col` as a number
    // (0 for NULL); resets afterwards.
    double number(int col = 0);

private:
    sqlite3* db_;
    sqlite3_stmt* stmt_ = nullptr;
};

// Opens the file with the settings the program's own connection uses.
sqlite3* openDirect(const std::string& file);

}  // namespace qvbench
