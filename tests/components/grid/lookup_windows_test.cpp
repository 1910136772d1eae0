// The select window and the pick-by-spelling window on fixture tables,
// driven through their real edits, grids and keys (offscreen).
#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QTemporaryDir>
#include <QTest>

#include "../controls/modal_driver.h"
#include "components/controls/library_context.h"
#include "components/controls/lookup_windows_ui.h"
#include "components/controls/record_structure.h"
#include "components/controls/wz_button_widget.h"
#include "components/controls/wz_db_edit_widget.h"
#include "components/controls/wz_edit_widget.h"
#include "components/controls/wz_label_widget.h"
#include "components/controls/wz_panel_widget.h"
#include "components/grid/dbgrid_widget.h"
#include "components/grid/dbvgrid_widget.h"
#include "components/grid/ime_window_ui.h"
#include "components/grid/select_window_ui.h"
#include "foundation/database.h"
#include "foundation/messages.h"
#include "../controls/mst_section_util.h"
#include "foundation/sql_dataset.h"

using namespace qv;

using qvtest::section;

using qvtest::ModalDriver;

namespace {

// Fixture for the select and spelling windows. It fills a fresh temporary database and registers
// two record structures over the same goods table: BGoods carries a find condition, BOpen carries
// none. A test queues an action with onModal, then makes the call that opens the window; that call
// blocks until the action closes the window, so the action must be queued first.
class LookupWindowsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The recorder replaces the message output before anything else runs, so texts raised by
        // the code under test can be read back through recorder_.
        recorder_ = std::make_shared<MessageRecorder>();
        setMessages(recorder_);
        db_.open(dir_.filePath(QStringLiteral("lookup.db")), true);
        db_.runScript(QStringLiteral(
            "CREATE TABLE tGoods (ItemCode TEXT COLLATE NOCASE, ItemName TEXT COLLATE NOCASE, Price REAL, "
            "PY TEXT);\n"
            "INSERT INTO tGoods VALUES ('A01', '螺丝', 1.5, 'LS');\n"
            "INSERT INTO tGoods VALUES ('A02', '螺母', 0.8, 'LM');\n"
            "INSERT INTO tGoods VALUES ('B01', '扳手', 30, 'BS');\n"
            "CREATE TABLE tClient (CCode TEXT, CName TEXT, CJName TEXT, Py TEXT, WB TEXT, WBH TEXT);\n"
            "INSERT INTO tClient VALUES ('C1', '华东商贸', '华东', 'HDSM', 'WAUQ', 'ABCD');\n"
            "INSERT INTO tClient VALUES ('C2', '华南实业', '华南', 'HNSY', 'WFPO', 'ABEF');"));
        libraryContext().BusinessConnection = &db_;
        // Tests change ImeType in this process-wide context, so each one starts from a default
        // value instead of what the last test left.
        libraryContext().SysControl = TWZSysControl();
        // Pointing the settings file into the temporary directory lets tests check whether it
        // exists, and keeps saved window positions from passing between tests.
        TFrmSelect::SettingsFile() = dir_.filePath(QStringLiteral("ConnectSQL.ini"));
        InstallLookupWindows();

