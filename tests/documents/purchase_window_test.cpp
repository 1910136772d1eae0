#include <QApplication>
#include <QDir>
#include <QDialog>
#include <QHeaderView>
#include <QLineEdit>
#include <QTest>
#include <QTimer>
#include <QAction>
#include <QDateEdit>
#include <QPushButton>
#include <QTableView>
#include <memory>

#include "bill_window_fixture.h"
#include "documents/purchase_receipt_window.h"
#include "documents/bill_base_grid_ui.h"
#include "documents/line_entry_pickers.h"
#include "masterdata/lookup_edit_widget.h"
#include "foundation/data_modules.h"
#include "foundation/session.h"
#include "support/folder_drop.h"

using qv::TFrmBillIn;

namespace {

// The purchase receipt window driven as a user drives it: header edits, cells
// typed into the line grid, the buttons.
class PurchaseWindowTest : public qvtest::BillWindowFixture {
protected:
    void SetUp() override {
        BillWindowFixture::SetUp();
        auto& s = qv::session();
        s.AmountDecimals = 2;
        s.PriceDecimals = 4;
        s.QuantityDecimals = 2;
        s.DefaultTaxRate = 0;
        s.TaxInclusivePrice = false;
        msgs().setFallback(qv::Messages::Button::Ok);
        w_ = new TFrmBillIn;
        w_->show();  // set-up, and a new receipt at once for a user who may add
    }
    void TearDown() override {
        delete w_;
        BillWindowFixture::TearDown();
    }

    void pickHeader(const QString& supplier, const QString& storage) {
        w_->EditSupplier->setText(supplier);
        w_->EditSupplier->setHint(supplier);
        w_->EditSupplier->lookupText();
        w_->EditStorage->setText(storage);
        w_->EditStorage->setHint(storage);
        w_->EditStorage->lookupText();
        w_->CurrentStorageNo = storage;
    }

    // Types into a cell of the current line's row as the grid's editor does.
    bool type(int row, const QString& field, const QString& text) {
        auto* m = w_->linesModel();
        return m->setData(m->index(row, m->columnOfField(field)), text, Qt::EditRole);
    }

    // A new line at the end with goods, quantity and price typed.
    void enterLine(const QString& goods, const QString& qty, const QString& price) {
        w_->lineEntry().appendLine();
        const int row = w_->logic().lines().recordCount() - 1;
        ASSERT_TRUE(type(row, "GoodsId", goods));
        ASSERT_TRUE(type(row, "Quantity", qty));
        ASSERT_TRUE(type(row, "Price", price));
    }

    qv::Row master(const QString& no) {
        return db().row("SELECT * FROM GoodsIn WHERE BillNo = :b", {{"b", no}});
    }

