// The stock-document window base offscreen, on a small receipt-like window.
#include <QAction>
#include <QApplication>
#include <QGuiApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QStyleHints>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

#include "../components/report/report_fixture.h"
#include "bill_window_fixture.h"
#include "bill_window_kind.h"
#include "components/report/report_renderer_ui.h"
#include "documents/bill_base_grid_ui.h"
#include "documents/line_entry_pickers.h"
#include "foundation/data_modules.h"
#include "shell/document_base.h"
#include "shell/startup.h"

namespace DocState = qv::DocState;
using qv::Messages;
using qvtest::billLine;
using qvtest::TestBillWindow;

namespace {

// Drives a shown TestBillWindow as a user would. The helpers enter text in two ways: type writes
// straight through the grid's model, while typeInEditor opens the real cell editor and so needs an
// active window. Use the second where focus or key handling is part of the check.
class BillWindowTest : public qvtest::BillWindowFixture {
protected:
    void TearDown() override {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* d = qobject_cast<qv::TMDIBase*>(w)) {
                // A window that is still entering asks before it closes; putting it into browse
                // first keeps the question away.
                d->SetEditState(DocState::Browse);
                d->close();
            }
        // A closed window is deleted by a deferred event, which no running event loop delivers
        // here. It is forced now so the windows are gone before the base fixture takes down what
        // they use.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // The importer outlives a test, while the lambda set in one captures that test's local
        // variables by reference.
        qv::setLineImporter(nullptr);
        BillWindowFixture::TearDown();
    }

    // Shows a window, which by itself starts a new document if the add right is there. The window
    // deletes itself after closing, so a QPointer is returned: it turns null then, where a plain
    // pointer would dangle.
    QPointer<TestBillWindow> open() {
        auto* w = new TestBillWindow;
        w->show();
        return w;
    }

    static qv::DataSet& lines(TestBillWindow* w) { return w->logic().lines(); }

    static QStringList column(TestBillWindow* w, const QString& field) {
        QStringList out;
        for (int r = 0; r < lines(w).recordCount(); ++r) out << lines(w).valueAt(r, field).toString();
        return out;
    }

    // Types into a line cell as the grid's editor hands the text over.
    static bool type(TestBillWindow* w, int row, const QString& field, const QString& text) {
        auto* m = w->linesModel();
        return m->setData(m->index(row, m->columnOfField(field)), text);
    }

    // A new document with goods typed onto its lines.
    static void enterLines(TestBillWindow* w, const QStringList& codes) {
        for (const QString& c : codes) {
            // A line that is still without goods is used first; a new one is appended when there
            // is none or the current one is taken. This matters after the grid got the focus,
            // which opens an empty line.
            if (lines(w).isEmpty() || !lines(w).value("GoodsId").toString().isEmpty()) lines(w).append();
            type(w, lines(w).currentRow(), "GoodsId", c);
        }
    }

    // Opens the real cell editor on the current line's field and types
    // into it; false when no editor took the focus.
    static bool typeInEditor(TestBillWindow* w, const QString& field, const QString& text) {
        auto* m = w->linesModel();
        const QModelIndex cell = m->index(lines(w).currentRow(), m->columnOfField(field));
        w->DBGrid1->setCurrentIndex(cell);
        w->DBGrid1->edit(cell);
        // The editor is found through the focus. In a window that is not active there is none, and
        // the caller gets false.
        auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
        if (!editor) return false;
        QTest::keyClicks(editor, text);
        return true;
    }

    static bool enabled(TestBillWindow* w, const char* name) {
        auto* b = w->findChild<QPushButton*>(QString::fromLatin1(name));
        // A name that matches no button also gives false.
        return b && b->isEnabled();
    }
};

// Covers the state straight after opening: titles, labels, buttons and the grid built from the
// fixture's layout.
TEST_F(BillWindowTest, OpensOnANewDocumentWithTheAddRight) {
    // Gives the module code its display name, which the window is expected to take as its title;
    // it must be there before the window opens.
    db().execute("INSERT OR REPLACE INTO SystemModule (ModuleCode, ModuleName) VALUES ('FrmBillIn', '采购入仓')");
    auto w = open();
    EXPECT_EQ(w->windowTitle(), QStringLiteral("采购入仓"));
    EXPECT_EQ(w->EditState, DocState::Add);
    EXPECT_EQ(w->EditNo->text(), qv::kNewBillNo);
    EXPECT_EQ(w->Lbstate->text(), QStringLiteral("    状态:增加"));
    EXPECT_EQ(w->LbOpr->text(), QStringLiteral("制单人:admin"));
    EXPECT_EQ(w->linesModel()->rowCount(), 0);
    EXPECT_EQ(w->Edit1->text(), "0");
    EXPECT_EQ(w->Edit2->text(), "0");
    EXPECT_EQ(w->EditDate->date(), qv::session().workDay());
    for (const char* on : {"BtAdd", "BtSave", "BtClose", "BtFind", "BtPrior", "BtNext", "BtOrder"})
        EXPECT_TRUE(enabled(w, on)) << on;
    for (const char* off : {"BtEdit", "BtDelete", "BtPrint", "BtCopy"}) EXPECT_FALSE(enabled(w, off)) << off;
    EXPECT_TRUE(w->Panel1->isEnabled());
    EXPECT_NE(w->DBGrid1->editTriggers(), QAbstractItemView::NoEditTriggers);
    // The grid's columns follow the line layout; hidden rows are not shown.
    EXPECT_EQ(w->linesModel()->columns().size(), 9);
    EXPECT_EQ(w->linesModel()->headerData(1, Qt::Horizontal).toString(), QStringLiteral("商品编号"));
    // Column 1 is GoodsId, whose layout row was stored with width 60 + 1.
    EXPECT_EQ(w->DBGrid1->columnWidth(1), 61);
    EXPECT_TRUE(w->linesModel()->isFieldReadOnly("Unit"));
}

