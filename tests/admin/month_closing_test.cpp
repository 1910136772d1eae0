// Closing a month, reopening it, and the two windows that run them.
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <cmath>
#include <sqlite3.h>

#include "admin/admin_registration_ui.h"
#include "admin/month_closing.h"
#include "admin/month_closing_window.h"
#include "admin_fixture.h"
#include "foundation/session.h"
#include "foundation/sqlite_statement.h"
#include "shell/command_registry.h"

using namespace qv;

namespace {

// Runs the month close and its undo on the fixture's database and checks what they leave behind:
// month rows, Confirms marks, message texts, progress steps and session flags. Window tests can
// plant bare Monstat rows through closeMonth, while the others seed data and run MonthClosing or
// drive it through the registered commands. The marked, stockPicture and expectRow helpers read
// the results back for comparison. MonthClosing keeps its debt time limit and its step hook
// outside the object, so a test that changes either must put it back before the next one runs.
class MonthClosingTest : public qvtest::AdminFixture {
protected:
    // Plants just the Monstat row, without figures or marks. Dates is the same text for every
    // month, so this suits tests that look at Years and Months alone.
    void closeMonth(int year, int month) {
        insert("Monstat", {{"Years", year}, {"Months", month}, {"Dates", "2024-01-31"}});
    }
    QStringList marked(const QString& table) {
        QStringList out;
        // The tables don't share one key column, so the first that exists is taken: BillNo, then
        // FundBillNo, then cTableId.
        const QString key = db().hasColumn(table, "BillNo") ? "BillNo" : db().hasColumn(table, "FundBillNo")
                                                                             ? "FundBillNo"
                                                                             : "cTableId";
        // Table and column names can't be bound as parameters, hence the text substitution.
        // Sorting by the key lets callers compare with a fixed list whatever the insertion order.
        for (const Row& r : db().rows(QStringLiteral("SELECT %1 AS k FROM %2 WHERE Confirms = 1 ORDER BY 1").arg(key, table)))
            out << r.value("k").toString();
        return out;
    }
    // The ledger and stock as a text, to see that nothing moved.
    QString stockPicture() {
        QString out;
        // Ordering by Id makes two pictures of unchanged data equal character for character. Of
        // Client just the opening debt and the balance are taken, so a change in its other columns
        // would not show here.
        for (const QString& sql : {QStringLiteral("SELECT * FROM GoodsStock ORDER BY Id"),
                                   QStringLiteral("SELECT * FROM GsInOutDlt ORDER BY Id"),
                                   QStringLiteral("SELECT * FROM FirstStock ORDER BY Id"),
                                   QStringLiteral("SELECT * FROM AccountSet ORDER BY Id"),
                                   QStringLiteral("SELECT Id, firstOwe, Balance FROM Client ORDER BY Id")})
            for (const Row& r : db().rows(sql))
                for (auto it = r.cbegin(); it != r.cend(); ++it) out += it.key() + '=' + it.value().toString() + ';';
        return out;
    }
};

// Compares just the columns listed, so a column left out of the expectation is not checked.
void expectRow(const Row& actual, const QList<std::pair<QString, QVariant>>& expected) {
    for (const auto& [column, value] : expected) {
        const QVariant got = actual.value(column);
        // Numbers are compared with a tolerance, whether the database hands back an integer or a
        // real.
        if (value.typeId() == QMetaType::Double || value.typeId() == QMetaType::Int) {
            // Needed before the comparison: a null QVariant converts to 0 and would otherwise pass
            // where 0 is expected.
            EXPECT_FALSE(got.isNull()) << column.toStdString();
            EXPECT_NEAR(got.toDouble(), value.toDouble(), 1e-9) << column.toStdString();
        } else if (value.isNull()) {
            // An expectation of QVariant() means the column must be NULL; a stored 0 fails here.
            EXPECT_TRUE(got.isNull()) << column.toStdString() << " = " << got.toString().toStdString();
        } else {
            EXPECT_EQ(got.toString(), value.toString()) << column.toStdString();
        }
    }
}

}  // namespace

