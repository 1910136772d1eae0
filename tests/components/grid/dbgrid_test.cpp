// The data grid on a dataset (offscreen): following the cursor, marking rows,
// deleting marked records, the column exit, adding rows, Boolean cells, pick
// and lookup lists, the date dialog, the title menu and the find box.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QListWidget>
#include <QHeaderView>
#include <QMenu>
#include <QTest>
#include <QVBoxLayout>

#include "../controls/modal_driver.h"
#include "components/controls/caption_language.h"
#include "components/controls/caption_pass_ui.h"
#include "components/controls/pick_list_pad_widget.h"
#include "components/export/find_edit_widget.h"
#include "components/grid/dbgrid_view_ui.h"
#include "components/export/grid_popup_menu_ui.h"
#include "components/grid/dbgrid_editor_widget.h"
#include "components/grid/dbgrid_model.h"
#include "components/grid/dbgrid_widget.h"
#include "field_def_util.h"
#include "grid_test_util.h"
#include "foundation/dataset.h"
#include "foundation/messages.h"
#include "support/fixture.h"

using namespace qv;
using qvtest::ModalDriver;

namespace {

// A window with the grid over six goods and a line edit to take the focus.
class DBGridTest : public ::testing::Test {
protected:
    // Builds everything from nothing and is also called in the middle of the deletion test, so it
    // must not count on being run once per test. It expects ds_ to be closed when it starts.
    void SetUp() override {
        recorder_ = std::make_shared<MessageRecorder>();
        // With the recorder in place, questions and notices are noted and answered in code, so no
        // test waits on a message box.
        setMessages(recorder_);
        ds_.setFieldDefs({Def("Code", QMetaType::QString, 10), Def("Name", QMetaType::QString, 20),
                          Def("Qty", QMetaType::Double), Def("Done", QMetaType::Bool), Def("Dates", QMetaType::QDate),
                          Def("Unit", QMetaType::QString, 8), Def("UnitCode", QMetaType::QString, 4)});
        ds_.open();
        const char* names[] = {"apple", "banana", "cherry", "date", "elder", "fig"};
        for (int i = 0; i < 6; ++i) {
            ds_.append();
            ds_.setValue("Code", QString("G%1").arg(i + 1));
            ds_.setValue("Name", QString::fromLatin1(names[i]));
            ds_.setValue("Qty", 10.0 * (i + 1));
            // G1, G3 and G5 start ticked and G2, G4 and G6 do not; the Boolean tests count from
            // this. Dates, Unit and UnitCode are left without a value.
            ds_.setValue("Done", i % 2 == 0);
            ds_.post();
        }
        ds_.first();
        window_ = std::make_unique<QWidget>();
        grid_ = new TWZDBGrid;
        other_ = stackOverEdit(window_.get(), grid_);
        grid_->setDataSet(&ds_);
        // UnitCode gets no column of its own. The lookup test writes it through another column.
        grid_->setColumns(QList<TWZDBGridColumnDef>{{"Code", "编号", 60},
                                                     {"Name", "名称", 90},
                                                     {"Qty", "数量", 60},
                                                     {"Done", "完成", 40},
                                                     {"Dates", "日期", 90},
                                                     {"Unit", "单位", 60}});
        // Shown active with the grid passed along for the focus, since Key() sends to whatever
        // widget has it.
        showActive(window_.get(), QSize(640, 360), grid_);
    }
    void TearDown() override {
        // The window goes while ds_ is still alive, and before the recorder is taken away, so a
        // message raised on closing is still caught.
        window_.reset();
        setMessages(nullptr);
    }

    // Keys go to the focused widget, so the same call reaches the grid while no editor is open and
    // the editor once it is. The grid is the fallback when nothing has the focus.
    void Key(int key, Qt::KeyboardModifiers mods = Qt::NoModifier) {
        QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : grid_;
        QTest::keyClick(target, Qt::Key(key), mods);
    }
    // The keypad modifier is what tells this key from an ordinary "+", which is plain text to the
    // grid.
    void NumPlus() { Key(Qt::Key_Plus, Qt::KeypadModifier); }
    // A mouse click at a point of the grid, to whichever part of it is there.
    void ClickAt(const QPoint& gridPoint, Qt::MouseButton button = Qt::LeftButton,
                 Qt::KeyboardModifiers mods = Qt::NoModifier) {
        // childAt finds the part under the point, such as the viewport, a header or the open
        // editor, so the event goes where a real click would. A failed assertion leaves this
        // helper only, and the calling test goes on.
        QWidget* target = grid_->childAt(gridPoint);
        ASSERT_NE(target, nullptr);
        QTest::mouseClick(target, button, mods, target->mapFrom(grid_, gridPoint));
    }
    // The centre of a data cell: column of the collection, record row.
    QPoint CellCentre(int dataCol, int dataRow) const {
        return grid_->CellRect(grid_->GridColOf(dataCol), grid_->GridRowOf(dataRow)).center();
    }
    // Grid column 0 is the indicator as long as dgIndicator is set, so data columns are reached
    // through GridColOf and not by their plain index.
    QPoint IndicatorCentre(int dataRow) const { return grid_->CellRect(0, grid_->GridRowOf(dataRow)).center(); }
    // Both arguments count from 0, whereas setRecNo counts from 1, hence the + 1. Opens no editor
    // by itself.
    void GoTo(int dataCol, int dataRow) {
        ds_.setRecNo(dataRow + 1);
        grid_->SetSelectedIndex(dataCol);
    }
    // Reads by row without moving the cursor, in the current order of the data set, so a sort
    // shows in the result.
    QStringList Codes() const {
        QStringList out;
        for (int r = 0; r < ds_.recordCount(); ++r) out << ds_.valueAt(r, "Code").toString();
        return out;
    }
    // Finds the record's id, which still names the same record after a sort or a deletion has
    // shifted the rows. An unknown code gives kNoRecord.
    RecordId IdOf(const QString& code) const {
        for (int r = 0; r < ds_.recordCount(); ++r)
            if (ds_.valueAt(r, "Code").toString() == code) return ds_.idAt(r);
        return kNoRecord;
    }
    // Characters as an input method delivers them (any script).
    static void TypeText(QWidget* w, const QString& text) {
        // Each character is sent as the text of an unknown key, since Chinese characters have no
        // key code to click.
        for (const QChar ch : text) QTest::sendKeyEvent(QTest::Click, w, Qt::Key_unknown, QString(ch), Qt::NoModifier);
    }
    // Gives the editor the grid has at the moment, which may be null before one was opened;
    // EditorShowing() covers that case.
    QWidget* Editor() const { return grid_->InplaceEditor(); }
    bool EditorShowing() const { return Editor() && Editor()->isVisible(); }

