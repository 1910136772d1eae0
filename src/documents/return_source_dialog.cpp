/*
 * Finds stored receipts or sales issues and lets the user tick lines of one of them and change
 * their quantities for a return. A search goes through findBills into found_, is read on in steps
 * if it is long, and ends in showBills, which loads the current bill's lines through showLines.
 * Grid rows and the lists bills_ and AdoqFindDlt share their indexes, so the grids must not be
 * sorted on their own. filling_ silences the grid signals while code fills the cells. The caller
 * sets ObjCode and ObjName before opening and afterwards reads them with SelBillNo and
 * AdoqFindDlt.
 */
#include "documents/return_source_dialog.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include "components/controls/wz_date_edit_widget.h"
#include "documents/line_entry_pickers.h"
#include "documents/line_pricing.h"
#include "foundation/common.h"
#include "foundation/data_modules.h"
#include "foundation/db_error.h"
#include "foundation/messages.h"
#include "foundation/session.h"
#include "foundation/sql_dataset.h"
#include "foundation/step_scheduler.h"
#include "masterdata/picker_partner_dialog.h"
#include "shell/base_cond_dialog.h"

namespace qv {

namespace {

const QColor kPanelColor(220, 232, 251);
const QColor kFixedColor(242, 228, 185);
const QString kIsSelect = QStringLiteral("IsSelect");

// Hands back the pointer it was given, so a control can be created, named and assigned in one
// expression.
template <typename T>
T* named(T* w, const char* name) {
    w->setObjectName(QString::fromLatin1(name));
    return w;
}

// Auto-fill is needed because a child widget otherwise leaves its background to its parent and the
// colour would not show.
void paint(QWidget* w, const QColor& c) {
    QPalette p = w->palette();
    p.setColor(QPalette::Window, c);
    w->setPalette(p);
    w->setAutoFillBackground(true);
}

QTableWidget* grid(QWidget* parent, const char* name, const QStringList& titles) {
    auto* g = named(new QTableWidget(0, titles.size(), parent), name);
    g->setHorizontalHeaderLabels(titles);
    g->verticalHeader()->setDefaultSectionSize(20);
    g->setSelectionMode(QAbstractItemView::SingleSelection);
    QPalette p = g->horizontalHeader()->palette();
    // Both roles get the colour, so the header does not depend on which of them the style paints
    // with.
    p.setColor(QPalette::Button, kFixedColor);
    p.setColor(QPalette::Window, kFixedColor);
    g->horizontalHeader()->setPalette(p);
    return g;
}

// Only doubles pass through formatNumber, so callers convert numeric columns first. The flags are
// set outright because a new table item is editable by default.
QTableWidgetItem* cell(const QVariant& v, bool editable = false) {
    auto* item = new QTableWidgetItem(v.typeId() == QMetaType::Double ? formatNumber(v.toDouble()) : v.toString());
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (editable) f |= Qt::ItemIsEditable;
    item->setFlags(f);
    return item;
}

// Qt reports the main key as Return and the keypad's as Enter.
bool isEnter(const QKeyEvent* e) { return e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter; }

// Line grid columns: 选定, 商品编码, 商品名称, 单位, 型号, 规格, 数量, 单价, 金额.
const QStringList kLineFields{QString(),           QStringLiteral("GoodsId"), QStringLiteral("GoodsName"),
                              QStringLiteral("Unit"), QStringLiteral("Model"), QStringLiteral("Standard"),
                              QStringLiteral("Quantity"), QStringLiteral("Price"), QStringLiteral("Sums")};
// Must stay the position of "Quantity" in kLineFields and in the titles of DBGrid2. Columns from
// here on are shown as numbers, and this one alone can be typed into.
const int kQuantityColumn = 6;

}  // namespace

// No search starts here, because the caller sets ObjCode and ObjName only after construction;
// InitForm runs the first one.
TFrmFindReturnBill::TFrmFindReturnBill(ReturnSourceKind kind, QWidget* parent)
    : TFrmBaseD(parent), query_(db(), kind) {
    setWindowTitle(QStringLiteral("单据查询"));
    found_ = new SqlDataSet(this);
    steps_ = new StepScheduler(*found_, this);
    // The list reaches the grid whole, when its last step has been read, and not piece by piece.
    connect(found_, &SqlDataSet::readingFinished, this, [this] { showBills(ReturnSourceQuery::billRows(*found_)); });
    connect(steps_, &StepScheduler::failed, this, [](const QString& text) { messages().error(text); });
    resize(760, 520);
    const bool purchase = kind == ReturnSourceKind::PurchaseReceipts;

    GroupBox1 = named(new QGroupBox(QStringLiteral("查询条件"), this), "GroupBox1");
    Label1 = new QLabel(QStringLiteral("开始日期："), GroupBox1);
    Date1 = named(new TWZDateEdit(GroupBox1), "Date1");
    Label2 = new QLabel(QStringLiteral("结束日期："), GroupBox1);
    Date2 = named(new TWZDateEdit(GroupBox1), "Date2");
    Label3 = new QLabel(QStringLiteral("单号/票号："), GroupBox1);
    ed_billno = named(new QLineEdit(GroupBox1), "ed_billno");
    LbObj = named(new QLabel(purchase ? QStringLiteral("供应商") : QStringLiteral("客户"), GroupBox1), "LbObj");
    EditObj = named(new QLineEdit(GroupBox1), "EditObj");
    SBtObj = named(new QToolButton(GroupBox1), "SBtObj");
    SBtObj->setText(QStringLiteral("..."));
    Label4 = new QLabel(QStringLiteral("商  品"), GroupBox1);
    EditGoods = named(new QLineEdit(GroupBox1), "EditGoods");
    SpeedButton1 = named(new QToolButton(GroupBox1), "SpeedButton1");
    SpeedButton1->setText(QStringLiteral("..."));
    bt_find = named(new QPushButton(QStringLiteral("查询"), GroupBox1), "bt_find");

    auto* g = new QGridLayout(GroupBox1);
    g->addWidget(Label1, 0, 0);
    g->addWidget(Date1, 0, 1);
    g->addWidget(Label2, 0, 2);
    g->addWidget(Date2, 0, 3);
    g->addWidget(Label3, 0, 4);
    g->addWidget(ed_billno, 0, 5, 1, 2);
    g->addWidget(LbObj, 1, 0);
    g->addWidget(EditObj, 1, 1);
    g->addWidget(SBtObj, 1, 2);
    g->addWidget(Label4, 1, 3);
    g->addWidget(EditGoods, 1, 4);
    g->addWidget(SpeedButton1, 1, 5);
    g->addWidget(bt_find, 1, 6);

    DBGrid1 = grid(this, "DBGrid1",
                   {QStringLiteral("单号"), QStringLiteral("日期"), QStringLiteral("总金额"),
                    purchase ? QStringLiteral("供应商") : QStringLiteral("客户"), QStringLiteral("票号")});
    DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid2 = grid(this, "DBGrid2",
                   {QStringLiteral("选定"), QStringLiteral("商品编码"), QStringLiteral("商品名称"),
                    QStringLiteral("单位"), QStringLiteral("型号"), QStringLiteral("规格"), QStringLiteral("数量"),
                    QStringLiteral("单价"), QStringLiteral("金额")});
    BtAll = named(new QPushButton(QStringLiteral("全选"), this), "BtAll");
    bt_ok = named(new QPushButton(QStringLiteral("确定"), this), "bt_ok");
    bt_cancel = named(new QPushButton(QStringLiteral("取消"), this), "bt_cancel");
    // Buttons in a dialog are auto-default, so Enter in an edit or grid could press one of them.
    // Switched off, Enter is left to the form's own key handling.
    for (QPushButton* b : {bt_find, BtAll, bt_ok, bt_cancel}) b->setAutoDefault(false);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(BtAll);
    buttons->addStretch(1);
    buttons->addWidget(bt_ok);
    buttons->addWidget(bt_cancel);
    auto* main = new QVBoxLayout(this);
    main->addWidget(GroupBox1);
    main->addWidget(DBGrid1, 1);
    main->addWidget(DBGrid2, 1);
    main->addLayout(buttons);

    connect(bt_find, &QPushButton::clicked, this, &TFrmFindReturnBill::bt_findClick);
    connect(bt_ok, &QPushButton::clicked, this, &TFrmFindReturnBill::bt_okClick);
    connect(bt_cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(BtAll, &QPushButton::clicked, this, &TFrmFindReturnBill::BtAllClick);
    connect(SBtObj, &QToolButton::clicked, this, &TFrmFindReturnBill::SBtObjClick);
    connect(SpeedButton1, &QToolButton::clicked, this, &TFrmFindReturnBill::SpeedButton1Click);
    connect(DBGrid1, &QTableWidget::cellDoubleClicked, this, [this] { bt_okClick(); });
    // Moving along the columns of one row must not reload the lines, since that would drop the
    // ticks and typed quantities. While showBills fills the grid this stays quiet, as it calls
    // showLines itself at the end.
    connect(DBGrid1, &QTableWidget::currentCellChanged, this, [this](int row, int, int previous, int) {
        if (!filling_ && row != previous) showLines();
    });
    connect(DBGrid2, &QTableWidget::cellChanged, this, &TFrmFindReturnBill::lineEdited);
    // A text changed by hand is no longer the picked record.
    for (QLineEdit* e : {EditObj, EditGoods})
        connect(e, &QLineEdit::textEdited, e, [e] { e->setToolTip(QString()); });
    for (QWidget* w : std::initializer_list<QWidget*>{Date1, Date2, ed_billno, EditObj, EditGoods, bt_find, DBGrid1,
                                                      BtAll, bt_ok, bt_cancel})
        bindFormKeys(w);

    // From the first of the business month to the business date.
    const QDate work = session().workDay();
    Date1->setDate(QDate(work.year(), work.month(), 1));
    Date2->setDate(work);
}

TFrmFindReturnBill::~TFrmFindReturnBill() = default;

// The first search uses the pre-set partner's code alone and demands an exact match. ObjName is
// only displayed: partner text is compared with codes, so a name would not be a useful filter.
void TFrmFindReturnBill::InitForm() {
    TFrmBaseD::InitForm();
    paint(this, kPanelColor);
    paint(GroupBox1, kPanelColor);
    ReturnSourceSearch first;
    first.from = Date1->date();
    first.to = Date2->date();
    bool exact = false;
    if (!ObjCode.isEmpty()) {
        EditObj->setText(ObjName);
        EditObj->setToolTip(ObjCode);
        first.partnerCode = ObjCode;
        exact = true;
    }
    findBills(first, exact);
}

void TFrmFindReturnBill::findBills(const ReturnSourceSearch& search, bool exactPartner) {
    // Stopped before the data set is reopened, so that no pending step of the former search reads
    // into the new one.
    steps_->stop();
    try {
        query_.openBills(*found_, search, exactPartner);
    } catch (const DbError& e) {
        messages().error(e.fullText());
        // After a failed query the former list stays on screen, together with its bills_.
        return;
    }
    if (found_->isReading()) {
        // The old bills and lines are emptied while the rest is read, so OK cannot take a bill of
        // the former search. readingFinished fills the grid later; a list complete after the first
        // step is shown at once below.
        showBills({});
        steps_->start();
    } else {
        showBills(ReturnSourceQuery::billRows(*found_));
    }
}

// The tooltips of EditObj and EditGoods hold the picked codes, and typing clears them. A picked
// goods "G01" is therefore searched by that code or by codes containing the shown name, while
// typed text has only the second test. With an empty text the query ignores the code as well.
ReturnSourceSearch TFrmFindReturnBill::search() const {
    ReturnSourceSearch s;
    s.from = Date1->date();
    s.to = Date2->date();
    s.billText = ed_billno->text();
    s.partnerText = EditObj->text();
    s.partnerCode = EditObj->toolTip();
    s.goodsText = EditGoods->text();
    s.goodsCode = EditGoods->toolTip();
    return s;
}

void TFrmFindReturnBill::bt_findClick() {
    if (!acceptDateRange(Date1, Date2)) return;
    // exactPartner stays false here, so a partner pre-set by the caller is from now on an ordinary
    // condition that the user can change or clear.
    findBills(search());
}

// filling_ is up while rows are reset and the first one is made current; otherwise the signal
// would read the lines once more than needed.
void TFrmFindReturnBill::showBills(const QList<Row>& rows) {
    bills_ = rows;
    filling_ = true;
    DBGrid1->setRowCount(0);
    DBGrid1->setRowCount(rows.size());
    const QString partnerName = query_.partnerNameField();
    for (int r = 0; r < rows.size(); ++r) {
        const Row& b = rows[r];
        DBGrid1->setItem(r, 0, cell(b.value(QStringLiteral("BillNo"))));
        DBGrid1->setItem(r, 1, cell(b.value(QStringLiteral("Dates"))));
        // Converted so that cell formats it as a number; a null total counts as 0.
        DBGrid1->setItem(r, 2, cell(b.value(QStringLiteral("TotalSum")).toDouble()));
        DBGrid1->setItem(r, 3, cell(b.value(partnerName)));
        DBGrid1->setItem(r, 4, cell(b.value(QStringLiteral("OriginalNo"))));
    }
    if (!rows.isEmpty()) DBGrid1->setCurrentCell(0, 0);
    filling_ = false;
    // Called for an empty list too: no row is current then, and the lines of the bill shown before
    // disappear.
    showLines();
}

// The lines follow through currentCellChanged if the row really changes; a row outside the list is
// ignored.
void TFrmFindReturnBill::selectBill(int row) {
    if (row < 0 || row >= bills_.size()) return;
    DBGrid1->setCurrentCell(row, 0);
}

void TFrmFindReturnBill::showLines() {
    const int row = DBGrid1->currentRow();
    // Cleared before the read, so a failing query leaves no lines of another bill under the
    // current one. Ticks and quantities changed for the previous bill are lost here.
    AdoqFindDlt.clear();
    if (row >= 0 && row < bills_.size()) {
        try {
            AdoqFindDlt = query_.lines(bills_[row].value(QStringLiteral("BillNo")).toString());
        } catch (const DbError& e) {
            messages().error(e.fullText());
        }
    }
    // Each copy starts unticked whatever the view delivers, and the caller can rely on the column
    // being there.
    for (Row& l : AdoqFindDlt) l.insert(kIsSelect, false);
    // Placing items raises cellChanged, which lineEdited would take for the user's input.
    filling_ = true;
    DBGrid2->setRowCount(0);
    DBGrid2->setRowCount(AdoqFindDlt.size());
    for (int r = 0; r < AdoqFindDlt.size(); ++r) {
        const Row& l = AdoqFindDlt[r];
        auto* tick = new QTableWidgetItem;
        tick->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable | Qt::ItemIsSelectable);
        tick->setCheckState(Qt::Unchecked);
        DBGrid2->setItem(r, 0, tick);
        // Starts at 1 because column 0 is the tick and has no field behind it.
        for (int c = 1; c < kLineFields.size(); ++c) {
            const QVariant v = l.value(kLineFields[c]);
            const bool number = c >= kQuantityColumn;
            DBGrid2->setItem(r, c, cell(number ? QVariant(v.toDouble()) : v, c == kQuantityColumn));
        }
    }
    filling_ = false;
}

// Carries a tick or a typed quantity into AdoqFindDlt, the copy the caller reads; the stored bill
// is not touched.
void TFrmFindReturnBill::lineEdited(int row, int column) {
    if (filling_ || row < 0 || row >= AdoqFindDlt.size()) return;
    QTableWidgetItem* item = DBGrid2->item(row, column);
    if (!item) return;
    Row& line = AdoqFindDlt[row];
    if (column == 0) {
        line.insert(kIsSelect, item->checkState() == Qt::Checked);
    } else if (column == kQuantityColumn) {
        const std::optional<QVariant> typed = typedNumber(item->text());
        // Text that gives no result and text that gives an invalid value are both refused. Typing
        // "abc" over 10 brings the message, and the cell goes back to 10.
        if (typed && typed->isValid()) {
            line.insert(QStringLiteral("Quantity"), typed->toDouble());
        } else {
            messages().info(QStringLiteral("'") + item->text() + QStringLiteral("'不是有效的数值"));
        }
        // Show what the copy holds (the number as kept, or the old value).
        filling_ = true;
        // Setting the text raises cellChanged again, so without filling_ the formatted number
        // would be handled as a new entry.
        item->setText(formatNumber(line.value(QStringLiteral("Quantity")).toDouble()));
        filling_ = false;
    }
}

// filling_ must stay down here: each new check mark reaches lineEdited through cellChanged, and
// that is what sets IsSelect. Rows already ticked stay ticked.
void TFrmFindReturnBill::BtAllClick() {
    for (int r = 0; r < AdoqFindDlt.size(); ++r)
        if (QTableWidgetItem* t = DBGrid2->item(r, 0)) t->setCheckState(Qt::Checked);
}

// Without a current bill the dialog still closes as accepted, but with an empty SelBillNo, which
// the caller takes as nothing chosen. Otherwise the partner is the bill's own and replaces the one
// passed in.
void TFrmFindReturnBill::bt_okClick() {
    const int row = DBGrid1->currentRow();
    if (row < 0 || row >= bills_.size()) {
        ObjCode.clear();
        ObjName.clear();
        SelBillNo.clear();
    } else {
        const Row& b = bills_[row];
        ObjCode = b.value(query_.partnerField()).toString();
        ObjName = b.value(query_.partnerNameField()).toString();
        SelBillNo = b.value(QStringLiteral("BillNo")).toString();
    }
    accept();
}

// OK and cancel both end here, so the stepwise reading stops however the dialog is closed.
// SelBillNo is emptied unless accepted, because the caller looks at it and not at the dialog's
// result.
void TFrmFindReturnBill::done(int result) {
    steps_->stop();
    if (result != QDialog::Accepted) SelBillNo.clear();
    TFrmBaseD::done(result);
}

// Enter on the bill list acts as OK, like a double click; true marks the key as used. Other keys
// go to the base.
bool TFrmFindReturnBill::FormKeyDown(QWidget* source, QKeyEvent* event) {
    if (source == DBGrid1 && isEnter(event)) {
        bt_okClick();
        return true;
    }
    return TFrmBaseD::FormKeyDown(source, event);
}

// A cancelled pick has an empty code and leaves text and tooltip alone. setText does not raise
// textEdited, so the handler that clears the tooltip on typing does not wipe the code stored here.
void TFrmFindReturnBill::SBtObjClick() {
    const CodePick p = pickPartner(EditObj->text());
    if (!p.code.isEmpty()) {
        EditObj->setText(p.name);
        EditObj->setToolTip(p.code);
    }
    EditObj->setFocus();
}

void TFrmFindReturnBill::SpeedButton1Click() {
    const CodePick p = pickGoods(EditGoods->text());
    if (!p.code.isEmpty()) {
        EditGoods->setText(p.name);
        EditGoods->setToolTip(p.code);
    }
    EditGoods->setFocus();
}

// An empty pick counts as cancelled, so the partner button changes nothing unless a derived dialog
// supplies a picker.
CodePick TFrmFindReturnBill::pickPartner(const QString&) { return {}; }

CodePick TFrmFindReturnBill::pickGoods(const QString& typed) { return pickGoodsSingle(this, typed); }

TFrmFindInBill::TFrmFindInBill(QWidget* parent) : TFrmFindReturnBill(ReturnSourceKind::PurchaseReceipts, parent) {
    setObjectName(QStringLiteral("FrmFindInBill"));
}

// FindCode works both ways: the typed text goes in, and the picked supplier's code comes out once
// the picker is accepted.
CodePick TFrmFindInBill::pickPartner(const QString& typed) {
    TFrmFindSupplier p(this);
    p.FindCode = typed;
    if (p.exec() != QDialog::Accepted) return {};
    return {p.FindCode, p.FindName};
}

TFrmFindOutBill::TFrmFindOutBill(QWidget* parent) : TFrmFindReturnBill(ReturnSourceKind::SalesIssues, parent) {
    setObjectName(QStringLiteral("FrmFindOutBill"));
}

// As for suppliers, but choosing among clients.
CodePick TFrmFindOutBill::pickPartner(const QString& typed) {
    TFrmFindClient p(this);
    p.FindCode = typed;
    if (p.exec() != QDialog::Accepted) return {};
    return {p.FindCode, p.FindName};
}

}  // namespace qv
