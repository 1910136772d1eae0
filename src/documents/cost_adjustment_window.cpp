/*
 * Shows a cost price adjustment and carries its header between the edits and the CostAdjustment
 * store. CollectHeader writes the edits into the store's header, where line filling, checks and
 * posting read it; ShowBill goes the other way, from the stored rows to the edits. The warehouse
 * and clerk edits show the name as text and keep the code as their hint, so the two must change
 * together. Figures typed into a line are worked out by the store.
 */
#include "documents/cost_adjustment_window.h"

#include <QDateEdit>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QToolButton>

#include "documents/bill_base_grid_ui.h"
#include "documents/line_stock_checks.h"
#include "foundation/data_modules.h"
#include "foundation/failure_box.h"
#include "foundation/session.h"
#include "masterdata/lookup_edit_widget.h"
#include "shell/startup.h"

namespace qv {

TFrmBillChgPrice::TFrmBillChgPrice(QWidget* parent) : TMDIBaseBill(parent) {
    setObjectName(QStringLiteral("FrmBillChgPrice"));
    LbCaption->setText(QStringLiteral("调 价 单"));
    DateTime = headerDateEdit(Panel2);
    EditStorage = lookupEdit(Panel2, "EditStorage", QStringLiteral("Storage"));
    SpeedButton3 = pickerButton(Panel2, QStringLiteral("SpeedButton3"));
    EditClerk = lookupEdit(Panel2, "EditClerk", QStringLiteral("Operationer"));
    SpeedButton4 = pickerButton(Panel2, QStringLiteral("SpeedButton4"));
    EditDept = headerEdit(Panel2, "EditDept", 30);
    SpeedButton2 = pickerButton(Panel2, QStringLiteral("SpeedButton2"));
    EditRemark = lookupEdit(Panel2, "EditRemark", QString(), 200);

    placeHeader({{{QStringLiteral(" 日期:"), DateTime},
                  {QStringLiteral("仓  库:"), EditStorage, SpeedButton3},
                  {QStringLiteral("经办人:"), EditClerk, SpeedButton4}},
                 {{QStringLiteral("部  门:"), EditDept, SpeedButton2},
                  {QStringLiteral("备  注:"), EditRemark, nullptr, 3}}});
    // A stored adjustment is only ever deleted.
    for (QPushButton* b : {BtOrder, BtEdit, BtCopy}) b->hide();

    connect(SpeedButton3, &QToolButton::clicked, this, [this] { SpeedButton3Click(); });
    connect(SpeedButton4, &QToolButton::clicked, this, [this] { SpeedButton4Click(); });
    connect(SpeedButton2, &QToolButton::clicked, this, [this] { SpeedButton2Click(); });

    HeaderKeys keys;
    keys.order = {DateTime, EditStorage, EditClerk, EditDept, EditRemark};
    // The same handlers serve the picker buttons, so both ways open the same picker. The
    // department is in neither pickers nor lookups: its edit is plain text with no code behind it.
    keys.pickers = {{EditStorage, [this] { SpeedButton3Click(); }}, {EditClerk, [this] { SpeedButton4Click(); }}};
    keys.lookups = {EditStorage, EditClerk};
    setHeaderKeys(std::move(keys));
    followStorageEdit(EditStorage);
    defaultStorageOnAdd(EditStorage);
    refuseRedReversals(true, false);
}

TFrmBillChgPrice::~TFrmBillChgPrice() = default;

BillTables TFrmBillChgPrice::DefaultTables() const {
    return {QStringLiteral("GoodsChgPrice"), QStringLiteral("DetailChgPrice"), QStringLiteral("BillNo")};
}

// The tables passed in are not used: CostAdjustment names its own, which must stay equal to
// DefaultTables. bill() casts the store without a check, so it must be a CostAdjustment that is
// made here.
std::unique_ptr<BillStore> TFrmBillChgPrice::CreateStore(Database& db, const BillTables&) {
    return std::make_unique<CostAdjustment>(db);
}

void TFrmBillChgPrice::InitForm() {
    // Set ahead of the base InitForm, so the names are in place when it runs.
    ReportFile = QStringLiteral("GoodsChgPrice.rmf");
    ReportClass = QStringLiteral("GoodsChgPrice");
    LastEntryField = QStringLiteral("Price");
    PrintView = QStringLiteral("QueryChgPrice");
    TMDIBaseBill::InitForm();
    // Done after the base set-up, and only if there is a lines model by then. Price1 has to keep
    // the old cost price because the undo may restore it.
    if (linesModel()) linesModel()->setFieldReadOnly(QStringLiteral("Price1"));
}

QWidget* TFrmBillChgPrice::FirstHeaderControl() const { return EditStorage; }

// The hint is the warehouse code; the text is only its name.
QString TFrmBillChgPrice::headerStorageCode() const { return EditStorage->Hint(); }

void TFrmBillChgPrice::ClearHeader() {
    // The session's work day, which need not be the computer's date.
    DateTime->setDate(session().workDay());
    for (TMyEdit* e : {EditStorage, EditClerk, EditRemark}) {
        e->clear();
        // Clearing the text alone would leave the former code behind an edit that looks empty.
        e->setHint(QString());
    }
    EditDept->clear();
    // A red reversal shown before leaves no red behind.
    DBGrid1->setStyleSheet(QString());
}

void TFrmBillChgPrice::CollectHeader() {
    // Must come before the reads below: typed text has to be resolved first, or a code could be
    // read that does not belong to it.
    resolveTyped({EditStorage, EditClerk});
    // A reference, so the assignments go straight into the header the store validates and posts
    // from.
    CostAdjustmentHeader& h = bill().header;
    h.date = DateTime->date();
    readCodeName(EditStorage, h.storageCode, h.storageName);
    readCodeName(EditClerk, h.clerkCode, h.clerkName);
    h.department = EditDept->text();
    h.remark = EditRemark->text();
}

void TFrmBillChgPrice::ShowBill() {
    TMDIBaseBill::ShowBill();
    // A separate header built from the rows on show, with the warehouse taken from the current
    // line; the store's own header is not changed by browsing.
    const CostAdjustmentHeader h =
        CostAdjustment::headerOf(qv::db(), logic().currentMaster(), currentLineRow(logic().lines()));
    DateTime->setDate(h.date.isValid() ? h.date : session().workDay());
    EditRemark->setText(h.remark);
    EditDept->setText(h.department);
    showCodeName(EditClerk, h.clerkCode, h.clerkName);
    showCodeName(EditStorage, h.storageCode, h.storageName);
    // Set in both cases, so moving from a red reversal to an ordinary document removes the colour
    // again.
    DBGrid1->setStyleSheet(isRedReversal() ? QStringLiteral("color: red") : QString());
    showAuditMark();
}

PrintStatement TFrmBillChgPrice::PrintMasterStatement() {
    // One row per document: the lines are joined only to be summed, and each master column
    // selected must also stand in the group by. A document without lines gives no row.
    return {QStringLiteral("select a.BillNo as 单号,a.Dates as 录单日期,Sum(b.Quantity) as 总数量,Sum(b.Sums) as 总金额,"
                           "a.Operator as 操作员,a.Remark as 备注 from GoodsChgPrice a,DetailChgPrice b "
                           "where a.BillNo=b.BillNo and a.BillNo=:no group by a.BillNo,a.Dates,a.Operator,a.Remark"),
            {{QStringLiteral("no"), EditNo->text()}}};
}

void TFrmBillChgPrice::SpeedButton3Click() { pickHeaderStorage(EditStorage); }

void TFrmBillChgPrice::SpeedButton4Click() { pickClerkInto(this, EditClerk, EditDept); }

void TFrmBillChgPrice::SpeedButton2Click() { pickDepartmentInto(this, EditDept); }

bool TFrmBillChgPrice::LineFieldSetText(const QString& field, const QString& text) {
    // Asked here as well as in the store because the store's QuantitySetText only returns false;
    // this gives the user the reason. While browsing, the text goes straight on to typeFigureBy.
    if (EditState != DocState::Browse) {
        const QString refusal = CostAdjustment::LineRefusal(field, text);
        if (!refusal.isEmpty()) return refuseTypedLine(refusal);
    }
    return typeFigureBy(bill(), field, text, {});
}

// The store fills a line from its header's warehouse, so the header has to be up to date by then.
void TFrmBillChgPrice::FillLinePrice(DataSet& lines) { fillLinePriceAfterHeader(bill(), lines); }

void TFrmBillChgPrice::QuantitySetText(DataSet& lines, const QString& text) { quantitySetTextBy(bill(), lines, text); }

void TFrmBillChgPrice::PopupMenu4Popup() {
    // Stays empty when no caption could be worked out, and the menu entry then keeps its former
    // text.
    std::optional<QString> caption;
    guardedAction([&] {
        caption = billStockCaption(qv::db(), ExportStock(), currentLineRow(logic().lines()), EditStorage->Hint(),
                                   EditStorage->text());
    });
    if (caption) NStock->setText(*caption);
}

}  // namespace qv