    TFrmBillIn* w_ = nullptr;
};

TEST_F(PurchaseWindowTest, EnteredReceiptIsSavedEditedAndDeleted) {
    ASSERT_EQ(w_->EditState, qv::DocState::Add);
    // The empty receipt shows its column titles.
    EXPECT_GT(w_->DBGrid1->horizontalHeader()->sizeHint().height(), 0);
    EXPECT_EQ(w_->DBGrid1->model()->headerData(1, Qt::Horizontal).toString(), QStringLiteral("商品编号"));
    pickHeader("S01", "CK1");
    EXPECT_EQ(w_->EditSupplier->text(), QStringLiteral("华东五金"));
    w_->EditOriginal->setText("T-77");
    enterLine("G1", "10", "2.5");
    enterLine("6902", "4", "3");  // by barcode
    EXPECT_EQ(w_->logic().lines().valueAt(0, "Sums").toDouble(), 25.0);
    EXPECT_EQ(w_->logic().lines().valueAt(1, "GoodsId").toString(), "G2");
    EXPECT_EQ(w_->logic().lines().valueAt(1, "Sums").toDouble(), 12.0);
    EXPECT_EQ(w_->Edit2->text(), "37");

    w_->BtSave->click();
    EXPECT_TRUE(msgs().shown().isEmpty()) << msgs().shown().value(0).text.toStdString();
    const QString no = w_->logic().EditNo;
    ASSERT_TRUE(no.startsWith("JH")) << no.toStdString();
    EXPECT_EQ(w_->EditState, qv::DocState::Browse);
    EXPECT_EQ(stockQty("G1", "CK1"), 10.0);
    EXPECT_EQ(stockQty("G2", "CK1"), 4.0);
    EXPECT_EQ(stockCost("G1", "CK1"), 25.0);
    EXPECT_EQ(count("GsInOutDlt", "BillNo = :b", {{"b", no}}), 2);
    const qv::Row m = master(no);
    EXPECT_EQ(m.value("Supplier").toString(), "S01");
    EXPECT_EQ(m.value("OriginalNo").toString(), "T-77");
    EXPECT_DOUBLE_EQ(m.value("TotalSum").toDouble(), 37.0);
    // The saved receipt stays on screen with its names.
    EXPECT_EQ(w_->EditSupplier->text(), QStringLiteral("华东五金"));
    EXPECT_EQ(w_->EditStorage->Hint(), "CK1");
    EXPECT_TRUE(stockHolds());

    // Edit: the first line's quantity lowered, saved again.
    w_->BtEdit->click();
    ASSERT_EQ(w_->EditState, qv::DocState::Edit);
    ASSERT_TRUE(type(0, "Quantity", "6"));
    EXPECT_EQ(w_->logic().lines().valueAt(0, "Sums").toDouble(), 15.0);
    w_->BtSave->click();
    EXPECT_TRUE(msgs().shown().isEmpty()) << msgs().shown().value(0).text.toStdString();
    EXPECT_EQ(w_->logic().EditNo, no);
    EXPECT_EQ(stockQty("G1", "CK1"), 6.0);
    EXPECT_DOUBLE_EQ(master(no).value("TotalSum").toDouble(), 27.0);
    EXPECT_EQ(count("GoodsIn"), 1);
    EXPECT_TRUE(stockHolds());

    // Delete: question answered OK, stock and ledger back to nothing.
    w_->BtDelete->click();
    EXPECT_EQ(count("GoodsIn"), 0);
    EXPECT_EQ(count("DetailGsIn"), 0);
    EXPECT_EQ(count("GsInOutDlt", "BillNo = :b", {{"b", no}}), 0);
    EXPECT_EQ(stockQty("G1", "CK1"), 0.0);
    EXPECT_EQ(w_->EditState, qv::DocState::Browse);
    EXPECT_TRUE(w_->EditSupplier->text().isEmpty());
    EXPECT_TRUE(stockHolds());
}

TEST_F(PurchaseWindowTest, RefusedSavesKeepTheReceiptInEntry) {
    // No supplier: refused before the lines are looked at.
    w_->EditStorage->setText("CK1");
    w_->EditStorage->setHint("CK1");
    w_->CurrentStorageNo = "CK1";
    enterLine("G1", "1", "2");
    w_->BtSave->click();
    ASSERT_EQ(msgs().shown().size(), 1);
    EXPECT_EQ(msgs().shown()[0].text, QStringLiteral("请输入供应商,否则不能保存!"));
    EXPECT_EQ(w_->EditState, qv::DocState::Add);
    EXPECT_EQ(count("GoodsIn"), 0);

    // A negative line into a warehouse holding too little.
    setStock("G2", "CK1", 3, 2, 6);
    pickHeader("S01", "CK1");
    enterLine("G2", "-5", "2");
    w_->BtSave->click();
    ASSERT_EQ(msgs().shown().size(), 2);
    EXPECT_EQ(msgs().shown()[1].text, QStringLiteral("G2 库存数量不足!\n库存为:3,少了2"));
    EXPECT_EQ(w_->EditState, qv::DocState::Add);
    EXPECT_EQ(count("GoodsIn"), 0);
    EXPECT_EQ(stockQty("G2", "CK1"), 3.0);
}

// The network folder drops with a receipt on screen: 保存 says the folder
// cannot be reached and keeps the receipt in entry. Once the folder is
// back, the next 保存 opens the set afresh under the window (its in-use mark
// put again) and stores the receipt as it stands on screen. The same for
// an edit, whose version is compared as always: changed meanwhile at
// another computer, the save is refused as stale.
TEST_F(PurchaseWindowTest, AReceiptOnScreenWhenTheFolderDroppedIsSavedOnceItIsBack) {
    const QString folder = qv::session().AcctDataPath;
    const auto marks = [&] { return QDir(folder).entryList({"*.inuse"}, QDir::Files | QDir::Hidden); };
    qvtest::FolderDrop drop(folder);
    qv::DMData().open(folder);
    const QStringList markBefore = marks();
    ASSERT_EQ(markBefore.size(), 1);
    const QString file = db().fileName();

    pickHeader("S01", "CK1");
    enterLine("G1", "10", "2.5");
    enterLine("G2", "4", "3");
    drop.drop();
    w_->BtSave->click();
    ASSERT_EQ(msgs().texts().size(), 1);
    EXPECT_TRUE(msgs().texts()[0].contains(qv::unreachableFileAdvice(folder))) << msgs().texts()[0].toStdString();
    EXPECT_EQ(w_->EditState, qv::DocState::Add);
    EXPECT_EQ(w_->logic().lines().recordCount(), 2);
    // Still away: told again, nothing lost.
    msgs().clear();
    w_->BtSave->click();
    EXPECT_EQ(msgs().texts().size(), 1);
    EXPECT_EQ(w_->EditState, qv::DocState::Add);

    drop.comeBack();
    msgs().clear();
    w_->BtSave->click();
    EXPECT_TRUE(msgs().texts().isEmpty()) << msgs().texts().join('|').toStdString();
    EXPECT_EQ(w_->EditState, qv::DocState::Browse);
    const QString no = w_->logic().EditNo;
    ASSERT_TRUE(no.startsWith("JH")) << no.toStdString();
    EXPECT_DOUBLE_EQ(master(no).value("TotalSum").toDouble(), 37.0);
    EXPECT_EQ(stockQty("G1", "CK1"), 10.0);
    EXPECT_TRUE(stockHolds());
    // The set open again with a mark of its own, the dead one's gone.
    EXPECT_TRUE(qv::DMData().InUse.isHeld());
    EXPECT_EQ(marks().size(), 1);
    EXPECT_NE(marks(), markBefore);

    // 修改, the folder drops, the receipt is changed at another computer
    // meanwhile, and the folder comes back.
    w_->BtEdit->click();
    ASSERT_EQ(w_->EditState, qv::DocState::Edit);
    ASSERT_TRUE(type(0, "Quantity", "6"));
    drop.drop();
    msgs().clear();
    w_->BtSave->click();
    EXPECT_EQ(msgs().texts().size(), 1);
    drop.comeBack();
    {
        qv::Database other;
        other.open(file);
        other.execute("UPDATE GoodsIn SET Remark = '另一台电脑' WHERE BillNo = :b", {{"b", no}});
    }
    msgs().clear();
    w_->BtSave->click();
    EXPECT_EQ(msgs().texts(), QStringList{QStringLiteral("单据已被其他用户修改,请重新打开后再修改")});
    EXPECT_EQ(w_->EditState, qv::DocState::Edit);
    EXPECT_EQ(stockQty("G1", "CK1"), 10.0);
}

TEST_F(PurchaseWindowTest, TypedAmountAndWholeBillDiscountReprice) {
    pickHeader("S01", "CK1");
    enterLine("G1", "4", "10");
    // An amount typed back gives the price.
    ASSERT_TRUE(type(0, "Sums", "30"));
    EXPECT_DOUBLE_EQ(w_->logic().lines().valueAt(0, "Price").toDouble(), 7.5);
    // A number that is no number changes nothing.
    ASSERT_TRUE(type(0, "Quantity", "abc"));
    EXPECT_EQ(w_->logic().lines().valueAt(0, "Quantity").toDouble(), 4.0);
    EXPECT_FALSE(msgs().shown().isEmpty());
    // 90 % over the whole bill.
    w_->EditZhe->setText("90");
    w_->EditZheExit();
    EXPECT_DOUBLE_EQ(w_->logic().lines().valueAt(0, "Rebate").toDouble(), 0.9);
    EXPECT_DOUBLE_EQ(w_->logic().lines().valueAt(0, "Sums").toDouble(), 27.0);
}

}  // namespace

