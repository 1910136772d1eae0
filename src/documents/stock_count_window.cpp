/*
 * Connects the stock count window's header, lines grid, code box and loader button to StockCount
 * and StockCountEntry. Goods entry runs through entering(), which first copies the header into the
 * bill, because a line's book quantity and cost price depend on the warehouse, and shows dataset
 * and database errors as messages. InitForm creates the entry helper once the base has set up the
 * lines; until then goods entry does nothing. CurrentStorageNo is shared: CollectHeader passes it
 * to the bill and to the line entry. The code box, the picker and the loader act only while a new
 * count is being added.
 */
#include "documents/stock_count_window.h"

#include <QApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QToolButton>

#include "components/controls/wz_date_edit_widget.h"
#include "documents/bill_base_grid_ui.h"
#include "documents/stock_count_cond_dialog.h"
#include "documents/stock_count_loader.h"
#include "foundation/common.h"
#include "foundation/data_modules.h"
#include "foundation/messages.h"
#include "foundation/session.h"
#include "masterdata/lookup_edit_widget.h"
#include "shell/footer_sums.h"
#include "shell/startup.h"

namespace qv {

namespace {

const QString kGoodsId = QStringLiteral("GoodsId");
const QString kGoodsName = QStringLiteral("GoodsName");
const QString kQuantity2 = QStringLiteral("Quantity2");

// Columns nobody types into: the book quantity and what follows from the
// count.
const QStringList& computedColumns() {
    static const QStringList c{QStringLiteral("Unit"), QStringLiteral("Quantity1"), QStringLiteral("Quantity"),
                               QStringLiteral("Price"), QStringLiteral("Sums")};
    return c;
}

}  // namespace

TFrmBillCheck::TFrmBillCheck(QWidget* parent) : TMDIBaseBill(parent) {
    setObjectName(QStringLiteral("FrmBillCheck"));
    LbCaption->setText(QStringLiteral("盘  点  单"));
    DateTime = new TWZDateEdit(Panel2);
    DateTime->setObjectName(QStringLiteral("DateTime"));
    EditStorage = lookupEdit(Panel2, "EditStorage", QStringLiteral("Storage"));
    SpeedButton3 = pickerButton(Panel2, QStringLiteral("SpeedButton3"));
    EditClerk = lookupEdit(Panel2, "EditClerk", QStringLiteral("Operationer"));
    SpeedButton1 = pickerButton(Panel2, QStringLiteral("SpeedButton1"));
    EditRemark = lookupEdit(Panel2, "EditRemark", QString(), 200);

    QGridLayout* grid = Panel2Layout();
    grid->addWidget(new QLabel(QStringLiteral("盘点日期:"), Panel2), 0, 0);
    grid->addWidget(DateTime, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("盘点仓:"), Panel2), 0, 2);
    grid->addWidget(pickerBox(Panel2, EditStorage, SpeedButton3), 0, 3);
    grid->addWidget(new QLabel(QStringLiteral("盘点人:"), Panel2), 0, 4);
    grid->addWidget(pickerBox(Panel2, EditClerk, SpeedButton1), 0, 5);
    grid->addWidget(new QLabel(QStringLiteral("备  注:"), Panel2), 1, 0);
    grid->addWidget(EditRemark, 1, 1, 1, 5);

    // A count is saved once, as a new count.
    BtEdit->hide();
    BtCopy->hide();
    BtOrder->hide();
    BtFindGoods = addStripButton("BtFindGoods", QStringLiteral("批量录入商品(&F)"), QStringLiteral("批量录入商品"));
    connect(BtFindGoods, &QPushButton::clicked, this, [this] { BtFindGoodsClick(); });

    // Footer: book, counted, difference and its amount.
    Label8->setText(QStringLiteral("盈亏数量:"));
    Label9->setText(QStringLiteral("盈亏金额:"));
    Label10 = new QLabel(QStringLiteral("帐面数量:"), Panel4);
    Label10->setObjectName(QStringLiteral("Label10"));
    Edit3 = footerEdit(Panel4, "Edit3");
    Label11 = new QLabel(QStringLiteral("盘点数量:"), Panel4);
    Label11->setObjectName(QStringLiteral("Label11"));
    Edit4 = footerEdit(Panel4, "Edit4");
    if (auto* footer = qobject_cast<QHBoxLayout*>(Panel4->layout())) {
        // The four widgets go in front of the difference, in order. With Label8 at index 2 they
        // take 2 to 5 and Label8 moves to 6; when the layout does not hold Label8 directly, they
        // go to the end.
        int at = footer->indexOf(Label8);
        if (at < 0) at = footer->count();
        for (QWidget* w : QList<QWidget*>{Label10, Edit3, Label11, Edit4}) footer->insertWidget(at++, w);
    }

