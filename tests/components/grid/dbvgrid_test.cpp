// The vertical record grid on a small data set (offscreen): the layout, the
// record moves under each DBGridMode, appending, inserting and deleting,
// the column exit, the cell editor's styles, the check-box cell, the hints,
// the input pad and the edit button.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QHeaderView>
#include <QScrollBar>
#include <QTest>
#include <QVBoxLayout>

#include "../controls/modal_driver.h"
#include "components/controls/lookup_windows_ui.h"
#include "components/controls/pick_list_pad_widget.h"
#include "components/grid/dbgrid_editor_widget.h"
#include "components/grid/dbvgrid_widget.h"
#include "foundation/dataset.h"
#include "field_def_util.h"
#include "grid_test_util.h"
#include "foundation/messages.h"

using namespace qv;
using qvtest::ModalDriver;

namespace {

// A window with the vertical grid over eight goods and a line edit to take
// the focus away.
class DBVGridTest : public ::testing::Test {
protected:
    // Order matters here: the unit table is filled before the goods, and the lookup field is added
    // before the column list that names it, since Unit is not a field of ds_ itself.
    void SetUp() override {
        recorder_ = std::make_shared<MessageRecorder>();
        setMessages(recorder_);
        units_.setFieldDefs({Def("UCode", QMetaType::QString, 4), Def("UName", QMetaType::QString, 8)});
        units_.open();
        for (auto [c, n] : {std::pair{"01", "个"}, std::pair{"02", "箱"}}) {
            units_.append();
            // The codes are plain ASCII, while the names are Chinese literals and have to be
            // decoded as UTF-8.
            units_.setValue("UCode", QString::fromLatin1(c));
            units_.setValue("UName", QString::fromUtf8(n));
            units_.post();
        }
        ds_.setFieldDefs({Def("Code", QMetaType::QString, 10), Def("Name", QMetaType::QString, 20),
                          Def("Qty", QMetaType::Double), Def("Done", QMetaType::Bool), Def("Dates", QMetaType::QDate),
                          Def("Stamp", QMetaType::QDateTime), Def("UnitCode", QMetaType::QString, 4)});
        ds_.open();
        // Record i holds Code G(i+1), Qty 10*(i+1) and Done true for even i, so record 2 is G3,
        // 30, true. Dates and Stamp stay empty, which the date-time dialog test relies on.
        for (int i = 0; i < 8; ++i) {
            ds_.append();
            ds_.setValue("Code", QString("G%1").arg(i + 1));
            ds_.setValue("Name", QString("goods %1").arg(i + 1));
            ds_.setValue("Qty", 10.0 * (i + 1));
            ds_.setValue("Done", i % 2 == 0);
            ds_.setValue("UnitCode", QStringLiteral("01"));
            ds_.post();
        }
        // Appending leaves the cursor on the newest record; going back to the first makes each
        // test start at record 0.
        ds_.first();
        window_ = std::make_unique<QWidget>();
        grid_ = new TWZDBVGrid;
        other_ = stackOverEdit(window_.get(), grid_);
        grid_->setDataSet(&ds_);
        // Unit is resolved per record: the record's UnitCode is looked up in UCode of units_ and
        // UName is shown. All eight goods carry "01", so they show the first unit.
        grid_->AddLookupField({QStringLiteral("Unit"), QStringLiteral("UnitCode"), &units_, QStringLiteral("UCode"),
                               QStringLiteral("UName")});
        grid_->setColumns({{"Code", "编号"},
                           {"Name", "名称"},
                           {"Qty", "数量"},
                           {"Done", "完成"},
                           {"Dates", "日期"},
                           {"Stamp", "时间"},
                           {"Unit", "单位"}});
        // The width is chosen against the layout: a 100-pixel title column plus eight record
        // columns of 120 needs 1060 pixels, so at 520 the grid has to scroll.
        showActive(window_.get(), QSize(520, 330), grid_);
    }
    // The window goes first, while the data sets it shows still exist. The lookup windows and the
    // message sink outlive a single test, so both are reset; a test's ShowSelect handler captures
    // that test's locals and must not survive it.
    void TearDown() override {
        window_.reset();
        lookupWindows() = TLookupWindows();
        setMessages(nullptr);
    }

