// The goods edit dialog driven through its widgets, offscreen.
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

#include "goods_support.h"
#include "masterdata/goods_edit_dialog.h"
#include "masterdata/goods_edit_record.h"
#include "foundation/code_cascade.h"
#include "foundation/data_modules.h"
#include "foundation/session.h"
#include "foundation/sql_dataset.h"

using namespace qv;

namespace {

// The goods list's data as the dialog gets it from the list window.
struct GoodsListData {
    // data must stay declared before record. Members are built in declaration order, and record is
    // constructed from data.
    SqlDataSet data;
    GoodsEditRecord record{data};

    explicit GoodsListData(Database& db) {
        GoodsEditRecord::prepareGoods(data);
        // Ordering by Id makes the navigator's steps predictable. With goods A1 and B1, the next
        // row after A1 is B1.
        data.open(db, "SELECT * FROM Goods ORDER BY Id");
    }
};

}  // namespace

// Each test drives a real dialog over a freshly queried dataset and then checks the database
// itself, not just the widgets. The fixture owns the dataset through list_, and the dialog gets
// plain pointers into it, so list_ has to outlive any use the dialog makes of its data.
class GoodsEditDialogTest : public goodstest::GoodsFixture {
protected:
    // A dialog over the list's data, shown (not modal).
    std::unique_ptr<TFrmGoodsDataEdit> open(int mode, const QString& currentId = {},
                                            const std::function<void(TFrmGoodsDataEdit&)>& before = {}) {
        // Replaces the dataset of an earlier open(), which frees the one a previous dialog was
        // pointed at. Finish working with a dialog's data before calling open() again. The new
        // query also picks up rows saved in the meantime.
        list_ = std::make_unique<GoodsListData>(db());
        // For editing, the current row decides which goods the dialog shows, so the cursor is
        // placed before the dialog gets the data. With no id it stays where opening the query left
        // it.
        if (!currentId.isEmpty()) list_->data.locate("Id", currentId);
        auto dlg = std::make_unique<TFrmGoodsDataEdit>();
        dlg->EditMode = mode;
        dlg->EditData = &list_->data;
        dlg->DSEdit = &list_->record;
        // The hook runs after the standard fields are set and before show(), so a test can supply
        // defaults that the dialog needs at the moment it appears.
        if (before) before(*dlg);
        dlg->show();
        return dlg;
    }

    // Sets the text in one go. QLineEdit emits textChanged for this but not textEdited, and no key
    // events arise, so tests about what the keyboard can enter use QTest::keyClicks instead.
    static void type(QLineEdit* edit, const QString& text) {
        edit->clear();
        edit->setText(text);
    }

    // Reads the stored row straight from the database, bypassing the dialog's dataset. An empty
    // Row means no goods has that code, which the tests use to prove that nothing was written.
    Row goods(const QString& id) { return db().row("SELECT * FROM Goods WHERE Id = :id", {{"id", id}}); }

    std::unique_ptr<GoodsListData> list_;
};