namespace {

TEST_F(PurchaseWindowTest, StockPopupShowsTheHeaderWarehouse) {
    setStock("G1", "CK1", 7, 2, 14);
    setStock("G1", "CK2", 3, 2, 6);
    pickHeader("S01", "CK1");
    enterLine("G1", "1", "2");
    ASSERT_TRUE(type(0, "StorageNo", "CK2"));
    EXPECT_EQ(w_->logic().lines().valueAt(0, "StorageNo").toString(), "CK2");
    w_->PopupMenu4Popup();
    EXPECT_EQ(w_->NStock->text(), QStringLiteral("库存数量:7"));
}

}  // namespace

TEST_F(PurchaseWindowTest, SupplierButtonShowsTheChosenSuppliersCard) {
    db().execute("INSERT OR IGNORE INTO Client (Id, Name, Tel, IsSupplier) VALUES ('GYS9', '远方供应', '010-1', 1)");
    w_->EditSupplier->setText("GYS9");
    w_->EditSupplier->setHint("GYS9");
    QString shownName;
    QTimer::singleShot(0, [&] {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal) return;
        if (auto* name = modal->findChild<QLineEdit*>("EditName")) shownName = name->text();
        modal->close();
    });
    EXPECT_EQ(w_->BtData->text(), "供应商(&Z)");
    w_->BtData->click();
    EXPECT_EQ(shownName, "远方供应");
}

