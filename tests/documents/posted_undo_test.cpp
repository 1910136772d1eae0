// A stored document is taken back by its window, deleted or saved again,
// by exactly what the stock ledger recorded for it: whether it was posted
// at its save or at its audit (by the audit's own rules, service lines
// included), and whatever the posting moment is when it is taken back.
#include <memory>

#include "documents/bill_audit.h"
#include "documents/production_receipt.h"
#include "documents/single_stock_bill.h"
#include "documents/stock_count.h"
#include "documents/stock_transfer.h"
#include "return_fixture.h"

using qv::Row;
using K = qv::DocumentQueryKind;

namespace {

class PostedUndoTest : public qvtest::ReturnFixture {
protected:
    void SetUp() override {
        ReturnFixture::SetUp();
        auto& s = qv::session();
        s.PriceDecimals = 2;
        s.AmountDecimals = 2;
        s.WorkMonthOpen = true;
        s.WorkDate = QDateTime(QDate(2026, 12, 10), QTime(9, 0));
        opening("G1", "CK1", 10, 20);
        opening("G1", "CK2", 4, 8);
    }

    static const qv::SingleStockKind& singleKind(const QString& prefix) {
        for (const qv::SingleStockKind& k : qv::singleStockKinds())
            if (k.prefix == prefix) return k;
        throw std::invalid_argument("no such kind");
    }
    static QString singlePrefix(int kind) {
        switch (kind) {
        case K::OtherReceipt: return QStringLiteral("QJ");
        case K::OtherIssue: return QStringLiteral("QC");
        case K::MaterialIssue: return QStringLiteral("LC");
        case K::MaterialReturn: return QStringLiteral("LR");
        case K::BorrowedIn: return QStringLiteral("JR");
        case K::LentOut: return QStringLiteral("JC");
        default: return {};
        }
    }
    template <class Header>
    static void commonHeader(Header& h) {
        h.date = QDate(2026, 12, 10);
        h.storageCode = "CK1";
        h.storageName = "CK1";
        h.clerkCode = "E01";
        h.clerkName = QStringLiteral("张三");
    }

    // The kind's store as its window sets it up (warehouse CK1; a transfer
    // from CK1 to CK2; a VAT purchase return).
    std::unique_ptr<qv::StockBillStore> store(int kind) {
        switch (kind) {
        case K::PurchaseReceipt: {
            auto b = std::make_unique<qv::PurchaseReceipt>(db());
            b->header = inHeader();
            return b;
        }
        case K::PurchaseReturn:
        case K::SalesReturn: {
            const Kind k = kind == K::PurchaseReturn ? Kind::Purchase : Kind::Sales;
            auto b = make(k);
            prepare(*b, backHeader(k, {}, QStringLiteral("增值税发票")));
            return b;
        }
        case K::SalesIssue: {
            auto b = std::make_unique<qv::SalesIssue>(db());
            SalesIssueFixture::prepare(*b, outHeader());
            return b;
        }
        case K::Transfer: {
            auto b = std::make_unique<qv::StockTransfer>(db());
            commonHeader(b->header);
            b->header.outCode = b->header.outName = "CK1";
            b->header.inCode = b->header.inName = "CK2";
            return b;
        }
        case K::StockCount: {
            auto b = std::make_unique<qv::StockCount>(db());
            commonHeader(b->header);
            return b;
        }
        case K::ProductionReceipt: {
            auto b = std::make_unique<qv::ProductionReceipt>(db());
            commonHeader(b->header);
            return b;
        }
        default: {
            auto b = std::make_unique<qv::SingleStockBill>(db(), singleKind(singlePrefix(kind)));
            commonHeader(b->header);
            b->header.type = b->kind().types.value(0);
            b->CurrentStorageNo = "CK1";
            return b;
        }
        }
    }