TEST_F(MonthClosingTest, TheWindowsOfferTheMonthAfterTheLastClosedAndReopenTheLast) {
    // The closed months to plant, then the texts both windows should show. The empty undo texts
    // stand for no month to reopen.
    struct Case {
        QList<std::pair<int, int>> closed;
        QString closeYear, closeMonth, undoYear, undoMonth;
    } cases[] = {
        {{}, "2024", "3", "", ""},  // none closed: the month the books start in
        {{{2024, 3}, {2024, 4}}, "2024", "5", "2024", "4"},
        {{{2024, 11}, {2024, 12}}, "2025", "1", "2024", "12"},
        {{{2024, 12}, {2025, 1}}, "2025", "2", "2025", "1"},
    };
    session().BooksStartDate = QDateTime(QDate(2024, 3, 20), QTime(0, 0));
    // The cases share one database, so Monstat is emptied each time. The last case tells ordering
    // by year and month from ordering by month alone: after 2024/12 and 2025/1 the last closed
    // month is January 2025, although 12 is the larger month number.
    for (const Case& c : cases) {
        db().execute("DELETE FROM Monstat");
        for (const auto& [y, m] : c.closed) closeMonth(y, m);
        // Built after the rows are planted, so the window finds the closed months of this case.
        TFrmMonthStat close(db());
        close.show();
        EXPECT_EQ(close.windowTitle(), "月结");
        EXPECT_EQ(close.EditYear->text(), c.closeYear);
        EXPECT_EQ(close.EditMonth->text(), c.closeMonth);
        EXPECT_FALSE(close.EditYear->isEnabled());
        EXPECT_TRUE(close.BitBtn1->isEnabled());
        TFrmMonthStatRe undo(db());
        undo.show();
        EXPECT_EQ(undo.windowTitle(), "反月结");
        EXPECT_EQ(undo.EditYear->text(), c.undoYear);
        EXPECT_EQ(undo.EditMonth->text(), c.undoMonth);
        // Nothing closed: only "取消" works.
        EXPECT_EQ(undo.BitBtn1->isEnabled(), !c.closed.isEmpty());
        // A child of a window not yet shown also reports itself invisible, so this check means
        // something just because undo.show() ran before it.
        EXPECT_FALSE(undo.ProgressBar1->isVisible());
    }
}

