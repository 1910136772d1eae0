#pragma once

#include <QDate>

#include "documents/line_pricing.h"
#include "documents/sales_issue.h"
#include "purchase_receipt_fixture.h"

namespace qvtest {

// The receipt fixture with a client, and helpers that build, save, edit and
// delete sales issues the way the window does. The cost-price prompt
// answers `promptPrice` (nothing: closed without a price) and counts.
class SalesIssueFixture : public ReceiptFixture {
protected:
    void SetUp() override {
        ReceiptFixture::SetUp();
        db().execute("INSERT INTO Client (Id, Name, Addr, Tel, Contact, IsClient, SelPrice, OutPricexs) "
                     "VALUES ('C01', '客户一', '杭州路1号', '0571-2', '李经理', 1, '零售参考价', 100)");
    }

    std::optional<double> promptPrice = 1.5;
    int prompted = 0;
    QStringList promptTexts;

    // A sales line priced as the window prices it.
    qv::Row outLine(const QString& goods, const QString& storage, double qty, double price, double tax = 0,
                    double rebate = 0, const QString& order = QString()) {
        qv::Row l{{"GoodsId", goods},     {"GoodsName", QStringLiteral("商品") + goods},
                  {"StorageNo", storage}, {"Quantity", qty},
                  {"Price", price},       {"Rebate", rebate},
                  {"TaxRate", tax},       {"CostPrice", 0.0}};
        if (!order.isEmpty()) l.insert("OrderNo", order);
        qv::LinePricing(db(), qv::LinePricingProfile::salesIssue()).recompute(l, "Quantity");
        return l;
    }

    qv::SalesIssueHeader outHeader(const QDate& date = QDate(2026, 12, 10)) {
        qv::SalesIssueHeader h;
        h.date = date;
        h.clientCode = "C01";
        h.clientName = QStringLiteral("客户一");
        h.storageCode = "CK1";
        h.storageName = "CK1";
        h.clerkCode = "E01";
        h.clerkName = QStringLiteral("张三");
        h.invoiceType = QStringLiteral("发票");
        h.remark = QStringLiteral("备注");
        return h;
    }

    void prepare(qv::SalesIssue& bill, const qv::SalesIssueHeader& h) {
        bill.header = h;
        bill.CurrentStorageNo = h.storageCode;
        bill.AskCostPrice = [this](const QString& goods, const QString& storage) {
            ++prompted;
            promptTexts << goods + " " + storage;
            return promptPrice;
        };
    }

    // Saves a new sales issue; its number, or "" when refused.
    QString addOut(QList<qv::Row> lines, const qv::SalesIssueHeader& h) {
        qv::SalesIssue bill(db());
        prepare(bill, h);
        qv::Row master{{"BillNo", qv::kNewBillNo}};
        if (!bill.SaveBill(qv::BillState::Add, qv::kNewBillNo, master, lines)) return {};
        lastLines = lines;
        return bill.CurrentBillNo();
    }
    QString addOut(QList<qv::Row> lines) { return addOut(std::move(lines), outHeader()); }

    // Saves a stored sales issue again with these lines.
    bool editOut(const QString& no, QList<qv::Row> lines, const qv::SalesIssueHeader& h) {
        qv::SalesIssue bill(db());
        prepare(bill, h);
        qv::Row master = bill.StoredMaster(no);
        const bool ok = bill.SaveBill(qv::BillState::Edit, no, master, lines);
        if (ok) lastLines = lines;
        return ok;
    }
    bool editOut(const QString& no, QList<qv::Row> lines) { return editOut(no, std::move(lines), outHeader()); }

    bool deleteOut(const QString& no) {
        qv::SalesIssue bill(db());
        return bill.DeleteBill(no, bill.StoredMaster(no));
    }

    QList<qv::Row> storedOut(const QString& no) { return qv::SalesIssue(db()).StoredLines(no); }

    // The lines as the last successful save left them (what PostLine wrote).
    QList<qv::Row> lastLines;
};

}  // namespace qvtest
