/*
 * Lets the user pick columns of a grid on one page and shows the resulting chart on a second one.
 * Each showing refills the column lists through fill(); either OK button then reads the choices,
 * builds ChartSeriesData from the grid's source and hands it to showSeries, which remembers and
 * draws it. Lists and grid are tied together by column title alone, so each click looks the titles
 * up again with ColumnByTitle. The combo texts go unchanged to chartKindOf and chartValueModeOf.
 */
#include "components/export/grid_chart_window.h"

#include "components/export/chart_draw_ui.h"

#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLegendMarker>
#include <QLineSeries>
#include <QListWidget>
#include <QPainter>
#include <QPieSeries>
#include <QPieSlice>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QStackedWidget>
#include <QTableView>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include "components/export/view_grid_ui.h"
#include "components/report/report_renderer_ui.h"
#include "foundation/messages.h"

namespace qv {

namespace {

QListWidget* checkList(QWidget* parent, const char* name) {
    auto* l = new QListWidget(parent);
    l->setObjectName(QString::fromLatin1(name));
    l->setSelectionMode(QAbstractItemView::ExtendedSelection);
    return l;
}

QComboBox* typeCombo(QWidget* parent, const char* name, const QString& initial) {
    auto* c = new QComboBox(parent);
    c->setObjectName(QString::fromLatin1(name));
    // These texts must stay equal to those chartKindOf compares with, or the OK buttons return
    // without drawing.
    c->addItems({QStringLiteral("柱形"), QStringLiteral("线形"), QStringLiteral("饼形")});
    c->setCurrentText(initial);
    return c;
}

QToolButton* flatButton(QWidget* parent, const char* name, const QString& text) {
    auto* b = new QToolButton(parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setText(text);
    b->setAutoRaise(true);
    return b;
}

}  // namespace

TFrmdbGridChart::TFrmdbGridChart(ViewGrid* grid, QWidget* parent) : QDialog(parent), grid_(grid) {
    setObjectName(QStringLiteral("FrmdbGridChart"));
    setWindowTitle(QStringLiteral("图形分析表"));
    resize(640, 460);

    Notebook = new QStackedWidget(this);
    PageSetting = new QWidget(Notebook);
    PageSetting->setObjectName(QStringLiteral("Setting"));
    PageResult = new QWidget(Notebook);
    PageResult->setObjectName(QStringLiteral("Result"));
    Notebook->addWidget(PageSetting);
    Notebook->addWidget(PageResult);

    // "方式一": one series per numeric column over all records.
    auto* group1 = new QGroupBox(QStringLiteral("方式一 "), PageSetting);
    lbx1X = new QListWidget(group1);
    lbx1X->setObjectName(QStringLiteral("lbx1X"));
    lbx1X->setSelectionMode(QAbstractItemView::SingleSelection);
    lbx1Y = checkList(group1, "lbx1Y");
    cbxGType1 = typeCombo(group1, "cbxGType1", QStringLiteral("柱形"));
    BtnOK1 = new QPushButton(QStringLiteral("确定"), group1);
    BtnOK1->setObjectName(QStringLiteral("BtnOK1"));
    auto* g1 = new QVBoxLayout(group1);
    auto* axes = new QHBoxLayout;
    auto* xCol = new QVBoxLayout;
    xCol->addWidget(new QLabel(QStringLiteral("X坐标"), group1));
    xCol->addWidget(lbx1X);
    auto* yCol = new QVBoxLayout;
    yCol->addWidget(new QLabel(QStringLiteral("Y坐标"), group1));
    yCol->addWidget(lbx1Y);
    axes->addLayout(xCol);
    axes->addLayout(yCol);
    g1->addLayout(axes);
    auto* type1 = new QHBoxLayout;
    type1->addWidget(new QLabel(QStringLiteral("图表类型："), group1));
    type1->addWidget(cbxGType1, 1);
    type1->addWidget(BtnOK1);
    g1->addLayout(type1);

    // "方式二": one series comparing columns.
    auto* group2 = new QGroupBox(QStringLiteral("方式二"), PageSetting);
    lbxCurr = checkList(group2, "lbxCurr");
    cbxGType = typeCombo(group2, "cbxGType", QStringLiteral("饼形"));
    cbxData = new QComboBox(group2);
    cbxData->setObjectName(QStringLiteral("cbxData"));
    // chartValueModeOf compares with these same texts; one it does not know becomes None, which
    // charts 0 for each column.
    cbxData->addItems({QStringLiteral("最后一行"), QStringLiteral("当前行"), QStringLiteral("合计")});
    cbxData->setCurrentText(QStringLiteral("最后一行"));
    BtnOK2 = new QPushButton(QStringLiteral("确定"), group2);
    BtnOK2->setObjectName(QStringLiteral("BtnOK2"));
    auto* g2 = new QVBoxLayout(group2);
    g2->addWidget(new QLabel(QStringLiteral("当前比较字段"), group2));
    g2->addWidget(lbxCurr);
    auto* type2 = new QHBoxLayout;
    type2->addWidget(new QLabel(QStringLiteral("图表类型："), group2));
    type2->addWidget(cbxGType, 1);
    g2->addLayout(type2);
    auto* data2 = new QHBoxLayout;
    data2->addWidget(new QLabel(QStringLiteral("数据："), group2));
    data2->addWidget(cbxData, 1);
    g2->addLayout(data2);
    g2->addWidget(BtnOK2);

    // Only the first group stretches, so extra width goes to its two axis lists.
    auto* setting = new QHBoxLayout(PageSetting);
    setting->addWidget(group1, 1);
    setting->addWidget(group2);

    // The result page.
    auto* bar = new QToolBar(PageResult);
    BtnClose = flatButton(bar, "BtnClose", QStringLiteral("取消退出"));
    BtnPrint = flatButton(bar, "BtnPrint", QStringLiteral("打印"));
    SpeedButton1 = flatButton(bar, "SpeedButton1", QStringLiteral("上一页"));
    bar->addWidget(BtnClose);
    bar->addWidget(BtnPrint);
    bar->addWidget(SpeedButton1);
    dbchart = new QChartView(PageResult);
    dbchart->setObjectName(QStringLiteral("dbchart"));
    dbchart->setRenderHint(QPainter::Antialiasing);
    QChart* c = dbchart->chart();
    c->setTitle(QStringLiteral("图形分析"));
    c->legend()->setAlignment(Qt::AlignRight);
    c->setBackgroundRoundness(0);
    auto* result = new QVBoxLayout(PageResult);
    result->addWidget(bar);
    result->addWidget(dbchart, 1);

    auto* main = new QVBoxLayout(this);
    main->addWidget(Notebook);

    connect(BtnOK1, &QPushButton::clicked, this, &TFrmdbGridChart::BtnOK1Click);
    connect(BtnOK2, &QPushButton::clicked, this, &TFrmdbGridChart::BtnOK2Click);
    connect(BtnClose, &QToolButton::clicked, this, &QDialog::reject);
    connect(BtnPrint, &QToolButton::clicked, this, &TFrmdbGridChart::BtnPrintClick);
    // Going back only switches the page; fill() is not run, so the lists keep their selection and
    // checks.
    connect(SpeedButton1, &QToolButton::clicked, this, [this] { Notebook->setCurrentWidget(PageSetting); });
}

QChart* TFrmdbGridChart::chart() const { return dbchart->chart(); }

void TFrmdbGridChart::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Refilling on show picks up columns changed since the last showing, and drops earlier checks
    // along with the old items.
    fill();
}

void TFrmdbGridChart::fill() {
    lbx1X->clear();
    lbx1Y->clear();
    lbxCurr->clear();
    for (int p = 0; p < grid_->columnCount(); ++p) {
        const ExportColumn col = grid_->column(p);
        if (!col.visible) continue;
        lbx1X->addItem(col.title);
        if (isNumericType(col.type)) {
            // Both lists get the same titles in the same order, so one row number means the same
            // column in both, and BtnOK1Click counts on that. With visible columns Name, Price and
            // Qty, of which the last two are numeric, row 0 is Price and row 1 is Qty. The item
            // adds itself to the list given to its constructor, and that list owns it.
            for (QListWidget* l : {lbx1Y, lbxCurr}) {
                auto* item = new QListWidgetItem(col.title, l);
                item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
                item->setCheckState(Qt::Unchecked);
            }
        }
    }
    Notebook->setCurrentWidget(PageSetting);
}

void TFrmdbGridChart::BtnOK1Click() {
    const QList<QListWidgetItem*> xs = lbx1X->selectedItems();
    if (xs.isEmpty()) {
        ShowInfoMsg(QStringLiteral("请设置X坐标字段"));
        return;
    }
    // This is a position in the grid, not a row of the list; a negative one makes the loop below
    // skip every Y column.
    const int xPos = grid_->ColumnByTitle(xs.first()->text());
    Notebook->setCurrentWidget(PageResult);
    ChartKind kind;
    QList<ChartSeriesData> series;
    const ExportSource src = grid_->source();
    for (int i = 0; i < lbx1Y->count(); ++i) {
        if (lbx1Y->item(i)->checkState() != Qt::Checked) continue;
        const int yPos = grid_->ColumnByTitle(lbxCurr->count() > i ? lbxCurr->item(i)->text() : lbx1Y->item(i)->text());
        if (yPos < 0 || xPos < 0) continue;
        if (!chartKindOf(cbxGType1->currentText(), &kind)) return;
        ChartSeriesData s = seriesOverRecords(src, grid_->column(xPos), grid_->column(yPos), kind);
        s.title = lbx1Y->item(i)->text();
        series << s;
    }
    // An empty list is passed on too, so that shown_ does not keep the series of an earlier chart.
    showSeries(series, false);
    if (series.isEmpty()) ShowInfoMsg(QStringLiteral("请设置Y坐标字段"));
}

void TFrmdbGridChart::BtnOK2Click() {
    ChartKind kind;
    if (!chartKindOf(cbxGType->currentText(), &kind)) return;
    if (lbxCurr->selectedItems().isEmpty()) {
        ShowInfoMsg(QStringLiteral("请选择比较字段"));
        return;
    }
    ChartSeriesData s;
    s.kind = kind;
    const ExportSource src = grid_->source();
    const ChartValueMode mode = chartValueModeOf(cbxData->currentText());
    // Collects where the readings would leave the grid, while each of them still starts from the
    // unchanged current row; the grid itself moves only after the loop. With 10 records and row 3
    // current, the last-record and sum modes turn this into 9, and the current-record mode leaves
    // it at 3.
    int row = grid_->currentRow();
    for (int i = 0; i < lbxCurr->count(); ++i) {
        if (lbxCurr->item(i)->checkState() != Qt::Checked) continue;
        const int pos = grid_->ColumnByTitle(lbxCurr->item(i)->text());
        if (pos < 0) continue;
        // Label and value are added as a pair, so a skipped column leaves the two lists the same
        // length.
        s.labels << lbxCurr->item(i)->text();
        s.values << chartColumnValue(src, grid_->column(pos).fieldName, mode, grid_->currentRow(), &row);
    }
    // Reading the last record or the sum leaves the grid on the last record.
    if (row != grid_->currentRow()) grid_->setCurrentRow(row);
    Notebook->setCurrentWidget(PageResult);
    showSeries({s}, true);
}

void TFrmdbGridChart::showSeries(const QList<ChartSeriesData>& series, bool comparison) {
    // The copy lets shownSeries() report the data behind the chart.
    shown_ = series;
    drawChartSeries(chart(), series, comparison);
}

void TFrmdbGridChart::BtnPrintClick() {
    QPrinter printer;
    QPrintDialog dlg(&printer, this);
    // mayPrintTo is asked after the dialog, since the user may have chosen another printer there.
    if (dlg.exec() != QDialog::Accepted || !report::mayPrintTo(printer)) return;
    // Declared after the printer, the painter is destroyed first and ends the print job while the
    // printer still exists.
    QPainter painter(&printer);
    // Without a target rectangle render() fits the view to the page and keeps its proportions.
    dbchart->render(&painter);
}

void ShowGridChart(ViewGrid* grid) {
    // The window that holds the grid's view becomes the parent, which keeps the dialog above it.
    // exec() returns once the dialog is closed, and the dialog with its widgets ends with this
    // function.
    TFrmdbGridChart dlg(grid, grid && grid->view() ? grid->view()->window() : nullptr);
    dlg.exec();
}

}  // namespace qv