// Follows one new goods through save and add, then reopens it for editing. The proposed code
// continues from the highest one present: SP0099 gives SP0100, and after the save SP0101.
TEST_F(GoodsEditDialogTest, AddProposesCodesAndDerivesColumns) {
    session().AutoCodeGoods = true;
    addGoods("SP0099", "旧货");
    addCategory("0001", "饮料", "00");
    auto dlg = open(1, {}, [](TFrmGoodsDataEdit& d) {
        d.DefaultSortCode = "0001";
        d.DefaultSortName = "饮料";
    });
    EXPECT_EQ(dlg->windowTitle(), "商品信息");
    EXPECT_EQ(dlg->EditCode->text(), "SP0100");
    EXPECT_EQ(dlg->EditPrice->text(), "0");
    EXPECT_EQ(dlg->Cbxprop->currentText(), "库存商品");
    EXPECT_TRUE(dlg->Cbxprop->isEnabled());

    type(dlg->EditName, "苹果汁");
    type(dlg->EditPrice, "12.5");
    type(dlg->DBEdit2, "瓶");
    EXPECT_EQ(dlg->EditSort->text(), "饮料") << "a new goods starts in the caller's category";
    dlg->EditSinglePrice->clear();  // an emptied number stores 0
    QTest::mouseClick(dlg->BtSaveAdd, Qt::LeftButton);
    EXPECT_TRUE(msgs().texts().isEmpty()) << msgs().texts().join("|").toStdString();

    // The ASSERT stops the test here if the save wrote nothing, since every check below reads from
    // this row.
    const Row saved = goods("SP0100");
    ASSERT_FALSE(saved.isEmpty());
    EXPECT_EQ(saved.value("Name").toString(), "苹果汁");
    // The initials come from the name, one letter for each of its three characters. toUpper()
    // keeps the check independent of the case in which they are stored.
    EXPECT_EQ(saved.value("PY").toString().toUpper(), "PGZ");
    EXPECT_EQ(saved.value("WB").toString().size(), 3);
    // On adding, the price typed in EditPrice is also stored as the last purchase price. The edit
    // at the end of this test shows that the link holds for the first save only.
    EXPECT_DOUBLE_EQ(saved.value("LastInPrice").toDouble(), 12.5);
    EXPECT_DOUBLE_EQ(saved.value("SinglePrice").toDouble(), 0);
    EXPECT_FALSE(saved.value("SinglePrice").isNull());
    EXPECT_EQ(saved.value("SortCode").toString(), "0001");
    EXPECT_EQ(saved.value("SortName").toString(), "饮料");
    EXPECT_EQ(saved.value("GsProp").toString(), "库存商品");
    EXPECT_EQ(dlg->LastCode, "SP0100");
    EXPECT_EQ(dlg->LastAutoId, saved.value("AutoId").toString());
    EXPECT_TRUE(list_->data.locate("Id", "SP0100")) << "the saved goods is a row of the caller's data at once";

    // Save and add continues from the code just saved, in the default category.
    EXPECT_EQ(dlg->EditCode->text(), "SP0101");
    EXPECT_EQ(dlg->EditName->text(), "");
    EXPECT_EQ(dlg->EditSort->text(), "饮料");
    EXPECT_EQ(dlg->EditSort->toolTip(), "0001");

    // Changing the price later leaves the last purchase price alone.
    dlg->close();
    // Opening again reloads the dataset from the database, so the goods saved above can be located
    // in it.
    auto edit = open(2, "SP0100");
    type(edit->EditPrice, "20");
    QTest::mouseClick(edit->BtSaveExit, Qt::LeftButton);
    EXPECT_DOUBLE_EQ(goods("SP0100").value("InPrice").toDouble(), 20);
    EXPECT_DOUBLE_EQ(goods("SP0100").value("LastInPrice").toDouble(), 12.5);
}

// With automatic codes off, neither the existing SP0099 nor the X1 saved here leads to a proposal:
// the code edit is empty at the start and again after save and add.
TEST_F(GoodsEditDialogTest, WithoutAutoCodeTheCodeStartsEmpty) {
    session().AutoCodeGoods = false;
    addGoods("SP0099", "旧货");
    auto dlg = open(1);
    EXPECT_EQ(dlg->EditCode->text(), "");
    type(dlg->EditCode, "X1");
    type(dlg->EditName, "新货");
    QTest::mouseClick(dlg->BtSaveAdd, Qt::LeftButton);
    EXPECT_FALSE(goods("X1").isEmpty());
    EXPECT_EQ(dlg->EditCode->text(), "");
}

