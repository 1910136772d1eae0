// The list windows offscreen: opening from the main menu, the in-use
// refusals of their delete buttons, the account list's edit refusal, the
// partner list's tree and quick find, the category assignment, the switches
// kept at close and the rights of every button.
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPushButton>
#include <QTableView>
#include <QToolButton>
#include <QTreeWidget>

#include "masterdata/account_list_window.h"
#include "masterdata/category_tree_dialog.h"
#include "masterdata/category_tree_nodes_ui.h"
#include "masterdata/category_tree_registration_ui.h"
#include "masterdata/client_edit_dialog.h"
#include "masterdata/client_list_window.h"
#include "masterdata/codelist_list_window.h"
#include "masterdata/department_list_window.h"
#include "masterdata/employee_list_window.h"
#include "masterdata/partner_registration_ui.h"
#include "masterdata/storage_edit_dialog.h"
#include "masterdata/storage_list_window.h"
#include "masterdata/supplier_edit_dialog.h"
#include "masterdata/supplier_list_window.h"
#include "partner_test_support.h"
#include "picker_test_support.h"
#include "shell/command_registry.h"
#include "shell/list_base_grid_widget.h"
#include "shell/login.h"
#include "shell/main_window.h"
#include "foundation/session.h"

using namespace qv;
using qvtest::countOf;
using qvtest::onNextModal;

namespace {

// Drives the list windows as a user would, through menu entries, buttons and click handlers, then
// checks the rows shown, the messages and the database. A test seeds its tables, calls open() to
// show a window, and uses select() to put the data set on the row that a button will act on. Edit
// dialogs run modally inside the click, so onNextModal has to be set before it. Messages pile up
// in msgs(), so tests clear it before they compare the whole list of texts.
class PartnerListWindowTest : public qvtest::AcctSetFixture {
protected:
    void SetUp() override {
        AcctSetFixture::SetUp();
        registerCategoryTreeWindows();
    }
    // The registrations made in SetUp are dropped before the base class takes its own state down,
    // so that they do not carry over into the next test.
    void TearDown() override {
        commands().clearRegistrations();
        AcctSetFixture::TearDown();
    }
    // Shows a list window (its set-up runs) and keeps it until the test ends.
    template <class W>
    W& open() {
        auto* w = new W;
        windows_.emplace_back(w);
        // The vector owns the window. If closing also deleted it, the unique_ptr would delete it a
        // second time.
        w->setAttribute(Qt::WA_DeleteOnClose, false);
        w->show();
        // Lets events posted by show() run, so the caller gets a window that has finished its
        // queued work.
        QCoreApplication::processEvents();
        return *w;
    }
    // Moves the data set's current row, which the edit and delete buttons work on. It returns
    // false when no row has the code, hence the ASSERT_TRUE around the calls.
    static bool select(TMDIBaseData& w, const QString& code) {
        return w.ADOqData().locate(QStringLiteral("Id"), code, LocateOption::CaseInsensitive);
    }
    // Reads the rows held by the data set in list order, so a comparison checks both the filter
    // and the sorting.
    static QStringList shownIds(TMDIBaseData& w) {
        QStringList ids;
        for (int r = 0; r < w.ADOqData().recordCount(); ++r)
            ids << w.ADOqData().valueAt(r, QStringLiteral("Id")).toString();
        return ids;
    }
    // Being a member, this is destroyed with the fixture object, which is after TearDown has run.
    std::vector<std::unique_ptr<QWidget>> windows_;
};

}  // namespace