namespace {

TEST_F(PurchaseWindowTest, EnterAtTheLastColumnOffersALineThatLeavingTheGridDrops) {
    pickHeader("S01", "CK1");
    enterLine("G1", "10", "2.5");
    QApplication::setActiveWindow(w_);
    w_->DBGrid1->setFocus();
    auto* m = w_->linesModel();
    w_->DBGrid1->setCurrentIndex(m->index(0, m->columnOfField("TaxRate")));
    QTest::keyClick(w_->DBGrid1, Qt::Key_Return);
    ASSERT_EQ(w_->logic().lines().recordCount(), 2);  // the empty line to type into
    // The save button takes the focus from the grid: the empty line goes.
    w_->BtSave->setFocus();
    EXPECT_EQ(w_->logic().lines().recordCount(), 1);
    w_->BtSave->click();
    EXPECT_TRUE(msgs().shown().isEmpty()) << msgs().shown().value(0).text.toStdString();
    EXPECT_EQ(count("DetailGsIn"), 1);
    EXPECT_EQ(stockQty("G1", "CK1"), 10.0);
    EXPECT_TRUE(stockHolds());
}

}  // namespace

namespace {

// What a line keeps when a typed number is refused, and what it shows when
// it is taken.
struct LineFigures {
    double price;
    double sums;
};

TEST_F(PurchaseWindowTest, TypedNumbersAreTakenWholeWithExactFiguresOrRefused) {
    pickHeader("S01", "CK1");
    enterLine("G1", "-5", "2");
    const LineFigures before{2, -10};
    struct Case {
        const char* typed;
        bool taken;
        LineFigures after;
    } cases[] = {
        {"1e308", false, before},  {"-1e308", false, before}, {"1e13", false, before},
        {"inf", false, before},    {"nan", false, before},    {"1,5", false, before},
        {"1308e", false, before},
        // The price fits, the amount it gives (-5 x 2e12) does not.
        {"2e12", false, before},
        {"1e5", true, {100000, -500000}},
        {"99999999999.99", true, {99999999999.99, -499999999999.95}},
    };
    for (const Case& c : cases) {
        type(0, "Price", "2");  // back to the line before each case
        msgs().clear();
        ASSERT_TRUE(type(0, "Price", c.typed)) << c.typed;
        const auto& lines = w_->logic().lines();
        EXPECT_EQ(lines.valueAt(0, "Price").toDouble(), c.after.price) << c.typed;
        EXPECT_EQ(lines.valueAt(0, "Sums").toDouble(), c.after.sums) << c.typed;
        EXPECT_EQ(w_->linesModel()->lastEntryRefused(), !c.taken) << c.typed;
        if (c.taken)
            EXPECT_TRUE(msgs().shown().isEmpty()) << c.typed;
        else
            EXPECT_EQ(msgs().lastText(), QStringLiteral("'%1'不是有效的数值").arg(c.typed));
    }
    // Totals count too: two lines that fit alone but not together.
    type(0, "Quantity", "1");
    type(0, "Price", "6000000000000");
    enterLine("G2", "1", "1");
    msgs().clear();
    ASSERT_TRUE(type(1, "Price", "6000000000000"));
    EXPECT_EQ(msgs().lastText(), QStringLiteral("'6000000000000'不是有效的数值"));
    EXPECT_EQ(w_->logic().lines().valueAt(1, "Sums").toDouble(), 1.0);
    // The quantity that would carry the amount too far is refused alike.
    ASSERT_TRUE(type(0, "Quantity", "2"));
    EXPECT_EQ(w_->logic().lines().valueAt(0, "Quantity").toDouble(), 1.0);
    EXPECT_EQ(count("GoodsIn"), 0);
}

TEST_F(PurchaseWindowTest, ARefusedNumberKeepsTheCursorOnItsField) {
    pickHeader("S01", "CK1");
    enterLine("G1", "4", "2");
    QApplication::setActiveWindow(w_);
    w_->DBGrid1->setFocus();
    auto* m = w_->linesModel();
    const QModelIndex price = m->index(0, m->columnOfField("Price"));
    w_->DBGrid1->setCurrentIndex(price);
    w_->DBGrid1->edit(price);
    auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    ASSERT_NE(editor, nullptr);
    editor->selectAll();
    QTest::keyClicks(editor, "1e308");
    QTest::keyClick(editor, Qt::Key_Return);
    EXPECT_EQ(msgs().lastText(), QStringLiteral("'1e308'不是有效的数值"));
    EXPECT_EQ(w_->DBGrid1->currentIndex(), price);
    EXPECT_EQ(QApplication::focusWidget(), editor) << "the editor stays open on the price";
    EXPECT_EQ(editor->text(), "1e308") << "nothing typed is dropped";
    EXPECT_EQ(w_->logic().lines().valueAt(0, "Price").toDouble(), 2.0);
    // Corrected, Enter takes it and moves on.
    editor->selectAll();
    QTest::keyClicks(editor, "3");
    QTest::keyClick(editor, Qt::Key_Return);
    EXPECT_EQ(w_->logic().lines().valueAt(0, "Sums").toDouble(), 12.0);
    EXPECT_NE(w_->DBGrid1->currentIndex(), price);
}

TEST_F(PurchaseWindowTest, AWholeBillDiscountThatWouldOverflowIsRefused) {
    pickHeader("S01", "CK1");
    enterLine("G1", "1", "9000000000000");
    for (const char* typed : {"abc", "1e308", "200"}) {
        msgs().clear();
        w_->EditZhe->setText(typed);
        w_->EditZheExit();
        EXPECT_EQ(msgs().lastText(), QStringLiteral("'%1'不是有效的数值").arg(typed)) << typed;
        EXPECT_EQ(w_->logic().lines().valueAt(0, "Sums").toDouble(), 9e12) << typed;
    }
    w_->EditZhe->setText("50");
    w_->EditZheExit();
    EXPECT_EQ(w_->logic().lines().valueAt(0, "Sums").toDouble(), 4.5e12);
}

TEST_F(PurchaseWindowTest, ALineTakesCodeAndNameOfOneResolvedWarehouse) {
    db().execute("UPDATE Storage SET Name = '一号库' WHERE Id = 'CK1'");
    db().execute("UPDATE Storage SET Name = '二号库' WHERE Id = 'CK2'");
    pickHeader("S01", "CK1");
    // A name typed over the chosen warehouse, not yet resolved.
    w_->EditStorage->setText(QStringLiteral("二号库"));
    w_->EditStorage->setHint(QString());
    enterLine("G1", "1", "2");
    const auto& lines = w_->logic().lines();
    EXPECT_EQ(lines.valueAt(0, "StorageNo").toString(), "CK2");
    EXPECT_EQ(lines.valueAt(0, "StorageName").toString(), QStringLiteral("二号库"));
    // A name that names nothing: the current warehouse, with its own name.
    w_->EditStorage->setText(QStringLiteral("无此仓库"));
    w_->EditStorage->setHint(QString());
    enterLine("G2", "1", "2");
    EXPECT_EQ(lines.valueAt(1, "StorageNo").toString(), "CK2");
    EXPECT_EQ(lines.valueAt(1, "StorageName").toString(), QStringLiteral("二号库"));
}

}  // namespace