    std::shared_ptr<MessageRecorder> recorder_;
    DataSet ds_;
    std::unique_ptr<QWidget> window_;
    TWZDBGrid* grid_ = nullptr;
    QLineEdit* other_ = nullptr;
};

}  // namespace

// ---- following the data set ---------------------------------------------------

TEST_F(DBGridTest, GridAndDataSetMoveTogether) {
    QList<int> rows;
    QObject::connect(grid_, &TWZDBGrid::currentRowChanged, grid_, [&](int r) { rows << r; });
    ds_.setRecNo(4);
    // setRecNo(4) is data row 3, as the record number counts from 1.
    EXPECT_EQ(grid_->Row(), grid_->GridRowOf(3));
    Key(Qt::Key_Down);
    EXPECT_EQ(ds_.currentRow(), 4);
    Key(Qt::Key_Up);
    Key(Qt::Key_Up);
    EXPECT_EQ(ds_.currentRow(), 2);
    ClickAt(CellCentre(1, 5));
    EXPECT_EQ(ds_.currentRow(), 5);
    EXPECT_EQ(grid_->SelectedIndex(), 1);
    Key(Qt::Key_Home, Qt::ControlModifier);
    EXPECT_EQ(ds_.currentRow(), 0);
    // One entry per move: record 4 gives 3, Down 4, the two Ups 3 and 2, the click 5 and Ctrl+Home
    // 0. A move reported twice would show up here as an extra number.
    EXPECT_EQ(rows, (QList<int>{3, 4, 3, 2, 5, 0}));
}

TEST_F(DBGridTest, TypedTextIsPostedWhenTheRowIsLeft) {
    GoTo(1, 2);
    Key(Qt::Key_F2);
    ASSERT_TRUE(EditorShowing());
    auto* ed = static_cast<QLineEdit*>(Editor());
    // Selecting everything makes the typed word replace "cherry" instead of being added to it.
    ed->selectAll();
    QTest::keyClicks(ed, "kiwi");
    // Typing puts the record into edit; the indicator shows it.
    EXPECT_EQ(ds_.state(), DataSet::Edit);
    // The focus is in the editor, so this key goes there. Leaving the row has to store the text
    // and post the record before the cursor moves.
    Key(Qt::Key_Down);
    EXPECT_EQ(ds_.state(), DataSet::Browse);
    EXPECT_EQ(ds_.valueAt(2, "Name").toString(), "kiwi");
    EXPECT_EQ(ds_.currentRow(), 3);
    // The editor closing with the focus does not move the column on.
    EXPECT_EQ(grid_->SelectedIndex(), 1);
}

TEST_F(DBGridTest, EscDropsTheTypingThenTheEdit) {
    GoTo(2, 1);
    Key(Qt::Key_F2);
    auto* ed = static_cast<QLineEdit*>(Editor());
    ed->selectAll();
    QTest::keyClicks(ed, "77");
    Key(Qt::Key_Tab);  // 77 reaches the field; the record stays in edit
    EXPECT_DOUBLE_EQ(ds_.value("Qty").toDouble(), 77.0);
    EXPECT_EQ(ds_.state(), DataSet::Edit);
    // The editor for the typed number has been left, so this Escape cancels the record's edit and
    // brings back the stored 20.
    Key(Qt::Key_Escape);
    EXPECT_EQ(ds_.state(), DataSet::Browse);
    EXPECT_DOUBLE_EQ(ds_.value("Qty").toDouble(), 20.0);
}

TEST_F(DBGridTest, BadNumberIsRefusedAndTheCellKept) {
    GoTo(2, 1);
    Key(Qt::Key_F2);
    auto* ed = static_cast<QLineEdit*>(Editor());
    ed->selectAll();
    QTest::keyClicks(ed, "abc");
    // Down would have to store "abc" in a numeric field first. That fails, so the row is not left
    // and a single message quotes the text.
    Key(Qt::Key_Down);
    EXPECT_EQ(ds_.currentRow(), 1);
    ASSERT_EQ(recorder_->shown().size(), 1);
    EXPECT_TRUE(recorder_->lastText().contains("abc"));
    EXPECT_DOUBLE_EQ(ds_.valueAt(1, "Qty").toDouble(), 20.0);
}

// ---- selected rows -----------------------------------------------------------------

TEST_F(DBGridTest, RowsAreMarkedByKeypadPlusCtrlEnterAndTheIndicator) {
    // Counts the change signals for the lower bound at the end of the test.
    int changes = 0;
    QObject::connect(grid_, &TWZDBGrid::selectedRowsChanged, grid_, [&] { ++changes; });
    GoTo(1, 0);
    NumPlus();
    EXPECT_EQ(grid_->selectedBookmarks(), QList<RecordId>{IdOf("G1")});
    Key(Qt::Key_Down);
    Key(Qt::Key_Return, Qt::ControlModifier);
    EXPECT_EQ(grid_->selectedBookmarks(), (QList<RecordId>{IdOf("G1"), IdOf("G2")}));
    // The same keys take a row out again; a plain "+" does nothing.
    Key(Qt::Key_Up);
    NumPlus();
    Key(Qt::Key_Plus);
    // G1 was taken out by the keypad key, and the ordinary "+" after it did not put it back.
    EXPECT_EQ(grid_->selectedBookmarks(), QList<RecordId>{IdOf("G2")});
    // Ctrl+Enter from an open editor marks too.
    Key(Qt::Key_F2);
    ASSERT_TRUE(EditorShowing());
    Key(Qt::Key_Enter, Qt::ControlModifier);
    EXPECT_TRUE(grid_->SelectedRows().contains(IdOf("G1")));
    EXPECT_EQ(recorder_->shown().size(), 0);

    // A click on an indicator cell marks that row without moving to it.
    ClickAt(IndicatorCentre(4));
    EXPECT_TRUE(grid_->SelectedRows().contains(IdOf("G5")));
    EXPECT_EQ(ds_.currentRow(), 0);
    ClickAt(IndicatorCentre(4));
    EXPECT_FALSE(grid_->SelectedRows().contains(IdOf("G5")));
    EXPECT_EQ(grid_->SelectedRows().Count(), 2);
    // Six marks were set or removed: G1 on, G2 on, G1 off, G1 on, G5 on and G5 off. Extra signals
    // are allowed, missing ones are not.
    EXPECT_GE(changes, 6);
}

