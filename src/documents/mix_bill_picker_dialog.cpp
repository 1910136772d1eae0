/*
 * Shows the batching bills in a grid and hands the chosen one back through public members. Opening
 * the form or searching runs refresh, which queries the bills into rows_ and redraws the grid from
 * it. Confirming goes through BtOkClick, which uses the grid's current row as an index into rows_,
 * checks the typed quantity, fills the result members and accepts. A caller tells a pick from a
 * cancel by whether MixBillNo is empty.
 */
#include "documents/mix_bill_picker_dialog.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include "documents/line_pricing.h"
#include "documents/mix_bill_list.h"
#include "foundation/common.h"
#include "foundation/data_modules.h"
#include "foundation/failure_box.h"
#include "foundation/messages.h"
#include "shell/startup.h"

namespace qv {

namespace {

struct GridColumn {
    const char* field;
    const char* caption;
};
// The header captions and the cells in refresh both follow this order, so a column is moved or
// added in this one place. Each field must match a column name or alias selected by mixBillList.
const GridColumn kColumns[] = {{"BillNo", "单号"},         {"ProcGoodsId", "成品编号"}, {"GoodsName", "成品名称"},
                               {"ProcQty", "成品数量"},    {"ProcPrice", "成品单价"},   {"Dates", "日期"},
                               {"OriginalNo", "票号"},     {"Sums", "金额"}};

}  // namespace

TFrmSelectMixBill::TFrmSelectMixBill(QWidget* parent) : TFrmBaseD(parent) {
    setObjectName(QStringLiteral("FrmSelectMixBill"));
    setWindowTitle(QStringLiteral("调配料单"));
    resize(720, 420);
    auto* layout = new QVBoxLayout(this);
    auto* search = new QHBoxLayout;
    EditGoods = new QLineEdit(this);
    EditGoods->setObjectName(QStringLiteral("EditGoods"));
    EditOriginal = new QLineEdit(this);
    EditOriginal->setObjectName(QStringLiteral("EditOriginal"));
    BtFind = new QPushButton(QStringLiteral("查找(&F)"), this);
    BtFind->setObjectName(QStringLiteral("BtFind"));
    search->addWidget(new QLabel(QStringLiteral("成品编号或名称:"), this));
    search->addWidget(EditGoods, 1);
    search->addWidget(new QLabel(QStringLiteral("票号:"), this));
    search->addWidget(EditOriginal, 1);
    search->addWidget(BtFind);
    layout->addLayout(search);

    DBGrid1 = new QTableWidget(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setColumnCount(int(std::size(kColumns)));
    QStringList captions;
    for (const GridColumn& c : kColumns) captions << QString::fromUtf8(c.caption);
    DBGrid1->setHorizontalHeaderLabels(captions);
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGrid1->verticalHeader()->hide();
    layout->addWidget(DBGrid1, 1);

    auto* bar = new QHBoxLayout;
    bar->addWidget(new QLabel(QStringLiteral("本次配料成品数量:"), this));
    EditQty = new QLineEdit(QStringLiteral("1"), this);
    EditQty->setObjectName(QStringLiteral("EditQty"));
    EditQty->setMaxLength(20);
    bar->addWidget(EditQty);
    bar->addStretch(1);
    BtOk = new QPushButton(QStringLiteral("确定"), this);
    BtOk->setObjectName(QStringLiteral("BtOk"));
    BtCancel = new QPushButton(QStringLiteral("取消"), this);
    BtCancel->setObjectName(QStringLiteral("BtCancel"));
    bar->addWidget(BtOk);
    bar->addWidget(BtCancel);
    layout->addLayout(bar);

    // FormKeyDown compares its source with these three widgets to decide what Enter does. EditQty
    // is not bound here and has no branch there.
    bindFormKeys(DBGrid1);
    bindFormKeys(EditGoods);
    bindFormKeys(EditOriginal);
    connect(BtFind, &QPushButton::clicked, this, [this] { guardedAction([this] { refresh(); }); });
    connect(BtOk, &QPushButton::clicked, this, &TFrmSelectMixBill::BtOkClick);
    // The number is cleared before closing so that one left from an earlier pick cannot be read as
    // a choice.
    connect(BtCancel, &QPushButton::clicked, this, [this] {
        MixBillNo.clear();
        reject();
    });
    connect(DBGrid1, &QTableWidget::cellDoubleClicked, this, [this](int, int) { BtOkClick(); });
}

void TFrmSelectMixBill::InitForm() {
    TFrmBaseD::InitForm();
    MixBillNo.clear();
    // The search edits are not reset here, so the first listing already honours whatever text they
    // hold.
    guardedAction([this] { refresh(); });
    DBGrid1->setFocus();
}

void TFrmSelectMixBill::refresh() {
    // Grid row r shows rows_[r], and BtOkClick depends on that match. Sorting or filtering the
    // grid by itself would make it return a different bill from the one highlighted.
    rows_ = mixBillList(qv::db(), EditGoods->text(), EditOriginal->text());
    DBGrid1->setRowCount(int(rows_.size()));
    for (int r = 0; r < rows_.size(); ++r)
        for (int c = 0; c < int(std::size(kColumns)); ++c) {
            const QVariant v = rows_[r].value(QString::fromLatin1(kColumns[c].field));
            const QString text = v.typeId() == QMetaType::Double ? formatNumber(v.toDouble()) : v.toString();
            DBGrid1->setItem(r, c, new QTableWidgetItem(text));
        }
    // Selecting the first row gives OK and Enter a bill to take without a click.
    if (!rows_.isEmpty()) DBGrid1->selectRow(0);
}

bool TFrmSelectMixBill::FormKeyDown(QWidget* source, QKeyEvent* event) {
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (enter && source == DBGrid1) {
        BtOkClick();
        return true;
    }
    // Enter in a search edit only reruns the search and returns true, so the key does not go on to
    // the base class handling.
    if (enter && (source == EditGoods || source == EditOriginal)) {
        guardedAction([this] { refresh(); });
        return true;
    }
    return TFrmBaseD::FormKeyDown(source, event);
}

void TFrmSelectMixBill::BtOkClick() {
    const int r = DBGrid1->currentRow();
    // With no bills listed or no current row there is nothing to take, so the dialog closes like a
    // cancel.
    if (rows_.isEmpty() || r < 0 || r >= rows_.size()) {
        MixBillNo.clear();
        reject();
        return;
    }
    const auto qty = typedNumber(EditQty->text());
    // Text that is no number keeps the dialog open with the listed bill still current. A result
    // present but holding an invalid value passes this test and becomes 0 in ProductQty below.
    if (!qty) {
        ShowInfoMsg(QStringLiteral("'%1'不是有效的数值").arg(EditQty->text().trimmed()));
        return;
    }
    const Row& row = rows_[r];
    MixBillNo = row.value(QStringLiteral("BillNo")).toString();
    ProcQty = row.value(QStringLiteral("ProcQty")).toDouble();
    ProcPrice = row.value(QStringLiteral("ProcPrice")).toDouble();
    ProductQty = qty->isValid() ? qty->toDouble() : 0.0;
    accept();
}

}  // namespace qv