    // Sends the key where a user's key press would land: to the in-place editor when it has the
    // focus, otherwise to the grid. The same call can therefore exercise either widget's key
    // handling.
    void Key(int key, Qt::KeyboardModifiers mods = Qt::NoModifier) {
        QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : grid_;
        QTest::keyClick(target, Qt::Key(key), mods);
    }
    // Takes zero-based record and field indexes. Grid column 0 holds the titles, so record 1,
    // field 2 is the cell at column 2, row 2.
    QPoint CellCentre(int record, int field) const { return grid_->CellRect(record + 1, field).center(); }
    void ClickCell(int record, int field) {
        // CellRect is in the grid's coordinates but the click is delivered to the viewport, so the
        // point is mapped first; otherwise a frame around the viewport would shift it.
        QWidget* target = grid_->viewport();
        QTest::mouseClick(target, Qt::LeftButton, Qt::NoModifier, target->mapFrom(grid_, CellCentre(record, field)));
    }
    // Takes zero-based indexes, whereas setRecNo counts from one: GoTo(2, 1) sets record number 3,
    // currentRow becomes 2, and the Name row is selected.
    void GoTo(int record, int field) {
        ds_.setRecNo(record + 1);
        grid_->SetSelectedIndex(field);
    }
    // Returns null when the grid has no editor, as the cast passes null through, so callers that
    // depend on the editor check the result first. The cast itself is unchecked and relies on the
    // grid creating this editor class.
    TWZDBGridInplaceEdit* OpenEditor() {
        grid_->ShowEditor();
        return static_cast<TWZDBGridInplaceEdit*>(grid_->InplaceEditor());
    }
    bool EditorShowing() const { return grid_->InplaceEditor() && grid_->InplaceEditor()->isVisible(); }

    std::shared_ptr<MessageRecorder> recorder_;
    // Declared before window_, so that even without TearDown the reverse order of destruction
    // would remove the grid before the data it is bound to.
    DataSet ds_, units_;
    std::unique_ptr<QWidget> window_;
    TWZDBVGrid* grid_ = nullptr;
    QLineEdit* other_ = nullptr;
    ModalDriver driver_;
};

// Gives a folder beside the one holding the test program. mkpath creates missing parents and
// accepts a folder that already exists, so repeated runs can call this freely.
QString artifactsDir() {
    const QString dir = QCoreApplication::applicationDirPath() + QStringLiteral("/../artifacts");
    QDir().mkpath(dir);
    return dir;
}

}  // namespace

TEST_F(DBVGridTest, LayoutOfRecordsAsColumnsAndFieldsAsRows) {
    // One row per column set in SetUp; the title column adds one to the eight record columns on
    // the next line.
    EXPECT_EQ(grid_->RowCount(), 7);
    EXPECT_EQ(grid_->ColCount(), 1 + 8);
    EXPECT_EQ(grid_->ColWidths(0), 100);
    EXPECT_EQ(grid_->ColWidths(1), 120);
    EXPECT_GE(grid_->RowHeights(0), 20);
    EXPECT_EQ(grid_->Col(), 1);
    // More records than fit: moving to the last shows it as the current column.
    EXPECT_LT(grid_->VisibleRecordCount(), 8);
    ds_.last();
    EXPECT_EQ(grid_->Col(), 8);
    // Col() - 1 turns the grid column back into a zero-based record, which must lie in the
    // half-open range starting at the first visible record.
    EXPECT_GE(grid_->Col() - 1, grid_->FirstVisibleRecord());
    EXPECT_LT(grid_->Col() - 1, grid_->FirstVisibleRecord() + grid_->VisibleRecordCount());

    // TitlesWidth resizes the title column until the next layout.
    grid_->SetTitlesWidth(60);
    EXPECT_EQ(grid_->ColWidths(0), 60);
    grid_->LayoutChanged();
    EXPECT_EQ(grid_->ColWidths(0), 100);

    // Empty, and unbound: one empty record column.
    DataSet empty;
    // This data set is local while the grid lives until TearDown, so the grid must be unbound from
    // it before the test returns; setDataSet(nullptr) below does that besides testing the unbound
    // layout.
    empty.setFieldDefs({Def("Code", QMetaType::QString, 10)});
    empty.open();
    grid_->setDataSet(&empty);
    EXPECT_EQ(grid_->ColCount(), 2);
    grid_->setDataSet(nullptr);
    EXPECT_EQ(grid_->ColCount(), 2);
    // Painting with no data set bound must still work and give an image.
    EXPECT_FALSE(grid_->grab().isNull());
}

