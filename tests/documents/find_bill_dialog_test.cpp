// The search dialogs offscreen.
#include <QApplication>
#include <QDateEdit>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QToolButton>

#include "bill_window_fixture.h"
#include "documents/find_bill_dialog.h"

using qv::CodePick;
using qv::TFrmFindBill;
using qv::TFrmFindFundBill;
using qvtest::billLine;

namespace {

// Stands in for the user at the two points where the dialog asks for something: picking a record
// and editing the list layout. Each pick is noted in asked with the text it was given, and the
// reply comes from answers, so a test fills answers before it clicks.
class ScriptedFindBill : public TFrmFindBill {
public:
    QList<std::pair<Picker, QString>> asked;
    QHash<int, CodePick> answers;
    bool layoutChanged = false;

protected:
    CodePick pick(Picker which, const QString& typed) override {
        asked.append({which, typed});
        // A picker without a scripted answer gets a default CodePick, with neither code nor name.
        return answers.value(int(which));
    }
    // The reply says whether the layout editor saved something; only then does the dialog rebuild
    // its columns.
    bool editLayout() override { return layoutChanged; }
};

class FindBillDialogTest : public qvtest::BillWindowFixture {
protected:
    // Two receipts of December from different suppliers, and one of November that the opening
    // range must leave out. Its number is not kept because no test expects to see it.
    void SetUp() override {
        BillWindowFixture::SetUp();
        d1 = storeReceipt({2026, 12, 2}, {billLine("G1", "CK1", 1, 10)}, "S01");
        d2 = storeReceipt({2026, 12, 5}, {billLine("G2", "CK1", 1, 3)}, "S02");
        storeReceipt({2026, 11, 5}, {billLine("G2", "CK1", 1, 3)}, "S02");
    }

    static QStringList listed(TFrmFindBill& d) {
        QStringList out;
        // The column is looked up by field, since its place follows a layout the user can change.
        // Rows are taken in display order, so comparing the result also checks the sorting.
        const int col = d.DSFind->columnOfField("BillNo");
        for (int r = 0; r < d.DSFind->rowCount(); ++r) out << d.DSFind->index(r, col).data().toString();
        return out;
    }

    static QStringList titles(QAbstractItemModel* m) {
        QStringList out;
        for (int c = 0; c < m->columnCount(); ++c) out << m->headerData(c, Qt::Horizontal).toString();
        return out;
    }

    // The tables are set before the dialog is shown, because the list is already filled when it
    // opens.
    void show(TFrmFindBill& d, const QString& master = "GoodsIn", const QString& detail = "DetailGsIn") {
        d.MasterTable = master;
        d.DetailTable = detail;
        d.show();
    }

