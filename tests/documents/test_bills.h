/*
 * Provides bill stores and row builders for testing the save and undo sequence of BillStore
 * against real tables. TestBill overrides the base class's hooks, and its two subclasses differ
 * only in tables, module, stock direction and operation type. Rows from billMaster and billLine
 * carry the fields the hooks read; PostLine adds the item number and cost figures to the line and,
 * where stock moves, writes the ledger. The public switches are set on the store before a bill is
 * run, to refuse it or to break off at a chosen line. The session's PostOnAudit setting decides
 * whether posting touches stock at all.
 */
#pragma once

#include <QDate>
#include <functional>

#include "documents/bill_store.h"
#include "foundation/common.h"
#include "foundation/session.h"

namespace qvtest {

// Two small document kinds on the real receipt and issue tables, posting the
// way the stock documents do: a receipt moves each line in with its amount as
// cost, an issue moves it out at the stock row's cost. Switches let a test
// make a hook fail at a chosen point.
class TestBill : public qv::BillStore {
public:
    TestBill(qv::Database& db, const qv::BillTables& tables, const QString& module, int direction,
             const QString& opType)
        : BillStore(db, tables, module), direction_(direction), opType_(opType) {}

    bool validate = true;
    // Compared with the zero-based line index, so -1 matches no line and 0 fails on the first one.
    int failAtLine = -1;      // PostLine throws at this line
    int failUndoAtLine = -1;  // UndoLine throws at this line
    // Called at the end of UndoStoredBill in whatever state the bill is, after any stored lines
    // have been taken back; left empty, it is skipped.
    std::function<void(qv::BillContext&)> afterUndoStored;

protected:
    bool ValidateBill(qv::BillContext&) override { return validate; }

    // An edited bill first takes back the lines as they were stored, not as they now read, so that
    // posting the new lines does not count the old quantities twice.
    void UndoStoredBill(qv::BillContext& ctx) override {
        if (ctx.state == qv::BillState::Edit)
            for (const qv::Row& line : ctx.storedLines) undoPostedLine(ctx, line);
        if (afterUndoStored) afterUndoStored(ctx);
    }

    void PostLine(qv::BillContext& ctx) override {
        // Thrown before the line is changed or stock is moved, so the failing line leaves nothing
        // of its own behind while the lines before it have already been posted.
        if (ctx.lineIndex == failAtLine) throw qv::BillRefused(QStringLiteral("test"));
        qv::Row& line = ctx.line();
        const int item = ctx.lineIndex + 1;
        qv::setRowValue(line, "ItemIndex", item);
        const QString goods = qv::rowValue(line, "GoodsId").toString();
        const QString storage = qv::rowValue(line, "StorageNo").toString();
        const double qty = qv::rowValue(line, "Quantity").toDouble();
        const double sums = qv::rowValue(line, "Sums").toDouble();
        // With posting left to the audit, or for service goods, the line still gets its cost
        // figures but neither stock nor ledger is written.
        const bool moves = !qv::session().PostOnAudit && !ctx.stock.IsService(goods);
        double cost = sums;
        if (direction_ == qv::TQVExportStock::In) {
            if (moves) ctx.stock.MoveStockWithCost(direction_, goods, storage, qty, cost);
        } else {
            // An issue takes its cost from the stock move. Without a move the cost is worked out
            // from the current cost price: 4 pieces at 2.5 give 10.
            cost = moves ? ctx.stock.MoveStockAtCost(direction_, goods, storage, qty, 0)
                         : qv::RoundTo(qv::session().AmountDecimals, qty * ctx.stock.StockCostPrice(goods, storage));
        }
        qv::setRowValue(line, "CostSum", cost);
        qv::setRowValue(line, "CostPrice", qv::RoundTo(qv::session().PriceDecimals, cost / qty));
        if (moves)
            ctx.stock.WriteStockLedger(direction_, qv::parseDate(qv::rowValue(ctx.master, "Dates")), ctx.billNo,
                                       opType_, goods, storage, qty, qv::RoundTo(2, cost / qty), cost,
                                       QStringLiteral("测试"), item, sums, {}, {});
    }

    void WriteMaster(qv::BillContext& ctx) override {
        qv::setRowValue(ctx.master, "Operator", qv::session().CurrentUserName);
        // The opposite of PostOnAudit, the setting PostLine also tests, so the flag is set when
        // saving itself does the stock posting.
        qv::setRowValue(ctx.master, "isRk", !qv::session().PostOnAudit);
    }

    void UndoLine(qv::BillContext& ctx) override {
        // Refused before anything is undone, so this line's posting still stands when the
        // exception leaves the hook.
        if (ctx.lineIndex == failUndoAtLine) throw qv::BillRefused(QStringLiteral("test"));
        undoPostedLine(ctx, ctx.line());
    }

private:
    int direction_;
    QString opType_;
};

class TestReceipt : public TestBill {
public:
    explicit TestReceipt(qv::Database& db)
        : TestBill(db, {QStringLiteral("GoodsIn"), QStringLiteral("DetailGsIn"), QStringLiteral("BillNo")},
                   QStringLiteral("FrmBillIn"), qv::TQVExportStock::In, QStringLiteral("进货入仓")) {}
};

class TestIssue : public TestBill {
public:
    explicit TestIssue(qv::Database& db)
        : TestBill(db, {QStringLiteral("GoodsOut"), QStringLiteral("DetailGsO"), QStringLiteral("BillNo")},
                   QStringLiteral("FrmBillOut"), qv::TQVExportStock::Out, QStringLiteral("销售出仓")) {}
};

// Builds a line from its total; the price follows from it, so 4 pieces for 10 are priced 2.5. A
// zero quantity gives price 0 instead of a division by zero.
inline qv::Row billLine(const QString& goods, const QString& storage, double qty, double sums) {
    return {{"GoodsId", goods},
            {"GoodsName", QStringLiteral("名称") + goods},
            {"StorageNo", storage},
            {"Quantity", qty},
            {"Price", qty != 0 ? sums / qty : 0.0},
            {"Sums", sums}};
}

// Builds the master of a bill not yet numbered. The partner column is a parameter because the
// default, Supplier, does not suit every kind of document.
inline qv::Row billMaster(const QDate& date, const QString& partnerField = QStringLiteral("Supplier"),
                          const QString& partner = QStringLiteral("S01")) {
    return {{"BillNo", qv::kNewBillNo}, {"Dates", date}, {partnerField, partner}, {"Remark", QStringLiteral("备注")}};
}

}  // namespace qvtest