TEST_F(BillWindowTest, WithoutTheAddRightItStaysInBrowse) {
    // Refused before the window is opened, because opening is what tries to start the new
    // document.
    refuseRight("FrmBillIn", "RAdd");
    auto w = open();
    EXPECT_EQ(w->EditState, DocState::Browse);
    EXPECT_EQ(msgs().lastText(), QStringLiteral("对不起,你没有新增权限!"));
    EXPECT_TRUE(w->EditNo->text().isEmpty());
    EXPECT_FALSE(w->Panel1->isEnabled());
    EXPECT_EQ(w->DBGrid1->editTriggers(), QAbstractItemView::NoEditTriggers);
}

// Takes a document all the way from the cell editor to the stored rows and the stock.
TEST_F(BillWindowTest, LinesTypedIntoTheGridAreSavedAsANewDocument) {
    setStock("G1", "CK1", 5, 2, 10);
    auto w = open();
    // Without an active window QApplication::focusWidget gives nothing, and the editor could not
    // be found below.
    QApplication::setActiveWindow(w);
    w->DBGrid1->setFocus();
    // A fresh document has no lines; giving the grid the focus opened this one.
    ASSERT_EQ(lines(w).recordCount(), 1);  // one empty line to type into

    // The real editor: a barcode typed and Enter pressed.
    auto* m = w->linesModel();
    const QModelIndex goodsCell = m->index(0, m->columnOfField("GoodsId"));
    w->DBGrid1->setCurrentIndex(goodsCell);
    w->DBGrid1->edit(goodsCell);
    auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    ASSERT_NE(editor, nullptr);
    QTest::keyClicks(editor, "6901");
    QTest::keyClick(editor, Qt::Key_Return);
    EXPECT_EQ(lines(w).value("GoodsId").toString(), "G1");
    EXPECT_EQ(lines(w).value("GoodsName").toString(), QStringLiteral("螺丝"));
    EXPECT_EQ(w->currentField(), "Quantity");  // Enter moves on to the quantity
    EXPECT_EQ(w->lbkcqty->text(), QStringLiteral("库存数量:5"));

    type(w, 0, "Quantity", "4");
    // 4 at the window's fixed price of 2.5.
    EXPECT_DOUBLE_EQ(lines(w).value("Sums").toDouble(), 10);
    lines(w).append();
    // Goods can also be found by name. The line starts with quantity 1, so the footers become 4 +
    // 1 = 5 and 10 + 2.5 = 12.5.
    type(w, 1, "GoodsName", QStringLiteral("螺母"));
    EXPECT_EQ(w->Edit1->text(), "5");
    EXPECT_EQ(w->Edit2->text(), "12.5");
    EXPECT_EQ(column(w, "ItemIndex"), (QStringList{"1", "2"}));

    w->EditSupplier->setText("S02");
    w->BtSave->click();
    // Saving without trouble shows no message; if one appears, its text is printed with the
    // failure.
    EXPECT_TRUE(msgs().texts().isEmpty()) << msgs().texts().join("|").toStdString();
    EXPECT_EQ(w->EditState, DocState::Browse);
    EXPECT_EQ(w->EditNo->text(), "JH26121400001");
    EXPECT_EQ(w->Lbstate->text(), QStringLiteral("    状态:浏览"));
    for (const char* on : {"BtPrint", "BtEdit", "BtDelete", "BtCopy", "BtPrior", "BtNext", "BtFind"})
        EXPECT_TRUE(enabled(w, on)) << on;
    EXPECT_FALSE(enabled(w, "BtSave"));
    EXPECT_FALSE(enabled(w, "BtOrder"));
    EXPECT_FALSE(w->Panel1->isEnabled());
    EXPECT_EQ(w->DBGrid1->editTriggers(), QAbstractItemView::NoEditTriggers);
    const qv::Row stored = w->store().StoredMaster("JH26121400001");
    EXPECT_EQ(stored.value("Supplier").toString(), "S02");
    // The date was not touched, so the business date set by BtAddClick is what gets stored.
    EXPECT_EQ(stored.value("Dates").toString(), "2026-12-14");
    EXPECT_EQ(w->store().StoredLines("JH26121400001").size(), 2);
    // 5 in stock at the start plus the 4 received.
    EXPECT_DOUBLE_EQ(stockQty("G1", "CK1"), 9);
}

