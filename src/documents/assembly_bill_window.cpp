/*
 * Drives the entry window of the two-grid bill: the base window runs the lower grid, and parts_
 * adds a second grid with its own totals above it. The constructor builds the widgets and ties the
 * grid to this window through hooks; the add, edit, copy and save handlers let the base act first
 * and then bring the upper grid to the same state. On a save CollectHeader copies the header
 * fields and the parts into the AssemblyBill, which does the posting, and afterwards the stored
 * parts are loaded back. Figures typed in either grid are computed by the same static methods of
 * AssemblyBill.
 */
#include "documents/assembly_bill_window.h"

#include <QAction>
#include <QApplication>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

#include "documents/assembly_parts_grid_ui.h"
#include "documents/cost_price_prompt_dialog.h"
#include "documents/line_stock_checks.h"
#include "documents/recipe_chooser_dialog.h"
#include "foundation/common.h"
#include "foundation/data_modules.h"
#include "foundation/failure_box.h"
#include "foundation/messages.h"
#include "foundation/session.h"
#include "masterdata/lookup_edit_widget.h"
#include "masterdata/picker_storage_dialog.h"
#include "shell/footer_sums.h"
#include "shell/layout_editor_dialog.h"
#include "shell/startup.h"

namespace qv {

namespace {

// Also the name under which the upper grid's column layout is read, edited and written, so these
// uses have to stay on one constant.
const QString kPartsTable = QStringLiteral("DetailComb1");

bool same(const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

}  // namespace

// Sets up the header, then the upper grid with its totals, then the signals and header keys. The
// lambdas hold this and read EditState and the edits when they run, not when they are made.
TFrmBillComb::TFrmBillComb(QWidget* parent) : TMDIBaseBill(parent) {
    setObjectName(QStringLiteral("FrmBillComb"));
    LbCaption->setText(QStringLiteral("组 拆 单"));
    DateTime = headerDateEdit(Panel2);
    EditStorageOut = lookupEdit(Panel2, "EditStorageOut", QStringLiteral("Storage"));
    SpeedButton1 = pickerButton(Panel2, QStringLiteral("SpeedButton1"));
    EditStorageIn = lookupEdit(Panel2, "EditStorageIn", QStringLiteral("Storage"));
    SpeedButton3 = pickerButton(Panel2, QStringLiteral("SpeedButton3"));
    EditClerk = lookupEdit(Panel2, "EditClerk", QStringLiteral("Operationer"));
    SpeedButton4 = pickerButton(Panel2, QStringLiteral("SpeedButton4"));
    EditDept = headerEdit(Panel2, "EditDept", 30);
    SpeedButton2 = pickerButton(Panel2, QStringLiteral("SpeedButton2"));
    EditOriginal = lookupEdit(Panel2, "EditOriginal", QString(), 15);
    EditRemark = lookupEdit(Panel2, "EditRemark", QString(), 200);

    placeHeader({{{QStringLiteral(" 日期:"), DateTime},
                  {QStringLiteral("出货仓:"), EditStorageOut, SpeedButton1},
                  {QStringLiteral("入货仓:"), EditStorageIn, SpeedButton3}},
                 {{QStringLiteral("经办人:"), EditClerk, SpeedButton4},
                  {QStringLiteral("部  门:"), EditDept, SpeedButton2},
                  {QStringLiteral("票  号:"), EditOriginal}},
                 {{QStringLiteral("备  注:"), EditRemark, nullptr, 5}}});
    BtOrder->setText(QStringLiteral("调配料单(&O)"));
    BtOrder->show();

    // The upper grid and its totals stand above the base's grid.
    BillPartsGrid::Hooks hooks;
    hooks.entering = [this] { return EditState == DocState::Add || EditState == DocState::Edit; };
    hooks.fillPrice = [this](Row& line) { FillComponentPrice(line); };
    hooks.figureTyped = [](Row& line, const QString& field, const QString& text) {
        return same(field, QStringLiteral("QtyUnit")) ? AssemblyBill::QtyUnitSetText(line, text)
                                                     : AssemblyBill::QuantitySetText(line, field, text);
    };
    hooks.pickGoods = [this](const GoodsPickRequest& r) { return PickGoods(r); };
    hooks.pickStorage = [this](const QString& code) { return PickStorage(code); };
    // Parts leave the out-warehouse, so its code goes to the upper grid; DBGrid1DblClick does the
    // same for the lower grid with the in-warehouse.
    hooks.pickerStorage = [this] { return EditStorageOut->Hint(); };
    hooks.refused = [](const QString& text) { ShowInfoMsg(NotANumberText(text)); };
    parts_ = std::make_unique<BillPartsGrid>(
        db(), Panel3, ModuleCode.isEmpty() ? QStringLiteral("FrmBillComb") : ModuleCode, kPartsTable,
        QStringLiteral("SELECT a.*, b.Name AS GoodsName, b.Unit, b.Barcode, b.Factory, b.Standard, b.Model, "
                       "c.Name AS StorageName, b.Brand, b.Unit1, b.QtyRate FROM DetailComb1 a "
                       "LEFT JOIN Goods b ON a.GoodsId = b.Id LEFT JOIN Storage c ON a.StorageNo = c.Id "
                       "WHERE a.BillNo = :BillNo ORDER BY a.ItemIndex, a.Id"),
        std::move(hooks));
    Panel6 = new QFrame(Panel3);
    Panel6->setObjectName(QStringLiteral("Panel6"));
    Panel6->setStyleSheet(QStringLiteral("QFrame#Panel6 { background: rgb(220,232,251); }"));
    Label10 = new QLabel(QStringLiteral("数量合计:"), Panel6);
    Edit11 = footerEdit(Panel6, "Edit11");
    Label11 = new QLabel(QStringLiteral("金额合计:"), Panel6);
    Label11->setObjectName(QStringLiteral("Label11"));
    Edit12 = footerEdit(Panel6, "Edit12");
    auto* bar = new QHBoxLayout(Panel6);
    bar->setContentsMargins(4, 2, 4, 2);
    bar->addStretch(1);
    for (QWidget* w : std::initializer_list<QWidget*>{Label10, Edit11, Label11, Edit12}) bar->addWidget(w);
    if (auto* p3 = qobject_cast<QVBoxLayout*>(Panel3->layout())) {
        // Both go in ahead of what the base put into Panel3, which moves DBGrid1 down. With
        // stretch 3 against 1 the upper grid gets three times the spare height.
        p3->insertWidget(0, parts_->view(), 3);
        p3->insertWidget(1, Panel6);
        p3->setStretchFactor(DBGrid1, 1);
    }
    DBGrid1->setMinimumHeight(122);
    parts_->view()->setStyleSheet(QStringLiteral("QHeaderView::section { background: rgb(242,228,185); }"));

    // The base's two menu entries serve the lower grid; they are renamed because the upper grid
    // gets a pair of its own.
    Nbgsave->setText(QStringLiteral("下表格保存"));
    Nbgshow->setText(QStringLiteral("下表格控制"));
    Nbgsave1 = PopupMenu6->addAction(QStringLiteral("上表格保存"));
    Nbgsave1->setObjectName(QStringLiteral("Nbgsave1"));
    Nbgshow1 = PopupMenu6->addAction(QStringLiteral("上表格控制"));
    Nbgshow1->setObjectName(QStringLiteral("Nbgshow1"));

    connect(SpeedButton1, &QToolButton::clicked, this, [this] { SpeedButton1Click(); });
    connect(SpeedButton3, &QToolButton::clicked, this, [this] { SpeedButton3Click(); });
    connect(SpeedButton4, &QToolButton::clicked, this, [this] { SpeedButton4Click(); });
    connect(SpeedButton2, &QToolButton::clicked, this, [this] { SpeedButton2Click(); });
    connect(BtOrder, &QPushButton::clicked, this, [this] { BtOrderClick(); });
    connect(Nbgsave1, &QAction::triggered, this, [this] { Nbgsave1Click(); });
    connect(Nbgshow1, &QAction::triggered, this, [this] { Nbgshow1Click(); });
    connect(parts_->sums(), &SumList::sumsChanged, this, [this] { DBSumList2SumListChanged(); });
    connect(parts_.get(), &BillPartsGrid::stockLabel, lbkcqty, &QLabel::setText);
    connect(parts_.get(), &BillPartsGrid::quantityMenuRequested, this, [this](const QPoint& at) {
        stockMenuFor(currentLineRow(parts_->lines()));
        PopupMenu4->popup(at);
    });
    // The signal covers the whole application, so the conditions pick out one move: from the upper
    // grid or an editor inside it to another widget of this window. Going from cell to editor, to
    // a dialog or to another program does not count as leaving, since the grid is still in use
    // then.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget* old, QWidget* now) {
        QTableView* v = parts_->view();
        const auto inGrid = [v](QWidget* w) { return w == v || v->isAncestorOf(w); };
        if (old && now && inGrid(old) && !inGrid(now) && isAncestorOf(now)) parts_->leave();
    });