// One dialog passes through three refusals in turn: missing name, code too long, code already
// taken. Each refusal leaves the dialog open with its input, so the next step only changes the
// edit that matters.
TEST_F(GoodsEditDialogTest, RefusalsWriteNothing) {
    addGoods("SP01", "螺丝");
    auto dlg = open(1);
    type(dlg->EditCode, "SP02");
    QTest::mouseClick(dlg->BtSaveExit, Qt::LeftButton);
    EXPECT_EQ(msgs().lastText(), "商品编码和名称必须填写！");
    EXPECT_TRUE(dlg->isVisible());

    type(dlg->EditName, "垫片");
    // The limit counts a Chinese character as two bytes, so 16 of them make 32 and exceed 30,
    // although the string is only 16 characters long.
    type(dlg->EditCode, QString(16, QChar(0x5546)));
    QTest::mouseClick(dlg->BtSaveExit, Qt::LeftButton);
    EXPECT_EQ(msgs().lastText(), "商品编码不能超过30位！");

    // Differs from the stored SP01 only in case, which still counts as a duplicate.
    type(dlg->EditCode, "sp01");
    QTest::mouseClick(dlg->BtSaveExit, Qt::LeftButton);
    EXPECT_EQ(msgs().lastText(), "该商品已有重码！请重新录入");
    EXPECT_EQ(msgs().shown().last().caption, "信息");
    // Still only the goods planted at the start, so none of the three refused saves left a row
    // behind.
    EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM Goods").toInt(), 1);

    // 15 Chinese characters are 30 bytes: accepted.
    type(dlg->EditCode, QString(15, QChar(0x5546)));
    QTest::mouseClick(dlg->BtSaveExit, Qt::LeftButton);
    EXPECT_FALSE(goods(QString(15, QChar(0x5546))).isEmpty());
    EXPECT_FALSE(dlg->isVisible());
}

TEST_F(GoodsEditDialogTest, LeavingTheCodeEditTestsForDuplicates) {
    addGoods("A1", "甲");
    addGoods("B1", "乙");
    auto add = open(1);
    type(add->EditCode, "b1");
    // The exit handler is called directly, so the check does not depend on focus really moving
    // between widgets offscreen.
    add->EditCodeExit();
    EXPECT_EQ(msgs().lastText(), "该商品已有重码！请重新录入");
    EXPECT_EQ(add->EditCode->text(), "") << "adding: the code edit is emptied";
    add->close();

    // Drops the message of the adding half. Otherwise the check below that no message appeared
    // would see the old one.
    msgs().clear();
    auto edit = open(2, "A1");
    EXPECT_EQ(edit->OldCode, "A1");
    type(edit->EditCode, "a1");
    edit->EditCodeExit();
    EXPECT_TRUE(msgs().texts().isEmpty()) << "its own code, in any case, is no duplicate";
    type(edit->EditCode, "B1");
    edit->EditCodeExit();
    EXPECT_EQ(msgs().lastText(), "该商品已有重码！请重新录入");
    EXPECT_EQ(edit->EditCode->text(), "A1") << "editing: the old code comes back";
}

// A goods code is copied into many tables, so changing it must move all copies together with the
// goods row, or none of them. The test first forces a failure, then repeats the same save with the
// obstacle gone.
TEST_F(GoodsEditDialogTest, RenameRewritesEveryReferenceInOneTransaction) {
    addGoods("A1", "螺丝");
    const QList<CodeColumn> columns = codeCopyColumns(CodeKind::Goods);
    // Puts A1 into every column that codeCopyColumns() lists for goods. A column added to that
    // list is therefore covered here without changing the test.
    for (const CodeColumn& c : columns) plant(c.table, c.column, "A1");
    const QStringList before = holders("A1");

    // A post that fails undoes the rewritten references too.
    db().execute("CREATE TEMP TRIGGER refuse_goods BEFORE UPDATE ON Goods BEGIN SELECT RAISE(ABORT, 'refused'); END");
    auto dlg = open(2, "A1");
    EXPECT_FALSE(dlg->Cbxprop->isEnabled()) << "the kind of a saved goods cannot change";
    type(dlg->EditCode, "A2");
    QTest::mouseClick(dlg->BtSaveExit, Qt::LeftButton);
    EXPECT_EQ(msgs().lastText(), "存盘失败！");
    EXPECT_TRUE(dlg->isVisible());
    EXPECT_EQ(holders("A1"), before);
    EXPECT_EQ(holders("A2"), QStringList());

    db().execute("DROP TRIGGER refuse_goods");
    msgs().clear();
    // The dialog still holds A2 from before, so this is a plain retry. It shows that a failed save
    // leaves the dialog able to save again.
    QTest::mouseClick(dlg->BtSaveExit, Qt::LeftButton);
    EXPECT_TRUE(msgs().texts().isEmpty()) << msgs().texts().join("|").toStdString();
    EXPECT_EQ(holders("A1"), QStringList());
    // The places that held A1 before now hold A2, with none lost and none added.
    EXPECT_EQ(holders("A2"), before);
}