TEST_F(PartnerListWindowTest, EveryListOpensFromTheMainMenu) {
    db().execute(QStringLiteral("UPDATE AcctInfo SET IfAlert = 0, IsFirstIn = 0"));
    db().execute(QStringLiteral("INSERT INTO Storage (Id, Name) VALUES ('CK1', '一号库')"));
    registerRecordWindows();
    session().CurrentUserCode.clear();
    // These hooks stand in for the login and the business date dialogs, which would otherwise wait
    // for input. The login uses an empty password.
    TFrmMain::loginDialog() = [] { return LoginCheck(qv::db()).login(QStringLiteral("admin"), QString()); };
    TFrmMain::businessDateDialog() = [] { session().WorkDate = QDateTime(QDate(2026, 12, 14), QTime()); };
    {
        // The inner block destroys the main window before the hooks are reset below.
        TFrmMain main;
        main.resize(1200, 900);
        main.show();
        // The session may open only once the event loop runs, so this polls instead of checking
        // once right after show().
        QTRY_VERIFY(main.isSessionOpen());
        // The window class serves to find the opened child again, and inMenu chooses between
        // triggering the menu action and running the command directly.
        struct Entry {
            const char* command;
            const char* windowClass;
            const char* caption;
            bool inMenu;
        };
        const Entry entries[] = {
            {"NClientSet", "TFrmClientData", "往来单位", true},
            // Its menu item is hidden; the command still opens it.
            {"NSupplierSet", "TFrmSupplierData", "供应商资料", false},
            {"NDepartmentData", "TFrmDepartmentData", "部门资料", true},
            {"NOperationerSet", "TFrmOperationerData", "员工资料", true},
            {"NStorageSet", "TFrmStorageData", "仓库资料", true},
            // The accounts ("帐户资料") and the small code lists.
            {"NAccountSet", "TFrmAccountData", "现金银行设置", true},
            {"NFareSet", "TFrmFareData", "费用设置", true},
            {"N37", "TFrmBriefSetData", "摘要设置", true},
            {"NOtherTypeSet", "TFrmOtherTypeData", "其他收支设置", true},
            {"NPayModeSet", "TFrmPayModeData", "币种汇率", true},
        };
        for (const Entry& e : entries) {
            SCOPED_TRACE(e.command);
            const QString id = QLatin1String(e.command);
            EXPECT_TRUE(main.isCommandAvailable(id));
            if (e.inMenu) {
                QAction* action = main.menuAction(id);
                ASSERT_NE(action, nullptr);
                EXPECT_TRUE(action->isEnabled());
                EXPECT_TRUE(main.menuOf(QStringLiteral("MenuData"))->actions().contains(action));
                action->trigger();
            } else {
                main.runCommand(id);
            }
            // The lookup goes by class name. A command that opened nothing, or a window that is
            // not a list, gives null here and stops the test.
            auto* list = qobject_cast<TMDIBaseData*>(main.findMdiChild(QLatin1String(e.windowClass)));
            ASSERT_NE(list, nullptr);
            EXPECT_TRUE(list->isVisible());
            EXPECT_EQ(list->windowTitle(), QString::fromUtf8(e.caption));
            EXPECT_TRUE(list->isLayoutLoaded());
            EXPECT_GT(list->DBGrid1->columnCount(), 0);
        }
        // The loop leaves its windows open, so the warehouse list can be looked up again. Its
        // label must count the one warehouse inserted at the start.
        auto* storage = qobject_cast<TMDIBaseData*>(main.findMdiChild(QStringLiteral("TFrmStorageData")));
        EXPECT_EQ(storage->ADOqData().recordCount(), 1);
        EXPECT_EQ(storage->Lbreco->text(), QStringLiteral("记录数:1"));
        // The supplier list's menu item is there but hidden.
        EXPECT_FALSE(main.menuAction(QStringLiteral("NSupplierSet"))->isVisible());
        // Menu texts are checked apart from window captions because they can differ: NAccountSet
        // reads 帐户资料 in the menu but opens a window titled 现金银行设置.
        QStringList captions;
        for (const char* id : {"NAccountSet", "NFareSet", "NOtherTypeSet", "NPayModeSet", "N37"})
            captions << main.menuAction(QLatin1String(id))->text();
        EXPECT_EQ(captions, (QStringList{"帐户资料", "费用设置", "其他收支设置", "币种汇率", "摘要设置"}));
        main.mdiArea()->closeAllSubWindows();
        // Objects given to deleteLater stay alive until this event is delivered. Delivering it now
        // keeps the lookups below from finding a window of the first round.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

        // The accounts need the browse right; the code lists check none.
        refuseRight(QStringLiteral("frmAccountData"), QStringLiteral("RBrow"));
        refuseRight(QStringLiteral("FrmFareData"), QStringLiteral("RBrow"));
        msgs().clear();
        main.menuAction(QStringLiteral("NAccountSet"))->trigger();
        // Comparing the whole list proves that the refusal is the only message, and the null
        // lookup after it that no window was left behind.
        EXPECT_EQ(msgs().texts(), QStringList{QStringLiteral("对不起,你没有查询权限!")});
        EXPECT_EQ(main.findMdiChild(QStringLiteral("TFrmAccountData")), nullptr);
        msgs().clear();
        main.menuAction(QStringLiteral("NFareSet"))->trigger();
        EXPECT_NE(main.findMdiChild(QStringLiteral("TFrmFareData")), nullptr);
        EXPECT_TRUE(msgs().texts().isEmpty());
        main.mdiArea()->closeAllSubWindows();
    }
    // The hooks are static and outlive this test, so they are emptied for the tests that follow.
    TFrmMain::loginDialog() = nullptr;
    TFrmMain::businessDateDialog() = nullptr;
    // Opening and closing wrote the activity rows under the windows' names.
    EXPECT_EQ(countOf(db(), QStringLiteral("SELECT count(*) FROM SystemLog WHERE ModuleCode = '摘要设置'")), 2);
}