    HeaderKeys keys;
    keys.order = {EditStorageOut, EditStorageIn, EditClerk, EditDept, DateTime, EditOriginal, EditRemark};
    keys.pickers = {{EditStorageOut, [this] { SpeedButton1Click(); }},
                    {EditStorageIn, [this] { SpeedButton3Click(); }},
                    {EditClerk, [this] { SpeedButton4Click(); }}};
    keys.lookups = {EditStorageOut, EditStorageIn, EditClerk};
    // Enter on the remark goes on to the upper grid's goods code.
    keys.lastEnter = [this] {
        if (EditState != DocState::Add && EditState != DocState::Edit) return;
        parts_->view()->setFocus();
        parts_->focusField(QStringLiteral("GoodsId"));
    };
    setHeaderKeys(std::move(keys));
    // The warehouse field left last sets the warehouse the goods picker works with, until
    // DBGrid1DblClick sets it to the in-warehouse.
    for (TMyEdit* edit : {EditStorageOut, EditStorageIn})
        connect(edit, &TMyEdit::exited, this, [this, edit] { CurrentStorageNo = edit->Hint(); });    refuseRedReversals(true, true);
}

TFrmBillComb::~TFrmBillComb() = default;

// These three names must match those AssemblyBill hands to its base, because CreateStore ignores
// the tables it is given.
BillTables TFrmBillComb::DefaultTables() const {
    return {QStringLiteral("GoodsComb"), QStringLiteral("DetailComb2"), QStringLiteral("BillNo")};
}