        TRecordStructure goods;
        goods.Code = QStringLiteral("BGoods");
        goods.SQL = QStringLiteral("SELECT ItemCode, ItemName, Price, PY FROM tGoods");
        goods.OrderBy = QStringLiteral("ItemCode");
        // PY is in the SELECT but gets no section here, which matters later: the search menu is
        // expected to leave it out although it is a text column.
        goods.MstSections.append(section(QStringLiteral("ItemCode"), QStringLiteral("编号"), true, false, QString(), 60));
        goods.MstSections.append(section(QStringLiteral("ItemName"), QStringLiteral("名称"), true, true, QString(), 100));
        goods.MstSections.append(section(QStringLiteral("Price"), QStringLiteral("单价"), true, true, QString(), 60));
        TFindsection byName;
        byName.FieldName = QStringLiteral("ItemName");
        byName.CFieldName = QStringLiteral("名称");
        byName.TableName = QStringLiteral("tGoods");
        byName.OperateChar = QStringLiteral("包含于");
        byName.FieldType = QStringLiteral("Varchar");
        goods.FindSections << byName;
        RegisterRecordStructure(goods);
        // The copy differs from BGoods only in its code and its missing find sections, so a
        // different first page can only come from the absent conditions.
        TRecordStructure open = goods;
        open.Code = QStringLiteral("BOpen");
        open.FindSections.clear();
        RegisterRecordStructure(open);
    }
    void TearDown() override {
        UnregisterRecordStructure(QStringLiteral("BGoods"));
        UnregisterRecordStructure(QStringLiteral("BOpen"));
        // db_ is a member and is destroyed after TearDown returns, so the global pointer to it is
        // cleared first. The installed windows and the message sink are dropped for the same
        // reason: they are shared by the whole process.
        libraryContext().BusinessConnection = nullptr;
        lookupWindows() = TLookupWindows();
        setMessages(nullptr);
    }

    QTemporaryDir dir_;
    Database db_;
    std::shared_ptr<MessageRecorder> recorder_;
    // The modal window becomes the active one, as a desktop makes it.
    void onModal(std::function<void(QWidget*)> action) {
        // The action is captured by value because it runs later, from inside the modal call, when
        // this function has already returned. Activating the window first lets focus checks and
        // focusWidget() work offscreen.
        driver_.onNextModal([action](QWidget* w) {
            QApplication::setActiveWindow(w);
            action(w);
        });
    }

    ModalDriver driver_;
};

// Focus is set first so the window sees the keys arrive in its focused widget, as with real
// typing.
void typeInto(QWidget* w, const QString& text) {
    w->setFocus();
    QTest::keyClicks(w, text);
}

}  // namespace

