// The record-structure dialogs and text routines: the quantity dialog, the
// new-item dialog with its three vertical grids, the item picker, and the
// error texts, offscreen through their real widgets and keys.
#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPointer>
#include <QTest>
#include <gtest/gtest.h>

#include "../controls/modal_driver.h"
#include "components/controls/wz_button_widget.h"
#include "components/controls/wz_label_edit_widget.h"
#include "components/data/rct_dialogs_ui.h"
#include "components/data/rct_routines.h"
#include "components/data/rct_str.h"
#include "components/data/wz_ado_query.h"
#include "components/grid/dbgrid_widget.h"
#include "components/grid/dbvgrid_widget.h"
#include "components/grid/rct_grid_ui.h"
#include "foundation/spell_codes.h"
#include "support/fixture.h"
#include "support/record_structure_fixture.h"

using namespace qv;
using qvtest::ModalDriver;

// The search must resume behind the inserted text: with "a" replaced by "aa", a scan that started
// over would find its own output for ever. An empty search text returns the input unchanged.
TEST(RecordStructureTextTest, ReplaceTextAllIgnoresCaseAndGoesOnAfterTheNewText) {
    struct Case {
        const char* text;
        const char* oldText;
        const char* newText;
        const char* result;
    } cases[] = {
        {"Field must have a value", "field", "字段", "字段 must have a value"},
        {"FIELD one Field", "field", "F", "F one F"},
        {"aXa", "a", "aa", "aaXaa"},  // the new text holds the old one
        {"abc", "", "z", "abc"},
        {"", "x", "y", ""},
    };
    // The texts are UTF-8 literals, so fromUtf8 is needed; fromLatin1 would garble the Chinese
    // ones.
    for (const Case& c : cases)
        EXPECT_EQ(ReplaceTextAll(QString::fromUtf8(c.text), QString::fromUtf8(c.oldText), QString::fromUtf8(c.newText)),
                  QString::fromUtf8(c.result))
            << c.text;
}

