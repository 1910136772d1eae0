/*
 * Joins the allocation grid, the footer totals and the document buttons to one FundAllocation.
 * OpenStore creates that allocation and hands it to the derived window's store; until then
 * allocation_ is null, which several handlers test for. Adding or cancelling a document empties
 * the window's rows, and a save first brings unfinished cell input into them. Grid keys change
 * rows through the allocation, whose posts reach TmpFund, where printing reads them. Database work
 * mostly runs inside guardedAction, and ShowDocument relies on a flag set within it to tell
 * whether the work got through.
 */
#include "funds/fund_base_window.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>

#include "documents/bill_base_grid_ui.h"
#include "documents/bill_header_ui.h"
#include "documents/bill_window_parts_ui.h"
#include "foundation/common.h"
#include "foundation/data_modules.h"
#include "foundation/failure_box.h"
#include "foundation/session.h"
#include "funds/fund_layout.h"
#include "funds/partner_fund_side.h"
#include "shell/footer_sums.h"

namespace qv {

namespace {

const QString kThisPay = QStringLiteral("ThisPay");
// The order matters: DBSumList1SumListChanged pairs these fields with the footer edits by
// position.
const QStringList kFooterFields{QStringLiteral("TotalSum"), QStringLiteral("BackSum"), QStringLiteral("BePay"),
                                QStringLiteral("NotPay"), QStringLiteral("ThisPay")};

QPushButton* toolButton(QWidget* parent, const char* name) {
    auto* b = new QPushButton(parent);
    b->setObjectName(QString::fromLatin1(name));
    // Keeps Enter from pressing the button when the window sits in a dialog, since Enter is a
    // working key in the grid.
    b->setAutoDefault(false);
    b->setFlat(true);
    return b;
}

}  // namespace

TMDIBaseFund::TMDIBaseFund(QWidget* parent) : TMDIBaseMoneyBill(QStringLiteral("DSTempDlt"), parent) {
    EditNo->setFocusPolicy(Qt::NoFocus);

    // Tool strip: the windows' three buttons before the closing stretch.
    BtSelectBill = toolButton(Panel5, "BtSelectBill");
    BtPay = toolButton(Panel5, "BtPay");
    BtLook = toolButton(Panel5, "BtLook");
    // The index count() - 1 is taken anew for each button, so they land before the last item in
    // the order listed.
    if (auto* strip = qobject_cast<QHBoxLayout*>(Panel5->layout()))
        for (QPushButton* b : {BtSelectBill, BtPay, BtLook}) strip->insertWidget(strip->count() - 1, b);

    // Footer totals.
    LbTotal = namedLabel(Panel4, "LbTotal", QStringLiteral("总金额:"));
    LbBack = namedLabel(Panel4, "LbBack", QStringLiteral("退货金额:"));
    LbBepay = namedLabel(Panel4, "LbBepay", QStringLiteral("已收金额:"));
    LbNotPay = namedLabel(Panel4, "LbNotPay", QStringLiteral("未收金额:"));
    LbThisPay = namedLabel(Panel4, "LbThisPay", QStringLiteral("本次收款:"));
    EditTotal = footerEdit(Panel4, "EditTotal");
    EditBack = footerEdit(Panel4, "EditBack");
    EditBepay = footerEdit(Panel4, "EditBepay");
    EditNotPay = footerEdit(Panel4, "EditNotPay");
    EditThisPay = footerEdit(Panel4, "EditThisPay");
    if (auto* footer = qobject_cast<QHBoxLayout*>(Panel4->layout())) {
        footer->addStretch(1);
        const QList<QPair<QLabel*, QLineEdit*>> pairs{
            {LbTotal, EditTotal}, {LbBack, EditBack}, {LbBepay, EditBepay}, {LbNotPay, EditNotPay}, {LbThisPay, EditThisPay}};
        for (const auto& [l, e] : pairs) {
            footer->addWidget(l);
            footer->addWidget(e);
        }
    }
}

TMDIBaseFund::~TMDIBaseFund() {
    // The grid and the store let go of the allocation before it goes.
    DBGrid1->setModel(nullptr);
    // store_ belongs to the base class and would outlive allocation_, a member of this class,
    // although it was created with a reference to it. It is therefore released here, ahead of the
    // members.
    store_.reset();
}

// --- set-up ------------------------------------------------------------------------

FundTables TMDIBaseFund::ModuleTables() {
    FundTables tables = TMDIBaseMoneyBill::ModuleTables();
    // One missing name is enough to replace the whole set, so master and detail tables are not
    // mixed from two sources.
    if (tables.masterTable.isEmpty() || tables.detailTable.isEmpty()) tables = DefaultTables();
    return tables;
}

// The allocation has to exist before CreateStore, which receives a reference to it.
std::unique_ptr<FundStore> TMDIBaseFund::OpenStore(Database& db, const FundTables& tables) {
    allocation_ = std::make_unique<FundAllocation>(db);
    return CreateStore(db, tables, *allocation_);
}

std::unique_ptr<FundBillList> TMDIBaseFund::OpenBillList() {
    // The return pay types are passed over.
    return std::make_unique<FundBillList>(
        db(),
        QStringLiteral("SELECT FundBillNo, Dates, PayType FROM \"%1\" ORDER BY Dates, FundBillNo").arg(tables_.masterTable),
        [](const Row& r) { return isReturnPayType(r.value(QStringLiteral("PayType")).toString()); });
}

DataSet& TMDIBaseFund::lineData() { return allocation_->rows(); }

QList<BillGridColumn> TMDIBaseFund::GridColumns(bool rebuilt) {
    return fundGridColumns(db(), tables_.detailTable, rebuilt);
}

// The base goes first: allocation_ is used without a test right after it, so OpenStore must have
// run by then.
void TMDIBaseFund::InitForm() {
    TMDIBaseMoneyBill::InitForm();
    allocation_->close();
    openInBrowse(kFooterFields);
}

void TMDIBaseFund::SetupAllocationColumns() {
    // These figures come from the settled bill; typing over them would upset the NotPay that
    // capping and auto pay work from.
    for (const char* f : {"BillNo", "Dates", "TotalSum", "BackSum", "BePay", "NotPay"})
        model_->setFieldReadOnly(QString::fromLatin1(f));
}

// --- states ------------------------------------------------------------------------

void TMDIBaseFund::BeforeSave() {
    TMDIBase::BeforeSave();
    // The open cell editor is finished before the row is posted; in the other order its text would
    // miss the post and so TmpFund.
    if (delegate_) delegate_->finishEditing();
    if (allocation_ && allocation_->rows().isActive()) guardedAction([&] { allocation_->rows().checkBrowseMode(); });
    Panel1->setFocus();
}

void TMDIBaseFund::CancelEdit() {
    TMDIBase::CancelEdit();
    if (!allocation_) return;
    // The cell editor is dropped before its rows go away, so its text is not carried into them.
    if (delegate_) delegate_->dropEditing();
    guardedAction([&] {
        // clear() opens the dataset again if it finds it open. Closing it first leaves the grid
        // without a dataset to show after a cancel.
        allocation_->rows().close();
        allocation_->clear();
    });
    EditNo->clear();
    refreshSums();
}

void TMDIBaseFund::EnterAddState() {
    TMDIBase::EnterAddState();
    SetupAllocationColumns();
    guardedAction([&] {
        allocation_->clear();
        // clear() reopens only a dataset that was open, and after InitForm or CancelEdit it is
        // closed, so it is opened here explicitly.
        allocation_->open();
    });
    EditNo->setText(kNewFundBillNo);
    refreshSums();
}

bool TMDIBaseFund::hasEntries() { return allocation_ && !allocation_->isEmpty(); }

bool TMDIBaseFund::FormClose() {
    // When the base refuses to close, the rows stay open and the window can go on being used.
    if (!TMDIBase::FormClose()) return false;
    if (allocation_) allocation_->close();
    return true;
}

// --- buttons -----------------------------------------------------------------------

bool TMDIBaseFund::BtAddClick() {
    if (!store_) return false;
    // The document being entered is saved first; a refused or failed save
    // keeps it on screen and starts nothing new.
    if (inEntryState() && !BtSaveClick()) return false;
    if (!TMDIBase::BtAddClick()) return false;
    EditNo->setText(kNewFundBillNo);
    refreshSums();
    return true;
}

bool TMDIBaseFund::ShowDocument(const QString& fundBillNo) {
    ShowBillNo = fundBillNo;
    bool shown = false;
    // If ShowBill throws, shown keeps its false and the list position is left alone.
    guardedAction([&] { shown = ShowBill(); });
    if (!shown) return false;
    list_->restOn(fundBillNo);
    refreshSums();
    // A failure while preparing the print query does not change the result, as the document is
    // already on screen.
    guardedAction([&] { OpenPrintQuery(); });
    return true;
}

// This base version only shows the number and looks nothing up; derived windows override it to
// load the document and return false when it is not stored.
bool TMDIBaseFund::ShowBill() {
    EditNo->setText(ShowBillNo);
    return true;
}

void TMDIBaseFund::BeforePrint() {
    // The print statement reads TmpFund, so a row still being edited would print its old figures
    // unless posted here.
    guardedAction([&] { allocation_->rows().checkBrowseMode(); });
}

// --- allocation grid -------------------------------------------------------------------

bool TMDIBaseFund::lineTextEntered(const QString& field, const QString& text) {
    return allocationTextEntered(field, text);
}

bool TMDIBaseFund::allocationTextEntered(const QString& field, const QString& text) {
    // Settle is a Bool field, so typed text is refused before it is taken for an amount.
    if (field.compare(QStringLiteral("Settle"), Qt::CaseInsensitive) == 0) return false;
    return enterAmount(allocation_->rows(), field, text);
}

// Enter works in two steps: from another column it only moves to ThisPay, and from ThisPay it goes
// on to the next row. While a document is being entered, that second step also caps and posts the
// amount; otherwise it just moves.
void TMDIBaseFund::gridEnter() {
    DataSet& rows = allocation_->rows();
    if (!rows.isActive() || rows.isEmpty()) return;
    if (currentField() != kThisPay) {
        focusField(kThisPay);
        return;
    }
    if (!inEntryState()) {
        if (rows.recNo() < rows.recordCount()) rows.next();
    } else {
        guardedAction([&] { allocation_->capThisPay(); });
    }
    // The row may have changed, so the focus is put on ThisPay again for the next Enter.
    focusField(kThisPay);
}

// True means the key is used up here; false leaves it to the caller.
bool TMDIBaseFund::DBGrid1KeyDown(QKeyEvent* event) {
    if (!allocation_) return false;
    const int key = event->key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        gridEnter();
        return true;
    }
    // Down never moves the grid: rows come from the open-bill dialog only.
    if (key == Qt::Key_Down) return true;
    if (key == Qt::Key_F3) {
        askDeleteLine();
        return true;
    }
    return false;
}

void TMDIBaseFund::N2Click() { deleteLine(); }

void TMDIBaseFund::DBGrid1Exit() {
    if (!allocation_) return;
    DataSet& rows = allocation_->rows();
    // Leaving the grid posts the row in edit, such as one fillFromAmount left open, so its amount
    // reaches TmpFund.
    if (rows.isActive() && !rows.isEmpty() && rows.isEditing()) guardedAction([&] { rows.post(); });
}

// --- footer --------------------------------------------------------------------------------

void TMDIBaseFund::DBSumList1SumListChanged() {
    const int d = session().AmountDecimals;
    const QList<QLineEdit*> edits{EditTotal, EditBack, EditBepay, EditNotPay, EditThisPay};
    // The sum is rounded once at the end, not row by row, so small fractions in the rows still
    // count.
    for (int i = 0; i < edits.size(); ++i) edits[i]->setText(formatNumber(RoundTo(d, DBSumList1->sum(kFooterFields[i]))));
}

}  // namespace qv