std::unique_ptr<BillStore> TFrmBillComb::CreateStore(Database& db, const BillTables&) {
    auto bill = std::make_unique<AssemblyBill>(db);
    // Lets the store ask for a cost price without knowing the window. The callback holds this, so
    // the store must not outlive the window.
    bill->AskCostPrice = [this](const QString& goods, const QString& storage) { return askCostPrice(goods, storage); };
    return bill;
}

void TFrmBillComb::InitForm() {
    ReportFile = QStringLiteral("GoodsComb.rmf");
    ReportClass = QStringLiteral("GoodsComb");
    LastEntryField = QStringLiteral("Price");
    PrintView = QStringLiteral("QueryCombIn");
    guardedAction([&] { parts_->applyColumns(billGridColumnsAtSetUp(db(), kPartsTable)); });
    TMDIBaseBill::InitForm();
    // The amount totals of both grids go for a user who may not see costs.
    if (!costsShown())
        for (QWidget* w : std::initializer_list<QWidget*>{Label9, Edit2, Label11, Edit12}) w->hide();
}

QWidget* TFrmBillComb::FirstHeaderControl() const { return EditStorageOut; }

// The base's lines are the products, which enter stock, so the header's warehouse is the
// in-warehouse.
QString TFrmBillComb::headerStorageCode() const { return EditStorageIn->Hint(); }

