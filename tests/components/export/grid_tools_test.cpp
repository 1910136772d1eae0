/*
 * Drives the tools around a grid much as a user would, with keys, clicks, menu items and dialogs,
 * over a small grid of five columns. The fixture links a model, a table view, a ViewGrid and a
 * GridPopupMenu; tests act on the menu or the view and then check the current cell, the selection,
 * the columns or the recorded messages. Modal dialogs block their caller, so onNextModal has to be
 * called before the line that opens one. Two tests build their own view for grids that are empty
 * or have no numbers.
 */
#include <QApplication>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QComboBox>
#include <QHeaderView>
#include <QLineSeries>
#include <QListWidget>
#include <QMenu>
#include <QPieSeries>
#include <QPushButton>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include "components/controls/wz_list_box_widget.h"
#include "components/export/column_settings_dialog.h"
#include "components/export/find_edit_widget.h"
#include "components/export/grid_chart_window.h"
#include "components/export/grid_popup_menu_ui.h"
#include "components/export/text_export.h"
#include "components/export/tran_out_dialog.h"
#include "components/export/view_grid_ui.h"
#include "export_test_support.h"

using namespace qv;
using namespace exporttest;

namespace {

// Runs `f` on the modal dialog the next call opens, then closes it.
template <typename F>
void onNextModal(F f) {
    // A zero timer fires once an event loop runs, and the next one to run is the dialog's, so the
    // dialog is the active modal widget by then. The callback is copied because this function has
    // already returned when the timer fires.
    QTimer::singleShot(0, [f] {
        QWidget* w = QApplication::activeModalWidget();
        ASSERT_NE(w, nullptr);
        f(w);
        // The callback may have closed the dialog through a button already. Closing one that is
        // still open ends its loop and lets the blocked caller go on.
        if (w->isVisible()) w->close();
    });
}

}  // namespace

class GridTools : public ExportFixture {
protected:
    void SetUp() override {
        // The base class comes first: it creates the directory and installs the message recorder
        // before any widget exists.
        ExportFixture::SetUp();
        makeWindow({
            {"Code", "编号", FieldType::String, {"B01", "a02", "AB3", "ab4"}},
            {"Name", "名称", FieldType::String, {"螺丝", "Abc", "abd", "垫圈"}},
            {"Qty", "数量", FieldType::Float, {1.5, 2.0, 3.0, 4.0}},
            {"Dates", "日期", FieldType::Date, {"2026-01-01", "2026-01-02", "2026-01-03", "2026-01-04"}},
            {"Price", "单价", FieldType::Float, {10.0, 20.0, 30.0, 40.0}},
        });
    }
    void makeWindow(const QList<Col>& cols) {
        data_ = makeGrid(cols);
        window_ = std::make_unique<QWidget>();
        window_->resize(600, 300);
        view_ = new QTableView(window_.get());
        auto* layout = new QVBoxLayout(window_.get());
        layout->addWidget(view_);
        view_->setModel(data_.model.get());
        // The view already has its model when the ViewGrid is made, and the menu is built on the
        // ViewGrid; the tests without the fixture keep the same order.
        grid_ = new ViewGrid(view_, data_.columns);
        menu_ = new GridPopupMenu(grid_);
        // The window has to be shown because several tests ask isVisible of child widgets, which
        // is false while the window is hidden.
        window_->show();
        view_->setFocus();
        setCurrent(0, 0);
    }
    // The column is the model's index, which stays the same when the header sections are moved.
    void setCurrent(int row, int col) { view_->setCurrentIndex(data_.model->index(row, col)); }
    int row() const { return view_->currentIndex().row(); }
    // Rebuilds the menu on every call, so look an item up again for each click instead of keeping
    // the pointer. An unknown caption gives null.
    QAction* item(const QString& caption) {
        menu_->rebuild();
        for (QAction* a : menu_->menu()->actions())
            if (a->text() == caption) return a;
        return nullptr;
    }

    // Declared before window_ and therefore destroyed after it, so the model outlives the view
    // that shows it.
    Grid data_;
    std::unique_ptr<QWidget> window_;
    // A child of window_, which deletes it.
    QTableView* view_ = nullptr;
    ViewGrid* grid_ = nullptr;
    GridPopupMenu* menu_ = nullptr;
};

