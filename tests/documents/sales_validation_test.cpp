/*
 * Exercises the refusals of a sales issue save: which rule is reported first, what the message
 * says and what stays in the tables afterwards. The tests build a header and lines, hand them to
 * addOut or editOut, then read the message log, the cost price prompt and the stock rows. An empty
 * bill number from addOut means the save was refused. Session settings, messages and the prompt's
 * answer are shared state, so a test sets them before the save that depends on them.
 */
#include <functional>

#include "sales_issue_fixture.h"

using qv::Messages;
using qv::Row;

namespace {

class SalesValidationTest : public qvtest::SalesIssueFixture {
protected:
    // What a refused save may not leave behind.
    QString traces() {
        // Row counts show added or removed rows, not changed values. GoodsStock is left out, since
        // a row written by the cost price prompt may stay after a refusal.
        return QStringLiteral("%1/%2/%3/%4")
            .arg(count("GoodsOut"))
            .arg(count("DetailGsO"))
            .arg(count("GsInOutDlt"))
            .arg(count("ClientPrice"));
    }
};

// Each case breaks one rule after all the earlier ones hold, so the table
// also shows the order in which they are checked.
TEST_F(SalesValidationTest, RefusalsInOrderWriteNothing) {
    // The basic line takes 2 of these 3 and passes. The last case adds 2 more of the same goods
    // and warehouse: 4 against 3 is short by 1, so lines are summed before the check.
    opening("G1", "CK1", 3, 6);
    struct Case {
        const char* what;
        std::function<void(qv::SalesIssueHeader&, QList<Row>&)> arrange;
        QString message;
    };
    const Case cases[] = {
        {"before the books start",
         [](auto& h, auto&) {
             // The client is emptied too, here and in the next two cases. That breaks a later rule
             // as well, so getting the date message proves the date is checked first.
             qv::session().BooksStartDate = QDateTime(QDate(2026, 12, 11), QTime(0, 0));
             h.clientName.clear();
         },
         "录单日期小于建帐日期,请重新输入!"},
        {"closed month",
         [this](auto& h, auto&) {
             db().execute("INSERT INTO Monstat (Years, Months) VALUES (2026, 11)");
             h.date = QDate(2026, 11, 30);
             h.clientName.clear();
         },
         "此月数据已经月结,请将录单日期修改正确!"},
        {"after the business date, No",
         [](auto& h, auto&) {
             h.date = QDate(2026, 12, 15);
             h.clientName.clear();
         },
         "录单日期:2026-12-15大于业务日期:2026-12-14,是否保存？"},
        {"no client", [](auto& h, auto&) { h.clientName.clear(); }, "请输入客户编码,否则不能保存!"},
        {"no lines", [](auto&, auto& l) { l.clear(); }, "请输入业务明细数据,否则不能保存!"},
        {"zero quantity", [this](auto&, auto& l) { l.prepend(outLine("G2", "", 0, 1)); }, "G2数量为零,不能存盘!"},
        {"no warehouse",
         [this](auto& h, auto& l) {
             // Header and line must both lack a warehouse. G2 is put in front, so it is met before
             // the lines that would pass.
             h.storageCode.clear();
             l.prepend(outLine("G2", "", 1, 1));
         },
         "G2仓库编码为空,不能存盘!"},
        {"negative cost price",
         [this](auto&, auto& l) {
             // Five pieces are enough for the line, which leaves the sign of the cost price as the
             // broken rule.
             setStock("G2", "CK2", 5, -1, -5);
             l.prepend(outLine("G2", "CK2", 1, 1));
         },
         QStringLiteral("G2库存成本价(-1)小于0不能保存,请先到\"库存调价(成本)\"调整成本价?")},
        {"cost price prompt closed",
         [this](auto&, auto& l) {
             // With no stock row for G2 the save asks for a cost price; an empty answer stops it
             // without any message box.
             promptPrice.reset();
             l.prepend(outLine("G2", "CK2", 1, 1));
         },
         ""},
        {"too little stock", [this](auto&, auto& l) { l.append(outLine("G1", "CK1", 2, 2)); },
         "G1 库存数量不足!\n库存为:3,少了1"},
    };
    for (const auto& c : cases) {
        // Each case in a fresh state of the rules it touches.
        qv::session().BooksStartDate = QDateTime();
        db().execute("DELETE FROM Monstat");
        // The negative cost case leaves a G2 row behind. Were it still there, the closed prompt
        // case would meet that row instead of asking.
        db().execute("DELETE FROM GoodsStock WHERE GoodsId = 'G2'");
        promptPrice = 1.5;
        msgs().clear();
        msgs().setFallback(Messages::Button::No);
        auto h = outHeader();
        QList<Row> lines{outLine("G1", "CK1", 2, 3), outLine("SV", "", 1, 9)};
        c.arrange(h, lines);
        // Counted after arrange, so that rows a case inserts itself are not taken for traces of
        // the save.
        const QString before = traces();
        EXPECT_TRUE(addOut(lines, h).isEmpty()) << c.what;
        // Joining the whole log also catches a second message after the expected one.
        EXPECT_EQ(msgs().texts().join("|"), c.message) << c.what;
        EXPECT_EQ(traces(), before) << c.what;
    }
    // The log still holds the last case's message, the stock shortage. value(0) yields a default
    // entry on an empty log, so a missing message fails the check and does not crash.
    EXPECT_EQ(msgs().shown().value(0).icon, Messages::Icon::Error) << "a line's refusal is an error box";
}

TEST_F(SalesValidationTest, ThePromptsStockRowOutlivesALaterRefusal) {
    opening("G1", "CK1", 3, 6);
    // G2 is asked for first and gets its row, then fails with 1 wanted and 0 there. G1 would be
    // short by 2 as well, but the save stops at the first shortage.
    const QString no = addOut({outLine("G2", "CK2", 1, 4), outLine("G1", "CK1", 5, 3)});
    EXPECT_TRUE(no.isEmpty());
    EXPECT_EQ(promptTexts, QStringList{QStringLiteral("G2/商品G2 CK2/CK2")});
    EXPECT_EQ(msgs().texts(), QStringList{QStringLiteral("G2 库存数量不足!\n库存为:0,少了1")})
        << "the new row holds nothing";
    const Row row = stock("G2", "CK2");
    ASSERT_FALSE(row.isEmpty());
    EXPECT_DOUBLE_EQ(row.value("CostPrice").toDouble(), 1.5);
    EXPECT_DOUBLE_EQ(row.value("Quantity").toDouble(), 0);
    EXPECT_EQ(count("GoodsOut"), 0);
}

TEST_F(SalesValidationTest, NegativeStockAllowedStillAsksTheCostPriceAndChecksItsSign) {
    auto& s = qv::session();
    s.AllowNegativeStock = true;
    // One piece with a total of -2 gives a cost price of -2. With negative stock allowed, the
    // quantity 5 is no obstacle and the sign is what refuses the bill.
    opening("G1", "CK2", 1, -2);
    EXPECT_TRUE(addOut({outLine("G2", "CK1", 5, 3), outLine("G1", "CK2", 5, 3)}).isEmpty());
    EXPECT_EQ(prompted, 1);
    EXPECT_EQ(msgs().lastText(), QStringLiteral("G1库存成本价(-2)小于0不能保存,请先到\"库存调价(成本)\"调整成本价?"));
    // With this set, the same two lines pass despite G1's negative cost price. Stock then goes
    // from 0 to -5 and from 1 to -4.
    s.NoCostPriceHint = true;
    msgs().clear();
    const QString no = addOut({outLine("G2", "CK1", 5, 3), outLine("G1", "CK2", 5, 3)});
    ASSERT_FALSE(no.isEmpty()) << msgs().texts().join("|").toStdString();
    EXPECT_EQ(prompted, 1) << "the row the first prompt wrote is there now";
    EXPECT_DOUBLE_EQ(stockQty("G2", "CK1"), -5);
    EXPECT_DOUBLE_EQ(stockQty("G1", "CK2"), -4);
    EXPECT_TRUE(stockHolds());
}

TEST_F(SalesValidationTest, EditingCountsWhatTheStoredBillTookOut) {
    opening("G1", "CK1", 8, 16);
    const QString no = addOut({outLine("G1", "CK1", 5, 3)});
    ASSERT_FALSE(no.isEmpty());
    QList<Row> lines = storedOut(no);
    // The stored bill left 3 in stock; its own 5 count as available again, so 8 just fits.
    lines[0]["Quantity"] = 8.0;
    EXPECT_TRUE(editOut(no, lines)) << msgs().texts().join("|").toStdString();
    // Read again so the lines start from the 8 now stored. Then 9 is one more than 0 + 8, while
    // the message names the 0 left in stock.
    lines = storedOut(no);
    lines[0]["Quantity"] = 9.0;
    EXPECT_FALSE(editOut(no, lines));
    EXPECT_EQ(msgs().lastText(), QStringLiteral("G1 库存数量不足!\n库存为:0,少了1"));
    EXPECT_DOUBLE_EQ(stockQty("G1", "CK1"), 0);
}

}  // namespace