void TFrmBillComb::ClearHeader() {
    DateTime->setDate(session().workDay());
    for (TMyEdit* e : {EditClerk, EditStorageOut, EditStorageIn, EditRemark, EditOriginal}) {
        e->clear();
        // The hint holds the code behind the name on show; clearing the text alone would leave the
        // last bill's code in place.
        e->setHint(QString());
    }
    EditDept->clear();
}

void TFrmBillComb::SetBrowseButtons() {
    TMDIBaseBill::SetBrowseButtons();
    if (parts_) parts_->setReadOnly(true);
}

// Loads the upper grid, then locks or opens it by EditState and refreshes the totals. EditState
// must already be right when this is called, which is why the callers run the base's step first.
void TFrmBillComb::loadParts(const QString& billNo) {
    guardedAction([&] { parts_->load(billNo); });
    parts_->setReadOnly(EditState == DocState::Browse);
    DBSumList2SumListChanged();
}

bool TFrmBillComb::BtAddClick() {
    if (!TMDIBaseBill::BtAddClick()) return false;
    loadParts(kNewBillNo);
    return true;
}

bool TFrmBillComb::BtEditClick() {
    if (!TMDIBaseBill::BtEditClick()) return false;
    parts_->setReadOnly(false);
    return true;
}

bool TFrmBillComb::BtCopyClick() {
    if (!TMDIBaseBill::BtCopyClick()) return false;
    parts_->setReadOnly(false);
    return true;
}

bool TFrmBillComb::BtSaveClick() {
    if (!TMDIBaseBill::BtSaveClick()) return false;
    // The parts as stored: numbered, with the cost they left at.
    loadParts(CurrentBillNo());
    return true;
}

void TFrmBillComb::BeforeSave() {
    // An open cell editor has to hand its figure to the row before the base's step runs; the grid
    // is left after that.
    parts_->finishEditing();
    TMDIBaseBill::BeforeSave();
    parts_->leave();
}

void TFrmBillComb::CancelEdit() {
    TMDIBaseBill::CancelEdit();
    // Dropped before the close, so that no half-typed figure is written into the closing lines.
    // With the lines closed, the totals go blank.
    parts_->dropEditing();
    parts_->close();
    DBSumList2SumListChanged();
}

void TFrmBillComb::CollectHeader() {
    resolveTyped({EditStorageOut, EditStorageIn, EditClerk});
    AssemblyHeader& h = bill().header;
    h.date = DateTime->date();
    readCodeName(EditStorageOut, h.outCode, h.outName);
    readCodeName(EditStorageIn, h.inCode, h.inName);
    readCodeName(EditClerk, h.clerkCode, h.clerkName);
    h.department = EditDept->text();
    h.originalNo = EditOriginal->text();
    h.remark = EditRemark->text();
    // Settles a row still being edited, so that rows() includes it. The store gets a copy and
    // writes numbers and costs into that copy, which is why BtSaveClick loads the parts again.
    parts_->lines().checkBrowseMode();
    bill().components = parts_->rows();
}

void TFrmBillComb::ShowBill() {
    TMDIBaseBill::ShowBill();
    const Row master = logic().currentMaster();
    // The parts must be loaded before headerOf, because the out-warehouse is taken from the first
    // of them; a bill without parts passes an empty row and shows no out-warehouse.
    loadParts(rowValue(master, QStringLiteral("BillNo")).toString());
    const QList<Row> parts = parts_->rows();
    const QList<Row> products = logic().lineRows();
    const AssemblyHeader h = AssemblyBill::headerOf(db(), master, parts.isEmpty() ? Row{} : parts.first(),
                                                    products.isEmpty() ? Row{} : products.first());
    DateTime->setDate(h.date.isValid() ? h.date : session().workDay());
    EditRemark->setText(h.remark);
    EditOriginal->setText(h.originalNo);
    EditDept->setText(h.department);
    showCodeName(EditClerk, h.clerkCode, h.clerkName);
    showCodeName(EditStorageOut, h.outCode, h.outName);
    showCodeName(EditStorageIn, h.inCode, h.inName);
    showAuditMark();
}

