/*
 * Builds a fixed-size window around a read-only grid and fills it from one query. The constructor
 * wires dataset, model and view together once; OpenStock then loads the rows of the goods asked
 * for, and done closes the dataset when the dialog ends. The dataset, the model and the widgets
 * are children of the dialog, so they live exactly as long as it does.
 */
#include "masterdata/goods_stock_dialog.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

#include "masterdata/goods_picker_query.h"
#include "foundation/data_modules.h"
#include "foundation/dataset_model.h"
#include "foundation/sql_dataset.h"

namespace qv {

TFrmShowStock::TFrmShowStock(QWidget* parent) : TFrmBaseD(parent) {
    setObjectName(QStringLiteral("FrmShowStock"));
    setWindowTitle(QStringLiteral("查看库存"));
    setFixedSize(234, 170);
    ADOqStock = new SqlDataSet(this);
    ADOqStock->setObjectName(QStringLiteral("ADOqStock"));
    auto field = [](const QString& name, int type, int size) {
        FieldDef d;
        d.name = name;
        d.type = type;
        d.size = size;
        return d;
    };
    ADOqStock->declareFields({field(QStringLiteral("GoodsId"), QMetaType::QString, 15),
                              field(QStringLiteral("StorageName"), QMetaType::QString, 0),
                              field(QStringLiteral("Quantity"), QMetaType::Double, 0)});
    ADOqStock->setReadOnly(true);
    DataSource1 = new DataSetModel(ADOqStock, this);
    DataSource1->setReadOnly(true);
    // These columns bind by field name, so a field renamed in the declaration above has to be
    // renamed here and in the query result too.
    DataSource1->setColumns({{QStringLiteral("GoodsId"), QStringLiteral("商品编码"), 80},
                             {QStringLiteral("StorageName"), QStringLiteral("仓库"), 80},
                             {QStringLiteral("Quantity"), QStringLiteral("数量"), 60}});

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    DBGrid1 = new QTableView(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setModel(DataSource1);
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGrid1->verticalHeader()->hide();
    DBGrid1->horizontalHeader()->setStretchLastSection(true);
    // The widths travel as title size hints without a height.
    DBGrid1->horizontalHeader()->setMinimumHeight(DBGrid1->fontMetrics().height() + 8);
    layout->addWidget(DBGrid1, 1);
    auto* bar = new QHBoxLayout;
    bar->addStretch(1);
    BitBtn1 = new QPushButton(QStringLiteral("退出(&E)"), this);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    BitBtn1->setAutoDefault(false);
    bar->addWidget(BitBtn1);
    layout->addLayout(bar);
    // QDialog::reject calls the virtual done, so this button also closes the dataset through the
    // override below.
    connect(BitBtn1, &QPushButton::clicked, this, &QDialog::reject);
}

void TFrmShowStock::OpenStock(const QString& goodsId) {
    // Closed first because the dialog may still hold the rows of a goods shown earlier.
    ADOqStock->close();
    const GoodsQuery q = goodsStockQuery(goodsId);
    ADOqStock->open(db(), q.sql, q.params);
}

void TFrmShowStock::InitForm() {
    TFrmBaseD::InitForm();
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, QColor(255, 242, 222));
    setPalette(p);
    // Copies the model's widths to the view. The last column is stretched, so it fills the space
    // the first two leave instead of keeping its 60.
    for (int c = 0; c < DataSource1->columnCount(); ++c)
        DBGrid1->setColumnWidth(c, DataSource1->columnWidth(c));
}

void TFrmShowStock::done(int result) {
    ADOqStock->close();
    TFrmBaseD::done(result);
}

}  // namespace qv