    // A line of `qty` goods at 3 in CK1 (tax 13 % where the kind has tax),
    // as the kind's window prices it.
    Row line(int kind, const QString& goods, double qty) {
        switch (kind) {
        case K::PurchaseReceipt: return inLine(goods, "CK1", qty, 3, 0.13);
        case K::PurchaseReturn: return backLine(Kind::Purchase, goods, "CK1", qty, 3, 0.13);
        case K::SalesReturn: return backLine(Kind::Sales, goods, "CK1", qty, 3, 0.13);
        case K::SalesIssue: return outLine(goods, "CK1", qty, 3, 0.13);
        case K::Transfer:
            return {{"GoodsId", goods}, {"GoodsName", goods}, {"Quantity", qty}, {"Price", 3.0}, {"Sums", 3.0 * qty}};
        case K::StockCount: {
            qv::StockCount bill(db());
            commonHeader(bill.header);
            Row l;
            bill.FillLine(l, db().row("SELECT * FROM Goods WHERE Id = :g", {{"g", goods}}));
            const double held = stockQty(goods, "CK1");
            EXPECT_TRUE(qv::StockCount::Quantity2SetText(l, QString::number(held + qty, 'g', 15)));
            return l;
        }
        case K::ProductionReceipt: {
            Row l{{"GoodsId", goods}, {"GoodsName", goods}, {"StorageNo", "CK1"}, {"Price", 3.0}};
            EXPECT_TRUE(qv::ProductionReceipt(db()).QuantitySetText(l, "Quantity", QString::number(qty)));
            return l;
        }
        default: {
            Row l{{"GoodsId", goods}, {"GoodsName", goods}, {"StorageNo", "CK1"}, {"Price", 3.0}};
            EXPECT_TRUE(qv::SingleStockBill(db(), singleKind(singlePrefix(kind)))
                            .QuantitySetText(l, "Quantity", QString::number(qty)));
            return l;
        }
        }
    }

