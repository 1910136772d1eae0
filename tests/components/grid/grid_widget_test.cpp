// The grid base on screen (offscreen platform): frozen columns while
// scrolling, the cell editor's commit and cancel, the keys, the look of
// fixed and selected cells, and the multi-level title row.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QWheelEvent>
#include <QLineEdit>
#include <QScrollBar>
#include <QStandardItemModel>
#include <QTest>
#include <QVBoxLayout>

#include "components/grid/grid_header_widget.h"
#include "components/grid/grid_paint_ui.h"
#include "components/grid/grid_widget.h"
#include "components/grid/inplace_edit_widget.h"
#include "grid_test_util.h"
#include "foundation/messages.h"

using namespace qv;

namespace {

// A grid that records the keys reaching its KeyDown, the presses on its
// fixed cells and its column moves.
class ProbeGrid : public TWZCustomGrid {
public:
    using TWZCustomGrid::KeyDown;
    void KeyDown(int& key, Qt::KeyboardModifiers shift) override {
        keys.append({key, shift});
        TWZCustomGrid::KeyDown(key, shift);
    }
    void FixedCellPressed(int col, int row, QMouseEvent* e) override {
        fixedPresses.append({col, row});
        TWZCustomGrid::FixedCellPressed(col, row, e);
    }
    void ColumnMoved(int from, int to) override { moves.append({from, to}); }

    QList<QPair<int, Qt::KeyboardModifiers>> keys;
    QList<TGridCoord> fixedPresses;
    QList<QPair<int, int>> moves;
};

// A window with the grid and one other control to take the focus away.
class GridFixture : public ::testing::Test {
protected:
    void SetUp() override {
        recorder_ = std::make_shared<MessageRecorder>();
        setMessages(recorder_);
        window_ = std::make_unique<QWidget>();
        auto* layout = new QVBoxLayout(window_.get());
        grid_ = new ProbeGrid;
        other_ = new QLineEdit;
        layout->addWidget(grid_);
        layout->addWidget(other_);
        model_ = std::make_unique<QStandardItemModel>(20, 12);
        for (int r = 0; r < 20; ++r)
            for (int c = 0; c < 12; ++c) model_->setItem(r, c, new QStandardItem(QString("%1,%2").arg(r).arg(c)));
        window_->resize(460, 360);
    }
    void TearDown() override {
        window_.reset();
        setMessages(nullptr);
    }

    // Shows the window with the focus in the grid.
    void Show() {
        window_->show();
        QApplication::setActiveWindow(window_.get());
        grid_->setFocus();
        QApplication::processEvents();
    }
    void Key(int key, Qt::KeyboardModifiers mods = Qt::NoModifier) {
        QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : grid_;
        QTest::keyClick(target, Qt::Key(key), mods);
    }
    QColor PixelAt(const QPoint& gridPoint) {
        const QImage img = grid_->grab().toImage();
        return img.pixelColor(gridPoint);
    }
    QString ModelText(int col, int row) const {
        return grid_->ModelIndexOf(col, row).data(Qt::EditRole).toString();
    }

    std::shared_ptr<MessageRecorder> recorder_;
    std::unique_ptr<QWidget> window_;
    std::unique_ptr<QStandardItemModel> model_;
    ProbeGrid* grid_ = nullptr;
    QLineEdit* other_ = nullptr;
};

}  // namespace

// ---- frozen columns --------------------------------------------------------