// Each case marks three rows in a given order and deletes with Delete or
// Ctrl+Delete, on the natural order or a sorted one: exactly the three marked
// records go, after one question.
TEST_F(DBGridTest, DeletingMarkedRowsRemovesExactlyThoseAfterOneQuestion) {
    struct Case {
        const char* sort;
        QStringList mark;
        bool ctrl;
    } const cases[] = {
        {"", {"G5", "G2", "G4"}, false},
        {"", {"G2", "G4", "G5"}, true},
        {"Name DESC", {"G1", "G6", "G3"}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sort);
        ds_.setSort(QString::fromLatin1(c.sort));
        for (const QString& code : c.mark) {
            // Going by id puts the cursor on the right record whatever the sort, so the marks are
            // set in the order the case lists.
            ds_.gotoBookmark(IdOf(code));
            NumPlus();
        }
        ASSERT_EQ(grid_->SelectedRows().Count(), 3);
        // Taken before the deletion and in the order shown, so the later comparison checks the
        // order of the survivors as well as which ones they are.
        QStringList kept = Codes();
        for (const QString& code : c.mark) kept.removeAll(code);
        recorder_->clear();
        // The answer is laid ready first, because the question is asked and answered inside the
        // key press below.
        recorder_->answer(Messages::Button::Ok);
        Key(Qt::Key_Delete, c.ctrl ? Qt::ControlModifier : Qt::NoModifier);
        ASSERT_EQ(recorder_->shown().size(), 1);
        EXPECT_EQ(recorder_->shown()[0].text, "您是否确定删除?");
        EXPECT_EQ(recorder_->shown()[0].caption, "询问");
        EXPECT_EQ(Codes(), kept);
        // The marks go together with their records; left behind, they would name records that no
        // longer exist.
        EXPECT_EQ(grid_->SelectedRows().Count(), 0);
        // Rebuilds the start for the next case, which would otherwise begin with three records.
        // The window goes first because its grid works on ds_, and closing the data set lets
        // SetUp() define the fields and fill it again.
        window_.reset();
        ds_.clearSort();
        ds_.close();
        SetUp();
    }
}

TEST_F(DBGridTest, DeleteWithoutMarksTakesTheCurrentRecordAndCancelKeepsAll) {
    // Data row 2 is G3, the one code absent from the list expected after the confirmed deletion.
    GoTo(0, 2);
    // Cancel must leave all six records; the same key is then answered with Ok.
    recorder_->answer(Messages::Button::Cancel);
    Key(Qt::Key_Delete);
    EXPECT_EQ(ds_.recordCount(), 6);
    recorder_->answer(Messages::Button::Ok);
    Key(Qt::Key_Delete);
    EXPECT_EQ(Codes(), (QStringList{"G1", "G2", "G4", "G5", "G6"}));
    EXPECT_EQ(recorder_->shown().size(), 2);
    // Without dgConfirmDelete nothing is asked; a read-only grid deletes nothing.
    grid_->SetOptions(grid_->Options() & ~TWZDBGridOptions(dgConfirmDelete));
    Key(Qt::Key_Delete);
    // One record fewer than the five before, with the number of questions unchanged at two.
    EXPECT_EQ(ds_.recordCount(), 4);
    EXPECT_EQ(recorder_->shown().size(), 2);
    grid_->SetReadOnly(true);
    Key(Qt::Key_Delete);
    EXPECT_EQ(ds_.recordCount(), 4);
}

// ---- column exit -------------------------------------------------------------------

TEST_F(DBGridTest, ColumnExitBlocksColumnMovesButNotAMouseRowChange) {
    GoTo(1, 1);
    int asked = 0;
    // Refuses each time and supplies its own text, which the grid shows as a notice.
    grid_->OnColExit = [&](bool& canExit, QString& err) {
        ++asked;
        canExit = false;
        err = QStringLiteral("请先输入编号");
    };
    // Enter last: a refused Enter still opens the editor on the cell.
    for (int key : {Qt::Key_Tab, Qt::Key_Left, Qt::Key_Right, Qt::Key_Return}) {
        SCOPED_TRACE(key);
        // Cleared for each key, so the check below means one message per refused move and not a
        // running total.
        recorder_->clear();
        Key(key);
        EXPECT_EQ(grid_->SelectedIndex(), 1);
        EXPECT_EQ(ds_.currentRow(), 1);
        ASSERT_EQ(recorder_->shown().size(), 1);
        EXPECT_EQ(recorder_->shown()[0].caption, "提示");
        EXPECT_EQ(recorder_->shown()[0].text, "请先输入编号");
    }
    // One question per key: the refusal is asked for once, not again while the move is carried
    // out.
    EXPECT_EQ(asked, 4);
    // While the editor shows, Up and Down ask too.
    ASSERT_TRUE(EditorShowing());
    // This goes to the editor left open by the refused Enter, and the row change is held back as
    // well.
    Key(Qt::Key_Down);
    EXPECT_EQ(asked, 5);
    EXPECT_EQ(ds_.currentRow(), 1);
    Key(Qt::Key_Escape);
    // A click on another row moves the record without asking; a click on
    // another column of the row is refused.
    asked = 0;
    ClickAt(CellCentre(1, 4));
    EXPECT_EQ(ds_.currentRow(), 4);
    EXPECT_EQ(asked, 0);
    ClickAt(CellCentre(2, 4));
    EXPECT_EQ(grid_->SelectedIndex(), 1);
    // Counted from the reset above, so the row change contributed nothing and the column change
    // one.
    EXPECT_EQ(asked, 1);
    // Without a refusal the same keys move on.
    grid_->OnColExit = nullptr;
    // From column 1 the Right key reaches 2, and Enter then reaches 3.
    Key(Qt::Key_Right);
    EXPECT_EQ(grid_->SelectedIndex(), 2);
    Key(Qt::Key_Return);
    EXPECT_EQ(grid_->SelectedIndex(), 3);
}

// ---- adding rows -----------------------------------------------------------------------