TEST_F(GridTools, MenuItemsInOrderAndTheInertOnes) {
    menu_->rebuild();
    QStringList captions;
    QList<int> tags;
    for (QAction* a : menu_->menu()->actions()) {
        captions << (a->isSeparator() ? QStringLiteral("-") : a->text());
        tags << a->data().toInt();
    }
    EXPECT_EQ(captions, (QStringList{"输入及显示控制", "数据转入转出", "数据定位", "全部选定", "清除所选", "-",
                                     "保存设置", "恢复设置", "-", "数据输出", "数据图表"}));
    // The tags are not positions: the first separator carries 10 and the second 7, so the item
    // after the first separator has tag 5 although it stands seventh.
    EXPECT_EQ(tags, (QList<int>{0, 1, 2, 3, 4, 10, 5, 6, 7, 8, 9}));

    // "恢复设置" and both separators change nothing and open nothing.
    QSignalSpy saved(grid_, &ViewGrid::SaveTitleClick);
    menu_->rebuild();
    for (QAction* a : menu_->menu()->actions())
        if (a->isSeparator() || a->text() == QStringLiteral("恢复设置")) menu_->GridPopupMenuClick(a);
    EXPECT_EQ(saved.count(), 0);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    EXPECT_TRUE(msgs_->shown().isEmpty());
    EXPECT_EQ(row(), 0);
}

TEST_F(GridTools, RightClickInTheTitleRowShowsTheMenu) {
    QWidget* header = view_->horizontalHeader()->viewport();
    QTest::mousePress(header, Qt::RightButton, {}, QPoint(10, 5));
    // The menu waits for the release; a press alone shows nothing. The events go to the header's
    // viewport, the widget that receives the mouse in an item view.
    EXPECT_FALSE(menu_->menu()->isVisible());
    QTest::mouseRelease(header, Qt::RightButton, {}, QPoint(10, 5));
    EXPECT_TRUE(menu_->menu()->isVisible());
    // The count includes both separators, and the test has not called rebuild itself.
    EXPECT_EQ(menu_->menu()->actions().size(), 11);
    // An open popup would keep grabbing the input of whatever runs next.
    menu_->menu()->close();
}

TEST_F(GridTools, SelectAllClearAndSaveSettings) {
    setCurrent(2, 1);
    menu_->GridPopupMenuClick(item("全部选定"));
    // selectedRows counts only rows that are selected across all columns, so 4 means the whole
    // grid. The current row stays where it was.
    EXPECT_EQ(view_->selectionModel()->selectedRows().size(), 4);
    EXPECT_EQ(row(), 2);
    menu_->GridPopupMenuClick(item("清除所选"));
    EXPECT_TRUE(view_->selectionModel()->selectedRows().isEmpty());

    QSignalSpy saved(grid_, &ViewGrid::SaveTitleClick);
    menu_->GridPopupMenuClick(item("保存设置"));
    ASSERT_EQ(saved.count(), 1);
    // The signal carries the grid itself, so one receiver can tell several grids apart.
    EXPECT_EQ(saved.first().first().value<ViewGrid*>(), grid_);
}

TEST_F(GridTools, MenuOpensTheExportChartAndSettingsWindows) {
    QStringList opened;
    // One call serves one dialog, so it is repeated before each menu click.
    onNextModal([&](QWidget* w) { opened << w->objectName(); });
    menu_->GridPopupMenuClick(item("数据输出"));
    onNextModal([&](QWidget* w) { opened << w->objectName(); });
    menu_->GridPopupMenuClick(item("数据图表"));
    onNextModal([&](QWidget* w) { opened << w->objectName(); });
    menu_->GridPopupMenuClick(item("输入及显示控制"));
    onNextModal([&](QWidget* w) { opened << w->objectName(); });
    menu_->GridPopupMenuClick(item("数据转入转出"));
    // The last two menu items open the same dialog class, so its name appears twice.
    EXPECT_EQ(opened, (QStringList{"FrmTranOut", "FrmdbGridChart", "FrmDBGridDlg", "FrmDBGridDlg"}));
}