TEST_F(GridFixture, FrozenColumnsStayInPlaceWhileTheRestScrolls) {
    grid_->SetIndicatorWidth(11);
    grid_->setModel(model_.get());
    grid_->SetDefaultColWidth(80);
    grid_->SetFixedCols(3);  // the indicator and model columns 0 and 1
    Show();
    EXPECT_EQ(grid_->Col(), 3);
    EXPECT_EQ(grid_->Row(), 1);

    const QRect frozenA = grid_->CellRect(1, 2);
    const QRect frozenB = grid_->CellRect(2, 2);
    const QRect firstScrollable = grid_->CellRect(3, 2);
    ASSERT_FALSE(frozenA.isEmpty());
    EXPECT_EQ(frozenB.left(), frozenA.right() + 2);  // 80 pixels and one line
    EXPECT_EQ(firstScrollable.left(), frozenB.right() + 2);
    const QImage before = grid_->grab(frozenA.united(frozenB)).toImage();

    Key(Qt::Key_End);
    EXPECT_EQ(grid_->Col(), 12);
    EXPECT_GT(grid_->horizontalScrollBar()->value(), 0);
    EXPECT_GT(grid_->LeftCol(), 3);
    // The frozen cells have not moved and look the same.
    EXPECT_EQ(grid_->CellRect(1, 2), frozenA);
    EXPECT_EQ(grid_->CellRect(2, 2), frozenB);
    EXPECT_EQ(grid_->grab(frozenA.united(frozenB)).toImage(), before);
    // The last column shows in full right of them; column 3 has gone.
    const QRect last = grid_->CellRect(12, 2);
    EXPECT_EQ(last.width(), 80);
    EXPECT_GT(last.left(), frozenB.right());
    EXPECT_TRUE(grid_->CellRect(3, 2).isEmpty());
    EXPECT_EQ(grid_->MouseCoord(frozenB.center().x(), frozenB.center().y()), (TGridCoord{2, 2}));
    EXPECT_EQ(grid_->MouseCoord(last.center().x(), last.center().y()), (TGridCoord{12, 2}));

    // The current cell never enters the frozen columns.
    Key(Qt::Key_Home);
    EXPECT_EQ(grid_->Col(), 3);
    EXPECT_EQ(grid_->LeftCol(), 3);
    Key(Qt::Key_Left);
    EXPECT_EQ(grid_->Col(), 3);
    EXPECT_EQ(grid_->CellRect(3, 2), firstScrollable);

    // The frozen view lines up with the rows of the grid.
    QTableView* frozenView = nullptr;
    for (QTableView* v : grid_->findChildren<QTableView*>())
        if (v != grid_) frozenView = v;
    ASSERT_NE(frozenView, nullptr);
    EXPECT_EQ(frozenView->viewport()->mapTo(grid_, QPoint(0, 0)).y(), grid_->viewport()->y());
    EXPECT_EQ(frozenView->viewport()->mapTo(grid_, QPoint(0, 0)).x(), frozenA.left());

    // Scrolling down moves the frozen cells with their rows.
    Key(Qt::Key_End, Qt::ControlModifier);
    EXPECT_EQ(grid_->Row(), 20);
    EXPECT_GT(grid_->TopRow(), 1);
    const QRect frozenLast = grid_->CellRect(1, 20);
    EXPECT_EQ(frozenLast.left(), frozenA.left());
    EXPECT_EQ(frozenLast.top(), grid_->CellRect(12, 20).top());
}

TEST_F(GridFixture, FixedColumnCountRules) {
    grid_->setModel(model_.get());
    EXPECT_EQ(grid_->ColCount(), 12);
    auto textOf = [](auto&& f) {
        try {
            f();
        } catch (const EInvalidGridOperation& e) {
            return e.text();
        }
        return QStringLiteral("no error");
    };
    EXPECT_EQ(textOf([&] { grid_->SetFixedCols(12); }), "Fixed column count must be less than column count");
    EXPECT_EQ(textOf([&] { grid_->SetFixedCols(-1); }), "Grid index out of range");
    EXPECT_EQ(textOf([&] { grid_->MoveColRow(12, 1, true, true); }), "Grid index out of range");
    EXPECT_EQ(textOf([&] { grid_->MoveColRow(0, 21, true, true); }), "Grid index out of range");
    EXPECT_EQ(textOf([&] { grid_->ColWidths(12); }), "Grid index out of range");
    grid_->SetFixedCols(11);
    EXPECT_EQ(grid_->FixedCols(), 11);
    // Fewer columns than fixed ones leave one to scroll.
    model_->removeColumns(5, 7);
    EXPECT_EQ(grid_->ColCount(), 5);
    EXPECT_EQ(grid_->FixedCols(), 4);
    EXPECT_EQ(grid_->Col(), 4);
}

// ---- the cell editor -------------------------------------------------------