TEST_F(PartnerListWindowTest, DeleteRefusalsWhileInUse) {
    db().execute(QStringLiteral("INSERT INTO Storage (Id, Name) VALUES ('CK1', '甲'), ('CK2', '乙')"));
    // A stock row with quantity 0 is enough to keep the warehouse: the row's existence counts, not
    // the amount.
    qvtest::seedRow(db(), QStringLiteral("GoodsStock"), QStringLiteral("StorageNo"), QStringLiteral("CK1"),
                    {{QStringLiteral("Quantity"), 0}});
    db().execute(QStringLiteral("INSERT INTO Operationer (Id, Name) VALUES ('E1', '甲'), ('E2', '乙')"));
    qvtest::seedRow(db(), QStringLiteral("GoodsOut"), QStringLiteral("Operationer"), QStringLiteral("E1"));
    // E2 appears only in GoodsInT, which does not block the delete, while the GoodsOut row of E1
    // does.
    qvtest::seedRow(db(), QStringLiteral("GoodsInT"), QStringLiteral("Operationer"), QStringLiteral("E2"));
    db().execute(QStringLiteral("INSERT INTO Client (Id, Name) VALUES ('K1', '甲'), ('K2', '乙')"));
    qvtest::seedRow(db(), QStringLiteral("GoodsIn"), QStringLiteral("Supplier"), QStringLiteral("K1"));
    // An order alone does not hold a partner, so K2 can go although GoodsInOrder names it. K1 is
    // held by its GoodsIn row.
    qvtest::seedRow(db(), QStringLiteral("GoodsInOrder"), QStringLiteral("Supplier"), QStringLiteral("K2"));
    db().execute(QStringLiteral("INSERT INTO Supplier (Id, Name) VALUES ('K1', '甲'), ('S2', '乙')"));
    db().execute(QStringLiteral("INSERT INTO Department (Id) VALUES ('销售部')"));
    // The department is in use as well, yet its list is expected to delete it without a refusal.
    qvtest::seedRow(db(), QStringLiteral("GoodsOut"), QStringLiteral("Department"), QStringLiteral("销售部"));

    // A null refused code skips the refusal half of the loop, as for departments, where no use
    // blocks the delete.
    struct Case {
        TMDIBaseData* list;
        const char* refused;
        const char* allowed;
        const char* text;
        const char* table;
    };
    // The windows open while this table is being built, so all the seeding has to come before it.
    const Case cases[] = {
        {&open<TFrmStorageData>(), "CK1", "CK2", "该仓库还有数据,不能删除!", "Storage"},
        {&open<TFrmOperationerData>(), "E1", "E2", "该员工还有业务数据,不能删除!", "Operationer"},
        {&open<TFrmClientData>(), "K1", "K2", "该单位还有业务数据,不能删除!", "Client"},
        // A receipt entered with the partner of the same code stops it too.
        {&open<TFrmSupplierData>(), "K1", "S2", "该供应商还有业务数据,不能删除!", "Supplier"},
        {&open<TFrmDepartmentData>(), nullptr, "销售部", "", "Department"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.table);
        const QString table = QLatin1String(c.table);
        if (c.refused) {
            msgs().clear();
            ASSERT_TRUE(select(*c.list, QString::fromUtf8(c.refused)));
            c.list->BtDelete->click();
            // The refusal must be the only message: the check comes before the question whether to
            // delete.
            EXPECT_EQ(msgs().texts(), QStringList{QString::fromUtf8(c.text)});
            EXPECT_EQ(countOf(db(), QStringLiteral("SELECT count(*) FROM %1 WHERE Id = :i").arg(table),
                              {{QStringLiteral("i"), QString::fromUtf8(c.refused)}}),
                      1);
        }
        msgs().clear();
        ASSERT_TRUE(select(*c.list, QString::fromUtf8(c.allowed)));
        c.list->BtDelete->click();
        ASSERT_FALSE(msgs().shown().isEmpty());
        EXPECT_EQ(msgs().shown()[0].text, QStringLiteral("是否删除此记录？"));
        EXPECT_EQ(countOf(db(), QStringLiteral("SELECT count(*) FROM %1 WHERE Id = :i").arg(table),
                          {{QStringLiteral("i"), QString::fromUtf8(c.allowed)}}),
                  0);
        // The list itself must drop the row too, without the test reading it again.
        EXPECT_FALSE(shownIds(*c.list).contains(QString::fromUtf8(c.allowed)));
    }
}