// Some rules swap a phrase and keep the rest, others replace the whole message. "'1,2' is not a
// valid float" keeps "'1,2' is ", while the duplicate key message loses its field name. The word
// "field" is translated even where no rule matches, as in "field X is wrong". The last two cases
// are SQLite's own constraint messages.
TEST(RecordStructureTextTest, DatabaseErrorsInTheUsersWords) {
    struct Case {
        const char* message;
        const char* text;
    } cases[] = {
        {"Field 'Qty' must have a value", "字段 'Qty' 值不能为空"},
        {"duplicate key value in Field 'ItemCode'", "主键字段不得重复!"},
        {"'1,2' is not a valid float", "'1,2' is 您输入的数字不合法"},
        {"Key violation.", "主键字段不得重复."},
        {"'2026-13-01' is not a valid date and time", "'2026-13-01' 您输入的日期不合法"},
        {"Dataset not in edit or insert mode", "非编辑状态不能编辑"},
        {"Key violation: Field must have a value", "Key violation: 字段 值不能为空"},  // first rule wins
        {"MUST HAVE A VALUE", "MUST HAVE A VALUE"},                                  // rules match case
        {"field X is wrong", "字段 X is wrong"},
        {"UNIQUE constraint failed: tMaterial.ItemCode", "主键字段不得重复!"},
        {"NOT NULL constraint failed: tMaterial.ItemName", "字段 'tMaterial.ItemName' 值不能为空"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TranslateDbError(QString::fromUtf8(c.message)), QString::fromUtf8(c.text)) << c.message;
}

namespace {

// The dialogs run modally, so the call that opens one does not return until it is closed. Each
// test therefore registers an action with onModal() first, then makes the call, and checks the
// database and bill_ afterwards. bill_ plays the caller's table into which a dialog writes its
// result.
class RecordStructureDialogsTest : public qvtest::RecordStructureFixture {
protected:
    void SetUp() override {
        RecordStructureFixture::SetUp();
        // The search letters come from the dictionary beside the program.
        const QString dict = QCoreApplication::applicationDirPath() + QStringLiteral("/Ime.DCT");
        // QFile::copy does not overwrite, so the dictionary is copied only when it is not there
        // yet.
        if (!QFile::exists(dict)) QFile::copy(qvtest::programDir() + QStringLiteral("/Ime.DCT"), dict);
        InstallRctDialogs();
        storeBillRowStructure();
        storeMaterialStructure();
        // The structure is opened by its code, so it has to be stored before this line.
        bill_.OpenStructure(QStringLiteral("BillRow"), true);
        useLookupFill(bill_);
    }

    // The column name is put into the statement as text because SQL cannot bind names, so pass
    // only fixed field names; the item code is bound as a value.
    QString material(const char* code, const char* field) {
        return db_.scalar(QStringLiteral("SELECT %1 FROM tMaterial WHERE ItemCode = :c").arg(QLatin1String(field)),
                          {{QStringLiteral("c"), QString::fromUtf8(code)}})
            .toString();
    }

    // Call this before the code that opens the dialog. The window is made active first because
    // QApplication::focusWidget() looks in the active window, and the key clicks in the actions
    // are sent to that widget. The action is captured by copy since it runs after this method has
    // returned.
    void onModal(std::function<void(QWidget*)> action) {
        driver_.onNextModal([action](QWidget* w) {
            QApplication::setActiveWindow(w);
            action(w);
        });
    }

    TWZRctStr bill_;
    ModalDriver driver_;
};

}  // namespace

TEST_F(RecordStructureDialogsTest, NewItemIsWrittenWithItsNameRowAndHandedToTheCaller) {
    bill_.append();
    onModal([&](QWidget* w) {
        auto* d = qobject_cast<TFrmNewMaterial*>(w);
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(d->windowTitle(), QStringLiteral("新件"));
        // The add button is hidden while the dialog serves a calling table. The key test further
        // down opens the dialog without a caller and expects F2 to press that button.
        EXPECT_FALSE(d->BtnAdd()->isVisible());
        TWZRctStr* t = d->TblMaterial();
        EXPECT_EQ(t->value(QStringLiteral("ItemName")).toString(), QStringLiteral("扳手"));
        // Saving trims the code and puts it in upper case, giving "AB 123"; the part behind the
        // blank becomes the level code "123".
        t->setValue(QStringLiteral("ItemCode"), QStringLiteral(" ab 123 "));
        t->setValue(QStringLiteral("Model"), QStringLiteral("m6x"));
        t->setValue(QStringLiteral("PartsCode"), QStringLiteral("p-1"));
        d->BtnSave()->click();
    });
    ShowNewMaterial(&bill_, QStringLiteral("ItemCode"), QString(), QStringLiteral("扳手"));
    // The expectations inside the action count for nothing if no dialog came up, so the test makes
    // sure that the action ran.
    ASSERT_TRUE(driver_.ran());
    EXPECT_EQ(material("AB 123", "LevelCode"), QStringLiteral("123"));
    EXPECT_EQ(material("AB 123", "Model"), QStringLiteral("M6X"));
    EXPECT_EQ(material("AB 123", "PartsCode"), QStringLiteral("P-1"));
    QString py, wbh, wb;
    GetImeCodes(QStringLiteral("扳手"), py, wbh, wb);
    // Two characters must give two letters. Without this check a missing dictionary could leave
    // the codes empty and the comparisons below would match empty with empty.
    EXPECT_EQ(py.size(), 2);
    EXPECT_EQ(material("AB 123", "PY"), py);
    const Row name = db_.row(QStringLiteral("SELECT * FROM tMaterialName"));
    EXPECT_EQ(name.value("ItemName").toString(), QStringLiteral("扳手"));
    EXPECT_EQ(name.value("PY").toString(), py);
    EXPECT_EQ(name.value("WBH").toString(), wbh);
    EXPECT_EQ(name.value("WB").toString(), wb);
    EXPECT_EQ(name.value("OrderID").toInt(), 2);
    // The caller's code field took the code, and its lookup filled the name.
    EXPECT_EQ(bill_.value(QStringLiteral("ItemCode")).toString(), QStringLiteral("AB 123"));
    EXPECT_EQ(bill_.value(QStringLiteral("ItemName")).toString(), QStringLiteral("扳手"));
    EXPECT_EQ(bill_.value(QStringLiteral("Model")).toString(), QStringLiteral("M6X"));

    // A code without a blank is its own level code; the name row is reused.
    onModal([&](QWidget* w) {
        auto* d = static_cast<TFrmNewMaterial*>(w);
        // No name was passed in this time, so the table is put into edit here; the first call,
        // which passed one, took values straight away.
        d->TblMaterial()->edit();
        d->TblMaterial()->setValue(QStringLiteral("ItemCode"), QStringLiteral("c9"));
        d->TblMaterial()->setValue(QStringLiteral("ItemName"), QStringLiteral("扳手"));
        d->BtnSave()->click();
    });
    // Without a caller there is no field to hand the code to, and the item is saved all the same.
    ShowNewMaterial(nullptr, QString(), QString(), QString());
    EXPECT_EQ(material("C9", "LevelCode"), QStringLiteral("C9"));
    // The count stays at 1 although a second item with the same name was saved.
    EXPECT_EQ(db_.scalar(QStringLiteral("SELECT count(*) FROM tMaterialName")).toInt(), 1);
}

TEST_F(RecordStructureDialogsTest, AFailedSaveShowsTheTranslatedErrorAndKeepsTheDialog) {
    onModal([&](QWidget* w) {
        auto* d = static_cast<TFrmNewMaterial*>(w);
        d->TblMaterial()->edit();
        d->TblMaterial()->setValue(QStringLiteral("ItemCode"), QStringLiteral("Z1"));
        d->BtnSave()->click();  // no name: required
        EXPECT_TRUE(d->isVisible());
        EXPECT_FALSE(d->Saved());
        EXPECT_EQ(recorder_->shown().last().caption, QStringLiteral("新件"));
        EXPECT_EQ(recorder_->lastText(), QStringLiteral("字段“名称”必须有值"));
        // A failed save leaves the dialog open, so the action has to close it or ShowNewMaterial()
        // would not return.
        d->close();
    });
    ShowNewMaterial(nullptr, QString(), QString(), QString());
    ASSERT_TRUE(driver_.ran());
    EXPECT_EQ(db_.scalar(QStringLiteral("SELECT count(*) FROM tMaterial WHERE ItemCode = 'Z1'")).toInt(), 0);
    // The failed save must leave neither the item nor a row in the name table behind.
    EXPECT_EQ(db_.scalar(QStringLiteral("SELECT count(*) FROM tMaterialName")).toInt(), 0);

    // A given code shows that item; an unknown one leaves the table closed.
    onModal([&](QWidget* w) {
        auto* d = static_cast<TFrmNewMaterial*>(w);
        EXPECT_EQ(d->TblMaterial()->value(QStringLiteral("ItemName")).toString(), QStringLiteral("螺母"));
        d->close();
    });
    // The code is given in lower case and still finds item A02.
    ShowNewMaterial(nullptr, QString(), QStringLiteral("a02"), QString());
    onModal([&](QWidget* w) {
        EXPECT_FALSE(static_cast<TFrmNewMaterial*>(w)->TblMaterial()->isActive());
        w->close();
    });
    // Pasted into a statement, this text would make the condition true for every row; taken as a
    // value it matches no item and the table stays closed.
    ShowNewMaterial(nullptr, QString(), QStringLiteral("Q' or '1'='1"), QString());
}

TEST_F(RecordStructureDialogsTest, NewItemGridsEnterWalksToSaveAndF2F5AreTheButtons) {
    auto* d = new TFrmNewMaterial(nullptr, QString(), QString(), QString());
    // Saving may close and delete the dialog. The guarded pointer then turns null, so the check
    // after the save can accept a dialog that is gone as well as one that is only hidden, without
    // touching a dead object.
    QPointer<TFrmNewMaterial> alive(d);
    // Shown without a modal loop, so the test sends its keys directly and needs no onModal()
    // action.
    d->show();
    QApplication::setActiveWindow(d);
    QApplication::processEvents();
    // The three grids by the sections' controls, the price choice in the last.
    auto fields = [](TWZDBVGrid* g) {
        QStringList out;
        for (int i = 0; i < g->Columns().Count(); ++i) out << g->Columns()[i]->FieldName();
        return out;
    };
    EXPECT_EQ(fields(d->DBVBase()), (QStringList{"ItemCode", "ItemName", "Model"}));
    EXPECT_EQ(fields(d->Base2()), (QStringList{"PartsCode", "LevelCode"}));
    EXPECT_EQ(fields(d->dbvPlus()), (QStringList{"Supplier", "Price", "NewPriceMode"}));
    // LevelCode is worked out from the item code on saving, which is why the user cannot type into
    // it.
    EXPECT_TRUE(d->Base2()->Columns()[1]->ReadOnly());
    EXPECT_EQ(d->dbvPlus()->Columns()[0]->ButtonStyle(), TWZColumnButtonStyle::cbsEllipsis);
    EXPECT_EQ(d->dbvPlus()->Columns()[2]->Title()->Caption(), QStringLiteral("价格取向"));
    EXPECT_EQ(d->dbvPlus()->Columns()[2]->PickList(), (QStringList{"取旧价", "取新价"}));

    int added = 0;
    // Counting the button's own clicked signal proves that F2 goes through the button and not past
    // it.
    QObject::connect(d->BtnAdd(), &TWzButton::clicked, [&] { ++added; });
    d->DBVBase()->setFocus();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F2);
    EXPECT_EQ(added, 1);

    d->TblMaterial()->edit();
    d->TblMaterial()->setValue(QStringLiteral("ItemCode"), QStringLiteral("K1"));
    d->TblMaterial()->setValue(QStringLiteral("ItemName"), QStringLiteral("钳子"));
    // Index 2 is Model, the last row of the first grid. Enter there moves to the first row of the
    // second grid, and Enter on that grid's last row, index 1, moves on to the third.
    d->DBVBase()->SetSelectedIndex(2);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    // The focus may sit on a child widget of the grid or on the grid itself, so both are accepted.
    EXPECT_TRUE(d->Base2()->isAncestorOf(QApplication::focusWidget()) || QApplication::focusWidget() == d->Base2());
    EXPECT_EQ(d->Base2()->SelectedIndex(), 0);
    d->Base2()->SetSelectedIndex(1);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_TRUE(d->dbvPlus()->isAncestorOf(QApplication::focusWidget()) || QApplication::focusWidget() == d->dbvPlus());
    // NewPriceMode is the last row of the last grid, so Enter has nowhere left to go and saves the
    // item.
    d->dbvPlus()->SetSelectedIndex(2);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_EQ(material("K1", "ItemName"), QStringLiteral("钳子"));
    QApplication::processEvents();
    EXPECT_TRUE(alive.isNull() || !alive->isVisible());

    // F5 saves as well.
    auto* again = new TFrmNewMaterial(nullptr, QString(), QString(), QString());
    again->show();
    QApplication::setActiveWindow(again);
    QApplication::processEvents();
    again->TblMaterial()->edit();
    again->TblMaterial()->setValue(QStringLiteral("ItemCode"), QStringLiteral("K2"));
    again->TblMaterial()->setValue(QStringLiteral("ItemName"), QStringLiteral("锤子"));
    again->DBVBase()->setFocus();
    // F5 is sent from the first grid and saves at once, with no walk through the other two.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F5);
    EXPECT_EQ(material("K2", "ItemName"), QStringLiteral("锤子"));
    QApplication::processEvents();
}

