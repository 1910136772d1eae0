// A large account set for the period-closing benchmarks: 24 months
// (2023-01 to 2024-12) of documents, lines, stock-ledger rows, partners and
// accounts, written straight with SQLite into a copy of the template.
#pragma once

#include <string>

#include "bench_sql.h"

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

}  // namespace qvbench