PrintStatement TFrmBillComb::PrintMasterStatement() {
    // The quantity is that of the products, since DetailComb2 is the line table joined. The join
    // yields one row a line, so the statement sums and groups by the plain columns.
    // printedCostTotal supplies the SQL text for the amount, put in through %1.
    const QString total = printedCostTotal();
    return {QStringLiteral("select a.BillNo as 单号,a.Dates as 录单日期,Sum(b.Quantity) as 总数量,%1 as 总金额,"
                           "c.Name as 经办人,a.Operator as 操作员,a.Remark as 备注,a.Department as 部门,"
                           "a.OriginalNo as 票号 from (GoodsComb a inner join DetailComb2 b on a.BillNo=b.BillNo) "
                           "left join Operationer c on a.Clerk=c.Id where a.BillNo=:no "
                           "group by a.BillNo,a.Dates,a.Operator,a.Remark,a.Department,a.OriginalNo,c.Name")
                .arg(total),
            {{QStringLiteral("no"), EditNo->text()}}};
}

// --- header pickers -------------------------------------------------------------
void TFrmBillComb::SpeedButton1Click() { pickStorageInto(this, EditStorageOut); }

void TFrmBillComb::SpeedButton3Click() { pickHeaderStorage(EditStorageIn); }

void TFrmBillComb::SpeedButton4Click() { pickClerkInto(this, EditClerk, EditDept); }

void TFrmBillComb::SpeedButton2Click() { pickDepartmentInto(this, EditDept); }

// --- line entry -------------------------------------------------------------------
void TFrmBillComb::FillLinePrice(DataSet& lines) {
    // FillPrice needs the warehouse code, which a name just typed does not have until it is
    // resolved. The row is a copy and has to be written back.
    resolveTyped({EditStorageOut, EditStorageIn});
    Row row = currentLineRow(lines);
    bill().FillPrice(row, EditStorageIn->Hint(), EditStorageIn->text());
    writeLineRow(lines, row);
}

void TFrmBillComb::FillComponentPrice(Row& line) {
    // The counterpart for the upper grid, with the out-warehouse. The hook passes the row by
    // reference, so nothing is written back here.
    resolveTyped({EditStorageOut});
    bill().FillPrice(line, EditStorageOut->Hint(), EditStorageOut->text());
}

void TFrmBillComb::QuantitySetText(DataSet& lines, const QString& text) {
    Row row = currentLineRow(lines);
    if (AssemblyBill::QuantitySetText(row, QStringLiteral("Quantity"), text)) writeLineRow(lines, row);
}

// Takes text typed into a lower-grid cell. Quantity, Price and QtyUnit are computed on a copy of
// the line and handed to storeTypedLine with the outcome; a field not named here returns false
// unchanged, and in browse state the text is dropped with true.
bool TFrmBillComb::LineFieldSetText(const QString& field, const QString& text) {
    if (EditState == DocState::Browse) return true;
    Row row = currentLineRow(logic().lines());
    bool ok = true;
    if (same(field, QStringLiteral("Quantity")) || same(field, QStringLiteral("Price")))
        ok = AssemblyBill::QuantitySetText(row, field, text);
    else if (same(field, QStringLiteral("QtyUnit")))
        ok = AssemblyBill::QtyUnitSetText(row, text);
    else if (same(field, QStringLiteral("StorageNo")) || same(field, QStringLiteral("StorageName"))) {
        // The warehouse is set through lineEntry straight in the lines; storing the copy read
        // above as well would put the old warehouse back.
        guardedAction([&] { lineEntry().StorageNoSetText(text); });
        return true;
    } else
        return false;
    return storeTypedLine(row, ok, text);
}

