// The edit dialogs offscreen: typing into the real controls and pressing
// the real buttons, for every dialog of partners, suppliers, warehouses,
// departments, employees, the code lists and the accounts.
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <functional>

#include "masterdata/account_edit_dialog.h"
#include "masterdata/master_import.h"
#include "foundation/acct_upgrade.h"
#include "foundation/supplier_register.h"
#include "masterdata/client_edit_dialog.h"
#include "masterdata/client_list_window.h"
#include "masterdata/codelist_item_dialog.h"
#include "masterdata/department_edit_dialog.h"
#include "masterdata/employee_edit_dialog.h"
#include "masterdata/partner_card_dialog.h"
#include "masterdata/partner_memo_dialog.h"
#include "masterdata/storage_edit_dialog.h"
#include "masterdata/supplier_card_dialog.h"
#include "masterdata/supplier_edit_dialog.h"
#include "import_test_support.h"
#include "partner_test_support.h"
#include "foundation/session.h"
#include "shell/startup.h"

using namespace qv;
using qvtest::countOf;

namespace {

// Shared ground for the dialog tests. A test seeds rows through db(), opens a table into `list`,
// hands that dataset to a dialog, works its controls and then checks two places: msgs() for what
// the user was told, and the database for what was stored. Only one dataset is open per test
// object, so opening another table replaces the rows a previous dialog was working on; finish with
// one dialog before starting the next.
class PartnerDialogTest : public qvtest::AcctSetFixture {
protected:
    // The list's dataset the dialog edits.
    SqlDataSet list;
    // The table name is pasted into the statement, so pass only plain table names. Sorting by Id
    // makes the row order predictable: with codes A and B seeded, the navigator test can rely on B
    // coming after A.
    void openList(const QString& table) {
        openRecordData(list, db(), table, QStringLiteral("SELECT * FROM %1 ORDER BY Id").arg(table));
    }
    // Shows the dialog (add or edit of the current row) without blocking.
    void showDialog(TFrmRecordEdit& dlg, int mode, const QString& table) {
        // The list must be open and the mode set before setDataSet, which starts the add or loads
        // the row. To edit a row picked with locate(), a test has to move there between openList
        // and setDataSet, so such tests spell these steps out instead of calling this helper.
        openList(table);
        dlg.EditMode = mode;
        dlg.setDataSet(&list);
        dlg.show();
        // Delivers the events that showing has queued, so the controls are settled before a test
        // touches them.
        QCoreApplication::processEvents();
    }
    // Types text key by key, as a user does (Chinese characters included).
    static void typeKeys(QWidget* w, const QString& text) {
        // Each UTF-16 unit becomes its own press and release. The key code is 0 and the character
        // travels as the event's text, which is what a line edit inserts. Because sendEvent
        // delivers directly, no focus is needed, and limits that work on keystrokes take effect as
        // they would for a user.
        for (QChar ch : text) {
            QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(ch));
            QApplication::sendEvent(w, &press);
            QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, QString(ch));
            QApplication::sendEvent(w, &release);
        }
    }
    // Replaces the whole text without key events, so limits applied per keystroke do not cut it.
    // That is how the code of sixteen wide characters reaches the length check on saving. Clearing
    // first means the edit passes through empty even when the new text equals the old one.
    static void type(QLineEdit* edit, const QString& text) {
        edit->clear();
        edit->setText(text);
    }
};

// One row of the table-driven message test. Empty texts switch steps off: without requiredText the
// "must be filled" steps are skipped, and without lengthText the length step is. All texts are
// UTF-8 and must be read with fromUtf8.
struct DialogCase {
    const char* name;
    const char* table;
    // Returns a dialog made with new; the caller owns it and wraps it in a unique_ptr.
    std::function<TFrmRecordEdit*()> make;
    // Fills the controls other than the code (the name and the like).
    std::function<void(TFrmRecordEdit*, bool filled)> fillSecond;
    const char* requiredText;
    const char* lengthText;  // empty: no length test
    const char* duplicateText;
    const char* seed;        // an existing row with code "DUP"
};

// Looks through all descendants by object name and gives null when no QLineEdit has that name.
// Most callers use the result directly, so a renamed control shows up here first.
QLineEdit* child(QWidget* w, const char* name) { return w->findChild<QLineEdit*>(QLatin1String(name)); }

// The expected wording for each dialog, kept together so that one test loop can serve them all. To
// cover a further dialog, add a row here; the loop needs no change as long as its key column is Id
// and its code control is EditCode.
QList<DialogCase> dialogCases() {
    // Builds a filler for one named line edit. The inner lambda keeps the bare pointer, which is
    // fine for the string literals passed here because they live as long as the program.
    auto name = [](const char* field) {
        return [field](TFrmRecordEdit* d, bool filled) { child(d, field)->setText(filled ? QStringLiteral("某某") : QString()); };
    };
    // An empty function converts to false. The loop reads that as "the code is the only control to
    // fill" and leaves out the step with a missing second value.
    const std::function<void(TFrmRecordEdit*, bool)> none;
    // The account row seeds AccountSet but opens and counts FirstAccount. The two names reach the
    // same accounts: the balance test below saves through FirstAccount and reads the result from
    // AccountSet.
    return {
        {"client", "Client", [] { return new TFrmClientDataEdit; }, name("EditName"), "客户编码和名称必须填写！",
         "客户编码不能超过30位！", "该客户已有重码！请重新录入", "INSERT INTO Client (Id, Name) VALUES ('DUP', '甲')"},
        {"supplier", "Supplier", [] { return new TFrmSupplierDataEdit; }, name("EditName"),
         "供应商编码和名称必须填写！", "供应商编码不能超过30位！", "该供应商已有重码！请重新录入",
         "INSERT INTO Supplier (Id, Name) VALUES ('DUP', '甲')"},
        {"storage", "Storage", [] { return new TFrmStorageDataEdit; }, name("EditName"), "仓库编码和名称必须填写！",
         "仓库编码不能超过30位！", "该仓库已有重码！请重新录入", "INSERT INTO Storage (Id, Name) VALUES ('DUP', '甲')"},
        {"employee", "Operationer", [] { return new TFrmOperationerDataEdit; }, name("EditName"),
         "操作员编码和名称必须填写！", "操作员编码不能超过30位！", "该操作员已有重码！请重新录入",
         "INSERT INTO Operationer (Id, Name) VALUES ('DUP', '甲')"},
        {"department", "Department", [] { return new TFrmDepartmentDataEdit; }, none, "名称必须填写！",
         "名称不能超过30位！", "该部门已有重码！请重新录入", "INSERT INTO Department (Id) VALUES ('DUP')"},
        {"brief", "BriefSet", [] { return new TFrmBriefSetDataEdit; }, none, "摘要名称必须填写！", "",
         "该摘要名称已重复！请重新录入", "INSERT INTO BriefSet (Id) VALUES ('DUP')"},
        {"othertype", "OtherType", [] { return new TFrmOtherTypeDataEdit; },
         [](TFrmRecordEdit* d, bool filled) {
             // The empty text has to blank the box again, because the step that leaves the type
             // out runs after a step that chose 收入 in the same dialog.
             d->findChild<QComboBox*>(QStringLiteral("CmbType"))->setCurrentText(filled ? QStringLiteral("收入") : QString());
         },
         "支付方式和类型必须填写！", "", "该支付方式已重复！请重新录入",
         "INSERT INTO OtherType (Id, Type) VALUES ('DUP', '支出')"},
        {"currency", "MoneySort", [] { return new TFrmMoneySortDataEdit; },
         [](TFrmRecordEdit* d, bool filled) { child(d, "EditExRate")->setText(filled ? QStringLiteral("6.5") : QString()); },
         "币种和汇率必须填写！", "", "该币种已重复！请重新录入", "INSERT INTO MoneySort (Id, ExRate) VALUES ('DUP', 1)"},
        {"account", "FirstAccount", [] { return new TFrmAccountDataEdit; }, none, "帐号必须填写！", "",
         "该帐号已重复！请重新录入", "INSERT INTO AccountSet (Id) VALUES ('DUP')"},
        {"fare", "Fare", [] { return new TFrmFareDataEdit; }, none, "", "", "该费用已重复！请重新录入",
         "INSERT INTO Fare (Id) VALUES ('DUP')"},
    };
}

}  // namespace