TEST_F(GridTools, ExportsFollowTheViewsColumnsOrderAndHiding) {
    view_->setColumnHidden(1, true);
    view_->horizontalHeader()->moveSection(2, 0);  // 数量 first
    // Taken after the hiding and moving, so the columns come as 数量, 编号, 日期, 单价, without the hidden
    // 名称. The first line of the file is already a record, with no title row above it, and 10.0 is
    // written as 10.
    const ExportSource src = grid_->source();
    TWZDatasetToText().SaveToFile(&src, path("v.txt"));
    EXPECT_EQ(crlfLines(readFile(path("v.txt"))).first(),
              QStringLiteral("\"1.5\"\t\"B01\"\t\"2026-01-01\"\t\"10\""));
}

TEST_F(GridTools, FindBoxSearchesTheCurrentColumnIncrementally) {
    setCurrent(0, 0);
    QTest::keyClick(view_, Qt::Key_F, Qt::ControlModifier);
    TFindEdit* box = menu_->findEdit();
    ASSERT_NE(box, nullptr);
    ASSERT_TRUE(box->isVisible());
    // Over the current column's title cell, a child of the grid (a splitter
    // or layout around the grid would otherwise take it for a pane).
    QHeaderView* header = view_->horizontalHeader();
    EXPECT_EQ(box->parentWidget(), view_);
    EXPECT_EQ(box->width(), header->sectionSize(0));
    // QRect::bottom is the last row inside the rectangle, hence the + 1. The box has to end
    // exactly at the lower edge of the header, measured in the view's coordinates.
    EXPECT_EQ(box->geometry().bottom() + 1, header->viewport()->mapTo(view_, QPoint(0, header->height())).y());

    // The keys arrive one by one and each searches again with the text so far: "a" skips B01 and
    // stops at a02 in row 1.
    QTest::keyClicks(box, QStringLiteral("a"));
    EXPECT_EQ(row(), 1);  // "a02"
    QTest::keyClicks(box, QStringLiteral("B"));
    EXPECT_EQ(row(), 2);  // "AB3", ignoring case
    QTest::keyClicks(box, QStringLiteral("x"));
    EXPECT_EQ(row(), 2);  // nothing begins with "abx": the record stays
    QTest::keyClick(box, Qt::Key_Down);
    EXPECT_EQ(row(), 3);  // the grid's record moves while typing
    // The x stays in the box although it found nothing, and the letters keep the case they were
    // typed in.
    EXPECT_EQ(box->text(), QStringLiteral("aBx"));
    QTest::keyClick(box, Qt::Key_Escape);
    EXPECT_FALSE(box->isVisible());
    EXPECT_EQ(row(), 0);  // back where it opened

    setCurrent(0, 1);
    ASSERT_TRUE(menu_->ShowFindEdit());
    // The box is the same object as before, shown again, and the earlier text plays no part. In
    // the 名称 column A and AB stop at Abc in row 1, and D moves on to abd in row 2.
    QTest::keyClicks(box, QStringLiteral("ABD"));
    EXPECT_EQ(row(), 2);
    QTest::keyClick(box, Qt::Key_Return);
    EXPECT_FALSE(box->isVisible());
    EXPECT_EQ(row(), 2);  // Enter keeps the record found
}

TEST_F(GridTools, FindBoxRefusesWhatTheColumnCannotHold) {
    setCurrent(0, 2);  // 数量
    ASSERT_TRUE(menu_->ShowFindEdit());
    TFindEdit* box = menu_->findEdit();
    // The x is rejected by the numeric column, so only the 3 is searched and finds 3.0 in row 2.
    QTest::keyClicks(box, QStringLiteral("x3"));
    EXPECT_EQ(box->text(), QStringLiteral("3"));
    EXPECT_EQ(row(), 2);
    // Closes the box, so that the checks below can tell whether it was opened again.
    QTest::keyClick(box, Qt::Key_Escape);

    // Not over a date column, neither by Ctrl+F nor by the menu.
    setCurrent(0, 3);
    QTest::keyClick(view_, Qt::Key_F, Qt::ControlModifier);
    EXPECT_FALSE(box->isVisible());
    menu_->GridPopupMenuClick(item("数据定位"));
    EXPECT_FALSE(box->isVisible());
}