TEST_F(GridFixture, EditorCommitsWhenItClosesOrMovesOn) {
    grid_->SetOptions(grid_->Options() | goEditing);
    grid_->setModel(model_.get());
    Show();
    ASSERT_EQ(grid_->Col(), 0);

    // F2 opens the editor on the current cell with the caret at the end.
    Key(Qt::Key_F2);
    TWZInplaceEdit* ed = grid_->InplaceEditor();
    ASSERT_NE(ed, nullptr);
    EXPECT_TRUE(grid_->EditorMode());
    EXPECT_TRUE(ed->isVisible());
    EXPECT_EQ(ed->geometry(), grid_->CellRect(0, 1).translated(-grid_->viewport()->pos()));
    EXPECT_EQ(ed->text(), "0,0");
    EXPECT_FALSE(ed->hasSelectedText());
    QTest::keyClicks(ed, "x");
    EXPECT_EQ(ed->text(), "0,0x");
    EXPECT_EQ(ModelText(0, 1), "0,0");  // nothing written yet

    // Enter closes the editor and writes the text back.
    Key(Qt::Key_Return);
    EXPECT_FALSE(grid_->EditorMode());
    EXPECT_FALSE(ed->isVisible());
    EXPECT_EQ(ModelText(0, 1), "0,0x");
    EXPECT_EQ(QApplication::focusWidget(), grid_);

    // Typing on the grid opens the editor with the character alone; moving
    // down writes it back and closes the editor.
    Key(Qt::Key_Right);
    Key(Qt::Key_Q);
    EXPECT_TRUE(ed->isVisible());
    EXPECT_EQ(ed->text(), "q");
    Key(Qt::Key_Down);
    EXPECT_EQ(ModelText(1, 1), "q");
    EXPECT_FALSE(ed->isVisible());
    EXPECT_EQ(grid_->Row(), 2);

    // Enter on a closed editor opens it with the whole text selected.
    Key(Qt::Key_Return);
    EXPECT_TRUE(ed->isVisible());
    EXPECT_EQ(ed->selectedText(), "1,1");

    // Tab writes back and moves on.
    QTest::keyClicks(ed, "t");
    Key(Qt::Key_Tab);
    EXPECT_EQ(ModelText(1, 2), "t");
    EXPECT_EQ(grid_->Col(), 2);

    // A click on another cell writes back.
    Key(Qt::Key_F2);
    QTest::keyClicks(ed, "c");
    const QRect target = grid_->CellRect(4, 5).translated(-grid_->viewport()->pos());
    QTest::mouseClick(grid_->viewport(), Qt::LeftButton, {}, target.center());
    EXPECT_EQ(ModelText(2, 2), "1,2c");
    EXPECT_EQ(grid_->Col(), 4);
    EXPECT_EQ(grid_->Row(), 5);
    EXPECT_FALSE(ed->isVisible());
    // A second click on the current cell opens the editor.
    QTest::mouseClick(grid_->viewport(), Qt::LeftButton, {}, target.center());
    EXPECT_TRUE(ed->isVisible());

    // The focus leaving the grid writes back and ends editing.
    EXPECT_EQ(ed->selectedText(), "4,4");
    QTest::keyClicks(ed, "f");
    other_->setFocus();
    QApplication::processEvents();
    EXPECT_EQ(ModelText(4, 5), "f");
    EXPECT_FALSE(grid_->EditorMode());
    EXPECT_FALSE(ed->isVisible());
}

TEST_F(GridFixture, EditorCancelDropsWhatWasTyped) {
    grid_->SetOptions(grid_->Options() | goEditing);
    grid_->setModel(model_.get());
    Show();
    Key(Qt::Key_F2);
    TWZInplaceEdit* ed = grid_->InplaceEditor();
    QTest::keyClicks(ed, "zz");

    // Esc goes to the grid's key handling and types nothing.
    grid_->keys.clear();
    QTest::keyClick(ed, Qt::Key_Escape);
    ASSERT_EQ(grid_->keys.size(), 1);
    EXPECT_EQ(grid_->keys[0].first, int(Qt::Key_Escape));
    EXPECT_EQ(ed->text(), "0,0zz");

    // Reloading the editor forgets the typed text; closing then writes back
    // only what the model already holds.
    grid_->InvalidateEditor();
    EXPECT_TRUE(ed->isVisible());
    EXPECT_EQ(ed->text(), "0,0");
    QTest::keyClicks(ed, "yy");
    grid_->InvalidateEditor();
    grid_->HideEditor();
    EXPECT_EQ(ModelText(0, 1), "0,0");
    EXPECT_FALSE(ed->isVisible());

    // Up, Down, PageUp and PageDown in the editor are the grid's.
    Key(Qt::Key_F2);
    grid_->keys.clear();
    for (int k : {Qt::Key_Down, Qt::Key_Up, Qt::Key_PageDown, Qt::Key_PageUp}) QTest::keyClick(grid_->InplaceEditor(), Qt::Key(k));
    ASSERT_EQ(grid_->keys.size(), 4);
    EXPECT_EQ(grid_->keys[0].first, int(Qt::Key_Down));
}