// Each dialog first gets a series of saves that must be refused, each with one message, and then
// one that must succeed. The same dialog object is used throughout, so the test also shows that a
// refusal leaves it usable.
TEST_F(PartnerDialogTest, EachDialogsMessagesAsTheUserSeesThem) {
    for (const DialogCase& c : dialogCases()) {
        SCOPED_TRACE(c.name);
        // The seed comes before the count and before the list is opened. The count therefore
        // includes DUP, and any later difference would come from a save that should have been
        // refused.
        db().execute(QString::fromUtf8(c.seed));
        const QString table = QString::fromUtf8(c.table);
        const int before = countOf(db(), QStringLiteral("SELECT count(*) FROM %1").arg(table));
        // Destroyed at the end of each round, so the old dialog is gone before the next round
        // opens another table in the shared list.
        std::unique_ptr<TFrmRecordEdit> dlg(c.make());
        showDialog(*dlg, 1, table);

        // One refused save: the code to enter, whether the second control is filled, and the
        // message expected. `plain` picks the expected caption: the application title when true,
        // 信息 when false.
        struct Step {
            QString code;
            bool second;
            QString text;
            bool plain;
        };
        // For the client dialog this gives four steps: no code with a name, NEW1 without a name, a
        // code that is too long, and dup. The fare dialog has neither of the optional texts and
        // runs the dup step alone.
        QList<Step> steps;
        if (*c.requiredText) {
            steps << Step{QString(), true, QString::fromUtf8(c.requiredText), true};
            // Where two values are required, each is left out in turn, so a check that looked at
            // just one of them would be caught.
            if (c.fillSecond) steps << Step{QStringLiteral("NEW1"), false, QString::fromUtf8(c.requiredText), true};
        }
        if (*c.lengthText) {
            // Sixteen double-byte characters are 32 bytes.
            steps << Step{QString(16, QChar(0x7801)), true, QString::fromUtf8(c.lengthText), true};
        }
        // Lower case on purpose: the stored code is DUP, so the message appears only if codes are
        // compared without regard to case. The second control is filled so that the required check
        // does not answer first.
        steps << Step{QStringLiteral("dup"), true, QString::fromUtf8(c.duplicateText), false};
        for (const Step& s : steps) {
            SCOPED_TRACE(s.code.toStdString());
            // Messages pile up across steps, and the count below must cover this step alone.
            msgs().clear();
            type(dlg->EditCode, s.code);
            if (c.fillSecond) c.fillSecond(dlg.get(), s.second);
            dlg->BtSaveExit->click();
            // Stops the test unless exactly one message came, since the next lines read element 0.
            // The texts are joined into the failure output to show what was said instead.
            ASSERT_EQ(msgs().shown().size(), 1) << msgs().texts().join(QLatin1Char('|')).toStdString();
            EXPECT_EQ(msgs().shown()[0].text, s.text);
            EXPECT_EQ(msgs().shown()[0].caption, s.plain ? QString::fromUtf8(kAppTitle) : QStringLiteral("信息"));
            // A refused save must leave the dialog open so the user can correct the entry.
            EXPECT_TRUE(dlg->isVisible());
        }
        // After all the refusals the table holds what it held before, so no step wrote a row in
        // spite of its message.
        EXPECT_EQ(countOf(db(), QStringLiteral("SELECT count(*) FROM %1").arg(table)), before);

        // A good record saves and closes.
        msgs().clear();
        type(dlg->EditCode, QStringLiteral("GOOD"));
        // The last refused step may have altered the controls, so both values are entered afresh
        // before the save that counts.
        if (c.fillSecond) c.fillSecond(dlg.get(), true);
        dlg->BtSaveExit->click();
        EXPECT_TRUE(msgs().texts().isEmpty()) << msgs().texts().join(QLatin1Char('|')).toStdString();
        EXPECT_FALSE(dlg->isVisible());
        EXPECT_EQ(countOf(db(), QStringLiteral("SELECT count(*) FROM %1 WHERE Id = 'GOOD'").arg(table)), 1);
    }
}

// The check made on leaving the code edit, called directly because real focus changes depend on
// which window is active. On a duplicate the edit falls back to what the record had before: empty
// for a new record, the stored code for an existing one.
TEST_F(PartnerDialogTest, LeavingTheCodeEdit) {
    db().execute(QStringLiteral("INSERT INTO Storage (Id, Name) VALUES ('A', '甲'), ('B', '乙')"));
    TFrmStorageDataEdit add;
    showDialog(add, 1, QStringLiteral("Storage"));
    // Lower-case b against the stored B: the check on leaving ignores case, as the one on saving
    // does.
    type(add.EditCode, QStringLiteral("b"));
    add.EditCodeExit();
    EXPECT_EQ(msgs().lastText(), QStringLiteral("该仓库已有重码！请重新录入"));
    EXPECT_TRUE(add.EditCode->text().isEmpty());
    // Ends the add before the same list is opened again for the second dialog.
    add.reject();

    // Editing: the code goes back to the one the record had.
    msgs().clear();
    TFrmStorageDataEdit edit;
    openList(QStringLiteral("Storage"));
    // Moves to the row before setDataSet, because the dialog takes its values from the current
    // row.
    ASSERT_TRUE(list.locate(QStringLiteral("Id"), QStringLiteral("A")));
    edit.EditMode = 2;
    edit.setDataSet(&list);
    edit.show();
    EXPECT_EQ(edit.EditCode->text(), QStringLiteral("A"));
    // B belongs to the other seeded warehouse, so this is a real clash and not the record's own
    // code.
    type(edit.EditCode, QStringLiteral("B"));
    edit.EditCodeExit();
    EXPECT_EQ(msgs().texts(), QStringList{QStringLiteral("该仓库已有重码！请重新录入")});
    EXPECT_EQ(edit.EditCode->text(), QStringLiteral("A"));
    // The same text is not tested twice.
    edit.EditCodeExit();
    // Messages were not cleared after the first call, so a size of 1 means the second call added
    // nothing.
    EXPECT_EQ(msgs().texts().size(), 1);
}

