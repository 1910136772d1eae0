/*
 * Lists stored recipes straight from a query and hands the chosen one to the caller. ADOqFind
 * holds the result of openRecipes, DSFind presents it to dbgrid1, and the search button or a
 * change in EditNo runs the query again rather than filtering rows in memory. The last searched
 * texts are kept in lastGoods_ and lastNo_ because the narrowing query builds on them. OK, Enter
 * in the grid and a double click end in choose, the one place that writes the Mix fields and
 * accepts the dialog.
 */
#include "documents/recipe_picker_dialog.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

#include "components/controls/number_edit_widget.h"
#include "foundation/data_modules.h"
#include "foundation/dataset_model.h"
#include "foundation/failure_box.h"

namespace qv {

namespace {

template <class W>
W* named(W* w, const char* name) {
    w->setObjectName(QString::fromUtf8(name));
    return w;
}

bool isEnter(const QKeyEvent* e) { return e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter; }

}  // namespace

TFrmSelectMixBill::TFrmSelectMixBill(QWidget* parent) : TFrmBaseD(parent) {
    setObjectName(QStringLiteral("FrmSelectMixBill"));
    setWindowTitle(QStringLiteral("调配料单"));
    EditProcGoods = named(new QLineEdit(this), "EditProcGoods");
    EditNo = named(new QLineEdit(this), "EditNo");
    bt_find = named(new QPushButton(QStringLiteral("查询"), this), "bt_find");
    ADOqFind = named(new SqlDataSet(this), "ADOqFind");
    DSFind = named(new DataSetModel(ADOqFind, this), "DSFind");
    DSFind->setReadOnly(true);
    DSFind->setColumns({{QStringLiteral("ProcGoodsId"), QStringLiteral("成品编码"), 100},
                        {QStringLiteral("GoodsName"), QStringLiteral("成品名称"), 160},
                        {QStringLiteral("BillNo"), QStringLiteral("单号"), 120},
                        {QStringLiteral("OriginalNo"), QStringLiteral("自编号"), 100},
                        {QStringLiteral("ProcQty"), QStringLiteral("成品数量"), 80}});
    dbgrid1 = named(new QTableView(this), "dbgrid1");
    dbgrid1->setModel(DSFind);
    dbgrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    dbgrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    dbgrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    dbgrid1->verticalHeader()->setDefaultSectionSize(20);
    for (int i = 0; i < DSFind->columns().size(); ++i) dbgrid1->setColumnWidth(i, DSFind->columns()[i].width);
    Label3 = named(new QLabel(QStringLiteral("本次配料成品数量:"), this), "Label3");
    EditQty = named(new TNumberEdit(this, 4), "EditQty");
    EditQty->setText(QStringLiteral("1"));
    bt_ok = named(new QPushButton(QStringLiteral("确定"), this), "bt_ok");
    bt_cancel = named(new QPushButton(QStringLiteral("取消"), this), "bt_cancel");
    // Without this, Enter in an edit could press a button, as Qt makes push buttons in a dialog
    // auto-default.
    for (QPushButton* b : {bt_find, bt_ok, bt_cancel}) b->setAutoDefault(false);

    auto* search = new QHBoxLayout;
    search->addWidget(new QLabel(QStringLiteral("成品编码/名称:"), this));
    search->addWidget(EditProcGoods);
    search->addWidget(new QLabel(QStringLiteral("单号/自编号:"), this));
    search->addWidget(EditNo);
    search->addWidget(bt_find);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(Label3);
    bottom->addWidget(EditQty);
    bottom->addStretch(1);
    bottom->addWidget(bt_ok);
    bottom->addWidget(bt_cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(search);
    layout->addWidget(dbgrid1, 1);
    layout->addLayout(bottom);
    resize(620, 400);

    connect(bt_find, &QPushButton::clicked, this, [this] { bt_findClick(); });
    connect(bt_ok, &QPushButton::clicked, this, [this] { bt_okClick(); });
    connect(bt_cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(dbgrid1, &QTableView::doubleClicked, this, [this] { dbgrid1DblClick(); });
    connect(EditNo, &QLineEdit::textChanged, this, [this] { EditNoChange(); });
    for (QWidget* w : std::initializer_list<QWidget*>{EditProcGoods, EditNo, dbgrid1, EditQty}) bindFormKeys(w);
}

// The child objects are destroyed after this body runs, and the data set and model were created
// before the grid. Detaching the model here keeps the grid from referring to it while they go.
TFrmSelectMixBill::~TFrmSelectMixBill() { dbgrid1->setModel(nullptr); }

// A condition is added only for a non-empty text and its value is bound, so the SQL text holds
// placeholders, not what was typed. With goods A1 and no other text, the WHERE has one
// parenthesised condition, with A1 bound as the code and a likeContains pattern for the name.
void TFrmSelectMixBill::openRecipes(Database& db, SqlDataSet& list, const QString& goods, const QString& ownNo,
                                    const QString& goodsCodePart) {
    QStringList where;
    Params params;
    if (!goods.isEmpty()) {
        where << QStringLiteral("(a.ProcGoodsId = :g OR b.Name LIKE :gl ESCAPE '\\')");
        params.insert(QStringLiteral("g"), goods);
        params.insert(QStringLiteral("gl"), likeContains(goods));
    }
    if (!ownNo.isEmpty()) {
        where << QStringLiteral("a.OriginalNo = :n");
        params.insert(QStringLiteral("n"), ownNo);
    }
    if (!goodsCodePart.isEmpty()) {
        where << QStringLiteral("a.ProcGoodsId LIKE :gp ESCAPE '\\'");
        params.insert(QStringLiteral("gp"), likeContains(goodsCodePart));
    }
    // The inner join drops recipes without lines, and the grouping folds the joined rows to one
    // per recipe: lines worth 30 and 20 give one row with Sums 50. The left join keeps a recipe
    // whose goods row is absent.
    list.open(db,
              QStringLiteral("SELECT a.BillNo, a.ProcGoodsId, a.ProcQty, a.ProcPrice, b.Name AS GoodsName, a.Dates, "
                             "a.OriginalNo, SUM(c.Sums) AS Sums "
                             "FROM GoodsMix a JOIN DetailGsMix c ON a.BillNo = c.BillNo "
                             "LEFT JOIN Goods b ON a.ProcGoodsId = b.Id%1 "
                             "GROUP BY a.BillNo, a.ProcGoodsId, a.ProcPrice, a.ProcQty, b.Name, a.Dates, a.OriginalNo "
                             "ORDER BY a.BillNo")
                  .arg(where.isEmpty() ? QString() : QStringLiteral(" WHERE ") + where.join(QStringLiteral(" AND "))),
              params);
}

void TFrmSelectMixBill::InitForm() {
    TFrmBaseD::InitForm();
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, QColor(220, 232, 251));
    setPalette(p);
    dbgrid1->horizontalHeader()->setStyleSheet(QStringLiteral("QHeaderView::section { background: rgb(242,228,185); }"));
    guardedAction([&] { openRecipes(db(), *ADOqFind, {}, {}); });
    EditProcGoods->setFocus();
}

void TFrmSelectMixBill::bt_findClick() {
    // Remembered so that a later change in EditNo rebuilds the list from this search, even if the
    // edits have changed since.
    lastGoods_ = EditProcGoods->text().trimmed();
    lastNo_ = EditNo->text().trimmed();
    guardedAction([&] { openRecipes(db(), *ADOqFind, lastGoods_, lastNo_); });
}

void TFrmSelectMixBill::EditNoChange() {
    // Text set before initialisation must not start a query; InitForm loads the first list.
    if (!isInitialised()) return;
    // The number being typed is not a condition here; lastNo_ is. After a search with both edits
    // empty, goods text A1 lists the codes containing A1 whatever EditNo holds, until bt_findClick
    // applies the number.
    guardedAction([&] { openRecipes(db(), *ADOqFind, lastGoods_, lastNo_, EditProcGoods->text().trimmed()); });
    if (DSFind->rowCount() > 0) dbgrid1->setCurrentIndex(DSFind->index(0, 0));
}

// With no current row the first is taken. An inactive or empty data set returns early, leaving the
// dialog open and the Mix fields unchanged.
void TFrmSelectMixBill::choose() {
    const QModelIndex current = dbgrid1->currentIndex();
    const int row = current.isValid() ? current.row() : 0;
    if (!ADOqFind->isActive() || row < 0 || row >= ADOqFind->recordCount()) return;
    // Grid rows count from 0 and record numbers from 1, so row 0 is record 1. The reads below take
    // the current record, so this must come first.
    ADOqFind->setRecNo(row + 1);
    MixBillNo = ADOqFind->value(QStringLiteral("BillNo")).toString();
    MixProcQty = ADOqFind->value(QStringLiteral("ProcQty")).toDouble();
    MixProcPrice = ADOqFind->value(QStringLiteral("ProcPrice")).toDouble();
    // An edit that yields no number gives 0 and is not refused, so a caller can receive a MixQty
    // of 0.
    MixQty = EditQty->number().value_or(0);
    accept();
}

void TFrmSelectMixBill::bt_okClick() {
    if (!ADOqFind->isActive() || ADOqFind->isEmpty()) return;
    choose();
}

void TFrmSelectMixBill::dbgrid1DblClick() { choose(); }

bool TFrmSelectMixBill::FormKeyDown(QWidget* source, QKeyEvent* event) {
    if ((source == EditProcGoods || source == EditNo) && (isEnter(event) || event->key() == Qt::Key_Down)) {
        dbgrid1->setFocus();
        // Focus alone need not make a row current; setting the first one shows the user which
        // recipe Enter will take.
        if (!dbgrid1->currentIndex().isValid() && DSFind->rowCount() > 0)
            dbgrid1->setCurrentIndex(DSFind->index(0, 0));
        return true;
    }
    if (source == dbgrid1 && isEnter(event)) {
        bt_okClick();
        return true;
    }
    return TFrmBaseD::FormKeyDown(source, event);
}

}  // namespace qv