TEST_F(GridFixture, ReadOnlyCellTakesNoInput) {
    model_->item(0, 0)->setEditable(false);
    grid_->SetOptions(grid_->Options() | goEditing);
    grid_->setModel(model_.get());
    Show();
    Key(Qt::Key_F2);
    TWZInplaceEdit* ed = grid_->InplaceEditor();
    ASSERT_TRUE(ed->isVisible());
    EXPECT_EQ(ed->EditLimit(), -1);
    EXPECT_FALSE(ed->EditCanModify());
    EXPECT_TRUE(ed->isReadOnly());  // no paste or cut from the context menu either
    QApplication::clipboard()->setText("pasted");
    grid_->keys.clear();
    QTest::keyClicks(ed, "abc");
    QTest::keyClick(ed, Qt::Key_Backspace);
    QTest::keyClick(ed, Qt::Key_Home);
    QTest::keyClick(ed, Qt::Key_Delete);
    QTest::keyClick(ed, Qt::Key_V, Qt::ControlModifier);
    QTest::keyClick(ed, Qt::Key_X, Qt::ControlModifier);
    QTest::keyClick(ed, Qt::Key_Insert, Qt::ShiftModifier);
    EXPECT_EQ(ed->text(), "0,0");
    // Ctrl+Delete never reaches the grid's key handling.
    QTest::keyClick(ed, Qt::Key_Delete, Qt::ControlModifier);
    for (const auto& k : grid_->keys) EXPECT_NE(k.first, int(Qt::Key_Delete));
    grid_->HideEditor();
    EXPECT_EQ(ModelText(0, 1), "0,0");
}

TEST_F(GridFixture, PlusNeverReachesACell) {
    grid_->SetOptions(grid_->Options() | goEditing);
    grid_->setModel(model_.get());
    QList<QChar> pressed;
    grid_->OnKeyPress = [&](QChar& ch) { pressed.append(ch); };
    Show();
    Key(Qt::Key_Plus);
    EXPECT_FALSE(grid_->EditorMode());
    EXPECT_TRUE(pressed.isEmpty());
    Key(Qt::Key_F2);
    QTest::keyClicks(grid_->InplaceEditor(), "1+2");
    EXPECT_EQ(grid_->InplaceEditor()->text(), "0,012");
    EXPECT_FALSE(pressed.contains(QLatin1Char('+')));
    EXPECT_TRUE(pressed.contains(QLatin1Char('1')));
    // Ctrl+Delete with a modifiable cell is the editor's own business too.
    grid_->keys.clear();
    QTest::keyClick(grid_->InplaceEditor(), Qt::Key_Delete, Qt::ControlModifier);
    for (const auto& k : grid_->keys) EXPECT_NE(k.first, int(Qt::Key_Delete));
}

TEST_F(GridFixture, AlwaysShownEditorFollowsTheCurrentCell) {
    grid_->setModel(model_.get());
    grid_->SetOptions(grid_->Options() | goEditing | goAlwaysShowEditor);
    Show();
    TWZInplaceEdit* ed = grid_->InplaceEditor();
    ASSERT_NE(ed, nullptr);
    EXPECT_TRUE(ed->isVisible());
    Key(Qt::Key_A);  // typed on the grid, it replaces the editor's selected text
    EXPECT_EQ(QApplication::focusWidget(), ed);
    EXPECT_EQ(ed->text(), "a");
    // The caret at the right edge lets Right move to the next cell.
    QTest::keyClick(ed, Qt::Key_Right);
    EXPECT_EQ(grid_->Col(), 1);
    EXPECT_EQ(ModelText(0, 1), "a");
    EXPECT_TRUE(ed->isVisible());
    EXPECT_EQ(ed->text(), "0,1");
    // With the caret inside the text, Left, Right and Home move the caret.
    ed->setCursorPosition(1);
    QTest::keyClick(ed, Qt::Key_Right);
    QTest::keyClick(ed, Qt::Key_Left);
    QTest::keyClick(ed, Qt::Key_Home);
    EXPECT_EQ(grid_->Col(), 1);
    EXPECT_EQ(ed->cursorPosition(), 0);
    // At the left edge Left is the grid's again.
    QTest::keyClick(ed, Qt::Key_Left);
    EXPECT_EQ(grid_->Col(), 0);
    // The whole text selected counts as both edges: End goes to the last column.
    QTest::keyClick(ed, Qt::Key_End);
    EXPECT_EQ(grid_->Col(), 11);
    // Enter toggles the selection instead of closing the editor.
    QTest::keyClick(ed, Qt::Key_Return);
    EXPECT_TRUE(ed->isVisible());
    // Whole-row selection drops the always-shown editor.
    grid_->SetOptions(grid_->Options() | goRowSelect);
    EXPECT_FALSE(grid_->Options() & goAlwaysShowEditor);
    grid_->SetOptions(grid_->Options() | goAlwaysShowEditor);
    EXPECT_FALSE(grid_->Options() & goAlwaysShowEditor);
}

