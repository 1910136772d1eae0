/*
 * The chart dialog: a combo box picks the column, three buttons pick the kind, and each choice
 * ends in build(), which reads the caller's rows afresh and redraws the whole chart. The caller
 * sets Data, LabelField and the items between construction and exec(), since InitForm() draws the
 * first chart from them. Kind and ValueField, inherited from StatChart, hold the two choices
 * independently of each other.
 */
#include "queries/statistics/stat_chart_dialog.h"

#include <QBarCategoryAxis>
#include <QChart>
#include <QChartView>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include "components/export/chart_draw_ui.h"

namespace qv {

namespace {
QToolButton* kindButton(QWidget* parent, const char* name, const QString& text) {
    auto* b = new QToolButton(parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setText(text);
    return b;
}
}  // namespace

TFrmBaseChart::TFrmBaseChart(QWidget* parent) : TFrmBaseD(parent) {
    setObjectName(QStringLiteral("FrmBaseChart"));
    setWindowTitle(QStringLiteral("统计图"));
    setFixedSize(703, 462);
    auto* v = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("统计项目："), this));
    CmbItem = new QComboBox(this);
    CmbItem->setObjectName(QStringLiteral("CmbItem"));
    top->addWidget(CmbItem);
    SbtType1 = kindButton(this, "SbtType1", QStringLiteral("饼形"));
    SbtType2 = kindButton(this, "SbtType2", QStringLiteral("柱形"));
    SbtType3 = kindButton(this, "SbtType3", QStringLiteral("线形"));
    for (QToolButton* b : {SbtType1, SbtType2, SbtType3}) top->addWidget(b);
    top->addStretch(1);
    v->addLayout(top);
    DBChart = new QChartView(this);
    DBChart->setObjectName(QStringLiteral("DBChart"));
    DBChart->chart()->setTitle(QStringLiteral("统计图"));
    DBChart->chart()->setBackgroundBrush(Qt::white);
    v->addWidget(DBChart, 1);
    BtExit = new QPushButton(QStringLiteral("退出(&E)"), this);
    BtExit->setObjectName(QStringLiteral("BtExit"));
    // Keeps the Enter key from closing the dialog through this button, as QDialog would otherwise
    // let an auto-default button do.
    BtExit->setAutoDefault(false);
    v->addWidget(BtExit, 0, Qt::AlignRight);
    connect(SbtType1, &QToolButton::clicked, this, &TFrmBaseChart::SbtType1Click);
    connect(SbtType2, &QToolButton::clicked, this, &TFrmBaseChart::SbtType2Click);
    connect(SbtType3, &QToolButton::clicked, this, &TFrmBaseChart::SbtType3Click);
    connect(BtExit, &QPushButton::clicked, this, &QDialog::reject);
}

void TFrmBaseChart::InitForm() {
    TFrmBaseD::InitForm();
    // Only the combo box is left blank; ValueField still names the first item from setItems(), and
    // that is what the pie shows.
    CmbItem->setCurrentIndex(-1);
    SbtType1Click();
}

void TFrmBaseChart::build(ChartKind kind) {
    // Set before series(), which copies Kind into the points it returns.
    Kind = kind;
    shown_ = series(Data);
    QChart* c = DBChart->chart();
    // Axes of the previous kind would otherwise remain beside the new ones. removeAxis() hands
    // ownership back to the caller, hence the delete; axes() returns a list of its own, so
    // removing while looping is fine.
    for (QAbstractAxis* a : c->axes()) {
        c->removeAxis(a);
        delete a;
    }
    drawChartSeries(c, {shown_}, false);
    if (kind != ChartKind::Pie && !c->series().isEmpty()) {
        // Bars and lines read their labels along the bottom.
        c->createDefaultAxes();
        // The default axes serve for the vertical scale only. The horizontal one is replaced by a
        // category axis with the row labels, and each series must be attached to it to be placed
        // along it.
        auto* x = new QBarCategoryAxis;
        x->append(shown_.labels);
        for (QAbstractAxis* a : c->axes(Qt::Horizontal)) {
            c->removeAxis(a);
            delete a;
        }
        c->addAxis(x, Qt::AlignBottom);
        for (QAbstractSeries* s : c->series()) s->attachAxis(x);
    }
}

void TFrmBaseChart::SbtType1Click() { build(ChartKind::Pie); }
void TFrmBaseChart::SbtType2Click() { build(ChartKind::Bar); }
void TFrmBaseChart::SbtType3Click() { build(ChartKind::Line); }

TFrmGoodsStatChart::TFrmGoodsStatChart(QWidget* parent) : TFrmBaseChart(parent) {
    setObjectName(QStringLiteral("FrmGoodsStatChart"));
    CmbItem->addItems({QStringLiteral("数量"), QStringLiteral("金额")});
    // activated is sent only when the user picks an entry, so callers can clear and refill
    // CmbItem, and InitForm() can reset it, without drawing a chart.
    connect(CmbItem, &QComboBox::activated, this, &TFrmGoodsStatChart::CmbItemChange);
}

void TFrmGoodsStatChart::CmbItemChange(int index) {
    chooseItem(index);
    build(Kind);
}

}  // namespace qv
