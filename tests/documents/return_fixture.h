/*
 * Lets tests add, edit, delete and read back purchase and sales returns without opening a window.
 * A kind value picks the bill class, the pricing profile and the partner, so one test body can run
 * for both sorts. Saving goes through a fresh bill object that is first given its header,
 * warehouse and cost-price callback; what carries over between calls is the database and the
 * prompt records.
 */
#pragma once

#include <QDate>

#include "documents/line_pricing.h"
#include "documents/return_bill.h"
#include "sales_issue_fixture.h"

namespace qvtest {

// The sales issue fixture with helpers that save, edit and delete purchase
// and sales returns the way their windows do. The cost-price prompt answers
// `promptPrice` (from the sales issue fixture) and counts.
class ReturnFixture : public SalesIssueFixture {
public:
    enum class Kind { Purchase, Sales };

protected:

    std::unique_ptr<qv::ReturnBill> make(Kind k) {
        if (k == Kind::Purchase) return std::make_unique<qv::PurchaseReturn>(db());
        return std::make_unique<qv::SalesReturn>(db());
    }

    // A return line priced as the window prices it.
    qv::Row backLine(Kind k, const QString& goods, const QString& storage, double qty, double price,
                     double tax = 0) {
        qv::Row l{{"GoodsId", goods},     {"GoodsName", QStringLiteral("商品") + goods},
                  {"StorageNo", storage}, {"Quantity", qty},
                  {"Price", price},       {"Rebate", 0.0},
                  {"TaxRate", tax},       {"CostPrice", 0.0}};
        // Recomputes as if the quantity had just been entered, so the derived amounts come from
        // the pricing code and not from the test.
        qv::LinePricing(db(), k == Kind::Purchase ? qv::LinePricingProfile::purchaseReturn()
                                                  : qv::LinePricingProfile::salesReturn())
            .recompute(l, "Quantity");
        return l;
    }

    // An empty source makes a return that names no bill.
    qv::ReturnBillHeader backHeader(Kind k, const QString& source = QString(),
                                    const QString& invoice = QStringLiteral("发票")) {
        qv::ReturnBillHeader h;
        h.date = QDate(2026, 12, 10);
        h.partnerCode = k == Kind::Purchase ? "S01" : "C01";
        h.partnerName = k == Kind::Purchase ? QStringLiteral("供应商一") : QStringLiteral("客户一");
        h.storageCode = "CK1";
        h.storageName = "CK1";
        h.clerkCode = "E01";
        h.clerkName = QStringLiteral("张三");
        h.invoiceType = invoice;
        h.sourceBillNo = source;
        h.remark = QStringLiteral("备注");
        return h;
    }

    // Call before SaveBill. The callback captures the fixture, so the bill must not outlive it.
    void prepare(qv::ReturnBill& bill, const qv::ReturnBillHeader& h) {
        bill.header = h;
        bill.CurrentStorageNo = h.storageCode;
        bill.AskCostPrice = [this](const QString& goods, const QString& storage) {
            ++prompted;
            // Recorded as "goods warehouse", in the order asked.
            promptTexts << goods + " " + storage;
            return promptPrice;
        };
    }

    // Saves a new return; its number, or "" when refused.
    QString addBack(Kind k, QList<qv::Row> lines, const qv::ReturnBillHeader& h) {
        // The lines are taken by value, so whatever the save does to them stays out of the
        // caller's list.
        auto bill = make(k);
        prepare(*bill, h);
        qv::Row master{{"BillNo", qv::kNewBillNo}};
        if (!bill->SaveBill(qv::BillState::Add, qv::kNewBillNo, master, lines)) return {};
        return bill->CurrentBillNo();
    }
    QString addBack(Kind k, QList<qv::Row> lines) { return addBack(k, std::move(lines), backHeader(k)); }

    bool editBack(Kind k, const QString& no, QList<qv::Row> lines, const qv::ReturnBillHeader& h) {
        auto bill = make(k);
        prepare(*bill, h);
        // Starts from the master as stored now, so the edit is not based on a stale copy.
        qv::Row master = bill->StoredMaster(no);
        return bill->SaveBill(qv::BillState::Edit, no, master, lines);
    }
    bool editBack(Kind k, const QString& no, QList<qv::Row> lines) {
        return editBack(k, no, std::move(lines), backHeader(k));
    }

    // Skips prepare(), so the bill has neither this fixture's header nor its price callback while
    // deleting.
    bool deleteBack(Kind k, const QString& no) {
        auto bill = make(k);
        return bill->DeleteBill(no, bill->StoredMaster(no));
    }

    QList<qv::Row> storedBack(Kind k, const QString& no) { return make(k)->StoredLines(no); }
    qv::Row storedBackMaster(Kind k, const QString& no) { return make(k)->StoredMaster(no); }
};

}  // namespace qvtest