// ---- keys and mouse --------------------------------------------------------

TEST_F(GridFixture, KeyTable) {
    grid_->SetIndicatorWidth(11);
    grid_->SetOptions(grid_->Options() | goTabs);
    grid_->setModel(model_.get());
    grid_->SetFixedCols(2);
    Show();
    struct Step {
        int key;
        Qt::KeyboardModifiers mods;
        int col, row;
    };
    const Step steps[] = {
        {Qt::Key_Right, Qt::NoModifier, 3, 1},
        {Qt::Key_Down, Qt::NoModifier, 3, 2},
        {Qt::Key_End, Qt::NoModifier, 12, 2},
        {Qt::Key_Home, Qt::NoModifier, 2, 2},
        {Qt::Key_Left, Qt::NoModifier, 2, 2},
        {Qt::Key_End, Qt::ControlModifier, 12, 20},
        {Qt::Key_Down, Qt::NoModifier, 12, 20},
        {Qt::Key_Tab, Qt::NoModifier, 2, 1},  // wraps from the last cell to the first row
        {Qt::Key_Backtab, Qt::ShiftModifier, 12, 20},
        {Qt::Key_Home, Qt::ControlModifier, 2, 1},
        {Qt::Key_PageDown, Qt::NoModifier, 2, -1},  // checked below
    };
    for (const Step& s : steps) {
        Key(s.key, s.mods);
        EXPECT_EQ(grid_->Col(), s.col) << s.key;
        if (s.row >= 0) EXPECT_EQ(grid_->Row(), s.row) << s.key;
    }
    EXPECT_GT(grid_->Row(), 3);
    EXPECT_GT(grid_->TopRow(), 1);
    Key(Qt::Key_PageUp, Qt::ControlModifier);
    EXPECT_EQ(grid_->Row(), grid_->TopRow());

    // Tab passes over columns without a Tab stop and hidden columns.
    Key(Qt::Key_Home, Qt::ControlModifier);
    grid_->SetTabStops(3, false);
    grid_->SetColumnShowing(4, false);
    Key(Qt::Key_Tab);
    EXPECT_EQ(grid_->Col(), 5);
    Key(Qt::Key_Left);
    EXPECT_EQ(grid_->Col(), 3);  // the hidden column is passed over, the Tab stop is not
    EXPECT_EQ(grid_->CellRect(4, 1), QRect());

    // The wheel moves the current row, not only the view.
    const int row = grid_->Row();
    auto wheel = [&](int dy) {
        QWheelEvent e(QPointF(20, 20), grid_->viewport()->mapToGlobal(QPointF(20, 20)), QPoint(), QPoint(0, dy),
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(grid_->viewport(), &e);
    };
    wheel(-120);
    EXPECT_EQ(grid_->Row(), row + 1);
    wheel(120);
    EXPECT_EQ(grid_->Row(), row);
}

TEST_F(GridFixture, TabLeavesTheGridWithoutTabMoves) {
    grid_->setModel(model_.get());
    Show();
    Key(Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), other_);
    EXPECT_EQ(grid_->Col(), 0);
    grid_->SetOptions(grid_->Options() | goTabs);
    grid_->setFocus();
    Key(Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), grid_);
    EXPECT_EQ(grid_->Col(), 1);
}

