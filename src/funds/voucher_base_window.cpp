/*
 * Runs the entry window of the vouchers: the line grid with its keys and pickers, the buttons and
 * the footer sum. The dataset lines_ holds the lines on screen. ShowDocument has the store read a
 * voucher and loads its lines into lines_; the user edits them there, and PrepareSave copies them
 * back to the store. Before that copy BeforeSave has to close the cell editor and post or drop the
 * current line. A closed lines_ means no voucher is on screen, so the grid methods test for it
 * first.
 */
#include "funds/voucher_base_window.h"

#include <QAction>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QTableView>

#include "documents/bill_base_grid_ui.h"
#include "documents/bill_header_ui.h"
#include "documents/bill_window_parts_ui.h"
#include "documents/code_picker_ui.h"
#include "foundation/common.h"
#include "foundation/data_modules.h"
#include "foundation/failure_box.h"
#include "foundation/session.h"
#include "funds/fund_layout.h"
#include "masterdata/picker_code_list_dialog.h"
#include "shell/footer_sums.h"

namespace qv {

namespace {

const QString kFareId = QStringLiteral("FareId");
const QString kItemSum = QStringLiteral("ItemSum");
const QString kBrief = QStringLiteral("Brief");

bool same(const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

// The names have to match the keys VoucherStore reads from each line, since lineRows hands them
// over unchanged.
QList<FieldDef> lineFields() {
    FieldDef item;
    item.name = kFareId;
    item.size = 100;
    FieldDef amount;
    amount.name = kItemSum;
    amount.type = QMetaType::Double;
    FieldDef brief;
    brief.name = kBrief;
    brief.size = 200;
    return {item, amount, brief};
}

// The line grid from the detail table's layout; the item and summary
// columns open their pickers.
QList<BillGridColumn> voucherGridColumns(Database& db, const QString& detailTable, bool rebuilt) {
    QList<BillGridColumn> out = fundLayoutColumns(db, detailTable, rebuilt);
    // Marks the columns that get a picker button; doubleClickField names the same two and has to
    // change with this line.
    for (BillGridColumn& c : out) c.button = c.field == kFareId || c.field == kBrief;
    // Used when the layout yields no columns, so the grid stays usable: item and summary with a
    // picker button, the amount without one.
    if (out.isEmpty())
        out = {{kFareId, QStringLiteral("编号"), 120, true}, {kBrief, QStringLiteral("摘要"), 260, true},
               {kItemSum, QStringLiteral("金额"), 100}};
    return out;
}

}  // namespace

TFrmBaseOther::TFrmBaseOther(const VoucherKind& kind, QWidget* parent)
    : TMDIBaseMoneyBill(QStringLiteral("DSBillDlt"), parent), kind_(kind) {
    setObjectName(kind.moduleCode);
    LbCaption->setText(kind.caption);
    // The number is set by code alone: the placeholder for a new voucher, or the stored number
    // once one is shown.
    EditNo->setEnabled(false);

    Label9 = namedLabel(Panel4, "Label9", QStringLiteral("金额合计:"));
    Edit2 = footerEdit(Panel4, "Edit2");
    if (auto* footer = qobject_cast<QHBoxLayout*>(Panel4->layout())) {
        footer->addStretch(1);
        footer->addWidget(Label9);
        footer->addWidget(Edit2);
    }

    // The menu's first item, before the base's "删除明细(F3)".
    N1 = new QAction(QStringLiteral("新增明细(F4)"), PopupMenu1);
    N1->setObjectName(QStringLiteral("N1"));
    // Inserting before N2 needs that action to exist already, which the base constructor has to
    // see to.
    PopupMenu1->insertAction(N2, N1);
    connect(N1, &QAction::triggered, this, [this] { N1Click(); });

    lines_.setObjectName(QStringLiteral("ADOqBillDlt"));
    // Defines the columns without opening the dataset; loadLines opens it.
    lines_.setFieldDefs(lineFields());
}

// The grid lets go of the model before the lines go.
TFrmBaseOther::~TFrmBaseOther() { DBGrid1->setModel(nullptr); }

// --- set-up ------------------------------------------------------------------------

std::unique_ptr<FundStore> TFrmBaseOther::OpenStore(Database& db, const FundTables& tables) {
    return std::make_unique<VoucherStore>(db, kind_, tables);
}

QList<BillGridColumn> TFrmBaseOther::GridColumns(bool rebuilt) {
    return voucherGridColumns(db(), tables_.detailTable, rebuilt);
}

void TFrmBaseOther::InitForm() {
    // The base call comes first: delegate_ is used below without the null test made elsewhere, so
    // it has to exist by then.
    TMDIBaseMoneyBill::InitForm();
    ItemType = kind_.itemType;
    ReportClass = kind_.reportClass;
    delegate_->setButtonHandler([this] { DBGrid1DblClick(); });
    openInBrowse({kItemSum});
    // The list rests on its first voucher without showing it.
    guardedAction([&] {
        // First means the earliest date, with the lower number winning on equal dates. An empty
        // table gives an invalid value and the list is left alone.
        const QVariant first = db().scalar(QStringLiteral("SELECT FundBillNo FROM \"%1\" ORDER BY Dates, FundBillNo LIMIT 1")
                                               .arg(tables_.masterTable));
        if (first.isValid()) list_->restOn(first.toString());
    });
}

// --- states ------------------------------------------------------------------------

void TFrmBaseOther::BeforeSave() {
    TMDIBase::BeforeSave();
    // Has to come before DBGrid1Exit: text still in the cell editor must reach the row before that
    // row is judged empty or posted.
    if (delegate_) delegate_->finishEditing();
    // Leaving the grid drops an empty line and posts the one being typed.
    DBGrid1Exit();
    Panel1->setFocus();
}

void TFrmBaseOther::CancelEdit() {
    TMDIBase::CancelEdit();
    // The open editor is dropped before its dataset closes, so half-typed text is not written to
    // the line.
    if (delegate_) delegate_->dropEditing();
    lines_.close();
    EditNo->clear();
    refreshSums();
}

bool TFrmBaseOther::FormClose() {
    // The lines are closed once the base agrees to close; a refusal leaves the voucher on screen
    // intact.
    if (!TMDIBase::FormClose()) return false;
    lines_.close();
    return true;
}

// A line counts by its item code alone. A grid with just the blank row from appendLine, or with an
// amount but no item, has no lines, so BtAddClick drops it without saving.
bool TFrmBaseOther::hasLines() const {
    if (!lines_.isActive() || lines_.isEmpty()) return false;
    for (int r = 0; r < lines_.recordCount(); ++r)
        if (!lines_.valueAt(r, kFareId).toString().isEmpty()) return true;
    return false;
}

// --- buttons -----------------------------------------------------------------------

bool TFrmBaseOther::BtAddClick() {
    if (!store_) return false;
    // A voucher with lines is saved first; a refused save keeps it. One
    // without lines is dropped.
    if (inEntryState() && hasLines() && !BtSaveClick()) return false;
    if (!TMDIBase::BtAddClick()) return false;
    // Opens lines_ with no rows, ready for entry; the header and the sums are reset after it.
    loadLines({});
    EditNo->setText(kNewFundBillNo);
    ClearHeader();
    refreshSums();
    if (QWidget* first = FirstHeaderControl()) first->setFocus();
    return true;
}

bool TFrmBaseOther::BtEditClick() {
    if (!store_ || !TMDIBase::BtEditClick()) return false;
    if (QWidget* first = FirstHeaderControl()) first->setFocus();
    return true;
}

bool TFrmBaseOther::BtCopyClick() {
    // The shown voucher's header and lines become a new voucher's; its
    // lines are stored as new rows under the new number.
    if (!store_ || inEntryState() || EditNo->text().isEmpty()) return false;
    if (!TMDIBase::BtCopyClick()) return false;
    EditNo->setText(kNewFundBillNo);
    return true;
}

QList<Row> TFrmBaseOther::lineRows() {
    QList<Row> out;
    if (!lines_.isActive()) return out;
    // Posts the row being edited first, so that its last values are in the rows read below.
    lines_.checkBrowseMode();
    for (int r = 0; r < lines_.recordCount(); ++r)
        out << Row{{kFareId, lines_.valueAt(r, kFareId)},
                   {kItemSum, lines_.valueAt(r, kItemSum)},
                   {kBrief, lines_.valueAt(r, kBrief)}};
    return out;
}

// Closing and reopening discards the previous lines. Each row is posted before the next append,
// and the cursor ends on the first line, not on the last one added.
void TFrmBaseOther::loadLines(const QList<Row>& rows) {
    lines_.close();
    lines_.open();
    DataSet::ControlsDisabler quiet(lines_);
    for (const Row& r : rows) {
        lines_.append();
        lines_.setValue(kFareId, r.value(kFareId));
        lines_.setValue(kItemSum, r.value(kItemSum));
        lines_.setValue(kBrief, r.value(kBrief));
        lines_.post();
    }
    if (!lines_.isEmpty()) lines_.first();
}

void TFrmBaseOther::PrepareSave() { store().lines = lineRows(); }

bool TFrmBaseOther::ShowDocument(const QString& fundBillNo) {
    // Starts as false, so a read that fails inside guardedAction counts as not shown and the
    // window keeps its present content.
    bool shown = false;
    guardedAction([&] { shown = store().show(fundBillNo); });
    if (!shown) return false;
    EditNo->setText(store_->CurFundBillNo);
    LbOpr->setText(docOperatorLabel(store_->StoredMaster(store_->CurFundBillNo).value(QStringLiteral("Operator")).toString()));
    ShowHeader();
    loadLines(store().lines);
    list_->restOn(store_->CurFundBillNo);
    refreshSums();
    OpenPrintQuery();
    return true;
}

void TFrmBaseOther::OpenPrintQuery() {
    // Takes the number from the edit box, so ShowDocument has to set EditNo before it calls this.
    const QString no = EditNo->text();
    PrintMaster = store().printMaster(no);
    PrintDetail = store().printDetail(no);
}

// --- line grid -----------------------------------------------------------------------

bool TFrmBaseOther::doubleClickField(const QString& field) const { return field == kFareId || field == kBrief; }

bool TFrmBaseOther::currentHasItem() const {
    // Also serves as the brake on new lines: the menu item and the F4 and Down keys append only
    // when the current line has an item, which avoids runs of blank lines.
    return lines_.isActive() && !lines_.isEmpty() && !lines_.value(kFareId).toString().isEmpty();
}

void TFrmBaseOther::enterLines() {
    if (!inEntryState() || !lines_.isActive()) return;
    DBGrid1->setFocus();
    if (lines_.isEmpty()) appendLine();
    // The current row may be negative when there is none; qMax then selects row 0.
    DBGrid1->setCurrentIndex(model_->index(qMax(0, lines_.currentRow()), 0));
}

void TFrmBaseOther::appendLine() {
    guardedAction([&] {
        // Posts the line being edited before the new one is added.
        lines_.checkBrowseMode();
        lines_.append();
    });
    focusField(kFareId);
}

// GoodsFare vouchers pick from the expense items and ignore the filter; the others pick from
// OtherType, narrowed to 支出 or 收入, or unrestricted when the filter is empty. Cancelling returns an
// empty code, which the callers test.
CodePick TFrmBaseOther::pickItem(const QString& typed, const QString& typeFilter) {
    std::unique_ptr<TFrmFindCode> picker;
    if (tables_.masterTable == QLatin1String("GoodsFare")) {
        picker = std::make_unique<TFrmFindFare>(this);
    } else {
        auto other = std::make_unique<TFrmFindOtherType>(this);
        other->TypeFilter = typeFilter;
        picker = std::move(other);
    }
    picker->FindCode = typed;
    if (picker->exec() != QDialog::Accepted) return {};
    return {picker->FindCode, picker->FindName};
}

CodePick TFrmBaseOther::pickBrief(const QString& typed) { return runCodePicker<TFrmFindBrief>(this, typed); }

// In browse state the text is reported as handled but not stored. Amount and item are dealt with
// here; false for another field, such as Brief, leaves it to the caller.
bool TFrmBaseOther::lineTextEntered(const QString& field, const QString& text) {
    if (!inEntryState()) return true;
    if (same(field, kItemSum)) return enterAmount(lines_, kItemSum, text);
    if (same(field, kFareId)) {
        if (!lines_.isEditing()) lines_.edit();
        lines_.setValue(kFareId, text.trimmed());
        if (!text.trimmed().isEmpty()) itemTyped(text.trimmed());
        return true;
    }
    return false;
}

void TFrmBaseOther::itemTyped(const QString& code) {
    if (store().itemExists(code)) return;
    // An unknown code opens the picker over every item, the code as typed.
    const CodePick p = pickItem(code, QString());
    // The modal picker has run its own event loop since the row was put into edit, so the state is
    // tested again.
    if (!lines_.isEditing()) lines_.edit();
    if (p.code.isEmpty()) {
        // Cancelling blanks the unknown code and returns to the item cell, so the code does not
        // stay in the line.
        lines_.setValue(kFareId, QString());
        focusField(kFareId);
        return;
    }
    // A replacement starts the line afresh: typing X9 and picking F02 leaves F02 with amount 0 and
    // no summary. A pick through DBGrid1DblClick changes the one field and keeps the rest.
    lines_.setValue(kFareId, p.code);
    lines_.setValue(kItemSum, 0.0);
    lines_.setValue(kBrief, QString());
    lines_.post();
}

void TFrmBaseOther::DBGrid1DblClick() {
    if (!inEntryState() || !lines_.isActive()) return;
    const QString field = currentField();
    if (!doubleClickField(field)) return;
    // The editor's pending text is thrown away, so the picker starts from the value held in the
    // dataset.
    if (delegate_) delegate_->dropEditing();
    if (lines_.isEmpty()) appendLine();
    const QString typed = lines_.value(field).toString();
    const CodePick p = field == kFareId ? pickItem(typed, ItemType) : pickBrief(typed);
    if (!isActiveWindow()) DBGrid1->setFocus();
    // Cancelling leaves the field as it was.
    if (p.code.isEmpty()) return;
    guardedAction([&] {
        if (!lines_.isEditing()) lines_.edit();
        lines_.setValue(field, p.code);
    });
    focusField(field == kFareId ? kBrief : kItemSum);
}

// Enter walks the line and then goes down. With the fallback columns it goes from item to summary
// to amount, then to the item of the next line. On an empty item it opens the picker instead of
// moving on.
void TFrmBaseOther::gridEnter() {
    const QString field = currentField();
    if (field.isEmpty() || !lines_.isActive() || lines_.isEmpty()) return;
    if (field == kFareId) {
        if (currentHasItem())
            focusField(kBrief);
        else
            DBGrid1DblClick();
        return;
    }
    QHeaderView* header = DBGrid1->horizontalHeader();
    // Columns can be shown in another order than the model's, so the step is made in visual
    // positions and mapped back to a logical column.
    const int visual = header->visualIndex(DBGrid1->currentIndex().column());
    if (visual < header->count() - 1) {
        DBGrid1->setCurrentIndex(model_->index(DBGrid1->currentIndex().row(), header->logicalIndex(visual + 1)));
        return;
    }
    if (!currentHasItem()) {
        focusField(kFareId);
        return;
    }
    if (!inEntryState()) return;
    guardedAction([&] {
        // The line is posted before its position is compared with the count. On the last line a
        // new one is appended only below MaxBillRows; at the limit the focus returns to the item
        // of the same line.
        lines_.checkBrowseMode();
        const bool last = lines_.recNo() >= lines_.recordCount();
        if (!last)
            lines_.next();
        else if (lines_.recordCount() < session().MaxBillRows)
            lines_.append();
    });
    focusField(kFareId);
}

// True means the key is used up; false passes it on to the grid.
bool TFrmBaseOther::DBGrid1KeyDown(QKeyEvent* event) {
    const int key = event->key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        // A held Enter is swallowed without moving, so key repeat cannot race through the cells or
        // add lines.
        if (!isHeldEnter(event)) gridEnter();
        return true;
    }
    if (isPickerKey(event)) {
        if (!doubleClickField(currentField())) return false;
        DBGrid1DblClick();
        return true;
    }
    if (!inEntryState()) return false;
    if (key == Qt::Key_Down) {
        if (!currentHasItem() || lines_.recordCount() >= session().MaxBillRows) return true;
        // Above the last line the grid moves the cursor itself; on the last line Down appends a
        // new one.
        if (lines_.recNo() < lines_.recordCount()) return false;
        // Remembered beforehand because appendLine moves the focus to the item column; Down is to
        // stay in the column it was pressed in.
        const QString field = currentField();
        appendLine();
        focusField(field.isEmpty() ? kFareId : field);
        return true;
    }
    if (key == Qt::Key_F4) {
        if (currentHasItem()) appendLine();
        return true;
    }
    if (key == Qt::Key_F3) {
        askDeleteLine();
        return true;
    }
    return false;
}

// Looks at the current line only. One without an item is removed even if it has an amount; blank
// items further up are left for ValidateBill to refuse.
void TFrmBaseOther::DBGrid1Exit() {
    if (!lines_.isActive() || lines_.isEmpty()) return;
    guardedAction([&] {
        if (lines_.value(kFareId).toString().isEmpty())
            lines_.remove();
        else
            lines_.checkBrowseMode();
    });
}

void TFrmBaseOther::N1Click() {
    // At the row limit, or on a line without an item, the menu item does nothing and shows no
    // message.
    if (!inEntryState() || !currentHasItem() || lines_.recordCount() >= session().MaxBillRows) return;
    appendLine();
}

void TFrmBaseOther::N2Click() {
    if (!inEntryState()) return;
    // Deletes through deleteLine, whereas the F3 key goes through askDeleteLine.
    deleteLine();
}

// --- footer --------------------------------------------------------------------------------

void TFrmBaseOther::DBSumList1SumListChanged() {
    // For display only; ValidateBill adds up the lines itself. With two amount decimals a sum of
    // 12.5 shows as 12.50 on the expense voucher and as 12.5 on the other two.
    const double sum = DBSumList1->sum(kItemSum);
    Edit2->setText(kind_.fixedFooter ? formatFixed(sum, session().AmountDecimals) : formatNumber(sum));
}

}  // namespace qv