// Text typed into the item code is searched for inside the item names, and the number of hits
// decides what follows. "刀" occurs only in 螺丝刀, so B01 is filled in directly; "螺" occurs in three
// names and brings up the list.
TEST_F(RecordStructureDialogsTest, ItemPickerFillsOneListsSeveralAndOffersANewItemForNone) {
    const int code = bill_.fieldIndex(QStringLiteral("ItemCode"));
    bill_.append();
    // One match: no dialog, the code's lookup runs.
    bill_.SetFieldText(code, QStringLiteral("刀"));
    EXPECT_EQ(bill_.value(QStringLiteral("ItemCode")).toString(), QStringLiteral("B01"));
    EXPECT_EQ(bill_.value(QStringLiteral("ItemName")).toString(), QStringLiteral("螺丝刀"));
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);

    // Several: listed; Enter takes the current row.
    onModal([&](QWidget* w) {
        auto* d = qobject_cast<TFrmSelectItemName*>(w);
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(d->windowTitle(), QStringLiteral("请选择品种"));
        EXPECT_EQ(d->QryItemName()->recordCount(), 3);
        // The list is moved to A02 before Enter, so the result depends on the current row. The
        // column is located by its Chinese heading because that is its field name in the query.
        d->QryItemName()->locate(QStringLiteral("编号"), QStringLiteral("A02"));
        d->dbgridItemName()->setFocus();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    });
    bill_.SetFieldText(code, QStringLiteral("螺"));
    ASSERT_TRUE(driver_.ran());
    EXPECT_EQ(bill_.value(QStringLiteral("ItemCode")).toString(), QStringLiteral("A02"));
    EXPECT_EQ(bill_.value(QStringLiteral("ItemName")).toString(), QStringLiteral("螺母"));

    // The model narrows the search once the module's switch is on.
    dmDatabase().ModelFilter = true;
    SelectItemName(QStringLiteral("螺"), QStringLiteral("M6"), &bill_, QStringLiteral("ItemCode"));
    // "螺" alone has three hits, but with the model M6 only A01 is left, so it is filled in without
    // a dialog.
    EXPECT_EQ(bill_.value(QStringLiteral("ItemCode")).toString(), QStringLiteral("A01"));
    // The switch belongs to the shared module, not to this table, and would otherwise narrow the
    // searches that follow.
    dmDatabase().ModelFilter = false;

    // None ("%" is no wildcard): the field is cleared and "新件" opens with the name.
    onModal([&](QWidget* w) {
        auto* d = qobject_cast<TFrmNewMaterial*>(w);
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(d->TblMaterial()->value(QStringLiteral("ItemName")).toString(), QStringLiteral("螺%"));
        d->close();
    });
    bill_.SetFieldText(code, QStringLiteral("螺%"));
    ASSERT_TRUE(driver_.ran());
    // The new item dialog was closed without saving, so no code comes back and the field stays
    // empty.
    EXPECT_TRUE(bill_.value(QStringLiteral("ItemCode")).isNull());

    // An empty name clears the field.
    bill_.setValue(QStringLiteral("ItemCode"), QStringLiteral("A01"));
    // The field holds A01 just before the call, so the null afterwards comes from the call itself.
    SelectItemName(QString(), QString(), &bill_, QStringLiteral("ItemCode"));
    EXPECT_TRUE(bill_.value(QStringLiteral("ItemCode")).isNull());
}