TEST_F(GridFixture, ShiftExtendsARangeSelection) {
    grid_->setModel(model_.get());
    Show();
    Key(Qt::Key_Down, Qt::ShiftModifier);
    Key(Qt::Key_Right, Qt::ShiftModifier);
    EXPECT_EQ(grid_->Selection(), (TGridRect{0, 1, 1, 2}));
    Key(Qt::Key_Down);
    EXPECT_EQ(grid_->Selection(), (TGridRect{1, 3, 1, 3}));
    // Dragging with the mouse moves the other corner; the current cell
    // stays where the button went down.
    auto at = [&](int col, int row) { return grid_->CellRect(col, row).translated(-grid_->viewport()->pos()).center(); };
    QTest::mousePress(grid_->viewport(), Qt::LeftButton, {}, at(2, 2));
    QTest::mouseMove(grid_->viewport(), at(3, 3));
    QTest::mouseMove(grid_->viewport(), at(4, 5));
    QTest::mouseRelease(grid_->viewport(), Qt::LeftButton, {}, at(4, 5));
    EXPECT_EQ(grid_->Col(), 2);
    EXPECT_EQ(grid_->Row(), 2);
    EXPECT_EQ(grid_->Selection(), (TGridRect{2, 2, 4, 5}));
    EXPECT_EQ(grid_->GridState(), TGridState::gsNormal);
    // Without range selection Shift moves the cell alone.
    grid_->SetOptions(grid_->Options() & ~TPXGridOptions(goRangeSelect));
    Key(Qt::Key_Down, Qt::ShiftModifier);
    EXPECT_EQ(grid_->Selection(), (TGridRect{2, 3, 2, 3}));
}

TEST_F(GridFixture, SelectCellCanVetoAMove) {
    class Picky : public TWZCustomGrid {
    protected:
        bool SelectCell(int col, int) override { return col != 2; }
    } grid;
    grid.setModel(model_.get());
    grid.MoveColRow(2, 3, true, true);
    EXPECT_EQ(grid.Col(), 0);
    EXPECT_EQ(grid.Row(), 1);
    grid.MoveColRow(3, 3, true, true);
    EXPECT_EQ(grid.Col(), 3);
    EXPECT_EQ(grid.Row(), 3);
}

// ---- look ------------------------------------------------------------------

TEST_F(GridFixture, FlatFixedCellsLinesAndSelectionColours) {
    grid_->SetIndicatorWidth(11);
    grid_->setModel(model_.get());
    grid_->SetFixedCols(2);
    grid_->SetFixedColor(QColor(242, 228, 185));
    grid_->SetLineColor(QColor(0, 0, 255));
    Show();
    // A frozen cell is flat: its corners have the fixed colour, no edge.
    const QRect frozen = grid_->CellRect(1, 3);
    EXPECT_EQ(PixelAt(frozen.topLeft() + QPoint(0, 0)), QColor(242, 228, 185));
    EXPECT_EQ(PixelAt(frozen.bottomRight()), QColor(242, 228, 185));
    // Lines in the line colour right of and below every cell.
    EXPECT_EQ(PixelAt(QPoint(frozen.right() + 1, frozen.center().y())), QColor(0, 0, 255));
    const QRect data = grid_->CellRect(3, 3);
    EXPECT_EQ(PixelAt(QPoint(data.center().x(), data.bottom() + 1)), QColor(0, 0, 255));
    // Rows are 30 pixels high by default.
    EXPECT_EQ(data.height(), 30);

    // A range selection: the selected cells that are not the focused one
    // lie on the tooltip yellow; the focused one keeps the window colour.
    Key(Qt::Key_Down, Qt::ShiftModifier);
    Key(Qt::Key_Right, Qt::ShiftModifier);
    const QRect other = grid_->CellRect(2, 1);
    const QRect focused = grid_->CellRect(3, 2);
    EXPECT_EQ(PixelAt(other.topLeft() + QPoint(1, 1)), toQColor(colors::clInfoBk));
    EXPECT_EQ(PixelAt(focused.topLeft() + QPoint(3, 3)), QColor(Qt::white));
    // Without the focus the current cell shows as selected too.
    other_->setFocus();
    QApplication::processEvents();
    EXPECT_EQ(PixelAt(focused.topLeft() + QPoint(3, 3)), toQColor(colors::clInfoBk));
}

TEST_F(GridFixture, LineColourAlwaysRepaintsFixedColourOnlyOnChange) {
    grid_->setModel(model_.get());
    Show();
    int paints = 0;
    struct Counter : QObject {
        int* n;
        bool eventFilter(QObject*, QEvent* e) override {
            if (e->type() == QEvent::Paint) ++*n;
            return false;
        }
    } counter;
    counter.n = &paints;
    grid_->viewport()->installEventFilter(&counter);
    QApplication::processEvents();
    paints = 0;
    grid_->SetFixedColor(grid_->FixedColor());
    QApplication::processEvents();
    EXPECT_EQ(paints, 0);
    grid_->SetLineColor(grid_->LineColor());
    QApplication::processEvents();
    EXPECT_GT(paints, 0);
    grid_->viewport()->removeEventFilter(&counter);
}

