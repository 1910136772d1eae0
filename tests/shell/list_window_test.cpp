// The list window base: metadata, find, delete, rights, sorting, printing,
// layout and the activity log.
#include <QApplication>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include "components/export/export_open_ui.h"
#include "components/report/report_preview_window.h"
#include "list_test_support.h"
#include "shell/base_data_edit_dialog.h"
#include "foundation/data_modules.h"
#include "shell/find_data_dialog.h"
#include "shell/layout_editor_dialog.h"
#include "shell/list_base_grid_widget.h"
#include "shell/mdi_base_data_window.h"
#include "foundation/session.h"
#include "support/fixture.h"

using namespace qv;
using namespace qvtest;

namespace {

// The warehouse list as a list window of later issues builds it.
class StorageEdit : public TFrmBaseDataEdit {
public:
    // The line edits belong to Panel1, which deletes them; target is borrowed from the StorageList
    // that creates the dialog. Nothing here copies the record into the edits, so a test types each
    // value it wants stored.
    explicit StorageEdit(ListEditTarget* target, QWidget* parent) : TFrmBaseDataEdit(parent), target_(target) {
        auto* l = new QVBoxLayout(Panel1);
        EdtId = new QLineEdit(Panel1);
        EdtId->setObjectName("EdtId");
        EdtName = new QLineEdit(Panel1);
        EdtName->setObjectName("EdtName");
        l->addWidget(EdtId);
        l->addWidget(EdtName);
    }
    QLineEdit* EdtId;
    QLineEdit* EdtName;
    // Copies both texts into the current record before it is posted. An untouched edit is copied
    // as well, so its text replaces the value in the record.
    void BeforePostData() override {
        target_->dataSet().setValue("Id", EdtId->text());
        target_->dataSet().setValue("Name", EdtName->text());
    }

private:
    ListEditTarget* target_;
};

class StorageList : public TMDIBaseData {
public:
    // The object name must be the ModuleCode given to addListMetadata, as the window finds its
    // caption and layout by it. The edit target is made around the window's own data set, so the
    // dialog and the grid work on one set of rows.
    explicit StorageList(QWidget* parent = nullptr) : TMDIBaseData(parent) {
        setObjectName("FrmStorageData");
        ReportFile = "StorageData.rmf";
        HelpFile = "ckzl.htm";
        target_ = std::make_unique<ListEditTarget>(ADOqData());
    }
    int dialogsAsked = 0;
    // While false, CreateEditDialog counts the request and returns null, which lets a test see
    // that a button got that far without a dialog. When it is true driveDialog must be set,
    // because calling an empty std::function throws.
    bool openDialogs = false;
    std::function<void(StorageEdit&)> driveDialog;
    std::function<void(Database&)> beforeDelete;
    int canDeleteCalls = 0;

protected:
    QString DataStatement() override { return "SELECT * FROM Storage ORDER BY Id"; }
    TFrmBaseDataEdit* CreateEditDialog(int editMode) override {
        ++dialogsAsked;
        if (!openDialogs) return nullptr;
        auto* dlg = new StorageEdit(target_.get(), this);
        // Queued for when the dialog's modal loop runs, since the call that opens it does not
        // return until the dialog closes. With dlg as context the timer is dropped if the dialog
        // is deleted first.
        QTimer::singleShot(0, dlg, [this, dlg] { driveDialog(*dlg); });
        return dlg;
    }
    // The count lets the rights test prove that a refused right stops the deletion before this
    // guard is asked.
    bool CanDeleteRecord() override {
        ++canDeleteCalls;
        return canDeleteCode(CodeKind::Storage);
    }
    void BeforeDeleteRecord(Database& db) override {
        if (beforeDelete) beforeDelete(db);
    }

private:
    std::unique_ptr<ListEditTarget> target_;
};

// A second list for the log test; it gives no statement of its own and so leaves that to the base
// class.
class DepartmentList : public TMDIBaseData {
public:
    explicit DepartmentList(QWidget* parent = nullptr) : TMDIBaseData(parent) { setObjectName("FrmDepartmentData"); }

protected:
    bool CanDeleteRecord() override { return true; }
};

class ListWindowTest : public AcctSetFixture {
protected:
    void SetUp() override {
        AcctSetFixture::SetUp();
        // Metadata and rows are in place before a test calls open(). Remarks is hidden, so the
        // Storage list shows two of its three layout columns.
        addListMetadata(db(), "FrmStorageData", "仓库资料", "Storage",
                        {{"Id", "仓库编码", "编码", 80, "Edit", true},
                         {"Name", "仓库名称", "名称", 120, "Edit"},
                         {"Remarks", "备注", "备注", 100, "", false, false}});
        addListMetadata(db(), "FrmDepartmentData", "部门资料", "Department",
                        {{"Id", "部门名称", "部门", 100, "Edit", true}, {"Remarks", "备注", "备注", 100, ""}});
        addStorage(db(), "S01", "北仓");
        addStorage(db(), "S02", "南仓");
        addStorage(db(), "S03", "东仓");
    }
    void TearDown() override {
        // The window goes first, while the database it reads is still there. window_ is null if a
        // test already deleted the window, and deleting null does nothing.
        delete window_;
        AcctSetFixture::TearDown();
    }
    StorageList& open() {
        window_ = new StorageList;
        window_->show();
        // Lets the window lay itself out, so mouse positions mean something.
        QApplication::processEvents();
        return *window_;
    }
    // Reads the rows held by the window in the order shown, by row number, so the current record
    // stays where it is. stored() asks the database instead; comparing the two shows whether list
    // and table agree.
    QStringList listed(TMDIBaseData& w) {
        QStringList out;
        SqlDataSet& ds = w.ADOqData();
        for (int r = 0; r < ds.recordCount(); ++r) out << ds.valueAt(r, "Id").toString();
        return out;
    }
    QStringList stored() { return idsWhere(db(), "Storage", "", {}); }
    QString currentId(TMDIBaseData& w) { return w.ADOqData().value("Id").toString(); }
    // A mouse click (or double click) at a point of the grid, to whichever
    // part of it is there.
    static void clickGrid(ListGrid* g, const QPoint& at, bool twice = false) {
        // Events go to the child under the point, so the position is translated into that child's
        // coordinates. A failed ASSERT leaves just this helper; the test itself goes on.
        QWidget* target = g->childAt(at);
        ASSERT_NE(target, nullptr);
        QTest::mouseClick(target, Qt::LeftButton, {}, target->mapFrom(g, at));
        if (twice) QTest::mouseDClick(target, Qt::LeftButton, {}, target->mapFrom(g, at));
    }
    static QPoint titleOf(ListGrid* g, int column) { return g->CellRect(g->GridColOf(column), 0).center(); }
    static QPoint cellOf(ListGrid* g, int column, int row) {
        return g->CellRect(g->GridColOf(column), g->GridRowOf(row)).center();
    }
    // Runs `action` (which opens the find dialog modally) and drives the
    // dialog with `drive` once it is up.
    void withFindDialog(const std::function<void()>& action, const std::function<void(TFrmFindData&)>& drive) {
        bool driven = false;
        // Set up before action runs, because action blocks in the dialog's modal loop and the
        // timer fires inside it. If no find dialog is up, the ASSERT leaves the lambda early,
        // driven stays false and the check at the end fails.
        QTimer::singleShot(0, [&] {
            auto* dlg = qobject_cast<TFrmFindData*>(QApplication::activeModalWidget());
            ASSERT_NE(dlg, nullptr);
            driven = true;
            drive(*dlg);
        });
        action();
        EXPECT_TRUE(driven);
    }