TEST_F(DBVGridTest, RecordMovesFollowDBGridMode) {
    struct Case {
        const char* what;
        TDBGridMode mode;
        bool editorOpen;
        int key;
        Qt::KeyboardModifiers mods;
        int expectRecord;  // from record 2
    } cases[] = {
        {"Right, closed editor, no mode", {}, false, Qt::Key_Right, Qt::NoModifier, 2},
        {"Right, closed editor, dmAppend", dmAppend, false, Qt::Key_Right, Qt::NoModifier, 3},
        {"Left, closed editor, dmAppend", dmAppend, false, Qt::Key_Left, Qt::NoModifier, 1},
        {"Right, open editor, no dmNext", dmAppend, true, Qt::Key_Right, Qt::NoModifier, 2},
        {"Right, open editor, dmNext", dmNext, true, Qt::Key_Right, Qt::NoModifier, 3},
        {"PageDown whatever the mode", {}, false, Qt::Key_PageDown, Qt::NoModifier, -1},
        {"Ctrl+End whatever the mode", {}, false, Qt::Key_End, Qt::ControlModifier, 7},
        {"Ctrl+Home whatever the mode", {}, false, Qt::Key_Home, Qt::ControlModifier, 0},
    };
    // Each case starts from record 2, field 1, so a move of one either way stays within the data
    // and the Name field can take typed text.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        grid_->SetDBGridMode(c.mode);
        GoTo(2, 1);
        int exits = 0;
        // The handler refers to this iteration's counter, so it is removed at the end of the loop
        // body, before the counter goes out of scope.
        grid_->OnColExit = [&](bool&) { ++exits; };
        // The editor hands Left and Right to the grid when it always shows.
        grid_->SetOptions(c.editorOpen ? grid_->Options() | dgAlwaysShowEditor
                                       : grid_->Options() & ~TDBVGridOptions(dgAlwaysShowEditor));
        if (c.editorOpen) {
            ASSERT_NE(OpenEditor(), nullptr);
            // Typing leaves an unsaved change in the editor, so the following arrow key has
            // something to write back before it moves.
            QTest::keyClicks(grid_->InplaceEditor(), QStringLiteral("x"));
        }
        Key(c.key, c.mods);
        // A negative expectation stands for a page move, which depends on how many records fit:
        // with three visible, PageDown from record 2 reaches 5. The result is capped at 7, the
        // last record.
        const int expect = c.expectRecord >= 0 ? c.expectRecord : std::min(7, 2 + grid_->VisibleRecordCount());
        EXPECT_EQ(ds_.currentRow(), expect);
        EXPECT_EQ(grid_->Col(), ds_.currentRow() + 1);
        if (c.editorOpen) {
            // The column exit fires once even in the case without dmNext, where the record stays
            // put.
            EXPECT_EQ(exits, 1);
            // The pending edit was written into the record it was typed in.
            EXPECT_TRUE(ds_.valueAt(2, "Name").toString().endsWith('x'));
        }
        grid_->OnColExit = nullptr;
        // Posts a change still pending on the record, so the next case starts from a data set that
        // is not in edit mode.
        if (ds_.isEditing()) ds_.post();
        grid_->HideEditor();
    }
    // A click on another record moves there whatever the mode.
    grid_->SetOptions(grid_->Options() & ~TDBVGridOptions(dgAlwaysShowEditor));
    grid_->SetDBGridMode({});
    // Starts away from the target in both directions, so the click has to change the record and
    // the field.
    GoTo(0, 0);
    ClickCell(1, 2);
    EXPECT_EQ(ds_.currentRow(), 1);
    EXPECT_EQ(grid_->SelectedIndex(), 2);
}