TEST_F(GridFixture, RowHeightsAndLineWidth) {
    grid_->setModel(model_.get());
    Show();
    grid_->SetRowHeights(3, 50);
    EXPECT_EQ(grid_->CellRect(0, 3).height(), 50);
    EXPECT_EQ(grid_->CellRect(0, 4).top(), grid_->CellRect(0, 3).bottom() + 2);
    // A new default height drops the individual ones.
    grid_->SetDefaultRowHeight(40);
    EXPECT_EQ(grid_->RowHeights(3), 40);
    EXPECT_EQ(grid_->CellRect(0, 3).height(), 40);
    // Wider lines push the cells apart; without lines they touch.
    grid_->SetGridLineWidth(3);
    EXPECT_EQ(grid_->CellRect(1, 1).left(), grid_->CellRect(0, 1).right() + 4);
    EXPECT_EQ(grid_->CellRect(0, 2).top(), grid_->CellRect(0, 1).bottom() + 4);
    grid_->SetOptions(grid_->Options() & ~TPXGridOptions(goFixedVertLine | goVertLine));
    EXPECT_EQ(grid_->CellRect(1, 1).left(), grid_->CellRect(0, 1).right() + 1);
    EXPECT_EQ(grid_->CellRect(0, 2).top(), grid_->CellRect(0, 1).bottom() + 4);
}

// ---- titles and column sizes -----------------------------------------------

TEST_F(GridFixture, TitleRowFollowsCaptionsAndWidths) {
    model_->setHorizontalHeaderLabels({"编号", "金额_单价", "金额_合计", "备注"});
    grid_->setModel(model_.get());
    grid_->SetColWidths(1, 70);
    grid_->SetColWidths(2, 90);
    Show();
    const TWZTitleTree& tree = grid_->TitleTree();
    ASSERT_EQ(tree.BandsAbove(1).size(), 1);
    const THeadTreeNode* band = tree.BandsAbove(1).first();
    EXPECT_EQ(band->Text, "金额");
    EXPECT_EQ(band->Width, 70 + 1 + 90);
    EXPECT_EQ(grid_->horizontalHeader()->height(), grid_->TitleRowHeight() + 1);
    EXPECT_EQ(grid_->horizontalHeader()->sectionSize(1), 71);

    // The band is painted on the fixed colour above both of its columns with
    // a line under it; the leaf "编号" fills the whole title row.
    const QRect left = grid_->CellRect(1, 0);
    const QRect right = grid_->CellRect(2, 0);
    const THeadTreeNode* leaf = tree.Leaf(1);
    const int bandLine = left.bottom() + 1 - leaf->Height;
    EXPECT_EQ(PixelAt(QPoint(left.right() + 1, bandLine)), QColor(Qt::black));
    EXPECT_EQ(PixelAt(QPoint(right.center().x(), bandLine)), QColor(Qt::black));
    EXPECT_NE(PixelAt(QPoint(right.right() + 4, bandLine)), QColor(Qt::black));

    // Widths and captions rebuild the tree.
    grid_->SetColWidths(2, 40);
    EXPECT_EQ(tree.BandsAbove(2).first()->Width, 70 + 1 + 40);
    model_->setHeaderData(3, Qt::Horizontal, "金额_备注");
    EXPECT_EQ(tree.BandsAbove(3).first(), tree.BandsAbove(1).first());
    grid_->SetColumnShowing(3, false);
    EXPECT_EQ(tree.Leaf(3), nullptr);

    // Captions the tree cannot take are reported once; the grid goes on.
    model_->setHorizontalHeaderLabels({"A_X_1", "X_2"});
    EXPECT_TRUE(recorder_->texts().contains("2结点没找到"));
    EXPECT_FALSE(grid_->grab().isNull());
}