TEST_F(MonthClosingTest, ClosingMarchStoresItsFiguresMarksItsDocumentsAndMovesNoStock) {
    seedQuarter();
    ASSERT_TRUE(stockHolds());
    // Taken after seeding and before the close, so the comparison at the end covers the close
    // alone.
    const QString before = stockPicture();
    QList<int> progress;
    ASSERT_TRUE(MonthClosing(db()).close({2024, 3}, [&](int p) { progress << p; }));
    EXPECT_EQ(msgs().texts(), QStringList{"月结成功!"});
    // The full list is compared, so a repeated, missing or reordered progress step fails as well.
    EXPECT_EQ(progress, (QList<int>{0, 20, 30, 40, 100}));

    ASSERT_EQ(count("Monstat"), 1);
    expectRow(db().row("SELECT * FROM Monstat"),
              {{"Years", 2024},       {"Months", 3},         {"Dates", "2024-03-20"}, {"InSum", 150.5},
               {"InTSum", 20},        {"OutSum", 500},       {"OutTSum", 30},         {"OtherOutSum", 40},
               {"OtherInSum", 60},    {"GraspSum", 198},     {"GetSum", 285},         {"PaySum", 160},
               {"OtherSum", 15},      {"FareSum", 25},       {"CostSum", 272},        {"ChgCostSum", 3},
               {"OtherOutCome", 8},   {"CheckSum", -12.5},   {"StockSum", 796.25},    {"MoveCostSum", 1},
               {"MatInSum", 9},       {"MatOutSum", 33},     {"ProdInSum", 120},      {"BorrInSum", 44},
               {"BorrOutSum", 22}});
    ASSERT_EQ(count("MonSale"), 1);
    // The row is consistent in itself: quantity 5 less 1 returned is 4 net, 500 less 30 is 470
    // net, and 470 less the cost of 230 leaves a gain of 240.
    expectRow(db().row("SELECT * FROM MonSale"),
              {{"years", 2024}, {"months", 3}, {"dates", "2024-03-20"}, {"Quantity", 5}, {"OutSum", 500},
               {"BackQty", 1}, {"BackSum", 30}, {"NetQty", 4}, {"NetSum", 470}, {"CostSum", 230}, {"GainSum", 240}});

    // Exactly March's documents of the twenty tables are marked.
    for (const Kind& k : lineKinds()) {
        // Four tables carry bill numbers with short prefixes; for the others the expected key is
        // the table name followed by -M.
        const QStringList expected = k.master == "GoodsIn"    ? QStringList{"JH-M"}
                                     : k.master == "GoodsInT"  ? QStringList{"JT-M"}
                                     : k.master == "GoodsOut"  ? QStringList{"XS-M"}
                                     : k.master == "GoodsOutT" ? QStringList{"XT-M"}
                                                               : QStringList{k.master + "-M"};
        // Comparing the whole list also proves that no document of another month was marked along
        // with March's.
        EXPECT_EQ(marked(k.master), expected) << k.master.toStdString();
    }
    EXPECT_EQ(marked("GoodsPay"), (QStringList{"FK1", "FK2", "FK3", "FK4"}));
    EXPECT_EQ(marked("GoodsGet"), (QStringList{"SK1", "SK2", "SK3", "SK4", "SK5"}));
    for (const QString& t : {"GoodsFare", "GoodsIncome", "GoodsOutcome"}) EXPECT_EQ(marked(t).size(), 1) << t.toStdString();
    EXPECT_EQ(marked("GoodsBank"), QStringList{"YH-M"});
    EXPECT_EQ(marked("SalaTable"), QStringList{"GZ-M"});
    // The close leaves these four unmarked. The undo still clears marks in GoodsInOrder, which is
    // why other tests set them there by hand.
    for (const QString& t : {"GoodsInOrder", "GoodsOutOrder", "GoodsChgPrice", "GoodsComb"})
        EXPECT_TRUE(marked(t).isEmpty()) << t.toStdString();

    // Month-end snapshots: account balances and partner debts at 31 March.
    QMap<QString, double> balances;
    for (const Row& r : db().rows("SELECT AccountNo, LastSum FROM MonBalance WHERE Years = 2024 AND Months = 3"))
        balances.insert(r.value("AccountNo").toString(), r.value("LastSum").toDouble());
    EXPECT_EQ(balances, (QMap<QString, double>{{"A1", 1200}, {"A2", 25}}));
    QMap<QString, double> debts;
    // A row names either a client or a supplier. In SQL joining text with NULL gives NULL, so
    // IFNULL keeps the other half, and the slash tells the sides apart: C1/ is a client, /S1 a
    // supplier.
    for (const Row& r : db().rows("SELECT IFNULL(Client, '') || '/' || IFNULL(Supplier, '') AS p, Notpay "
                                  "FROM MonAccount WHERE years = 2024 AND months = 3"))
        debts.insert(r.value("p").toString(), r.value("Notpay").toDouble());
    // C2 owes nothing and still has its row with 0.
    EXPECT_EQ(debts, (QMap<QString, double>{{"C1/", 335}, {"C2/", 0}, {"/S1", 1009.5}}));

    EXPECT_EQ(stockPicture(), before);
    EXPECT_TRUE(stockHolds());
}