// Enter held down at the end of the last line: the press opens one new
// line, empty, with the cursor in its goods cell; the keyboard's repeats of
// the press neither open the goods picker there nor take its first goods.
// A new press on the empty goods cell still opens the picker.
TEST_F(BillWindowTest, EnterHeldAtTheEndOfTheLastLineOpensOneEmptyLine) {
    // Goes through the fields with single and held presses. Each held press may do one step only,
    // whether it begins in an editor or on the bare cell.
    auto w = open();
    QApplication::setActiveWindow(w);
    w->DBGrid1->setFocus();
    ASSERT_EQ(lines(w).recordCount(), 1);
    // What the picker gives to a bare Enter: its first goods.
    w->goodsAnswer = {true, 2, {}, "G1"};
    // A press and, held, three repeats, to whatever has the focus.
    const auto holdEnter = [](int repeats) {
        // holdEnter(3) sends four presses, the last three flagged as repeats, and then one
        // release. The focus is looked up again for each event, because handling a press can close
        // the editor and move the focus.
        for (int i = 0; i <= repeats; ++i) {
            QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"), i > 0);
            QCoreApplication::sendEvent(QApplication::focusWidget(), &press);
        }
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
        QCoreApplication::sendEvent(QApplication::focusWidget(), &release);
    };
    const auto typeInCell = [&](const QString& field, const QString& text, int repeats) {
        // A failed ASSERT leaves this lambda and not the test, so the checks after the call still
        // run.
        ASSERT_TRUE(typeInEditor(w, field, text)) << field.toStdString();
        holdEnter(repeats);
    };

    typeInCell("GoodsId", "G2", 0);
    ASSERT_EQ(w->currentField(), "Quantity");
    // Held in the quantity's editor: on to the price, no further.
    typeInCell("Quantity", "4", 3);
    EXPECT_EQ(w->currentField(), "Price");
    EXPECT_EQ(lines(w).recordCount(), 1);
    // Held on the last field, the cell not being typed into, and in its
    // editor.
    for (const bool editing : {false, true}) {
        // The first round holds Enter on the cell itself, the second in its editor. The first also
        // fills the new line, which the second then starts from.
        SCOPED_TRACE(editing);
        const int before = lines(w).recordCount();
        if (editing) {
            typeInCell("Sums", "10", 3);
        } else {
            w->focusField("Sums");
            holdEnter(3);
        }
        ASSERT_EQ(lines(w).recordCount(), before + 1);
        EXPECT_EQ(lines(w).currentRow(), before);
        EXPECT_EQ(w->currentField(), "GoodsId");
        EXPECT_TRUE(lines(w).value("GoodsId").toString().isEmpty());
        EXPECT_TRUE(lines(w).value("Quantity").toString().isEmpty());
        // goodsAnswer is ready to supply G1, so a picker opened by a repeat would show up both
        // here and in the goods cell.
        EXPECT_EQ(w->goodsAsked, 0);
        // After the second round the new line stays empty, for the picker check at the end.
        if (!editing) {
            // The next goods typed lands in the goods cell.
            typeInCell("GoodsId", "G3", 0);
            EXPECT_EQ(lines(w).value("GoodsId").toString(), "G3");
            EXPECT_EQ(w->currentField(), "Quantity");
            typeInCell("Quantity", "1", 0);
            typeInCell("Price", "2", 0);
        }
    }
    EXPECT_EQ(column(w, "GoodsId"), (QStringList{"G2", "G3", ""}));

    // A press of its own on the empty goods cell opens the picker.
    holdEnter(0);
    // A single unflagged press after the release counts as new and opens the picker once.
    EXPECT_EQ(w->goodsAsked, 1);
    EXPECT_EQ(column(w, "GoodsId"), (QStringList{"G2", "G3", "G1"}));
    EXPECT_EQ(w->currentField(), "Quantity");
}