void TFrmBillComb::DBGrid1DblClick() {
    // The lower grid's goods picker shows the in-warehouse's stock.
    CurrentStorageNo = EditStorageIn->Hint();
    TMDIBaseBill::DBGrid1DblClick();
}

void TFrmBillComb::DBSumList2SumListChanged() {
    const bool open = parts_->lines().isActive();
    // Rounding to 4 places removes binary noise, so 0.1 + 0.2 shows 0.3 and not
    // 0.30000000000000004. Closed lines show blank rather than 0.
    Edit11->setText(open ? formatNumber(RoundTo(4, parts_->sums()->sum(QStringLiteral("Quantity")))) : QString());
    Edit12->setText(open ? formatNumber(RoundTo(4, parts_->sums()->sum(QStringLiteral("Sums")))) : QString());
}

// --- stock menu --------------------------------------------------------------------
void TFrmBillComb::stockMenuFor(const Row& line) {
    // The stock of the line the menu opens on, in that line's warehouse.
    const QString storage = rowValue(line, QStringLiteral("StorageNo")).toString();
    // Stays empty when the lookup fails, and the menu then keeps its former caption.
    std::optional<QString> caption;
    guardedAction([&] {
        caption = billStockCaption(db(), ExportStock(), line, storage, storage.isEmpty() ? QString() : storage);
    });
    if (caption) NStock->setText(*caption);
}

void TFrmBillComb::QuantityMenuAboutToShow() { stockMenuFor(currentLineRow(logic().lines())); }

// --- recipe pull ---------------------------------------------------------------------
bool TFrmBillComb::execMixPicker(TFrmSelectMixBill& picker) { return picker.exec() == QDialog::Accepted; }