TEST(GridToolsEmpty, FindOnAnEmptyGridOpensNothing) {
    Grid g = makeGrid({{"Code", "编号", FieldType::String, {}}});
    QTableView view;
    view.setModel(g.model.get());
    ViewGrid grid(&view, g.columns);
    GridPopupMenu menu(&grid);
    // The box is created when it is first opened; a refused call leaves findEdit null.
    EXPECT_FALSE(menu.ShowFindEdit());
    EXPECT_EQ(menu.findEdit(), nullptr);
}

TEST_F(GridTools, TabVisitsOnlyTabStops) {
    // Columns 0, 2 and 4 remain as stops.
    grid_->setColumnTabStop(1, false);
    grid_->setColumnTabStop(3, false);
    setCurrent(0, 0);
    QTest::keyClick(view_, Qt::Key_Tab);
    EXPECT_EQ(view_->currentIndex().column(), 2);
    QTest::keyClick(view_, Qt::Key_Tab);
    EXPECT_EQ(view_->currentIndex().column(), 4);
    // Column 4 is the last stop of its row, so Tab goes on to the first stop of the next row, and
    // Backtab takes the same step back.
    QTest::keyClick(view_, Qt::Key_Tab);
    EXPECT_EQ(view_->currentIndex(), data_.model->index(1, 0));
    QTest::keyClick(view_, Qt::Key_Backtab);
    EXPECT_EQ(view_->currentIndex(), data_.model->index(0, 4));
}

TEST_F(GridTools, ColumnSettingsShowHideAndTabStops) {
    view_->setColumnHidden(4, true);
    onNextModal([](QWidget* w) {
        auto* dlg = qobject_cast<TFrmDBGridDlg*>(w);
        ASSERT_NE(dlg, nullptr);
        EXPECT_EQ(dlg->windowTitle(), QStringLiteral("数据编辑框参数设定"));
        ASSERT_EQ(dlg->LbxColumns->count(), 5);
        QList<bool> checked;
        for (int i = 0; i < 5; ++i) checked << (dlg->LbxColumns->item(i)->checkState() == Qt::Checked);
        EXPECT_EQ(checked, (QList<bool>{true, true, true, true, false}));
        // No checks here stands for every column being a stop, not for none.
        for (int i = 0; i < 5; ++i) EXPECT_EQ(dlg->LbxTabStop->item(i)->checkState(), Qt::Unchecked);
        // The two lists show their items with the column and the tab-stop pictures.
        EXPECT_EQ(dlg->LbxColumns->ItemImageIndex(0), 0);
        EXPECT_EQ(dlg->LbxTabStop->ItemImageIndex(4), 3);
        dlg->LbxColumns->item(1)->setCheckState(Qt::Unchecked);
        dlg->LbxColumns->item(4)->setCheckState(Qt::Checked);
        dlg->LbxTabStop->item(0)->setCheckState(Qt::Checked);
        dlg->LbxTabStop->item(2)->setCheckState(Qt::Checked);
        // OK carries the lists over to the grid and ends the dialog, which lets the ShowGridDialog
        // call below return.
        dlg->BtnOk->click();
    });
    ShowGridDialog(grid_, 0);
    EXPECT_TRUE(view_->isColumnHidden(1));
    EXPECT_FALSE(view_->isColumnHidden(4));
    EXPECT_TRUE(grid_->columnTabStop(0));
    // As soon as some stops are checked, the unchecked columns lose theirs: with 0 and 2 checked,
    // Tab passes over 1 and 4.
    EXPECT_FALSE(grid_->columnTabStop(1));
    EXPECT_TRUE(grid_->columnTabStop(2));
    EXPECT_FALSE(grid_->columnTabStop(4));

    // No tab stop checked: every column is one again. Cancel applies nothing.
    onNextModal([](QWidget* w) { static_cast<TFrmDBGridDlg*>(w)->BtnOk->click(); });
    // The callback only clicks OK and does not uncheck columns 0 and 2 itself, so the tab-stop
    // list must have opened with nothing checked.
    ShowGridDialog(grid_, 1);
    for (int p = 0; p < 5; ++p) EXPECT_TRUE(grid_->columnTabStop(p)) << p;
    onNextModal([](QWidget* w) {
        auto* dlg = static_cast<TFrmDBGridDlg*>(w);
        // Clears every column check, a change that Cancel has to drop: column 0 stays shown.
        dlg->N2Click();
        dlg->BtnCancel->click();
    });
    ShowGridDialog(grid_, 0);
    EXPECT_FALSE(view_->isColumnHidden(0));
}

