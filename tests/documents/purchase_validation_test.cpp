/*
 * Checks which purchase receipts PurchaseReceipt refuses to save, with which message and in which
 * order. Tests for new receipts mostly go through attempt(), which saves with a fresh bill object
 * and returns the messages shown; the editing test uses the fixture's addIn and editIn. Date,
 * supplier and line rules come before the stock rules, which judge the net change per goods and
 * warehouse against the stock now held. Session switches for negative stock and for posting at
 * audit turn the stock rules off.
 */
#include <functional>

#include "purchase_receipt_fixture.h"
#include "test_bills.h"

using qv::Messages;
using qv::Row;

namespace {

class PurchaseValidationTest : public qvtest::ReceiptFixture {
protected:
    // Tries to save; returns the messages shown, and whether it saved.
    QStringList attempt(QList<Row> lines, const qv::PurchaseReceiptHeader& h, bool* saved = nullptr,
                        const QString& currentStorage = QString()) {
        // Messages from earlier attempts are dropped, so the returned texts belong to this save
        // alone. The lines are taken by value, which keeps anything the save does to them out of
        // the caller's list.
        msgs().clear();
        msgs().setFallback(Messages::Button::Ok);
        qv::PurchaseReceipt bill(db());
        bill.header = h;
        bill.CurrentStorageNo = currentStorage;
        Row master{{"BillNo", qv::kNewBillNo}};
        const bool ok = bill.SaveBill(qv::BillState::Add, qv::kNewBillNo, master, lines);
        if (saved) *saved = ok;
        return msgs().texts();
    }
};

// Each case breaks one rule after all the earlier ones hold, so the table
// also shows the order in which they are checked.
TEST_F(PurchaseValidationTest, RefusalsInOrder) {
    // Stock of 3 makes the -5 line below fall short by 2, while CK2 gets no stock row for G1 and
    // so leads to the other message.
    opening("G1", "CK1", 3, 6);
    struct Case {
        const char* what;
        std::function<void(qv::PurchaseReceiptHeader&, QList<Row>&)> arrange;
        QString message;
    };
    const QString shortage = QStringLiteral("G1 库存数量不足!\n库存为:3,少了2");
    const Case cases[] = {
        {"before the books start",
         [](auto& h, auto&) {
             // One day after the header's default date of 2026-12-10. The supplier is cleared as
             // well here and in the next case, so getting only the date message proves that dates
             // are checked first.
             qv::session().BooksStartDate = QDateTime(QDate(2026, 12, 11), QTime(0, 0));
             h.supplierName.clear();
         },
         "录单日期小于建帐日期,请重新输入!"},
        {"closed month",
         [this](auto& h, auto&) {
             db().execute("INSERT INTO Monstat (Years, Months) VALUES (2026, 11)");
             h.date = QDate(2026, 11, 30);
             h.supplierName.clear();
         },
         "此月数据已经月结,请将录单日期修改正确!"},
        {"no supplier", [](auto& h, auto&) { h.supplierName.clear(); }, "请输入供应商,否则不能保存!"},
        {"no lines", [](auto&, auto& l) { l.clear(); }, "请输入业务明细数据,否则不能保存!"},
        {"zero quantity",
         [this](auto&, auto& l) {
             // This line lacks a warehouse too, so the message shows that quantity is checked
             // before warehouse.
             l.prepend(inLine("G2", "", 0, 1));
         },
         "G2数量为零,不能存盘!"},
        {"no warehouse", [this](auto&, auto& l) { l.prepend(inLine("G2", "", 1, 1)); }, "G2仓库编码为空,不能存盘!"},
        {"too little stock", [this](auto&, auto& l) { l.append(inLine("G1", "CK1", -5, 2)); }, shortage},
        {"no stock row", [this](auto&, auto& l) { l.append(inLine("G1", "CK2", -1, 2)); }, "G1 没有库存数量!"},
    };
    for (const auto& c : cases) {
        qv::PurchaseReceiptHeader h = inHeader();
        // A service line needs neither warehouse nor stock.
        QList<Row> lines{inLine("SV", "", -1, 5), inLine("G2", "CK1", 2, 1)};
        c.arrange(h, lines);
        bool saved = true;
        // Exactly one message is expected, so checking has to stop at the first broken rule.
        EXPECT_EQ(attempt(lines, h, &saved), QStringList{c.message}) << c.what;
        EXPECT_FALSE(saved) << c.what;
        EXPECT_EQ(count("GoodsIn"), 0) << c.what;
        // Undo what the case arranged.
        qv::session().BooksStartDate = QDateTime();
        db().execute("DELETE FROM Monstat");
    }
    // The line refusals are error boxes.
    attempt({inLine("G2", "CK1", 0, 1)}, inHeader());
    EXPECT_EQ(msgs().shown().last().icon, Messages::Icon::Error);

    bool saved = false;
    // The same lines without any change are saved, which shows that each refusal above came from
    // what its case arranged.
    EXPECT_TRUE(attempt({inLine("SV", "", -1, 5), inLine("G2", "CK1", 2, 1)}, inHeader(), &saved).isEmpty());
    EXPECT_TRUE(saved);
    EXPECT_TRUE(stockHolds());
}

TEST_F(PurchaseValidationTest, DateAfterTheBusinessDateAsks) {
    const qv::PurchaseReceiptHeader h = inHeader(QDate(2026, 12, 20));
    const QString question = "录单日期:2026-12-20大于业务日期:2026-12-14,是否保存？";
    bool saved = true;
    // Nothing answers the question here, so its default, No, applies.
    EXPECT_EQ(attempt({inLine("G1", "CK1", 1, 2)}, h, &saved), QStringList{question});
    EXPECT_FALSE(saved) << "No (the default) keeps the receipt unsaved";
    const auto& box = msgs().shown().first();
    EXPECT_EQ(box.caption, "提示！");
    EXPECT_EQ(box.icon, Messages::Icon::Question);
    EXPECT_EQ(box.defaultButton, Messages::Button::No);
    EXPECT_EQ(count("GoodsIn"), 0);

    // Yes goes on to the next checks: here the missing supplier.
    qv::PurchaseReceiptHeader noSupplier = h;
    noSupplier.supplierName.clear();
    msgs().clear();
    msgs().answerYes();
    qv::PurchaseReceipt bill(db());
    bill.header = noSupplier;
    QList<Row> lines{inLine("G1", "CK1", 1, 2)};
    Row master{{"BillNo", qv::kNewBillNo}};
    // The question comes before the supplier check, so both texts appear, in that order.
    EXPECT_FALSE(bill.SaveBill(qv::BillState::Add, qv::kNewBillNo, master, lines));
    EXPECT_EQ(msgs().texts(), (QStringList{question, "请输入供应商,否则不能保存!"}));

    msgs().clear();
    msgs().answerYes();
    // The same bill, master and lines are used again, so a refused save has to leave them fit for
    // another try.
    bill.header = h;
    EXPECT_TRUE(bill.SaveBill(qv::BillState::Add, qv::kNewBillNo, master, lines));
    EXPECT_EQ(db().scalar("SELECT Dates FROM GoodsIn").toString(), "2026-12-20");
}

TEST_F(PurchaseValidationTest, LinesWithoutWarehouseTakeTheCurrentOne) {
    bool saved = false;
    // The header names CK1, yet the goods arrive in CK2: an empty line warehouse is filled from
    // CurrentStorageNo and not from the header.
    attempt({inLine("G1", "", 2, 2)}, inHeader(), &saved, "CK2");
    EXPECT_TRUE(saved);
    EXPECT_DOUBLE_EQ(stockQty("G1", "CK2"), 2);
}

TEST_F(PurchaseValidationTest, StockChecksAreSkippedWhenNegativeStockIsAllowedOrStockMovesAtAudit) {
    opening("G1", "CK1", 3, 6);
    bool saved = false;
    qv::session().AllowNegativeStock = true;
    attempt({inLine("G1", "CK1", -5, 2)}, inHeader(), &saved);
    EXPECT_TRUE(saved);
    EXPECT_DOUBLE_EQ(stockQty("G1", "CK1"), -2);
    // Stock is already at -2 and negative stock is forbidden again, so only PostOnAudit can let
    // this second -5 line through.
    qv::session().AllowNegativeStock = false;
    qv::session().PostOnAudit = true;
    attempt({inLine("G1", "CK1", -5, 2)}, inHeader(), &saved);
    EXPECT_TRUE(saved);
    EXPECT_TRUE(stockHolds());
}

TEST_F(PurchaseValidationTest, PositiveLineIntoStockNegativeByMoreIsRefused) {
    // Negative stock is allowed only while the opening stock of -10 is entered. The check is back
    // on for the receipt, where -10 + 4 = -6 is still short by 6 even though the line adds goods.
    qv::session().AllowNegativeStock = true;
    opening("G1", "CK1", -10, -20);
    qv::session().AllowNegativeStock = false;
    EXPECT_EQ(attempt({inLine("G1", "CK1", 4, 2)}, inHeader()), QStringList{"G1 库存数量不足!\n库存为:-10,少了6"});
}

TEST_F(PurchaseValidationTest, LinesOfTheSameGoodsCountTogether) {
    opening("G1", "CK1", 3, 6);
    // Either line alone would leave 1 in stock, but together 3 - 2 - 2 = -1. The second writes the
    // warehouse as "ck1", so case may not split the total.
    EXPECT_EQ(attempt({inLine("G1", "CK1", -2, 2), inLine("G1", "ck1", -2, 2)}, inHeader()),
              QStringList{"G1 库存数量不足!\n库存为:3,少了1"});
    // Brought in by an earlier line, taken out by a later one.
    bool saved = false;
    // CK2 holds no G1 beforehand, so the -4 line passes only because the +5 is counted with it.
    attempt({inLine("G1", "CK2", 5, 2), inLine("G1", "CK2", -4, 2)}, inHeader(), &saved);
    EXPECT_TRUE(saved);
    EXPECT_TRUE(stockHolds());
}

TEST_F(PurchaseValidationTest, EditingChecksWhatLeftTheWarehouseSince) {
    const QString no = addIn({inLine("G1", "CK1", 10, 2)});
    ASSERT_FALSE(no.isEmpty());
    // The issue takes 4 out after the receipt was saved, so the edits below are checked against
    // stock that no longer holds all 10.
    qvtest::TestIssue issue(db());
    QList<Row> out{qvtest::billLine("G1", "CK1", 4, 0)};
    Row om = qvtest::billMaster(QDate(2026, 12, 11), "Client", "C01");
    ASSERT_TRUE(issue.Save(qv::BillState::Add, qv::kNewBillNo, om, out));

    // 6 of the 10 are left: lowering the line to 2 would leave -2.
    msgs().clear();
    // An edit counts the difference between old and new lines: 6 - 10 + 2 = -2. The message still
    // quotes the present stock of 6.
    EXPECT_FALSE(editIn(no, {inLine("G1", "CK1", 2, 2)}));
    EXPECT_EQ(msgs().texts(), QStringList{"G1 库存数量不足!\n库存为:6,少了2"});
    // Moving the line to another warehouse takes all 10 out of the first.
    msgs().clear();
    EXPECT_FALSE(editIn(no, {inLine("G1", "CK2", 10, 2)}));
    EXPECT_EQ(msgs().texts(), QStringList{"G1 库存数量不足!\n库存为:6,少了4"});
    // Both refused edits have to leave the stored stock as it was.
    EXPECT_DOUBLE_EQ(stockQty("G1", "CK1"), 6);

    msgs().clear();
    // Lowering the line to 4 gives 6 - 10 + 4 = 0, and reaching exactly zero is allowed.
    EXPECT_TRUE(editIn(no, {inLine("G1", "CK1", 4, 2)}));
    EXPECT_DOUBLE_EQ(stockQty("G1", "CK1"), 0);
    EXPECT_TRUE(stockHolds());
}

}  // namespace