// With automatic codes on, a new record opens with the next code already filled in. The proposal
// continues from the seeded CK009 and keeps the zero padding: CK010, and after saving it, CK011.
TEST_F(PartnerDialogTest, WarehouseSaveAndAddWithProposals) {
    // Must be set before the dialog is shown, since the first proposal is made while the new
    // record starts.
    session().AutoCodeStorage = true;
    db().execute(QStringLiteral("INSERT INTO Storage (Id, Name) VALUES ('CK009', '甲')"));
    TFrmStorageDataEdit dlg;
    showDialog(dlg, 1, QStringLiteral("Storage"));
    EXPECT_EQ(dlg.EditCode->text(), QStringLiteral("CK010"));
    // Offscreen the window may not become active, and then no control reports focus. The focus is
    // therefore checked only when the window is active.
    EXPECT_TRUE(dlg.EditCode->hasFocus() || !dlg.isActiveWindow());
    dlg.EditName->setText(QStringLiteral("乙库"));
    dlg.DBCheckBox1->setChecked(true);
    // Stores CK010, then starts another record in the same dialog. The empty name and the new code
    // below show that the controls now belong to that second record.
    dlg.BtSaveAdd->click();
    EXPECT_TRUE(msgs().texts().isEmpty());
    EXPECT_EQ(dlg.EditCode->text(), QStringLiteral("CK011"));
    EXPECT_TRUE(dlg.EditName->text().isEmpty());
    // The ticked box is stored as the number 1.
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT IsStop FROM Storage WHERE Id = 'CK010'")).toInt(), 1);
    // The list shows the new row at once.
    EXPECT_TRUE(list.lookup(QStringLiteral("Id"), QStringLiteral("CK010"), QStringLiteral("Name")).isValid());
    // Cancel drops the proposed record.
    dlg.BtCancelExit->click();
    // Two rows are CK009 and CK010. CK011 was merely proposed, so cancelling must leave no trace
    // of it.
    EXPECT_EQ(countOf(db(), QStringLiteral("SELECT count(*) FROM Storage")), 2);
    // The list is shared with its owner, so the dialog must not leave it in the middle of an edit
    // when it closes.
    EXPECT_FALSE(list.isEditing());
}

// Moving to another record counts as a save of the current one. The move happens only if that save
// is accepted.
TEST_F(PartnerDialogTest, NavigatorSavesAndShowsTheNextRecord) {
    db().execute(QStringLiteral("INSERT INTO Storage (Id, Name) VALUES ('A', '甲'), ('B', '乙')"));
    TFrmStorageDataEdit dlg;
    openList(QStringLiteral("Storage"));
    dlg.EditMode = 2;
    dlg.setDataSet(&list);
    dlg.show();
    dlg.EditName->setText(QStringLiteral("甲库"));
    // Nothing but this click follows the changed name, so the value found in the database for A
    // was stored by the move itself.
    dlg.findChild<QToolButton*>(QStringLiteral("NavNext"))->click();
    EXPECT_EQ(dlg.EditCode->text(), QStringLiteral("B"));
    EXPECT_EQ(dlg.EditName->text(), QStringLiteral("乙"));
    // OldCode has to follow the record on screen. If it still said A, the dialog would be holding
    // B's values against another record's code.
    EXPECT_EQ(dlg.core().OldCode, QStringLiteral("B"));
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT Name FROM Storage WHERE Id = 'A'")).toString(), QStringLiteral("甲库"));
    // A refused save stops the move.
    dlg.EditName->clear();
    // A successful move would show A, the first row. Seeing B below means the refused save kept
    // the dialog where it was.
    dlg.findChild<QToolButton*>(QStringLiteral("NavFirst"))->click();
    EXPECT_EQ(msgs().lastText(), QStringLiteral("仓库编码和名称必须填写！"));
    EXPECT_EQ(dlg.EditCode->text(), QStringLiteral("B"));
}

// A department has no separate name: its code is the name. It is locked while an existing row is
// edited, and the navigator is hidden.
TEST_F(PartnerDialogTest, DepartmentCodeIsReadOnlyWhileEditing) {
    db().execute(QStringLiteral("INSERT INTO Department (Id) VALUES ('销售部')"));
    TFrmDepartmentDataEdit dlg;
    openList(QStringLiteral("Department"));
    dlg.EditMode = 2;
    dlg.setDataSet(&list);
    dlg.show();
    EXPECT_TRUE(dlg.EditCode->isReadOnly());
    EXPECT_FALSE(dlg.DBNavigator1->isVisible());
    dlg.EditRemarks->setText(QStringLiteral("一楼"));
    // Save-and-add turns the edit into an add, so the code edit must be unlocked and emptied for
    // the next department.
    dlg.BtSaveAdd->click();
    EXPECT_FALSE(dlg.EditCode->isReadOnly());
    EXPECT_TRUE(dlg.EditCode->text().isEmpty());
    // No WHERE is needed: one department was seeded, and the blank record that follows has not
    // been stored.
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT Remarks FROM Department")).toString(), QStringLiteral("一楼"));
}

// Follows one partner from the defaults of a new record through saving to the defaults of the
// next. The first record opens with both role boxes clear, while the one after save-and-add has
// the client box ticked.
TEST_F(PartnerDialogTest, ClientDialogDefaultsAndSaveAndAdd) {
    // Expected again below as the new partner's FirstDate, stored as the plain text 2026-01-01.
    session().BooksStartDate = QDateTime(QDate(2026, 1, 1), QTime());
    TFrmClientDataEdit dlg;
    // The default category must be in place before the dialog is shown, because the new record
    // takes it over as it starts.
    dlg.core().DefaultSortCode = QStringLiteral("01");
    dlg.core().DefaultSortName = QStringLiteral("华东");
    showDialog(dlg, 1, QStringLiteral("Client"));
    EXPECT_FALSE(dlg.ChkClient->isChecked());
    EXPECT_FALSE(dlg.ChkSupplier->isChecked());
    EXPECT_EQ(dlg.EditSort->text(), QStringLiteral("华东"));
    EXPECT_EQ(dlg.DBComboBox4->currentText(), QStringLiteral("无"));
    EXPECT_EQ(dlg.DBNumberEditEh5->text(), QStringLiteral("100"));
    // isVisibleTo asks whether the control itself is hidden within the dialog, whatever the state
    // of the window.
    EXPECT_FALSE(dlg.EditBeliveSum->isVisibleTo(&dlg));
    dlg.EditCode->setText(QStringLiteral("K1"));
    // The name takes at most 50 bytes as typed.
    typeKeys(dlg.EditName, QString(30, QChar(0x540D)));
    EXPECT_EQ(dlg.EditName->text(), QString(25, QChar(0x540D)));
    dlg.ChkSupplier->setChecked(true);
    // Changes the text of the category without choosing another one. The saved row therefore keeps
    // SortCode 01 from the default and takes the new SortName.
    dlg.EditSort->setText(QStringLiteral("华东区"));
    dlg.DBComboBox5->setCurrentText(QStringLiteral("进货参考价"));
    dlg.DBNumberEditEh5->setText(QStringLiteral("95"));
    dlg.EditRemarks->setPlainText(QStringLiteral("多行\n备注"));
    dlg.BtSaveAdd->click();
    // Stops here with the message text if the save was refused, since the row read next would not
    // exist.
    ASSERT_TRUE(msgs().texts().isEmpty()) << msgs().lastText().toStdString();
    const Row r = db().row(QStringLiteral("SELECT * FROM Client WHERE Id = 'K1'"));
    EXPECT_EQ(r.value(QStringLiteral("SortCode")).toString(), QStringLiteral("01"));
    EXPECT_EQ(r.value(QStringLiteral("SortName")).toString(), QStringLiteral("华东区"));
    EXPECT_EQ(r.value(QStringLiteral("IsSupplier")).toInt(), 1);
    EXPECT_EQ(r.value(QStringLiteral("IsClient")).toInt(), 0);
    EXPECT_EQ(r.value(QStringLiteral("SelInPrice")).toString(), QStringLiteral("进货参考价"));
    EXPECT_EQ(r.value(QStringLiteral("InPricexs")).toInt(), 95);
    // The line break must survive the trip through the database.
    EXPECT_EQ(r.value(QStringLiteral("Remarks")).toString(), QStringLiteral("多行\n备注"));
    EXPECT_EQ(r.value(QStringLiteral("FirstDate")).toString(), QStringLiteral("2026-01-01"));
    // The next partner starts as a client, in the default category.
    EXPECT_TRUE(dlg.ChkClient->isChecked());
    EXPECT_FALSE(dlg.ChkSupplier->isChecked());
    // The edited 华东区 must not carry over: the default is taken again for each new record.
    EXPECT_EQ(dlg.EditSort->text(), QStringLiteral("华东"));
    EXPECT_TRUE(dlg.EditCode->text().isEmpty());
    EXPECT_TRUE(dlg.EditRemarks->toPlainText().isEmpty());
}