TEST_F(GoodsEditDialogTest, CopyPreviousCarriesTheSavedGoodsIntoTheNext) {
    session().AutoCodeGoods = true;
    addPartner("S01", "华光五金");
    auto dlg = open(1);
    // Both pickers are replaced by functions that return a fixed choice, so no modal window opens
    // and the test cannot block.
    dlg->chooseSupplier = [](QWidget*, const QString&) { return std::optional<GoodsChoice>({"S01", "华光五金"}); };
    dlg->chooseCategory = [](QWidget*) { return std::optional<GoodsChoice>({"0002", "五金"}); };
    type(dlg->EditCode, "H01");
    type(dlg->EditName, "合页");
    type(dlg->DBEdit3, "M3");
    type(dlg->EditBarcode, "6901");
    type(dlg->DBEdit5, "箱");
    dlg->Cbxprop->setCurrentIndex(1);
    // F5 in the category edit and the keypad's plus in the supplier edit
    // open their pickers without typing into the edit.
    QTest::keyClick(dlg->EditSort, Qt::Key_F5);
    QTest::keyClick(dlg->EditSupplier, Qt::Key_Plus, Qt::KeypadModifier);
    EXPECT_EQ(dlg->EditSupplier->text(), "华光五金");
    EXPECT_EQ(dlg->EditSort->text(), "五金");
    dlg->DBCheckBox1->setChecked(true);
    dlg->ChkCopy->setChecked(true);
    QTest::mouseClick(dlg->BtSaveAdd, Qt::LeftButton);
    EXPECT_EQ(goods("H01").value("Supplier").toString(), "S01");
    EXPECT_EQ(goods("H01").value("GsProp").toString(), "服务/劳务");

    // The next code continues from the one typed and saved: H01 gives H02, although H01 was not
    // the code proposed by the dialog.
    EXPECT_EQ(dlg->EditCode->text(), "H02");
    EXPECT_EQ(dlg->EditName->text(), "合页");
    EXPECT_EQ(dlg->DBEdit3->text(), "M3");
    EXPECT_EQ(dlg->EditBarcode->text(), "6901");
    EXPECT_EQ(dlg->DBEdit5->text(), "") << "the second unit is not copied";
    EXPECT_EQ(dlg->EditSort->text(), "五金");
    EXPECT_EQ(dlg->EditSort->toolTip(), "0002");
    EXPECT_EQ(dlg->EditSupplier->text(), "华光五金");
    EXPECT_EQ(dlg->Cbxprop->currentText(), "服务/劳务");
    EXPECT_TRUE(dlg->Cbxprop->isEnabled());
    EXPECT_FALSE(dlg->DBCheckBox1->isChecked());
    QTest::mouseClick(dlg->BtSaveExit, Qt::LeftButton);
    EXPECT_EQ(goods("H02").value("Barcode").toString(), "6901") << "two goods may share a barcode";
    EXPECT_EQ(goods("H02").value("SortCode").toString(), "0002");

    // Without the copy box the next goods starts empty, supplier included.
    auto next = open(1);
    type(next->EditCode, "H09");
    type(next->EditName, "x");
    // The earlier dialog is closed but not destroyed, so its picker function can still be copied.
    next->chooseSupplier = dlg->chooseSupplier;
    QTest::mouseClick(next->SpeedButton2, Qt::LeftButton);
    QTest::mouseClick(next->BtSaveAdd, Qt::LeftButton);
    EXPECT_EQ(next->EditSupplier->text(), "");
    EXPECT_EQ(next->EditSupplier->toolTip(), "");
    EXPECT_EQ(next->EditName->text(), "");
}

