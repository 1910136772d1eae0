/*
 * Provides two search dialogs, for stock and for money documents, on a common base that owns the
 * condition panel, the found list and the closing rules. A search goes from the edits to a query
 * object, which opens ADOqFind inside openFound, and the StepScheduler is then started to read on.
 * The caller sets MasterTable, and for stock documents DetailTable, before InitForm, and takes the
 * chosen number from FindBillNo. A picked partner, goods or clerk is kept as its name in the
 * edit's text and its code in the edit's tool tip.
 */
#include "documents/find_bill_dialog.h"

#include <QDateEdit>
#include <algorithm>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

#include "components/controls/wz_date_edit_widget.h"
#include "documents/line_entry_pickers.h"
#include "masterdata/picker_code_list_dialog.h"
#include "masterdata/picker_employee_dialog.h"
#include "masterdata/picker_partner_dialog.h"
#include "foundation/common.h"
#include "foundation/data_modules.h"
#include "shell/base_cond_dialog.h"
#include "shell/grid_layout.h"
#include "shell/layout_editor_dialog.h"
#include "foundation/messages.h"
#include "foundation/session.h"
#include "foundation/step_scheduler.h"
#include "shell/window_metadata.h"

namespace qv {

namespace {

const QColor kPanelColor(220, 232, 251);
const QColor kFixedColor(242, 228, 185);
// One key serves reading, editing and saving the columns; the three must agree.
const QString kLayout = QStringLiteral("FindBill");
// What the kinds' list carries, in order; the columns shown when the
// layout has none.
const QStringList kListFields{QStringLiteral("Dates"),     QStringLiteral("BillNo"),   QStringLiteral("OriginalNo"),
                              QStringLiteral("ClientName"), QStringLiteral("TotalSum"), QStringLiteral("ClerkName"),
                              QStringLiteral("Remark"),    QStringLiteral("Operator"), QStringLiteral("Department")};

void paint(QWidget* w, const QColor& c) {
    QPalette p = w->palette();
    p.setColor(QPalette::Window, c);
    w->setPalette(p);
    // Without this a child widget need not fill its background, and the new Window colour would
    // not show.
    w->setAutoFillBackground(true);
}

void paintFixed(QTableView* grid) {
    for (QHeaderView* h : {grid->horizontalHeader(), grid->verticalHeader()}) {
        QPalette p = h->palette();
        p.setColor(QPalette::Button, kFixedColor);
        p.setColor(QPalette::Window, kFixedColor);
        h->setPalette(p);
    }
}

template <typename T>
T* named(T* w, const char* name) {
    w->setObjectName(QString::fromLatin1(name));
    return w;
}

QLabel* label(QWidget* parent, const char* name, const QString& text) { return named(new QLabel(text, parent), name); }

QLineEdit* edit(QWidget* parent, const char* name) { return named(new QLineEdit(parent), name); }

QToolButton* pickerButton(QWidget* parent, const char* name) {
    auto* b = named(new QToolButton(parent), name);
    b->setText(QStringLiteral("..."));
    return b;
}

QPushButton* button(QWidget* parent, const char* name, const QString& text) {
    auto* b = named(new QPushButton(text, parent), name);
    // Push buttons in a dialog are auto-default, so Enter could press one of them. Here Enter on
    // the list has its own meaning in FormKeyDown.
    b->setAutoDefault(false);
    return b;
}

QDateEdit* dateEdit(QWidget* parent, const char* name) {
    return named(new TWZDateEdit(parent), name);
}

QDate monthStart(const QDate& d) { return QDate(d.year(), d.month(), 1); }

bool isEnter(const QKeyEvent* e) { return e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter; }

// The value of the list's current row (grid and dataset move together).
QString currentValue(QTableView* grid, DataSetModel* model, const QString& field) {
    DataSet* ds = model->dataSet();
    if (!ds || !ds->isActive() || ds->isEmpty()) return {};
    const QModelIndex current = grid->currentIndex();
    // While the grid has no current cell its index is invalid, and the data set's own row stands
    // in.
    const int row = current.isValid() ? current.row() : ds->currentRow();
    if (row < 0 || row >= ds->recordCount() || !ds->hasField(field)) return {};
    return ds->valueAt(row, field).toString();
}

}  // namespace

// ============================================================================
// What both dialogs share
// ============================================================================

TFrmFindBillBase::TFrmFindBillBase(QWidget* parent, const QString& billNoTitle, const QString& partnerTitle,
                                   const QString& keyField)
    : TFrmBaseD(parent), keyField_(keyField) {
    // Builds only the condition panel. The derived constructor adds its own fields to the grid and
    // then calls addFoundList, which puts the panel above the list.
    Panel1 = named(new QFrame(this), "Panel1");
    Label1 = label(Panel1, "Label1", QStringLiteral("查询条件："));
    Label2 = label(Panel1, "Label2", billNoTitle);
    ed_billno = edit(Panel1, "ed_billno");
    Label5 = label(Panel1, "Label5", QStringLiteral("开始日期："));
    Date1 = dateEdit(Panel1, "Date1");
    Label4 = label(Panel1, "Label4", QStringLiteral("结束日期："));
    Date2 = dateEdit(Panel1, "Date2");
    LbObj = label(Panel1, "LbObj", partnerTitle);
    EditObj = edit(Panel1, "EditObj");
    SBtObj = pickerButton(Panel1, "SBtObj");

    panelGrid_ = new QGridLayout(Panel1);
    panelGrid_->addWidget(Label1, 0, 0, 1, 2);
    panelGrid_->addWidget(Label2, 1, 0);
    panelGrid_->addWidget(ed_billno, 1, 1, 1, 2);
    panelGrid_->addWidget(Label5, 1, 3);
    panelGrid_->addWidget(Date1, 1, 4);
    panelGrid_->addWidget(Label4, 1, 5);
    panelGrid_->addWidget(Date2, 1, 6);
    panelGrid_->addWidget(LbObj, 2, 0);
    panelGrid_->addWidget(EditObj, 2, 1);
    panelGrid_->addWidget(SBtObj, 2, 2);
    // A text changed by hand is no longer the picked record.
    connect(EditObj, &QLineEdit::textChanged, EditObj, [this] { EditObj->setToolTip(QString()); });
}

TFrmFindBillBase::~TFrmFindBillBase() = default;

// Must run once in a derived constructor, before InitForm colours DBGrid1. The list takes the
// spare height through its stretch of 1. The accepting button is returned unconnected, since each
// dialog wires it to its own click method.
QPushButton* TFrmFindBillBase::addFoundList(const char* okName) {
    ADOqFind = named(new SqlDataSet(this), "ADOqFind");
    DSFind = named(new DataSetModel(ADOqFind, this), "DSFind");
    DSFind->setReadOnly(true);
    steps_ = new StepScheduler(*ADOqFind, this);
    connect(steps_, &StepScheduler::failed, this, [](const QString& text) { messages().error(text); });
    DBGrid1 = named(new QTableView(this), "DBGrid1");
    DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    DBGrid1->verticalHeader()->setDefaultSectionSize(20);
    DBGrid1->setModel(DSFind);
    QPushButton* ok = button(this, okName, QStringLiteral("确定"));
    bt_cancel = button(this, "bt_cancel", QStringLiteral("取消"));
    auto* main = new QVBoxLayout(this);
    main->addWidget(Panel1);
    main->addWidget(DBGrid1, 1);
    // OK and Cancel at the right under the list.
    auto* buttons = new QHBoxLayout;
    main->addLayout(buttons);
    buttons->addStretch(1);
    for (QPushButton* b : {ok, bt_cancel}) buttons->addWidget(b);
    connect(bt_cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(DBGrid1, &QTableView::doubleClicked, this, [this] { chooseCurrent(); });
    return ok;
}

void TFrmFindBillBase::InitForm() {
    TFrmBaseD::InitForm();
    paint(this, kPanelColor);
    paint(Panel1, kPanelColor);
    paintFixed(DBGrid1);
    setWindowTitle(QStringLiteral("单据查询"));
    // Sets both dates again, so a date put in between construction and this call is lost.
    showBusinessMonth();
}

void TFrmFindBillBase::showBusinessMonth() {
    const QDate work = session().workDay();
    // For a work day on the 17th the range runs from the 1st to the 17th of that month.
    Date1->setDate(monthStart(work));
    Date2->setDate(work);
}

bool TFrmFindBillBase::findAccepted() { return acceptDateRange(Date1, Date2); }

// Runs one search into the shared data set. A database error is shown and leaves the list closed
// with the dialog still open; other exceptions pass to the caller.
void TFrmFindBillBase::openFound(const std::function<void()>& open) {
    // A pending step belongs to the old search and must not read on while the data set is being
    // reopened.
    if (steps_) steps_->stop();
    try {
        open();
    } catch (const DbError& e) {
        ADOqFind->close();
        messages().error(e.fullText());
    }
    if (steps_) steps_->start();
}

// The number is read first, as accept closes the dialog through done. With no row in the list it
// still accepts, and FindBillNo is empty, so callers have to test for that.
void TFrmFindBillBase::chooseCurrent() {
    FindBillNo = currentValue(DBGrid1, DSFind, keyField_);
    accept();
}

void TFrmFindBillBase::setPicked(QLineEdit* e, const CodePick& picked) {
    // An empty code means that nothing was picked, and what the user typed stays.
    if (picked.code.isEmpty()) return;
    e->setText(picked.name);
    e->setToolTip(picked.code);  // after the text: a changed text drops the code
}

void TFrmFindBillBase::setPickedPartner(const CodePick& picked) {
    if (picked.code.isEmpty()) return;
    setPicked(EditObj, picked);
    EditObj->setFocus();
}

// Accepting, cancelling and the close box of a dialog all end here, so this is the one place to
// stop the reading and to drop a number that was not accepted, including one left from an earlier
// showing.
void TFrmFindBillBase::done(int result) {
    if (steps_) steps_->stop();
    if (result != QDialog::Accepted) FindBillNo.clear();
    TFrmBaseD::done(result);
}

bool TFrmFindBillBase::FormKeyDown(QWidget* source, QKeyEvent* event) {
    // Enter on the list chooses its current row.
    if (source != DBGrid1 || !isEnter(event)) return TFrmBaseD::FormKeyDown(source, event);
    // Returning true tells that the key was dealt with; other keys and other widgets keep the base
    // class's handling.
    chooseCurrent();
    return true;
}

// ============================================================================
// Stock documents
// ============================================================================

TFrmFindBill::TFrmFindBill(QWidget* parent)
    : TFrmFindBillBase(parent, QStringLiteral("单号/票号："), QStringLiteral("往来单位："), QStringLiteral("BillNo")) {
    setObjectName(QStringLiteral("FrmFindBill"));
    setWindowTitle(QStringLiteral(" 查找单据"));
    resize(760, 480);

    Label3 = label(Panel1, "Label3", QStringLiteral("商  品："));
    Ed_Goods = edit(Panel1, "Ed_Goods");
    SpeedButton1 = pickerButton(Panel1, "SpeedButton1");
    Label6 = label(Panel1, "Label6", QStringLiteral("部  门:"));
    EditDept = edit(Panel1, "EditDept");
    SbtDept = pickerButton(Panel1, "SbtDept");
    Label7 = label(Panel1, "Label7", QStringLiteral("经办人:"));
    EditClerk = edit(Panel1, "EditClerk");
    SbtClerk = pickerButton(Panel1, "SbtClerk");
    Label8 = label(Panel1, "Label8", QStringLiteral("单备注:"));
    EditRem = edit(Panel1, "EditRem");
    bt_find = button(Panel1, "bt_find", QStringLiteral("查询"));
    Sbtinterface = named(new QToolButton(Panel1), "Sbtinterface");
    Sbtinterface->setText(QStringLiteral("表格列"));
    Sbtinterface->setToolTip(QStringLiteral("表格列设置"));

    QGridLayout* g = panelGrid();
    g->addWidget(Label3, 2, 3);
    g->addWidget(Ed_Goods, 2, 4);
    g->addWidget(SpeedButton1, 2, 5);
    g->addWidget(Label6, 3, 0);
    g->addWidget(EditDept, 3, 1);
    g->addWidget(SbtDept, 3, 2);
    g->addWidget(Label7, 3, 3);
    g->addWidget(EditClerk, 3, 4);
    g->addWidget(SbtClerk, 3, 5);
    g->addWidget(Label8, 4, 0);
    g->addWidget(EditRem, 4, 1, 1, 4);
    g->addWidget(bt_find, 4, 6);
    g->addWidget(Sbtinterface, 4, 5);

    bt_ok = addFoundList("bt_ok");

    connect(bt_find, &QPushButton::clicked, this, &TFrmFindBill::bt_findClick);
    connect(bt_ok, &QPushButton::clicked, this, &TFrmFindBill::bt_okClick);
    connect(SBtObj, &QToolButton::clicked, this, &TFrmFindBill::SBtObjClick);
    connect(SpeedButton1, &QToolButton::clicked, this, &TFrmFindBill::SpeedButton1Click);
    connect(SbtDept, &QToolButton::clicked, this, &TFrmFindBill::SbtDeptClick);
    connect(SbtClerk, &QToolButton::clicked, this, &TFrmFindBill::SbtClerkClick);
    connect(Sbtinterface, &QToolButton::clicked, this, &TFrmFindBill::SbtinterfaceClick);
    // A text changed by hand is no longer the picked record.
    for (QLineEdit* e : {Ed_Goods, EditClerk})
        connect(e, &QLineEdit::textChanged, e, [e] { e->setToolTip(QString()); });
    // The element type is spelled out because edits, buttons and the grid have different pointer
    // types, from which no common one is deduced. DBGrid1 belongs in the list, as FormKeyDown
    // tests for it as the source.
    for (QWidget* w : std::initializer_list<QWidget*>{ed_billno, Date1, Date2, EditObj, Ed_Goods, EditDept, EditClerk,
                                                      EditRem, bt_find, bt_ok, bt_cancel, DBGrid1})
        bindFormKeys(w);

    // The business month up to the business date, until the user changes it.
    showBusinessMonth();
}

TFrmFindBill::~TFrmFindBill() = default;

QString TFrmFindBill::FindCondition() const {
    // Uses the dates of the last search and not those in the edits, which may have been changed
    // since.
    return dateText(FindFrom) + QStringLiteral(" 至 ") + dateText(FindTo);
}

// The codes come from the tool tips, which are empty for text typed by hand. Department has no
// separate code, because SbtDeptClick writes the code into the edit itself.
FindBillInput TFrmFindBill::input() const {
    FindBillInput in;
    in.from = Date1->date();
    in.to = Date2->date();
    in.billNo = ed_billno->text();
    in.goodsText = Ed_Goods->text();
    in.goodsCode = Ed_Goods->toolTip();
    in.partnerText = EditObj->text();
    in.partnerCode = EditObj->toolTip();
    in.department = EditDept->text();
    in.clerkText = EditClerk->text();
    in.clerkCode = EditClerk->toolTip();
    in.remark = EditRem->text();
    return in;
}

void TFrmFindBill::InitForm() {
    TFrmFindBillBase::InitForm();
    // Needs MasterTable and DetailTable already set; a name that is no plain table name throws
    // std::invalid_argument out of InitForm.
    query_ = std::make_unique<FindBillQuery>(db(), MasterTable, DetailTable);
    // Carries only the dates, so texts already standing in the edits do not narrow the first list.
    FindBillInput first;
    first.from = Date1->date();
    first.to = Date2->date();
    runSearch(first);
    layOutGrid();
}

void TFrmFindBill::runSearch(const FindBillInput& in) {
    openFound([&] { query_->open(*ADOqFind, in); });
    // Kept for FindCondition. Both are set after a failed database search too, since openFound
    // deals with that error itself.
    FindFrom = in.from;
    FindTo = in.to;
}

void TFrmFindBill::layOutGrid() {
    QList<GridColumn> columns = WindowMetadata(db()).gridColumns(kLayout, true);
    // With no stored layout all nine fields are shown, each 80 wide.
    if (columns.isEmpty())
        for (const QString& f : kListFields) columns.append({f, f, 80});
    // Amounts that are costs are not shown to a user who may not see costs;
    // the shared layout stays as it is for everyone else.
    if (findBillAmountIsCost(MasterTable) && !CheckRight(QStringLiteral("SysCostPrice"), QStringLiteral("RRun"), false))
        columns.erase(std::remove_if(columns.begin(), columns.end(),
                                     [](const GridColumn& c) {
                                         return c.field.compare(QStringLiteral("TotalSum"), Qt::CaseInsensitive) == 0;
                                     }),
                      columns.end());
    DSFind->setColumns(WindowMetadata::modelColumns(columns));
    // Model column i and columns[i] are taken as the same column, so the cost column has to be
    // gone before the model gets its list. A width of 0 or less leaves the header's default.
    for (int i = 0; i < columns.size(); ++i)
        if (columns[i].width > 0) DBGrid1->setColumnWidth(i, columns[i].width);
    for (int i = 0; i < DSFind->columnCount(); ++i)
        DSFind->setHeaderData(i, Qt::Horizontal, Qt::AlignCenter, Qt::TextAlignmentRole);
}

// Goes through the header from left to right as shown, so moved columns are saved in their new
// order: if the third column stands first, visual 0 gives logical 2 and that column is written
// first.
void TFrmFindBill::saveLayout() {
    QList<GridColumnState> present;
    const QList<DataSetModel::Column> columns = DSFind->columns();
    QHeaderView* header = DBGrid1->horizontalHeader();
    for (int visual = 0; visual < header->count(); ++visual) {
        const int logical = header->logicalIndex(visual);
        if (logical < 0 || logical >= columns.size()) continue;
        present.append({columns[logical].field, DBGrid1->columnWidth(logical)});
    }
    try {
        GridLayoutStore::write(db(), kLayout, present);
    } catch (...) {
        // A layout that cannot be written is no reason to keep the dialog open.
    }
}

void TFrmFindBill::done(int result) {
    // query_ is made in InitForm; before that the grid has not been laid out and there is nothing
    // to save. The layout is saved on cancel as well as on accept.
    if (query_) saveLayout();
    TFrmFindBillBase::done(result);
}

void TFrmFindBill::bt_findClick() {
    if (findAccepted()) runSearch(input());
}

void TFrmFindBill::bt_okClick() { chooseCurrent(); }

// Opens the picker that fits, handing it the typed text, and gives back a code and a name. Goods
// go through pickGoodsSingle, which depends on the pickers that registerDocumentWindows installs,
// while the other pickers are built here.
CodePick TFrmFindBill::pick(Picker which, const QString& typed) {
    switch (which) {
    case Picker::Supplier:
    case Picker::Client: {
        std::unique_ptr<TFrmFindPartner> p;
        if (which == Picker::Supplier)
            p = std::make_unique<TFrmFindSupplier>(this);
        else
            p = std::make_unique<TFrmFindClient>(this);
        p->FindCode = typed;
        p->exec();
        return {p->FindCode, p->FindName};
    }
    case Picker::Goods:
        return pickGoodsSingle(this, typed);
    case Picker::Department: {
        TFrmFindDepartment p(this);
        p.FindCode = typed;
        p.exec();
        return {p.FindCode, p.FindName};
    }
    case Picker::Clerk: {
        TFrmFindOperationer p(this);
        p.FindCode = typed;
        p.exec();
        return {p.FindCode, p.FindName};
    }
    }
    // Reached only for a value outside the listed cases; an empty pick changes nothing in the
    // edits.
    return {};
}

void TFrmFindBill::SBtObjClick() {
    const FindBillGroup group = findBillGroup(MasterTable);
    // The other groups have no partner column, and the query ignores partner text for them.
    if (group != FindBillGroup::Purchase && group != FindBillGroup::Sales) return;
    setPickedPartner(pick(group == FindBillGroup::Purchase ? Picker::Supplier : Picker::Client, EditObj->text()));
}

// Starts the picker with an empty text, unlike the partner button, which passes on what is typed.
void TFrmFindBill::SpeedButton1Click() { setPicked(Ed_Goods, pick(Picker::Goods, QString())); }

void TFrmFindBill::SbtDeptClick() {
    const CodePick p = pick(Picker::Department, QString());
    // The code and not the name goes into the edit, as the query compares this text whole with the
    // stored code.
    if (!p.code.isEmpty()) EditDept->setText(p.code);
}

void TFrmFindBill::SbtClerkClick() { setPicked(EditClerk, pick(Picker::Clerk, QString())); }

bool TFrmFindBill::editLayout() { return ShowSetInterfaceT(kLayout); }

void TFrmFindBill::SbtinterfaceClick() {
    // Only the columns are laid out anew; the rows found stay and no search is run.
    if (!editLayout()) return;
    layOutGrid();
}

// ============================================================================
// Money documents
// ============================================================================

TFrmFindFundBill::TFrmFindFundBill(QWidget* parent)
    : TFrmFindBillBase(parent, QStringLiteral("单据编号："), QStringLiteral("供应商："), QStringLiteral("FundBillNo")) {
    setObjectName(QStringLiteral("FrmFindFundBill"));
    setWindowTitle(QStringLiteral(" 查找单据"));
    resize(640, 440);

    bt_find = button(Panel1, "bt_find", QStringLiteral("查询"));
    panelGrid()->addWidget(bt_find, 2, 6);

    Bt_ok = addFoundList("Bt_ok");
    DBGrid1->setToolTip(QStringLiteral("双击选定单据"));

    connect(bt_find, &QPushButton::clicked, this, &TFrmFindFundBill::bt_findClick);
    connect(Bt_ok, &QPushButton::clicked, this, &TFrmFindFundBill::Bt_okClick);
    connect(SBtObj, &QToolButton::clicked, this, &TFrmFindFundBill::SBtObjClick);
    for (QWidget* w : std::initializer_list<QWidget*>{ed_billno, Date1, Date2, EditObj, bt_find, Bt_ok, bt_cancel, DBGrid1})
        bindFormKeys(w);
}

TFrmFindFundBill::~TFrmFindFundBill() = default;

void TFrmFindFundBill::InitForm() {
    TFrmFindBillBase::InitForm();
    // Comes before the label, the columns and the first search, which take their names from it.
    // PartnerField is kept for pick.
    query_ = std::make_unique<FindFundBillQuery>(db(), MasterTable);
    PartnerField = query_->partnerField();
    LbObj->setText(query_->partnerTitle() + QStringLiteral("："));
    // These columns are fixed, and no layout is read or saved for them. The amount's field changes
    // with the table: PaySum, FareSum or Sums.
    DSFind->setColumns({{QStringLiteral("FundBillNo"), QStringLiteral("单号"), 110},
                        {QStringLiteral("Dates"), QStringLiteral("日期"), 80},
                        {QStringLiteral("Name"), query_->partnerTitle(), 140},
                        {query_->amountField(), QStringLiteral("金额"), 80},
                        {QStringLiteral("Remarks"), QStringLiteral("备注"), 160}});
    for (int i = 0; i < DSFind->columns().size(); ++i) DBGrid1->setColumnWidth(i, DSFind->columns()[i].width);
    run(query_->condition(Date1->date(), Date2->date(), {}, {}, {}));
}

void TFrmFindFundBill::run(const Condition& c) {
    openFound([&] { query_->open(*ADOqFind, c); });
}

void TFrmFindFundBill::bt_findClick() {
    // Before InitForm there is no query; then, or when the dates are refused, the click leaves the
    // list as it is.
    if (!query_ || !findAccepted()) return;
    run(query_->condition(Date1->date(), Date2->date(), ed_billno->text(), EditObj->text(), EditObj->toolTip()));
}

void TFrmFindFundBill::Bt_okClick() { chooseCurrent(); }

// Relies on PartnerField from InitForm. Supplier and Client open the partner pickers, and the
// remaining value, Clerk, opens the employee picker. The common base class lets all three share
// the steps below.
CodePick TFrmFindFundBill::pick(const QString& typed) {
    std::unique_ptr<TFrmFindCode> p;
    if (PartnerField == QLatin1String("Supplier"))
        p = std::make_unique<TFrmFindSupplier>(this);
    else if (PartnerField == QLatin1String("Client"))
        p = std::make_unique<TFrmFindClient>(this);
    else
        p = std::make_unique<TFrmFindOperationer>(this);
    p->FindCode = typed;
    p->exec();
    return {p->FindCode, p->FindName};
}

// After a pick the edit holds a name, which the query does not look up, so the next search finds
// the partner through the code in the tool tip.
void TFrmFindFundBill::SBtObjClick() { setPickedPartner(pick(EditObj->text())); }

}  // namespace qv
