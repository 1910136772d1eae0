/*
 * Fills a template copy with generated master data, stock documents, ledger rows and fund
 * documents, closes two Decembers in it and hands out working copies of the result.
 * PeriodSet::open builds or fetches the pristine file first, then sets the session's paths,
 * creates the catalogue and calls fresh. fresh replaces the working file with a new copy of the
 * pristine one, so a benchmark may change its data and start the next run from the same state.
 * open has to run before fresh, which relies on the paths set there.
 */
#include "period_data.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <chrono>
#include <cstdio>
#include <stdexcept>

#include "admin/month_closing.h"
#include "admin/new_set_carry.h"
#include "bench_set.h"
#include "foundation/schema.h"
#include <memory>
#include <random>
#include <vector>

namespace qvbench {

namespace {

constexpr auto code = &numbered;

// Day `k` of the 24 months, spread evenly: "yyyy-mm-dd".
std::string dayOf(long long k, long long of) {
    // Needs 0 <= k < of. With k = 100000 of 160000 the index is 456, which gives month 16, so year
    // 2024 and calendar month 4, and day 7: "2024-04-07".
    const int dayIndex = static_cast<int>(k * 730 / of);  // 0 .. 729
    // 730 days are 24 blocks of 30 and ten more. Indexes 720 to 729 would fall in month 25 and are
    // folded into month 24, so dates do not strictly rise with k: index 719 gives 2024-12-28 and
    // index 720 gives 2024-12-01.
    const int month = dayIndex / 30 + 1 > 24 ? 24 : dayIndex / 30 + 1;  // 1 .. 24
    const int year = 2023 + (month - 1) / 12;
    // Days 29 and 30 of a block become 28, so that the date also exists in February.
    const int day = dayIndex % 30 + 1 > 28 ? 28 : dayIndex % 30 + 1;
    char buf[32];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02d", year, (month - 1) % 12 + 1, day);
    return buf;
}

// One kind of stock document: its header and line tables, and how its lines go into the ledger.
// `in` picks the quantity and cost columns that are filled, the In pair or the Out pair.
struct StockKind {
    const char* master;
    const char* lines;
    const char* partnerColumn;  // Client or Supplier, or nullptr
    const char* opType;
    bool in;
};

}  // namespace

// Writes in the order master data, stock documents, fund documents, all in one transaction.
// Documents draw their partners and accounts at random from 0 to count - 1, so the sizes need at
// least two partners and one account.
void buildPeriodData(const std::string& file, const PeriodDataSize& size) {
    sqlite3* db = openFile(file);
    exec(db, "PRAGMA journal_mode=OFF");
    exec(db, "PRAGMA synchronous=OFF");
    exec(db, "BEGIN");
    // The fixed seed makes each run draw the same numbers with the same standard library. All
    // values share this one generator, so an added or removed draw changes everything drawn after
    // it.
    std::mt19937 rng(7);
    auto uniform = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };

    // Goods and storages do not follow `size`. With an odd number of partners the extra one
    // becomes a supplier.
    const int goods = 2000, storages = 10;
    const int clients = size.partners / 2, suppliers = size.partners - clients;
    {
        // The statements live in inner blocks so that they are destroyed before sqlite3_close,
        // which refuses a connection with unfinalised statements.
        Statement g(db, "INSERT INTO Goods (Id, Name, Unit, GsProp) VALUES (?1, ?1, '个', '库存商品')");
        for (int i = 0; i < goods; ++i) g.text(1, code("SP", i, 5)).run();
        Statement w(db, "INSERT INTO Storage (Id, Name) VALUES (?1, ?1)");
        for (int i = 0; i < storages; ++i) w.text(1, code("CK", i, 2)).run();
        Statement s(db, "INSERT INTO GoodsStock (GoodsId, StorageNo, Quantity, CostPrice, CostSum) "
                        "VALUES (?1, ?2, ?3, 10, ?3 * 10)");
        // Each item lies in two different storages, three apart: item 8 in storages 8 and 1. That
        // makes 4000 stock rows, at the cost price of 10 that the document lines use too.
        for (int i = 0; i < goods; ++i)
            for (int k = 0; k < 2; ++k) s.text(1, code("SP", i, 5)).text(2, code("CK", (i + k * 3) % storages, 2)).real(3, uniform(0, 500)).run();
        Statement c(db, "INSERT INTO Client (Id, Name, IsClient, firstOwe) VALUES (?1, ?1, 1, ?2)");
        // Every third client, starting with the first, has an opening debt; the others start at 0.
        // The suppliers below follow the same pattern.
        for (int i = 0; i < clients; ++i) c.text(1, code("KH", i, 6)).real(2, i % 3 ? 0 : uniform(1, 9999)).run();
        Statement p(db, "INSERT INTO Supplier (Id, Name, FirstOwe) VALUES (?1, ?1, ?2)");
        for (int i = 0; i < suppliers; ++i) p.text(1, code("GY", i, 6)).real(2, i % 3 ? 0 : uniform(1, 9999)).run();
        Statement a(db, "INSERT INTO AccountSet (Id, BalanceSum, FirstSum) VALUES (?1, 0, ?2)");
        for (int i = 0; i < size.accounts; ++i) a.text(1, code("ZH", i, 3)).real(2, uniform(0, 100000)).run();
    }