// Checks both how the window matches and which column it returns. With ImeType 0, "HN" begins the
// Py code HNSY, so the second client's CName comes back. With ImeType 3, the lower-case "c2" still
// finds code C2. "ZZ" matches neither client, and Esc returns an empty string even though "HD"
// would match the first one.
TEST_F(LookupWindowsTest, SpellingWindowReturnsTheFirstColumnOfTheRow) {
    struct Case {
        const char* what;
        const char* kind;
        int imeType;
        const char* typed;
        Qt::Key key;
        const char* result;
    } cases[] = {
        {"pinyin, Enter", "ICName", 0, "HN", Qt::Key_Return, "华南实业"},
        {"standard kind on the code", "ICCode", 3, "c2", Qt::Key_Return, "C2"},
        {"empty list gives nothing", "ICName", 0, "ZZ", Qt::Key_Return, ""},
        {"Esc gives nothing", "ICName", 0, "HD", Qt::Key_Escape, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        libraryContext().SysControl.ImeType = c.imeType;
        onModal([&](QWidget* w) {
            auto* ime = qobject_cast<TFrmIME*>(w);
            // A failed ASSERT in here leaves only the lambda, not the test, so the checks after
            // the call still run.
            ASSERT_NE(ime, nullptr);
            EXPECT_EQ(ime->windowTitle(), QStringLiteral("拼音五笔输入"));
            typeInto(ime->EdtIME(), QString::fromUtf8(c.typed));
            QTest::keyClick(ime->EdtIME(), c.key);
        });
        EXPECT_EQ(ShowIME(QString::fromLatin1(c.kind), QString(), QString()), QString::fromUtf8(c.result));
        EXPECT_TRUE(driver_.ran());
        QApplication::processEvents();
    }
    // F6 moves the spelling-code kind on; a kind outside the list shows nothing.
    libraryContext().SysControl.ImeType = 0;
    onModal([&](QWidget* w) {
        QTest::keyClick(w->focusWidget(), Qt::Key_F6);
        // F6 changes the shared setting itself, not just this window. "WF" then begins only the WB
        // code WFPO and no Py code, so the name returned below proves that the search really
        // switched columns.
        EXPECT_EQ(libraryContext().SysControl.ImeType, 1);
        typeInto(static_cast<TFrmIME*>(w)->EdtIME(), QStringLiteral("WF"));
        QTest::keyClick(w->focusWidget(), Qt::Key_Return);
    });
    EXPECT_EQ(ShowIME(QStringLiteral("ICName"), QString(), QString()), QStringLiteral("华南实业"));
    // This action is queued to prove that it does not run. Queuing it also has to clear the flag
    // left by the earlier windows, or the ran() check below would fail.
    onModal([](QWidget* w) { w->close(); });
    EXPECT_EQ(ShowIME(QStringLiteral("IGoods"), QString(), QStringLiteral("a")), QString());
    QApplication::processEvents();
    EXPECT_FALSE(driver_.ran());
}

// Walks the whole path for a structure with conditions: fill the condition, query, narrow by
// typing, take the row. The search runs on ItemCode while the caller asks for ItemName, so the
// result shows that the two fields are independent.
TEST_F(LookupWindowsTest, SelectByCodeGoesThroughConditionsAndFinds) {
    onModal([&](QWidget* w) {
        auto* sel = qobject_cast<TFrmSelect*>(w);
        ASSERT_NE(sel, nullptr);
        EXPECT_EQ(sel->windowTitle(), QStringLiteral("请选择资料"));
        EXPECT_EQ(sel->Step(), 1);
        EXPECT_EQ(sel->dbgCondition()->SelectedIndex(), 2);
        // The condition row: name contains "螺".
        sel->MMTCondition()->edit();
        sel->MMTCondition()->setValue("FieldValue", QStringLiteral("螺"));
        // The condition row is posted before F12 so the query sees the value. "螺" is in 螺丝 and 螺母
        // but not in 扳手, hence two of the three rows on the second page.
        sel->MMTCondition()->post();
        // F5 does nothing (only the button saves the position).
        QTest::keyClick(sel->dbgCondition(), Qt::Key_F5);
        EXPECT_FALSE(QFile::exists(TFrmSelect::SettingsFile()));
        QTest::keyClick(sel->dbgCondition(), Qt::Key_F12);
        ASSERT_EQ(sel->Step(), 2);
        EXPECT_EQ(sel->TblSelect()->recordCount(), 2);
        EXPECT_TRUE(sel->EdtFind()->hasFocus());
        // The search menu offers the text columns only.
        QStringList menu;
        // Price is left out as a number and PY because it has no section.
        for (QAction* a : sel->Menu()->actions()) menu << a->text();
        EXPECT_EQ(menu, QStringList({QStringLiteral("编号"), QStringLiteral("名称")}));

        // No search field is chosen beforehand; typing settles on ItemCode. "a0" stops at A01,
        // "a02" at A02, and "a029" matches nothing, which turns the text blue and empties the
        // hint. Backspace returns to "a02", so Enter in the grid takes A02.
        QTest::keyClicks(sel->EdtFind(), QStringLiteral("a0"));
        EXPECT_EQ(sel->SearchField(), QStringLiteral("ItemCode"));
        EXPECT_EQ(sel->LblTip()->text(), QStringLiteral("编号输入:"));
        EXPECT_EQ(sel->EdtFind()->palette().color(QPalette::Text), QColor(Qt::black));
        EXPECT_EQ(sel->PnlHot()->Caption(), QStringLiteral("[A01]"));
        QTest::keyClicks(sel->EdtFind(), QStringLiteral("2"));
        EXPECT_EQ(sel->PnlHot()->Caption(), QStringLiteral("[A02]"));
        QTest::keyClicks(sel->EdtFind(), QStringLiteral("9"));
        EXPECT_EQ(sel->EdtFind()->palette().color(QPalette::Text), QColor(Qt::blue));
        EXPECT_EQ(sel->PnlHot()->Caption(), QString());
        QTest::keyClick(sel->EdtFind(), Qt::Key_Backspace);
        sel->DBGrid()->setFocus();
        QTest::keyClick(sel->DBGrid(), Qt::Key_Return);
    });
    EXPECT_EQ(ShowSelectByCode(QStringLiteral("ItemName"), QStringLiteral("BGoods")), QStringLiteral("螺母"));
    ASSERT_TRUE(driver_.ran());

    // Cancelling returns nothing.
    onModal([](QWidget* w) { QTest::keyClick(w->focusWidget(), Qt::Key_Escape); });
    EXPECT_EQ(ShowSelectByCode(QStringLiteral("ItemName"), QStringLiteral("BGoods")), QString());
    ASSERT_TRUE(driver_.ran());
}

TEST_F(LookupWindowsTest, StructureWithoutConditionsOpensOnTheFindPageAndKeepsItsPosition) {
    onModal([&](QWidget* w) {
        auto* sel = static_cast<TFrmSelect*>(w);
        EXPECT_EQ(sel->Step(), 2);
        EXPECT_FALSE(sel->button(QStringLiteral("BtnPre"))->isVisible());
        EXPECT_EQ(sel->TblSelect()->recordCount(), 3);
        sel->setGeometry(40, 50, 500, 300);
        sel->button(QStringLiteral("BtnSave"))->click();
        // The window is cancelled after saving, so the position must be written by the button and
        // not by accepting a row.
        sel->reject();
    });
    ShowSelectByCode(QStringLiteral("ItemCode"), QStringLiteral("BOpen"));
    ASSERT_TRUE(driver_.ran());
    QFile ini(TFrmSelect::SettingsFile());
    ASSERT_TRUE(ini.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(ini.readAll());
    EXPECT_TRUE(text.contains(QStringLiteral("left=40"))) << text.toStdString();

    // The lower-case code must find the position saved under "BOpen", so the lookup of saved
    // positions ignores case.
    TFrmSelect again(nullptr, QStringLiteral("bopen"));
    again.RestorePosition();
    EXPECT_EQ(again.geometry(), QRect(40, 50, 500, 300));
}

// The two windows treat cancel differently: the select window empties the edit, while the spelling
// window leaves "old" in place. The lower-case "bpywb" must still lead to the spelling window.
TEST_F(LookupWindowsTest, FindEditCancelEmptiesForSelectAndKeepsForSpelling) {
    TWZEdit edit;
    edit.setDataType(edtFind);
    edit.InPutType = QStringLiteral("BGoods");
    edit.InPutField = QStringLiteral("ItemCode");
    edit.setText(QStringLiteral("old"));
    onModal([](QWidget* w) { static_cast<TFrmSelect*>(w)->reject(); });
    edit.ButtonClick();
    EXPECT_EQ(edit.text(), QString());

    edit.InPutType = QStringLiteral("bpywb");
    edit.InPutField = QStringLiteral("CName");
    edit.setText(QStringLiteral("old"));
    onModal([](QWidget* w) { static_cast<TFrmIME*>(w)->reject(); });
    edit.ButtonClick();
    EXPECT_TRUE(driver_.ran());
    EXPECT_EQ(edit.text(), QStringLiteral("old"));
    QApplication::processEvents();

    onModal([](QWidget* w) {
        auto* ime = static_cast<TFrmIME*>(w);
        // The edit's current text is handed to the window as its starting input. Replacing it from
        // code must refresh the list just as typing does, because TakeRow is called straight
        // afterwards and has to find HDSM.
        EXPECT_EQ(ime->EdtIME()->text(), QStringLiteral("old"));
        ime->EdtIME()->setText(QStringLiteral("HD"));
        ime->TakeRow();
    });
    edit.ButtonClick();
    EXPECT_EQ(edit.text(), QStringLiteral("华东商贸"));
}

TEST_F(LookupWindowsTest, DataEditLookupByTheFieldsSection) {
    TWZRctStr rct;
    FieldDef code;
    code.name = QStringLiteral("ItemCode");
    FieldDef customer;
    customer.name = QStringLiteral("CName");
    FieldDef memo;
    memo.name = QStringLiteral("Memo");
    // Memo is a field without a section, so it has no lookup kind and reaches the message branch.
    // The other two name a structure and the spelling window.
    rct.setFieldDefs({code, customer, memo});
    TRecordStructure s;
    s.MstSections.append(section(QStringLiteral("ItemCode"), QStringLiteral("编号"), true, true, QStringLiteral("BOpen")));
    s.MstSections.append(section(QStringLiteral("CName"), QStringLiteral("客户"), true, true, QStringLiteral("BPYWB")));
    rct.setStructure(s);
    rct.open();
    rct.append();
    rct.post();

    // Declared after rct, so the edit is destroyed before the data set it points to.
    TWZDBEDIT edit;
    edit.setDataSource(&rct);
    edit.setButtonVisible(true);

    // No lookup kind: the message.
    edit.setDataField(QStringLiteral("Memo"));
    edit.ButtonClick();
    EXPECT_EQ(recorder_->lastText(), QStringLiteral("请先设置数据浏览结构!!"));

    // A structure: the chosen row's field of the same name is written.
    edit.setDataField(QStringLiteral("ItemCode"));
    onModal([](QWidget* w) {
        auto* sel = static_cast<TFrmSelect*>(w);
        // The row is chosen by moving the window's own data set; BtnOkClick then takes whichever
        // row is current. B01 is not the first row, so a default selection would not pass.
        sel->TblSelect()->locate(QStringLiteral("ItemCode"), QStringLiteral("B01"));
        sel->BtnOkClick();
    });
    edit.ButtonClick();
    ASSERT_TRUE(driver_.ran());
    EXPECT_EQ(rct.value("ItemCode").toString(), QStringLiteral("B01"));

    // The spelling window for "BPYWB", its kind "I" + the field.
    edit.setDataField(QStringLiteral("CName"));
    onModal([](QWidget* w) {
        auto* ime = static_cast<TFrmIME*>(w);
        EXPECT_EQ(ime->Kind(), QStringLiteral("ICName"));
        ime->EdtIME()->setText(QStringLiteral("HN"));
        ime->TakeRow();
    });
    edit.ButtonClick();
    EXPECT_EQ(rct.value("CName").toString(), QStringLiteral("华南实业"));
}

TEST_F(LookupWindowsTest, VerticalGridCellOpensTheSelectWindowOfItsField) {
    TWZRctStr rct;
    FieldDef code;
    code.name = QStringLiteral("ItemCode");
    rct.setFieldDefs({code});
    TRecordStructure s;
    s.MstSections.append(section(QStringLiteral("ItemCode"), QStringLiteral("编号"), true, true, QStringLiteral("BOpen")));
    rct.setStructure(s);
    rct.open();
    rct.append();
    rct.post();
    TWZDBVGrid grid;
    // The grid gets no columns of its own and no cell is selected, so the button acts on the data
    // set's single field. A02 is again not the first row, which shows that the located row is the
    // one written back.
    grid.setDataSet(&rct);
    grid.show();
    onModal([](QWidget* w) {
        auto* sel = static_cast<TFrmSelect*>(w);
        sel->TblSelect()->locate(QStringLiteral("ItemCode"), QStringLiteral("A02"));
        sel->BtnOkClick();
    });
    grid.EditButtonClick();
    ASSERT_TRUE(driver_.ran());
    EXPECT_EQ(rct.value("ItemCode").toString(), QStringLiteral("A02"));
}