    connect(SpeedButton3, &QToolButton::clicked, this, [this] { SpeedButton3Click(); });
    connect(SpeedButton1, &QToolButton::clicked, this, [this] { SpeedButton1Click(); });

    HeaderKeys keys;
    keys.order = {DateTime, EditStorage, EditClerk, EditRemark};
    keys.pickers = {{EditStorage, [this] { SpeedButton3Click(); }}, {EditClerk, [this] { SpeedButton1Click(); }}};
    keys.lookups = {EditStorage};
    // Enter on the warehouse goes on to the lines.
    keys.enterRunsLast = {EditStorage};
    setHeaderKeys(std::move(keys));
    followStorageEdit(EditStorage);
    defaultStorageOnAdd(EditStorage);
}

TFrmBillCheck::~TFrmBillCheck() = default;

BillTables TFrmBillCheck::DefaultTables() const {
    return {QStringLiteral("GoodsCheck"), QStringLiteral("DetailGsC"), QStringLiteral("BillNo")};
}

std::unique_ptr<BillStore> TFrmBillCheck::CreateStore(Database& db, const BillTables&) {
    return std::make_unique<StockCount>(db);
}

// Before InitForm has made the entry helper this gives an empty list, static so that the returned
// reference stays valid.
const QStringList& TFrmBillCheck::GoodsList() const {
    static const QStringList none;
    return countEntry_ ? countEntry_->GoodsList : none;
}

void TFrmBillCheck::InitForm() {
    ReportFile = QStringLiteral("GoodsCheck.rmf");
    ReportClass = QStringLiteral("GoodsCheck");
    PrintView = QStringLiteral("QueryCheck");
    LastEntryField = kQuantity2;
    TMDIBaseBill::InitForm();
    // Without a lines model countEntry_ stays null, which every user of it in this window has to
    // check.
    if (!linesModel()) return;
    // The helper keeps references to the lines, the bill and the line entry, so these objects must
    // not be replaced while it lives.
    countEntry_ = std::make_unique<StockCountEntry>(qv::db(), logic().lines(), bill(), lineEntry(), *this);
    for (const QString& f : computedColumns()) linesModel()->setFieldReadOnly(f);
    hideCostTotal();
    DBSumList1->setFields({QStringLiteral("Quantity"), QStringLiteral("Sums"), QStringLiteral("Quantity1"), kQuantity2});
    connect(DBSumList1, &SumList::sumsChanged, this, [this] { showCountTotals(); });
    // Comes last, after the fields are set and the signal is connected, so that the first sums can
    // reach Edit3 and Edit4.
    refreshSums();
}

void TFrmBillCheck::showCountTotals() {
    // The sums keep four decimals.
    Edit3->setText(formatNumber(RoundTo(4, DBSumList1->sum(QStringLiteral("Quantity1")))));
    Edit4->setText(formatNumber(RoundTo(4, DBSumList1->sum(kQuantity2))));
}

void TFrmBillCheck::LockUnitColumn() {
    // The computed columns are locked again after the base call, so they end up read-only whatever
    // it does to the columns.
    TMDIBaseBill::LockUnitColumn();
    if (linesModel())
        for (const QString& f : computedColumns()) linesModel()->setFieldReadOnly(f);
}

// The cursor starts on the warehouse, not the date, as no goods code is accepted without one.
QWidget* TFrmBillCheck::FirstHeaderControl() const { return EditStorage; }

void TFrmBillCheck::ClearHeader() {
    DateTime->setDate(session().workDay());
    for (TMyEdit* e : {EditStorage, EditClerk, EditRemark}) {
        e->clear();
        // The hint holds the code behind the shown name, so clearing the text alone would leave
        // the previous count's code in place.
        e->setHint(QString());
    }
}

void TFrmBillCheck::CollectHeader() {
    StockCountHeader& h = bill().header;
    h.date = DateTime->date();
    readCodeName(EditStorage, h.storageCode, h.storageName);
    readCodeName(EditClerk, h.clerkCode, h.clerkName);
    h.remark = EditRemark->text();
    // The header's warehouse comes from the edit, but these two take the window's own
    // CurrentStorageNo. The line entry's copy is the one the goods picker is given.
    bill().CurrentStorageNo = CurrentStorageNo;
    lineEntry().CurrentStorageNo = CurrentStorageNo;
}

void TFrmBillCheck::ShowBill() {
    TMDIBaseBill::ShowBill();
    const StockCountHeader h =
        StockCount::headerOf(qv::db(), logic().currentMaster(), currentLineRow(logic().lines()));
    DateTime->setDate(h.date.isValid() ? h.date : session().workDay());
    showCodeName(EditClerk, h.clerkCode, h.clerkName);
    EditRemark->setText(h.remark);
    showCodeName(EditStorage, h.storageCode, h.storageName);
    showAuditMark();
}

