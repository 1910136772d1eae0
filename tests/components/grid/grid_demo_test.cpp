// Renders a grid with two-level titles, a frozen column and an indicator
// column to build/artifacts/grid_demo.png, so the look can be checked by eye.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QStandardItemModel>

#include "components/grid/grid_widget.h"

using namespace qv;

TEST(GridDemo, RendersTwoLevelTitlesToAPicture) {
    QStandardItemModel model(6, 6);
    // The part before the underscore names a band that neighbouring columns share: "商品_名称" and
    // "商品_规格" sit under one "商品", while "编号" has none.
    const QStringList captions = {"编号", "商品_名称", "商品_规格", "数量", "金额_单价", "金额_合计"};
    model.setHorizontalHeaderLabels(captions);
    const char* names[] = {"螺丝钉", "六角螺母", "平垫圈", "弹簧垫圈", "膨胀螺栓", "自攻螺钉"};
    for (int r = 0; r < 6; ++r) {
        // Zero-padded to three digits, so the codes run from SP001 to SP006.
        model.setItem(r, 0, new QStandardItem(QString("SP%1").arg(r + 1, 3, 10, QLatin1Char('0'))));
        model.setItem(r, 1, new QStandardItem(QString::fromUtf8(names[r])));
        model.setItem(r, 2, new QStandardItem(QString("M%1").arg(4 + r * 2)));
        model.setItem(r, 3, new QStandardItem(QString::number(10 * (r + 1))));
        auto* price = new QStandardItem(QString::number(0.5 + r, 'f', 2));
        price->setTextAlignment(Qt::AlignRight);
        model.setItem(r, 4, price);
        // Price times quantity: for r = 2 that is 2.5 * 30, shown as "75.00".
        auto* sum = new QStandardItem(QString::number((0.5 + r) * 10 * (r + 1), 'f', 2));
        sum->setTextAlignment(Qt::AlignRight);
        model.setItem(r, 5, sum);
    }

    // Declared after the model, so the grid is destroyed first and never outlives the model it
    // shows.
    TWZCustomGrid grid;
    grid.SetIndicatorWidth(11);
    grid.SetFixedColor(QColor(242, 228, 185));
    grid.SetLineColor(QColor(128, 128, 128));
    grid.SetOptions(grid.Options() | goEditing | goColSizing);
    grid.setModel(&model);
    // The count must stay below the column count, here 7: the indicator plus six model columns.
    grid.SetFixedCols(2);  // the indicator and the code column
    grid.SetColWidths(1, 60);
    grid.SetColWidths(2, 90);
    // With the indicator as column 0, grid column 5 is model column 4, the unit price.
    grid.SetColWidths(5, 50);
    grid.resize(420, 260);
    grid.show();
    // Without the focus, the current cell would be painted as a selected one.
    QApplication::setActiveWindow(&grid);
    grid.setFocus();
    grid.SetCol(3);
    grid.SetRow(2);

    const QImage picture = grid.grab().toImage();
    ASSERT_FALSE(picture.isNull());
    // Relative to the executable, so the working directory doesn't matter; saving won't create the
    // folder, hence mkpath.
    const QString dir = QCoreApplication::applicationDirPath() + "/../artifacts";
    QDir().mkpath(dir);
    const QString file = dir + "/grid_demo.png";
    ASSERT_TRUE(picture.save(file)) << file.toStdString();

    // The title row holds two levels: bands over the group captions.
    EXPECT_EQ(grid.TitleTree().BandsAbove(1).first()->Text, "商品");
    // The title tree counts model columns without the indicator, so 4 is "金额_单价".
    EXPECT_EQ(grid.TitleTree().BandsAbove(4).first()->Text, "金额");
    EXPECT_GT(grid.TitleRowHeight(), 2 * QFontMetrics(grid.TitleFont()).height());
}