// The two dialogs differ after refusing a duplicate on saving: the client dialog leaves the typed
// code in place, the supplier dialog empties it. Keep both behaviours when changing code they
// share.
TEST_F(PartnerDialogTest, ClientDuplicateWhileAddingKeepsTheCode) {
    db().execute(QStringLiteral("INSERT INTO Client (Id, Name) VALUES ('K1', '甲')"));
    TFrmClientDataEdit dlg;
    showDialog(dlg, 1, QStringLiteral("Client"));
    dlg.EditCode->setText(QStringLiteral("K1"));
    dlg.EditName->setText(QStringLiteral("乙"));
    dlg.BtSaveExit->click();
    EXPECT_EQ(msgs().lastText(), QStringLiteral("该客户已有重码！请重新录入"));
    EXPECT_EQ(dlg.EditCode->text(), QStringLiteral("K1"));

    TFrmSupplierDataEdit sup;
    db().execute(QStringLiteral("INSERT INTO Supplier (Id, Name) VALUES ('S1', '甲')"));
    showDialog(sup, 1, QStringLiteral("Supplier"));
    sup.EditCode->setText(QStringLiteral("S1"));
    sup.EditName->setText(QStringLiteral("乙"));
    sup.BtSaveExit->click();
    EXPECT_EQ(msgs().lastText(), QStringLiteral("该供应商已有重码！请重新录入"));
    // Empty here, where the client dialog above still shows K1.
    EXPECT_TRUE(sup.EditCode->text().isEmpty());
}

// Covers the amount and the category of a new supplier. The opening debt starts as 0.0000, and an
// edit left blank is stored as zero.
TEST_F(PartnerDialogTest, SupplierOpeningDebtAndCategoryKeys) {
    TFrmSupplierDataEdit dlg;
    showDialog(dlg, 1, QStringLiteral("Supplier"));
    EXPECT_EQ(dlg.EditFirstOwe->text(), QStringLiteral("0.0000"));
    // This amount control is hidden for a new supplier.
    EXPECT_FALSE(dlg.DBNumberEditEh1->isVisibleTo(&dlg));
    dlg.EditCode->setText(QStringLiteral("S1"));
    dlg.EditName->setText(QStringLiteral("甲"));
    dlg.EditFirstOwe->clear();
    // The category edit takes at most 20 bytes as typed.
    typeKeys(dlg.EditSort, QString(12, QChar(0x7C7B)));
    EXPECT_EQ(dlg.EditSort->text(), QString(10, QChar(0x7C7B)));
    dlg.BtSaveExit->click();
    ASSERT_TRUE(msgs().texts().isEmpty()) << msgs().lastText().toStdString();
    const Row r = db().row(QStringLiteral("SELECT * FROM Supplier WHERE Id = 'S1'"));
    EXPECT_EQ(r.value(QStringLiteral("FirstOwe")), QVariant(0.0));
    // No date was entered here; the dialog supplies one when it stores a new supplier.
    EXPECT_EQ(r.value(QStringLiteral("FirstDate")).toString(), QStringLiteral("2026-12-14"));
    EXPECT_EQ(r.value(QStringLiteral("SortName")).toString(), QString(10, QChar(0x7C7B)));
}

// Fills text edits, combo boxes and a date, and checks that they land in their columns. It then
// checks that the copy option carries the values over to the next employee.
TEST_F(PartnerDialogTest, EmployeeDialogStoresEveryControl) {
    TFrmOperationerDataEdit dlg;
    showDialog(dlg, 1, QStringLiteral("Operationer"));
    dlg.EditCode->setText(QStringLiteral("E1"));
    dlg.EditName->setText(QStringLiteral("张三"));
    dlg.EditSax->setCurrentText(QStringLiteral("女"));
    dlg.DBComboBox1->setCurrentText(QStringLiteral("财务人员"));
    dlg.DBDateTimeEditEh1->setDate(QDate(2020, 5, 6));
    dlg.EditDepartment->setText(QStringLiteral("财务部"));
    dlg.EditAddr->setText(QStringLiteral("杭州"));
    // With this ticked, save-and-add starts the next record from the one just saved and not from
    // blanks.
    dlg.ChkCopy->setChecked(true);
    dlg.BtSaveAdd->click();
    ASSERT_TRUE(msgs().texts().isEmpty()) << msgs().lastText().toStdString();
    const Row r = db().row(QStringLiteral("SELECT * FROM Operationer WHERE Id = 'E1'"));
    EXPECT_EQ(r.value(QStringLiteral("Sax")).toString(), QStringLiteral("女"));
    EXPECT_EQ(r.value(QStringLiteral("Type")).toString(), QStringLiteral("财务人员"));
    EXPECT_EQ(r.value(QStringLiteral("InDate")).toString(), QStringLiteral("2020-05-06"));
    // No contract date was set, so the column stays null and does not pick up some default day.
    EXPECT_TRUE(r.value(QStringLiteral("ContractDate")).isNull());
    EXPECT_EQ(r.value(QStringLiteral("Department")).toString(), QStringLiteral("财务部"));
    // The copy shows in the controls of the next employee.
    EXPECT_EQ(dlg.EditName->text(), QStringLiteral("张三"));
    EXPECT_EQ(dlg.DBDateTimeEditEh1->date(), QDate(2020, 5, 6));
    // The code is left out of the copy because it must be unique.
    EXPECT_TRUE(dlg.EditCode->text().isEmpty());
}

