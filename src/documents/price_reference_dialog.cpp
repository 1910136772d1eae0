/*
 * Lets the user pick one of a goods item's known prices for a document line. InitForm runs the
 * query and fills the grid from rows_, and BtOkClick, reached by button, double click or Enter,
 * copies the chosen row's price into ChosenPrice and accepts. Grid and rows_ are matched by row
 * number alone, so they must stay in the same order.
 */
#include "documents/price_reference_dialog.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableView>
#include <QVBoxLayout>

#include "foundation/common.h"
#include "foundation/data_modules.h"

namespace qv {

TFrmAboutPrice::TFrmAboutPrice(QWidget* parent) : TFrmBaseD(parent) {
    setObjectName(QStringLiteral("FrmAboutPrice"));
    setWindowTitle(QStringLiteral("选择单价"));
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor(220, 232, 251));
    setPalette(pal);

    auto* layout = new QVBoxLayout(this);
    auto* header = new QFormLayout;
    auto edit = [this, header](const char* name, const QString& label) {
        auto* e = new QLineEdit(this);
        e->setObjectName(QString::fromLatin1(name));
        e->setReadOnly(true);
        header->addRow(label, e);
        return e;
    };
    EditCode = edit("EditCode", QStringLiteral("商品编码："));
    EditName = edit("EditName", QStringLiteral("商品名称："));
    EditStd = edit("EditStd", QStringLiteral("商品规格："));
    EditClientName = edit("EditClientName", QStringLiteral("客户名称："));
    layout->addLayout(header);

    TblDetail = new QStandardItemModel(0, 4, this);
    TblDetail->setHorizontalHeaderLabels(
        {QStringLiteral("价格类型"), QStringLiteral("单价"), QStringLiteral("日期"), QStringLiteral("单号")});
    DBGrid1 = new QTableView(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setModel(TblDetail);
    DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    DBGrid1->verticalHeader()->setVisible(false);
    DBGrid1->horizontalHeader()->setStyleSheet(
        QStringLiteral("QHeaderView::section { background-color: rgb(242,228,185); }"));
    DBGrid1->setMinimumSize(460, 220);
    layout->addWidget(DBGrid1, 1);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    BtOk = new QPushButton(QStringLiteral("选中(&O)"), this);
    BtOk->setObjectName(QStringLiteral("BtOk"));
    BtClose = new QPushButton(QStringLiteral("取消(&C)"), this);
    BtClose->setObjectName(QStringLiteral("BtClose"));
    // A button in a dialog is auto-default, so Enter could press it; switching that off leaves
    // Enter to FormKeyDown.
    for (QPushButton* b : {BtOk, BtClose}) {
        b->setAutoDefault(false);
        buttons->addWidget(b);
    }
    layout->addLayout(buttons);

    bindFormKeys(DBGrid1);
    connect(BtOk, &QPushButton::clicked, this, &TFrmAboutPrice::BtOkClick);
    connect(BtClose, &QPushButton::clicked, this, &QDialog::reject);
    connect(DBGrid1, &QTableView::doubleClicked, this, &TFrmAboutPrice::BtOkClick);
}

// The query uses GoodsCode, PartnerCode and PriceMode as they stand now, so setting them later has
// no effect on the list.
void TFrmAboutPrice::InitForm() {
    TFrmBaseD::InitForm();
    rows_ = PriceReference(db()).rows(GoodsCode, PartnerCode, PriceMode);
    // removeRows keeps the column titles set in the constructor, which clear() would drop.
    TblDetail->removeRows(0, TblDetail->rowCount());
    for (const PriceReferenceRow& r : rows_) {
        // The cells follow the order of the header labels: kind, price, date, number.
        QList<QStandardItem*> cells{new QStandardItem(r.title), new QStandardItem(formatNumber(r.price)),
                                    new QStandardItem(r.dates.isValid() ? dateText(r.dates.date()) : QString()),
                                    new QStandardItem(r.billNo)};
        cells[1]->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        TblDetail->appendRow(cells);
    }
    // The cursor stands on the last row added.
    if (!rows_.isEmpty()) DBGrid1->selectRow(int(rows_.size()) - 1);
    DBGrid1->setFocus();
}

// The price comes from rows_, not from the cell, so formatting for display cannot change it. With
// no current row the dialog stays open and ChosenPrice keeps its value.
void TFrmAboutPrice::BtOkClick() {
    const int row = DBGrid1->currentIndex().isValid() ? DBGrid1->currentIndex().row() : -1;
    if (row < 0 || row >= rows_.size()) return;
    ChosenPrice = rows_[row].price;
    accept();
}

bool TFrmAboutPrice::FormKeyDown(QWidget* source, QKeyEvent* event) {
    // The main Enter key and the one on the number pad arrive as different key codes, so both are
    // tested.
    if (source == DBGrid1 && (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)) {
        BtOkClick();
        return true;
    }
    return TFrmBaseD::FormKeyDown(source, event);
}

}  // namespace qv