// Every partner's debt comes out the same whether the close reads them all
// at once or, when that would hold the set too long, a few hundred partners
// at a time: codes only the documents name (before the first partner's code
// and after the last), a code written in another case, opening debts
// without documents, documents after the month left out.
TEST_F(MonthClosingTest, PartnersDebtsAreTheSameReadAtOnceOrByRangesOfPartners) {
    // The limit is shared by all MonthClosing objects. The destructor puts it back even when a
    // failed ASSERT leaves the test early.
    struct Restore {
        std::chrono::milliseconds within = MonthClosing::debtsAtOnceWithin;
        ~Restore() { MonthClosing::debtsAtOnceWithin = within; }
    } restore;
    {
        // One transaction for the thousands of inserts, as a commit for each would be slow.
        Transaction t(db());
        for (int i = 1; i <= 1203; ++i) {
            // Padding to four digits makes text order equal number order, C0002 before C0010, so
            // ranges of codes run through the partners in sequence.
            const QString c = QStringLiteral("C%1").arg(i, 4, 10, QLatin1Char('0'));
            const QString s = QStringLiteral("S%1").arg(i, 4, 10, QLatin1Char('0'));
            // Every seventh partner has no opening debt; the others open with half their number,
            // so partner 4 starts with 2.
            const Params p{{"c", c}, {"s", s}, {"n", i}, {"o", i % 7 == 0 ? 0.0 : i * 0.5}};
            db().execute("INSERT INTO Client (Id, Name, firstOwe, FirstDate) VALUES (:c, :c, :o, '2024-01-01')", p);
            db().execute("INSERT INTO Supplier (Id, Name, FirstOwe, FirstDate) VALUES (:s, :s, :o, '2024-01-01')", p);
            // Every third partner gets no documents. Those divisible by both 3 and 7 therefore
            // have neither documents nor opening debt: 1203 / 21 = 57 on each side, leaving 1146
            // clients and 1146 suppliers with a row.
            if (i % 3 == 0) continue;
            db().execute("INSERT INTO GoodsOut (BillNo, Dates, Client, TotalSum) VALUES ('XS' || :n, '2024-03-05', :c, :n)", p);
            // Lowers the debt by 1.25 paid plus 0.5 discount, 1.75 together.
            db().execute("INSERT INTO GoodsGet (FundBillNo, Dates, Client, PayType, PaySum, DecSum) "
                         "VALUES ('SK' || :n, '2024-03-06', :c, '应收款', 1.25, 0.5)", p);
            // Dated in February, so the debt at the end of March has to include documents of
            // earlier months.
            db().execute("INSERT INTO GoodsIn (BillNo, Dates, Supplier, TotalSum) VALUES ('JH' || :n, '2024-02-05', :s, :n * 2)", p);
            db().execute("INSERT INTO GoodsPay (FundBillNo, Dates, Supplier, PayType, PaySum) "
                         "VALUES ('FK' || :n, '2024-03-07', :s, '应付款', 3)", p);
        }
        // Neither code has a Client or Supplier row. 0NLY begins with the digit zero and sorts
        // before C0001 and S0001; ZONLY sorts after the last of both.
        for (const char* only : {"0NLY", "ZONLY"}) {
            db().execute("INSERT INTO GoodsOut (BillNo, Dates, Client, TotalSum) VALUES ('XS-' || :c, '2024-03-09', :c, 40)",
                         {{"c", only}});
            db().execute("INSERT INTO GoodsInT (BillNo, Dates, Supplier, TotalSum) VALUES ('JT-' || :c, '2024-03-09', :c, 8)",
                         {{"c", only}});
        }
        // The lower-case code must count towards C0004 and not become a partner of its own.
        db().execute("INSERT INTO GoodsOutT (BillNo, Dates, Client, TotalSum) VALUES ('XT-c0004', '2024-03-10', 'c0004', 1)");
        // Falls on the first day after the closed month; were it counted, C0004 would owe 900
        // more.
        db().execute("INSERT INTO GoodsOut (BillNo, Dates, Client, TotalSum) VALUES ('XS-APRIL', '2024-04-01', 'C0004', 900)");
        t.commit();
    }
    // Statements of the debts read by a range of partners.
    int ranges = 0;
    // SQLite calls the callback as each statement starts to run and hands it the address of
    // ranges, so the trace has to be switched off while that variable still lives.
    sqlite3_trace_v2(
        sqliteConnectionOf(db()), SQLITE_TRACE_STMT,
        [](unsigned, void* counter, void* stmt, void*) {
            // sqlite3_sql returns the text with its parameter names unexpanded, so the :hi bound
            // of a ranged read can be recognised.
            if (QByteArray(sqlite3_sql(static_cast<sqlite3_stmt*>(stmt))).contains(":hi")) ++*static_cast<int*>(counter);
            return 0;
        },
        &ranges);
    // Upper case makes the keys of both closes comparable even if one stores c0004 and the other
    // C0004.
    const auto debts = [&] {
        QMap<QString, double> out;
        for (const Row& r : db().rows("SELECT IFNULL(Client, '') || '/' || IFNULL(Supplier, '') AS p, Notpay "
                                      "FROM MonAccount WHERE years = 2024 AND months = 3"))
            out.insert(r.value("p").toString().toUpper(), r.value("Notpay").toDouble());
        return out;
    };
    ASSERT_TRUE(MonthClosing(db()).close({2024, 3}));
    // With the usual limit the debts were read in one go, so atOnce really holds the figures of
    // that way.
    EXPECT_EQ(ranges, 0);
    const QMap<QString, double> atOnce = debts();
    // March must be open again, without its MonAccount rows, before the second close can produce
    // its own.
    ASSERT_TRUE(MonthClosing(db()).undo({2024, 3}));

    // No reading fits into zero milliseconds, which forces the way by ranges.
    MonthClosing::debtsAtOnceWithin = std::chrono::milliseconds(0);
    ASSERT_TRUE(MonthClosing(db()).close({2024, 3}));
    sqlite3_trace_v2(sqliteConnectionOf(db()), 0, nullptr, nullptr);
    // A lower bound, so the exact size of a range may change without breaking the test.
    EXPECT_GE(ranges, 4);
    EXPECT_EQ(debts(), atOnce);

    // A partner without opening debt or documents has no row.
    EXPECT_EQ(atOnce.size(), 2 * (1203 - 1203 / 21) + 4);
    // Partner 4 in full: 2 + 4 - 1.75 - 1 = 3.25.
    EXPECT_DOUBLE_EQ(atOnce.value("C0004/"), 2 + 4 - 1.75 - 1);  // opening, sale, receipt with discount, return
    // Number 7 has no opening debt, so just the sale and the receipt count: 5.25.
    EXPECT_DOUBLE_EQ(atOnce.value("C0007/"), 7 - 1.75);
    // Number 3 has no documents and keeps its opening debt of 1.5.
    EXPECT_DOUBLE_EQ(atOnce.value("C0003/"), 1.5);
    EXPECT_DOUBLE_EQ(atOnce.value("0NLY/"), 40);
    EXPECT_DOUBLE_EQ(atOnce.value("ZONLY/"), 40);
    // Half of 1202 is the opening debt, the purchase is twice 1202, and 3 was paid: 3002.
    EXPECT_DOUBLE_EQ(atOnce.value("/S1202"), 601 + 2404 - 3);
    EXPECT_DOUBLE_EQ(atOnce.value("/S1203"), 601.5);
    // A return without any purchase leaves the debt negative, and the row is kept.
    EXPECT_DOUBLE_EQ(atOnce.value("/ZONLY"), -8);
}