TEST_F(DBVGridTest, TabPastTheLastFieldOfTheLastRecordAppends) {
    // The mode is not set before the first half, so the append here relies on the grid's default
    // mode containing dmAppend.
    ds_.last();
    grid_->SetSelectedIndex(5);  // Stamp; the lookup row after it is writable too
    Key(Qt::Key_Tab);
    EXPECT_EQ(grid_->SelectedIndex(), 6);
    Key(Qt::Key_Tab);
    // The second Tab leaves field 6, the last one. The unposted record already counts, giving 9
    // records, grid column 9, and the selection back at field 0.
    EXPECT_EQ(ds_.state(), DataSet::Insert);
    EXPECT_EQ(ds_.recordCount(), 9);
    EXPECT_EQ(grid_->Col(), 9);
    EXPECT_EQ(grid_->SelectedIndex(), 0);
    // Without dmAppend nothing is appended.
    ds_.cancel();
    // The other two permissions are granted on purpose, to show that neither of them stands in for
    // dmAppend.
    grid_->SetDBGridMode(dmDelete | dmInsert);
    ds_.last();
    grid_->SetSelectedIndex(6);
    Key(Qt::Key_Tab);
    EXPECT_EQ(ds_.recordCount(), 8);
    // Home with one field row goes to the first record.
    grid_->setColumns({{"Code", "编号"}});
    ds_.last();
    Key(Qt::Key_Home);
    EXPECT_EQ(ds_.currentRow(), 0);
}

TEST_F(DBVGridTest, InsertAndDeleteFollowTheirPermissions) {
    GoTo(3, 0);
    // Everything except dmInsert is allowed, so the Insert key must leave the eight records alone.
    grid_->SetDBGridMode(dmDelete | dmAppend);
    Key(Qt::Key_Insert);
    EXPECT_EQ(ds_.recordCount(), 8);
    grid_->SetDBGridMode(dmInsert);
    Key(Qt::Key_Insert);
    EXPECT_EQ(ds_.state(), DataSet::Insert);
    // Drops the inserted record, so the delete cases below begin with eight again.
    ds_.cancel();

    struct Case {
        const char* what;
        TDBGridMode mode;
        Messages::Button answer;
        int left;
    } cases[] = {
        {"no dmDelete never deletes", {}, Messages::Button::Ok, 8},
        {"Cancel keeps the record", dmDelete, Messages::Button::Cancel, 8},
        {"OK deletes it", dmDelete, Messages::Button::Ok, 7},
    };
    // The cases share one data set, so the one that really deletes comes last; earlier it would
    // change the counts expected after it.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Clearing the recorder limits the later checks to this case's messages: with dmDelete the
        // question must appear even when the answer is Cancel, and without it no message may be
        // shown.
        recorder_->clear();
        grid_->SetDBGridMode(c.mode);
        // The answer is set before the key press, because the question is asked and answered while
        // the key is being handled.
        recorder_->answer(c.answer);
        GoTo(1, 0);
        Key(Qt::Key_Delete, Qt::ControlModifier);
        EXPECT_EQ(ds_.recordCount(), c.left);
        if (c.mode & dmDelete) EXPECT_EQ(recorder_->lastText(), QStringLiteral("Delete record?"));
        else EXPECT_TRUE(recorder_->shown().isEmpty());
    }
}

TEST_F(DBVGridTest, ColumnExitAndOptions) {
    GoTo(0, 1);
    // The handler vetoes the exit through its reference argument, so the selection stays on field
    // 1; once it is removed the same key moves to field 2.
    grid_->OnColExit = [](bool& ok) { ok = false; };
    Key(Qt::Key_Down);
    EXPECT_EQ(grid_->SelectedIndex(), 1);
    grid_->OnColExit = nullptr;
    Key(Qt::Key_Down);
    EXPECT_EQ(grid_->SelectedIndex(), 2);

    // Options: the same value changes nothing; removing multi-select empties
    // the selected records; row select drops editing.
    grid_->SetOptions(grid_->Options() | dgMultiSelect);
    // The plain click selects record 1 and the Ctrl click adds record 2, which gives the two
    // selected records checked below.
    ClickCell(1, 0);
    QTest::mouseClick(grid_->viewport(), Qt::LeftButton, Qt::ControlModifier,
                      grid_->viewport()->mapFrom(grid_, CellCentre(2, 0)));
    EXPECT_EQ(grid_->SelectedRows().Count(), 2);
    grid_->SetOptions(grid_->Options());
    EXPECT_EQ(grid_->SelectedRows().Count(), 2);
    grid_->SetOptions(grid_->Options() & ~TDBVGridOptions(dgMultiSelect));
    EXPECT_EQ(grid_->SelectedRows().Count(), 0);
    grid_->SetOptions(grid_->Options() | dgRowSelect);
    EXPECT_FALSE(grid_->Options() & dgEditing);
}