namespace {

TEST_F(PurchaseWindowTest, SaveAfterACancelledGoodsPickerSaves) {
    int asked = 0;
    // A picker that comes up modally, as the real one does, and is cancelled.
    qv::setGoodsPickers(
        [&asked](QWidget* owner, const qv::GoodsPickRequest&) {
            ++asked;
            QDialog picker(owner);
            QTimer::singleShot(0, &picker, &QDialog::reject);
            picker.exec();
            return qv::GoodsPickResult{};
        },
        nullptr);
    pickHeader("S01", "CK1");
    enterLine("G1", "10", "2.5");
    QApplication::setActiveWindow(w_);
    w_->DBGrid1->setFocus();
    w_->lineEntry().appendLine();
    auto* m = w_->linesModel();
    const QModelIndex cell = m->index(1, m->columnOfField("GoodsId"));
    w_->DBGrid1->setCurrentIndex(cell);
    w_->DBGrid1->edit(cell);
    auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    ASSERT_NE(editor, nullptr);
    QTest::keyClicks(editor, "NOPE");
    QTest::keyClick(editor, Qt::Key_Return);
    EXPECT_EQ(asked, 1);

    QTest::mouseClick(w_->BtSave, Qt::LeftButton);
    qv::setGoodsPickers(nullptr, nullptr);
    EXPECT_EQ(asked, 1);
    EXPECT_TRUE(msgs().shown().isEmpty()) << msgs().shown().value(0).text.toStdString();
    EXPECT_EQ(w_->EditState, qv::DocState::Browse);
    EXPECT_EQ(count("GoodsIn"), 1);
    EXPECT_EQ(count("DetailGsIn"), 1);
}

}  // namespace

