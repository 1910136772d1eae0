#include <QDateEdit>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <memory>

#include "../components/report/report_fixture.h"
#include "../masterdata/picker_test_support.h"
#include "documents/bill_base_grid_ui.h"
#include "documents/loaded_version.h"
#include "funds/voucher.h"
#include "funds/voucher_window.h"
#include "masterdata/lookup_edit_widget.h"
#include "window_support.h"

using qv::TFrmOtherFare;
using qv::TFrmOtherInCome;
using qvtest::typeText;

namespace {

// A voucher window whose line pickers answer from a script.
template <class Base>
class VoucherDriven : public qvtest::Scripted<Base> {
public:
    qv::CodePick itemPick;
    QString itemTyped;
    QString itemFilter;
    int itemPicks = 0;

protected:
    qv::CodePick pickItem(const QString& typed, const QString& filter) override {
        ++itemPicks;
        itemTyped = typed;
        itemFilter = filter;
        return itemPick;
    }
};

class VoucherWindowTest : public qvtest::FundWindowFixture {
protected:
    void SetUp() override {
        FundWindowFixture::SetUp();
        qv::session().MaxBillRows = 3;
        db().execute("INSERT INTO Fare (Id) VALUES ('F01'), ('F02')");
        db().execute("INSERT INTO OtherType (Id, Type) VALUES ('R01', '收入'), ('P01', '支出')");
    }
    // Text typed into the current cell of the line grid: the first key opens
    // its editor, Enter finishes it.
    static void typeIntoCell(QTableView* grid, const QString& text) {
        ASSERT_TRUE(grid->hasFocus()) << "the grid has the focus";
        QTest::sendKeyEvent(QTest::Click, grid, Qt::Key_unknown, QString(text.front()), Qt::NoModifier);
        QWidget* editor = QApplication::focusWidget();
        ASSERT_TRUE(editor && grid->isAncestorOf(editor)) << "typing opens the cell's editor";
        typeText(editor, text.mid(1));
        QTest::keyClick(editor, Qt::Key_Return);
        QCoreApplication::processEvents();
    }
    template <class W>
    static std::string field(W* w) {
        return w->currentField().toStdString();
    }
    // An expense voucher of 100 on F01 entered in `w` and saved: its number,
    // empty when the save failed.
    QString savedExpense(VoucherDriven<TFrmOtherFare>* w) {
        press(w->BtAdd);
        typeText(w->EditFareSum, "100");
        w->lines().append();
        w->lines().setValue("FareId", "F01");
        w->lines().setValue("ItemSum", 100.0);
        w->lines().post();
        press(w->BtSave);
        if (w->EditState != qv::DocState::Browse) {
            ADD_FAILURE() << msgs().texts().join('|').toStdString();
            return {};
        }
        return w->EditNo->text();
    }
    // The expense vouchers of another workstation: the same file through a
    // connection of its own.
    qv::VoucherStore& elsewhere() {
        if (!elsewhere_) {
            elsewhereDb_.open(db().fileName());
            elsewhere_ = std::make_unique<qv::VoucherStore>(elsewhereDb_, qv::VoucherKind::fare(), qv::FundTables{});
        }
        return *elsewhere_;
    }
    void TearDown() override {
        elsewhere_.reset();
        elsewhereDb_.close();
        FundWindowFixture::TearDown();
    }

private:
    qv::Database elsewhereDb_;
    std::unique_ptr<qv::VoucherStore> elsewhere_;
};

TEST_F(VoucherWindowTest, ATwoLineExpenseVoucherByKeyboardIsSavedPrintedAndDeleted) {
    auto* w = open<VoucherDriven<TFrmOtherFare>>();
    EXPECT_EQ(w->EditState, qv::DocState::Browse);
    EXPECT_FALSE(w->BtSave->isEnabled());
    press(w->BtAdd);
    ASSERT_EQ(w->EditState, qv::DocState::Add);
    EXPECT_EQ(w->EditNo->text(), QStringLiteral("新单"));
    ASSERT_TRUE(w->EditFareSum->hasFocus());
    typeText(w->EditFareSum, "100");
    key(w, Qt::Key_Return);
    ASSERT_TRUE(w->EditAccount->hasFocus());
    typeText(w->EditAccount, "A");
    key(w, Qt::Key_Return);
    ASSERT_TRUE(w->EditClerk->hasFocus());
    typeText(w->EditClerk, "E01");
    key(w, Qt::Key_Return);
    EXPECT_EQ(w->EditClerk->text(), QStringLiteral("张三"));
    for (int i = 0; i < 3; ++i) key(w, Qt::Key_Return);  // department, ticket number, remark
    // Enter on the remark: the grid, on the first line's item code.
    ASSERT_TRUE(w->DBGrid1->hasFocus());
    ASSERT_EQ(field(w), "FareId");
    typeIntoCell(w->DBGrid1, "F01");
    // The code is known: Enter goes on to the summary, then the amount.
    ASSERT_EQ(field(w), "Brief");
    typeIntoCell(w->DBGrid1, QStringLiteral("房租"));
    ASSERT_EQ(field(w), "ItemSum");
    typeIntoCell(w->DBGrid1, "60");
    // Enter on the last column: the next line, on its item code.
    ASSERT_EQ(w->lines().recordCount(), 2);
    ASSERT_EQ(field(w), "FareId");
    typeIntoCell(w->DBGrid1, "F02");
    key(w, Qt::Key_Tab);
    ASSERT_EQ(field(w), "ItemSum");
    typeIntoCell(w->DBGrid1, "40");
    // The expense voucher's footer shows the amount decimals.
    EXPECT_EQ(w->Edit2->text(), "100.00");
    press(w->BtSave);
    ASSERT_TRUE(msgs().shown().isEmpty()) << msgs().texts().join('|').toStdString();
    const QString no = w->EditNo->text();
    EXPECT_EQ(no, "FY261214001");
    EXPECT_EQ(w->EditState, qv::DocState::Browse);
    EXPECT_DOUBLE_EQ(accountBalance("A"), 900);
    EXPECT_EQ(count("DetailFare", "FundBillNo = :n", {{"n", no}}), 2);
    EXPECT_EQ(count("FundGetPayDlt", "FundBillNo = :n AND Brief = :b", {{"n", no}, {"b", QStringLiteral("F01:房租:经办人【张三】")}}),
              1);
    EXPECT_TRUE(moneyHolds());

    QTemporaryDir dir;
    w->pdfFile = dir.filePath("fare.pdf");
    press(w->BtPrint);
    EXPECT_EQ(w->printedClass, "GoodsFare");
    const QStringList pages = qvtest::pdfPages(w->pdfFile);
    ASSERT_EQ(pages.size(), 1) << "pdftotext missing or failed";
    for (const QString& s : {no, QStringLiteral("张三"), QStringLiteral("房租"), QStringLiteral("F02"), QStringLiteral("60")})
        EXPECT_TRUE(pages[0].contains(qvtest::squeeze(s))) << s.toStdString() << "\n" << pages[0].toStdString();

    press(w->BtDelete);
    EXPECT_EQ(count("GoodsFare"), 0);
    EXPECT_EQ(count("DetailFare"), 0);
    EXPECT_DOUBLE_EQ(accountBalance("A"), 1000);
    EXPECT_TRUE(w->EditNo->text().isEmpty());
    EXPECT_TRUE(moneyHolds());
}

TEST_F(VoucherWindowTest, LineRulesOfTheGrid) {
    auto* w = open<VoucherDriven<TFrmOtherInCome>>();
    press(w->BtAdd);
    w->EditRemarks->setFocus();
    key(w, Qt::Key_Return);
    ASSERT_TRUE(w->DBGrid1->hasFocus());
    auto* m = w->linesModel();
    const auto type = [&](int row, const char* f, const QString& text) {
        return m->setData(m->index(row, m->columnOfField(f)), text, Qt::EditRole);
    };
    ASSERT_TRUE(type(0, "FareId", "R01"));
    ASSERT_TRUE(type(0, "Brief", QStringLiteral("利息")));
    ASSERT_TRUE(type(0, "ItemSum", "5"));
    EXPECT_EQ(w->itemPicks, 0) << "a known code opens no picker";

    // An unknown code opens the picker over every item with the code typed;
    // the item chosen starts the line afresh.
    w->itemPick = {"R01", ""};
    ASSERT_TRUE(type(0, "FareId", "XX"));
    EXPECT_EQ(w->itemPicks, 1);
    EXPECT_EQ(w->itemTyped, "XX");
    EXPECT_EQ(w->itemFilter, "");
    EXPECT_EQ(w->lines().value("FareId").toString(), "R01");
    EXPECT_DOUBLE_EQ(w->lines().value("ItemSum").toDouble(), 0);
    EXPECT_EQ(w->lines().value("Brief").toString(), "");
    // Nothing chosen empties the code.
    w->itemPick = {};
    ASSERT_TRUE(type(0, "FareId", "YY"));
    EXPECT_EQ(w->lines().value("FareId").toString(), "");
    // The picker key lists the window's own kind of items.
    w->focusField("FareId");
    w->itemPick = {"R01", ""};
    key(w, Qt::Key_F5);
    EXPECT_EQ(w->itemFilter, QStringLiteral("收入"));
    EXPECT_EQ(w->lines().value("FareId").toString(), "R01");
    EXPECT_EQ(field(w), "Brief");
    ASSERT_TRUE(type(0, "ItemSum", "10"));

    // Enter on the last column adds lines up to the most a bill holds (3);
    // F4 adds one whatever the count.
    for (int row = 0; row < 3; ++row) {
        ASSERT_TRUE(type(row, "FareId", "R01"));
        ASSERT_TRUE(type(row, "ItemSum", "10"));
        w->focusField("ItemSum");
        key(w, Qt::Key_Return);
    }
    EXPECT_EQ(w->lines().recordCount(), 3);
    EXPECT_EQ(w->lines().recNo(), 3);
    key(w, Qt::Key_F4);
    EXPECT_EQ(w->lines().recordCount(), 4);
    // The empty fourth line goes when the grid is left.
    w->EditFareSum->setFocus();
    QCoreApplication::processEvents();
    EXPECT_EQ(w->lines().recordCount(), 3);
    EXPECT_EQ(w->Edit2->text(), "30");
    // The amount refuses what is no number.
    w->EditFareSum->setText("30");
    ASSERT_TRUE(type(2, "ItemSum", "1O"));
    EXPECT_EQ(msgs().lastText(), QStringLiteral("'1O'不是有效的数值"));
    press(w->BtSave);
    ASSERT_EQ(w->EditState, qv::DocState::Browse) << msgs().texts().join('|').toStdString();
    EXPECT_EQ(count("DetailIncome"), 3);
    EXPECT_DOUBLE_EQ(value("SELECT FareSum FROM GoodsIncome"), 30);
}

TEST_F(VoucherWindowTest, SteppingStartsPastTheFirstVoucherAndLeavesEntryOnlyWhenAsked) {
    for (const auto& [no, date] : {std::pair{"FY261201001", "2026-12-01"}, std::pair{"FY261202001", "2026-12-02"}}) {
        db().execute("INSERT INTO GoodsFare (FundBillNo, Dates, FareSum) VALUES (:n, :d, 10)", {{"n", no}, {"d", date}});
        db().execute("INSERT INTO DetailFare (FundBillNo, FareId, ItemSum) VALUES (:n, 'F01', 10)", {{"n", no}});
    }
    auto* w = open<VoucherDriven<TFrmOtherFare>>();
    press(w->BtNext);
    EXPECT_EQ(w->EditNo->text(), "FY261202001");
    EXPECT_EQ(w->lines().recordCount(), 1);
    press(w->BtPrior);
    EXPECT_EQ(w->EditNo->text(), "FY261201001");
    press(w->BtPrior);
    EXPECT_EQ(w->EditNo->text(), "FY261201001");
    EXPECT_FALSE(w->BtPrior->isEnabled());

    // Copy: a new voucher with the shown lines, stored as new rows; the
    // voucher copied keeps its own.
    press(w->BtCopy);
    ASSERT_EQ(w->EditState, qv::DocState::Add);
    EXPECT_EQ(w->EditNo->text(), QStringLiteral("新单"));
    // Stepping away with lines asks; No keeps the copy.
    msgs().answerNo();
    press(w->BtNext);
    EXPECT_EQ(w->EditState, qv::DocState::Add);
    press(w->BtSave);
    ASSERT_EQ(w->EditState, qv::DocState::Browse) << msgs().texts().join('|').toStdString();
    EXPECT_EQ(w->EditNo->text(), "FY261214001");
    EXPECT_EQ(count("DetailFare", "FundBillNo = 'FY261201001'"), 1);
    EXPECT_EQ(count("DetailFare", "FundBillNo = 'FY261214001'"), 1);

    EXPECT_TRUE(w->ShowStoredBill("FY261202001"));
    EXPECT_EQ(w->EditFareSum->text(), "10");
    EXPECT_FALSE(w->ShowStoredBill("FY000000000"));
}

// A voucher the window shows is saved again on another workstation: the
// window's save and delete are refused and the other's version stays;
// shown again, the window saves.
TEST_F(VoucherWindowTest, AVoucherChangedElsewhereWhileShownIsNeitherSavedOverNorDeleted) {
    const QString stale = QStringLiteral("单据已被其他用户修改,请重新打开后再修改");
    auto* w = open<VoucherDriven<TFrmOtherFare>>();
    const QString no = savedExpense(w);
    ASSERT_FALSE(no.isEmpty());

    qv::VoucherStore& other = elsewhere();
    ASSERT_TRUE(other.show(no));
    other.header.totalText = "70";
    other.lines = {qv::Row{{"FareId", "F01"}, {"ItemSum", 70.0}, {"Brief", QString()}}};
    ASSERT_TRUE(other.Save(qv::FundState::Edit, no));

    // 修改 tells the change and shows the voucher as stored.
    msgs().clear();
    press(w->BtEdit);
    EXPECT_EQ(w->EditState, qv::DocState::Browse);
    EXPECT_EQ(msgs().texts(), QStringList{qv::kChangedBillShownText});
    EXPECT_EQ(w->EditFareSum->text(), "70");
    press(w->BtEdit);
    ASSERT_EQ(w->EditState, qv::DocState::Edit);
    // Saved elsewhere again while being edited: the save is refused.
    ASSERT_TRUE(other.show(no));
    ASSERT_TRUE(other.Save(qv::FundState::Edit, no));
    msgs().clear();
    press(w->BtSave);
    EXPECT_EQ(w->EditState, qv::DocState::Edit);
    EXPECT_EQ(msgs().texts(), QStringList{stale});
    EXPECT_DOUBLE_EQ(db().scalar("SELECT FareSum FROM GoodsFare WHERE FundBillNo = :n", {{"n", no}}).toDouble(), 70);

    press(w->BtClose);
    ASSERT_TRUE(w->ShowStoredBill(no)) << msgs().texts().join('|').toStdString();
    EXPECT_EQ(w->EditFareSum->text(), "70");
    msgs().clear();
    msgs().answer(qv::Messages::Button::Ok);
    press(w->BtDelete);
    EXPECT_EQ(count("GoodsFare", "FundBillNo = :n", {{"n", no}}), 0) << msgs().texts().join('|').toStdString();
}

// A voucher the window shows is deleted on another workstation: 修改 says
// so at once and the window shows nothing.
TEST_F(VoucherWindowTest, EditingAVoucherDeletedElsewhereSaysItWasDeleted) {
    auto* w = open<VoucherDriven<TFrmOtherFare>>();
    const QString no = savedExpense(w);
    ASSERT_FALSE(no.isEmpty());

    ASSERT_TRUE(elsewhere().show(no));
    msgs().answer(qv::Messages::Button::Ok);
    ASSERT_EQ(elsewhere().Delete(no), qv::FundStore::DeleteResult::Deleted);

    msgs().clear();
    press(w->BtEdit);
    EXPECT_EQ(w->EditState, qv::DocState::Browse);
    EXPECT_EQ(msgs().texts(), QStringList{qv::kDeletedBillText});
    EXPECT_TRUE(w->EditNo->text().isEmpty());
    EXPECT_TRUE(w->EditFareSum->text().isEmpty());
}

}  // namespace

// Tab walks the header the way Enter does, from the date on.
TEST_F(VoucherWindowTest, TabWalksTheHeaderInTheOrderOfEnter) {
    auto* w = open<VoucherDriven<TFrmOtherFare>>();
    press(w->BtAdd);
    ASSERT_TRUE(w->EditFareSum->hasFocus());
    expectTabWalk(w, w->DateTime,
                  {w->EditFareSum, w->EditAccount, w->EditClerk, w->EditDept, w->EditOriginal, w->EditRemarks});
}