// Enter held down where the platform does not flag every repeat (X11 flags
// a repeat only when its release and press reach Qt together): the key's
// times tell the repeats. Held 1.2 s at the end of the last line, the
// keyboard's delay, then 17 repeats at its pace: one new empty line. A
// press of its own afterwards still acts.
TEST_F(BillWindowTest, EnterPressedAtKeyRepeatPaceWithoutTheRepeatFlagOpensOneEmptyLine) {
    // Repeats the held-key check with events told apart by their timestamps, since the repeat flag
    // is missing on some or all of them.
    auto w = open();
    QApplication::setActiveWindow(w);
    w->DBGrid1->setFocus();
    w->goodsAnswer = {true, 2, {}, "G1"};
    // Milliseconds between repeats; max keeps a rate of 0 from dividing by zero. At 25 a second
    // this is 40 ms.
    const quint64 interval = 1000 / std::max(1, QGuiApplication::styleHints()->keyboardAutoRepeatRate());
    // The keys' own clock, far from any other test's.
    static quint64 now = 50'000'000;
    // The clock is static and jumps ahead on each run, so a repeated run in the same process never
    // reuses earlier times.
    now += 1'000'000;
    const auto send = [](QEvent::Type type, quint64 at, bool flagged) {
        QKeyEvent key(type, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"), flagged);
        key.setTimestamp(at);
        QCoreApplication::sendEvent(QApplication::focusWidget(), &key);
    };
    // Three ways a held key can arrive: presses without releases, a release with each press at the
    // same time, and such pairs with the flag on every second one.
    enum class Repeats { PressesAlone, ReleaseAndPressPairs, EveryOtherFlagged };
    const auto hold = [&](Repeats how) {
        send(QEvent::KeyPress, now, false);
        // The first repeat comes 500 ms after the press and the others one interval apart. At 40
        // ms the release falls at 500 + 17 * 40 = 1180 ms.
        quint64 at = now + 500;
        for (int i = 0; i < 17; ++i, at += interval) {
            // True for i = 1, 3, 5 and so on, so the first repeat always comes without the flag.
            const bool flagged = how == Repeats::EveryOtherFlagged && i % 2 == 1;
            if (how != Repeats::PressesAlone) send(QEvent::KeyRelease, at, flagged);
            send(QEvent::KeyPress, at, flagged);
        }
        send(QEvent::KeyRelease, at, false);
        // Leaves 300 ms after the release, so that the next press is not taken for another repeat.
        now = at + 300;
    };

    type(w, 0, "GoodsId", "G2");
    int round = 0;
    for (const Repeats how : {Repeats::PressesAlone, Repeats::ReleaseAndPressPairs, Repeats::EveryOtherFlagged}) {
        SCOPED_TRACE(int(how));
        const int before = lines(w).recordCount();
        // Held on the last field, in its editor and on the cell itself.
        if (round++ % 2 == 0)
            ASSERT_TRUE(typeInEditor(w, "Sums", "10"));
        else
            w->focusField("Sums");
        hold(how);
        ASSERT_EQ(lines(w).recordCount(), before + 1);
        EXPECT_EQ(lines(w).currentRow(), before);
        EXPECT_EQ(w->currentField(), "GoodsId");
        EXPECT_TRUE(lines(w).value("GoodsId").toString().isEmpty());
        EXPECT_EQ(w->goodsAsked, 0);
        // Puts goods on the new line; Enter at the end of the last line can then open another one
        // in the next round.
        type(w, before, "GoodsId", "G3");
    }
    EXPECT_EQ(column(w, "GoodsId"), (QStringList{"G2", "G3", "G3", "G3"}));

    // A press of its own, after the release, acts: on the last line's last
    // field it opens one line, and on that empty goods cell the picker.
    w->focusField("Sums");
    // The loop left four lines, so this press opens the fifth. The next press comes 310 ms after
    // its release and counts as a press of its own.
    send(QEvent::KeyPress, now, false);
    send(QEvent::KeyRelease, now + 90, false);
    EXPECT_EQ(lines(w).recordCount(), 5);
    send(QEvent::KeyPress, now + 400, false);
    send(QEvent::KeyRelease, now + 480, false);
    EXPECT_EQ(w->goodsAsked, 1);
    EXPECT_EQ(column(w, "GoodsId").last(), "G1");
}

// The stock warning belongs to leaving the quantity column, so it is tried with Enter and with a
// mouse click, and then where it must stay silent.
TEST_F(BillWindowTest, LeavingTheQuantityColumnByKeyOrMouseTellsTheStock) {
    setStock("G1", "CK1", 3, 2, 6);
    auto w = open();
    w->warnStockOnQuantityExit("DetailGsIn");
    w->CurrentStorageNo = "CK1";
    QApplication::setActiveWindow(w);
    w->DBGrid1->setFocus();
    enterLines(w, {"G1"});
    type(w, 0, "Quantity", "5");
    // 5 wanted with 3 in stock leaves 2 missing.
    const QString shortage = QStringLiteral("G1 库存数量不足!\r库存为:3,少了2");

    w->focusField("Quantity");
    // Cleared after the cursor is placed, so what is counted comes from leaving the cell and not
    // from getting there.
    msgs().clear();
    QTest::keyClick(w->DBGrid1, Qt::Key_Return);  // on to the next column
    EXPECT_EQ(w->currentField(), "Price");
    ASSERT_EQ(msgs().texts(), QStringList{shortage});
    EXPECT_EQ(msgs().shown().last().icon, Messages::Icon::Error);

    auto* m = w->linesModel();
    w->focusField("Quantity");
    msgs().clear();
    const QRect name = w->DBGrid1->visualRect(m->index(0, m->columnOfField("GoodsName")));
    // visualRect is in viewport coordinates, so the click goes to the viewport and not to the grid
    // widget.
    QTest::mouseClick(w->DBGrid1->viewport(), Qt::LeftButton, {}, name.center());
    EXPECT_EQ(w->currentField(), "GoodsName");
    EXPECT_EQ(msgs().texts(), QStringList{shortage});

    // Leaving another column, or the quantity while browsing, tells nothing.
    msgs().clear();
    w->focusField("Price");
    // Brings the quantity down to the 3 in stock, so leaving the column while still entering has
    // no shortage to tell.
    type(w, 0, "Quantity", "3");
    w->focusField("Quantity");
    w->focusField("Price");
    // Ends the entry and puts the window into browse without asking; closing the window itself
    // would ask.
    w->BtClose->click();
    w->focusField("Quantity");
    w->focusField("Sums");
    EXPECT_TRUE(msgs().texts().isEmpty()) << msgs().texts().join("|").toStdString();
}

TEST_F(BillWindowTest, TheCodeBoxAddsLinesAndRefusesDuplicates) {
    auto w = open();
    w->EditCode->setText("6902");
    QTest::keyClick(w->EditCode, Qt::Key_Return);
    EXPECT_TRUE(w->EditCode->text().isEmpty());
    EXPECT_EQ(column(w, "GoodsId"), QStringList{"G2"});
    // The first entry was a barcode, this one the goods id in lower case. Both lead to G2, so
    // duplicates are judged by the goods found and not by the text typed.
    w->EditCode->setText("g2");
    QTest::keyClick(w->EditCode, Qt::Key_Return);
    EXPECT_EQ(msgs().lastText(), QStringLiteral("此商品已经加入单据了"));
    EXPECT_TRUE(w->EditCode->text().isEmpty());
    EXPECT_EQ(lines(w).recordCount(), 1);

    // In browse state the code box does nothing.
    w->BtClose->click();
    w->EditCode->setText("6901");
    // Calls the handler directly, so the state check inside it is tested and not just the key
    // handling before it.
    w->EditCodeKeyPress();
    EXPECT_FALSE(lines(w).isActive());
}

TEST_F(BillWindowTest, GridKeysAddAndDeleteLines) {
    // Lowered before anything is entered, so that the second line already reaches the limit.
    qv::session().MaxBillRows = 2;
    auto w = open();
    enterLines(w, {"G1"});
    QTest::keyClick(w->DBGrid1, Qt::Key_F4);
    EXPECT_EQ(lines(w).recordCount(), 2);
    EXPECT_EQ(w->currentField(), "GoodsId");
    // Down on a line without goods adds nothing.
    QTest::keyClick(w->DBGrid1, Qt::Key_Down);
    EXPECT_EQ(lines(w).recordCount(), 2);
    type(w, 1, "GoodsId", "G2");
    QTest::keyClick(w->DBGrid1, Qt::Key_Down);  // at MaxBillRows
    EXPECT_EQ(lines(w).recordCount(), 2);

    // F3 asks; Cancel keeps the line, OK deletes it.
    msgs().answer(Messages::Button::Cancel);
    QTest::keyClick(w->DBGrid1, Qt::Key_F3);
    EXPECT_EQ(msgs().lastText(), QStringLiteral("是否确定删除此记录？"));
    EXPECT_EQ(lines(w).recordCount(), 2);
    // Makes the G1 line current, since F3 deletes the current line.
    lines(w).first();
    msgs().answer(Messages::Button::Ok);
    QTest::keyClick(w->DBGrid1, Qt::Key_F3);
    EXPECT_EQ(column(w, "GoodsId"), QStringList{"G2"});
    EXPECT_EQ(column(w, "ItemIndex"), QStringList{"2"});  // no renumbering

    // The grid's picker from F5 on the goods cell; ticked goods fill lines.
    w->goodsAnswer = {true, 1, {"G3", "G1"}, {}};
    // One line is left, so this second line reaches the limit of 2. G3 fills it, and G1 would need
    // a third.
    lines(w).append();
    w->focusField("GoodsId");
    QTest::keyClick(w->DBGrid1, Qt::Key_F5);
    EXPECT_EQ(w->goodsAsked, 1);
    EXPECT_EQ(column(w, "GoodsId"), (QStringList{"G2", "G3"}));  // the limit drops G1
    w->N2Click();
    // One line is left and carries number 1, whereas the F3 delete above left a single line
    // numbered 2.
    EXPECT_EQ(column(w, "ItemIndex"), QStringList{"1"});
}

TEST_F(BillWindowTest, GoodsChosenInThePickerGoOnToTheQuantityLikeATypedCode) {
    // Every road to the goods picker from the code cell; a choice ends on the
    // quantity of the line it filled, as a typed code and Enter do.
    struct Road {
        // Names the road for failure messages and holds the action that opens the picker from the
        // current cell.
        const char* name;
        std::function<void(TestBillWindow*)> open;
    };
    // Opens the editor of the current cell, so the goods cell must be current before it is called.
    // Gives null when no line editor took the focus.
    const auto openEditor = [](TestBillWindow* w) {
        w->DBGrid1->edit(w->DBGrid1->currentIndex());
        return qobject_cast<QLineEdit*>(QApplication::focusWidget());
    };
    const QList<Road> roads = {
        {"F5", [](TestBillWindow* w) { QTest::keyClick(w->DBGrid1, Qt::Key_F5); }},
        {"Enter on an empty code cell", [](TestBillWindow* w) { QTest::keyClick(w->DBGrid1, Qt::Key_Return); }},
        {"double click",
         [](TestBillWindow* w) {
             const QRect cell = w->DBGrid1->visualRect(w->DBGrid1->currentIndex());
             QTest::mouseDClick(w->DBGrid1->viewport(), Qt::LeftButton, {}, cell.center());
         }},
        {"F5 in the open cell",
         [&](TestBillWindow* w) {
             QLineEdit* editor = openEditor(w);
             // Ends this lambda and not the test when the editor is missing; the count of picker
             // requests then fails as well.
             ASSERT_NE(editor, nullptr);
             QTest::keyClick(editor, Qt::Key_F5);
         }},
        {"the cell's button",
         [&](TestBillWindow* w) {
             QLineEdit* editor = openEditor(w);
             ASSERT_NE(editor, nullptr);
             auto* button = editor->findChild<QAction*>("EllipsisButton");
             ASSERT_NE(button, nullptr);
             button->trigger();
             QCoreApplication::processEvents();  // the picker opens after the editor closed
         }},
    };
    for (const Road& road : roads) {
        SCOPED_TRACE(road.name);
        // Each road starts on a window of its own, so goodsAsked counts from 0 and no lines are
        // left from the road before.
        auto w = open();
        QApplication::setActiveWindow(w);
        w->DBGrid1->setFocus();
        w->focusField("GoodsId");

        // Closed without a choice: the cursor stays on the code.
        w->goodsAnswer = {};
        road.open(w);
        // A picker closed without a choice still counts as asked; the cursor is what must not
        // move.
        EXPECT_EQ(w->goodsAsked, 1);
        EXPECT_EQ(w->currentField(), "GoodsId");

        w->goodsAnswer = {true, 2, {}, "G2"};
        road.open(w);
        EXPECT_EQ(w->goodsAsked, 2);
        EXPECT_EQ(column(w, "GoodsId"), QStringList{"G2"});
        EXPECT_EQ(w->DBGrid1->currentIndex().row(), 0);
        EXPECT_EQ(w->currentField(), "Quantity");

        // Ticked goods: the last line they filled, on its quantity.
        lines(w).append();
        w->focusField("GoodsId");
        // Two ticked goods with one empty line: G3 takes that line and G1 gets a new one after it,
        // so the cursor has to end on row 2.
        w->goodsAnswer = {true, 1, {"G3", "G1"}, {}};
        road.open(w);
        EXPECT_EQ(column(w, "GoodsId"), (QStringList{"G2", "G3", "G1"}));
        EXPECT_EQ(w->DBGrid1->currentIndex().row(), 2);
        EXPECT_EQ(w->currentField(), "Quantity");

        // Browse state lets the window close without a question, and sending the deferred deletes
        // removes it before the next road opens another.
        w->SetEditState(DocState::Browse);
        w->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

TEST_F(BillWindowTest, DownInAnOpenCellStoresItAndMovesOn) {
    auto w = open();
    QApplication::setActiveWindow(w);
    // Both lines start with quantity 1, which the editor text below confirms.
    enterLines(w, {"G1", "G2"});
    lines(w).first();
    w->focusField("Quantity");
    w->DBGrid1->setFocus();
    w->DBGrid1->edit(w->DBGrid1->currentIndex());
    auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->text(), "1");
    // Selected so that the 3 replaces the 1 and is not added to it.
    editor->selectAll();
    QTest::keyClicks(editor, "3");
    QTest::keyClick(editor, Qt::Key_Down);
    EXPECT_EQ(lines(w).currentRow(), 1);
    EXPECT_EQ(w->DBGrid1->currentIndex().row(), 1);
    EXPECT_DOUBLE_EQ(lines(w).valueAt(0, "Quantity").toDouble(), 3);
    // 3 * 2.5 = 7.5: leaving by Down runs the same amount calculation as a confirmed entry. The
    // footer becomes 3 + 1 = 4.
    EXPECT_DOUBLE_EQ(lines(w).valueAt(0, "Sums").toDouble(), 7.5);
    EXPECT_EQ(w->Edit1->text(), "4");
}

// The receipt is stored with G3 before G1, so sorting by code visibly changes the order.
TEST_F(BillWindowTest, TitleClickSortsAndNumbersInEveryState) {
    const QString no = storeReceipt({2026, 12, 2}, {billLine("G3", "CK1", 1, 2), billLine("G1", "CK1", 1, 2)});
    auto w = open();
    w->BtClose->click();
    w->BtNext->click();
    ASSERT_EQ(w->EditNo->text(), no);
    // Emits the header's signal directly, which stands for a click without needing its position on
    // screen.
    w->DBGrid1->horizontalHeader()->sectionClicked(w->linesModel()->columnOfField("GoodsId"));
    EXPECT_EQ(column(w, "GoodsId"), (QStringList{"G1", "G3"}));
    EXPECT_EQ(column(w, "ItemIndex"), (QStringList{"1", "2"}));
    EXPECT_EQ(w->store().StoredLines(no).value(0).value("GoodsId").toString(), "G3");  // memory only
}

// First the question asked when a step would drop typed lines, then the buttons at both ends of
// the list.
TEST_F(BillWindowTest, SteppingAsksBeforeLeavingLinesAndStopsAtTheEnds) {
    const QString b1 = storeReceipt({2026, 12, 1}, {billLine("G1", "CK1", 1, 2)}, "S01");
    const QString b2 = storeReceipt({2026, 12, 2}, {billLine("G2", "CK1", 3, 6)}, "S02");
    auto w = open();
    enterLines(w, {"G1"});
    msgs().answerNo();
    w->BtPrior->click();
    EXPECT_EQ(msgs().shown().last().text, QStringLiteral("数据未存盘，是否继续？"));
    // No is the default, so a careless Enter keeps the lines.
    EXPECT_EQ(msgs().shown().last().defaultButton, Messages::Button::No);
    EXPECT_EQ(w->EditState, DocState::Add);
    EXPECT_EQ(lines(w).recordCount(), 1);

    msgs().answerYes();
    w->BtPrior->click();  // cancelled to the list's first document: the start
    EXPECT_EQ(w->EditState, DocState::Browse);
    EXPECT_EQ(w->EditNo->text(), b1);
    EXPECT_EQ(w->EditSupplier->text(), "S01");
    // The step could not go before b1, so the button for that direction is switched off while the
    // other stays on.
    EXPECT_FALSE(enabled(w, "BtPrior"));
    EXPECT_TRUE(enabled(w, "BtNext"));
    EXPECT_TRUE(enabled(w, "BtPrint"));
    // Arriving at b2, the last document, does not yet switch BtNext off; the next click, which
    // cannot move, does.
    w->BtNext->click();
    EXPECT_EQ(w->EditNo->text(), b2);
    EXPECT_EQ(w->Edit1->text(), "3");
    EXPECT_TRUE(enabled(w, "BtPrior"));
    w->BtNext->click();
    EXPECT_FALSE(enabled(w, "BtNext"));
    EXPECT_EQ(w->EditNo->text(), b2);
    EXPECT_EQ(w->LbOpr->text(), QStringLiteral("制单人:admin"));
}

TEST_F(BillWindowTest, EditGuardsAndTheRedReversalBox) {
    const QString no = storeReceipt({2026, 12, 1}, {billLine("G1", "CK1", 1, 2)});
    auto w = open();
    w->BtClose->click();
    // Nothing on screen: the button is off, and the handler refuses anyway.
    EXPECT_FALSE(w->BtEdit->isEnabled());
    // Called directly because a disabled button ignores clicks; the handler has to hold its own
    // check.
    w->BtEditClick();
    EXPECT_EQ(msgs().lastText(), QStringLiteral("请先查找单据,再修改!"));
    EXPECT_EQ(w->EditState, DocState::Browse);

    w->BtNext->click();
    ASSERT_EQ(w->EditNo->text(), no);
    // Changed after the document was loaded, so the refusal has to come from the stored row and
    // not from the one on screen.
    db().execute("UPDATE GoodsIn SET CheckStr = '已审核' WHERE BillNo = :b", {{"b", no}});
    w->BtEdit->click();
    EXPECT_EQ(msgs().lastText(), QStringLiteral("单据已经审核,不能修改!"));
    EXPECT_EQ(w->EditState, DocState::Browse);
    EXPECT_TRUE(enabled(w, "BtDelete"));  // buttons untouched by a refusal

    // The audit mark is cleared in the same statement, so that the red mark alone can cause the
    // next refusal.
    db().execute("UPDATE GoodsIn SET CheckStr = '', isRed = 1 WHERE BillNo = :b", {{"b", no}});
    // Closing and stepping load the document again, now with the changed isRed.
    w->BtClose->click();
    w->BtNext->click();
    w->BtEdit->click();
    EXPECT_EQ(msgs().shown().last().text, QStringLiteral("此单是红冲单,不能修改!"));
    EXPECT_EQ(msgs().shown().last().caption, QString::fromUtf8(qv::kAppTitle));

    db().execute("UPDATE GoodsIn SET isRed = 0 WHERE BillNo = :b", {{"b", no}});
    w->BtClose->click();
    w->BtNext->click();
    w->BtEdit->click();
    EXPECT_EQ(w->EditState, DocState::Edit);
    EXPECT_EQ(w->Lbstate->text(), QStringLiteral("    状态:修改"));
    EXPECT_FALSE(enabled(w, "BtDelete"));
    EXPECT_FALSE(enabled(w, "BtPrint"));
    EXPECT_TRUE(w->Panel1->isEnabled());
    // Making the grid editable again must not open the columns that are read only.
    EXPECT_TRUE(w->linesModel()->isFieldReadOnly("Unit"));
}

TEST_F(BillWindowTest, AddingSavesTheDocumentOnScreenFirst) {
    auto w = open();
    enterLines(w, {"G1"});
    // Fails at the first line, the only one there is. The pointer reaches the store the window
    // itself uses.
    w->receipt->failAtLine = 0;
    w->BtAdd->click();
    EXPECT_EQ(msgs().lastText(), QStringLiteral("存盘失败！"));
    EXPECT_EQ(w->EditNo->text(), qv::kNewBillNo);
    EXPECT_EQ(lines(w).recordCount(), 1);  // no new document started

    w->receipt->failAtLine = -1;
    // The same click saves the pending document and then starts an empty one, hence one stored
    // receipt and no lines on screen.
    w->BtAdd->click();
    EXPECT_EQ(count("GoodsIn"), 1);
    EXPECT_EQ(w->EditState, DocState::Add);
    EXPECT_EQ(w->EditNo->text(), qv::kNewBillNo);
    EXPECT_EQ(lines(w).recordCount(), 0);
}

TEST_F(BillWindowTest, CopyThenCancelLeavesTheStoredDocument) {
    const QString no = storeReceipt({2026, 12, 1}, {billLine("G1", "CK1", 1, 2), billLine("G2", "CK1", 1, 3)});
    auto w = open();
    w->BtClose->click();
    EXPECT_FALSE(w->BtCopy->isEnabled());
    // The button is off with nothing shown, so the handler is called directly to reach its own
    // refusal.
    w->BtCopyClick();
    EXPECT_EQ(msgs().lastText(), QStringLiteral("单号为空,无法复制!"));
    w->BtNext->click();
    w->BtCopy->click();
    EXPECT_EQ(w->EditState, DocState::Add);
    EXPECT_EQ(w->EditNo->text(), qv::kNewBillNo);
    EXPECT_EQ(lines(w).recordCount(), 2);
    EXPECT_TRUE(enabled(w, "BtSave"));
    // Drops the unsaved copy. The checks after it show that the original was neither changed nor
    // doubled.
    w->BtClose->click();
    EXPECT_TRUE(w->EditNo->text().isEmpty());
    EXPECT_EQ(w->linesModel()->rowCount(), 0);
    EXPECT_EQ(count("GoodsIn"), 1);
    EXPECT_EQ(w->store().StoredLines(no).size(), 2);
}

TEST_F(BillWindowTest, TheSearchLoadsADocumentOfAnotherMonthAndItsRange) {
    const QString nov1 = storeReceipt({2026, 11, 3}, {billLine("G1", "CK1", 1, 2)}, "S01");
    const QString nov2 = storeReceipt({2026, 11, 9}, {billLine("G2", "CK1", 2, 6)}, "S02");
    storeReceipt({2026, 12, 9}, {billLine("G2", "CK1", 2, 6)});
    auto w = open();
    enterLines(w, {"G1"});
    // Answers the question about the typed line, which comes before the search dialog opens.
    msgs().answerYes();
    // Runs inside the BtFind click, so the window has already taken over the chosen document when
    // click returns.
    w->onFind = [&](qv::TFrmFindBill& d) {
        EXPECT_TRUE(d.LbObj->isVisible());  // a purchase keeps its partner controls
        // Of the three receipts just the one of 2026-12-09 falls into the range the dialog opens
        // with.
        EXPECT_EQ(d.DSFind->rowCount(), 1);  // the month up to the business date
        d.Date1->setDate({2026, 11, 1});
        d.Date2->setDate({2026, 11, 30});
        d.bt_find->click();
        ASSERT_EQ(d.DSFind->rowCount(), 2);
        // Row 0 is the receipt of the 9th and row 1 that of the 3rd.
        d.DBGrid1->setCurrentIndex(d.DSFind->index(1, 0));  // newest first: nov1 second
        d.bt_ok->click();
    };
    w->BtFind->click();
    EXPECT_EQ(w->EditState, DocState::Browse);
    EXPECT_EQ(w->EditNo->text(), nov1);
    EXPECT_EQ(w->EditSupplier->text(), "S01");
    EXPECT_TRUE(enabled(w, "BtPrint"));
    // Had the list gone back to the month, nov2 could not be reached by stepping.
    w->BtNext->click();
    EXPECT_EQ(w->EditNo->text(), nov2);  // the searched range, not the month
    w->BtNext->click();
    EXPECT_EQ(w->EditNo->text(), nov2);

    // Nothing chosen: the document stays and printing is still offered.
    w->onFind = [](qv::TFrmFindBill& d) { d.bt_cancel->click(); };
    w->BtFind->click();
    EXPECT_EQ(w->EditNo->text(), nov2);
}

TEST_F(BillWindowTest, DeleteEndsInBrowseWithNothingShown) {
    const QString no = storeReceipt({2026, 12, 1}, {billLine("G1", "CK1", 2, 4)});
    auto w = open();
    w->BtClose->click();
    w->BtNext->click();
    // Cancel comes before anything is deleted, so the document must still be on screen for the
    // second try.
    msgs().answer(Messages::Button::Cancel);
    w->BtDelete->click();
    EXPECT_EQ(w->EditNo->text(), no);  // refused: still shown
    msgs().answer(Messages::Button::Ok);
    w->BtDelete->click();
    EXPECT_EQ(count("GoodsIn"), 0);
    EXPECT_TRUE(w->EditNo->text().isEmpty());
    // Deleting clears the grid too; the lines of a document that no longer exists must not stay
    // visible.
    EXPECT_EQ(w->linesModel()->rowCount(), 0);
    EXPECT_EQ(w->EditState, DocState::Browse);
    EXPECT_DOUBLE_EQ(stockQty("G1", "CK1"), 0);
}

TEST_F(BillWindowTest, ADocumentPrintsToPdfThroughThePrintFormatManager) {
    // The company title is expected in the printed text, so it is set before the window prints.
    db().execute("UPDATE AcctInfo SET Acctname = :a, ReportTitle = :t",
                 {{"a", qv::session().CurrentAcctName}, {"t", QStringLiteral("测试贸易有限公司")}});
    const QString no = storeReceipt({2026, 12, 3}, {billLine("G1", "CK1", 4, 10), billLine("G2", "CK2", 2, 7)});
    auto w = open();
    w->BtClose->click();
    w->BtNext->click();
    // The directory is removed when this object goes out of scope, so the PDF has to be read
    // within the test.
    QTemporaryDir dir;
    const QString pdf = dir.filePath("bill.pdf");
    // Called while the print manager is shown. It takes the first listed format, prepares the
    // report and writes it to the file read below.
    w->onPrint = [&](qv::report::TFrmReport& r) {
        EXPECT_EQ(r.ReportClass, "GoodsIn");
        ASSERT_FALSE(r.listedFormats().isEmpty());
        r.setCurrentFormat(0);
        qv::report::PreparedReport prepared;
        ASSERT_TRUE(r.prepareCurrent(&prepared));
        QString error;
        ASSERT_TRUE(qv::report::writePdf(prepared, pdf, &error)) << error.toStdString();
    };
    w->BtPrint->click();
    // Stops here if the manager was never reached, because there would be no file to read.
    ASSERT_EQ(w->printManagerShown, 1);
    const QStringList pages = qvtest::pdfPages(pdf);
    ASSERT_EQ(pages.size(), 1) << "pdftotext missing or failed";
    // The supplier name comes from joining Client to S01, and 17.00 is the sum of the amounts 10
    // and 7.
    for (const QString& s : {QStringLiteral("测试贸易有限公司"), no, QStringLiteral("华东五金"), QStringLiteral("螺丝"),
                             QStringLiteral("螺母"), QStringLiteral("17.00")})
        EXPECT_TRUE(pages[0].contains(qvtest::squeeze(s))) << s.toStdString() << "\n" << pages[0].toStdString();

    // Without the print right nothing is handed to the manager.
    refuseRight("FrmBillIn", "RPrint");
    w->BtPrint->click();
    // Still 1 from the first print: the right is checked before the manager is requested.
    EXPECT_EQ(w->printManagerShown, 1);
    EXPECT_EQ(msgs().lastText(), qv::rightRefusalText("RPrint"));
}

TEST_F(BillWindowTest, LineImportOnlyWhileEntering) {
    int imported = 0;
    // Stands in for a real import: it checks the request and adds one line through the data set it
    // is given. Its reference to the local counter is why TearDown removes it.
    qv::setLineImporter([&](const qv::LineImportRequest& r) {
        EXPECT_EQ(r.detailTable, "DetailGsIn");
        EXPECT_EQ(r.gridName, "DBGrid1");
        qv::DataSet& l = *r.sink.lines;
        ++imported;
        l.append();
        l.setValue("GoodsId", "G1");
        l.post();
    });
    const QString no = storeReceipt({2026, 12, 1}, {billLine("G1", "CK1", 2, 4)});
    auto w = open();
    w->NExcelClick();
    EXPECT_EQ(imported, 1);
    EXPECT_EQ(lines(w).recordCount(), 1);
    w->BtClose->click();
    w->BtNext->click();
    // A stored document is on screen in browse state, so the handler must return before it calls
    // the importer.
    w->NExcelClick();
    EXPECT_EQ(imported, 1);  // browse: refused
    EXPECT_EQ(w->store().StoredLines(no).size(), 1);
}

TEST_F(BillWindowTest, TheLineLayoutIsRebuiltAndSaved) {
    auto w = open();
    w->layoutEditorSaves = false;
    // An editor left without saving gives false, and the layout is not rebuilt.
    EXPECT_FALSE(w->NbgshowClick());
    // After the layout editor: shown-and-offered rows, the warehouse code
    // read only, the amount typed in the purchase receipt.
    db().execute("UPDATE TableStructure SET isshow = 0 WHERE TableCode = 'DetailGsIn' AND ColumnsCode = 'TaxRate'");
    w->layoutEditorSaves = true;
    // The change made in the table shows up in the grid only through this rebuild.
    ASSERT_TRUE(w->NbgshowClick());
    // -1 means that the field has no column; a row needs isshow as well as IsVisible to be
    // offered.
    EXPECT_EQ(w->linesModel()->columnOfField("TaxRate"), -1);
    EXPECT_TRUE(w->linesModel()->isFieldReadOnly("StorageNo"));
    EXPECT_FALSE(w->linesModel()->isFieldReadOnly("Sums"));

    // Saving: the present order and widths.
    QHeaderView* h = w->DBGrid1->horizontalHeader();
    // moveSection takes visual positions, hence the conversion with visualIndex, while
    // setColumnWidth takes the model's column number and is not affected by the move.
    h->moveSection(h->visualIndex(w->linesModel()->columnOfField("Quantity")), 0);
    w->DBGrid1->setColumnWidth(w->linesModel()->columnOfField("Quantity"), 99);
    ASSERT_TRUE(w->NbgsaveClick());
    const qv::Row q = db().row("SELECT * FROM TableStructure WHERE TableCode = 'DetailGsIn' AND ColumnsCode = 'Quantity'");
    // Quantity was sixth in the fixture's layout. Moved to position 0 it is stored as 1, so the
    // saved order counts from 1.
    EXPECT_EQ(q.value("TableOrder").toInt(), 1);
    EXPECT_EQ(q.value("ColumnsLength").toInt(), 99);

    // Refused after one good save, so the same call now fails for want of the right alone.
    refuseRight("FrmBillIn", "RFace");
    EXPECT_FALSE(w->NbgsaveClick());
    EXPECT_EQ(msgs().lastText(), qv::rightRefusalText("RFace"));
}

TEST_F(BillWindowTest, ClosingWhileEnteringAsks) {
    auto w = open();
    // With No the close is turned down and the window stays open. The question appears even though
    // no line has been typed.
    msgs().answerNo();
    w->close();
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(msgs().lastText(), QStringLiteral("数据未存盘，是否退出？"));
    msgs().answerYes();
    w->close();
    // Closing only schedules the deletion; once the event is delivered, the QPointer turns null
    // and proves that the window is gone.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(w.isNull());
}

}  // namespace