// An account keeps an opening sum and a running balance. Changing the opening sum must shift the
// balance by the same difference, so that movements booked in between are kept.
TEST_F(PartnerDialogTest, AccountDialogKeepsTheBalanceInStep) {
    TFrmAccountDataEdit add;
    showDialog(add, 1, QStringLiteral("FirstAccount"));
    // The blanks around the name are trimmed on saving: the statements below find the account as
    // 工行.
    add.EditCode->setText(QStringLiteral(" 工行 "));
    add.EditBalance->setText(QStringLiteral("100"));
    add.BtSaveExit->click();
    ASSERT_TRUE(msgs().texts().isEmpty()) << msgs().lastText().toStdString();
    // Stands in for movements of 80 since the account was opened: the opening sum is 100, the
    // balance 180.
    db().execute(QStringLiteral("UPDATE AccountSet SET BalanceSum = 180 WHERE Id = '工行'"));

    TFrmAccountDataEdit edit;
    openList(QStringLiteral("FirstAccount"));
    edit.EditMode = 2;
    edit.setDataSet(&list);
    edit.show();
    EXPECT_EQ(edit.EditCode->text(), QStringLiteral("工行"));
    // The dialog shows the opening sum of 100 and not the balance of 180.
    EXPECT_EQ(edit.EditBalance->text(), QStringLiteral("100.0000"));
    edit.EditBalance->setText(QStringLiteral("150"));
    edit.BtSaveExit->click();
    ASSERT_TRUE(msgs().texts().isEmpty()) << msgs().lastText().toStdString();
    const Row r = db().row(QStringLiteral("SELECT * FROM AccountSet WHERE Id = '工行'"));
    // Opening sum from 100 to 150 is a difference of 50, and 180 + 50 = 230. Writing 150 into both
    // columns would lose the 80 booked in between.
    EXPECT_EQ(r.value(QStringLiteral("BalanceSum")).toDouble(), 230.0);
    EXPECT_EQ(r.value(QStringLiteral("FirstSum")).toDouble(), 150.0);
}

// The memo window is modal, so the call that opens it does not return until it closes. OK copies
// its text back into the dialog; Cancel drops it.
TEST_F(PartnerDialogTest, MemoWindowTakesTheRemarksOnOk) {
    TFrmClientDataEdit dlg;
    showDialog(dlg, 1, QStringLiteral("Client"));
    dlg.EditRemarks->setPlainText(QStringLiteral("旧"));
    // Must be set before the window opens: the timer fires inside the memo's own event loop and
    // works the window from there. The ASSERT in the lambda leaves just the lambda, not the test.
    QTimer::singleShot(0, [] {
        auto* memo = qobject_cast<TFrmClientMemo*>(QApplication::activeModalWidget());
        ASSERT_NE(memo, nullptr);
        EXPECT_EQ(memo->windowTitle(), QStringLiteral("客户备注"));
        EXPECT_EQ(memo->Memo1->toPlainText(), QStringLiteral("旧"));
        memo->Memo1->setPlainText(QStringLiteral("新"));
        memo->BtOK->click();
    });
    // A double click on the remark box opens the memo window.
    QTest::mouseDClick(dlg.EditRemarks->viewport(), Qt::LeftButton);
    EXPECT_EQ(dlg.EditRemarks->toPlainText(), QStringLiteral("新"));
    QTimer::singleShot(0, [] {
        auto* memo = qobject_cast<TFrmClientMemo*>(QApplication::activeModalWidget());
        ASSERT_NE(memo, nullptr);
        memo->Memo1->setPlainText(QStringLiteral("不要"));
        memo->BtCancel->click();
    });
    // The second round calls the handler directly, since the route from the mouse has been tested
    // above.
    dlg.EditRemarksDblClick();
    EXPECT_EQ(dlg.EditRemarks->toPlainText(), QStringLiteral("新"));
}

// The card shows a partner with its fields locked except the remarks. One button saves and leaves
// the card open, the other closes it without saving.
TEST_F(PartnerDialogTest, SupplierCardShowsAndSavesRemarks) {
    db().execute(QStringLiteral("INSERT INTO Client (Id, Name, Contact, Tel, Addr, Bank, BankNo, TaxNo, Fax, Remarks, "
                                "IsSupplier) VALUES ('P1', '供方', '王', '88', '杭州', '工行', '6222', 'T1', '89', '旧', 1)"));
    TFrmSupplierDetail card;
    ASSERT_TRUE(card.load(QStringLiteral("供方"), QStringLiteral("P1")));
    EXPECT_EQ(card.SupplierCode, QStringLiteral("P1"));
    EXPECT_EQ(card.EditBankNo->text(), QStringLiteral("6222"));
    EXPECT_TRUE(card.EditName->isReadOnly());
    EXPECT_FALSE(card.EditRemarks->isReadOnly());
    card.show();
    card.EditRemarks->setPlainText(QStringLiteral("新备注"));
    // The seed put P1 in Client alone, so the Supplier row found below must have been made by this
    // save.
    card.SpeedButton1->click();
    EXPECT_TRUE(card.isVisible());
    EXPECT_TRUE(msgs().texts().isEmpty());
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT Remarks FROM Client WHERE Id = 'P1'")).toString(), QStringLiteral("新备注"));
    // The partner is a supplier: its row in the supplier register follows.
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT Remarks FROM Supplier WHERE Id = 'P1'")).toString(), QStringLiteral("新备注"));
    card.EditRemarks->setPlainText(QStringLiteral("不存"));
    // Closing drops the second text: the database still holds the one saved before.
    card.BitBtn1->click();
    EXPECT_FALSE(card.isVisible());
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT Remarks FROM Client WHERE Id = 'P1'")).toString(), QStringLiteral("新备注"));

    // A name that matches nobody, with no code to fall back on, makes load() report failure.
    TFrmSupplierDetail none;
    EXPECT_FALSE(none.load(QStringLiteral("无此"), QString()));
}

