/*
 * Drives the picker dialogs through their widgets and handlers and checks what they list and what
 * they hand back. FindCode works in both directions: the caller puts search text in, and after a
 * confirm it holds the chosen code. A test therefore sets the picker's fields before runModal,
 * acts inside the callback while the picker is open, and reads the results once runModal has
 * returned. Dialogs opened from a picker are handled by onNextModal, which has to be armed before
 * the click that opens them. The supplier and client tests share the rows seeded in SetUp, while
 * the other pickers get their rows in the test itself.
 */
#include <QCollator>
#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>
#include <algorithm>
#include <functional>
#include <gtest/gtest.h>

#include "masterdata/category_tree_nodes_ui.h"
#include "masterdata/picker_code_list_dialog.h"
#include "masterdata/picker_employee_dialog.h"
#include "masterdata/picker_partner_dialog.h"
#include "masterdata/picker_storage_dialog.h"
#include "shell/base_data_edit_dialog.h"
#include "shell/command_registry.h"
#include "foundation/data_modules.h"
#include "foundation/program_locale.h"
#include "shell/layout_editor_dialog.h"
#include "picker_test_support.h"
#include "support/fixture.h"

using namespace qv;
using qvtest::onNextModal;
using qvtest::runModal;

namespace {

// Keeps the dataset's row order, so the expected lists below also fix the order of the rows.
QStringList listedIds(TFrmFindCode& p) {
    QStringList out;
    for (int r = 0; r < p.ADOQuery1->recordCount(); ++r) out << p.ADOQuery1->valueAt(r, "Id").toString();
    return out;
}

// Only moves the grid's current cell; nothing is confirmed. The row counts within the list as
// currently filtered.
void selectRow(TFrmFindCode& p, int row) { p.DBGrid1->setCurrentIndex(p.DataSource1->index(row, 0)); }

// Every test starts from the same partners and category tree, and the expected lists and counts
// below depend on these rows. Adding or changing one means checking those expectations.
class PickerDialogTest : public qvtest::AcctSetFixture {
protected:
    void SetUp() override {
        AcctSetFixture::SetUp();
        // S01, S02, S04 and C01 all have names beginning with 东方, but S04 is stopped and C01 is no
        // supplier, so a supplier search for that text must give S01 and S02 only. S01 and S03
        // share the contact 王明 for the search by contact.
        db().execute("INSERT INTO Client (Id, Name, Contact, Tel, Addr, SortCode, IsClient, IsSupplier, IsStop) VALUES "
                     "('S01', '东方钢材', '王明', '0571-1111', '杭州市', '01', 0, 1, 0), "
                     "('S02', '东方木业', '李华', '0571-2222', '上海市', '0101', 0, 1, 0), "
                     "('S03', '南方化工', '王明', '0571-3333', '杭州市', '02', 0, 1, 0), "
                     "('S04', '东方停用', '', '', '', '01', 0, 1, 1), "
                     "('C01', '东方百货', '赵六', '021-1', '', '01', 1, 0, 0)");
        // 0101 hangs below 01 through ParentKey, while 01 and 02 are at the top level. S02 sits in
        // the child category, which lets a click on 01 prove that sub-categories are included.
        db().execute("INSERT INTO ClientSort (sKey, SortName, ParentKey) VALUES "
                     "('01', '钢材', '00'), ('0101', '木材', '01'), ('02', '化工', '00')");
    }
    void TearDown() override {
        // A test may register a factory that captures its local variables by reference. Left in
        // the registry, it would refer to variables that no longer exist.
        commands().clearRegistrations();
        AcctSetFixture::TearDown();
    }
};

TEST_F(PickerDialogTest, ConfirmReturnsCodeAndNameOfTheChosenRow) {
    TFrmFindSupplier picker;
    picker.FindCode = "东方";
    runModal(picker, [&] {
        EXPECT_EQ(picker.windowTitle(), "选择供应商");
        EXPECT_EQ(picker.Edit1->text(), "东方") << "the caller's text is searched at once";
        EXPECT_EQ(listedIds(picker), (QStringList{"S01", "S02"})) << "suppliers only, never a stopped one";
        // Row 1 of the filtered list is S02. Choosing the second row shows that the selected row
        // is returned, not simply the first.
        selectRow(picker, 1);
        QTest::mouseClick(picker.BtConfirm, Qt::LeftButton);
    });
    EXPECT_EQ(picker.FindCode, "S02");
    EXPECT_EQ(picker.FindName, "东方木业");
}

TEST_F(PickerDialogTest, EnterMovesFromSearchBoxToGridAndConfirms) {
    TFrmFindSupplier picker;
    runModal(picker, [&] {
        EXPECT_EQ(picker.ADOQuery1->recordCount(), 3) << "an empty text lists every supplier";
        qvtest::typeText(picker.Edit1, "南方");
        // The search leaves only S03, so the second key confirms it without any row having been
        // selected by the test.
        QTest::keyClick(picker.Edit1, Qt::Key_Return);
        QTest::keyClick(picker.DBGrid1, Qt::Key_Return);
    });
    EXPECT_EQ(picker.FindCode, "S03");
    EXPECT_EQ(picker.FindName, "南方化工");
}

TEST_F(PickerDialogTest, DoubleClickConfirms) {
    TFrmFindSupplier picker;
    runModal(picker, [&] {
        // Row 2 of the unfiltered list is S03. visualRect gives viewport coordinates, which is why
        // the mouse events go to the viewport and not to the grid itself.
        const QRect cell = picker.DBGrid1->visualRect(picker.DataSource1->index(2, 1));
        // A double click as the system delivers it: press, release, double click.
        QTest::mouseClick(picker.DBGrid1->viewport(), Qt::LeftButton, {}, cell.center());
        QTest::mouseDClick(picker.DBGrid1->viewport(), Qt::LeftButton, {}, cell.center());
    });
    EXPECT_EQ(picker.FindCode, "S03");
}

// The three passes are the cancel button, Escape in the search box and Escape in the grid. Each
// uses a new picker, so no state carries over.
TEST_F(PickerDialogTest, CancelAndEscapeReturnNothing) {
    for (int way = 0; way < 3; ++way) {
        TFrmFindSupplier picker;
        picker.FindCode = "东方";
        // An old name is preset so that the empty result proves that cancelling clears the field.
        // The row selected below must not come back either.
        picker.FindName = "旧名称";
        runModal(picker, [&] {
            selectRow(picker, 0);
            if (way == 0) QTest::mouseClick(picker.BtCancel, Qt::LeftButton);
            if (way == 1) QTest::keyClick(picker.Edit1, Qt::Key_Escape);
            if (way == 2) QTest::keyClick(picker.DBGrid1, Qt::Key_Escape);
        });
        EXPECT_EQ(picker.result(), QDialog::Rejected) << way;
        EXPECT_EQ(picker.FindCode, "") << way;
        EXPECT_EQ(picker.FindName, "") << way;
    }
}

// Unlike cancelling, close() does not clear the fields. FindCode then still holds the caller's
// search text, so a caller cannot take a non-empty FindCode as proof of a choice.
TEST_F(PickerDialogTest, CloseBoxLeavesTheResultsAsPassedIn) {
    TFrmFindSupplier picker;
    picker.FindCode = "东方";
    picker.FindName = "调用方";
    runModal(picker, [&] {
        selectRow(picker, 1);
        picker.close();
    });
    EXPECT_EQ(picker.FindCode, "东方");
    EXPECT_EQ(picker.FindName, "调用方");
}

TEST_F(PickerDialogTest, NothingListedMeansNothingChosen) {
    TFrmFindSupplier picker;
    picker.FindCode = "没有这个";
    runModal(picker, [&] {
        EXPECT_EQ(picker.ADOQuery1->recordCount(), 0);
        QTest::keyClick(picker.DBGrid1, Qt::Key_Return);
        EXPECT_TRUE(picker.isVisible()) << "Enter on an empty list leaves the picker open";
        // The confirm button behaves differently from Enter here: it closes the picker even with
        // no row to return, and empties both fields.
        QTest::mouseClick(picker.BtConfirm, Qt::LeftButton);
    });
    EXPECT_FALSE(picker.isVisible());
    EXPECT_EQ(picker.FindCode, "") << "the typed text is not handed back as a code";
    EXPECT_EQ(picker.FindName, "");
}

TEST_F(PickerDialogTest, GridTakesTheLayoutAndTitleClickSortsOnScreen) {
    TFrmFindSupplier picker;
    runModal(picker, [&] {
        ASSERT_EQ(picker.DataSource1->columnCount(), 5);
        EXPECT_EQ(picker.DataSource1->headerData(0, Qt::Horizontal).toString(), "供应商编码");
        EXPECT_EQ(picker.DataSource1->headerData(1, Qt::Horizontal).toString(), "供应商名称");
        EXPECT_FALSE(picker.Sbtinterface->isHidden());
        // Looked up by field, because the position of a column comes from the layout.
        const int nameColumn = picker.DataSource1->columnOfField("Name");
        // The changed name reaches the table but not the rows already loaded. If the sort ran the
        // query again, 东方钢材 would be gone from the names checked below.
        db().execute("UPDATE Client SET Name = '阿' WHERE Id = 'S01'");  // not read again by a sort
        // The header's signal is emitted directly, without mouse events. The second emission would
        // reveal a sort that switches to descending.
        picker.DBGrid1->horizontalHeader()->sectionClicked(nameColumn);
        picker.DBGrid1->horizontalHeader()->sectionClicked(nameColumn);
        QStringList names;
        for (int r = 0; r < picker.ADOQuery1->recordCount(); ++r) names << picker.ADOQuery1->valueAt(r, "Name").toString();
        // In the order of the program's language (pinyin for Chinese), as
        // the user sees it whatever the machine's locale.
        QCollator collator(qv::programLocale());
        // The expected order has to be built with the same case rule as the picker's sort. The
        // names read from the picker are compared with a sorted copy of themselves.
        collator.setCaseSensitivity(Qt::CaseInsensitive);
        QStringList sorted = names;
        std::stable_sort(sorted.begin(), sorted.end(), [&](const QString& a, const QString& b) { return collator.compare(a, b) < 0; });
        EXPECT_EQ(names, sorted) << "ascending, also on a second click";
        EXPECT_TRUE(names.contains("东方钢材")) << "the rows on screen were sorted, not read again";
        picker.close();
    });
}

// Each picker lives in its own block and is destroyed before the next is built, so a remembered
// mode can only come from storage outside the object.
TEST_F(PickerDialogTest, SearchModeIsRememberedPerPicker) {
    {
        TFrmFindSupplier picker;
        runModal(picker, [&] {
            EXPECT_EQ(picker.Cbx1->count(), 4);
            EXPECT_EQ(picker.Cbx1->currentText(), "按编码名称查");
            picker.Cbx1->setCurrentIndex(1);
            // setCurrentIndex does not emit activated, which Qt keeps for a choice made by the
            // user, so the test emits it to run the picker's handler.
            emit picker.Cbx1->activated(1);
            EXPECT_EQ(picker.SortField, "Contact");
            qvtest::typeText(picker.Edit1, "王明");
            EXPECT_EQ(listedIds(picker), (QStringList{"S01", "S03"})) << "searched by contact";
            // Closing without a confirm is enough: the next picker must still open in the contact
            // mode.
            picker.close();
        });
    }
    {
        TFrmFindSupplier picker;
        runModal(picker, [&] {
            EXPECT_EQ(picker.SearchColumn, 1) << "opens in the mode chosen last time";
            EXPECT_EQ(picker.Cbx1->currentIndex(), 1);
            picker.close();
        });
    }
    {
        TFrmFindClient picker;
        runModal(picker, [&] {
            EXPECT_EQ(picker.SearchColumn, 0) << "the client picker keeps its own mode";
            EXPECT_EQ(picker.windowTitle(), "选择客户");
            EXPECT_EQ(listedIds(picker), QStringList{"C01"});
            picker.close();
        });
    }
    // The mode is kept in OrderNo of the picker's own module row. With four modes the valid
    // indexes are 0 to 3, so 9 must fall back to 0.
    db().execute("UPDATE ModuleTable SET OrderNo = '9' WHERE ModuleCode = 'FrmFindSupplier'");
    {
        TFrmFindSupplier picker;
        runModal(picker, [&] {
            EXPECT_EQ(picker.SearchColumn, 0) << "a stored mode out of range falls back to the first";
            EXPECT_EQ(picker.Cbx1->currentIndex(), 0);
            EXPECT_EQ(picker.ADOQuery1->recordCount(), 3);
            picker.close();
        });
    }
}

TEST_F(PickerDialogTest, CategoryClickNarrowsAndTypingSearchesAllAgain) {
    TFrmFindSupplier picker;
    runModal(picker, [&] {
        QTreeWidgetItem* root = picker.Tvtemp->topLevelItem(0);
        ASSERT_NE(root, nullptr);
        EXPECT_EQ(root->text(0), "全部");
        QTreeWidgetItem* steel = findCategoryNode(root, "01");
        ASSERT_NE(steel, nullptr);
        EXPECT_EQ(steel->childCount(), 1);
        picker.TvtempClick(steel);
        // S01 is in 01 itself and S02 in 0101. S04 and C01 are also in 01 but stay out, so the
        // category narrows the supplier list without replacing its other conditions.
        EXPECT_EQ(listedIds(picker), (QStringList{"S01", "S02"})) << "the category with its sub-categories";
        picker.TvtempClick(root);
        EXPECT_EQ(listedIds(picker).size(), 3);
        // Leaves category 02 clicked before the search. S01 and S02 lie outside it, so finding
        // them next shows that the search is not limited to it.
        picker.TvtempClick(findCategoryNode(root, "02"));
        EXPECT_EQ(listedIds(picker), QStringList{"S03"});
        qvtest::typeText(picker.Edit1, "东方");
        EXPECT_EQ(listedIds(picker), (QStringList{"S01", "S02"})) << "a search ignores the clicked category";
        picker.close();
    });
}

TEST_F(PickerDialogTest, AddButtonChecksTheListsAddRightAndListsTheNewRow) {
    int created = 0;
    QWidget* owner = nullptr;
    // The factory records its calls and the owner it is given. It presets EditMode to 2, so
    // reading 1 later proves that the picker set add mode itself.
    commands().registerWindow("TFrmClientDataEdit", [&](QWidget* w) {
        ++created;
        owner = w;
        auto* dialog = new TFrmBaseDataEdit(w);
        dialog->EditMode = 2;
        return dialog;
    });
    // The right is refused on the module of the client list, not on the picker's own, since that
    // is where the picker looks it up.
    refuseRight("FrmClientData", "RAdd");
    TFrmFindSupplier picker;
    picker.FindCode = "东方";
    runModal(picker, [&] {
        ASSERT_TRUE(picker.BtAdd->isEnabled());
        QTest::mouseClick(picker.BtAdd, Qt::LeftButton);
        EXPECT_EQ(msgs().lastText(), "对不起,你没有新增权限!");
        EXPECT_EQ(created, 0);
        EXPECT_TRUE(picker.isVisible()) << "the picker stays open and unchanged";

        // Removing the entry lifts the refusal while the picker stays open, so the right has to be
        // checked at each click and not once at opening.
        db().execute("DELETE FROM UserModule WHERE ModuleId = 'FrmClientData'");
        // A QPointer turns null when its object is destroyed, which lets the test see that the
        // dialog is gone by the time the click has returned.
        QPointer<QDialog> shown;
        onNextModal([&](QDialog* d) {
            shown = d;
            auto* edit = qobject_cast<TFrmBaseDataEdit*>(d);
            ASSERT_NE(edit, nullptr);
            EXPECT_EQ(edit->EditMode, 1) << "the dialog opens in add mode";
            // What the partner dialog saves.
            db().execute("INSERT INTO Client (Id, Name, IsSupplier) VALUES ('S09', '东方新增', 1)");
            d->accept();
        });
        QTest::mouseClick(picker.BtAdd, Qt::LeftButton);
        EXPECT_EQ(created, 1);
        EXPECT_EQ(owner, &picker);
        EXPECT_TRUE(shown.isNull()) << "the dialog is freed after use";
        // The search for 东方 still applies after the reload: S09 matches it and appears, while S03
        // stays out.
        EXPECT_EQ(listedIds(picker), (QStringList{"S01", "S02", "S09"})) << "the list is read again";
        picker.close();
    });
}

// Nothing is registered in this test, so the button must be disabled when the picker opens.
TEST_F(PickerDialogTest, AddButtonWaitsForItsDialog) {
    TFrmFindStorage picker;
    runModal(picker, [&] {
        EXPECT_FALSE(picker.BtAdd->isEnabled()) << "no edit dialog registered yet";
        picker.close();
    });
}

TEST_F(PickerDialogTest, LayoutButtonChecksTheLayoutRightAndRebuildsColumns) {
    refuseRight("FrmClientData", "RFace");
    TFrmFindSupplier picker;
    runModal(picker, [&] {
        ASSERT_TRUE(picker.Sbtinterface->isEnabled());
        ASSERT_EQ(picker.DataSource1->columnCount(), 5);
        picker.Sbtinterface->click();
        EXPECT_EQ(msgs().lastText(), rightRefusalText("RFace"));
        // The picker is still the topmost modal window, so the refusal came before any editor was
        // shown.
        EXPECT_EQ(QApplication::activeModalWidget(), &picker) << "no editor opened";

        db().execute("DELETE FROM UserModule WHERE ModuleId = 'FrmClientData'");
        // Closing the editor without saving leaves the grid as it was.
        onNextModal([](QDialog* d) { d->reject(); });
        picker.Sbtinterface->click();
        EXPECT_EQ(picker.DataSource1->columnCount(), 5);

        onNextModal([](QDialog* d) {
            auto* editor = qobject_cast<TFrmSetInterfaceT*>(d);
            ASSERT_NE(editor, nullptr);
            SqlDataSet& rows = editor->data().dataSet();
            // The editor's dataset has a row for each column of the layout. The change to Tel is
            // posted before BitBtn1Click so that it is part of what the editor takes over.
            ASSERT_TRUE(rows.locate("ColumnsCode", "Tel"));
            rows.edit();
            rows.setValue("IsVisible", false);
            rows.post();
            editor->BitBtn1Click();
        });
        picker.Sbtinterface->click();
        // A hidden column leaves the model altogether: the count drops from 5 to 4 and the lookup
        // by field gives -1. Code that uses columnOfField has to allow for that.
        EXPECT_EQ(picker.DataSource1->columnCount(), 4);
        EXPECT_EQ(picker.DataSource1->columnOfField("Tel"), -1);
        picker.close();
    });
}

TEST_F(PickerDialogTest, EmployeePickerReturnsDepartmentAndTelephone) {
    // E03 shares the department 销售部 with E01 but is stopped, and E02 is in 销售一部, so a search for
    // 销售部 must leave E01 alone.
    db().execute("INSERT INTO Operationer (Id, Name, Department, Htel, IsStop) VALUES "
                 "('E01', '王小明', '销售部', '13800000001', 0), ('E02', '李四', '销售一部', '13800000002', 0), "
                 "('E03', '赵停', '销售部', '', 1)");
    // The first pass confirms with the button, the second with Key_Enter, the keypad key that Qt
    // reports separately from Key_Return. Both must fill all four result fields.
    for (int viaEnter = 0; viaEnter < 2; ++viaEnter) {
        TFrmFindOperationer picker;
        runModal(picker, [&] {
            EXPECT_EQ(picker.windowTitle(), "选择员工");
            EXPECT_EQ(listedIds(picker), (QStringList{"E01", "E02"}));
            picker.Cbx1->setCurrentIndex(1);
            emit picker.Cbx1->activated(1);
            qvtest::typeText(picker.Edit1, "销售部");
            EXPECT_EQ(listedIds(picker), QStringList{"E01"}) << "the whole department name only";
            if (viaEnter)
                QTest::keyClick(picker.DBGrid1, Qt::Key_Enter);
            else
                QTest::mouseClick(picker.BtConfirm, Qt::LeftButton);
        });
        EXPECT_EQ(picker.FindCode, "E01");
        EXPECT_EQ(picker.FindName, "王小明");
        EXPECT_EQ(picker.FindDepartment, "销售部");
        EXPECT_EQ(picker.FindTel, "13800000001");
    }
}

TEST_F(PickerDialogTest, OneColumnPickersReturnTheCodeOnly) {
    db().execute("INSERT INTO Department (Id) VALUES ('采购部'), ('财务部'), ('仓储部')");
    db().execute("INSERT INTO BriefSet (Id) VALUES ('付货款'), ('收货款'), ('付运费')");
    {
        TFrmFindDepartment picker;
        // Passed in to show that this picker does not search for the caller's text: all three
        // departments are listed until something is typed.
        picker.FindCode = "财";
        runModal(picker, [&] {
            EXPECT_EQ(picker.windowTitle(), "选择部门");
            EXPECT_TRUE(picker.Sbtinterface->isHidden()) << "no layout code: no layout button";
            EXPECT_EQ(picker.DataSource1->columnCount(), 1);
            EXPECT_EQ(picker.DataSource1->headerData(0, Qt::Horizontal).toString(), "名称");
            EXPECT_EQ(picker.Edit1->text(), "") << "the department picker opens on its whole list";
            EXPECT_EQ(picker.ADOQuery1->recordCount(), 3);
            qvtest::typeText(picker.Edit1, "财");
            EXPECT_EQ(listedIds(picker), QStringList{"财务部"});
            QTest::mouseClick(picker.BtConfirm, Qt::LeftButton);
        });
        EXPECT_EQ(picker.FindCode, "财务部");
        // The list has a single column, so there is no name to return and the code is the whole
        // result.
        EXPECT_EQ(picker.FindName, "");
    }
    {
        TFrmFindBrief picker;
        picker.FindCode = "付";
        runModal(picker, [&] {
            EXPECT_EQ(picker.Edit1->text(), "付");
            EXPECT_EQ(picker.ADOQuery1->recordCount(), 2) << "codes beginning with the text";
            EXPECT_EQ(picker.Cbx1->currentText(), "按编码查");
            // The percent sign must be matched as an ordinary character. Taken as a LIKE wildcard
            // it would list all three rows instead of none.
            qvtest::typeText(picker.Edit1, "%");
            EXPECT_EQ(picker.ADOQuery1->recordCount(), 0);
            picker.close();
        });
    }
    db().execute("INSERT INTO OtherType (Id, Type) VALUES ('利息', '收入'), ('房租', '支出')");
    {
        TFrmFindOtherType picker;
        // Set before the picker opens. Of the two rows only 房租 has the type 支出, so 利息 must be
        // missing from the list.
        picker.TypeFilter = "支出";
        runModal(picker, [&] {
            EXPECT_EQ(listedIds(picker), QStringList{"房租"});
            picker.close();
        });
    }
}

}  // namespace
