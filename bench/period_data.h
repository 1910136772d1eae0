// A large account set for the period-closing benchmarks: 24 months
// (2023-01 to 2024-12) of documents, lines, stock-ledger rows, partners and
// accounts, written straight with SQLite into a copy of the template.
#pragma once

#include <QString>
#include <QTemporaryDir>
#include <string>

#include "bench_sql.h"

namespace qv {
struct NewSetInput;
}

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

// The set of the period-closing benchmarks: the data above with December
// 2023 and December 2024 closed ("pristine", never changed), a catalogue,
// and the session's set (Data/001) a fresh copy of it, business date
// 2025-01-10, two price decimals. QV_BENCH_FILLED names a file the closed
// data is kept in and taken from on the next run (filling takes minutes).
struct PeriodSet {
    QTemporaryDir dir;
    QString programDir;
    QString pristine;
    QString acct;  // the session's set's folder
    QString file;  // its database file

    void open();
    // The session's set becomes a fresh copy of the data.
    void fresh();
    void close();
};

// The year-end of 2024 into a new set "NEW" (新年), as both year-end
// benchmarks run it.
qv::NewSetInput yearEndInput();

}  // namespace qvbench