namespace {

// A fixture of its own, as these tests need the account set but not the shared list or the typing
// helpers.
class ClientCardTest : public qvtest::AcctSetFixture {};

// The client card finds one partner from a text and a code, and saves its remarks if the user may
// edit. The right is checked when the save button is pressed, so taking it away while the card is
// open has an effect.
TEST_F(ClientCardTest, ShowsTheFirstMatchAndSavesRemarksWithTheEditRight) {
    db().execute(QStringLiteral("INSERT INTO Client (Id, Name, Tel, Remarks, IsClient) VALUES "
                                "('K1', '甲方', '11', '旧', 1), ('K2', '乙方', '22', '', 1)"));
    TFrmClientDetail card;
    EXPECT_EQ(card.windowTitle(), QStringLiteral("客户资料"));
    // A text naming one client and a chosen code naming another: the first row.
    ASSERT_TRUE(card.load(QStringLiteral("K2"), QStringLiteral("K1")));
    EXPECT_EQ(card.ClientCode, QStringLiteral("K1"));
    EXPECT_EQ(card.EditName->text(), QStringLiteral("甲方"));
    EXPECT_EQ(card.EditRemarks->toPlainText(), QStringLiteral("旧"));
    card.show();
    // Quotes, a semicolon and a comment sign have to be stored character for character, which
    // needs the text to be passed as a value and not built into the statement.
    const QString quoted = QStringLiteral("王's \"门店\"'; --");
    card.EditRemarks->setPlainText(quoted);
    card.SpeedButton1->click();
    EXPECT_TRUE(card.isVisible());
    EXPECT_TRUE(msgs().texts().isEmpty());
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT Remarks FROM Client WHERE Id = 'K1'")).toString(), quoted);
    // The other client's remarks stay empty, so the update touched just the card's own row.
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT Remarks FROM Client WHERE Id = 'K2'")).toString(), QString());

    // Takes the edit right away after the card was loaded. The next save must be refused with a
    // message, leaving the earlier remarks in place.
    refuseRight(QStringLiteral("FrmClientData"), QStringLiteral("REdit"));
    card.EditRemarks->setPlainText(QStringLiteral("无权"));
    card.SpeedButton1->click();
    EXPECT_EQ(msgs().lastText(), QStringLiteral("对不起,你没有修改权限!"));
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT Remarks FROM Client WHERE Id = 'K1'")).toString(), quoted);

    // No client named: every field empty, and saving changes no row.
    TFrmClientDetail none;
    // Text left over from before, to prove that a failed load() empties the fields and does not
    // just leave them alone.
    none.EditName->setText(QStringLiteral("残留"));
    EXPECT_FALSE(none.load(QString(), QString()));
    EXPECT_TRUE(none.ClientCode.isEmpty());
    EXPECT_TRUE(none.EditName->text().isEmpty());
}

// A supplier partner keeps its row in the supplier register, where payments
// and payables find it.
TEST_F(PartnerDialogTest, SupplierPartnerKeepsItsSupplierRowInStep) {
    session().BooksStartDate = QDateTime(QDate(2026, 1, 1), QTime());
    // A supplier with no partner row. It serves twice: its code is the one K9 must not take over,
    // and it must survive when K10 is deleted.
    db().execute(QStringLiteral("INSERT INTO Supplier (Id, Name, FirstOwe) VALUES ('S77', '只在供应商', 9)"));
    // Reads one row of the supplier register. An empty result means that the code has no row
    // there.
    const auto supplier = [this](const char* code) {
        return db().row(QStringLiteral("SELECT * FROM Supplier WHERE Id = :c"), {{QStringLiteral("c"), QLatin1String(code)}});
    };
    {
        // The block ends the dialog's life before the list is opened again for editing.
        TFrmClientDataEdit dlg;
        showDialog(dlg, 1, QStringLiteral("Client"));
        dlg.EditCode->setText(QStringLiteral("K9"));
        dlg.EditName->setText(QStringLiteral("远方"));
        dlg.EditTel->setText(QStringLiteral("010-8"));
        dlg.ChkSupplier->setChecked(true);
        // Stores K9 in both registers and starts a new record, on which the supplier box is clear
        // again. The next partner, K1, therefore remains a plain client.
        dlg.BtSaveAdd->click();
        ASSERT_TRUE(msgs().texts().isEmpty()) << msgs().lastText().toStdString();
        // A client only: no supplier row.
        dlg.EditCode->setText(QStringLiteral("K1"));
        dlg.EditName->setText(QStringLiteral("近邻"));
        dlg.BtSaveExit->click();
        ASSERT_TRUE(msgs().texts().isEmpty()) << msgs().lastText().toStdString();
    }
    Row r = supplier("K9");
    EXPECT_EQ(r.value(QStringLiteral("Name")).toString(), QStringLiteral("远方"));
    EXPECT_EQ(r.value(QStringLiteral("Tel")).toString(), QStringLiteral("010-8"));
    EXPECT_EQ(r.value(QStringLiteral("FirstDate")).toString(), QStringLiteral("2026-01-01"));
    EXPECT_TRUE(supplier("K1").isEmpty());
    // Debts are set behind the dialog's back. A rename done by deleting and adding the supplier
    // row would lose them, and the checks further down would notice.
    db().execute(QStringLiteral("UPDATE Supplier SET FirstOwe = 500, Balance = 20 WHERE Id = 'K9'"));

    // Renamed and changed: the same supplier row follows, its debts kept.
    {
        TFrmClientDataEdit dlg;
        openList(QStringLiteral("Client"));
        ASSERT_TRUE(list.locate(QStringLiteral("Id"), QStringLiteral("K9")));
        dlg.EditMode = 2;
        dlg.setDataSet(&list);
        dlg.show();
        QCoreApplication::processEvents();
        ASSERT_EQ(dlg.EditCode->text(), QStringLiteral("K9"));
        dlg.EditCode->setText(QStringLiteral("S77"));  // another supplier's code
        dlg.EditName->setText(QStringLiteral("远方贸易"));
        // The code is free in Client but taken in Supplier, so the save must be refused as a
        // whole. Otherwise this partner would overwrite S77.
        dlg.BtSaveExit->click();
        EXPECT_EQ(msgs().lastText(), QStringLiteral("供应商资料中已有该编码！请重新录入"));
        EXPECT_EQ(supplier("S77").value(QStringLiteral("Name")).toString(), QStringLiteral("只在供应商"));
        msgs().clear();
        // Same dialog and same typed name, now with a code that is free in both registers.
        dlg.EditCode->setText(QStringLiteral("K10"));
        dlg.BtSaveExit->click();
        ASSERT_TRUE(msgs().texts().isEmpty()) << msgs().lastText().toStdString();
    }
    // The old code is gone, so the row was renamed and not copied.
    EXPECT_TRUE(supplier("K9").isEmpty());
    r = supplier("K10");
    EXPECT_EQ(r.value(QStringLiteral("Name")).toString(), QStringLiteral("远方贸易"));
    EXPECT_DOUBLE_EQ(r.value(QStringLiteral("FirstOwe")).toDouble(), 500);
    EXPECT_DOUBLE_EQ(r.value(QStringLiteral("Balance")).toDouble(), 20);

    // Deleted from the partner list: both rows go, the supplier-only row stays.
    TFrmClientData partners;
    // The window lives on the stack, so Qt must not delete it when it closes.
    partners.setAttribute(Qt::WA_DeleteOnClose, false);
    partners.show();
    ASSERT_TRUE(partners.ADOqData().locate(QStringLiteral("Id"), QStringLiteral("K10")));
    // The answer to the confirmation has to be ready before the click, because the question is
    // asked while the click is being handled.
    msgs().answer(Messages::Button::Ok);
    partners.BtDelete->click();
    EXPECT_EQ(countOf(db(), QStringLiteral("SELECT count(*) FROM Client WHERE Id = 'K10'")), 0);
    EXPECT_TRUE(supplier("K10").isEmpty());
    // S77 has no partner row, and deleting K10 must not reach it.
    EXPECT_FALSE(supplier("S77").isEmpty());
}

// A supplier brought in by the import is stored as the dialog stores a new
// one: the same partner row (price kinds "无" at 100%, first date, search
// letters, ...) and the same row in the supplier register.
TEST_F(PartnerDialogTest, AnImportedSupplierIsStoredAsTheDialogStoresANewOne) {
    // Both ways of adding use the same name, phone and start date. Whatever then differs between
    // the two rows, apart from their keys, comes from the way they were stored.
    session().BooksStartDate = QDateTime(QDate(2026, 1, 1), QTime());
    {
        TFrmClientDataEdit dlg;
        showDialog(dlg, 1, QStringLiteral("Client"));
        dlg.EditCode->setText(QStringLiteral("K9"));
        dlg.EditName->setText(QStringLiteral("远方五金"));
        dlg.EditTel->setText(QStringLiteral("010-8"));
        dlg.ChkSupplier->setChecked(true);
        dlg.BtSaveExit->click();
        ASSERT_TRUE(msgs().texts().isEmpty()) << msgs().lastText().toStdString();
    }
    TWzMemTable sheet;
    qvtest::fillPreview(sheet, {QStringLiteral("编码"), QStringLiteral("名称"), QStringLiteral("电话")},
                        {{QStringLiteral("G01"), QStringLiteral("远方五金"), QStringLiteral("010-8")}});
    using qvtest::mapped;
    // The first three columns are fed from sheet headings. IsSupplier has no heading and takes the
    // fixed value 1, matching the box ticked in the dialog above.
    const MasterImport::Result r =
        MasterImport(db(), QStringLiteral("Client"))
            .run({mapped("Id", "编码"), mapped("Name", "名称"), mapped("Tel", "电话"), mapped("IsSupplier", "", "", "1")},
                 sheet, false);
    ASSERT_TRUE(r.ok) << r.message.toStdString();

    // Compares the typed K9 with the imported G01 column by column, so a column added to the table
    // later is covered without a change here. Values are compared as text, which makes null and
    // empty count as equal.
    const auto sameRows = [this](const char* table) {
        const QString sql = QStringLiteral("SELECT * FROM %1 WHERE Id = :c").arg(QLatin1String(table));
        Row typed = db().row(sql, {{QStringLiteral("c"), QStringLiteral("K9")}});
        Row imported = db().row(sql, {{QStringLiteral("c"), QStringLiteral("G01")}});
        ASSERT_FALSE(imported.isEmpty()) << table;
        // These two identify the row and must differ, so they are taken out before comparing.
        for (const char* own : {"AutoId", "Id"}) {
            typed.remove(QLatin1String(own));
            imported.remove(QLatin1String(own));
        }
        for (auto it = typed.cbegin(); it != typed.cend(); ++it)
            EXPECT_EQ(imported.value(it.key()).toString(), it.value().toString()) << table << "." << it.key().toStdString();
    };
    sameRows("Client");
    sameRows("Supplier");

    // Its price settings show as a new partner's do.
    TFrmClientDataEdit dlg;
    openList(QStringLiteral("Client"));
    ASSERT_TRUE(list.locate(QStringLiteral("Id"), QStringLiteral("G01")));
    dlg.EditMode = 2;
    dlg.setDataSet(&list);
    dlg.show();
    QCoreApplication::processEvents();
    EXPECT_EQ(dlg.DBComboBox4->currentText(), QStringLiteral("无"));
    EXPECT_EQ(dlg.DBComboBox5->currentText(), QStringLiteral("无"));
    // Closes the dialog without saving; it was opened just to look at the price boxes.
    dlg.reject();
}

TEST_F(PartnerDialogTest, OpeningASetAddsTheMissingSupplierRowsOnce) {
    // Three partners for three outcomes: A1 is a supplier without a supplier row and should get
    // one, B1 already has a row under an older name, and C1 is no supplier. Z1, added next, exists
    // in the supplier register alone.
    db().execute(QStringLiteral("INSERT INTO Client (Id, Name, Tel, IsSupplier, FirstDate) VALUES "
                                "('A1', '甲供', '021-1', 1, '2025-01-01'), ('B1', '乙供', '', 1, NULL), "
                                "('C1', '丙客', '', 0, NULL)"));
    db().execute(QStringLiteral("INSERT INTO Supplier (Id, Name, FirstOwe) VALUES ('B1', '乙旧名', 300), "
                                "('Z1', '只在供应商', 0)"));
    // What opening a set does to it.
    upgradeAccountSet(db());
    const Row a = db().row(QStringLiteral("SELECT * FROM Supplier WHERE Id = 'A1'"));
    EXPECT_EQ(a.value(QStringLiteral("Name")).toString(), QStringLiteral("甲供"));
    EXPECT_EQ(a.value(QStringLiteral("Tel")).toString(), QStringLiteral("021-1"));
    EXPECT_EQ(a.value(QStringLiteral("FirstDate")).toString(), QStringLiteral("2025-01-01"));
    // A row made this way starts without debt.
    EXPECT_DOUBLE_EQ(a.value(QStringLiteral("FirstOwe")).toDouble(), 0);
    // Rows already there, and rows only in the supplier register, stay.
    const Row b = db().row(QStringLiteral("SELECT * FROM Supplier WHERE Id = 'B1'"));
    // The partner is called 乙供, but the existing supplier row keeps its own name and its 300. The
    // step fills gaps and does not refresh.
    EXPECT_EQ(b.value(QStringLiteral("Name")).toString(), QStringLiteral("乙旧名"));
    EXPECT_DOUBLE_EQ(b.value(QStringLiteral("FirstOwe")).toDouble(), 300);
    // B1 and Z1 from the seed plus the added A1 make three; C1 got none.
    EXPECT_EQ(countOf(db(), QStringLiteral("SELECT count(*) FROM Supplier")), 3);
    // Once: a second opening adds nothing.
    EXPECT_EQ(SupplierRegister::addMissingRows(db()), 0);
    EXPECT_EQ(countOf(db(), QStringLiteral("SELECT count(*) FROM Supplier")), 3);
}

}  // namespace

