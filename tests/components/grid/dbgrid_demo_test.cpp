// Renders the data grid over a small goods list to build/artifacts/
// dbgrid_demo.png: two-level titles, a frozen column, marked rows on the
// selected bar, check boxes and an open cell editor with its pick list.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QPainter>
#include <QTest>

#include "components/grid/dbgrid_editor_widget.h"
#include "components/grid/dbgrid_widget.h"
#include "foundation/dataset.h"

using namespace qv;

TEST(DBGridDemo, RendersToAPicture) {
    DataSet ds;
    // Covers name and type alone; the price format is set on its field afterwards, before the data
    // set is opened.
    auto def = [](const char* name, int type) {
        FieldDef f;
        f.name = QString::fromLatin1(name);
        f.type = type;
        return f;
    };
    ds.setFieldDefs({def("Code", QMetaType::QString), def("Name", QMetaType::QString), def("Unit", QMetaType::QString),
                     def("Price", QMetaType::Double), def("Qty", QMetaType::Double), def("Stop", QMetaType::Bool),
                     def("Dates", QMetaType::QDate)});
    ds.fieldDef(3).displayFormat = "0.00";
    ds.open();
    const char* names[] = {"螺丝钉", "六角螺母", "平垫圈", "弹簧垫圈", "膨胀螺栓", "自攻螺钉", "铆钉"};
    for (int r = 0; r < 7; ++r) {
        ds.append();
        // Padded with zeros to three digits, so r = 0 gives SP001.
        ds.setValue("Code", QString("SP%1").arg(r + 1, 3, 10, QLatin1Char('0')));
        ds.setValue("Name", QString::fromUtf8(names[r]));
        ds.setValue("Unit", r % 2 ? QStringLiteral("盒") : QStringLiteral("个"));
        ds.setValue("Price", 0.5 + r);
        ds.setValue("Qty", 10 * (r + 1));
        ds.setValue("Stop", r == 2 || r == 5);
        ds.setValue("Dates", QDate(2024, 3, 1 + r));
        ds.post();
    }
    ds.first();

    TWZDBGrid grid;
    grid.SetFixedColor(QColor(220, 232, 251));
    grid.SetOptions(grid.Options() | dgSelectedBar);
    grid.setDataSet(&ds);
    // An underscore parts a caption into two title levels. Neighbours with the same first part
    // share one band, so the second and third columns sit together under one heading, and the two
    // amount columns under another.
    grid.setColumns({{"Code", "编号", 60},
                                               {"Name", "商品_名称", 80},
                                               {"Unit", "商品_单位", 44},
                                               {"Price", "金额_单价", 56},
                                               {"Qty", "金额_数量", 56},
                                               {"Stop", "停用", 40},
                                               {"Dates", "日期", 86}});
    // Column 2 holds the unit. The list has to be set before the editor opens, as the editor's
    // style expected below depends on it.
    grid.Columns().Items(2)->SetPickList({"个", "盒", "箱"});
    grid.SetFrozenCols(1);
    grid.SetDefaultRowHeight(20);
    grid.resize(520, 250);
    grid.show();
    // A widget gets the keyboard focus only in the active window, so the activation comes before
    // setFocus().
    QApplication::setActiveWindow(&grid);
    grid.setFocus();
    // Two marked rows, and the editor open on the unit of the fourth.
    ds.setRecNo(2);
    // setRecNo counts from 1 while GridRowOf takes rows from 0, so this marks data row 1, the row
    // whose pixels are sampled at the end.
    grid.ToggleCurrentRow();
    ds.setRecNo(5);
    grid.ToggleCurrentRow();
    ds.setRecNo(4);
    // Selects the unit column, so ShowEditor opens on the cell with the pick list.
    grid.SetSelectedIndex(2);
    grid.ShowEditor();
    QApplication::processEvents();
    ASSERT_NE(grid.CellEditor(), nullptr);
    EXPECT_EQ(grid.CellEditor()->EditStyle(), TWZDBGridInplaceEdit::TEditStyle::esPickList);
    grid.CellEditor()->DropDown();
    ASSERT_TRUE(grid.CellEditor()->ListVisible());

    // Taken while the editor and its list are open and the two rows are marked; both pixel checks
    // read from this picture.
    const QImage picture = grid.grab().toImage();
    ASSERT_FALSE(picture.isNull());
    const QString dir = QCoreApplication::applicationDirPath() + "/../artifacts";
    // Creates missing parent folders as well, and an existing folder is no error.
    QDir().mkpath(dir);
    const QString file = dir + "/dbgrid_demo.png";
    ASSERT_TRUE(picture.save(file)) << file.toStdString();

    // Marked rows are painted on the selected bar, and the frozen column in
    // the grid's colour.
    const QRect marked = grid.CellRect(grid.GridColOf(3), grid.GridRowOf(1));
    // Two pixels in from the corner, to keep off the cell's edge.
    EXPECT_EQ(picture.pixelColor(marked.left() + 2, marked.top() + 2), QColor(0xE3, 0xE3, 0xE3));
    // The same marked row as above, but in the frozen column, which keeps the grid's colour even
    // though the row is marked.
    const QRect frozen = grid.CellRect(grid.GridColOf(0), grid.GridRowOf(1));
    EXPECT_EQ(picture.pixelColor(frozen.left() + 2, frozen.top() + 2), grid.Color());
    // Level 1 has the shared headings, and the first of them spans the name and the unit.
    EXPECT_EQ(grid.TitleTree().BandsAbove(1).first()->Text, "商品");
}