TEST_F(PartnerListWindowTest, AccountListRefusalsAndDelete) {
    db().execute(QStringLiteral("INSERT INTO FirstAccount (Id, BalanceSum) VALUES ('收方', 1), ('月结', 2), ('空闲', 3)"));
    // FirstAccount holds the opening balance and AccountSet the running one. They differ for 空闲 (3
    // against 30), and a delete has to clear both tables.
    db().execute(QStringLiteral("INSERT INTO AccountSet (Id, BalanceSum, FirstSum) VALUES ('收方', 1, 1), ('月结', 2, 2), "
                                "('空闲', 30, 3)"));
    // The account is named only in AccountNo2, so the in-use check must look at that column as
    // well as at AccountNo.
    qvtest::seedRow(db(), QStringLiteral("GoodsBank"), QStringLiteral("AccountNo2"), QStringLiteral("收方"));
    qvtest::seedRow(db(), QStringLiteral("MonBalance"), QStringLiteral("AccountNo"), QStringLiteral("月结"));
    qvtest::seedRow(db(), QStringLiteral("FundGetPayDlt"), QStringLiteral("AccountNo"), QStringLiteral("空闲"));
    auto& list = open<TFrmAccountData>();
    EXPECT_FALSE(list.ChkAdd->isVisible());

    ASSERT_TRUE(select(list, QStringLiteral("收方")));
    list.BtDelete->click();
    EXPECT_EQ(msgs().texts(), QStringList{QStringLiteral("该帐户还有业务数据!")});
    msgs().clear();
    ASSERT_TRUE(select(list, QStringLiteral("月结")));
    list.BtDelete->click();
    EXPECT_EQ(msgs().texts(), QStringList{QStringLiteral("该帐户已经有月结数据!")});
    // Nor may it be changed: no dialog opens.
    msgs().clear();
    // The row 月结 is still current from the refused delete, so the edit acts on it without another
    // select().
    list.BtEdit->click();
    EXPECT_EQ(msgs().texts(), QStringList{QStringLiteral("该帐户已经有月结数据,不能修改了!")});
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);

    // An account used only by ledger rows goes, with its running balance.
    msgs().clear();
    ASSERT_TRUE(select(list, QStringLiteral("空闲")));
    list.BtDelete->click();
    EXPECT_EQ(countOf(db(), QStringLiteral("SELECT count(*) FROM FirstAccount WHERE Id = '空闲'")), 0);
    EXPECT_EQ(countOf(db(), QStringLiteral("SELECT count(*) FROM AccountSet WHERE Id = '空闲'")), 0);
    // The other two accounts keep their balances, so the delete is limited to the selected code.
    EXPECT_EQ(countOf(db(), QStringLiteral("SELECT count(*) FROM AccountSet")), 2);

    // A failing delete leaves both rows.
    db().execute(QStringLiteral("CREATE TRIGGER keep_first BEFORE DELETE ON FirstAccount "
                                "BEGIN SELECT RAISE(ABORT, 'refused'); END"));
    // With its bank row gone, 收方 passes the in-use check, and the delete gets as far as the
    // trigger that refuses it.
    db().execute(QStringLiteral("DELETE FROM GoodsBank"));
    msgs().clear();
    ASSERT_TRUE(select(list, QStringLiteral("收方")));
    list.BtDelete->click();
    // Only the last text is compared, because other messages, such as the delete question, may
    // come before the error.
    EXPECT_EQ(msgs().lastText(), QStringLiteral("删除出错！"));
    EXPECT_EQ(countOf(db(), QStringLiteral("SELECT count(*) FROM AccountSet WHERE Id = '收方'")), 1);
}