    QString d1, d2;
};

TEST_F(FindBillDialogTest, OpensOnTheBusinessMonthAndHandsBackTheChosenDocument) {
    ScriptedFindBill d;
    show(d);
    EXPECT_EQ(d.windowTitle(), QStringLiteral("单据查询"));
    EXPECT_EQ(d.Date1->date(), QDate(2026, 12, 1));
    EXPECT_EQ(d.Date2->date(), QDate(2026, 12, 14));
    EXPECT_EQ(listed(d), (QStringList{d2, d1}));
    EXPECT_EQ(titles(d.DSFind), (QStringList{"日期", "单号", "票号", "往来单位", "金额", "经办人", "备注", "制单人", "部门"}));
    EXPECT_EQ(d.DSFind->index(1, d.DSFind->columnOfField("ClientName")).data().toString(), QStringLiteral("华东五金"));

    // Enter in the list chooses the current row.
    d.DBGrid1->setCurrentIndex(d.DSFind->index(1, 0));
    // Row 1 is the older receipt, as the newest comes first. Choosing it shows that the current
    // row is handed back and not simply the first.
    QTest::keyClick(d.DBGrid1, Qt::Key_Return);
    EXPECT_EQ(d.result(), QDialog::Accepted);
    EXPECT_EQ(d.FindBillNo, d1);
    EXPECT_EQ(d.FindFrom, QDate(2026, 12, 1));
    EXPECT_EQ(d.FindTo, QDate(2026, 12, 14));
}

TEST_F(FindBillDialogTest, EscapeAndCancelChooseNothing) {
    ScriptedFindBill d;
    show(d);
    d.DBGrid1->setCurrentIndex(d.DSFind->index(0, 0));
    // A row is current at this point, yet leaving with Escape must not count as choosing it.
    QTest::keyClick(d.ed_billno, Qt::Key_Escape);
    EXPECT_FALSE(d.isVisible());
    EXPECT_TRUE(d.FindBillNo.isEmpty());

    ScriptedFindBill e;
    show(e);
    e.Date1->setDate({2026, 1, 1});
    e.Date2->setDate({2026, 1, 31});
    e.bt_find->click();
    EXPECT_EQ(e.DSFind->rowCount(), 0);
    e.bt_ok->click();  // an empty list: nothing chosen
    EXPECT_TRUE(e.FindBillNo.isEmpty());
    // The dates last searched are handed back even though no document was.
    EXPECT_EQ(e.FindFrom, QDate(2026, 1, 1));
}

// The partner box holds either a picked record, searched by its code, or typed text, searched as
// part of the name. The code has to go as soon as the text is edited, or the search would still
// use the old partner.
TEST_F(FindBillDialogTest, APickedRecordKeepsItsCodeUntilTheTextIsChanged) {
    ScriptedFindBill d;
    d.answers[int(TFrmFindBill::Picker::Supplier)] = {"S02", QStringLiteral("华南机电")};
    d.answers[int(TFrmFindBill::Picker::Department)] = {"D9", {}};
    show(d);
    d.EditObj->setText(QStringLiteral("华"));
    d.SBtObj->click();
    ASSERT_EQ(d.asked.size(), 1);
    EXPECT_EQ(d.asked[0].second, QStringLiteral("华"));  // the typed text goes in
    EXPECT_EQ(d.EditObj->text(), QStringLiteral("华南机电"));
    EXPECT_EQ(d.input().partnerCode, "S02");
    d.bt_find->click();
    // Only S02's receipt is left, although the 华 typed first fits both suppliers.
    EXPECT_EQ(listed(d), QStringList{d2});

    d.EditObj->setText(QStringLiteral("华"));
    // With the code S02 gone, 华 is matched against the names again and finds both 华东五金 and 华南机电.
    EXPECT_TRUE(d.input().partnerCode.isEmpty());
    d.bt_find->click();
    EXPECT_EQ(listed(d), (QStringList{d2, d1}));

    d.SbtDept->click();
    EXPECT_EQ(d.EditDept->text(), "D9");  // the department's code is its text
    d.bt_find->click();
    // No receipt belongs to D9. The partner text 华 alone still found two, so it is the department
    // condition that empties the list.
    EXPECT_TRUE(listed(d).isEmpty());
}

TEST_F(FindBillDialogTest, KindsWithoutPartnerIgnoreThePartnerButton) {
    ScriptedFindBill d;
    show(d, "GoodsOtherIn", "DetailOtherIn");
    d.SBtObj->click();
    EXPECT_TRUE(d.asked.isEmpty());
}

// The amount of another stock-in is a cost, so a user refused that right does not get the column,
// while a purchase keeps it. Hiding must stay in the open dialog: the layout rows are shared, and
// a saved change would take the column from everybody.
TEST_F(FindBillDialogTest, CostAmountsAreHiddenForThisUserOnly) {
    refuseRight("SysCostPrice", "RRun");
    {
        ScriptedFindBill d;
        show(d, "GoodsOtherIn", "DetailOtherIn");
        // columnOfField gives -1 for a field the grid does not have.
        EXPECT_EQ(d.DSFind->columnOfField("TotalSum"), -1);
    }
    {
        ScriptedFindBill d;  // a purchase shows its amounts all the same
        show(d);
        EXPECT_GE(d.DSFind->columnOfField("TotalSum"), 0);
    }
    // The shared layout was not rewritten.
    EXPECT_EQ(db().scalar("SELECT IsVisible + isshow FROM TableStructure WHERE TableCode = 'FindBill' "
                          "AND ColumnsCode = 'TotalSum'").toInt(), 2);
    // The same kind of document under a user who may see costs: the column is back, as hiding it
    // was never stored.
    loginAs("boss", QStringLiteral("超级用户"));
    ScriptedFindBill d;
    show(d, "GoodsOtherIn", "DetailOtherIn");
    EXPECT_GE(d.DSFind->columnOfField("TotalSum"), 0);
}

TEST_F(FindBillDialogTest, TheListLayoutIsSavedOnClosingAndReloadedAfterTheEditor) {
    {
        ScriptedFindBill d;
        show(d);
        QHeaderView* h = d.DBGrid1->horizontalHeader();
        // moveSection wants visual positions while columnOfField gives the model's column, so the
        // column is translated first.
        h->moveSection(h->visualIndex(d.DSFind->columnOfField("Remark")), 0);
        d.DBGrid1->setColumnWidth(d.DSFind->columnOfField("Remark"), 201);
        // Leaving by cancel drops the search but still saves the layout.
        d.bt_cancel->click();
    }
    const qv::Row r = db().row("SELECT * FROM TableStructure WHERE TableCode = 'FindBill' AND ColumnsCode = 'Remark'");
    // The stored order counts from 1 and the header from 0, so the column moved to position 0 is
    // stored as 1.
    EXPECT_EQ(r.value("TableOrder").toInt(), 1);
    EXPECT_EQ(r.value("ColumnsLength").toInt(), 201);

    ScriptedFindBill d;
    show(d);
    EXPECT_EQ(titles(d.DSFind).first(), QStringLiteral("备注"));
    db().execute("UPDATE TableStructure SET IsVisible = 0 WHERE TableCode = 'FindBill' AND ColumnsCode = 'Operator'");
    d.SbtinterfaceClick();  // the editor saved nothing: the grid stays
    EXPECT_GE(d.DSFind->columnOfField("Operator"), 0);
    d.layoutChanged = true;
    // Now the editor reports a saved change, so the layout is read again and Operator, set to
    // invisible above, disappears.
    d.SbtinterfaceClick();
    EXPECT_EQ(d.DSFind->columnOfField("Operator"), -1);
}

class ScriptedFindFundBill : public TFrmFindFundBill {
public:
    QStringList asked;
    CodePick answer;

protected:
    CodePick pick(const QString& typed) override {
        asked << typed;
        return answer;
    }
};

// The money table alone decides the partner's label and field: suppliers for GoodsPay, clerks for
// GoodsFare. It must be set before the dialog is shown.
TEST_F(FindBillDialogTest, MoneyDocumentsByKind) {
    db().execute("INSERT INTO GoodsPay (FundBillNo, Dates, Supplier, PaySum, PayType, Remarks) VALUES "
                 "('FK26120100001', '2026-12-01', 'S01', 100, '付款', '预付'),"
                 "('FK26120200001', '2026-12-02', 'S02', 50, '付款', ''),"
                 "('FK26120300001', '2026-12-03', 'S01', 60, '退货冲应付', '')");
    db().execute("INSERT INTO Supplier (Id, Name) VALUES ('S01', '华东五金'), ('S02', '华南机电')");
    ScriptedFindFundBill d;
    d.MasterTable = "GoodsPay";
    d.show();
    EXPECT_EQ(d.windowTitle(), QStringLiteral("单据查询"));
    EXPECT_EQ(d.LbObj->text(), QStringLiteral("供应商："));
    EXPECT_EQ(d.PartnerField, "Supplier");
    EXPECT_EQ(titles(d.DSFind), (QStringList{"单号", "日期", "供应商", "金额", "备注"}));
    // Three payments are stored, but the one of type 退货冲应付 is a return set off against the debt
    // and is not listed.
    EXPECT_EQ(d.DSFind->rowCount(), 2);
    EXPECT_EQ(d.DSFind->index(1, 2).data().toString(), QStringLiteral("华东五金"));

    d.answer = {"S02", QStringLiteral("华南机电")};
    d.EditObj->setText("x");
    d.SBtObj->click();
    EXPECT_EQ(d.asked, QStringList{"x"});
    d.bt_find->click();
    // Asserted because row 0 is made current next and must exist.
    ASSERT_EQ(d.DSFind->rowCount(), 1);
    d.DBGrid1->setCurrentIndex(d.DSFind->index(0, 0));
    QTest::keyClick(d.DBGrid1, Qt::Key_Return);
    EXPECT_EQ(d.FindBillNo, "FK26120200001");

    ScriptedFindFundBill e;
    e.MasterTable = "GoodsFare";
    e.show();
    EXPECT_EQ(e.LbObj->text(), QStringLiteral("经办人："));
    e.bt_cancel->click();
    EXPECT_TRUE(e.FindBillNo.isEmpty());
}

}  // namespace