// Typing one character more than the column holds must leave exactly the column's width. Widths
// count characters here: 51 wide characters typed into a warehouse name leave 50, where the client
// name above is limited by bytes and keeps 25.
TEST_F(PartnerDialogTest, TypingStopsAtTheColumnsWidth) {
    struct Case {
        const char* table;
        std::function<TFrmRecordEdit*()> make;
        const char* edit;
        int width;
    } cases[] = {
        {"Storage", [] { return new TFrmStorageDataEdit; }, "EditName", 50},
        {"Storage", [] { return new TFrmStorageDataEdit; }, "EditRemarks", 200},
        {"Operationer", [] { return new TFrmOperationerDataEdit; }, "EditName", 10},
        {"Operationer", [] { return new TFrmOperationerDataEdit; }, "EditCode", 30},
        {"Client", [] { return new TFrmClientDataEdit; }, "EditAddr", 100},
        {"Supplier", [] { return new TFrmSupplierDataEdit; }, "EditName", 100},
        {"Fare", [] { return new TFrmFareDataEdit; }, "EditCode", 100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.table) + "." + c.edit);
        std::unique_ptr<TFrmRecordEdit> dlg(c.make());
        showDialog(*dlg, 1, QString::fromLatin1(c.table));
        QLineEdit* edit = child(dlg.get(), c.edit);
        // Stops with a clear failure if the control was renamed, before it is used.
        ASSERT_NE(edit, nullptr);
        edit->clear();
        typeKeys(edit, QString(c.width + 1, QChar(0x5B57)));
        EXPECT_EQ(edit->text().size(), c.width);
        // Drops the unfinished record before the next case opens another table in the same list.
        dlg->reject();
    }
    // What was typed is stored whole.
    TFrmStorageDataEdit dlg;
    showDialog(dlg, 1, QStringLiteral("Storage"));
    type(dlg.EditCode, QStringLiteral("W1"));
    // Narrow letters this time, with the limit followed through to the database: of 51 typed, 50
    // are kept and stored.
    typeKeys(dlg.EditName, QString(51, QLatin1Char('n')));
    dlg.BtSaveExitClick();
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT Name FROM Storage WHERE Id = 'W1'")).toString(), QString(50, QLatin1Char('n')));
}