TEST_F(PartnerListWindowTest, AccountOpeningChangeThroughTheList) {
    db().execute(QStringLiteral("INSERT INTO FirstAccount (Id, BalanceSum) VALUES ('工行', 100)"));
    // The running balance is the opening 100 plus 80 of later movement, so that a change of the
    // opening can be told from an overwrite.
    db().execute(QStringLiteral("INSERT INTO AccountSet (Id, BalanceSum, FirstSum) VALUES ('工行', 180, 100)"));
    auto& list = open<TFrmAccountData>();
    ASSERT_TRUE(select(list, QStringLiteral("工行")));
    // A failed ASSERT inside the lambda leaves only the lambda, not the test around it.
    onNextModal([](QDialog* d) {
        auto* dlg = qobject_cast<TFrmRecordEdit*>(d);
        ASSERT_NE(dlg, nullptr);
        EXPECT_EQ(dlg->EditCode->text(), QStringLiteral("工行"));
        dlg->findChild<QLineEdit*>(QStringLiteral("EditBalance"))->setText(QStringLiteral("150"));
        dlg->BtSaveExit->click();
    });
    list.BtEdit->click();
    const Row r = db().row(QStringLiteral("SELECT * FROM AccountSet WHERE Id = '工行'"));
    // Raising the opening from 100 to 150 adds the difference of 50 to the running balance: 180
    // becomes 230. Setting it to 150 would lose the 80 of movement.
    EXPECT_EQ(r.value(QStringLiteral("BalanceSum")).toDouble(), 230.0);
    EXPECT_EQ(r.value(QStringLiteral("FirstSum")).toDouble(), 150.0);
    // The list shows the opening balance, so it reads 150 and not the running 230.
    EXPECT_EQ(list.ADOqData().value(QStringLiteral("BalanceSum")).toDouble(), 150.0);
}

TEST_F(PartnerListWindowTest, ClientListTreeQuickFindAndTypes) {
    // A child's key begins with its parent's key: 000101 lies under 0001, which is how K2 counts
    // as part of 华东.
    db().execute(QStringLiteral("INSERT INTO ClientSort (sKey, SortName, ParentKey) VALUES ('0001', '华东', '00'), "
                                "('000101', '杭州', '0001'), ('0002', '华南', '00')"));
    db().execute(QStringLiteral(
        "INSERT INTO Client (Id, Name, SortCode, SortName, IsClient, IsSupplier) VALUES "
        "('K1', '甲', '0001', '华东', 1, 0), ('K2', '乙', '000101', '杭州', 0, 1), ('K3', '丙', '0002', '华南', 0, 0)"));
    auto& list = open<TFrmClientData>();
    QTreeWidgetItem* root = list.Tvtemp->topLevelItem(0);
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->text(0), QStringLiteral("全部"));
    EXPECT_TRUE(root->isExpanded());
    QTreeWidgetItem* east = findCategoryNode(root, QStringLiteral("0001"));
    ASSERT_NE(east, nullptr);

    // The tree ignores the find text and the type.
    list.EditFind->setText(QStringLiteral("不存在"));
    list.CbxType->setCurrentIndex(1);
    list.Tvtemp->setCurrentItem(east);
    // The handler is called directly, as making an item current is not the same as clicking it. K2
    // appears although it is no client and the find text matches nobody.
    list.TvtempClick(east);
    EXPECT_EQ(shownIds(list), (QStringList{"K1", "K2"}));
    // The quick find honours the node and the type.
    list.EditFind->clear();
    // The node 华东 and the type at index 1 are still set from above, so clearing the text leaves
    // K1, the only client there.
    list.SbtFindClick();
    EXPECT_EQ(shownIds(list), QStringList{"K1"});
    list.CbxType->setCurrentIndex(4);  // 两者都不
    // Moving to the root lifts the category limit, which lets K3 from 华南 appear as the one partner
    // with neither flag.
    list.Tvtemp->setCurrentItem(root);
    list.SbtFindClick();
    EXPECT_EQ(shownIds(list), QStringList{"K3"});
    EXPECT_EQ(list.Lbreco->text(), QStringLiteral("记录数:1"));
    // Printing selects the same rows.
    EXPECT_EQ(list.list().FindCondition.whereText, list.FindCondition.whereText);

    // A new partner starts in the selected category.
    list.Tvtemp->setCurrentItem(east);
    onNextModal([](QDialog* d) {
        auto* dlg = qobject_cast<TFrmClientDataEdit*>(d);
        ASSERT_NE(dlg, nullptr);
        EXPECT_EQ(dlg->EditSort->text(), QStringLiteral("华东"));
        dlg->EditCode->setText(QStringLiteral("K4"));
        dlg->EditName->setText(QStringLiteral("丁"));
        dlg->BtSaveExit->click();
    });
    list.BtAdd->click();
    // The dialog's category was never touched, so the code 0001 can only come from the node
    // selected in the tree.
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT SortCode FROM Client WHERE Id = 'K4'")).toString(), QStringLiteral("0001"));

    // Refused browse right: the tree click changes nothing.
    refuseRight(QStringLiteral("FrmClientData"), QStringLiteral("RBrow"));
    msgs().clear();
    const QStringList before = shownIds(list);
    list.TvtempClick(root);
    EXPECT_EQ(msgs().lastText(), QStringLiteral("对不起,你没有查询权限!"));
    EXPECT_EQ(shownIds(list), before);
}

