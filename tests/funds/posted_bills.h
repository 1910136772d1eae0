#pragma once

#include <QDate>
#include <QList>
#include <QString>

#include "documents/bill_store.h"
#include "documents/line_pricing.h"
#include "documents/purchase_receipt.h"
#include "documents/return_bill.h"
#include "documents/sales_issue.h"
#include "foundation/database.h"

namespace qvtest {

// Purchase receipts, sales issues and both kinds of returns saved through the
// documents' own code, the way their windows save them: every line priced
// by the window's pricing, the partner's name looked up, the clerk on the
// header. Each returns the number the save gave, or "" when the save was
// refused (the refusal is in the message recorder).
class PostedBills {
public:
    struct Line {
        QString goods;
        QString storage;
        double qty;
        double price;
    };

    explicit PostedBills(qv::Database& db) : db_(db) {}

    QString purchase(const QDate& date, const QString& supplier, const QString& clerk, const QList<Line>& lines) {
        qv::PurchaseReceipt bill(db_);
        bill.header.supplierCode = supplier;
        bill.header.supplierName = partnerName(supplier);
        return post(bill, date, clerk, qv::LinePricingProfile::purchaseReceipt(), lines);
    }

    QString sale(const QDate& date, const QString& client, const QString& clerk, const QList<Line>& lines) {
        qv::SalesIssue bill(db_);
        bill.header.clientCode = client;
        bill.header.clientName = partnerName(client);
        return post(bill, date, clerk, qv::LinePricingProfile::salesIssue(), lines);
    }

    // A sales return, against `source` (a sales issue's number) or none.
    QString salesReturn(const QDate& date, const QString& client, const QString& clerk, const QString& source,
                        const QList<Line>& lines) {
        return returned<qv::SalesReturn>(date, client, clerk, source, qv::LinePricingProfile::salesReturn(), lines);
    }

    // A purchase return, against `source` (a purchase receipt's number) or
    // none.
    QString purchaseReturn(const QDate& date, const QString& supplier, const QString& clerk, const QString& source,
                           const QList<Line>& lines) {
        return returned<qv::PurchaseReturn>(date, supplier, clerk, source, qv::LinePricingProfile::purchaseReturn(),
                                            lines);
    }

    // Deletes a stored return as its window does; false when refused.
    template <class Return>
    bool deleteReturn(const QString& no) {
        Return bill(db_);
        return bill.DeleteBill(no, bill.StoredMaster(no));
    }

private:
    template <class Return>
    QString returned(const QDate& date, const QString& partner, const QString& clerk, const QString& source,
                     const qv::LinePricingProfile& profile, const QList<Line>& lines) {
        Return bill(db_);
        bill.header.partnerCode = partner;
        bill.header.partnerName = partnerName(partner);
        bill.header.sourceBillNo = source;
        return post(bill, date, clerk, profile, lines);
    }

    QString partnerName(const QString& code) {
        return db_.scalar(QStringLiteral("SELECT Name FROM Client WHERE Id = :c"), {{QStringLiteral("c"), code}})
            .toString();
    }

    QList<qv::Row> priced(const qv::LinePricingProfile& profile, const QList<Line>& lines) {
        QList<qv::Row> out;
        for (const Line& l : lines) {
            qv::Row r{{QStringLiteral("GoodsId"), l.goods}, {QStringLiteral("StorageNo"), l.storage},
                      {QStringLiteral("Quantity"), l.qty},  {QStringLiteral("Price"), l.price},
                      {QStringLiteral("Rebate"), 0.0},      {QStringLiteral("TaxRate"), 0.0},
                      {QStringLiteral("CostPrice"), 0.0}};
            r.insert(QStringLiteral("GoodsName"),
                     db_.scalar(QStringLiteral("SELECT Name FROM Goods WHERE Id = :g"), {{QStringLiteral("g"), l.goods}}));
            qv::LinePricing(db_, profile).recompute(r, QStringLiteral("Quantity"));
            out << r;
        }
        return out;
    }

    // The header's date, clerk and warehouse (the first line's), the lines
    // priced, the save.
    template <class Bill>
    QString post(Bill& bill, const QDate& date, const QString& clerk, const qv::LinePricingProfile& profile,
                 const QList<Line>& lines) {
        qv::StockBillHeader& h = bill.header;
        h.date = date;
        h.storageCode = lines.isEmpty() ? QString() : lines.first().storage;
        h.storageName = h.storageCode;
        h.clerkCode = clerk;
        h.clerkName = db_.scalar(QStringLiteral("SELECT Name FROM Operationer WHERE Id = :c"),
                                 {{QStringLiteral("c"), clerk}})
                          .toString();
        bill.CurrentStorageNo = h.storageCode;
        QList<qv::Row> rows = priced(profile, lines);
        qv::Row master{{QStringLiteral("BillNo"), qv::kNewBillNo}};
        if (!bill.SaveBill(qv::BillState::Add, qv::kNewBillNo, master, rows)) return {};
        return bill.CurrentBillNo();
    }

    qv::Database& db_;
};

}  // namespace qvtest