    // The repeated rows are weights: of 16 documents in a row, six are sales, three are purchases
    // and the other seven kinds come once each. The row is picked by d % 16 below, so the table
    // size and that divisor have to change together.
    static const StockKind kinds[16] = {
        {"GoodsOut", "DetailGsO", "Client", "销售出库", false},    {"GoodsOut", "DetailGsO", "Client", "销售出库", false},
        {"GoodsOut", "DetailGsO", "Client", "销售出库", false},    {"GoodsOut", "DetailGsO", "Client", "销售出库", false},
        {"GoodsOut", "DetailGsO", "Client", "销售出库", false},    {"GoodsOut", "DetailGsO", "Client", "销售出库", false},
        {"GoodsIn", "DetailGsIn", "Supplier", "进货入仓", true},   {"GoodsIn", "DetailGsIn", "Supplier", "进货入仓", true},
        {"GoodsIn", "DetailGsIn", "Supplier", "进货入仓", true},   {"GoodsOutT", "DetailGsOutT", "Client", "销售退货", true},
        {"GoodsInT", "DetailGsInT", "Supplier", "进货退货", false}, {"GoodsOtherIn", "DetailOtherIn", nullptr, "其他入库", true},
        {"GoodsOtherOut", "DetailOtherOut", nullptr, "其他出库", false}, {"GoodsMove", "DetailGsM", nullptr, "调拨出仓", false},
        {"GoodsMatOut", "DetailMatOut", nullptr, "领料出库", false}, {"GoodsProdIn", "DetailProdIn", nullptr, "产品入库", true},
    };
    // One fifth are fund documents: 200000 documents give 40000 of them and 160000 stock
    // documents.
    const int fundDocs = size.documents / 5;
    const int stockDocs = size.documents - fundDocs;
    // ledgerNo counts the ledger rows written so far and carries over from the document loop into
    // the filling loop after it.
    long long lineNo = 0, ledgerNo = 0;
    {
        // Both vectors run parallel to `kinds`, one prepared statement per row, so kindNo indexes
        // all three.
        std::vector<std::unique_ptr<Statement>> masters, lineStmts;
        for (const StockKind& k : kinds) {
            // The partner column and its ?4 appear together or not at all; the binding further
            // down makes the same test.
            std::string m = std::string("INSERT INTO ") + k.master + " (BillNo, Dates, TotalSum" +
                            (k.partnerColumn ? std::string(", ") + k.partnerColumn : std::string()) +
                            ") VALUES (?1, ?2, ?3" + (k.partnerColumn ? ", ?4" : "") + ")";
            masters.push_back(std::make_unique<Statement>(db, m.c_str()));
            // A move has two storage columns. The second one is bound as ?8, out of sequence, so
            // that parameters 1 to 7 mean the same for every kind. The std::string is needed
            // because comparing the bare pointers would compare addresses, not text.
            const bool move = std::string(k.lines) == "DetailGsM";
            const std::string l = std::string("INSERT INTO ") + k.lines + " (BillNo, ItemIndex, GoodsId, " +
                                  (move ? "StorageNo1, StorageNo2" : "StorageNo") +
                                  ", Quantity, Price, Sums, CostPrice, CostSum) VALUES (?1, ?2, ?3, " +
                                  (move ? "?4, ?8" : "?4") + ", ?5, ?6, ?7, 10, ?5 * 10)";
            lineStmts.push_back(std::make_unique<Statement>(db, l.c_str()));
        }
        Statement ledger(db, "INSERT INTO GsInOutDlt (Dates, BillNo, ItemIndex, OpType, GoodsId, StorageNo, InQty, "
                             "InCostSum, OutQty, OutCostSum) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10)");
        for (int d = 0; d < stockDocs; ++d) {
            const int kindNo = d % 16;
            const StockKind& k = kinds[kindNo];
            const std::string bill = code("BN", d, 9);
            const std::string date = dayOf(d, stockDocs);
            // The difference of two running totals spreads the lines evenly and adds up to exactly
            // size.lines. With 1000000 lines on 160000 documents the first four get 6, 6, 6 and 7.
            // The products reach 160000000000, hence the long long.
            const long long linesHere = (long long)size.lines * (d + 1) / stockDocs - (long long)size.lines * d / stockDocs;
            // The header row is written after the lines, because its TotalSum is only known then.
            double total = 0;
            for (long long i = 0; i < linesHere; ++i, ++lineNo) {
                const int g = uniform(0, goods - 1);
                const int w = uniform(0, storages - 1);
                const double qty = uniform(1, 20), price = uniform(5, 50);
                total += qty * price;
                Statement& ls = *lineStmts[kindNo];
                ls.text(1, bill).integer(2, i + 1).text(3, code("SP", g, 5)).text(4, code("CK", w, 2)).real(5, qty)
                    .real(6, price).real(7, qty * price);
                // The next storage, wrapping from 9 to 0, so a move never ends where it began.
                if (std::string(k.lines) == "DetailGsM") ls.text(8, code("CK", (w + 1) % storages, 2));
                ls.run();
                // Ledger rows follow the lines until size.ledgerRows is reached; later lines then
                // get none. The ledger carries cost, not the price: 7 pieces going out give OutQty
                // 7 and OutCostSum 70, with both In columns 0.
                if (ledgerNo < size.ledgerRows) {
                    ledger.text(1, date).text(2, bill).integer(3, i + 1).text(4, k.opType).text(5, code("SP", g, 5))
                        .text(6, code("CK", w, 2)).real(7, k.in ? qty : 0).real(8, k.in ? qty * 10 : 0)
                        .real(9, k.in ? 0 : qty).real(10, k.in ? 0 : qty * 10).run();
                    ++ledgerNo;
                }
            }
            // The statement is reused for many documents. ?4 is bound only for kinds with a
            // partner, as the others have no such parameter.
            Statement& ms = *masters[kindNo];
            ms.text(1, bill).text(2, date).real(3, total);
            if (k.partnerColumn)
                ms.text(4, std::string(k.partnerColumn) == "Client" ? code("KH", uniform(0, clients - 1), 6)
                                                                    : code("GY", uniform(0, suppliers - 1), 6));
            ms.run();
        }
        // Ledger rows beyond one per line (when asked for more).
        for (; ledgerNo < size.ledgerRows; ++ledgerNo)
            ledger.text(1, dayOf(ledgerNo, size.ledgerRows)).text(2, "").integer(3, 0).text(4, "成本调价")
                .text(5, code("SP", uniform(0, goods - 1), 5)).text(6, code("CK", uniform(0, storages - 1), 2))
                .real(7, 0).real(8, 1).real(9, 0).real(10, 0).run();
    }
    {
        Statement get(db, "INSERT INTO GoodsGet (FundBillNo, Dates, Client, AccountNo, PaySum, PayType) "
                          "VALUES (?1, ?2, ?3, ?4, ?5, ?6)");
        Statement pay(db, "INSERT INTO GoodsPay (FundBillNo, Dates, Supplier, AccountNo, PaySum, PayType) "
                          "VALUES (?1, ?2, ?3, ?4, ?5, ?6)");
        Statement fare(db, "INSERT INTO GoodsFare (FundBillNo, Dates, AccountNo, FareSum) VALUES (?1, ?2, ?3, ?4)");
        Statement income(db, "INSERT INTO GoodsIncome (FundBillNo, Dates, AccountNo, FareSum) VALUES (?1, ?2, ?3, ?4)");
        Statement outcome(db, "INSERT INTO GoodsOutcome (FundBillNo, Dates, AccountNo, FareSum) VALUES (?1, ?2, ?3, ?4)");
        Statement bank(db, "INSERT INTO GoodsBank (FundBillNo, Dates, AccountNo1, AccountNo2, Sums) VALUES (?1, ?2, ?3, ?4, ?5)");
        Statement fundLedger(db, "INSERT INTO FundGetPayDlt (Dates, AccountNo, FundBillNo, GetSum, PaySum) "
                                 "VALUES (?1, ?2, ?3, ?4, ?5)");
        // Picked by d % 4, independently of the d % 10 that picks the table. Document 10 is a
        // receipt like document 0 but takes entry 2, so every type occurs.
        static const char* getTypes[] = {"应收款", "预收款", "退货", "预收转应收"};
        static const char* payTypes[] = {"应付款", "预付款", "退货", "预付转应付"};
        for (int d = 0; d < fundDocs; ++d) {
            const std::string bill = code("FD", d, 9);
            const std::string date = dayOf(d, fundDocs);
            const std::string account = code("ZH", uniform(0, size.accounts - 1), 3);
            const double sum = uniform(10, 5000);
            // Decides which ledger column gets the sum. Receipts and incomes set it; payments,
            // fares, outcomes and transfers leave it false and count as money out of `account`.
            bool money_in = false;
            // Of ten documents four are receipts, three payments, one a fare, one an income or
            // outcome and one a transfer between accounts.
            switch (d % 10) {
            case 0: case 1: case 2: case 3:
                get.text(1, bill).text(2, date).text(3, code("KH", uniform(0, clients - 1), 6)).text(4, account)
                    .real(5, sum).text(6, getTypes[d % 4]).run();
                money_in = true;
                break;
            case 4: case 5: case 6:
                pay.text(1, bill).text(2, date).text(3, code("GY", uniform(0, suppliers - 1), 6)).text(4, account)
                    .real(5, sum).text(6, payTypes[d % 4]).run();
                break;
            case 7:
                fare.text(1, bill).text(2, date).text(3, account).real(4, sum).run();
                break;
            // Income and outcome alternate: document 8 is an income, document 18 an outcome.
            case 8:
                (d % 20 == 8 ? income : outcome).text(1, bill).text(2, date).text(3, account).real(4, sum).run();
                money_in = d % 20 == 8;
                break;
            default:
                bank.text(1, bill).text(2, date).text(3, account).text(4, code("ZH", uniform(0, size.accounts - 1), 3))
                    .real(5, sum).run();
                break;
            }
            fundLedger.text(1, date).text(2, account).text(3, bill).real(4, money_in ? sum : 0).real(5, money_in ? 0 : sum).run();
        }
    }
    // Has to precede the close, since the rows all belong to the one open transaction.
    exec(db, "COMMIT");
    sqlite3_close(db);
}