    QPointer<StorageList> window_;
};

TEST_F(ListWindowTest, OpensWithCaptionColumnsCountAndEnterRow) {
    StorageList& w = open();
    EXPECT_EQ(w.windowTitle(), "仓库资料");
    EXPECT_EQ(w.ModuleCode(), "FrmStorageData");
    EXPECT_EQ(w.TableCode(), "Storage");
    EXPECT_EQ(w.KeyColumn(), "Id");
    EXPECT_EQ(session().CurrentModuleName, "仓库资料");
    EXPECT_EQ(listed(w), (QStringList{"S01", "S02", "S03"}));
    EXPECT_EQ(w.Lbreco->text(), "记录数:3");
    // Visible columns only, with their titles and widths.
    ASSERT_EQ(w.DBGrid1->columnCount(), 2);
    EXPECT_EQ(w.DBGrid1->title(0), "仓库编码");
    EXPECT_EQ(w.DBGrid1->title(1), "仓库名称");
    EXPECT_EQ(w.DBGrid1->Columns().Items(1)->Width(), 120);
    EXPECT_EQ(w.DBGrid1->model()->data(w.DBGrid1->model()->index(1, 1)).toString(), "南仓");
    EXPECT_TRUE(w.DBGrid1->ReadOnly());
    EXPECT_EQ(w.BtAdd->text(), "新增(&A)");
    EXPECT_EQ(w.BtDelete->toolTip(), "删除当前记录,快捷键[Alt+D]");
    const Row log = db().row("SELECT UseCode, ModuleCode, Type FROM SystemLog ORDER BY LogId DESC LIMIT 1");
    EXPECT_EQ(log.value("ModuleCode").toString(), "仓库资料");
    EXPECT_EQ(log.value("Type").toString(), "进入");
    EXPECT_EQ(log.value("UseCode").toString(), "admin");
}

TEST_F(ListWindowTest, WindowWithoutLayoutStaysEmpty) {
    // Removes the link from module to layout but keeps the caption row, so the log entry can still
    // carry the window's name.
    db().execute("DELETE FROM ModuleTable WHERE ModuleCode = 'FrmStorageData'");
    StorageList& w = open();
    EXPECT_FALSE(w.isLayoutLoaded());
    EXPECT_FALSE(w.ADOqData().isActive());
    EXPECT_EQ(w.DBGrid1->columnCount(), 0);
    EXPECT_EQ(w.Lbreco->text(), "记录数:0");
    // The "进入" row is written all the same.
    EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM SystemLog WHERE ModuleCode = '仓库资料' AND Type = '进入'").toInt(), 1);
}

TEST_F(ListWindowTest, TwoListWindowsLogTheirOwnModuleNames) {
    QMdiArea area;
    area.resize(1000, 700);
    area.show();
    auto* storage = new StorageList;
    auto* dept = new DepartmentList;
    QMdiSubWindow* s1 = area.addSubWindow(storage);
    QMdiSubWindow* s2 = area.addSubWindow(dept);
    s1->show();
    s2->show();
    EXPECT_EQ(storage->windowTitle(), "仓库资料");
    EXPECT_EQ(dept->windowTitle(), "部门资料");
    // Escape in the grid closes the window and its frame.
    QTest::keyClick(storage->DBGrid1, Qt::Key_Escape);
    dept->BtExit->click();
    // Delivers the posted deletions by hand, since no event loop runs in the test; otherwise the
    // closed frames could still be listed below.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    QStringList rows;
    for (const Row& r : db().rows("SELECT ModuleCode, Type FROM SystemLog ORDER BY LogId"))
        rows << r.value("ModuleCode").toString() + "/" + r.value("Type").toString();
    // The department window is opened last and so is the latest to set the session's current
    // module. The storage window closes after that and must still log its own name, not the one in
    // the session.
    EXPECT_EQ(rows, (QStringList{"仓库资料/进入", "部门资料/进入", "仓库资料/退出", "部门资料/退出"}));
    EXPECT_TRUE(area.subWindowList().isEmpty());
}

// --- delete -------------------------------------------------------------------

TEST_F(ListWindowTest, DeleteAsksAndRemovesTheRecord) {
    StorageList& w = open();
    w.ADOqData().locate("Id", "S02");

    // The grid's own Delete key deletes nothing in a list: only the button
    // does, under its right and in its transaction.
    w.DBGrid1->setFocus();
    QTest::keyClick(w.DBGrid1, Qt::Key_Delete);
    EXPECT_TRUE(msgs().shown().isEmpty());
    EXPECT_EQ(listed(w), (QStringList{"S01", "S02", "S03"}));
    EXPECT_FALSE(w.ADOqData().hasPendingChanges());

    msgs().answer(Messages::Button::Cancel);
    w.BtDelete->click();
    ASSERT_EQ(msgs().shown().size(), 1);
    const auto& q = msgs().shown().first();
    EXPECT_EQ(q.text, "是否删除此记录？");
    EXPECT_EQ(q.caption, "询问");
    EXPECT_EQ(q.icon, Messages::Icon::Question);
    EXPECT_EQ(q.buttons, (QList<Messages::Button>{Messages::Button::Ok, Messages::Button::Cancel}));
    EXPECT_EQ(stored(), (QStringList{"S01", "S02", "S03"}));
    EXPECT_EQ(w.Lbreco->text(), "记录数:3");

    msgs().answer(Messages::Button::Ok);
    w.BtDelete->click();
    EXPECT_EQ(stored(), (QStringList{"S01", "S03"}));
    EXPECT_EQ(listed(w), (QStringList{"S01", "S03"}));
    EXPECT_EQ(currentId(w), "S03");  // the record that followed
    EXPECT_EQ(w.Lbreco->text(), "记录数:2");
    EXPECT_EQ(msgs().shown().size(), 2);
}

TEST_F(ListWindowTest, DeletingTheOnlyRecordLeavesAnEmptyList) {
    db().execute("DELETE FROM Storage WHERE Id <> 'S01'");
    StorageList& w = open();
    msgs().answer(Messages::Button::Ok);
    w.BtDelete->click();
    EXPECT_TRUE(stored().isEmpty());
    EXPECT_TRUE(w.ADOqData().isEmpty());
    EXPECT_EQ(w.Lbreco->text(), "记录数:0");
}

TEST_F(ListWindowTest, FailingDeleteRollsBackTheHookAndTheDeletion) {
    // The database refuses the deletion after the hook has written.
    db().execute("CREATE TRIGGER no_delete BEFORE DELETE ON Storage BEGIN SELECT RAISE(ABORT, 'refused'); END");
    StorageList& w = open();
    w.ADOqData().locate("Id", "S02");
    // Runs inside the delete transaction before the trigger refuses, so its Department row has to
    // vanish with the rollback.
    w.beforeDelete = [](Database& d) { d.execute("INSERT INTO Department (Id) VALUES ('hook')"); };
    msgs().answer(Messages::Button::Ok);
    w.BtDelete->click();

    EXPECT_EQ(msgs().lastText(), "删除出错！");
    EXPECT_EQ(msgs().shown().last().caption, "信息");
    EXPECT_EQ(stored(), (QStringList{"S01", "S02", "S03"}));
    EXPECT_FALSE(db().exists("SELECT 1 FROM Department WHERE Id = 'hook'"));
    EXPECT_EQ(listed(w), (QStringList{"S01", "S02", "S03"}));
    EXPECT_EQ(w.Lbreco->text(), "记录数:3");
    // A transaction left open would take in the work that follows, so the depth must be back at
    // zero after the failure.
    EXPECT_EQ(db().transactionDepth(), 0);

    // A hook that fails by itself rolls back the same way.
    db().execute("DROP TRIGGER no_delete");
    // The first insert succeeds and the second fails on a missing table, so the rollback has
    // something to undo before the delete is even reached.
    w.beforeDelete = [](Database& d) {
        d.execute("INSERT INTO Department (Id) VALUES ('hook')");
        d.execute("INSERT INTO NoSuchTable VALUES (1)");
    };
    msgs().answer(Messages::Button::Ok);
    w.BtDelete->click();
    EXPECT_EQ(msgs().lastText(), "删除出错！");
    EXPECT_EQ(stored(), (QStringList{"S01", "S02", "S03"}));
    EXPECT_FALSE(db().exists("SELECT 1 FROM Department WHERE Id = 'hook'"));
}

TEST_F(ListWindowTest, DeleteGuardRefusesBeforeTheQuestion) {
    // Quantity is 0, and the warehouse is refused all the same: the row's existence counts, not
    // the amount in it.
    db().execute("INSERT INTO GoodsStock (GoodsId, StorageNo, Quantity) VALUES ('G1', 'S01', 0)");
    StorageList& w = open();
    w.ADOqData().locate("Id", "S01");
    w.BtDelete->click();
    EXPECT_EQ(msgs().texts(), QStringList{"该仓库还有数据,不能删除!"});
    EXPECT_EQ(stored(), (QStringList{"S01", "S02", "S03"}));
}

TEST_F(ListWindowTest, BaseRefusesDeletionForListsWithoutARule) {
    // Shares the Storage metadata but does not override CanDeleteRecord, so the base answer
    // applies: the click ends without a question, a message or a change.
    class NoRule : public TMDIBaseData {
    public:
        NoRule() { setObjectName("FrmStorageData"); }
    };
    QPointer<NoRule> w = new NoRule;
    w->show();
    w->BtDelete->click();
    EXPECT_TRUE(msgs().shown().isEmpty());
    EXPECT_EQ(stored(), (QStringList{"S01", "S02", "S03"}));
    delete w;
}

// --- rights -------------------------------------------------------------------

TEST_F(ListWindowTest, RefusedRightsShowTheirMessageAndChangeNothing) {
    // right names the right refused to the user, text the one message expected, and act the
    // gesture that needs the right. One right can appear several times, reached by a button, a
    // menu entry or a direct call.
    struct Case {
        const char* right;
        const char* text;
        std::function<void(StorageList&)> act;
    } const cases[] = {
        {"RAdd", "对不起,你没有新增权限!", [](StorageList& w) { w.BtAdd->click(); }},
        {"REdit", "对不起,你没有修改权限!", [](StorageList& w) { w.BtEdit->click(); }},
        {"REdit", "对不起,你没有修改权限!",
         [](StorageList& w) {
             // A double click on a record is the edit button.
             clickGrid(w.DBGrid1, cellOf(w.DBGrid1, 0, 1), true);
         }},
        {"RDelete", "对不起,你没有删除权限!", [](StorageList& w) { w.BtDelete->click(); }},
        {"RBrow", "对不起,你没有查询权限!", [](StorageList& w) { w.BtFind->click(); }},
        {"RPrint", "对不起,你没有打印权限!", [](StorageList& w) { EXPECT_FALSE(w.PopupMenu2Popup()); }},
        {"RPrint", "对不起,你没有打印权限!", [](StorageList& w) { w.NPrint->trigger(); }},
        {"RFace", "对不起,你没有表格列权限!", [](StorageList& w) { EXPECT_FALSE(w.BtInterfaceClick()); }},
        {"RFace", "对不起,你没有表格列权限!", [](StorageList& w) { w.N1->trigger(); }},
        {"RFace", "对不起,你没有表格列权限!", [](StorageList& w) { w.N2->trigger(); }},
    };
    loginAs("clerk");
    // A refused print must not get as far as the report, so a call of this handler is a failure.
    // The empty handler set after the loop takes it out again.
    setListReportHandler([](ListReportAction, const ListReportJob&, QWidget*) { FAIL() << "printed"; });
    const QList<Row> layoutBefore = db().rows("SELECT * FROM TableStructure ORDER BY Id");
    for (const Case& c : cases) {
        // Clears the refusal of the case before, so that each round refuses just the right it is
        // about.
        db().execute("DELETE FROM UserModule WHERE UseCode = 'clerk'");
        refuseRight("FrmStorageData", c.right);
        StorageList& w = open();
        w.openDialogs = true;
        w.driveDialog = [](StorageEdit&) { ADD_FAILURE() << "edit dialog opened"; };
        // Leaves the grid in an order that differs from the stored one. A layout save that slipped
        // past the rights check would then change TableStructure and be caught by the comparison
        // below.
        w.DBGrid1->Columns().Move(1, 0);
        // S02 is row 1, the row the double-click case hits, so the current record must be S02
        // after each case.
        w.ADOqData().locate("Id", "S02");
        msgs().clear();
        c.act(w);
        EXPECT_EQ(msgs().texts(), QStringList{c.text}) << c.right;
        EXPECT_EQ(w.dialogsAsked, 0) << c.right;
        EXPECT_EQ(w.canDeleteCalls, 0) << c.right;
        EXPECT_EQ(stored(), (QStringList{"S01", "S02", "S03"})) << c.right;
        EXPECT_EQ(listed(w), (QStringList{"S01", "S02", "S03"})) << c.right;
        EXPECT_EQ(currentId(w), "S02") << c.right;
        EXPECT_EQ(db().rows("SELECT * FROM TableStructure ORDER BY Id"), layoutBefore) << c.right;
        delete window_;
    }
    setListReportHandler({});

    // With the rights the same buttons go on to their work.
    db().execute("DELETE FROM UserModule WHERE UseCode = 'clerk'");
    StorageList& w = open();
    msgs().clear();
    w.BtAdd->click();
    w.BtEdit->click();
    // openDialogs is false in a new window, so both requests are counted, no dialog comes up and
    // no message is expected.
    EXPECT_EQ(w.dialogsAsked, 2);
    EXPECT_TRUE(msgs().shown().isEmpty());
}

// --- add and edit ---------------------------------------------------------------

TEST_F(ListWindowTest, AddAndEditWriteThroughTheEditDialog) {
    StorageList& w = open();
    w.openDialogs = true;
    w.ADOqData().locate("Id", "S02");
    // EditMode is 1 when the dialog was opened to add and 2 when it was opened to edit; the second
    // half checks the other value.
    w.driveDialog = [](StorageEdit& d) {
        EXPECT_EQ(d.EditMode, 1);
        d.EdtId->setText("S04");
        d.EdtName->setText("西仓");
        d.BtSaveExit->click();
    };
    w.BtAdd->click();
    EXPECT_EQ(stored(), (QStringList{"S01", "S02", "S03", "S04"}));
    EXPECT_EQ(db().scalar("SELECT Name FROM Storage WHERE Id = 'S04'").toString(), "西仓");
    EXPECT_EQ(w.Lbreco->text(), "记录数:4");
    EXPECT_EQ(currentId(w), "S02");  // back on the record that was current
    // The new row carries the autonumber the database gave it.
    ASSERT_TRUE(w.ADOqData().locate("Id", "S04"));
    EXPECT_EQ(w.ADOqData().value("AutoId").toLongLong(),
              db().scalar("SELECT AutoId FROM Storage WHERE Id = 'S04'").toLongLong());

    w.ADOqData().locate("Id", "S01");
    w.driveDialog = [](StorageEdit& d) {
        EXPECT_EQ(d.EditMode, 2);
        // The code is typed again although it does not change, because BeforePostData writes both
        // texts into the record.
        d.EdtId->setText("S01");
        d.EdtName->setText("北仓二");
        d.BtSaveExit->click();
    };
    w.BtEdit->click();
    EXPECT_EQ(db().scalar("SELECT Name FROM Storage WHERE Id = 'S01'").toString(), "北仓二");
    EXPECT_EQ(w.ADOqData().value("Name").toString(), "北仓二");
}

TEST_F(ListWindowTest, FailedSaveKeepsTheRecordPendingAndTheListTrue) {
    StorageList& w = open();
    w.openDialogs = true;
    w.ADOqData().locate("Id", "S01");
    bool retried = false;
    // Runs inside the click below: the first save meets the duplicate code and leaves the dialog
    // open with the record still in edit, then a second save in the same dialog succeeds. retried
    // shows that the script ran to its end.
    w.driveDialog = [&](StorageEdit& d) {
        d.EdtId->setText("S02");  // a code another warehouse has
        d.EdtName->setText("重复");
        d.BtSaveExit->click();
        EXPECT_TRUE(d.isVisible());
        EXPECT_EQ(w.ADOqData().state(), DataSet::Edit);
        EXPECT_EQ(w.ADOqData().value("Id").toString(), "S02");
        // Corrected and saved again.
        d.EdtId->setText("S09");
        d.BtSaveExit->click();
        retried = true;
    };
    w.BtEdit->click();
    EXPECT_TRUE(retried);
    EXPECT_EQ(msgs().texts(), QStringList{"存盘失败！"});
    EXPECT_EQ(stored(), (QStringList{"S02", "S03", "S09"}));
    // S09 stays in first place, where S01 was, as saving does not sort the list again; stored()
    // orders by Id and has it last.
    EXPECT_EQ(listed(w), (QStringList{"S09", "S02", "S03"}));

    // A failed add that is then abandoned leaves no row behind.
    w.driveDialog = [](StorageEdit& d) {
        d.EdtId->setText("S03");
        d.BtSaveExit->click();
        d.BtCancelExit->click();
    };
    // The add fails on the existing code S03 and is cancelled, which must remove the inserted row
    // from the list as well, without touching the earlier change to S09.
    w.BtAdd->click();
    EXPECT_EQ(listed(w), (QStringList{"S09", "S02", "S03"}));
    EXPECT_EQ(w.Lbreco->text(), "记录数:3");
    EXPECT_FALSE(w.ADOqData().hasPendingChanges());
}

// --- find ---------------------------------------------------------------------

TEST_F(ListWindowTest, FindCancelKeepsTheListWhileEscapeShowsAllRows) {
    StorageList& w = open();
    // Adds one condition on the second column, the name, and leaves the dialog open, so each
    // caller decides how it is closed.
    auto pickName = [](TFrmFindData& d, const QString& value) {
        d.selectColumn(1);
        d.Edit1->setText(value);
        d.BtAdd->click();
    };
    withFindDialog([&] { w.BtFind->click(); },
                   [&](TFrmFindData& d) {
                       EXPECT_EQ(d.TableCode, "Storage");
                       pickName(d, "南仓");
                       d.BtOk->click();
                   });
    EXPECT_EQ(listed(w), QStringList{"S02"});
    EXPECT_EQ(w.Lbreco->text(), "记录数:1");

    withFindDialog([&] { w.BtFind->click(); },
                   [&](TFrmFindData& d) {
                       pickName(d, "北仓");
                       d.BtCancel->click();
                   });
    // Cancel drops the new condition and keeps the earlier find in force, so S02 still stands and
    // not S01.
    EXPECT_EQ(listed(w), QStringList{"S02"});

    withFindDialog([&] { w.BtFind->click(); },
                   [&](TFrmFindData& d) {
                       pickName(d, "北仓");
                       QTest::keyClick(d.Edit1, Qt::Key_Escape);
                   });
    EXPECT_EQ(listed(w), (QStringList{"S01", "S02", "S03"}));
    EXPECT_EQ(w.Lbreco->text(), "记录数:3");

    // A quote in the typed value is only a value.
    addStorage(db(), "S'4", "O'Neil");
    // The row was stored after the window opened, so finding it also shows that a find reads the
    // database again and does not filter the loaded rows.
    withFindDialog([&] { w.BtFind->click(); },
                   [&](TFrmFindData& d) {
                       pickName(d, "O'Neil");
                       d.BtOk->click();
                   });
    EXPECT_EQ(listed(w), QStringList{"S'4"});
    EXPECT_TRUE(msgs().shown().isEmpty());
}

// --- sorting ------------------------------------------------------------------

TEST_F(ListWindowTest, TitleClicksSortAscendingDescendingAscending) {
    // Compared byte by byte Gamma would come before alpha and beta, since capitals sort first;
    // without regard to case the order is alpha, beta, Gamma, or S03, S01, S02.
    db().execute("UPDATE Storage SET Name = CASE Id WHEN 'S01' THEN 'beta' WHEN 'S02' THEN 'Gamma' ELSE 'alpha' END");
    StorageList& w = open();
    const QPoint nameTitle = titleOf(w.DBGrid1, 1);
    const QPoint codeTitle = titleOf(w.DBGrid1, 0);

    struct Step {
        QPoint at;
        const char* codeTitle;
        const char* nameTitle;
        QStringList order;
    } const steps[] = {
        // Names compare without letter case.
        {nameTitle, "仓库编码", "仓库名称▲", {"S03", "S01", "S02"}},
        {nameTitle, "仓库编码", "仓库名称▼", {"S02", "S01", "S03"}},
        {nameTitle, "仓库编码", "仓库名称▲", {"S03", "S01", "S02"}},
        // Another column takes the mark.
        {codeTitle, "仓库编码▲", "仓库名称", {"S01", "S02", "S03"}},
        {codeTitle, "仓库编码▼", "仓库名称", {"S03", "S02", "S01"}},
    };
    // The steps share one window and each starts from the sort the last one left, so their order
    // matters: the same title click means descending in the second step and ascending in the
    // third.
    for (const Step& s : steps) {
        clickGrid(w.DBGrid1, s.at);
        EXPECT_EQ(w.DBGrid1->title(0), s.codeTitle);
        EXPECT_EQ(w.DBGrid1->title(1), s.nameTitle);
        EXPECT_EQ(listed(w), s.order);
    }
    EXPECT_EQ(w.SortField, "Id");
}

// --- print, export, layout -------------------------------------------------------

TEST_F(ListWindowTest, PrintAfterAFindPrintsTheFoundRowsUnderTheirPrintNames) {
    StorageList& w = open();
    withFindDialog([&] { w.BtFind->click(); },
                   [&](TFrmFindData& d) {
                       // A code containing 0 matches all three rows; the second condition, on the
                       // name, narrows them to S03, so both must hold together.
                       d.selectColumn(0);
                       d.Edit1->setText("0");  // the code column: contains
                       d.BtAdd->click();
                       d.selectColumn(1);
                       d.Edit1->setText("东仓");
                       d.BtAdd->click();
                       d.BtOk->click();
                   });
    ASSERT_EQ(listed(w), QStringList{"S03"});

    QList<ListReportAction> actions;
    QStringList fields;
    QStringList ids;
    QString templateFile;
    // actions grows with each call while the other values are overwritten, so the field and row
    // checks further down see the last job, the design one.
    setListReportHandler([&](ListReportAction a, const ListReportJob& job, QWidget*) {
        actions << a;
        templateFile = job.templateFile;
        fields = job.data->fieldNames();
        ids.clear();
        for (int r = 0; r < job.data->recordCount(); ++r) ids << job.data->valueAt(r, 0).toString();
    });
    EXPECT_TRUE(w.PopupMenu2Popup());
    w.NPrint->trigger();
    w.N4->trigger();
    w.N5->trigger();
    // Taken out before the test ends, because the handler holds references to local variables.
    setListReportHandler({});
    EXPECT_EQ(actions, (QList<ListReportAction>{ListReportAction::Print, ListReportAction::Preview,
                                                ListReportAction::Design}));
    EXPECT_EQ(fields, (QStringList{"编码", "名称"}));  // visible columns only
    EXPECT_EQ(ids, QStringList{"S03"});
    EXPECT_EQ(QFileInfo(templateFile).fileName(), "StorageData.rmf");
    EXPECT_EQ(QFileInfo(templateFile).dir().dirName(), "Report");
}

TEST_F(ListWindowTest, PrintLimitHoldsForTheListsOwnStatementOnly) {
    ListBase list(db());
    list.loadCaption("FrmStorageData");
    ASSERT_TRUE(list.loadLayout());
    list.PrintRowLimit = 2;
    list.open("SELECT * FROM Storage ORDER BY Id");
    SqlDataSet print;
    list.openPrintData(print);
    EXPECT_EQ(print.recordCount(), 2);

    Condition all;
    // bind keeps the value apart and returns the text that stands for it in the clause. The
    // condition matches all three rows, so a count of 3 shows that the limit of 2 was not applied
    // to a find.
    all.addClause("Id LIKE " + all.bind("S%"));
    list.applyFind(all);
    list.openPrintData(print);
    EXPECT_EQ(print.recordCount(), 3);

    // Back on its own statement the list prints as it shows, limit included.
    list.open("SELECT * FROM Storage ORDER BY Id");
    EXPECT_TRUE(list.FindCondition.isEmpty());
    list.openPrintData(print);
    EXPECT_EQ(print.recordCount(), 2);
}

TEST_F(ListWindowTest, PreviewLaysTheListTemplateOverThePrintQuery) {
    StorageList& w = open();
    QString shown;
    QStringList texts;
    // The preview makes its pages as it shows them; once made, it is closed.
    QTimer poll;
    // The poll runs while the menu action is blocked in the preview. It skips windows that are not
    // a visible, finished preview, reads the title and the first page, then closes the preview,
    // which lets the action return.
    QObject::connect(&poll, &QTimer::timeout, [&] {
        for (QWidget* top : QApplication::topLevelWidgets()) {
            auto* preview = qobject_cast<report::TfrmNetScapePreview*>(top);
            if (!preview || !preview->isVisible() || preview->state() != report::TfrmNetScapePreview::State::Finished)
                continue;
            shown = preview->windowTitle();
            texts = preview->Page(1).texts();
            preview->close();
        }
    });
    poll.start(10);
    w.N4->trigger();
    poll.stop();
    // The template installed with the program was read and previewed.
    EXPECT_EQ(shown, "仓库资料 - 共 1 页");
    for (const char* text : {"S01", "北仓", "S03", "东仓"})
        EXPECT_TRUE(texts.contains(QString::fromUtf8(text))) << text << " in " << texts.join('|').toStdString();
    EXPECT_TRUE(msgs().shown().isEmpty()) << msgs().lastText().toStdString();
}

TEST_F(ListWindowTest, SpreadsheetExportWritesTheVisibleColumns) {
    QTemporaryDir dir;
    QStringList opened;
    // Replaces the opening of the finished file with a note of its name, so no other program is
    // started by the test.
    setExportedFileOpener([&](const QString& f) { opened << f; });
    StorageList& w = open();
    QString suggested;
    // Answers in place of the file dialog and keeps the suggested name, which is expected to be
    // the window's caption with .xlsx.
    w.askExportFileName = [&](const QString& s) {
        suggested = s;
        return dir.filePath("list.xlsx");
    };
    w.Excel1->trigger();
    setExportedFileOpener({});
    EXPECT_EQ(suggested, "仓库资料.xlsx");
    EXPECT_TRUE(QFileInfo::exists(dir.filePath("list.xlsx")));
    EXPECT_EQ(opened, QStringList{dir.filePath("list.xlsx")});
}

TEST_F(ListWindowTest, LayoutSaveKeepsTheNewOrderAndWidths) {
    StorageList& w = open();
    w.DBGrid1->Columns().Move(1, 0);        // Name first, as a title drag leaves it
    w.DBGrid1->Columns().Items(1)->SetWidth(95);  // Id
    w.N1->trigger();
    EXPECT_TRUE(msgs().shown().isEmpty());
    const auto order = [&](const char* code) {
        return db().row("SELECT TableOrder, ColumnsLength FROM TableStructure WHERE TableCode = 'Storage' AND "
                        "ColumnsCode = :c", {{"c", QString::fromUtf8(code)}});
    };
    EXPECT_EQ(order("Name").value("TableOrder").toInt(), 1);
    EXPECT_EQ(order("Id").value("TableOrder").toInt(), 2);
    EXPECT_EQ(order("Id").value("ColumnsLength").toInt(), 95);
    EXPECT_EQ(order("Remarks").value("TableOrder").toInt(), 3);  // hidden: untouched
    // Deleting the window makes the next open() read the layout from the database, so the new
    // order cannot come from the old grid.
    delete window_;

    StorageList& again = open();
    EXPECT_EQ(again.DBGrid1->title(0), "仓库名称");
    EXPECT_EQ(again.DBGrid1->title(1), "仓库编码");

    // The layout editor's new layout is shown at once.
    bool edited = false;
    QTimer::singleShot(0, [&] {
        auto* editor = qobject_cast<TFrmSetInterface*>(QApplication::activeModalWidget());
        ASSERT_NE(editor, nullptr);
        SqlDataSet& rows = editor->data().dataSet();
        // If the column is missing the editor is closed at once; returning with it open would
        // leave the menu action waiting in its modal loop.
        if (!rows.locate("ColumnsName", "仓库名称")) {
            ADD_FAILURE() << "the editor does not offer the column";
            editor->BitBtn2->click();
            return;
        }
        rows.edit();
        rows.setValue("IsVisible", false);
        rows.post();
        editor->BitBtn1->click();
        edited = true;
    });
    again.N2->trigger();
    EXPECT_TRUE(edited);
    ASSERT_EQ(again.DBGrid1->columnCount(), 1);
    EXPECT_EQ(again.DBGrid1->title(0), "仓库编码");
}

}  // namespace