    QString save(int kind, QList<Row> lines) {
        auto b = store(kind);
        Row master{{"BillNo", qv::kNewBillNo}};
        if (!b->SaveBill(qv::BillState::Add, qv::kNewBillNo, master, lines)) return {};
        return b->CurrentBillNo();
    }
    bool resave(int kind, const QString& no) {
        auto b = store(kind);
        Row master = b->StoredMaster(no);
        QList<Row> lines = b->StoredLines(no);
        return b->SaveBill(qv::BillState::Edit, no, master, lines);
    }
    bool remove(int kind, const QString& no) {
        auto b = store(kind);
        return b->DeleteBill(no, b->StoredMaster(no));
    }
    int ledgerRows(const QString& no) { return count("GsInOutDlt", "BillNo = :b", {{"b", no}}); }
    QString stockText(const QString& goods, const QString& storage) {
        const Row r = stock(goods, storage);
        return QStringLiteral("%1 / %2").arg(r.value("Quantity").toDouble()).arg(r.value("CostSum").toDouble(), 0, 'f', 2);
    }
};

// The VAT purchase return: the audit takes its amount (6.78) out of stock,
// the window's save would have taken its cost without the tax (6.00).
// Posting switched back to save, un-audited (nothing taken back) and
// deleted: the stock gets back exactly the 6.78.
TEST_F(PostedUndoTest, AVatPurchaseReturnPostedAtItsAuditGivesBackWhatTheAuditTook) {
    qv::session().PostOnAudit = true;
    const QString no = save(K::PurchaseReturn, {line(K::PurchaseReturn, "G1", 2)});
    ASSERT_FALSE(no.isEmpty()) << msgs().texts().join('|').toStdString();
    ASSERT_TRUE(qv::BillAudit(db(), K::PurchaseReturn).audit(no));
    EXPECT_EQ(stockText("G1", "CK1"), QStringLiteral("8 / 13.22"));

    qv::session().PostOnAudit = false;
    ASSERT_TRUE(qv::BillAudit(db(), K::PurchaseReturn).unaudit(no));
    EXPECT_EQ(stockText("G1", "CK1"), QStringLiteral("8 / 13.22"));
    ASSERT_TRUE(remove(K::PurchaseReturn, no)) << msgs().texts().join('|').toStdString();
    EXPECT_EQ(stockText("G1", "CK1"), QStringLiteral("10 / 20.00"));
    EXPECT_EQ(ledgerRows(no), 0);
    EXPECT_TRUE(stockHolds());
}

// The audit posts service lines too; the window's own save never does. The
// other issue's service comes back, and none of its ledger rows stays.
TEST_F(PostedUndoTest, AServiceLinePostedAtTheAuditComesBackWithTheDelete) {
    qv::session().PostOnAudit = true;
    qv::session().AllowNegativeStock = true;  // the service holds no stock to issue
    const QString no = save(K::OtherIssue, {line(K::OtherIssue, "G1", 1), line(K::OtherIssue, "SV", 1)});
    ASSERT_FALSE(no.isEmpty()) << msgs().texts().join('|').toStdString();
    ASSERT_TRUE(qv::BillAudit(db(), K::OtherIssue).audit(no));
    EXPECT_DOUBLE_EQ(stockQty("SV", "CK1"), -1);

    qv::session().PostOnAudit = false;
    ASSERT_TRUE(qv::BillAudit(db(), K::OtherIssue).unaudit(no));
    ASSERT_TRUE(remove(K::OtherIssue, no)) << msgs().texts().join('|').toStdString();
    EXPECT_DOUBLE_EQ(stockQty("SV", "CK1"), 0);
    EXPECT_EQ(stockText("G1", "CK1"), QStringLiteral("10 / 20.00"));
    EXPECT_EQ(ledgerRows(no), 0);
    EXPECT_TRUE(stockHolds());
}

// Every kind that posts stock, posted one way and deleted or saved again
// after the posting moment changed: posted at its audit and taken back
// while stock moves at save (un-audited first, which then takes nothing
// back), or posted at its save and taken back while stock moves at audit.
// Each document holds a goods line and a service line (a count only counts
// goods its warehouse holds).
TEST_F(PostedUndoTest, EveryKindIsTakenBackAsItsLedgerRecordedAfterThePostingMomentChanged) {
    qv::session().AllowNegativeStock = true;
    for (const qv::DocumentQueryKind& k : qv::documentQueryKinds()) {
        if (k.index == K::Assembly) continue;  // posted at its save whatever the setting, never at an audit
        for (const bool atAudit : {true, false}) {
            for (const bool deleting : {true, false}) {
                if (k.index == K::StockCount && !deleting) continue;  // a count is only ever saved new
                SCOPED_TRACE(QStringLiteral("%1, posted at %2, %3")
                                 .arg(k.name, atAudit ? "audit" : "save", deleting ? "deleted" : "saved again")
                                 .toStdString());
                qv::session().PostOnAudit = atAudit;
                QList<Row> lines{line(k.index, "G1", 2)};
                if (k.index != K::StockCount) lines << line(k.index, "SV", 1);
                const QString no = save(k.index, lines);
                ASSERT_FALSE(no.isEmpty()) << msgs().texts().join('|').toStdString();
                if (atAudit) {
                    ASSERT_TRUE(qv::BillAudit(db(), k.index).audit(no)) << msgs().lastText().toStdString();
                    qv::session().PostOnAudit = false;
                    ASSERT_TRUE(qv::BillAudit(db(), k.index).unaudit(no)) << msgs().lastText().toStdString();
                } else {
                    qv::session().PostOnAudit = true;
                }
                ASSERT_GT(ledgerRows(no), 0);
                ASSERT_TRUE(stockHolds());

                if (deleting) {
                    ASSERT_TRUE(remove(k.index, no)) << msgs().texts().join('|').toStdString();
                    EXPECT_EQ(ledgerRows(no), 0);
                } else {
                    ASSERT_TRUE(resave(k.index, no)) << msgs().texts().join('|').toStdString();
                    // Saved again while stock moves at save, it is posted
                    // by the window's rules; at audit, not at all.
                    EXPECT_EQ(ledgerRows(no) > 0, !qv::session().PostOnAudit);
                    if (!qv::session().PostOnAudit) ASSERT_TRUE(remove(k.index, no));
                }
                EXPECT_DOUBLE_EQ(stockQty("SV", "CK1"), 0);
                EXPECT_TRUE(stockHolds());
            }
        }
    }
    // Every document went again: the stock is its opening.
    EXPECT_EQ(stockText("G1", "CK1"), QStringLiteral("10 / 20.00"));
    EXPECT_EQ(stockText("G1", "CK2"), QStringLiteral("4 / 8.00"));
    EXPECT_EQ(count("GsInOutDlt"), 0);
}

// Taking a line back reads its ledger rows through the ledger's bill index
// (bill, goods, warehouse, position), never a scan.
TEST_F(PostedUndoTest, TheLinesLedgerRowsAreFoundThroughTheBillIndex) {
    QStringList plan;
    for (const Row& r : db().rows(QStringLiteral("EXPLAIN QUERY PLAN ") + qv::TQVExportStock::LineLedgerStatement(),
                                  {{"b", "X1"}, {"g", "G1"}, {"s", "CK1"}, {"i", 1}}))
        plan << r.value("detail").toString();
    EXPECT_TRUE(plan.join(' ').contains(
        QStringLiteral("USING INDEX ix_GsInOutDlt_BillNo (BillNo=? AND GoodsId=? AND StorageNo=? AND ItemIndex=?)")))
        << plan.join(" | ").toStdString();
}

}  // namespace