TEST_F(DBVGridTest, EditorStylesFollowTheColumn) {
    TVColumn* code = grid_->Columns()[0];
    TVColumn* unit = grid_->Columns()[6];
    struct Case {
        const char* what;
        // Setups run in table order on one grid and their effects add up: the read-only case keeps
        // the pick list from the case before it, which proves that read-only wins over the list.
        std::function<void()> setup;
        int field;
        TWZDBGridInplaceEdit::TEditStyle style;
    } cases[] = {
        {"plain field, empty pick list", [] {}, 0, TWZDBGridInplaceEdit::TEditStyle::esSimple},
        {"one pick-list item", [&] { code->SetPickList({"G9"}); }, 0, TWZDBGridInplaceEdit::TEditStyle::esPickList},
        {"read-only column with a pick list", [&] { code->SetReadOnly(true); }, 0,
         TWZDBGridInplaceEdit::TEditStyle::esSimple},
        {"lookup with a writable key", [] {}, 6, TWZDBGridInplaceEdit::TEditStyle::esDataList},
        {"lookup column read-only", [&] { unit->SetReadOnly(true); }, 6, TWZDBGridInplaceEdit::TEditStyle::esSimple},
        {"lookup key read-only", [&] {
             // Undoes the previous case, so that the simple style can come only from the key field
             // being read-only.
             unit->SetReadOnly(false);
             ds_.fieldDef(ds_.fieldIndex("UnitCode")).readOnly = true;
         }, 6, TWZDBGridInplaceEdit::TEditStyle::esSimple},
        {"ellipsis", [&] { grid_->Columns()[2]->SetButtonStyle(TWZColumnButtonStyle::cbsEllipsis); }, 2,
         TWZDBGridInplaceEdit::TEditStyle::esEllipsis},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.setup();
        GoTo(0, c.field);
        auto* ed = OpenEditor();
        ASSERT_NE(ed, nullptr);
        EXPECT_EQ(ed->EditStyle(), c.style);
        // Closing the editor makes the next case open it afresh, with the style worked out from
        // the changed column.
        grid_->HideEditor();
    }
}

TEST_F(DBVGridTest, PickListHeightsDownOpensAndHintsInOrder) {
    TVColumn* name = grid_->Columns()[1];
    name->SetButtonStyle(TWZColumnButtonStyle::cbsEllipsis);
    QStringList hints;
    grid_->OnHotKeyHint = [&](const QString& h) { hints << h; };
    GoTo(0, 1);
    OpenEditor();
    ASSERT_FALSE(hints.isEmpty());
    EXPECT_EQ(hints.last(), QStringLiteral(" [+键]: 功能相当于点击右边按钮(如弹出对话框选择等)"));
    // Keypad "+" and Down on an ellipsis cell press the button, typing nothing.
    int clicks = 0;
    grid_->OnEditButtonClick = [&] { ++clicks; };
    const QString before = grid_->InplaceEditor()->text();
    // The keypad modifier tells this "+" from the one on the main keys. With Down that makes two
    // button presses, and the text must stay as it was.
    QTest::keyClick(grid_->InplaceEditor(), Qt::Key_Plus, Qt::KeypadModifier);
    QTest::keyClick(grid_->InplaceEditor(), Qt::Key_Down);
    EXPECT_EQ(clicks, 2);
    EXPECT_EQ(grid_->InplaceEditor()->text(), before);
    grid_->OnEditButtonClick = nullptr;
    grid_->HideEditor();

    TVColumn* code = grid_->Columns()[0];
    code->SetButtonStyle(TWZColumnButtonStyle::cbsAuto);
    // A short and a long list try the height rule from both sides: the drop-down grows with its
    // items up to DropDownRows, plus 4 pixels.
    for (int items : {3, 12}) {
        SCOPED_TRACE(items);
        QStringList list;
        for (int i = 0; i < items; ++i) list << QStringLiteral("P%1").arg(i);
        code->SetPickList(list);
        GoTo(0, 0);
        auto* ed = OpenEditor();
        hints.clear();
        // Opening the editor may already have given hints; after clearing them, dropping and
        // regaining the focus makes the editor give its hint again, so index 0 is the first one
        // for this list.
        ed->clearFocus();
        ed->setFocus();
        EXPECT_EQ(hints.value(0), QStringLiteral(" [↓键]:弹出下拉框 "));
        QTest::keyClick(ed, Qt::Key_Down);
        ASSERT_TRUE(ed->ListVisible());
        // The row height is the larger of the list's own row hint and the font height, so it
        // follows the font in use instead of a fixed number.
        const int itemHeight = std::max(ed->ActiveList()->sizeHintForRow(0), QFontMetrics(ed->font()).height());
        EXPECT_EQ(ed->ActiveList()->height(), std::min(items, code->DropDownRows()) * itemHeight + 4);
        ed->CloseUp(false);
        grid_->HideEditor();
    }
}