// Fills both grids from a recipe: its parts are appended to the upper grid in recipe order and the
// product becomes one line of the lower grid. Lines that already have goods are kept.
void TFrmBillComb::BtOrderClick() {
    if (EditState != DocState::Add && EditState != DocState::Edit) return;
    TFrmSelectMixBill picker(this);
    execMixPicker(picker);
    // The recipe number decides, not the dialog's result; without one nothing is changed.
    if (picker.MixBillNo.isEmpty()) return;
    const Session& s = session();
    // The factor for the parts and also the product's quantity: 2 times 5 gives 10, so a recipe
    // part of 3 becomes 30 and the lower grid gets 10.
    const double times = picker.MixProcQty * picker.MixQty;
    guardedAction([&] {
        DataSet& up = parts_->lines();
        if (!up.isActive()) parts_->load(kNewBillNo);
        const QList<Row> recipe = db().rows(
            QStringLiteral("SELECT GoodsId, GoodsName, Standard, Model, Factory, Barcode, StorageNo, StorageName, "
                           "Quantity, Price FROM QueryMix WHERE BillNo = :b ORDER BY ItemIndex, Id"),
            {{QStringLiteral("b"), picker.MixBillNo}});
        for (const Row& r : recipe) {
            // An empty current line takes the first goods; the recipe's
            // lines are never held to the lines' limit.
            if (up.isEmpty() || parts_->entry().currentHasGoods()) parts_->entry().appendLine();
            Row line = currentLineRow(up);
            // The parts keep the warehouse of the recipe, whereas the product below takes the
            // header's in-warehouse.
            for (const char* f : {"GoodsId", "GoodsName", "Standard", "Model", "Factory", "Barcode", "StorageNo",
                                  "StorageName"})
                setRowValue(line, QString::fromLatin1(f), r.value(QString::fromLatin1(f)));
            const double qty = r.value(QStringLiteral("Quantity")).toDouble() * times;
            // Rounded before the multiplication, so the amount fits the price on show: at two
            // decimals 1.234 becomes 1.23 and 30 pieces come to 36.9, not 37.02.
            const double price = RoundTo(s.PriceDecimals, r.value(QStringLiteral("Price")).toDouble());
            setRowValue(line, QStringLiteral("Quantity"), qty);
            setRowValue(line, QStringLiteral("Price"), price);
            setRowValue(line, QStringLiteral("Sums"), RoundTo(4, qty * price));
            writeLineRow(up, line);
            // Each part is posted before the next turn, which looks at the current line to decide
            // whether to append.
            if (up.isEditing()) up.post();
        }

        DataSet& down = logic().lines();
        const Row mix = db().row(QStringLiteral("SELECT ProcGoodsId FROM GoodsMix WHERE BillNo = :b"),
                                 {{QStringLiteral("b"), picker.MixBillNo}});
        const QString product = mix.value(QStringLiteral("ProcGoodsId")).toString();
        const Row goods =
            db().row(QStringLiteral("SELECT * FROM Goods WHERE Id = :g"), {{QStringLiteral("g"), product}});
        if (down.isEmpty() || lineEntry().currentHasGoods()) lineEntry().appendLine();
        Row line = currentLineRow(down);
        setRowValue(line, QStringLiteral("GoodsId"), product);
        setRowValue(line, QStringLiteral("GoodsName"), goods.value(QStringLiteral("Name")));
        for (const char* f : {"Unit", "Standard", "Model", "Factory"})
            setRowValue(line, QString::fromLatin1(f), goods.value(QString::fromLatin1(f)));
        setRowValue(line, QStringLiteral("StorageNo"), EditStorageIn->Hint());
        setRowValue(line, QStringLiteral("StorageName"), EditStorageIn->text());
        setRowValue(line, QStringLiteral("Quantity"), times);
        setRowValue(line, QStringLiteral("Price"), picker.MixProcPrice);
        setRowValue(line, QStringLiteral("Sums"), RoundTo(4, times * picker.MixProcPrice));
        writeLineRow(down, line);
        if (down.isEditing()) down.post();
    });
    // Outside the guarded block, so the totals also follow the lines that were added before a
    // failure.
    refreshSums();
    DBSumList2SumListChanged();
}

// --- upper grid layout -----------------------------------------------------------------
bool TFrmBillComb::execPartsLayoutEditor() { return ShowSetInterfaceT(kPartsTable); }

// Stores the upper grid's columns with their widths. False means the right is missing or the write
// failed.
bool TFrmBillComb::Nbgsave1Click() {
    if (!CheckRight(ModuleCode, QStringLiteral("RFace"), true)) return false;
    QList<GridColumnState> present;
    QTableView* view = parts_->view();
    QHeaderView* header = view->horizontalHeader();
    const QList<BillGridColumn>& columns = parts_->columns();
    for (int visual = 0; visual < header->count(); ++visual) {
        // Walking the visual positions keeps the order the user dragged the columns into: if
        // logical column 2 stands first, it is saved first.
        const int logical = header->logicalIndex(visual);
        if (logical >= 0 && logical < columns.size())
            present.append({columns[logical].field, view->columnWidth(logical)});
    }
    return guardedAction([&] { GridLayoutStore::write(db(), kPartsTable, present); });
}

bool TFrmBillComb::Nbgshow1Click() {
    if (!CheckRight(ModuleCode, QStringLiteral("RFace"), true)) return false;
    if (!execPartsLayoutEditor()) return false;
    // The columns as the layout now says (the rows it offers), with the
    // buttons, read-only columns and menus they had at opening: the
    // warehouse, the amount and the second unit stay open to typing.
    return guardedAction([&] { parts_->applyColumns(billGridColumnsAtSetUp(db(), kPartsTable, true)); });
}

}  // namespace qv
