// The rows of a three-year sales detail as a query window holds them: about
// 700,000 detail rows (a building-materials wholesaler's 148,851 bills of
// about 4.7 lines; the sales of sales_detail_set.h) with the columns the
// window shows, written into a plain file through SQLite and loaded into
// the program's dataset and its model, as the window's grid reads them.
// Shared by the export and preview benchmarks.
#pragma once

#include <sqlite3.h>

#include <QDate>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "bench_sql.h"
#include "sales_detail_set.h"
#include "foundation/database.h"
#include "foundation/dataset_model.h"
#include "foundation/sql_dataset.h"

namespace qvbench {

constexpr int kDetailRows = 700000;
constexpr int kDetailBills = 148851;

// The resident size of this process in megabytes.
inline double residentMb() {
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly)) return 0;
    for (const QByteArray& line : f.readAll().split('\n'))
        if (line.startsWith("VmRSS:")) return line.mid(6).trimmed().split(' ').value(0).toDouble() / 1024.0;
    return 0;
}

struct DetailRows {
    QTemporaryDir dir;
    QString file;
    qv::Database db;
    std::unique_ptr<qv::SqlDataSet> rows;
    std::unique_ptr<qv::DataSetModel> model;

    static const char* select() {
        return "SELECT BillNo, Dates, ClientName, GoodsId, GoodsName, Unit, StorageName, Quantity, Price, Sums, "
               "CostSum, Profit FROM SalesDetail ORDER BY Dates, BillNo, ItemIndex";
    }

    void open() {
        file = QDir(dir.path()).filePath(QStringLiteral("detail.db"));
        fill();
        db.open(file);
        rows = std::make_unique<qv::SqlDataSet>();
        // The date column is a date, as the window's statement declares it.
        qv::FieldDef dates;
        dates.name = QStringLiteral("Dates");
        dates.type = QMetaType::QDate;
        rows->declareFields({dates});
        rows->open(db, QString::fromLatin1(select()));
        model = std::make_unique<qv::DataSetModel>(rows.get());
        std::printf("%d detail rows loaded, %.0f MB resident\n", rows->recordCount(), residentMb());
    }
    void close() {
        model.reset();
        rows.reset();
        db.close();
    }

private:
    // The lines of the sales every sales-detail benchmark reads, as the
    // window shows them.
    void fill() {
        sqlite3* s = openFile(file);
        exec(s, "CREATE TABLE SalesDetail (BillNo TEXT, ItemIndex INTEGER, Dates TEXT, ClientName TEXT, GoodsId TEXT, "
                "GoodsName TEXT, Unit TEXT, StorageName TEXT, Quantity REAL, Price REAL, Sums REAL, CostSum REAL, "
                "Profit REAL)");
        exec(s, "BEGIN");
        {
            Statement insert(s, "INSERT INTO SalesDetail VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, ?13)");
            SalesShape shape;
            shape.bills = kDetailBills;
            shape.lines = kDetailRows;
            std::vector<SaleLine> lines;  // of the bill, written once its client is known
            eachSale(
                shape, [&](const SaleBill&, const SaleLine& l) { lines.push_back(l); },
                [&](const SaleBill& b) {
                    for (const SaleLine& l : lines) {
                        const double cost = l.sums * 0.82;
                        insert.text(1, b.no).integer(2, l.item).text(3, b.date).text(4, clientName(b.client))
                            .text(5, goodsCode(l.goods)).text(6, "建材商品" + std::to_string(l.goods))
                            .text(7, l.goods % 3 ? "件" : "米").text(8, storeName(l.goods)).real(9, l.quantity)
                            .real(10, l.price).real(11, l.sums).real(12, cost).real(13, l.sums - cost).run();
                    }
                    lines.clear();
                });
        }
        exec(s, "COMMIT");
        sqlite3_close(s);
    }
};

}  // namespace qvbench
