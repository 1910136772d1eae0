// The sales the sales-detail benchmarks read, made in one place: bills
// spread evenly over the days from a first one, each with its client and
// its lines of goods drawn in a fixed order, so that a benchmark of a given
// size reads the same sales every run.
//
// - eachSale() hands out the bills and their lines;
// - fillSalesSet() writes them into an account set as issues (GoodsOut and
//   DetailGsO) with the goods, clients, stores and clerks they name, and a
//   stock ledger beside them when one is asked for; fillSalesSetOnce() keeps
//   the filled set for the next run;
// - DetailRows (detail_rows.h) writes the same lines as the rows a query
//   window shows, into a plain table.
#pragma once

#include <sqlite3.h>

#include <QDate>
#include <QFile>
#include <QString>
#include <random>
#include <stdexcept>
#include <string>

#include "bench_sql.h"

namespace qvbench {

// How many sales, and over which days.
struct SalesShape {
    int goods = 8000;
    int clients = 600;
    int bills = 70000;
    int lines = 700000;  // spread evenly over the bills
    int days = 1095;
    QDate first{2021, 1, 1};
};

struct SaleBill {
    int index = 0;
    std::string no, date;  // "XSyyMMdd" and the bill's index; "yyyy-MM-dd"
    int client = 0;
    int clerk = 0;  // 0 to 2
    double total = 0;  // of its lines
};

struct SaleLine {
    int item = 0;  // 1 for the bill's first line
    int goods = 0;
    double quantity = 0, price = 0, sums = 0;
};

// The goods' codes, names and the stores they lie in.
inline std::string goodsCode(int g) { return numbered("G", g, 5); }
inline std::string storeCode(int g) { return g % 2 ? "W01" : "W02"; }
inline std::string storeName(int g) { return g % 2 ? "一号仓" : "二号仓"; }
inline std::string clientCode(int c) { return numbered("C", c, 4); }
inline std::string clientName(int c) { return "客户" + std::to_string(c); }

// Calls line(bill, line) for each line of each bill, then bill(bill) with
// the bill's total; bills in their order, lines in theirs.
template <class OnLine, class OnBill>
void eachSale(const SalesShape& shape, OnLine line, OnBill bill) {
    std::mt19937 rng(7);
    std::uniform_int_distribution<int> goods(0, shape.goods - 1), client(0, shape.clients - 1), qty(1, 20);
    int next = 0;  // the first line of the bill
    for (int b = 0; b < shape.bills; ++b) {
        const SpreadBill spread("XS", shape.first, b, shape.bills, shape.days);
        SaleBill sale{.index = b, .no = spread.no, .date = spread.date, .clerk = b % 3};
        const int end = int(qint64(b + 1) * shape.lines / shape.bills);
        for (int i = 0; next < end; ++i, ++next) {
            SaleLine l;
            l.item = i + 1;
            l.goods = goods(rng);
            l.quantity = qty(rng);
            l.price = 1 + l.goods % 90 + 0.25;
            l.sums = l.quantity * l.price;
            sale.total += l.sums;
            line(sale, l);
        }
        sale.client = client(rng);
        bill(sale);
    }
}

// Writes the sales into the account set `file` (a copy of the template) as
// issues, with their goods, clients, stores and clerks; with `ledgerRows`,
// a stock ledger of that many rows: one for each line and the rest other
// movements of the same goods over the same days.
inline void fillSalesSet(const QString& file, const SalesShape& shape, int ledgerRows = 0) {
    sqlite3* db = openFile(file);
    exec(db, "BEGIN");
    exec(db, "INSERT INTO Storage (Id, Name) VALUES ('W01', '一号仓'), ('W02', '二号仓')");
    exec(db, "INSERT INTO Operationer (Id, Name) VALUES ('E01', '张三'), ('E02', '李四'), ('E03', '王五')");
    {
        Statement c(db, "INSERT INTO Client (Id, Name, SortCode, IsClient) VALUES (?1, ?2, '01', 1)");
        insertNumbered(c, shape.clients, "C", 4, "客户");
        // The names in another order than the codes, as a shop's are.
        Statement g(db, "INSERT INTO Goods (Id, Name, Unit, Model, Standard, Brand, Factory, SortCode, Barcode) "
                        "VALUES (?1, ?2, '个', 'M', 'S', 'B', 'F', ?3, ?4)");
        for (int i = 0; i < shape.goods; ++i)
            g.text(1, goodsCode(i)).text(2, "商品" + std::to_string(qint64(i) * 7919 % shape.goods))
                .text(3, numbered("0", 1 + i % 9, 1) + numbered("", i % 7, 2)).text(4, numbered("69", i, 8)).run();

        Statement m(db, "INSERT INTO GoodsOut (BillNo, Dates, Operator, Operationer, Department, Client, TotalSum, "
                        "isRk) VALUES (?1, ?2, 'admin', ?3, ?4, ?5, ?6, 1)");
        Statement l(db, "INSERT INTO DetailGsO (BillNo, ItemIndex, GoodsId, StorageNo, Quantity, Price, Sums, "
                        "CostPrice, CostSum, TaxSums, Remarks1) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, 0, '备注')");
        Statement led(db, "INSERT INTO GsInOutDlt (Dates, BillNo, ItemIndex, OpType, GoodsId, StorageNo, OutQty, "
                          "OutPrice, OutCostSum, OutSum, Brief) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11)");
        int ledger = 0;
        eachSale(
            shape,
            [&](const SaleBill& b, const SaleLine& x) {
                l.text(1, b.no).integer(2, x.item).text(3, goodsCode(x.goods)).text(4, storeCode(x.goods))
                    .real(5, x.quantity).real(6, x.price).real(7, x.sums).real(8, x.price * 0.7)
                    .real(9, x.sums * 0.7).run();
                if (ledger >= ledgerRows) return;
                led.text(1, b.date).text(2, b.no).integer(3, x.item).text(4, "销售出仓").text(5, goodsCode(x.goods))
                    .text(6, storeCode(x.goods)).real(7, x.quantity).real(8, x.price).real(9, x.sums * 0.7)
                    .real(10, x.sums).text(11, "销售").run();
                ++ledger;
            },
            [&](const SaleBill& b) {
                static const char* const clerks[] = {"E01", "E02", "E03"};
                m.text(1, b.no).text(2, b.date).text(3, clerks[b.clerk]).text(4, b.index % 2 ? "销售一部" : "销售二部")
                    .text(5, clientCode(b.client)).real(6, b.total).run();
            });
        // The rest of the ledger: other movements of the same goods.
        for (int r = ledger; r < ledgerRows; ++r) {
            const SpreadBill bill("JH", shape.first, r - ledger, ledgerRows - ledger, shape.days);
            led.text(1, bill.date).text(2, bill.no).integer(3, 1).text(4, "销售出仓")
                .text(5, goodsCode(r % shape.goods)).text(6, "W01").real(7, 0).real(8, 0).real(9, 0).real(10, 0)
                .text(11, "销售").run();
        }
    }
    exec(db, "COMMIT");
    exec(db, "ANALYZE");
    sqlite3_close(db);
}

// fillSalesSet() into `file`, a copy of the template, or the set kept in the
// file QV_BENCH_FILLED names, when there is one; a set filled is kept there
// for the next run (filling it takes minutes). For working on one figure; a
// run without it fills afresh. Throws std::runtime_error.
inline void fillSalesSetOnce(const QString& file, const SalesShape& shape, int ledgerRows) {
    const QString filled = qEnvironmentVariable("QV_BENCH_FILLED");
    if (!filled.isEmpty() && QFile::exists(filled)) {
        QFile::remove(file);
        if (!QFile::copy(filled, file)) throw std::runtime_error("cannot copy the filled set");
        return;
    }
    fillSalesSet(file, shape, ledgerRows);
    if (!filled.isEmpty()) QFile::copy(file, filled);
}

}  // namespace qvbench