TEST_F(PartnerListWindowTest, CategoryAssignmentOfSelectedRows) {
    db().execute(QStringLiteral("INSERT INTO ClientSort (sKey, SortName, ParentKey) VALUES ('0001', '华东', '00')"));
    db().execute(QStringLiteral("INSERT INTO Client (Id, Name) VALUES ('K1', '甲'), ('K2', '乙'), ('K3', '丙')"));
    auto& list = open<TFrmClientData>();
    SqlDataSet& data = list.ADOqData();
    // Rows are marked by record id, here out of order and with the middle one left out. K2 must
    // therefore stay without a category.
    list.DBGrid1->SelectedRows().setSelected(data.idAt(2), true);
    list.DBGrid1->SelectedRows().setSelected(data.idAt(0), true);
    onNextModal([](QDialog* d) {
        auto* tree = qobject_cast<TFrmClientSort*>(d);
        ASSERT_NE(tree, nullptr);
        tree->Tvtemp->setCurrentItem(tree->FindSortNode(QStringLiteral("0001")));
        tree->TbtOkClick();
    });
    list.SbtMutiSortSetClick();
    EXPECT_EQ(countOf(db(), QStringLiteral("SELECT count(*) FROM Client WHERE SortCode = '0001' AND SortName = '华东'")), 2);
    EXPECT_TRUE(db().scalar(QStringLiteral("SELECT SortCode FROM Client WHERE Id = 'K2'")).isNull());
    // The tree must still have a single root after the assignment, not a second copy of it.
    EXPECT_EQ(list.Tvtemp->topLevelItemCount(), 1);
}

TEST_F(PartnerListWindowTest, SwitchesKeptAtClose) {
    session().AutoCodeStorage = false;
    {
        // The window is made without open(), so its own close behaviour stays in force. The
        // pointer must not be used after close().
        auto* w = new TFrmStorageData;
        w->show();
        EXPECT_FALSE(w->ChkAdd->isChecked());
        w->ChkAdd->setChecked(true);
        w->close();
    }
    EXPECT_TRUE(session().AutoCodeStorage);
    // Closing saves the tick in two places: the session, for windows opened later in this run, and
    // the AcctInfo row.
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT isckadd FROM AcctInfo")).toInt(), 1);
    {
        // The partner and employee lists repeat the pattern, each with its own column: isdwadd and
        // isygadd.
        auto* w = new TFrmClientData;
        w->show();
        w->ChkAdd->setChecked(true);
        w->close();
    }
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT isdwadd FROM AcctInfo")).toInt(), 1);
    {
        auto* w = new TFrmOperationerData;
        w->show();
        w->ChkAdd->setChecked(true);
        w->close();
    }
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT isygadd FROM AcctInfo")).toInt(), 1);
    // The next warehouse list starts ticked and a new warehouse gets a code.
    db().execute(QStringLiteral("INSERT INTO Storage (Id, Name) VALUES ('CK009', '甲')"));
    auto& list = open<TFrmStorageData>();
    EXPECT_TRUE(list.ChkAdd->isChecked());
    onNextModal([](QDialog* d) {
        // The next code counts up from the highest and keeps its width: CK009 gives CK010, not
        // CK10. Rejecting the dialog leaves the table as it was.
        EXPECT_EQ(qobject_cast<TFrmRecordEdit*>(d)->EditCode->text(), QStringLiteral("CK010"));
        d->reject();
    });
    list.BtAdd->click();
}