TEST_F(DBVGridTest, CheckBoxCellTogglesAndKeepsTheArrows) {
    GoTo(0, 3);
    auto* ed = OpenEditor();
    ASSERT_TRUE(ed->IsBooleanCell());
    // Record 0 starts with Done true, so Space makes it false and the click brings it back to
    // true.
    const bool before = ds_.value("Done").toBool();
    QTest::keyClick(ed, Qt::Key_Space);
    EXPECT_EQ(ds_.value("Done").toBool(), !before);
    QTest::mouseClick(ed, Qt::LeftButton);
    EXPECT_EQ(ds_.value("Done").toBool(), before);
    QTest::keyClicks(ed, QStringLiteral("ab"));
    EXPECT_EQ(ed->text(), QString());
    // None of the four arrows may leave the check-box cell, neither to another field nor to
    // another record; Return is what moves on, to field 4.
    for (Qt::Key k : {Qt::Key_Left, Qt::Key_Right, Qt::Key_Up, Qt::Key_Down}) QTest::keyClick(ed, k);
    EXPECT_EQ(grid_->SelectedIndex(), 3);
    EXPECT_EQ(ds_.currentRow(), 0);
    QTest::keyClick(ed, Qt::Key_Return);
    EXPECT_EQ(grid_->SelectedIndex(), 4);
}

TEST_F(DBVGridTest, InputPadRefreshesOnReleaseAndAMousePickWithoutCodeEmptiesTheField) {
    TVColumn* name = grid_->Columns()[1];
    name->SetIMEControl(true);
    QStringList texts;
    // The handler only adds items. The grid must therefore empty the pad before calling it, or the
    // "old" item put in below would still be in the list.
    grid_->OnCellTextChange = [&](const QString& text, TWzIMEPad*& pad) {
        texts << text;
        pad->Items() << QStringLiteral("1 螺丝") << QStringLiteral("2 螺母");
    };
    GoTo(0, 1);
    auto* ed = OpenEditor();
    // Starts from empty text so that the typed key gives exactly "a". Only the last recorded text
    // is compared, so an extra call caused by this line does no harm.
    ed->setText(QString());
    grid_->ImePad()->Items() << QStringLiteral("old");
    QTest::keyClick(ed, Qt::Key_A);
    ASSERT_FALSE(texts.isEmpty());
    EXPECT_EQ(texts.last(), QStringLiteral("a"));
    EXPECT_EQ(grid_->ImePad()->Items(), QStringList({QStringLiteral("1 螺丝"), QStringLiteral("2 螺母")}));
    // A pick by mouse whose code the window does not give empties the field.
    grid_->OnCellImeCode = [](int, QString&) {};
    // Emitting the pad's signal directly replaces a real click on an item, so no pad geometry is
    // needed. Name held "goods 1" before and must now be empty.
    emit grid_->ImePad()->mouseDown(1);
    EXPECT_EQ(ds_.value("Name").toString(), QString());
    EXPECT_TRUE(grid_->ImePad()->Items().isEmpty());
}