void PeriodSet::open() {
    using Clock = std::chrono::steady_clock;
    // A folder set by the caller wins. The qualified name is needed because the member hides the
    // function of the same name.
    programDir = programDir.isEmpty() ? qvbench::programDir() : programDir;
    startSession({.day = QDate(2025, 1, 10), .priceDecimals = 2});
    pristine = QDir(dir.path()).filePath(QStringLiteral("pristine.mdb"));
    // An existing file is taken as it is, whatever sizes it was built with. After a change to the
    // generated data or to the closing it has to be deleted, or the old data is used again.
    const QString kept = qEnvironmentVariable("QV_BENCH_FILLED");
    if (!kept.isEmpty() && QFile::exists(kept)) {
        if (!QFile::copy(kept, pristine)) throw std::runtime_error("cannot copy the filled set");
    } else {
        copyTemplate(pristine);
        const auto start = Clock::now();
        buildPeriodData(pristine.toStdString());
        {
            // The inner block ends the life of the database object before the file is copied
            // below.
            qv::Database d;
            d.open(pristine);
            qv::MonthClosing closing(d);
            closing.close({2023, 12});
            closing.close({2024, 12});
            // Copies open in whichever journal their folder asks for.
            d.execute(QStringLiteral("PRAGMA journal_mode=DELETE"));
        }
        std::printf("data written and closed in %.1f s\n",
                    std::chrono::duration<double>(Clock::now() - start).count());
        // Reached only when the kept file does not exist yet or no name was given. The result is
        // not checked: without the kept file the next run builds the data again.
        if (!kept.isEmpty()) QFile::copy(pristine, kept);
    }
    auto& s = qv::session();
    s.AppPath = programDir;
    s.ConfigDataPath = dir.path() + QLatin1Char('/');
    acct = QDir(dir.path()).filePath(QStringLiteral("Data/001"));
    file = QDir(acct).filePath(QStringLiteral("ZevodAvuzod.mdb"));
    s.AcctDataPath = acct;
    s.CurrentAcctCode = QStringLiteral("001");
    // The folder has to exist before fresh, because QFile::copy does not create it.
    QDir().mkpath(acct);
    qv::createCatalogueDatabase(QDir(dir.path()).filePath(QStringLiteral("AcctSet.mdb")));
    qv::DMSystem().open(dir.path());
    fresh();
}

void PeriodSet::fresh() {
    qv::DMData().close();
    // The empty suffix stands for the database file itself, which has to go because QFile::copy
    // does not overwrite. A -wal or -journal left from the previous copy could be applied by
    // SQLite to the new one.
    for (const QString& suffix : {QString(), QStringLiteral("-wal"), QStringLiteral("-shm"), QStringLiteral("-journal")})
        QFile::remove(file + suffix);
    if (!QFile::copy(pristine, file)) throw std::runtime_error("cannot copy the data");
    qv::DMData().open(acct);
}

void PeriodSet::close() {
    closeSession();
    qv::DMSystem().close();
}

// The code "NEW" is also what BM_YearEnd passes to removeNewSet after each run, so the two have to
// stay the same.
qv::NewSetInput yearEndInput() {
    qv::NewSetInput in;
    in.job = qv::NewSetInput::Job::YearEnd;
    in.year = QStringLiteral("2024");
    in.code = QStringLiteral("NEW");
    in.name = QStringLiteral("新年");
    return in;
}

}  // namespace qvbench
