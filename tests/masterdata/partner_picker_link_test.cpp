// Where the record dialogs meet the pickers and category trees: the add
// buttons of the pickers open them, and they open the category trees and
// the department picker.
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QToolButton>
#include <QTreeWidget>

#include "masterdata/category_tree_dialog.h"
#include "masterdata/category_tree_registration_ui.h"
#include "masterdata/client_edit_dialog.h"
#include "masterdata/employee_edit_dialog.h"
#include "masterdata/partner_registration_ui.h"
#include "masterdata/picker_code_list_dialog.h"
#include "masterdata/picker_storage_dialog.h"
#include "masterdata/storage_edit_dialog.h"
#include "masterdata/supplier_edit_dialog.h"
#include "partner_test_support.h"
#include "picker_test_support.h"
#include "shell/command_registry.h"

using namespace qv;
using qvtest::countOf;
using qvtest::onNextModal;
using qvtest::runModal;

namespace {

// Both groups of windows are registered for each test because the dialogs reach each other through
// the command registry: a picker's add button needs a record dialog, and a record dialog needs a
// category tree.
class PartnerPickerLinkTest : public qvtest::AcctSetFixture {
protected:
    void SetUp() override {
        AcctSetFixture::SetUp();
        registerRecordWindows();
        registerCategoryTreeWindows();
    }
    void TearDown() override {
        // The registry is not a member of the fixture, so what SetUp registered would outlast the
        // test. A later test in the same process that expects an unregistered dialog would then
        // fail.
        commands().clearRegistrations();
        AcctSetFixture::TearDown();
    }
    // The dialogs receive a pointer to this dataset. As a fixture member it outlives the dialogs,
    // which are locals of the test bodies.
    SqlDataSet list;
    // The table name is pasted into the SQL text, so pass a plain name of a table that has an Id
    // column.
    void openList(const QString& table) {
        openRecordData(list, db(), table, QStringLiteral("SELECT * FROM %1 ORDER BY Id").arg(table));
    }
};

// Codes come in the dataset's row order, so a comparison with a list checks the order as well as
// the content.
QStringList listed(TFrmFindCode& picker) {
    QStringList ids;
    for (int r = 0; r < picker.ADOQuery1->recordCount(); ++r)
        ids << picker.ADOQuery1->valueAt(r, QStringLiteral("Id")).toString();
    return ids;
}

}  // namespace

TEST_F(PartnerPickerLinkTest, PickerAddButtonsOpenTheirDialogs) {
    db().execute(QStringLiteral("INSERT INTO Storage (Id, Name) VALUES ('CK1', '一号库')"));
    TFrmFindStorage picker;
    runModal(picker, [&] {
        ASSERT_TRUE(picker.BtAdd->isEnabled());
        // The handler must be armed before the click below, because the click returns only after
        // the edit dialog has closed.
        onNextModal([](QDialog* d) {
            auto* dlg = qobject_cast<TFrmStorageDataEdit*>(d);
            ASSERT_NE(dlg, nullptr);
            EXPECT_EQ(dlg->EditMode, 1);
            dlg->EditCode->setText(QStringLiteral("CK2"));
            dlg->EditName->setText(QStringLiteral("二号库"));
            dlg->BtSaveExit->click();
        });
        picker.BtAdd->click();
        // CK1 came from SQL and CK2 from the dialog, so seeing both shows that the picker read its
        // list again after the save.
        EXPECT_EQ(listed(picker), (QStringList{"CK1", "CK2"}));
        picker.close();
    });
    EXPECT_EQ(countOf(db(), QStringLiteral("SELECT count(*) FROM Storage")), 2);

    // Every dialog a picker may ask for is there.
    for (const char* cls : {"TFrmClientDataEdit", "TFrmStorageDataEdit", "TFrmOperationerDataEdit",
                            "TFrmDepartmentDataEdit", "TFrmFareDataEdit", "TFrmBriefSetDataEdit",
                            "TFrmOtherTypeDataEdit", "TFrmAccountDataEdit"})
        EXPECT_TRUE(commands().hasWindow(QLatin1String(cls))) << cls;
}