TEST_F(GridTools, ColumnSettingsMenuAndTwinTitles) {
    data_.model->setHeaderData(4, Qt::Horizontal, QStringLiteral("编号"));  // same title as column 0
    // Only one of the two columns titled 编号 is hidden. Matching entries by title would give 0 and
    // 4 the same state.
    view_->setColumnHidden(0, true);
    // Shown without a modal loop, so the test can call the handlers directly and needs no
    // onNextModal.
    TFrmDBGridDlg dlg(grid_, 0);
    dlg.show();
    auto state = [&] {
        QList<bool> s;
        for (int i = 0; i < dlg.LbxColumns->count(); ++i) s << (dlg.LbxColumns->item(i)->checkState() == Qt::Checked);
        return s;
    };
    // Each entry shows its own column's state, twins included.
    EXPECT_EQ(state(), (QList<bool>{false, true, true, true, true}));
    dlg.N2Click();
    EXPECT_EQ(state(), (QList<bool>{false, false, false, false, false}));
    dlg.N3Click();
    EXPECT_EQ(state(), (QList<bool>{true, true, true, true, true}));
    // Everything is unchecked first, so the checks after the next call are its own work and not
    // left over from N3Click.
    dlg.N2Click();
    dlg.N1Click();
    EXPECT_EQ(state(), (QList<bool>{true, true, true, true, true}));
    QStringList menu;
    for (QAction* a : dlg.PMColumn->actions()) menu << (a->isSeparator() ? QStringLiteral("-") : a->text());
    EXPECT_EQ(menu, (QStringList{"全部选定", "设为默认值", "-", "清除所选列表"}));
}

TEST_F(GridTools, ChartOfAColumnSumShowsTheTotal) {
    data_.model->setData(data_.model->index(3, 2), QVariant());  // 数量: 1.5, 2, 3, null
    setCurrent(0, 0);
    TFrmdbGridChart chart(grid_);
    chart.show();
    ASSERT_EQ(chart.lbxCurr->count(), 2);  // the numeric columns
    EXPECT_EQ(chart.lbx1X->count(), 5);
    EXPECT_EQ(chart.cbxGType->currentText(), QStringLiteral("饼形"));
    chart.cbxData->setCurrentText(QStringLiteral("合计"));
    // The list holds numeric columns only, so item 0 is 数量, the third column of the grid.
    chart.lbxCurr->item(0)->setCheckState(Qt::Checked);
    chart.lbxCurr->item(0)->setSelected(true);
    chart.BtnOK2->click();
    ASSERT_EQ(chart.shownSeries().size(), 1);
    EXPECT_EQ(chart.shownSeries()[0].labels, QStringList{"数量"});
    // 1.5 + 2 + 3 = 6.5; the null in the last record adds nothing.
    EXPECT_DOUBLE_EQ(chart.shownSeries()[0].total(), 6.5);
    ASSERT_EQ(chart.chart()->series().size(), 1);
    auto* pie = qobject_cast<QPieSeries*>(chart.chart()->series().first());
    ASSERT_NE(pie, nullptr);
    EXPECT_DOUBLE_EQ(pie->sum(), 6.5);
    EXPECT_EQ(chart.Notebook->currentWidget(), chart.PageResult);
    EXPECT_EQ(row(), 3);  // reading the sum leaves the grid at the end

    // The current record's and the last record's values.
    setCurrent(1, 0);
    // Leads from the result page back to the settings, where the earlier check on 数量 is still in
    // place.
    chart.SpeedButton1->click();
    EXPECT_EQ(chart.Notebook->currentWidget(), chart.PageSetting);
    chart.lbxCurr->item(1)->setCheckState(Qt::Checked);
    chart.cbxData->setCurrentText(QStringLiteral("当前行"));
    chart.cbxGType->setCurrentText(QStringLiteral("柱形"));
    chart.BtnOK2->click();
    // Both fields are checked now, so the single series holds one value per field from row 1: 2.0
    // and 20.0.
    EXPECT_EQ(chart.shownSeries()[0].values, (QList<double>{2.0, 20.0}));
    EXPECT_EQ(row(), 1);
    auto* bars = qobject_cast<QBarSeries*>(chart.chart()->series().first());
    ASSERT_NE(bars, nullptr);
    // count gives the number of bar sets, here one for each field.
    EXPECT_EQ(bars->count(), 2);
    chart.cbxData->setCurrentText(QStringLiteral("最后一行"));
    chart.BtnOK2->click();
    // The null 数量 of the last record is drawn as 0.0, and reading that record moves the grid to
    // row 3.
    EXPECT_EQ(chart.shownSeries()[0].values, (QList<double>{0.0, 40.0}));
    EXPECT_EQ(row(), 3);
}

