#pragma once

#include <QDate>
#include <optional>

#include "documents/cost_line.h"
#include "documents/stock_count.h"
#include "documents/stock_transfer.h"
#include "purchase_receipt_fixture.h"

namespace qvtest {

// The receipts' account set (goods G1, G2 and the service SV; warehouses
// CK1 and CK2; clerk E01) with two price decimals, and helpers that build,
// save, edit and delete transfers and stock counts the way their windows do.
class StockDocFixture : public ReceiptFixture {
protected:
    void SetUp() override {
        ReceiptFixture::SetUp();
        qv::session().PriceDecimals = 2;
    }

    // --- transfers ------------------------------------------------------------
    qv::StockTransferHeader moveHeader(const QString& out = "CK1", const QString& in = "CK2") {
        qv::StockTransferHeader h;
        h.date = QDate(2026, 12, 10);
        h.outCode = out;
        h.outName = out;
        h.inCode = in;
        h.inName = in;
        h.clerkCode = "E01";
        h.clerkName = QStringLiteral("张三");
        h.department = QStringLiteral("仓储部");
        h.remark = QStringLiteral("月中调拨");
        return h;
    }
    // A line priced as typed, its amount worked out as the window does.
    qv::Row moveLine(const QString& goods, double qty, double price) {
        qv::Row l{{"GoodsId", goods}, {"GoodsName", QStringLiteral("商品") + goods}, {"Price", price}};
        EXPECT_TRUE(qv::costLineSetText(l, "Quantity", QString::number(qty, 'g', 15)));
        return l;
    }
    QString addMove(QList<qv::Row> lines, const qv::StockTransferHeader& h) {
        qv::StockTransfer bill(db());
        bill.header = h;
        qv::Row master{{"BillNo", qv::kNewBillNo}};
        if (!bill.SaveBill(qv::BillState::Add, qv::kNewBillNo, master, lines)) return {};
        return bill.CurrentBillNo();
    }
    QString addMove(QList<qv::Row> lines) { return addMove(std::move(lines), moveHeader()); }
    // Saves a stored transfer again: its stored lines (with their Id) unless
    // other lines are given.
    bool editMove(const QString& no, std::optional<QList<qv::Row>> lines = std::nullopt,
                  const qv::StockTransferHeader& h = {}) {
        qv::StockTransfer bill(db());
        bill.header = h.outCode.isEmpty() ? moveHeader() : h;
        qv::Row master = bill.StoredMaster(no);
        QList<qv::Row> ls = lines ? *lines : bill.StoredLines(no);
        return bill.SaveBill(qv::BillState::Edit, no, master, ls);
    }
    bool deleteMove(const QString& no) {
        qv::StockTransfer bill(db());
        return bill.DeleteBill(no, bill.StoredMaster(no));
    }

    // --- stock counts ---------------------------------------------------------
    qv::StockCountHeader countHeader(const QString& storage = "CK1") {
        qv::StockCountHeader h;
        h.date = QDate(2026, 12, 10);
        h.storageCode = storage;
        h.storageName = storage;
        h.clerkCode = "E01";
        h.clerkName = QStringLiteral("张三");
        return h;
    }
    // A line entered for a goods in the warehouse, then counted.
    qv::Row countLine(const QString& goods, double counted, const QString& storage = "CK1") {
        qv::StockCount bill(db());
        bill.header = countHeader(storage);
        qv::Row l;
        bill.FillLine(l, db().row("SELECT * FROM Goods WHERE Id = :g", {{"g", goods}}));
        EXPECT_TRUE(qv::StockCount::Quantity2SetText(l, QString::number(counted, 'g', 15)));
        return l;
    }
    QString addCount(QList<qv::Row> lines, const QString& storage = "CK1") {
        qv::StockCount bill(db());
        bill.header = countHeader(storage);
        qv::Row master{{"BillNo", qv::kNewBillNo}};
        if (!bill.SaveBill(qv::BillState::Add, qv::kNewBillNo, master, lines)) return {};
        return bill.CurrentBillNo();
    }
    bool deleteCount(const QString& no) {
        qv::StockCount bill(db());
        return bill.DeleteBill(no, bill.StoredMaster(no));
    }

    qv::Row ledgerRow(const QString& billNo, const QString& opType, const QString& storage = {}) {
        return db().row("SELECT * FROM GsInOutDlt WHERE BillNo = :b AND OpType = :t AND (:s = '' OR StorageNo = :s)",
                        {{"b", billNo}, {"t", opType}, {"s", storage.isNull() ? QStringLiteral("") : storage}});
    }
    double costPrice(const QString& goods, const QString& storage) {
        return stock(goods, storage).value("CostPrice").toDouble();
    }
};

}  // namespace qvtest
