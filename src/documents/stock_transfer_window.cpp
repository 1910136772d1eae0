/*
 * Builds the transfer window's header, carries it between the controls and the StockTransfer
 * store, and supplies what the base bill window asks for: tables, store, print statement and line
 * handling. CollectHeader writes the edits into the store's header, which validation, posting and
 * line pricing then read; ShowBill goes the other way, from the stored rows back into the edits. A
 * warehouse edit shows the name as its text and keeps the code in its hint, so both have to change
 * together.
 */
#include "documents/stock_transfer_window.h"

#include <QDateEdit>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

#include "documents/line_stock_checks.h"
#include "foundation/data_modules.h"
#include "foundation/messages.h"
#include "foundation/session.h"
#include "masterdata/lookup_edit_widget.h"
#include "shell/startup.h"

namespace qv {

// The control pointers have no initial value, so each control is created before the layout, the
// signal connections and the key table make use of it.
TFrmBillMove::TFrmBillMove(QWidget* parent) : TMDIBaseBill(parent) {
    setObjectName(QStringLiteral("FrmBillMove"));
    LbCaption->setText(QStringLiteral("调 拨 单"));
    DateTime = headerDateEdit(Panel2);
    EditStorageOut = lookupEdit(Panel2, "EditStorageOut", QStringLiteral("Storage"));
    SpeedButton3 = pickerButton(Panel2, QStringLiteral("SpeedButton3"));
    EditStorageIn = lookupEdit(Panel2, "EditStorageIn", QStringLiteral("Storage"));
    SpeedButton1 = pickerButton(Panel2, QStringLiteral("SpeedButton1"));
    EditOriginal = lookupEdit(Panel2, "EditOriginal", QString(), 30);
    EditClerk = lookupEdit(Panel2, "EditClerk", QStringLiteral("Operationer"));
    SpeedButton2 = pickerButton(Panel2, QStringLiteral("SpeedButton2"));
    EditDept = headerEdit(Panel2, "EditDept", 30);
    SpeedButton4 = pickerButton(Panel2, QStringLiteral("SpeedButton4"));
    EditRemark = lookupEdit(Panel2, "EditRemark", QString(), 200);

    // Three rows of label, control and optional picker button. The remark has no picker, so a null
    // pointer holds that place ahead of its last figure.
    placeHeader({{{QStringLiteral(" 日期:"), DateTime},
                  {QStringLiteral("调出仓:"), EditStorageOut, SpeedButton3},
                  {QStringLiteral("调入仓:"), EditStorageIn, SpeedButton1}},
                 {{QStringLiteral("票  号:"), EditOriginal},
                  {QStringLiteral("经办人:"), EditClerk, SpeedButton2},
                  {QStringLiteral("部  门:"), EditDept, SpeedButton4}},
                 {{QStringLiteral("备  注:"), EditRemark, nullptr, 5}}});
    BtOrder->hide();

    connect(SpeedButton3, &QToolButton::clicked, this, [this] { SpeedButton3Click(); });
    connect(SpeedButton1, &QToolButton::clicked, this, [this] { SpeedButton1Click(); });
    connect(SpeedButton2, &QToolButton::clicked, this, [this] { SpeedButton2Click(); });
    connect(SpeedButton4, &QToolButton::clicked, this, [this] { SpeedButton4Click(); });
    // The goods picker shows the stock of the warehouse edit left last; a
    // name typed just before reaches it the next time the edit is left.
    for (TMyEdit* edit : {EditStorageOut, EditStorageIn})
        connect(edit, &TMyEdit::exited, this, [this, edit] { CurrentStorageNo = edit->Hint(); });

    // The picker entries run the same handlers as the buttons, so a pick by keyboard and one by
    // mouse take the same path. The table is moved into setHeaderKeys, so it has to be complete
    // before that call.
    HeaderKeys keys;
    keys.order = {DateTime, EditStorageOut, EditStorageIn, EditOriginal, EditClerk, EditDept, EditRemark};
    keys.pickers = {{EditStorageOut, [this] { SpeedButton3Click(); }},
                    {EditStorageIn, [this] { SpeedButton1Click(); }},
                    {EditClerk, [this] { SpeedButton2Click(); }}};
    keys.lookups = {EditStorageOut, EditStorageIn, EditClerk};
    // Enter on the in-warehouse goes on to the lines.
    keys.enterRunsLast = {EditStorageIn};
    setHeaderKeys(std::move(keys));
    // The lines name the out-warehouse, the header's, in StorageNo1.
    warnStockOnQuantityExit(QStringLiteral("DetailGsM"), QStringLiteral("StorageNo1"));
    defaultStorageOnAdd(EditStorageOut);
    refuseRedReversals(true, true);
}

TFrmBillMove::~TFrmBillMove() = default;

// The same three names that StockTransfer passes to its own base. A change here needs the same
// change there, or the window and the store would name different tables.
BillTables TFrmBillMove::DefaultTables() const {
    return {QStringLiteral("GoodsMove"), QStringLiteral("DetailGsM"), QStringLiteral("BillNo")};
}

// The tables argument is ignored because StockTransfer names its own. The result must remain a
// StockTransfer: bill() casts the store to that type without checking.
std::unique_ptr<BillStore> TFrmBillMove::CreateStore(Database& db, const BillTables&) {
    return std::make_unique<StockTransfer>(db);
}

void TFrmBillMove::InitForm() {
    ReportFile = QStringLiteral("GoodsMove.rmf");
    LastEntryField = QStringLiteral("Price");
    ReportClass = QStringLiteral("GoodsMove");
    PrintView = QStringLiteral("QueryMove");
    TMDIBaseBill::InitForm();
    // The amount total is still kept and saved.
    hideCostTotal();
}

QWidget* TFrmBillMove::FirstHeaderControl() const { return EditStorageOut; }

// The code from the hint, not the name on display; empty after ClearHeader.
QString TFrmBillMove::headerStorageCode() const { return EditStorageOut->Hint(); }

void TFrmBillMove::ClearHeader() {
    // Department and remark stay for the next transfer.
    DateTime->setDate(session().workDay());
    for (TMyEdit* e : {EditStorageIn, EditStorageOut, EditClerk, EditOriginal}) {
        e->clear();
        // The hint goes along with the text, because the stock menu and headerStorageCode read the
        // warehouse code from it. A hint left behind would keep pointing at the previous
        // transfer's warehouse.
        e->setHint(QString());
    }
}

void TFrmBillMove::CollectHeader() {
    // A warehouse or clerk typed and not yet resolved counts as chosen.
    resolveTyped({EditStorageOut, EditStorageIn, EditClerk});
    // A reference, so the values land directly in the store's header. Codes and names are both
    // needed: ValidateBill tests the two warehouse names for being empty, while the lines and
    // stock rows are written with the codes.
    StockTransferHeader& h = bill().header;
    h.date = DateTime->date();
    readCodeName(EditStorageOut, h.outCode, h.outName);
    readCodeName(EditStorageIn, h.inCode, h.inName);
    readCodeName(EditClerk, h.clerkCode, h.clerkName);
    h.originalNo = EditOriginal->text();
    h.department = EditDept->text();
    h.remark = EditRemark->text();
}

void TFrmBillMove::ShowBill() {
    TMDIBaseBill::ShowBill();
    // The warehouses come from the current line, since they are stored per line and not in the
    // master row; without a line both edits end up empty. This is a local copy, and the store's
    // own header is filled by CollectHeader.
    const StockTransferHeader h =
        StockTransfer::headerOf(qv::db(), logic().currentMaster(), currentLineRow(logic().lines()));
    // A master row without a valid date shows the session's work day instead.
    DateTime->setDate(h.date.isValid() ? h.date : session().workDay());
    showCodeName(EditClerk, h.clerkCode, h.clerkName);
    EditOriginal->setText(h.originalNo);
    EditDept->setText(h.department);
    EditRemark->setText(h.remark);
    showCodeName(EditStorageIn, h.inCode, h.inName);
    showCodeName(EditStorageOut, h.outCode, h.outName);
    showAuditMark();
}

PrintStatement TFrmBillMove::PrintMasterStatement() {
    // A user who may not see costs prints no amount total either.
    const QString total = printedCostTotal();
    // The inner join gives one row per line and the grouping folds them into one: lines of 3 and 5
    // print a total quantity of 8. Every plain column must therefore also stand in the group by. A
    // transfer without lines yields no row, while the left join keeps one whose clerk is not
    // found. The total replaces %1 in the text; the bill number is bound as a parameter.
    return {QStringLiteral("select a.BillNo as 单号,a.Dates as 日期,Sum(b.Quantity) as 总数量,%1 as 总金额,"
                           "a.Operator as 操作员,c.Name as 经办人,a.OriginalNo as 票号,a.Department as 部门,"
                           "a.Remark as 备注 from (GoodsMove a inner join DetailGsM b on a.BillNo=b.BillNo) "
                           "left join Operationer c on a.Clerk=c.Id where a.BillNo=:no "
                           "group by a.BillNo,a.Dates,a.Operator,c.Name,a.OriginalNo,a.Department,a.Remark")
                .arg(total),
            {{QStringLiteral("no"), EditNo->text()}}};
}

void TFrmBillMove::SpeedButton3Click() { pickHeaderStorage(EditStorageOut); }

void TFrmBillMove::SpeedButton1Click() { pickStorageInto(this, EditStorageIn); }

void TFrmBillMove::SpeedButton2Click() { pickClerkInto(this, EditClerk, EditDept); }

void TFrmBillMove::SpeedButton4Click() { pickDepartmentInto(this, EditDept); }

bool TFrmBillMove::LineFieldSetText(const QString& field, const QString& text) {
    return typeFigureBy(bill(), field, text, {});
}

// StockTransfer looks up the cost price by header.outCode, so the store's header has to hold the
// current out-warehouse before a line is priced.
void TFrmBillMove::FillLinePrice(DataSet& lines) { fillLinePriceAfterHeader(bill(), lines); }

void TFrmBillMove::QuantitySetText(DataSet& lines, const QString& text) { quantitySetTextBy(bill(), lines, text); }

void TFrmBillMove::DBGrid1ColExit(const QString& field) {
    // Without an out-warehouse there is no stock to tell.
    if (EditStorageOut->text().isEmpty()) return;
    // The test above is on the text, so a name typed but not yet resolved to a code still gets
    // this far.
    TMDIBaseBill::DBGrid1ColExit(field);
}

void TFrmBillMove::PopupMenu4Popup() {
    // Stays empty when the query fails or there is no caption to give; the menu entry then keeps
    // its former text. A database error is reported here and does not leave the handler.
    std::optional<QString> caption;
    try {
        caption = billStockCaption(qv::db(), ExportStock(), currentLineRow(logic().lines()), EditStorageOut->Hint(),
                                   EditStorageOut->text());
    } catch (const DbError& e) {
        messages().error(e.fullText());
    }
    if (caption) NStock->setText(*caption);
}

}  // namespace qv