namespace {

TEST_F(PurchaseWindowTest, ButtonsFollowTheDocumentOnScreen) {
    const QString no = storeReceipt({2026, 12, 1}, {qvtest::billLine("G1", "CK1", 2, 4)});
    const auto enabled = [this] {
        QStringList on;
        for (QPushButton* b : {w_->BtAdd, w_->BtEdit, w_->BtDelete, w_->BtCopy})
            if (b->isEnabled()) on << b->objectName();
        return on;
    };
    // A new receipt given up: nothing on screen to change, delete or copy.
    w_->BtClose->click();
    EXPECT_TRUE(w_->EditNo->text().isEmpty());
    EXPECT_EQ(enabled(), QStringList{"BtAdd"});
    w_->BtEdit->click();
    w_->BtCopy->click();
    EXPECT_EQ(w_->EditState, qv::DocState::Browse);

    // A stored receipt on screen: all of them.
    w_->BtNext->click();
    EXPECT_EQ(w_->EditNo->text(), no);
    EXPECT_EQ(enabled(), (QStringList{"BtAdd", "BtEdit", "BtDelete", "BtCopy"}));

    // Deleted: nothing on screen again.
    msgs().answer(qv::Messages::Button::Ok);
    w_->BtDelete->click();
    EXPECT_EQ(count("GoodsIn"), 0);
    EXPECT_EQ(enabled(), QStringList{"BtAdd"});
}

}  // namespace

namespace {

TEST_F(PurchaseWindowTest, HeaderAndCellTypingStopsAtTheColumnsWidth) {
    struct Case {
        QLineEdit* edit;
        int width;
    } cases[] = {{w_->EditRemark, 200}, {w_->EditDept, 30}, {w_->EditOriginal, 15}};
    for (const Case& c : cases) {
        c.edit->clear();
        QTest::keyClicks(c.edit, QString(c.width + 1, QLatin1Char('r')));
        EXPECT_EQ(c.edit->text().size(), c.width) << c.edit->objectName().toStdString();
    }
    // A line's cell takes no more than its column either.
    QApplication::setActiveWindow(w_);
    w_->DBGrid1->setFocus();
    auto* m = w_->linesModel();
    const QModelIndex goods = m->index(0, m->columnOfField("GoodsId"));
    w_->DBGrid1->setCurrentIndex(goods);
    w_->DBGrid1->edit(goods);
    auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    ASSERT_NE(editor, nullptr);
    QTest::keyClicks(editor, QString(31, QLatin1Char('g')));
    EXPECT_EQ(editor->text().size(), 30);
}

}  // namespace