// Moving to another goods saves the current one first. With an empty name the save is refused and
// the dialog stays on A1; once the name is filled in, the same click stores A1 and shows B1.
TEST_F(GoodsEditDialogTest, NavigatorSavesFirstAndShowsTheReachedGoods) {
    addGoods("A1", "甲", {{"SortCode", "0001"}, {"SortName", "饮料"}});
    addGoods("B1", "乙");
    auto dlg = open(2, "A1");
    EXPECT_EQ(dlg->EditSort->text(), "饮料");
    type(dlg->EditName, "");
    // The button is found by its object name among the navigator's children, so the name NavNext
    // must be kept.
    auto* next = dlg->DBNavigator1->findChild<QToolButton*>("NavNext");
    ASSERT_NE(next, nullptr);
    QTest::mouseClick(next, Qt::LeftButton);
    EXPECT_EQ(msgs().lastText(), "商品编码和名称必须填写！");
    EXPECT_EQ(dlg->EditCode->text(), "A1") << "a refused save stops the move";

    type(dlg->EditName, "甲二");
    QTest::mouseClick(next, Qt::LeftButton);
    EXPECT_EQ(goods("A1").value("Name").toString(), "甲二");
    EXPECT_EQ(dlg->EditCode->text(), "B1");
    EXPECT_EQ(dlg->OldCode, "B1");
    EXPECT_EQ(dlg->EditSort->text(), "") << "a goods without a category shows none";
    QTest::mouseClick(dlg->BtSaveExit, Qt::LeftButton);
    // Saving a goods without a category has to keep the column null. Comparing toString() with an
    // empty text would not show the difference, since a null gives an empty text too.
    EXPECT_TRUE(goods("B1").value("SortCode").isNull());
}

// The editor's optional result decides: a text replaces the remarks, an empty optional leaves them
// as they are. Here the first call turns 旧 into 旧新, and the second changes nothing.
TEST_F(GoodsEditDialogTest, MemoWindowReplacesTheRemarksOnlyWhenConfirmed) {
    addGoods("A1", "甲", {{"Remarks", "旧"}});
    auto dlg = open(2, "A1");
    dlg->editMemo = [](QWidget*, const QString& text) { return std::optional<QString>(text + "新"); };
    // QPlainTextEdit is a scroll area and receives its mouse events through the viewport, so a
    // double click sent to the edit itself would not reach it.
    QTest::mouseDClick(dlg->EditRemarks->viewport(), Qt::LeftButton);
    EXPECT_EQ(dlg->EditRemarks->toPlainText(), "旧新");
    dlg->editMemo = [](QWidget*, const QString&) { return std::optional<QString>(); };
    dlg->EditRemarksDblClick();
    EXPECT_EQ(dlg->EditRemarks->toPlainText(), "旧新");
    QTest::mouseClick(dlg->BtSaveExit, Qt::LeftButton);
    EXPECT_EQ(goods("A1").value("Remarks").toString(), "旧新");
}

// Builds the dialog without open(), because useOwnQuery() takes the place of the list window's
// EditData and DSEdit.
TEST_F(GoodsEditDialogTest, OwnQueryForPickersAddsAGoods) {
    auto dlg = std::make_unique<TFrmGoodsDataEdit>();
    dlg->EditMode = 1;
    dlg->useOwnQuery();
    dlg->show();
    type(dlg->EditCode, "P1");
    type(dlg->EditName, "盘子");
    QTest::mouseClick(dlg->BtSaveExit, Qt::LeftButton);
    EXPECT_FALSE(goods("P1").isEmpty());
    EXPECT_EQ(goods("P1").value("PY").toString().toUpper(), "PZ");
}