// Covers the two outcomes of the tree, chosen and closed unchosen, and the difference between the
// client and supplier dialogs in the second case.
TEST_F(PartnerPickerLinkTest, ClientCategoryFromTheTree) {
    db().execute(QStringLiteral("INSERT INTO ClientSort (sKey, SortName, ParentKey) VALUES ('0001', '华东', '00')"));
    // There is no WHERE here, so the test relies on the category just inserted being the first row
    // returned.
    const QString key = db().scalar(QStringLiteral("SELECT sKey FROM ClientSort")).toString();
    TFrmClientDataEdit dlg;
    openList(QStringLiteral("Client"));
    dlg.EditMode = 1;
    dlg.setDataSet(&list);
    dlg.show();
    onNextModal([&](QDialog* d) {
        auto* tree = qobject_cast<TFrmClientSort*>(d);
        ASSERT_NE(tree, nullptr);
        EXPECT_EQ(tree->SelectMode, 1);
        // Making the node current is the choice; TbtOkClick then hands that node back to the
        // client dialog.
        tree->Tvtemp->setCurrentItem(tree->FindSortNode(key));
        tree->TbtOkClick();
    });
    dlg.SpeedButton2Click();
    // The edit shows the category's name while sortKey() holds its key. The save further down must
    // write the key, not the name.
    EXPECT_EQ(dlg.EditSort->text(), QStringLiteral("华东"));
    EXPECT_EQ(dlg.sortKey(), key);
    // Closed without a choice: the client dialog keeps its category.
    onNextModal([](QDialog* d) { qobject_cast<TFrmSortData*>(d)->TbtExitClick(); });
    dlg.SpeedButton2Click();
    EXPECT_EQ(dlg.EditSort->text(), QStringLiteral("华东"));
    dlg.EditCode->setText(QStringLiteral("K1"));
    dlg.EditName->setText(QStringLiteral("甲"));
    dlg.BtSaveExit->click();
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT SortCode FROM Client WHERE Id = 'K1'")).toString(), key);

    // The supplier dialog loses its category when the tree closes unchosen.
    TFrmSupplierDataEdit sup;
    // The client dialog is still alive and bound to list, so the supplier dialog gets a dataset of
    // its own.
    SqlDataSet suppliers;
    openRecordData(suppliers, db(), QStringLiteral("Supplier"), QStringLiteral("SELECT * FROM Supplier"));
    sup.EditMode = 1;
    sup.setDataSet(&suppliers);
    sup.show();
    // Text is put in first so that the empty edit after the tree closes proves a clearing and not
    // just an initial state.
    sup.EditSort->setText(QStringLiteral("手写"));
    onNextModal([](QDialog* d) { qobject_cast<TFrmSortData*>(d)->TbtExitClick(); });
    sup.SpeedButton2Click();
    EXPECT_TRUE(sup.EditSort->text().isEmpty());
    EXPECT_TRUE(sup.sortKey().isEmpty());
}

// A department's Id is its visible name, so the same text is expected in the edit and in the saved
// row, unlike a category with its separate key.
TEST_F(PartnerPickerLinkTest, EmployeeDepartmentFromThePicker) {
    db().execute(QStringLiteral("INSERT INTO Department (Id) VALUES ('财务部'), ('销售部')"));
    TFrmOperationerDataEdit dlg;
    openList(QStringLiteral("Operationer"));
    dlg.EditMode = 1;
    dlg.setDataSet(&list);
    dlg.show();
    onNextModal([](QDialog* d) {
        auto* picker = qobject_cast<TFrmFindDepartment*>(d);
        ASSERT_NE(picker, nullptr);
        // The row is found by code, so the test does not depend on the picker's sort order. The
        // dataset's row number then gives the grid index to select.
        ASSERT_TRUE(picker->ADOQuery1->locate(QStringLiteral("Id"), QStringLiteral("销售部")));
        picker->DBGrid1->setCurrentIndex(picker->DataSource1->index(picker->ADOQuery1->currentRow(), 0));
        picker->BtConfirmClick();
    });
    dlg.SpeedButton2Click();
    EXPECT_EQ(dlg.EditDepartment->text(), QStringLiteral("销售部"));
    // Cancelled: the edit keeps its text.
    onNextModal([](QDialog* d) { qobject_cast<TFrmFindCode*>(d)->BtCancelClick(); });
    dlg.SpeedButton2Click();
    EXPECT_EQ(dlg.EditDepartment->text(), QStringLiteral("销售部"));
    dlg.EditCode->setText(QStringLiteral("E1"));
    dlg.EditName->setText(QStringLiteral("张三"));
    dlg.BtSaveExit->click();
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT Department FROM Operationer WHERE Id = 'E1'")).toString(),
              QStringLiteral("销售部"));
}
