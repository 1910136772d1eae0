#pragma once

#include <QDate>

#include "doc_fixture.h"
#include "documents/bill_store.h"
#include "documents/line_pricing.h"
#include "documents/production_receipt.h"
#include "documents/purchase_receipt.h"
#include "foundation/session.h"

namespace qvtest {

// An account set with a supplier, a clerk, goods (one a service) and two
// warehouses, and helpers that build receipts the way the windows do.
class ReceiptFixture : public DocFixture {
protected:
    void SetUp() override {
        DocFixture::SetUp();
        auto& s = qv::session();
        s.AmountDecimals = 2;
        s.PriceDecimals = 4;
        s.QuantityDecimals = 2;
        db().execute("INSERT INTO Client (Id, Name, IsSupplier, SelInPrice, InPricexs) "
                     "VALUES ('S01', '供应商一', 1, '上次进货价', 100)");
        db().execute("INSERT INTO Operationer (Id, Name) VALUES ('E01', '张三')");
        addGoods("G1", 0, 2);
        addGoods("G2", 0, 3);
        addGoods("SV", 0, 0, QStringLiteral("服务/劳务"));
        // The delete question is answered OK; a Yes/No question not answered
        // otherwise reads this as No, its own default.
        msgs().setFallback(qv::Messages::Button::Ok);
    }

    // A purchase line priced as the window prices it.
    qv::Row inLine(const QString& goods, const QString& storage, double qty, double price, double tax = 0,
                   double rebate = 0, const QString& order = QString()) {
        qv::Row l{{"GoodsId", goods},  {"GoodsName", QStringLiteral("商品") + goods},
                  {"StorageNo", storage}, {"Quantity", qty},
                  {"Price", price},    {"Rebate", rebate},
                  {"TaxRate", tax}};
        if (!order.isEmpty()) l.insert("OrderNo", order);
        qv::LinePricing(db(), qv::LinePricingProfile::purchaseReceipt()).recompute(l, "Quantity");
        return l;
    }

    qv::PurchaseReceiptHeader inHeader(const QDate& date = QDate(2026, 12, 10),
                                       const QString& invoice = QStringLiteral("发票")) {
        qv::PurchaseReceiptHeader h;
        h.date = date;
        h.supplierCode = "S01";
        h.supplierName = QStringLiteral("供应商一");
        h.storageCode = "CK1";
        h.storageName = "CK1";
        h.clerkCode = "E01";
        h.clerkName = QStringLiteral("张三");
        h.invoiceType = invoice;
        h.remark = QStringLiteral("备注");
        return h;
    }

    // Saves a new purchase receipt; its number, or "" when refused.
    QString addIn(QList<qv::Row> lines, const qv::PurchaseReceiptHeader& h) {
        qv::PurchaseReceipt bill(db());
        bill.header = h;
        qv::Row master{{"BillNo", qv::kNewBillNo}};
        if (!bill.SaveBill(qv::BillState::Add, qv::kNewBillNo, master, lines)) return {};
        return bill.CurrentBillNo();
    }
    QString addIn(QList<qv::Row> lines) { return addIn(std::move(lines), inHeader()); }

    // Saves a stored purchase receipt again with new lines.
    bool editIn(const QString& no, QList<qv::Row> lines, const qv::PurchaseReceiptHeader& h) {
        qv::PurchaseReceipt bill(db());
        bill.header = h;
        qv::Row master = bill.StoredMaster(no);
        return bill.SaveBill(qv::BillState::Edit, no, master, lines);
    }
    bool editIn(const QString& no, QList<qv::Row> lines) { return editIn(no, std::move(lines), inHeader()); }

    // Deletes a stored purchase receipt, answering the question with OK.
    bool deleteIn(const QString& no) {
        qv::PurchaseReceipt bill(db());
        return bill.DeleteBill(no, bill.StoredMaster(no));
    }

    qv::Row ledger(const QString& billNo, int item) {
        return db().row("SELECT * FROM GsInOutDlt WHERE BillNo = :b AND ItemIndex = :i",
                        {{"b", billNo}, {"i", item}});
    }
};

}  // namespace qvtest