TEST_F(RecordStructureDialogsTest, QuantityDialogEditsTheGridRowAndClosesUnlessOnTheItemCode) {
    TWZDBGrid grid;
    grid.setDataSet(&bill_);
    SetupGrid(bill_, grid);
    bill_.append();
    bill_.setValue(QStringLiteral("ItemCode"), QStringLiteral("A01"));
    bill_.post();

    // Another field: the dialog goes at once.
    grid.SetSelectedField(QStringLiteral("Qty"));
    // No action is registered here because no dialog is expected to stay open: with Qty selected
    // the call returns Rejected by itself.
    EXPECT_EQ(ShowAddItemRct(&grid), int(QDialog::Rejected));

    grid.SetSelectedField(QStringLiteral("ItemCode"));
    onModal([&](QWidget* w) {
        auto* d = qobject_cast<TFrmAddItemRct*>(w);
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(d->windowTitle(), QStringLiteral("请输入数量"));
        QStringList layout;
        // Each edit is written as field@top:caption, with "/ro" added when it is read-only. The
        // edits stand 22 pixels apart starting at 65, so the fourth one, Qty, is at 65 + 3 * 22 =
        // 131.
        for (tWZDBLabelEdit* e : d->Edits())
            layout << e->DataField() + QLatin1Char('@') + QString::number(e->y()) + QLatin1Char(':') + e->LabelCaption() +
                          (e->ReadOnly() ? QStringLiteral("/ro") : QString());
        EXPECT_EQ(layout, (QStringList{"ItemCode@65:编号", "ItemName@87:名称", "Model@109:型号/ro", "Qty@131:数量",
                                       "Price@153:单价"}));
        EXPECT_EQ(d->Edits().first()->x(), 80);
        EXPECT_EQ(QApplication::focusWidget(), d->Edits()[3]);
        // Selecting the old text makes the typed 9 replace it instead of being added to it.
        d->Edits()[3]->selectAll();
        QTest::keyClicks(d->Edits()[3], QStringLiteral("9"));
        d->Edits().last()->setFocus();
        // Enter on the last edit accepts the dialog and posts the row, hence the table is no
        // longer editing afterwards.
        QTest::keyClick(d->Edits().last(), Qt::Key_Return);
    });
    EXPECT_EQ(ShowAddItemRct(&grid), int(QDialog::Accepted));
    EXPECT_FALSE(bill_.isEditing());
    EXPECT_EQ(bill_.value(QStringLiteral("Qty")).toDouble(), 9.0);

    // Closed another way: the row's pending edit is dropped.
    onModal([&](QWidget* w) {
        auto* d = static_cast<TFrmAddItemRct*>(w);
        QTest::keyClicks(d->Edits()[3], QStringLiteral("5"));
        d->Edits()[4]->setFocus();
        // Escape must undo the typed 5: the row leaves edit state and Qty is still the 9 posted
        // before.
        QTest::keyClick(d->Edits()[4], Qt::Key_Escape);
    });
    ShowAddItemRct(&grid);
    EXPECT_FALSE(bill_.isEditing());
    EXPECT_EQ(bill_.value(QStringLiteral("Qty")).toDouble(), 9.0);
}