TEST_F(GridFixture, ColumnSizingByDragKeepsWidthsAboveOnePixel) {
    grid_->setModel(model_.get());
    grid_->SetOptions(grid_->Options() | goColSizing);
    Show();
    QHeaderView* header = grid_->horizontalHeader();
    const int y = header->height() / 2;
    const int edge = header->sectionViewportPosition(1) + header->sectionSize(1) - 1;
    QTest::mousePress(header->viewport(), Qt::LeftButton, {}, QPoint(edge, y));
    QTest::mouseMove(header->viewport(), QPoint(edge + 30, y));
    QTest::mouseRelease(header->viewport(), Qt::LeftButton, {}, QPoint(edge + 30, y));
    EXPECT_EQ(grid_->ColWidths(1), 64 + 30);

    // Dragged down to nothing, the column keeps its width.
    const int edge2 = header->sectionViewportPosition(1) + header->sectionSize(1) - 1;
    QTest::mousePress(header->viewport(), Qt::LeftButton, {}, QPoint(edge2, y));
    QTest::mouseMove(header->viewport(), QPoint(edge2 - 200, y));
    QTest::mouseRelease(header->viewport(), Qt::LeftButton, {}, QPoint(edge2 - 200, y));
    EXPECT_EQ(grid_->ColWidths(1), 94);
    EXPECT_EQ(header->sectionSize(1), 95);
}

TEST_F(GridFixture, PressesOnFixedCellsCloseTheEditorAndReachTheHook) {
    grid_->SetIndicatorWidth(11);
    grid_->SetOptions(grid_->Options() | goEditing);
    grid_->setModel(model_.get());
    grid_->SetFixedCols(2);
    Show();
    Key(Qt::Key_F2);
    QTest::keyClicks(grid_->InplaceEditor(), "!");
    auto press = [&](int col, int row) {
        const QPoint at = grid_->CellRect(col, row).center();
        QWidget* target = grid_->childAt(at);
        ASSERT_NE(target, nullptr);
        QTest::mouseClick(target, Qt::LeftButton, {}, target->mapFrom(grid_, at));
    };
    press(1, 3);  // a frozen cell
    EXPECT_EQ(ModelText(2, 1), "0,1!");
    EXPECT_FALSE(grid_->InplaceEditor()->isVisible());
    EXPECT_EQ(grid_->Col(), 2);  // a fixed cell never becomes current
    press(4, 0);  // a title cell
    press(0, 5);  // an indicator cell
    press(0, 0);  // the corner
    ASSERT_EQ(grid_->fixedPresses.size(), 4);
    EXPECT_EQ(grid_->fixedPresses[0], (TGridCoord{1, 3}));
    EXPECT_EQ(grid_->fixedPresses[1], (TGridCoord{4, 0}));
    EXPECT_EQ(grid_->fixedPresses[2], (TGridCoord{0, 5}));
    EXPECT_EQ(grid_->fixedPresses[3], (TGridCoord{0, 0}));
}

TEST_F(GridFixture, ColumnDraggedByItsTitleMovesWithItsWidth) {
    grid_->setModel(model_.get());
    grid_->SetOptions(grid_->Options() | goColMoving);
    grid_->SetColWidths(0, 40);
    Show();
    QHeaderView* header = grid_->horizontalHeader();
    const int y = header->height() / 2;
    const QPoint from(header->sectionViewportPosition(0) + 20, y);
    const QPoint to(header->sectionViewportPosition(2) + 40, y);
    QTest::mousePress(header->viewport(), Qt::LeftButton, {}, from);
    QTest::mouseMove(header->viewport(), from + QPoint(10, 0));
    QTest::mouseMove(header->viewport(), to);
    QTest::mouseRelease(header->viewport(), Qt::LeftButton, {}, to);
    ASSERT_EQ(grid_->moves.size(), 1);
    EXPECT_EQ(grid_->moves[0], qMakePair(0, 2));
    // The grid moved the width with the column; the model order stays.
    EXPECT_EQ(grid_->ColWidths(2), 40);
    EXPECT_EQ(grid_->ColWidths(0), 64);
    EXPECT_EQ(header->visualIndex(2), 2);
    EXPECT_EQ(grid_->Col(), 2);  // the current cell went with its column
    // Dropped on its own place, a column does not move.
    const QPoint self(header->sectionViewportPosition(1) + 20, y);
    QTest::mousePress(header->viewport(), Qt::LeftButton, {}, self);
    QTest::mouseMove(header->viewport(), self + QPoint(5, 0));
    QTest::mouseRelease(header->viewport(), Qt::LeftButton, {}, self + QPoint(5, 0));
    EXPECT_EQ(grid_->moves.size(), 1);
}