TEST_F(DBVGridTest, EditButtonByFieldKind) {
    int selects = 0;
    lookupWindows().ShowSelect = [&](QWidget*) { ++selects; };
    // A date field (without time) opens the lookup.
    GoTo(0, 4);
    grid_->EditButtonClick();
    EXPECT_EQ(selects, 1);
    // A date-time field opens the date dialog.
    GoTo(0, 5);
    // The driver has to be set up before the button click, because the dialog runs its own event
    // loop and the click does not return until it closes.
    driver_.onNextModal([](QWidget* w) {
        QApplication::setActiveWindow(w);
        qvtest::typeKey(w, Qt::Key_Return);
    });
    grid_->EditButtonClick();
    EXPECT_TRUE(driver_.ran());
    // Stamp was empty, so Return accepts the date the dialog offers by itself, which is today.
    EXPECT_EQ(ds_.value("Stamp").toDateTime().date(), QDate::currentDate());
    EXPECT_EQ(selects, 1);
    // A read-only grid does nothing.
    grid_->SetReadOnly(true);
    // The same date field raised the count earlier in this test, so an unchanged count shows that
    // read-only is what stops it.
    GoTo(0, 4);
    grid_->EditButtonClick();
    EXPECT_EQ(selects, 1);
}

TEST_F(DBVGridTest, ThreeRecordsRenderAsTheDataGridOnItsSide) {
    window_->resize(560, 260);
    ds_.first();
    // Lets the resize and the new layout be handled before the picture is taken.
    QApplication::processEvents();
    const QImage shot = grid_->grab().toImage();
    EXPECT_FALSE(shot.isNull());
    shot.save(artifactsDir() + QStringLiteral("/vertical_grid.png"));
}

// Eight records where three fit: after a delete, wherever it happens, the
// first record column shown is whole (its code cell as wide as the column
// and inside the grid) and the bar's thumb stands at the current record.
TEST_F(DBVGridTest, AfterADeleteTheFirstRecordColumnIsWholeAndTheThumbShowsTheRecord) {
    grid_->SetDBGridMode(dmDelete | dmAppend);
    QScrollBar* bar = grid_->horizontalScrollBar();
    auto checkView = [&](const char* when) {
        SCOPED_TRACE(when);
        // Uses the first scrolled column and field 0, the code cell: it must have the full column
        // width and must not slide under the title column.
        const int first = grid_->LeftCol();
        const QRect code = grid_->CellRect(first, 0);
        EXPECT_EQ(code.width(), grid_->ColWidths(first));
        EXPECT_GE(code.left(), grid_->CellRect(0, 0).right());
        EXPECT_GE(grid_->Col(), first);
        EXPECT_LT(grid_->Col(), first + grid_->VisibleRecordCount());
        EXPECT_EQ(bar->minimum(), 0);
        // The bar counts records, not pixels: eight records give the range 0 to 7, and its value
        // equals the current record.
        EXPECT_EQ(bar->maximum(), ds_.recordCount() - 1);
        EXPECT_EQ(bar->value(), ds_.currentRow());
    };
    struct Case {
        int record;       // deleted
        int currentAfter;
    } cases[] = {{7, 6}, {4, 4}, {0, 0}, {2, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.record);
        GoTo(c.record, 0);
        checkView("before");
        recorder_->answer(Messages::Button::Ok);
        const int before = ds_.recordCount();
        Key(Qt::Key_Delete, Qt::ControlModifier);
        ASSERT_EQ(ds_.recordCount(), before - 1);
        EXPECT_EQ(ds_.currentRow(), c.currentAfter);
        checkView("after");
    }
    // The last record shown at the right, whole, with the thumb at the end.
    ds_.last();
    checkView("last");
    EXPECT_EQ(bar->value(), bar->maximum());
    // The bar moves the record; the thumb follows it.
    bar->triggerAction(QAbstractSlider::SliderToMinimum);
    EXPECT_EQ(ds_.currentRow(), 0);
    checkView("bar to the start");
    bar->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    EXPECT_EQ(ds_.currentRow(), 1);
    EXPECT_EQ(bar->value(), 1);
    Key(Qt::Key_End, Qt::ControlModifier);
    checkView("Ctrl+End");
    // All records fitting: no bar to move.
    while (ds_.recordCount() > 3) ds_.remove();
    EXPECT_EQ(bar->maximum(), 0);
}