namespace {

// What a Chinese input method commits into the focused edit.
void commitText(QWidget* w, const QString& text) {
    // An input method delivers finished text as one commit and not as key presses, so code that
    // watches keys alone would miss it. The event is sent straight to the widget and handled
    // before the call returns.
    w->setFocus();
    QInputMethodEvent commit;
    commit.setCommitString(text);
    QApplication::sendEvent(w, &commit);
}

}  // namespace

// Phone, mobile and fax numbers typed with a Chinese input method are stored
// as the digits they stand for, in the register and, for a partner that is
// a supplier, in the supplier register; the dialog shows what was stored.
TEST_F(PartnerDialogTest, FullWidthPhoneNumbersAreStoredAsTheirDigits) {
    const struct {
        const char* table;
        const char* code;
        std::function<TFrmRecordEdit*()> make;
        QStringList phones;  // the edits' object names, in the order of `columns`
        QStringList columns;
    } cases[] = {
        {"Client", "P1", [] { return new TFrmClientDataEdit; }, {"EditTel", "DBEdit2", "EditFax"},
         {"Tel", "HTel", "Fax"}},
        {"Supplier", "P2", [] { return new TFrmSupplierDataEdit; }, {"EditTel", "EditFax"}, {"Tel", "Fax"}},
        {"Operationer", "P3", [] { return new TFrmOperationerDataEdit; }, {"EditTel", "EditHtel"}, {"Tel", "Htel"}},
    };
    // Plus sign, digits, blank, brackets and hyphen are all full width here. Each becomes its
    // ordinary counterpart, so the stored text has as many characters as the typed one.
    const QString typed = QStringLiteral("＋８６　１３９（１２）－４");
    const QString stored = QStringLiteral("+86 139(12)-4");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.table);
        msgs().clear();
        std::unique_ptr<TFrmRecordEdit> dlg(c.make());
        showDialog(*dlg, 1, QLatin1String(c.table));
        // Focus can be given only inside the active window, and commitText asks for it; offscreen
        // the window has to be made active by hand.
        QApplication::setActiveWindow(dlg.get());
        child(dlg.get(), "EditCode")->setText(QLatin1String(c.code));
        // Holds a full-width digit on purpose, to show below that names are left alone.
        child(dlg.get(), "EditName")->setText(QStringLiteral("１号店"));
        // Only the client dialog passes this cast. Ticking the box makes P1 a supplier as well,
        // which the last check of the test depends on.
        if (auto* partner = qobject_cast<TFrmClientDataEdit*>(dlg.get())) partner->ChkSupplier->setChecked(true);
        for (const QString& name : c.phones) commitText(child(dlg.get(), name.toLatin1().constData()), typed);
        dlg->BtSaveExit->click();
        ASSERT_TRUE(msgs().texts().isEmpty()) << msgs().lastText().toStdString();
        const Row r = db().row(QStringLiteral("SELECT * FROM %1 WHERE Id = :c").arg(QLatin1String(c.table)),
                               {{QStringLiteral("c"), QLatin1String(c.code)}});
        for (const QString& column : c.columns) EXPECT_EQ(r.value(column).toString(), stored) << column.toStdString();
        // Only the numbers: the name stays as typed.
        EXPECT_EQ(r.value(QStringLiteral("Name")).toString(), QStringLiteral("１号店"));
    }
    // P1 was entered in the client dialog, so its supplier row must have received the converted
    // number and not the text as typed.
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT Tel FROM Supplier WHERE Id = 'P1'")).toString(), stored);
}

// Postcodes, QQ numbers, bank accounts, tax numbers, ID-card numbers and
// e-mail addresses typed with a Chinese input method are stored as the
// characters they stand for; the address beside them stays as typed.
TEST_F(PartnerDialogTest, FullWidthCodesAreStoredAsTheirCharacters) {
    const struct {
        const char* table;
        const char* code;
        std::function<TFrmRecordEdit*()> make;
        QList<std::pair<const char*, const char*>> edits;  // edit, column
    } cases[] = {
        {"Client", "Q1", [] { return new TFrmClientDataEdit; },
         {{"EditPostCode", "PostCode"}, {"DBEdit1", "QQ"}, {"EditBankNo", "BankNo"}, {"EditTaxNo", "TaxNo"},
          {"EditE_Mail", "Email"}}},
        {"Supplier", "Q2", [] { return new TFrmSupplierDataEdit; },
         {{"EditPostCode", "PostCode"}, {"EditBankNo", "BankNo"}, {"EditTaxNo", "TaxNo"}}},
        {"Operationer", "Q3", [] { return new TFrmOperationerDataEdit; },
         {{"EditCardId", "CardId"}, {"EditYearMonth", "Yearmonth"}}},
    };
    // Typed and stored text for each column, shared by the three dialogs. A column listed in a
    // case needs an entry here: a missing key yields two empty texts, and the check would compare
    // nothing with nothing.
    const QHash<QString, std::pair<QString, QString>> typed{
        {"PostCode", {QStringLiteral("２０００３０"), "200030"}},
        {"QQ", {QStringLiteral("１２３４５"), "12345"}},
        {"BankNo", {QStringLiteral("６２２２　０２００"), "6222 0200"}},
        {"TaxNo", {QStringLiteral("９１３３ＡＢ"), "9133AB"}},
        {"Email", {QStringLiteral("ａ＠ｑｑ．ｃｏｍ"), "a@qq.com"}},
        {"CardId", {QStringLiteral("３３０１０６１９９００１０１００１Ｘ"), "33010619900101001X"}},
        {"Yearmonth", {QStringLiteral("１９９００１"), "199001"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.table);
        msgs().clear();
        std::unique_ptr<TFrmRecordEdit> dlg(c.make());
        showDialog(*dlg, 1, QLatin1String(c.table));
        QApplication::setActiveWindow(dlg.get());
        child(dlg.get(), "EditCode")->setText(QLatin1String(c.code));
        child(dlg.get(), "EditName")->setText(QStringLiteral("甲"));
        // The address has a full-width digit too, and must keep it; the conversion is for the code
        // fields alone.
        commitText(child(dlg.get(), "EditAddr"), QStringLiteral("中山路１号"));
        // Edits are found by control name and texts by column name, since the two differ, as with
        // DBEdit1 and QQ.
        for (const auto& [edit, column] : c.edits) commitText(child(dlg.get(), edit), typed.value(column).first);
        dlg->BtSaveExit->click();
        ASSERT_TRUE(msgs().texts().isEmpty()) << msgs().lastText().toStdString();
        const Row r = db().row(QStringLiteral("SELECT * FROM %1 WHERE Id = :c").arg(QLatin1String(c.table)),
                               {{QStringLiteral("c"), QLatin1String(c.code)}});
        for (const auto& [edit, column] : c.edits)
            EXPECT_EQ(r.value(QLatin1String(column)).toString(), typed.value(column).second) << column;
        EXPECT_EQ(r.value(QStringLiteral("Addr")).toString(), QStringLiteral("中山路１号"));
    }
}
