#pragma once

// An account set on a file server's folder (its connection in the rollback
// journal, as workstations share a set) holding sales issues of a few lines
// over some weeks, and what the tests of its lists read in steps share.
#include <QDate>
#include <QDir>
#include <optional>

#include "foundation/database.h"
#include "foundation/session.h"
#include "support/filesystem_as.h"
#include "support/fixture.h"

namespace qvtest {

class SharedSalesSet : public AcctSetFixture {
protected:
    static constexpr int kDays = 30;
    static constexpr int kPerDay = 8;
    static constexpr int kLines = 3;

    void SetUp() override {
        fs_.emplace(kNfs);
        AcctSetFixture::SetUp();
    }
    void TearDown() override {
        AcctSetFixture::TearDown();
        fs_.reset();
    }
    QString setFile() const {
        return QDir(qv::session().AcctDataPath).filePath(QStringLiteral("ZevodAvuzod.mdb"));
    }
    static QString billNo(int b) { return QStringLiteral("XS%1").arg(b, 6, 10, QLatin1Char('0')); }
    static QDate billDay(int b) { return QDate(2026, 1, 1).addDays(b / kPerDay); }

    // kDays days of kPerDay issues from 2026-01-01, numbered in no order of
    // their dates within a day; lines of goods G1..G3 (G3 on every other
    // bill only), amounts telling bill and line apart; clients C1, C2.
    void addSales() {
        auto& d = db();
        qv::Transaction t(d);
        d.execute(QStringLiteral("INSERT INTO Client (Id, Name) VALUES ('C1', '东方商场'), ('C2', '华南机电')"));
        for (int b = 0; b < kDays * kPerDay; ++b) {
            // Within a day the numbers run against the order of entry.
            const int day = b / kPerDay, within = b % kPerDay;
            const QString no = billNo(day * kPerDay + (kPerDay - 1 - within));
            d.execute(QStringLiteral("INSERT INTO GoodsOut (BillNo, Dates, Client, Operator, Remark) "
                                     "VALUES (:b, :d, :c, 'admin', :r)"),
                      {{"b", no}, {"d", billDay(b).toString(Qt::ISODate)}, {"c", b % 2 ? "C1" : "C2"},
                       {"r", QStringLiteral("备注%1").arg(b)}});
            for (int i = 1; i <= kLines; ++i) {
                if (i == 3 && b % 2) continue;
                d.execute(QStringLiteral("INSERT INTO DetailGsO (BillNo, ItemIndex, GoodsId, StorageNo, Quantity, Sums) "
                                         "VALUES (:b, :i, :g, 'W1', 1, :s)"),
                          {{"b", no}, {"i", i}, {"g", QStringLiteral("G%1").arg(i)}, {"s", b * 10 + i}});
            }
        }
        t.commit();
    }

private:
    std::optional<FilesystemAs> fs_;
};

}  // namespace qvtest