TEST_F(MonthClosingTest, AMonthWithoutDocumentsIsClosedWithZeroSumsAndAnEmptySalesRow) {
    seedQuarter();
    ASSERT_TRUE(MonthClosing(db()).close({2024, 6}));
    const Row m = db().row("SELECT * FROM Monstat WHERE Years = 2024 AND Months = 6");
    for (const QString& c : {"InSum", "OutSum", "GetSum", "PaySum", "CostSum", "GraspSum", "ChgCostSum",
                             "MoveCostSum", "BorrInSum", "BorrOutSum", "CheckSum"})
        EXPECT_EQ(m.value(c).toDouble(), 0) << c.toStdString();
    EXPECT_DOUBLE_EQ(m.value("StockSum").toDouble(), 821.25);  // nothing moved after June
    // The two tables differ for an empty month: Monstat holds 0, while the MonSale row exists with
    // NULL in its sums.
    expectRow(db().row("SELECT * FROM MonSale"), {{"years", 2024}, {"months", 6}, {"Quantity", QVariant()},
                                                  {"OutSum", QVariant()}, {"GainSum", QVariant()}});
}

// The close works its figures out before it takes the set for its writes.
// A sale saved into the month by another computer in between is counted
// and marked all the same: the figures are worked out again, and when the
// month keeps changing, within the writing at last.
TEST_F(MonthClosingTest, ASaleSavedIntoTheMonthWhileTheFiguresAreWorkedOutIsCountedAndMarked) {
    // With savesAt 1 the first turn is followed by a sale and the second finds the month
    // unchanged, so there are two turns. With 100 the limit isn't reached and a sale follows each
    // reported turn.
    struct Case {
        const char* name;
        int savesAt;  // the turns after which the other computer saves a sale
        int turns;    // the figures worked out this often
    } cases[] = {
        {"one sale", 1, 2},
        {"a sale after every turn", 100, MonthClosing::kTurnsBeforeWithin + 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Run again for each case so that the second starts from a fresh seed and not from the
        // March closed by the first.
        SetUp();
        seedQuarter();
        msgs().clear();
        // A second connection to the same file plays the other computer; a write through db()
        // would belong to the closing's own connection.
        Database other;
        other.open(db().fileName());
        int turns = 0, saved = 0;
        MonthClosing::stepHook() = [&](MonthClosing::Step step) {
            if (step != MonthClosing::Step::FiguresWorkedOut) return;
            // Counts each turn, including those after which nothing is saved, so turns can be
            // compared with the expected number.
            if (turns++ >= c.savesAt) return;
            const QString bill = QStringLiteral("XS-N%1").arg(++saved);
            Transaction t(other);
            // The header carries no amount; the 100 sits in the DetailGsO line, and both are
            // committed together so the close can't see one without the other.
            other.execute("INSERT INTO GoodsOut (BillNo, Dates) VALUES (:b, '2024-03-15')", {{"b", bill}});
            other.execute("INSERT INTO DetailGsO (BillNo, Sums) VALUES (:b, 100)", {{"b", bill}});
            t.commit();
        };
        const bool closed = MonthClosing(db()).close({2024, 3});
        // The hook holds references to locals of this loop, so it is removed before they go away,
        // and before the ASSERT, which could leave the test.
        MonthClosing::stepHook() = nullptr;
        other.close();
        ASSERT_TRUE(closed);
        EXPECT_EQ(turns, c.turns);
        // One saved sale gives 600. Using saved in the sum lets the same check serve both cases.
        EXPECT_DOUBLE_EQ(number("SELECT OutSum FROM Monstat"), 500 + 100.0 * saved);
        EXPECT_DOUBLE_EQ(number("SELECT OutSum FROM MonSale"), 500 + 100.0 * saved);
        EXPECT_EQ(count("GoodsOut", "BillNo LIKE 'XS-N%' AND Confirms = 1"), saved);
    }
}

TEST_F(MonthClosingTest, AFailingClosingLeavesNoMarkAndNoRow) {
    seedQuarter();
    db().execute("DROP TABLE SalaTable");
    // Set beforehand so the last check can show that a failed close leaves the flag alone.
    session().WorkMonthOpen = true;
    EXPECT_FALSE(MonthClosing(db()).close({2024, 3}));
    EXPECT_EQ(msgs().texts(), QStringList{"月结不成功!"});
    EXPECT_EQ(count("GoodsIn", "Confirms = 1"), 0);  // marked before the failing table, rolled back
    for (const QString& t : MonthClosing::monthTables()) EXPECT_EQ(count(t), 0) << t.toStdString();
    EXPECT_TRUE(session().WorkMonthOpen);
}

TEST_F(MonthClosingTest, UndoClearsTheMarksAndTheMonthRowsAndAFailingUndoKeepsThem) {
    seedQuarter();
    MonthClosing closing(db());
    ASSERT_TRUE(closing.close({2024, 3}));
    // Planted by hand so that March has rows in these two tables as well when the undo runs.
    insert("MonAcctStat", {{"Years", 2024}, {"Months", 3}, {"ItemName", "x"}});
    insert("MonGainStat", {{"Years", 2024}, {"Months", 3}, {"ItemName", "x"}});
    // The close doesn't mark this table, so the mark is set here to see whether the undo clears
    // it.
    db().execute("UPDATE GoodsInOrder SET Confirms = 1");
    msgs().clear();

    // Makes the undo fail on a missing table. Renaming, unlike dropping, can be taken back, so the
    // same closed month serves for the successful undo below.
    db().execute("ALTER TABLE GoodsOutOrder RENAME TO Gone");
    EXPECT_FALSE(closing.undo({2024, 3}));
    EXPECT_EQ(msgs().texts(), QStringList{"反月结不成功!"});
    // The failed undo is rolled back as a whole: the marks stay and so do the month rows.
    EXPECT_EQ(count("GoodsIn", "Confirms = 1"), 1);
    EXPECT_EQ(count("GoodsInOrder", "Confirms = 1"), 1);
    for (const QString& t : MonthClosing::monthTables()) EXPECT_GT(count(t), 0) << t.toStdString();
    db().execute("ALTER TABLE Gone RENAME TO GoodsOutOrder");

    msgs().clear();
    // A month whose sales row went missing reopens all the same.
    db().execute("DELETE FROM MonSale");
    QList<int> progress;
    EXPECT_TRUE(closing.undo({2024, 3}, [&](int p) { progress << p; }));
    EXPECT_EQ(msgs().texts(), QStringList{"反月结成功!"});
    EXPECT_EQ(progress, (QList<int>{0, 40, 100}));
    for (const QString& t : MonthClosing::reopenedTables()) EXPECT_EQ(count(t, "Confirms = 1"), 0) << t.toStdString();
    for (const QString& t : MonthClosing::monthTables()) EXPECT_EQ(count(t), 0) << t.toStdString();
}

// Whether any month is closed freezes the opening stock and the opening
// debts: the session knows it at once after a closing and after an undo,
// not only from the next login.
TEST_F(MonthClosingTest, TheSessionKnowsAtOnceWhetherAnyMonthIsClosed) {
    seedQuarter();
    MonthClosing closing(db());
    ASSERT_FALSE(session().HasClosedMonths);
    ASSERT_TRUE(closing.close({2024, 1}));
    EXPECT_TRUE(session().HasClosedMonths);
    ASSERT_TRUE(closing.close({2024, 2}));
    ASSERT_TRUE(closing.undo({2024, 2}));
    EXPECT_TRUE(session().HasClosedMonths);  // January stays closed
    ASSERT_TRUE(closing.undo({2024, 1}));
    EXPECT_FALSE(session().HasClosedMonths);
}

TEST_F(MonthClosingTest, ClosingAndReopeningThroughTheMenuFollowTheBusinessMonth) {
    registerAdminWindows();
    seedQuarter();
    MonthClosing closing(db());
    ASSERT_TRUE(closing.close({2024, 1}));
    ASSERT_TRUE(closing.close({2024, 2}));
    EXPECT_TRUE(session().WorkMonthOpen);  // the business date lies in March
    // Gives the undo through the window a mark to clear that the close itself would not have set.
    db().execute("UPDATE GoodsInOrder SET Confirms = 1");
    msgs().clear();

    // The closing window offers March; Enter presses "确定".
    {
        ASSERT_TRUE(commands().admit("NMonStat"));
        // The window is created without a parent, so the unique_ptr owns it and deletes it at the
        // end of the block.
        std::unique_ptr<QWidget> w(commands().windowFactory("TFrmMonthStat")(nullptr));
        auto* win = qobject_cast<TFrmMonthStat*>(w.get());
        win->show();
        EXPECT_EQ(win->EditMonth->text(), "3");
        // Without an active window there may be no focus widget; the key then goes to the window
        // itself.
        QTest::keyClick(win->focusWidget() ? win->focusWidget() : win, Qt::Key_Return);
        EXPECT_FALSE(win->isVisible());
    }
    EXPECT_EQ(msgs().texts(), QStringList{"月结成功!"});
    // The business date lies in the month just closed, so entry is shut at once, and the refused
    // Nin command below shows the effect.
    EXPECT_FALSE(session().WorkMonthOpen);
    msgs().clear();
    EXPECT_FALSE(commands().admit("Nin"));
    EXPECT_EQ(msgs().texts(), QStringList{"2024年3月已经月结,不能再录入数据!"});

    // The undo window shows March and reopens it with the mouse.
    msgs().clear();
    {
        ASSERT_TRUE(commands().admit("NMonstatT"));
        std::unique_ptr<QWidget> w(commands().windowFactory("TFrmMonthStatRe")(nullptr));
        auto* win = qobject_cast<TFrmMonthStatRe*>(w.get());
        win->show();
        EXPECT_EQ(win->EditYear->text(), "2024");
        EXPECT_EQ(win->EditMonth->text(), "3");
        QTest::mouseClick(win->BitBtn1, Qt::LeftButton);
        EXPECT_FALSE(win->isVisible());
    }
    EXPECT_EQ(msgs().texts(), QStringList{"反月结成功!"});
    EXPECT_TRUE(session().WorkMonthOpen);
    EXPECT_EQ(count("GoodsInOrder", "Confirms = 1"), 0);
    EXPECT_EQ(count("Monstat", "Months = 3"), 0);
    EXPECT_EQ(count("Monstat"), 2);
    EXPECT_EQ(count("GoodsIn", "Confirms = 1"), 1);  // February stays closed
    // The January date has no influence here: the last closed month is February, so March is
    // offered.
    EXPECT_EQ(closing.offered(QDate(2024, 1, 5)), (YearMonth{2024, 3}));

    // Escape and "取消" write nothing.
    msgs().clear();
    TFrmMonthStat win(db());
    win.show();
    QTest::keyClick(&win, Qt::Key_Escape);
    EXPECT_FALSE(win.isVisible());
    TFrmMonthStatRe re(db());
    re.show();
    QTest::mouseClick(re.BitBtn2, Qt::LeftButton);
    EXPECT_FALSE(re.isVisible());
    EXPECT_TRUE(msgs().texts().isEmpty());
    // January and February remain, so neither cancelled window closed or reopened a month.
    EXPECT_EQ(count("Monstat"), 2);

    // A refused right keeps the windows shut.
    refuseRight("FrmMonthStat", "RRun");
    // The refusal comes from admit, before any window is created.
    EXPECT_FALSE(commands().admit("NMonStat"));
    EXPECT_EQ(msgs().lastText(), "对不起,你没有运行权限!");
}
