#include "documents/mix_bill_picker_dialog.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>

#include "documents/line_pricing.h"
#include "foundation/common.h"
#include "foundation/condition.h"
#include "foundation/data_modules.h"
#include "foundation/failure_box.h"
#include "foundation/messages.h"

namespace qv {

TFrmSelectMixBill::TFrmSelectMixBill(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("FrmSelectMixBill"));
    setWindowTitle(QStringLiteral("调配料单"));
    EditGoods = new QLineEdit(this);
    EditGoods->setObjectName(QStringLiteral("EditGoods"));
    EditOriginal = new QLineEdit(this);
    EditOriginal->setObjectName(QStringLiteral("EditOriginal"));
    DBGrid1 = new QTableWidget(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setColumnCount(7);
    DBGrid1->setHorizontalHeaderLabels({QStringLiteral("配料单号"), QStringLiteral("成品编码"),
                                        QStringLiteral("成品名称"), QStringLiteral("成品数量"),
                                        QStringLiteral("成品单价"), QStringLiteral("日期"), QStringLiteral("票号")});
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGrid1->verticalHeader()->setDefaultSectionSize(20);
    DBGrid1->installEventFilter(this);
    EditQty = new QLineEdit(QStringLiteral("1"), this);
    EditQty->setObjectName(QStringLiteral("EditQty"));
    BtOk = new QPushButton(QStringLiteral("确定"), this);
    BtOk->setObjectName(QStringLiteral("BtOk"));
    BtCancel = new QPushButton(QStringLiteral("取消"), this);
    BtCancel->setObjectName(QStringLiteral("BtCancel"));

    auto* top = new QGridLayout;
    top->addWidget(new QLabel(QStringLiteral("成品编码或名称:"), this), 0, 0);
    top->addWidget(EditGoods, 0, 1);
    top->addWidget(new QLabel(QStringLiteral("票号:"), this), 0, 2);
    top->addWidget(EditOriginal, 0, 3);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(new QLabel(QStringLiteral("本次配料成品数量:"), this));
    bottom->addWidget(EditQty);
    bottom->addStretch(1);
    bottom->addWidget(BtOk);
    bottom->addWidget(BtCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(DBGrid1, 1);
    layout->addLayout(bottom);
    resize(640, 400);

    connect(EditGoods, &QLineEdit::textChanged, this, [this] { reload(); });
    connect(EditOriginal, &QLineEdit::textChanged, this, [this] { reload(); });
    connect(BtOk, &QPushButton::clicked, this, [this] {
        if (rows_.isEmpty()) {
            reject();
            return;
        }
        choose(qMax(0, DBGrid1->currentRow()));
    });
    connect(BtCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(DBGrid1, &QTableWidget::cellDoubleClicked, this, [this](int row) { choose(row); });
    reload();
}

void TFrmSelectMixBill::reload() {
    Condition c;
    if (const QString g = EditGoods->text().trimmed(); !g.isEmpty())
        c.addClause(QStringLiteral("(a.ProcGoodsId LIKE %1 ESCAPE '\\' OR b.Name LIKE %1 ESCAPE '\\')")
                        .arg(c.bind(likeContains(g))));
    if (const QString o = EditOriginal->text().trimmed(); !o.isEmpty())
        c.addClause(QStringLiteral("a.OriginalNo LIKE %1 ESCAPE '\\'").arg(c.bind(likeContains(o))));
    guardedAction([&] {
        rows_ = db().rows(QStringLiteral("SELECT a.BillNo, a.ProcGoodsId, a.ProcQty, a.ProcPrice, b.Name AS GoodsName, "
                                         "a.Dates, a.OriginalNo, SUM(c.Sums) AS Sums FROM GoodsMix a "
                                         "JOIN DetailGsMix c ON a.BillNo = c.BillNo "
                                         "LEFT JOIN Goods b ON a.ProcGoodsId = b.Id") +
                              c.whereClause() +
                              QStringLiteral(" GROUP BY a.BillNo, a.ProcGoodsId, a.ProcPrice, a.ProcQty, b.Name, "
                                             "a.Dates, a.OriginalNo ORDER BY a.BillNo"),
                          c.params);
    });
    DBGrid1->setRowCount(rows_.size());
    static const char* const kShown[] = {"BillNo", "ProcGoodsId", "GoodsName", "ProcQty", "ProcPrice", "Dates",
                                         "OriginalNo"};
    for (int r = 0; r < rows_.size(); ++r)
        for (int i = 0; i < 7; ++i) {
            const QVariant v = rows_[r].value(QString::fromLatin1(kShown[i]));
            const bool number = v.typeId() == QMetaType::Double || v.typeId() == QMetaType::LongLong;
            DBGrid1->setItem(r, i, new QTableWidgetItem(number ? formatNumber(v.toDouble()) : v.toString()));
        }
    if (!rows_.isEmpty()) DBGrid1->selectRow(0);
}

bool TFrmSelectMixBill::eventFilter(QObject* watched, QEvent* event) {
    if (watched == DBGrid1 && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            BtOk->click();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TFrmSelectMixBill::choose(int row) {
    if (row < 0 || row >= rows_.size()) return;
    const auto qty = typedNumber(EditQty->text());
    if (!qty) {
        ShowInfoMsg(NotANumberText(EditQty->text()));
        return;
    }
    const Row& r = rows_[row];
    MixBillNo = r.value(QStringLiteral("BillNo")).toString();
    ProcQty = r.value(QStringLiteral("ProcQty")).toDouble();
    ProcPrice = r.value(QStringLiteral("ProcPrice")).toDouble();
    ProductQty = qty->isValid() ? qty->toDouble() : 0;
    accept();
}

}  // namespace qv