TEST_F(GridTools, ChartOverRecordsAndItsRefusals) {
    TFrmdbGridChart chart(grid_);
    chart.show();
    // Nothing is chosen yet. The X field is asked for before the Y field, and a refusal keeps the
    // settings page open.
    chart.BtnOK1->click();
    EXPECT_EQ(msgs_->lastText(), QStringLiteral("请设置X坐标字段"));
    EXPECT_EQ(chart.Notebook->currentWidget(), chart.PageSetting);

    // The X field is taken from the selected item, the Y fields from the checked ones.
    chart.lbx1X->item(0)->setSelected(true);
    chart.BtnOK1->click();
    EXPECT_EQ(msgs_->lastText(), QStringLiteral("请设置Y坐标字段"));

    // This list leaves out columns without numbers, so its item 1 is the fifth column of the grid.
    chart.lbx1Y->item(1)->setCheckState(Qt::Checked);  // 单价
    chart.cbxGType1->setCurrentText(QStringLiteral("线形"));
    chart.BtnOK1->click();
    ASSERT_EQ(chart.shownSeries().size(), 1);
    EXPECT_EQ(chart.shownSeries()[0].title, QStringLiteral("单价"));
    EXPECT_EQ(chart.shownSeries()[0].labels, (QStringList{"B01", "a02", "AB3", "ab4"}));
    // One point per record in grid order, with the X column supplying the labels.
    EXPECT_EQ(chart.shownSeries()[0].values, (QList<double>{10, 20, 30, 40}));
    auto* line = qobject_cast<QLineSeries*>(chart.chart()->series().first());
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->count(), 4);

    chart.SpeedButton1->click();
    // Removes the two earlier messages, so the text checked below comes from this click.
    msgs_->clear();
    chart.BtnOK2->click();
    EXPECT_EQ(msgs_->lastText(), QStringLiteral("请选择比较字段"));
}

TEST(GridToolsNoNumbers, ChartWithoutNumericColumns) {
    // This test has no fixture, so it installs its own recorder and has to remove it at the end.
    auto recorder = std::make_shared<MessageRecorder>();
    setMessages(recorder);
    // The codes look like numbers but are declared as text; the declared type decides what can be
    // charted.
    Grid g = makeGrid({{"Code", "编号", FieldType::String, {"1", "2"}}, {"Name", "名称", FieldType::String, {"a", "b"}}});
    QTableView view;
    view.setModel(g.model.get());
    ViewGrid grid(&view, g.columns);
    TFrmdbGridChart chart(&grid);
    chart.show();
    EXPECT_EQ(chart.lbx1Y->count(), 0);
    EXPECT_EQ(chart.lbxCurr->count(), 0);
    chart.lbx1X->item(1)->setSelected(true);
    chart.BtnOK1->click();
    // The X field is set, so the only message is the one about the Y field.
    EXPECT_EQ(recorder->texts(), QStringList{"请设置Y坐标字段"});
    setMessages(nullptr);
}