TEST_F(PartnerListWindowTest, EmployeeQuickSearch) {
    db().execute(QStringLiteral("INSERT INTO Operationer (Id, Name) VALUES ('E1', '张三'), ('E2', '李四'), ('X_1', '王五')"));
    auto& list = open<TFrmOperationerData>();
    list.EditFind->setText(QStringLiteral("李"));
    list.SbtFindClick();
    EXPECT_EQ(shownIds(list), QStringList{"E2"});
    EXPECT_EQ(list.Lbreco->text(), QStringLiteral("记录数:1"));
    // The underscore must match only itself. Taken as a wildcard it would bring back all three
    // employees instead of X_1.
    list.EditFind->setText(QStringLiteral("_"));
    // The search for 李 has already run, yet FindCondition is empty: this list's quick search
    // narrows the rows without using it.
    EXPECT_TRUE(list.FindCondition.isEmpty());
    list.SbtFindClick();
    EXPECT_EQ(shownIds(list), QStringList{"X_1"});
    list.EditFind->clear();
    // An empty text lifts the filter, so all three employees return.
    list.SbtFindClick();
    EXPECT_EQ(shownIds(list).size(), 3);
}

TEST_F(PartnerListWindowTest, SupplierListFindAndClosedMonths) {
    db().execute(QStringLiteral("INSERT INTO SupplierSort (sKey, SortName, ParentKey) VALUES ('0001', '原料', '00')"));
    db().execute(QStringLiteral("INSERT INTO Supplier (Id, Name, SortCode, FirstOwe) VALUES ('S1', '甲', '0001', 10), "
                                "('S2', '乙', NULL, 20)"));
    auto& list = open<TFrmSupplierData>();
    EXPECT_FALSE(list.ChkAdd->isChecked());
    onNextModal([](QDialog* d) {
        auto* tree = qobject_cast<TFrmSupplierSort*>(d);
        ASSERT_NE(tree, nullptr);
        tree->Tvtemp->setCurrentItem(tree->FindSortNode(QStringLiteral("0001")));
        tree->TbtOkClick();
    });
    // Choosing a category in the dialog puts its name in the find box and filters at once. S2 has
    // no category and drops out.
    list.SbtSortClick();
    EXPECT_EQ(list.EditFind->text(), QStringLiteral("原料"));
    EXPECT_EQ(shownIds(list), QStringList{"S1"});

    // With a month closed the opening debt cannot be changed any more.
    session().HasClosedMonths = true;
    ASSERT_TRUE(select(list, QStringLiteral("S1")));
    onNextModal([](QDialog* d) {
        auto* dlg = qobject_cast<TFrmSupplierDataEdit*>(d);
        ASSERT_NE(dlg, nullptr);
        EXPECT_FALSE(dlg->EditFirstOwe->isEnabled());
        d->reject();
    });
    list.BtEdit->click();
    // The flag is still set, but a new supplier may be given an opening debt. Only the debt of an
    // existing one is locked.
    onNextModal([](QDialog* d) {
        EXPECT_TRUE(qobject_cast<TFrmSupplierDataEdit*>(d)->EditFirstOwe->isEnabled());
        d->reject();
    });
    list.BtAdd->click();
}