TEST_F(GoodsEditDialogTest, PricesAreTakenWholeOrRefusedWithNothingWritten) {
    // price counts only where stored is true. For the refused entries the typed text is what gets
    // checked.
    struct Case {
        const char* typed;
        bool stored;
        double price;
    } cases[] = {
        {"1e308", false, 0}, {"-1e308", false, 0}, {"1e13", false, 0},          {"inf", false, 0},
        {"nan", false, 0},   {"1,5", false, 0},    {"1e5", true, 100000},      {"99999999999.99", true, 99999999999.99},
    };
    int n = 0;
    for (const Case& c : cases) {
        msgs().clear();
        // Each case gets its own code, P1, P2 and so on, so a goods stored by one case cannot hide
        // a wrong write or a refusal in another.
        const QString code = QStringLiteral("P%1").arg(++n);
        auto dlg = open(1);
        type(dlg->EditCode, code);
        type(dlg->EditName, "价格");
        dlg->EditSalePrice1->clear();
        QTest::keyClicks(dlg->EditSalePrice1, c.typed);  // typed key by key: nothing is dropped
        QTest::mouseClick(dlg->BtSaveExit, Qt::LeftButton);
        if (!c.stored) {
            EXPECT_EQ(msgs().lastText(), QStringLiteral("'%1'不是有效的数值").arg(c.typed));
            EXPECT_TRUE(goods(code).isEmpty()) << c.typed;
            EXPECT_TRUE(dlg->isVisible());
            EXPECT_EQ(dlg->EditSalePrice1->text(), c.typed);
            continue;
        }
        EXPECT_TRUE(msgs().texts().isEmpty()) << msgs().texts().join("|").toStdString();
        // Compared exactly, without tolerance: 99999999999.99 must come back with its cents
        // intact.
        EXPECT_EQ(goods(code).value("SalePrice1").toDouble(), c.price) << c.typed;
    }
}

TEST_F(GoodsEditDialogTest, ANameLongerThanItsColumnCannotBeTyped) {
    auto dlg = open(1);
    type(dlg->EditCode, "LONG");
    dlg->EditName->clear();
    // Sends one key more than the name can hold. The 101st is dropped while typing, so the save
    // below stores exactly 100 characters and raises no length error.
    QTest::keyClicks(dlg->EditName, QString(101, QLatin1Char('x')));
    EXPECT_EQ(dlg->EditName->text().size(), 100);
    dlg->DBEdit5->clear();
    QTest::keyClicks(dlg->DBEdit5, QString(11, QLatin1Char('u')));  // Unit1 holds 10
    EXPECT_EQ(dlg->DBEdit5->text().size(), 10);
    QTest::mouseClick(dlg->BtSaveExit, Qt::LeftButton);
    EXPECT_EQ(goods("LONG").value("Name").toString(), QString(100, QLatin1Char('x')));
}

// A barcode typed in full-width digits is stored as the digits a scanner
// sends, and the dialog shows what was stored; the name stays as typed.
TEST_F(GoodsEditDialogTest, ABarcodeTypedInFullWidthIsStoredAsItsDigits) {
    auto dlg = open(1);
    type(dlg->EditCode, "BC1");
    type(dlg->EditName, QStringLiteral("１号饮料"));
    type(dlg->EditBarcode, QStringLiteral("６９０１２３４５６７８９２"));
    QTest::mouseClick(dlg->BtSaveAdd, Qt::LeftButton);
    EXPECT_TRUE(msgs().texts().isEmpty()) << msgs().texts().join("|").toStdString();
    EXPECT_EQ(goods("BC1").value("Barcode").toString(), "6901234567892");
    // Only the barcode is converted. The full-width digit in the name is kept.
    EXPECT_EQ(goods("BC1").value("Name").toString(), QStringLiteral("１号饮料"));
}