PrintStatement TFrmBillCheck::PrintMasterStatement() {
    // A user who may not see costs prints no amount either.
    const QString amount = printedCostTotal();
    // Grouping gives one row with the sums over the lines; the inner join means a count without
    // lines prints no row. The left join keeps a count whose clerk is not in Operationer. The
    // amount is inserted as SQL text because it is an expression, while the number is bound.
    return {QStringLiteral("select a.BillNo as 单号,a.Dates as 录单日期,Sum(b.Quantity1) as 帐面数量,"
                           "Sum(b.Quantity2) as 实际数量,Sum(b.Quantity) as 盈亏数量,%1 as 盈亏金额,"
                           "a.Operator as 操作员,c.Name as 业务员,a.Remark as 备注 "
                           "from (GoodsCheck a inner join DetailGsC b on a.BillNo=b.BillNo) "
                           "left join Operationer c on a.Clerk=c.Id where a.BillNo=:no "
                           "group by a.BillNo,a.Dates,a.Operator,c.Name,a.Remark")
                .arg(amount),
            {{QStringLiteral("no"), EditNo->text()}}};
}

bool TFrmBillCheck::BtAddClick() {
    if (!TMDIBaseBill::BtAddClick()) return false;
    // Cleared only after the base has started a new count; if it refuses, the list still belongs
    // to the lines on screen.
    if (countEntry_) countEntry_->GoodsList.clear();
    return true;
}

bool TFrmBillCheck::BtSaveClick() {
    if (TMDIBaseBill::BtSaveClick()) return true;
    // The line without a stock row in the warehouse stays the current one.
    const int refused = bill().RefusedLine();
    // RefusedLine() counts from 0 and is -1 when no line was at fault, while setRecNo counts from
    // 1: refused 4 selects record 5. A counted quantity below zero also ends here.
    if (refused >= 0 && refused < logic().lines().recordCount()) {
        logic().lines().setRecNo(refused + 1);
        focusField(kGoodsId);
    }
    return false;
}

void TFrmBillCheck::SpeedButton3Click() { pickHeaderStorage(EditStorage); }

void TFrmBillCheck::SpeedButton1Click() { pickClerkInto(this, EditClerk, nullptr); }

// --- goods entry --------------------------------------------------------------

template <typename F>
void TFrmBillCheck::entering(F&& f) {
    // When this returns early or f throws, the caller's result variable keeps its starting value.
    // Each caller must therefore set it beforehand to the outcome that means nothing was entered.
    if (!countEntry_) return;
    // Must run before f, so that a warehouse just typed into the header is the one the line's
    // stock is read from.
    CollectHeader();
    try {
        f();
    } catch (const DataSetError& e) {
        messages().error(e.message());
    } catch (const DbError& e) {
        messages().error(e.fullText());
    }
}

bool TFrmBillCheck::AdoqBillDltGoodsIdSetText(const QString& text) {
    StockCountEntry::Typed typed = StockCountEntry::Typed::Refused;
    entering([&] { typed = countEntry_->GoodsIdSetText(text, EditStorage->text()); });
    // True only when nothing was found or chosen. A missing warehouse and a reported error both
    // give false, since typed starts as Refused.
    return typed == StockCountEntry::Typed::Abandoned;
}

bool TFrmBillCheck::AdoqBillDltGoodsNameSetText(const QString& text) {
    StockCountEntry::Typed typed = StockCountEntry::Typed::Refused;
    entering([&] { typed = countEntry_->GoodsNameSetText(text); });
    return typed == StockCountEntry::Typed::Abandoned;
}

bool TFrmBillCheck::LineFieldSetText(const QString& field, const QString& text) {
    // In Browse the text is dropped and still answered with true. False is kept for fields other
    // than the counted quantity, which this function does not handle.
    if (EditState == DocState::Browse) return true;
    if (field.compare(kQuantity2, Qt::CaseInsensitive) != 0) return false;
    // Starts as true so that an error entering() has already shown is not followed by the message
    // about an invalid number.
    bool ok = true;
    entering([&] { ok = countEntry_->Quantity2SetText(text); });
    if (!ok) ShowInfoMsg(QStringLiteral("'%1'不是有效的数值").arg(text));
    return true;
}

void TFrmBillCheck::FillLinePrice(DataSet& lines) { fillLinePriceAfterHeader(bill(), lines); }