TEST_F(PartnerListWindowTest, SummaryAndCurrencyListsCheckEveryRight) {
    db().execute(QStringLiteral("INSERT INTO BriefSet (Id) VALUES ('货款')"));
    db().execute(QStringLiteral("INSERT INTO MoneySort (Id, ExRate) VALUES ('美元', 7)"));
    // Rights are refused per window and per action, so the currency list loses add and edit while
    // the summary list loses only delete.
    refuseRight(QStringLiteral("FrmPayModeData"), QStringLiteral("RAdd"));
    refuseRight(QStringLiteral("FrmPayModeData"), QStringLiteral("REdit"));
    refuseRight(QStringLiteral("FrmBriefSetData"), QStringLiteral("RDelete"));
    auto& money = open<TFrmPayModeData>();
    // The currency's add checks the right before any dialog opens.
    money.BtAdd->click();
    EXPECT_EQ(msgs().lastText(), QStringLiteral("对不起,你没有新增权限!"));
    money.BtEdit->click();
    EXPECT_EQ(msgs().lastText(), QStringLiteral("对不起,你没有修改权限!"));
    EXPECT_EQ(countOf(db(), QStringLiteral("SELECT count(*) FROM MoneySort")), 1);
    EXPECT_TRUE(money.ChkAdd->isVisible());
    // This label carries no number although one currency exists, unlike the summary list's label
    // below.
    EXPECT_EQ(money.Lbreco->text(), QStringLiteral("记录数:"));

    auto& brief = open<TFrmBriefSetData>();
    EXPECT_EQ(brief.Lbreco->text(), QStringLiteral("记录数:1"));
    EXPECT_EQ(brief.DBGrid1->columnCount(), 1);
    EXPECT_EQ(brief.DBGrid1->title(0), QStringLiteral("摘要"));
    msgs().clear();
    brief.BtDelete->click();
    // The right is checked before the delete question, so the refusal stands alone in the list.
    EXPECT_EQ(msgs().texts(), QStringList{QStringLiteral("对不起,你没有删除权限!")});
    EXPECT_EQ(countOf(db(), QStringLiteral("SELECT count(*) FROM BriefSet")), 1);
    // Activity rows carry the lists' names.
    EXPECT_EQ(countOf(db(), QStringLiteral("SELECT count(*) FROM SystemLog WHERE ModuleCode = '币种汇率'")), 1);
}

// A warehouse added by "保存增加" shows 停用 as every other warehouse does,
// in the list at once and after it is read again.
TEST_F(PartnerListWindowTest, StorageListShowsStoppedAlikeOnEveryRow) {
    db().execute(QStringLiteral("INSERT INTO Storage (Id, Name) VALUES ('CK1', '一号库')"));
    auto& list = open<TFrmStorageData>();
    // One dialog adds all three warehouses. BtSaveAdd keeps it open for the next entry, and CK4
    // uses BtSaveExit to end it so that the click on BtAdd can return.
    onNextModal([](QDialog* d) {
        auto* dlg = qobject_cast<TFrmStorageDataEdit*>(d);
        ASSERT_NE(dlg, nullptr);
        const struct {
            const char* code;
            bool stopped;
        } added[] = {{"CK2", false}, {"CK3", true}, {"CK4", false}};
        for (const auto& a : added) {
            dlg->EditCode->setText(QLatin1String(a.code));
            dlg->EditName->setText(QLatin1String(a.code) + QStringLiteral("库"));
            // The box is set for each entry, so CK4 also shows that the tick given to CK3 does not
            // carry over.
            dlg->DBCheckBox1->setChecked(a.stopped);
            (qstrcmp(a.code, "CK4") == 0 ? dlg->BtSaveExit : dlg->BtSaveAdd)->click();
        }
    });
    list.BtAdd->click();
    // Joins each code with the display text of IsStop rather than its raw value, because a NULL
    // and a 0 could look different to the user.
    const auto shown = [&list] {
        DataSet& data = list.ADOqData();
        const int f = data.fieldIndex(QStringLiteral("IsStop"));
        QStringList out;
        for (int r = 0; r < data.recordCount(); ++r)
            out << data.valueAt(r, QStringLiteral("Id")).toString() + QLatin1Char('=') +
                       data.displayText(f, data.valueAt(r, f));
        return out;
    };
    const QStringList expected{"CK1=0", "CK2=0", "CK3=1", "CK4=0"};
    EXPECT_EQ(shown(), expected);
    // CK1 was inserted without IsStop and is counted too, so it must not hold NULL either.
    EXPECT_EQ(countOf(db(), QStringLiteral("SELECT count(*) FROM Storage WHERE IsStop IS NULL")), 0);
    // The first comparison covers the rows as the dialog left them in memory. After refresh() the
    // same texts must come from the stored values.
    list.ADOqData().refresh();
    EXPECT_EQ(shown(), expected);
}
