/*
 * Lets the user pick a recipe and a quantity from a grid filled through RecipeChoice. Opening the
 * dialog or pressing the find button queries the database into all_; showRows then copies what is
 * to be seen into shown_ and the grid. Typing in EditNo filters all_ in memory without a query. A
 * choice made by OK, Enter in the grid or a double click goes through choose, which fills the
 * public Mix fields before the dialog is accepted.
 */
#include "documents/recipe_chooser_dialog.h"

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
#include "documents/recipe_choice.h"
#include "foundation/common.h"
#include "foundation/data_modules.h"
#include "foundation/db_error.h"
#include "foundation/messages.h"

namespace qv {

namespace {

const QColor kPanelColor(220, 232, 251);
const QColor kFixedColor(242, 228, 185);

void paint(QWidget* w, const QColor& c) {
    QPalette p = w->palette();
    p.setColor(QPalette::Window, c);
    w->setPalette(p);
    w->setAutoFillBackground(true);
}

bool isEnter(const QKeyEvent* e) { return e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter; }

}  // namespace

TFrmSelectMixBill::TFrmSelectMixBill(QWidget* parent) : TFrmBaseD(parent) {
    setObjectName(QStringLiteral("FrmSelectMixBill"));
    setWindowTitle(QStringLiteral("调配料单"));
    resize(600, 420);
    auto* panel = new QWidget(this);
    panel->setObjectName(QStringLiteral("Panel1"));
    Label1 = new QLabel(QStringLiteral("成品编码/名称:"), panel);
    EditProcGoods = new QLineEdit(panel);
    EditProcGoods->setObjectName(QStringLiteral("EditProcGoods"));
    Label2 = new QLabel(QStringLiteral("单号/自编号:"), panel);
    EditNo = new QLineEdit(panel);
    EditNo->setObjectName(QStringLiteral("EditNo"));
    bt_find = new QPushButton(QStringLiteral("查询"), panel);
    bt_find->setObjectName(QStringLiteral("bt_find"));
    auto* top = new QHBoxLayout(panel);
    top->addWidget(Label1);
    top->addWidget(EditProcGoods, 1);
    top->addWidget(Label2);
    top->addWidget(EditNo, 1);
    top->addWidget(bt_find);

    dbgrid1 = new QTableWidget(0, 5, this);
    dbgrid1->setObjectName(QStringLiteral("dbgrid1"));
    dbgrid1->setHorizontalHeaderLabels({QStringLiteral("成品编码"), QStringLiteral("成品名称"), QStringLiteral("单号"),
                                        QStringLiteral("自编号"), QStringLiteral("成品数量")});
    dbgrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    dbgrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    dbgrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    dbgrid1->verticalHeader()->setDefaultSectionSize(20);
    QPalette hp = dbgrid1->horizontalHeader()->palette();
    hp.setColor(QPalette::Button, kFixedColor);
    hp.setColor(QPalette::Window, kFixedColor);
    dbgrid1->horizontalHeader()->setPalette(hp);

    Label3 = new QLabel(QStringLiteral("本次配料成品数量:"), this);
    // Starting at 1 satisfies the number check in choose when a caller hides this edit; MixQty
    // then comes out as 1.
    EditQty = new QLineEdit(QStringLiteral("1"), this);
    EditQty->setObjectName(QStringLiteral("EditQty"));
    bt_ok = new QPushButton(QStringLiteral("确定"), this);
    bt_ok->setObjectName(QStringLiteral("bt_ok"));
    bt_cancel = new QPushButton(QStringLiteral("取消"), this);
    bt_cancel->setObjectName(QStringLiteral("bt_cancel"));
    // Push buttons in a dialog are auto-default in Qt, so Enter in an edit could press one of
    // them; Enter is left to FormKeyDown instead.
    for (QPushButton* b : {bt_find, bt_ok, bt_cancel}) b->setAutoDefault(false);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(Label3);
    bottom->addWidget(EditQty);
    bottom->addStretch(1);
    bottom->addWidget(bt_ok);
    bottom->addWidget(bt_cancel);
    auto* main = new QVBoxLayout(this);
    main->addWidget(panel);
    main->addWidget(dbgrid1, 1);
    main->addLayout(bottom);

    connect(bt_find, &QPushButton::clicked, this, &TFrmSelectMixBill::bt_findClick);
    connect(bt_ok, &QPushButton::clicked, this, &TFrmSelectMixBill::bt_okClick);
    connect(bt_cancel, &QPushButton::clicked, this, &TFrmSelectMixBill::bt_cancelClick);
    connect(dbgrid1, &QTableWidget::cellDoubleClicked, this, [this](int row, int) { dbgrid1DblClick(row); });
    connect(EditNo, &QLineEdit::textChanged, this, [this] { filterByGoods(); });
    for (QWidget* w : std::initializer_list<QWidget*>{EditProcGoods, EditNo, dbgrid1, EditQty}) bindFormKeys(w);
    paint(this, kPanelColor);
    paint(panel, kPanelColor);
}

// If the query fails, the error is reported and the dialog still opens, with all_ as it was
// before, which is empty on first use.
void TFrmSelectMixBill::InitForm() {
    TFrmBaseD::InitForm();
    try {
        all_ = RecipeChoice(db()).recipes();
    } catch (const DbError& e) {
        messages().error(e.fullText());
    }
    showRows(all_);
    EditProcGoods->setFocus();
}

// Row r of the grid is entry r of shown_, and choose relies on that to look up a recipe. Both must
// change together; sorting the grid alone would make it return the wrong one.
void TFrmSelectMixBill::showRows(const QList<Row>& rows) {
    shown_ = rows;
    // Dropping to zero rows first removes the old cells and the old current row, so an empty
    // result leaves no current row.
    dbgrid1->setRowCount(0);
    dbgrid1->setRowCount(rows.size());
    for (int r = 0; r < rows.size(); ++r) {
        const Row& m = rows[r];
        const QStringList cells{m.value(QStringLiteral("ProcGoodsId")).toString(),
                                m.value(QStringLiteral("GoodsName")).toString(), m.value(QStringLiteral("BillNo")).toString(),
                                m.value(QStringLiteral("OriginalNo")).toString(),
                                formatNumber(m.value(QStringLiteral("ProcQty")).toDouble())};
        for (int c = 0; c < cells.size(); ++c) dbgrid1->setItem(r, c, new QTableWidgetItem(cells[c]));
    }
    if (!rows.isEmpty()) dbgrid1->setCurrentCell(0, 0);
}

// A failed search returns before showRows, and all_ is assigned only after the query succeeds, so
// the previous list stays in place.
void TFrmSelectMixBill::bt_findClick() {
    try {
        all_ = RecipeChoice(db()).recipes(EditProcGoods->text(), EditNo->text());
    } catch (const DbError& e) {
        messages().error(e.fullText());
        return;
    }
    showRows(all_);
}

void TFrmSelectMixBill::filterByGoods() {
    // Typing a number narrows the list on screen by the finished goods' code.
    const QString goods = EditProcGoods->text();
    // Filtering starts from all_, not shown_, so clearing the goods text brings rows back. With
    // codes A100 and B200, the text a1 keeps A100.
    QList<Row> rows;
    for (const Row& r : all_)
        if (goods.isEmpty() || r.value(QStringLiteral("ProcGoodsId")).toString().contains(goods, Qt::CaseInsensitive))
            rows.append(r);
    showRows(rows);
}

// The checks come before any Mix field is written, so a refused row or quantity leaves them
// unchanged and the dialog open. With two recipes shown, rows 0 and 1 pass and row 2 is refused.
bool TFrmSelectMixBill::choose(int row) {
    if (row < 0 || row >= shown_.size()) return false;
    const std::optional<QVariant> qty = typedNumber(EditQty->text());
    if (!qty || !qty->isValid()) {
        ShowInfoMsg(NotANumberText(EditQty->text()));
        EditQty->setFocus();
        return false;
    }
    const Row& m = shown_[row];
    MixBillNo = m.value(QStringLiteral("BillNo")).toString();
    MixProcQty = m.value(QStringLiteral("ProcQty")).toDouble();
    MixProcPrice = m.value(QStringLiteral("ProcPrice")).toDouble();
    MixQty = qty->toDouble();
    return true;
}

// An empty list closes as accepted with MixBillNo untouched, so callers must test the number, not
// the dialog result. With no current row, the first is taken.
void TFrmSelectMixBill::bt_okClick() {
    if (shown_.isEmpty()) {
        accept();
        return;
    }
    if (choose(dbgrid1->currentRow() < 0 ? 0 : dbgrid1->currentRow())) accept();
}

void TFrmSelectMixBill::dbgrid1DblClick(int row) {
    if (choose(row)) accept();
}

// Clearing matters when the same dialog object was accepted before: the earlier number would
// otherwise look like a new choice.
void TFrmSelectMixBill::bt_cancelClick() {
    MixBillNo.clear();
    reject();
}

// Enter in a search edit moves to the grid and does not search; a second Enter there chooses. Keys
// from EditQty go on to the base class.
bool TFrmSelectMixBill::FormKeyDown(QWidget* source, QKeyEvent* event) {
    if ((source == EditProcGoods || source == EditNo) && (isEnter(event) || event->key() == Qt::Key_Down)) {
        dbgrid1->setFocus();
        return true;
    }
    if (source == dbgrid1 && isEnter(event)) {
        bt_okClick();
        return true;
    }
    return TFrmBaseD::FormKeyDown(source, event);
}

}  // namespace qv