void TFrmBillCheck::EditCodeKeyPress() {
    if (EditState != DocState::Add) return;
    // Starts with the typed text as the text to keep, so after an error the box still shows it.
    StockCountEntry::CodeBoxResult result{EditCode->text(), false};
    entering([&] { result = countEntry_->CodeBoxEnter(EditCode->text(), CurrentStorageNo); });
    EditCode->setText(result.keep);
    // Only a goods already counted moves the focus to its quantity. After a new line the box is
    // emptied and the focus is not moved here, so the next code can follow.
    if (result.jumped) {
        DBGrid1->setFocus();
        focusField(kQuantity2);
    }
    showStockLabel();
}

void TFrmBillCheck::DBGrid1DblClick() {
    if (EditState != DocState::Add || currentField() != kGoodsId) return;
    const QString cellText = DBGrid1->currentIndex().data(Qt::DisplayRole).toString();
    bool picked = false;
    entering([&] { picked = countEntry_->PickInGrid(cellText, EditStorage->text()); });
    // Goods chosen in the picker go on to the counted quantity, as a typed
    // code does on Enter.
    if (picked) focusField(kQuantity2);
    // The picker took the focus with it.
    if (!isAncestorOf(QApplication::focusWidget())) DBGrid1->setFocus();
}

void TFrmBillCheck::DBGrid1KeyPress() {
    const QString field = currentField();
    if (EditState != DocState::Add || !countEntry_ || (field != kGoodsId && field != kGoodsName)) {
        TMDIBaseBill::DBGrid1KeyPress();
        return;
    }
    if (field == kGoodsName) {
        focusNextColumn();
        return;
    }
    bool repeated = false;
    entering([&] { repeated = countEntry_->enterOnRepeatedGoods(); });
    // After a repeated line was removed, the current line is the first one of that goods, so the
    // focus lands on the quantity already counted there.
    if (repeated || lineEntry().currentHasGoods()) {
        focusField(kQuantity2);
        return;
    }
    // A picker that was just declined is not opened again by the same Enter; the focus goes back
    // to the code cell instead.
    if (takeGoodsPickDeclined())
        focusField(kGoodsId);
    else
        DBGrid1DblClick();
}

void TFrmBillCheck::N2Click() {
    if (EditState != DocState::Add) return;
    // Has to come before the base call, which deletes the line whose code is read here.
    if (countEntry_) countEntry_->forgetCurrent();
    TMDIBaseBill::N2Click();
}

void TFrmBillCheck::AdoqBillDltAfterScroll() {
    TMDIBaseBill::AdoqBillDltAfterScroll();
    if (countEntry_) countEntry_->afterScroll();
}

// --- the goods loader ---------------------------------------------------------

bool TFrmBillCheck::execStockCheckCond(TFrmStockCheckCond& dialog) { return dialog.exec() == QDialog::Accepted; }

void TFrmBillCheck::BtFindGoodsClick() {
    if (EditState != DocState::Add || !countEntry_) {
        ShowInfoMsg(QStringLiteral("请先按新增!"));
        return;
    }
    TFrmStockCheckCond dialog(this);
    // The dialog starts with the count's warehouse; a code being typed into
    // the header is the dialog's to look up.
    if (EditStorage->hasFocus() && EditStorage->text() != EditStorage->Hint())
        dialog.EditStorage->setText(EditStorage->text());
    else if (!EditStorage->Hint().isEmpty())
        dialog.setPickedStorage(EditStorage->Hint(), EditStorage->text());
    if (!execStockCheckCond(dialog)) return;
    // A refusal leaves the count's warehouse as it was.
    if (dialog.StorageCode.isEmpty()) {
        showPlainMessage(QStringLiteral("仓库不能为空,请重新选择"));
        return;
    }
    // The header takes the warehouse as a pick does: its name shown, its
    // code kept, and the goods picker shows its stock.
    showCodeName(EditStorage, dialog.StorageCode, dialog.StorageName);
    // The edit and CurrentStorageNo must both be set before entering(), whose CollectHeader reads
    // them into the bill.
    CurrentStorageNo = dialog.StorageCode;
    DataSet& lines = logic().lines();
    entering([&] {
        // The empty line offered to type into is no line of the count.
        if (lines.isActive() && !lines.isEmpty() && !lineEntry().currentHasGoods()) lines.remove();
        // Loading A and B onto a count that already lists A gives three lines and the list A, A,
        // B. Enter on the second A then removes nothing, because the list is as long as the count.
        loadStockCountLines(qv::db(), dialog.condition(), lines, countEntry_->GoodsList);
    });
    // Stands outside the lambda, so the totals are also brought up to date after a load that ended
    // in a reported error.
    refreshSums();
    // The empty line was removed before loading, so a condition that selects nothing can leave the
    // count without lines to focus.
    if (lines.isActive() && !lines.isEmpty()) {
        lines.first();
        DBGrid1->setFocus();
        focusField(kQuantity2);
    }
}

}  // namespace qv