TEST_F(DBGridTest, RowsAreAddedOnlyWhereAddingIsAllowed) {
    struct Case {
        bool allowAdd;
        bool readOnly;
        // The number of records a single attempt adds; it is used both for Down past the end and
        // for Insert.
        int added;
    } const cases[] = {{false, false, 0}, {true, false, 1}, {true, true, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(QString("allowAdd %1 readOnly %2").arg(c.allowAdd).arg(c.readOnly).toStdString());
        TWZDBGridOptions o = grid_->Options();
        o.setFlag(dgAllowAdd, c.allowAdd);
        grid_->SetOptions(o);
        grid_->SetReadOnly(c.readOnly);
        // On the last row Down has nowhere to go, and that is what asks for a new one.
        GoTo(2, 5);
        Key(Qt::Key_Down);
        EXPECT_EQ(ds_.recordCount(), 6 + c.added);
        // Ties the two together: the data set is inserting exactly when the case expects a row.
        EXPECT_EQ(ds_.state() == DataSet::Insert, c.added == 1);
        EXPECT_FALSE(EditorShowing());
        // Applies to the case without adding too: Down on the last row goes back to the first
        // column even when no row comes of it.
        if (!c.readOnly) EXPECT_EQ(grid_->SelectedIndex(), 0);  // back to the first column
        // Drops the new row again, so the second half starts from six records in every case.
        Key(Qt::Key_Escape);
        ASSERT_EQ(ds_.recordCount(), 6);
        GoTo(1, 2);
        Key(Qt::Key_Insert);
        EXPECT_EQ(ds_.recordCount(), 6 + c.added);
        // Where a row was added, the cursor is still on row 2: the new record goes in at the
        // current place, not at the end.
        EXPECT_EQ(ds_.currentRow(), 2);
        Key(Qt::Key_Escape);
        ASSERT_EQ(ds_.recordCount(), 6);
    }
}

TEST_F(DBGridTest, AnUntouchedNewRowStaysAtTheEndAndGoesWhenLeftUpwards) {
    grid_->SetOptions(grid_->Options() | dgAllowAdd);
    GoTo(0, 5);
    Key(Qt::Key_Down);
    ASSERT_EQ(ds_.recordCount(), 7);
    Key(Qt::Key_Down);  // nothing typed: no second new row
    EXPECT_EQ(ds_.recordCount(), 7);
    // Leaving the empty row upwards cancels it, and the cursor lands on the old last row.
    Key(Qt::Key_Up);
    EXPECT_EQ(ds_.recordCount(), 6);
    EXPECT_EQ(ds_.currentRow(), 5);
    // A new row with a value is posted and the next one added.
    Key(Qt::Key_Down);
    Key(Qt::Key_F2);
    QTest::keyClicks(Editor(), "G7");
    // Now the row holds a value, so it is posted before the next one is made.
    Key(Qt::Key_Down);
    // The six goods, the posted G7 and the new empty row make eight.
    EXPECT_EQ(ds_.recordCount(), 8);
    EXPECT_EQ(ds_.valueAt(6, "Code").toString(), "G7");
}

// ---- Boolean cells ---------------------------------------------------------------------

TEST_F(DBGridTest, SpaceAndClicksTurnABooleanCellOver) {
    GoTo(3, 1);  // "Done" of G2: false
    // Space does three things at once: it turns the value over, puts the record into edit and
    // opens the editor.
    Key(Qt::Key_Space);
    EXPECT_TRUE(ds_.value("Done").toBool());
    EXPECT_EQ(ds_.state(), DataSet::Edit);
    ASSERT_TRUE(EditorShowing());
    // A Boolean cell's editor holds no text, as the value is not edited by typing.
    EXPECT_TRUE(static_cast<QLineEdit*>(Editor())->text().isEmpty());
    Key(Qt::Key_Space);
    EXPECT_FALSE(ds_.value("Done").toBool());
    // In a Boolean cell the keypad "+" turns the value over instead of marking the row.
    NumPlus();
    EXPECT_TRUE(ds_.value("Done").toBool());
    // A click in the open editor turns it over once.
    QTest::mouseClick(Editor(), Qt::LeftButton, {}, Editor()->rect().center());
    EXPECT_FALSE(ds_.value("Done").toBool());
    // A Ctrl tap turns it over; Ctrl used for Ctrl+Enter does not.
    QTest::keyPress(Editor(), Qt::Key_Control);
    QTest::keyRelease(Editor(), Qt::Key_Control);
    EXPECT_TRUE(ds_.value("Done").toBool());
    QTest::keyPress(Editor(), Qt::Key_Control);
    QTest::keyClick(Editor(), Qt::Key_Return, Qt::ControlModifier);
    // This release follows Ctrl+Enter, so it must not count as a tap; the value stays true and the
    // row is marked instead.
    QTest::keyRelease(Editor(), Qt::Key_Control);
    EXPECT_TRUE(ds_.value("Done").toBool());
    EXPECT_TRUE(grid_->SelectedRows().contains(IdOf("G2")));
    Key(Qt::Key_Down);
    // Moving down posted the record with the tick.
    EXPECT_TRUE(ds_.valueAt(1, "Done").toBool());

    // From the closed grid, as in the open editor: every click on a tick
    // turns it over once, the first one on a cell that was not current too.
    Key(Qt::Key_Escape);
    // G5 starts ticked, so the three clicks on it give false, true and false.
    ClickAt(CellCentre(3, 4));
    EXPECT_EQ(ds_.currentRow(), 4);
    EXPECT_FALSE(ds_.valueAt(4, "Done").toBool());
    ClickAt(CellCentre(3, 4));
    ASSERT_TRUE(EditorShowing());
    EXPECT_TRUE(ds_.valueAt(4, "Done").toBool());
    ClickAt(CellCentre(3, 4));
    EXPECT_FALSE(ds_.valueAt(4, "Done").toBool());
    // Clicks down the column tick one row after another.
    for (int row : {1, 3, 5}) ClickAt(CellCentre(3, row));
    EXPECT_FALSE(ds_.valueAt(1, "Done").toBool());  // G2 was ticked above
    // G4 and G6 started without a tick, so one click each sets it, while G2 loses its own.
    EXPECT_TRUE(ds_.valueAt(3, "Done").toBool());
    EXPECT_TRUE(ds_.valueAt(5, "Done").toBool());
    // A double click turns it over twice, as two clicks do: its first
    // click, then the double click in place of the second.
    const QPoint at = CellCentre(3, 2);
    ClickAt(at);
    // G3 starts ticked; the single click clears it and the double click sets it again.
    EXPECT_FALSE(ds_.valueAt(2, "Done").toBool());
    QWidget* target = grid_->childAt(at);
    QTest::mouseDClick(target, Qt::LeftButton, {}, target->mapFrom(grid_, at));
    EXPECT_TRUE(ds_.valueAt(2, "Done").toBool());
    // A click on another column leaves the ticks alone.
    ClickAt(CellCentre(1, 0));
    EXPECT_TRUE(ds_.valueAt(0, "Done").toBool());
}

TEST_F(DBGridTest, ReadOnlyBooleanCellStaysAsItIs) {
    grid_->Columns().Items(3)->SetReadOnly(true);
    GoTo(3, 0);
    Key(Qt::Key_Space);
    EXPECT_TRUE(ds_.value("Done").toBool());
    // The refusal comes before the record is put into edit, so no unposted change is left behind.
    EXPECT_EQ(ds_.state(), DataSet::Browse);
}

// ---- pick and lookup lists -----------------------------------------------------------------

TEST_F(DBGridTest, PickListOpensWithDownChoosesWithEnterAndLeavesWithEsc) {
    grid_->Columns().Items(5)->SetPickList({"个", "箱", "千克", "千米"});
    GoTo(5, 0);
    Key(Qt::Key_F2);
    auto* ed = static_cast<TWZDBGridInplaceEdit*>(Editor());
    // The editor takes its style from the column, and the pick list set above is what makes it a
    // list editor.
    ASSERT_EQ(ed->EditStyle(), TWZDBGridInplaceEdit::TEditStyle::esPickList);
    Key(Qt::Key_Down);
    ASSERT_TRUE(ed->ListVisible());
    EXPECT_EQ(QApplication::focusWidget(), ed);  // the list never takes the focus
    // The unit has no value yet, and the Down that opened the list leaves the highlight on the
    // first entry.
    EXPECT_EQ(ed->ActiveList()->currentRow(), 0);
    Key(Qt::Key_Down);
    EXPECT_EQ(ed->ActiveList()->currentRow(), 1);
    // The list is open, so Enter takes the highlighted entry into the field and the editor's text.
    Key(Qt::Key_Return);
    EXPECT_FALSE(ed->ListVisible());
    EXPECT_EQ(ds_.value("Unit").toString(), "箱");
    EXPECT_EQ(ed->text(), "箱");
    EXPECT_EQ(ds_.currentRow(), 0);  // Enter closed the list and did not move on

    // Esc closes without a change; the list opens on the field's entry.
    Key(Qt::Key_Down);
    // The field now holds entry 1, and the Down that opens the list leaves the highlight one
    // further, on entry 2.
    EXPECT_EQ(ed->ActiveList()->currentRow(), 2);
    Key(Qt::Key_Escape);
    EXPECT_FALSE(ed->ListVisible());
    EXPECT_EQ(ds_.value("Unit").toString(), "箱");

    // Type-ahead: characters typed in quick succession narrow the search.
    NumPlus();
    ASSERT_TRUE(ed->ListVisible());
    // Two entries begin with this character, and the first of them is highlighted.
    TypeText(ed, "千");
    EXPECT_EQ(ed->ActiveList()->currentItem()->text(), "千克");
    // No entry begins with this second character, so reaching the last entry shows that the two
    // were joined into one search text.
    TypeText(ed, "米");
    EXPECT_EQ(ed->ActiveList()->currentItem()->text(), "千米");
    Key(Qt::Key_Enter);
    EXPECT_EQ(ds_.value("Unit").toString(), "千米");
}

TEST_F(DBGridTest, LookupListWritesTheKeyAndShowsTheResult) {
    DataSet units;
    units.setFieldDefs({Def("UnitCode", QMetaType::QString, 4), Def("UnitName", QMetaType::QString, 10)});
    units.open();
    const char* rows[][2] = {{"01", "Box"}, {"02", "Kilogram"}, {"03", "Kilometre"}, {"04", "Piece"}};
    for (const auto& r : rows) {
        units.append();
        units.setValue("UnitCode", r[0]);
        units.setValue("UnitName", r[1]);
        units.post();
    }
    // Names the new field, its key field in the grid's data set, the data set to look in, the key
    // field there and the field to show. The cell displays the unit's name while the record stores
    // its code.
    grid_->AddLookupField({"UnitName", "UnitCode", &units, "UnitCode", "UnitName"});
    // Becomes column 6, after the six from SetUp().
    grid_->Columns().Add()->SetFieldName("UnitName");
    GoTo(6, 0);
    ASSERT_EQ(grid_->SelectedIndex(), 6);
    Key(Qt::Key_F2);
    auto* ed = static_cast<TWZDBGridInplaceEdit*>(Editor());
    ASSERT_EQ(ed->EditStyle(), TWZDBGridInplaceEdit::TEditStyle::esDataList);
    Key(Qt::Key_Down);
    ASSERT_TRUE(ed->ListVisible());
    // "kilo" fits both Kilogram and Kilometre, and the "m" decides. The lower-case typing also
    // shows that the search ignores case.
    QTest::keyClicks(ed, "kilom");
    EXPECT_EQ(ed->ActiveList()->currentItem()->text(), "Kilometre");
    Key(Qt::Key_Return);
    // The choice stores the code from the same row of units, not the name that was highlighted.
    EXPECT_EQ(ds_.value("UnitCode").toString(), "03");
    EXPECT_EQ(ed->text(), "Kilometre");
    // The model resolves the code as well, so the cell shows the name without help from the
    // editor.
    EXPECT_EQ(grid_->dataModel()->index(0, 6).data().toString(), "Kilometre");
    // Text cannot be typed into a lookup cell.
    QTest::keyClicks(ed, "x");
    EXPECT_EQ(ed->text(), "Kilometre");
}

// ---- the date dialog -----------------------------------------------------------------------

TEST_F(DBGridTest, DatePickedIntoADateCell) {
    ModalDriver driver;
    // On a date column the ellipsis button opens the date dialog; in other columns the button can
    // be left to the owner.
    grid_->Columns().Items(4)->SetButtonStyle(TWZColumnButtonStyle::cbsEllipsis);
    GoTo(4, 2);
    Key(Qt::Key_F2);
    auto* ed = static_cast<TWZDBGridInplaceEdit*>(Editor());
    ASSERT_EQ(ed->EditStyle(), TWZDBGridInplaceEdit::TEditStyle::esEllipsis);
    QString caption;
    // Must be set before the button is pressed, because the dialog runs inside that call and
    // control comes back only after it has closed.
    driver.onNextModal([&](QWidget* w) {
        caption = w->windowTitle();
        // Enter accepts the date the dialog starts with. The cell was empty, and the result
        // expected is today.
        qvtest::typeKey(w, Qt::Key_Return);
    });
    NumPlus();  // the cell button, not a typed "+"
    ASSERT_TRUE(driver.ran());
    EXPECT_EQ(caption, "选择日期");
    EXPECT_EQ(ds_.value("Dates").toDate(), QDate::currentDate());
    EXPECT_EQ(ed->text(), QDate::currentDate().toString("yyyy-MM-dd"));

    // The button itself; Esc leaves the cell as it was.
    ds_.post();
    driver.onNextModal([](QWidget* w) { qvtest::typeKey(w, Qt::Key_Escape); });
    const QPoint button = ed->ButtonRect().center();
    QTest::mouseClick(ed, Qt::LeftButton, {}, button);
    ASSERT_TRUE(driver.ran());
    // Escape did not even put the record into edit.
    EXPECT_EQ(ds_.state(), DataSet::Browse);
    EXPECT_EQ(ds_.value("Dates").toDate(), QDate::currentDate());
}

TEST_F(DBGridTest, OwnerHandlesTheCellButtonWhenItWantsTo) {
    int clicks = 0;
    // With this handler set, the button press goes to the owner and the cell's text is left alone.
    grid_->OnEditButtonClick = [&] { ++clicks; };
    grid_->Columns().Items(1)->SetButtonStyle(TWZColumnButtonStyle::cbsEllipsis);
    GoTo(1, 0);
    Key(Qt::Key_F2);
    NumPlus();
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(static_cast<QLineEdit*>(Editor())->text(), "apple");
    grid_->SetReadOnly(true);
    // Called directly, past the editor and its keys, to show that the read-only check is in the
    // method itself.
    grid_->EditButtonClick();
    EXPECT_EQ(clicks, 1);
}

// ---- layout --------------------------------------------------------------------------------

TEST_F(DBGridTest, FrozenColumnsCountHiddenOnesAndTitlesSplitIntoBands) {
    grid_->Columns().Items(0)->SetVisible(false);
    grid_->SetFrozenCols(2);
    // The indicator, the hidden column and two visible ones stay fixed.
    EXPECT_EQ(grid_->FixedCols(), 4);
    // The selection began on column 0, which is now frozen, and was moved to the first column that
    // is not: 0, 1 and 2 are fixed, so 3.
    EXPECT_EQ(grid_->SelectedIndex(), 3);
    grid_->Columns().Items(1)->Title()->SetCaption("商品_名称");
    grid_->Columns().Items(2)->Title()->SetCaption("商品_数量");
    // Both captions begin with the same part before the underscore, so they share one band instead
    // of getting one each.
    const auto bands = grid_->TitleTree().BandsAbove(1);
    ASSERT_EQ(bands.size(), 1);
    EXPECT_EQ(bands.first()->Text, "商品");
    // Row heights: 30 stays, 20 becomes the font's height but never below 20.
    EXPECT_EQ(grid_->DefaultRowHeight(), 30);
    grid_->SetDefaultRowHeight(20);
    EXPECT_GE(grid_->DefaultRowHeight(), 20);
    // The height depends on the font in use, so only a range is checked.
    EXPECT_LE(grid_->DefaultRowHeight(), 25);
    // Without the indicator the first column is at least 20 wide.
    grid_->SetFrozenCols(0);
    grid_->Columns().Items(0)->SetVisible(true);
    grid_->Columns().Items(0)->SetWidth(8);
    grid_->SetOptions(grid_->Options() & ~TWZDBGridOptions(dgIndicator));
    EXPECT_EQ(grid_->IndicatorOffset(), 0);
    // The column asked for 8 and is raised to 20.
    EXPECT_EQ(grid_->ColWidths(0), 20);
}

TEST_F(DBGridTest, DefaultColumnsFollowTheDataSetsFields) {
    TWZDBGrid plain;
    plain.setDataSet(&ds_);
    // No columns were given, so the grid makes one per field. That is seven and includes UnitCode,
    // which the fixture's own grid leaves out.
    ASSERT_EQ(plain.Columns().Count(), ds_.fieldCount());
    EXPECT_EQ(plain.Columns().Items(1)->FieldName(), "Name");
    EXPECT_EQ(plain.dataModel()->columnCount(), ds_.fieldCount());
    // A plain view's column list carries over.
    plain.setColumnsFrom({{"Name", "名称", 70}, {"Code", QString(), 0}});
    // The given list replaces the automatic columns instead of adding to them.
    ASSERT_EQ(plain.Columns().Count(), 2);
    EXPECT_EQ(plain.Columns().Items(0)->Title()->Caption(), "名称");
    EXPECT_EQ(plain.Columns().Items(0)->Width(), 70);
    // The second column now shows Code, and model row 1 is the second record.
    EXPECT_EQ(plain.dataModel()->index(1, 1).data().toString(), "G2");
}

// ---- title menu and find box -----------------------------------------------------------------

TEST_F(DBGridTest, TitleMenuSelectsAllAndClears) {
    // Grid row 0 is the title row, so the right click lands on the title of the name column.
    ClickAt(grid_->CellRect(grid_->GridColOf(1), 0).center(), Qt::RightButton);
    QMenu* menu = grid_->PopupMenu()->menu();
    ASSERT_TRUE(menu->isVisible());
    QStringList captions;
    for (QAction* a : menu->actions())
        if (!a->isSeparator()) captions << a->text();
    EXPECT_EQ(captions, (QStringList{"输入及显示控制", "数据转入转出", "数据定位", "全部选定", "清除所选", "保存设置",
                                      "恢复设置", "数据输出", "数据图表"}));
    // Finds an action by its caption and triggers it in code, so the test does not depend on where
    // the menu entries are drawn.
    auto trigger = [&](const QString& text) {
        for (QAction* a : menu->actions())
            if (a->text() == text) a->trigger();
    };
    trigger("全部选定");
    // All six are marked although dgMultiSelect was not switched on by this test.
    EXPECT_EQ(grid_->SelectedRows().Count(), 6);
    trigger("清除所选");
    EXPECT_EQ(grid_->SelectedRows().Count(), 0);
    bool saved = false;
    grid_->OnSaveTitleClick = [&] { saved = true; };
    trigger("保存设置");
    EXPECT_TRUE(saved);
    // An action triggered in code does not close the menu as a click would, so it is hidden by
    // hand.
    menu->hide();
}

TEST_F(DBGridTest, CtrlFFindsInTheCurrentColumnAndEscReturns) {
    GoTo(1, 1);
    Key(Qt::Key_F, Qt::ControlModifier);
    TFindEdit* box = grid_->PopupMenu()->findEdit();
    ASSERT_NE(box, nullptr);
    ASSERT_TRUE(box->isVisible());
    // The search runs in the name column where the cursor was, and "el" finds "elder", which
    // belongs to G5.
    QTest::keyClicks(box, "el");
    EXPECT_EQ(ds_.value("Code").toString(), "G5");
    QTest::keyClick(box, Qt::Key_Escape);
    EXPECT_FALSE(box->isVisible());
    // Escape undoes the move made by the search and goes back to the row it started from.
    EXPECT_EQ(ds_.currentRow(), 1);
    // Not over a date column.
    GoTo(4, 1);
    box->hide();
    Key(Qt::Key_F, Qt::ControlModifier);
    EXPECT_FALSE(box->isVisible());
}

// ---- input pad ------------------------------------------------------------------------------

TEST_F(DBGridTest, InputPadIsFilledByTheOwnerAndItsChoiceWritten) {
    grid_->Columns().Items(1)->SetIMEControl(true);
    QStringList typed;
    // The owner receives the cell's whole text after each change and fills the pad's list through
    // the reference. With nothing added, the pad stays hidden.
    grid_->OnCellTextChange = [&](const QString& text, TWzIMEPad*& pad) {
        typed << text;
        if (text.startsWith("p")) pad->Items() << "pear" << "plum";
    };
    // Turns the index picked on the pad into the text to be written: 2 gives "plum" and another
    // index "pear".
    grid_->OnCellImeCode = [&](int index, QString& code) { code = index == 2 ? "plum" : "pear"; };
    GoTo(1, 0);
    Key(Qt::Key_F2);
    auto* ed = static_cast<QLineEdit*>(Editor());
    ed->selectAll();
    QTest::keyClicks(ed, "x");
    EXPECT_FALSE(grid_->ImePad()->isVisible());  // no items: nothing pops up
    // Replaces the "x"; without it the text would be "xp", which the handler above does not
    // answer.
    ed->selectAll();
    QTest::keyClicks(ed, "p");
    ASSERT_TRUE(grid_->ImePad()->isVisible());
    EXPECT_EQ(typed, (QStringList{"x", "p"}));
    grid_->ImePad()->setItemIndex(2);
    // Emitting the pad's signal takes the place of a press on its second choice, after the index
    // has been set as a real press would leave it.
    emit grid_->ImePad()->mouseDown(2);
    EXPECT_EQ(ds_.value("Name").toString(), "plum");
    EXPECT_EQ(ed->text(), "plum");
    // The list is emptied once a choice is written, so old suggestions do not come up at the next
    // typing.
    EXPECT_TRUE(grid_->ImePad()->Items().isEmpty());
}

// ---- multi-select, focus, columns and events ----------------------------------------------------

TEST_F(DBGridTest, MultiSelectExtendsWithShiftAndFollowsClicks) {
    grid_->SetOptions(grid_->Options() | dgMultiSelect);
    GoTo(1, 1);
    // Turns the marked ids into codes through their present rows, to keep the expected lists
    // readable.
    auto marked = [&] {
        QStringList out;
        for (RecordId id : grid_->selectedBookmarks()) out << ds_.valueAt(ds_.rowOf(id), "Code").toString();
        return out;
    };
    Key(Qt::Key_Down, Qt::ShiftModifier);
    Key(Qt::Key_Down, Qt::ShiftModifier);
    // The first Shift+Down marks the row it starts from as well, so two presses from G2 give three
    // rows.
    EXPECT_EQ(marked(), (QStringList{"G2", "G3", "G4"}));
    // Going back towards the start takes the last row out again.
    Key(Qt::Key_Up, Qt::ShiftModifier);
    EXPECT_EQ(marked(), (QStringList{"G2", "G3"}));
    // Without Shift a move ends the selection and marks nothing, whereas a plain click below marks
    // the row clicked.
    Key(Qt::Key_Down);
    EXPECT_TRUE(marked().isEmpty());
    ClickAt(CellCentre(1, 4));
    EXPECT_EQ(marked(), QStringList{"G5"});
    ClickAt(CellCentre(1, 1), Qt::LeftButton, Qt::ControlModifier);
    // G5 was clicked first and still comes second, so the list does not follow the order of the
    // clicks.
    EXPECT_EQ(marked(), (QStringList{"G2", "G5"}));
    ClickAt(CellCentre(1, 5));
    EXPECT_EQ(marked(), QStringList{"G6"});
    // Dropping the option empties the list.
    grid_->SetOptions(grid_->Options() & ~TWZDBGridOptions(dgMultiSelect));
    EXPECT_TRUE(marked().isEmpty());
}

TEST_F(DBGridTest, LeavingTheGridKeepsTheEditorAndDropsAnUntouchedNewRow) {
    GoTo(1, 0);
    Key(Qt::Key_F2);
    auto* ed = static_cast<QLineEdit*>(Editor());
    ed->selectAll();
    QTest::keyClicks(ed, "zz");
    // Focus leaves the grid with text still in the editor, which must store it in the field
    // without posting the record.
    other_->setFocus();
    QApplication::processEvents();
    // What was typed is in the record (not posted), the editor still shows.
    EXPECT_TRUE(EditorShowing());
    EXPECT_EQ(ds_.value("Name").toString(), "zz");
    EXPECT_EQ(ds_.state(), DataSet::Edit);
    grid_->setFocus();
    Key(Qt::Key_Escape);
    Key(Qt::Key_Escape);
    // After the two Escapes the unposted text is gone and the stored name shows again.
    EXPECT_EQ(ds_.value("Name").toString(), "apple");

    grid_->SetOptions(grid_->Options() | dgAllowAdd);
    GoTo(0, 5);
    Key(Qt::Key_Down);
    ASSERT_EQ(ds_.recordCount(), 7);
    other_->setFocus();
    QApplication::processEvents();
    // Nothing was typed into the new row, so losing the focus cancels it instead of posting an
    // empty record.
    EXPECT_EQ(ds_.recordCount(), 6);
    EXPECT_EQ(ds_.state(), DataSet::Browse);
}

TEST_F(DBGridTest, ColumnsMovedAndSizedByTheUserKeepTheirNewPlaceAndWidth) {
    QList<QPair<int, int>> moves;
    grid_->OnColumnMoved = [&](int from, int to) { moves.append({from, to}); };
    // Moves the section the way dragging a title does. The grid answers by reordering its own
    // columns, so the collection, the titles and the cell data below agree that the name is now at
    // 3.
    grid_->horizontalHeader()->moveSection(1, 3);
    EXPECT_EQ(moves, (QList<QPair<int, int>>{{1, 3}}));
    EXPECT_EQ(grid_->Columns().Items(3)->FieldName(), "Name");
    EXPECT_EQ(grid_->dataModel()->headerData(3, Qt::Horizontal).toString(), "名称");
    EXPECT_EQ(grid_->dataModel()->index(0, 3).data().toString(), "apple");
    grid_->horizontalHeader()->resizeSection(2, 101);
    // A header section includes the vertical grid line and a column's width does not, so the line
    // is taken off.
    EXPECT_EQ(grid_->Columns().Items(2)->Width(), 101 - grid_->VertLineWidth());
}

TEST_F(DBGridTest, HintsTitleClicksAndDoubleClicksReachTheOwner) {
    QStringList hints;
    grid_->OnHotKeyHint = [&](const QString& h) { hints << h; };
    // The focus goes away and comes back because the hint is sent when the grid receives it.
    other_->setFocus();
    grid_->setFocus();
    QApplication::processEvents();
    ASSERT_FALSE(hints.isEmpty());
    EXPECT_EQ(hints.last(), " [+键]: 选择当前记录  [CTRL键] + [F键]: 查找当前列 ");
    grid_->Columns().Items(5)->SetPickList({"个"});
    GoTo(5, 0);
    Key(Qt::Key_F2);
    // Opening the pick-list editor replaces the grid's general hint with one for the list.
    EXPECT_EQ(hints.last(), " [↓键]:弹出下拉框 ");
    Key(Qt::Key_Escape);

    TWZColumn* clicked = nullptr;
    grid_->OnTitleClick = [&](TWZColumn* c) { clicked = c; };
    // Row 0 again, the title, over collection column 2; the handler gets the column object and not
    // its index.
    ClickAt(grid_->CellRect(grid_->GridColOf(2), 0).center());
    ASSERT_NE(clicked, nullptr);
    EXPECT_EQ(clicked->FieldName(), "Qty");

    int doubles = 0;
    QObject::connect(grid_, &TWZDBGrid::dblClick, grid_, [&] { ++doubles; });
    const QPoint p = CellCentre(1, 3);
    QTest::mouseDClick(grid_->viewport(), Qt::LeftButton, {}, grid_->viewport()->mapFrom(grid_, p));
    EXPECT_EQ(doubles, 1);
}

TEST_F(DBGridTest, CellTextStyleHookRecoloursCells) {
    QStringList asked;
    // Called with references, so the hook can replace the text and the colour of a cell on its way
    // to the screen; the record is not part of the call.
    grid_->OnGetCellTextStyle = [&](const QString& field, QString& text, QColor& colour) {
        asked << field;
        if (field == "Name") text = text.toUpper();
        if (field == "Qty") colour = Qt::red;
    };
    other_->setFocus();
    const QImage img = grid_->grab().toImage();
    // Row 3 is used because the cursor is on row 0, which keeps the colours of the current row out
    // of the check.
    const QRect qty = grid_->CellRect(grid_->GridColOf(2), grid_->GridRowOf(3));
    const QRect name = grid_->CellRect(grid_->GridColOf(1), grid_->GridRowOf(3));
    // A changed colour paints on cl3DLight; a changed text alone does not.
    EXPECT_EQ(img.pixelColor(qty.left() + 1, qty.top() + 1), QColor(0xE3, 0xE3, 0xE3));
    EXPECT_EQ(img.pixelColor(name.left() + 1, name.top() + 1), QColor(Qt::white));
    // The hook is asked about cells it leaves alone as well.
    EXPECT_TRUE(asked.contains("Code"));
}

TEST_F(DBGridTest, EnterAndTabMoveCellToCellAndWrapIntoANewRow) {
    grid_->SetOptions(grid_->Options() | dgAllowAdd);
    GoTo(4, 4);
    Key(Qt::Key_Return);  // moves on and opens the next cell's editor
    EXPECT_EQ(grid_->SelectedIndex(), 5);
    ASSERT_TRUE(EditorShowing());
    QTest::keyClicks(Editor(), "kg");
    Key(Qt::Key_Return);  // from the editor: the same, wrapping to the next row
    // Enter in the last column stored the typed unit in its own row before moving to the next one.
    EXPECT_EQ(ds_.valueAt(4, "Unit").toString(), "kg");
    EXPECT_EQ(ds_.currentRow(), 5);
    EXPECT_EQ(grid_->SelectedIndex(), 0);
    EXPECT_TRUE(EditorShowing());
    // The way back wraps too, from the first column to the last one of the row above.
    Key(Qt::Key_Tab, Qt::ShiftModifier);
    EXPECT_EQ(ds_.currentRow(), 4);
    EXPECT_EQ(grid_->SelectedIndex(), 5);
    // Tab from the last cell of the last row adds a row where that is allowed.
    GoTo(5, 5);
    // Unlike Down past the end, this starts from the last column, and it lands in the first column
    // of the new row.
    Key(Qt::Key_Tab);
    EXPECT_EQ(ds_.recordCount(), 7);
    EXPECT_EQ(ds_.state(), DataSet::Insert);
    EXPECT_EQ(grid_->SelectedIndex(), 0);
}

TEST_F(DBGridTest, RowSelectMovesRowsWithLeftAndRightAndEditsNothing) {
    grid_->SetOptions(grid_->Options() | dgRowSelect);
    // Setting row selection takes dgEditing out of the options, although only dgRowSelect was
    // added.
    EXPECT_FALSE(grid_->Options() & dgEditing);
    GoTo(1, 2);
    // Whole rows are selected, so Right and Left step through the records: 2 to 3, then back to 2
    // and 1.
    Key(Qt::Key_Right);
    EXPECT_EQ(ds_.currentRow(), 3);
    Key(Qt::Key_Left);
    Key(Qt::Key_Left);
    EXPECT_EQ(ds_.currentRow(), 1);
    // Neither a typed letter nor F2 may open an editor or put the record into edit.
    Key(Qt::Key_A);
    Key(Qt::Key_F2);
    EXPECT_FALSE(EditorShowing());
    EXPECT_EQ(ds_.state(), DataSet::Browse);
}

TEST_F(DBGridTest, ToolsSeeTheGridsColumnsFrozenOnesIncluded) {
    grid_->SetFrozenCols(1);
    grid_->Columns().Items(2)->SetVisible(false);
    ViewGrid* view = grid_->viewGrid();
    // Frozen and hidden columns both count, so an index in this view is the index in the grid's
    // collection.
    ASSERT_EQ(view->columnCount(), 6);
    EXPECT_TRUE(view->isColumnVisible(0));
    EXPECT_FALSE(view->isColumnVisible(2));
    EXPECT_EQ(view->column(0).title, "编号");
    EXPECT_EQ(view->column(0).width, 60);
    QStringList shown;
    for (const ExportColumn& c : view->source().visibleColumns()) shown << c.fieldName;
    // The export source leaves out the hidden Qty but keeps the frozen Code.
    EXPECT_EQ(shown, (QStringList{"Code", "Name", "Done", "Dates", "Unit"}));
    // The column settings dialog's changes reach the columns.
    view->setColumnVisible(2, true);
    view->setColumnTabStop(1, false);
    EXPECT_TRUE(grid_->Columns().Items(2)->Visible());
    // TabStops takes the grid's own column number, so the index has to be translated first.
    EXPECT_FALSE(grid_->TabStops(grid_->GridColOf(1)));
    // Counts from 0, like currentRow() and unlike setRecNo.
    view->setCurrentRow(3);
    EXPECT_EQ(ds_.currentRow(), 3);
    EXPECT_EQ(view->currentRow(), 3);
}

TEST(DBGridCaptionPassTest, TitlesAreConvertedAtLanguageThree) {
    qv::TWZGB2BIG table;
    ASSERT_TRUE(table.loadFromFile(QDir(qvtest::programDir()).filePath(QStringLiteral("GB2BIG.tbl"))));
    qv::gb2Big().setTable(table.table());
    QWidget form;
    // Made as a child of the form, which is how the caption pass reaches it.
    auto* grid = new qv::TWZDBGrid(&form);
    qv::TWZColumn* c = grid->Columns().Add();
    c->Title()->SetCaption(QStringLiteral("商品名称"));
    c->SetWidth(80);
    qv::TranslateFormCaptions(&form);
    // At the language in force when the test starts, the pass leaves the caption alone.
    EXPECT_EQ(c->Title()->Caption(), QStringLiteral("商品名称"));
    qv::CaptionLanguage = 3;
    qv::TranslateFormCaptions(&form);
    // The language is a global shared with other tests in the program, so it is set back right
    // after the pass and before the checks.
    qv::CaptionLanguage = 0;
    EXPECT_EQ(c->Title()->Caption(), QStringLiteral("商品名稱"));
    // The conversion goes through the caption only; an assigned width stays.
    EXPECT_EQ(c->Width(), 80);
}
