// The rows of a three-year sales detail as a query window holds them: about
// 700,000 detail rows (a building-materials wholesaler's 148,851 bills of
// about 4.6 lines) with the columns the window shows, written into a plain
// file through SQLite and loaded into the program's dataset and its model,
// as the window's grid reads them. Shared by the export and preview
// benchmarks.
#pragma once

#include <sqlite3.h>

#include <QDate>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cstdio>
#include <memory>
#include <string>

#include "bench_sql.h"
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
    void fill() {
        sqlite3* s = openFile(file);
        exec(s, "CREATE TABLE SalesDetail (BillNo TEXT, ItemIndex INTEGER, Dates TEXT, ClientName TEXT, GoodsId TEXT, "
                "GoodsName TEXT, Unit TEXT, StorageName TEXT, Quantity REAL, Price REAL, Sums REAL, CostSum REAL, "
                "Profit REAL)");
        exec(s, "BEGIN");
        {
            Statement insert(s, "INSERT INTO SalesDetail VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, ?13)");
            const QDate first(2021, 1, 1);
            const int days = 3 * 365;
            for (int r = 0; r < kDetailRows; ++r) {
                const int b = int(qint64(r) * kDetailBills / kDetailRows);
                // The bills spread evenly over the days, numbered by day.
                const QDate day = first.addDays(qint64(b) * days / kDetailBills);
                const std::string billNo = "XS" + day.toString(QStringLiteral("yyMMdd")).toStdString() + numbered("", b, 5);
                const std::string billDate = day.toString(QStringLiteral("yyyy-MM-dd")).toStdString();
                const int g = int((qint64(r) * 7919) % 8000);
                const double q = 1 + r % 40, price = 2.5 + g % 300, sums = q * price, cost = sums * 0.82;
                insert.text(1, billNo).integer(2, r).text(3, billDate)
                    .text(4, "客户" + std::to_string(b % 600)).text(5, numbered("G", g, 5))
                    .text(6, "建材商品" + std::to_string(g)).text(7, g % 3 ? "件" : "米")
                    .text(8, g % 2 ? "一号仓" : "二号仓").real(9, q).real(10, price).real(11, sums).real(12, cost)
                    .real(13, sums - cost).run();
            }
        }
        exec(s, "COMMIT");
        sqlite3_close(s);
    }
};

}  // namespace qvbench
