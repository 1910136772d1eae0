#pragma once

#include <QPointer>
#include <QString>
#include <memory>
#include <utility>

#include "documents/bill_print.h"
#include "documents/bill_store.h"
#include "documents/bill_window_logic.h"
#include "documents/bill_header_ui.h"
#include "documents/bill_window_logic_layout.h"
#include "documents/line_entry.h"
#include "documents/line_pricing.h"
#include "documents/line_stock_checks.h"
#include "documents/order_bill.h"
#include "shell/document_base_window.h"

class QAction;
class QFrame;
class QGridLayout;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;

namespace qv {

namespace report {
class TFrmReport;
}
class TFrmAboutPrice;
class TFrmFindBill;
class TMyEdit;
class BillLinesModel;
class BillLinesDelegate;

// The base of every stock-document window: a header, a line grid, footer
// totals and the document buttons, over one document kind's master and
// line tables. It keeps a list of documents (the business month's, or the
// last search's) and steps through it; it adds, copies, edits, saves and
// deletes through the kind's BillStore; it lets the user enter lines by
// goods code, barcode, name, the code box and the pickers; it prints
// through the print-format manager and keeps the line grid's layout.
//
// A document window derived from it (TFrmBillIn, ...):
//
//   class TFrmBillIn : public TMDIBaseBill {
//   public:
//       explicit TFrmBillIn(QWidget* parent = nullptr) : TMDIBaseBill(parent) {
//           setObjectName("FrmBillIn");          // module id: rights, metadata
//           ... header controls placed on Panel2Layout() ...
//       }
//   protected:
//       BillTables DefaultTables() const override { return {"GoodsIn", "DetailGsIn", "BillNo"}; }
//       std::unique_ptr<BillStore> CreateStore(Database& db, const BillTables&) override {
//           return std::make_unique<PurchaseReceipt>(db);   // the kind's posting hooks
//       }
//       void InitForm() override {
//           TMDIBaseBill::InitForm();            // set-up, then starts a new document
//           ReportClass = "GoodsIn"; PrintView = "QueryInDlt"; LastEntryField = "TaxRate";
//       }
//       bool BtAddClick() override {             // header defaults of a new document
//           if (!TMDIBaseBill::BtAddClick()) return false; ... return true;
//       }
//       void SetBrowseButtons() override { TMDIBaseBill::SetBrowseButtons(); ... clear header ... }
//       void ShowBill() override { TMDIBaseBill::ShowBill(); ... header from logic().currentMaster() ... }
//       void CollectHeader() override { ... header controls into the store's header ... }
//       void FillLinePrice(DataSet& lines) override;                    // default price of a goods line
//       void QuantitySetText(DataSet& lines, const QString&) override; // the line's amounts
//       PrintStatement PrintMasterStatement() override;                 // RPrintmst, one row
//   };
//
// The kind's rules live in its BillStore (ValidateBill, UndoStoredBill,
// PostLine, PostExtraLines, WriteMaster, CheckDelete, DeleteBillLinks,
// UndoLine); the window only collects the header before a save
// (CollectHeader) and shows a loaded document (ShowBill). The tables come
// from ModuleTable for the window's module (DefaultTables when it has no
// rows); the line grid's columns from the line table's layout.
//
// States: browse 0, add 1, edit 2 (EditState). The window opens on the
// business month's documents and, with the add right, on a new document.
class TMDIBaseBill : public TMDIBase, public LineEntryHooks {
    Q_OBJECT
public:
    explicit TMDIBaseBill(QWidget* parent = nullptr);
    ~TMDIBaseBill() override;

    // --- components added to the document base --------------------------
    QMenu* PopupMenu1;     // line menu of the grid
    QAction* N1;           // "新增明细(F4)"
    QAction* N2;           // "删除明细(F3)"
    QAction* NExcel;       // "从Excel导入"
    QFrame* Panel2;        // the header's inner panel for the window's controls
    QLabel* Label5;        // "单据编号:"
    QLineEdit* EditNo;     // the number shown: "新单", a stored number or nothing
    QLabel* Label8;        // "数量合计:"
    QLineEdit* Edit1;      // quantity total
    QLabel* Label9;        // "金额合计:"
    QLineEdit* Edit2;      // amount total
    QPushButton* BtOrder;  // "调用订单(&O)": the windows give it their use
    QMenu* PopupMenu4;     // the Quantity column's menu
    QAction* NStock;       // "库存数量:"
    QAction* NOrdIn = nullptr;   // "进货订购数量:" (orders)
    QAction* NOrdOut = nullptr;  // "销售订出数量:" (orders)
    QLabel* Label10 = nullptr;   // "税额合计:" (documents that price their lines)
    QLineEdit* Edit3 = nullptr;  // tax total
    QLabel* lbkcqty;       // stock label
    QLabel* LbCode;        // "条码录入:"
    QLineEdit* EditCode;   // code box

    // A flat button on the tool strip, before the strip's closing stretch.
    QPushButton* addStripButton(const char* name, const QString& text, const QString& hint);
    // The grid of Panel2, where windows place their header controls.
    QGridLayout* Panel2Layout() const;
    // Lays the window's header fields out on Panel2, one list a row.
    void placeHeader(const QList<QList<HeaderField>>& rows);
    // Types a value into a field of the current line as the grid would
    // (a goods code fills the line, a quantity its amounts); false when the
    // window refused it, after its message.
    bool typeLineValue(const QString& field, const QString& text);

    // --- fields ------------------------------------------------------------
    QString MasterTable() const { return tables_.masterTable; }
    QString DetailTable() const { return tables_.detailTable; }
    QString KeyField() const { return tables_.keyField; }
    // The number of the document on screen, or of the last save.
    QString CurrentBillNo() const;
    QString ReportFile;      // the window's report template file name
    QString LastEntryField;  // the line column after which Enter moves to the next line
    QString CurrentStorageNo;  // the header's warehouse, shown by the goods picker
    QString ReportClass;     // print-format class
    QString PrintView;       // saved view the line print query reads

    // The kind's store (valid after the set-up) and its posting component.
    BillStore& store() { return *store_; }
    TQVExportStock& ExportStock() { return store_->ExportStock(); }
    // The document list and lines on screen.
    BillWindowLogic& logic() { return *logic_; }
    LineEntry& lineEntry() { return *entry_; }
    BillLinesModel* linesModel() const { return model_; }

    // --- handlers ------------------------------------------------------------
    bool BtAddClick() override;
    bool BtEditClick() override;
    bool BtCopyClick() override;
    bool BtSaveClick() override;
    bool BtFindClick() override;
    bool BtPriorClick() override;
    bool BtNextClick() override;
    bool BtFirstClick() override;
    bool BtLastClick() override;
    bool BtDeleteClick() override;
    bool BtPrintClick() override;
    bool NbgsaveClick() override;
    bool NbgshowClick() override;

    // Line entry. A window that enters its goods its own way (the stock
    // count) overrides the code box, the double click, Enter and the goods
    // cells.
    virtual void EditCodeKeyPress();   // Enter in the code box
    virtual void DBGrid1DblClick();    // double click / the cell's button: pickers
    virtual void DBGrid1KeyPress();    // Enter in the grid
    bool DBGrid1KeyDown(QKeyEvent* event);  // grid keys; true when handled
    void DBGrid1Exit();              // the grid lost the focus
    // The grid got the focus on a document without lines: one empty line
    // to type into.
    void startFirstLine();
    void DBGrid1TitleClick(int column);
    void N1Click();
    virtual void N2Click();
    void NExcelClick();
    // The grid's current column changed (keys, mouse, Enter) away from the
    // column of `field`. The base warns about the stock on leaving Quantity
    // when the window asked for it (warnStockOnQuantityExit).
    virtual void DBGrid1ColExit(const QString& field);
    // The footer's totals and the stock label, from the lines on screen.
    void DBSumList1SumListChanged();
    void showStockLabel();
    // The cursor came to rest on a line: the base shows its stock.
    virtual void AdoqBillDltAfterScroll() { showStockLabel(); }

    // The print job of the document on screen.
    virtual BillPrintJob printJob();

    // A bill made from an order: the window's header from the stored order,
    // then the order's open lines, each through the line arithmetic as if
    // its quantity had been typed. Nothing is written.
    void takeOrder(const OrderForBill& order);

    // --- documents opened from query windows -----------------------------------
    // Shows the document `billNo` alone and read-only: a document being
    // entered is dropped without a question, the list holds that document
    // only, adding, editing, deleting, cancelling and copying are disabled
    // and printing is offered. False when there is no such document (or it
    // is another user's where users see only their own).
    bool ShowBillFromQuery(const QString& billNo);
    // The same, but the document is looked up in the list the window holds;
    // one missing from that list is loaded alone, so no other document is
    // ever shown in its place. Copying keeps the state the cancel left.
    bool LocateBillFromQuery(const QString& billNo);
    // A query window's drill-down: checks the browse right on the document
    // window's module (a refusal shows its message), opens or brings up the
    // window of that registered class through the main window and shows the
    // document there as above. Null when refused or not available.
    static TMDIBaseBill* OpenBillInWindow(const QString& windowClass, const QString& billNo);
    static TMDIBaseBill* LocateBillInWindow(const QString& windowClass, const QString& billNo);
    // OpenBillInWindow for the window of the number's prefix (bill_kinds.h).
    static TMDIBaseBill* OpenBillByNumber(const QString& billNo);
    // Whether documents of that window class can be opened now (a known
    // kind, its window registered, the main window up).
    static bool CanOpenBillWindow(const QString& windowClass);

protected:
    // --- what the document windows give --------------------------------------
    // Their tables when ModuleTable has none for the module.
    virtual BillTables DefaultTables() const { return {}; }
    // The kind's store; the base's saves and deletes without posting.
    virtual std::unique_ptr<BillStore> CreateStore(Database& db, const BillTables& tables);
    // The lines' statement (":BillNo" bound); empty: the line table with the
    // goods' columns and the warehouse's name joined in.
    virtual QString LineStatement() const { return {}; }
    // Puts the header controls where the store's WriteMaster reads them;
    // runs right before a save, after lines without a warehouse received
    // CurrentStorageNo.
    virtual void CollectHeader() {}
    // Shows the current document in the header; the base's shows its operator.
    virtual void ShowBill();
    // Empties the header: on every return to browse and when a new document
    // starts (before its defaults go in).
    virtual void ClearHeader() {}
    // The header control that takes the focus when a document is started or
    // opened for editing (none: the focus stays).
    virtual QWidget* FirstHeaderControl() const { return nullptr; }
    // The header values a bill takes from the order it is made from.
    virtual void takeOrderHeader(const OrderForBill& order) {}
    // The header print statement (RPrintmst); the base's has none.
    virtual PrintStatement PrintMasterStatement() { return {}; }
    // Before the Quantity column's menu opens (to put the stock into NStock).
    virtual void QuantityMenuAboutToShow() {}
    // Text typed into a line cell other than the goods columns (the kind's
    // amounts, prices, warehouse). True when the window took it, also when
    // it refused it with a message; false stores the text as it is (and
    // Quantity goes to QuantitySetText). The base's routes the priced fields
    // through the pricing when the window set it up.
    virtual bool LineFieldSetText(const QString& field, const QString& text);
    // Makes the "Unit" columns read only in add and edit state.
    virtual void LockUnitColumn();
    // Text typed into the goods code or name cell of the current line; the
    // base enters the goods through its line entry. True when the goods
    // picker came up and chose nothing (the Enter that handed the text over
    // does not offer it again).
    virtual bool AdoqBillDltGoodsIdSetText(const QString& text);
    virtual bool AdoqBillDltGoodsNameSetText(const QString& text);
    // The header warehouse's code: the stock the quantity column tells and
    // a new line's default price read (the followed edit's, else
    // CurrentStorageNo).
    virtual QString headerStorageCode() const;

    // --- hooks of the document base ------------------------------------------
    void InitForm() override;
    void SetBrowseButtons() override;
    bool BeforeEdit() override;
    void BeforeSave() override;
    void CancelEdit() override;
    bool EnterEditState() override;
    void EnterAddState() override;
    bool FormClose() override;
    bool FormKeyDown(QWidget* source, QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

    // Modal windows the base opens; tests replace them.
    virtual bool execFindDialog(TFrmFindBill& dialog);
    virtual void execPrintManager(report::TFrmReport& dialog);
    virtual bool execLayoutEditor();
    // The pickers of line entry.
    GoodsPickResult PickGoods(const GoodsPickRequest& request) override;
    CodePick PickStorage(const QString& storageNo) override;
    // The price reference dialog; tests replace it.
    virtual bool execPriceReference(TFrmAboutPrice& dialog);
    // The cost-price prompt (TFrmInputCostPrice) for a goods in a warehouse,
    // each as "code/name": the price confirmed, or nothing. A stock
    // document's save asks it through its store.
    virtual std::optional<double> askCostPrice(const QString& goods, const QString& storage);

    // --- documents that price their lines (purchase and sales) ---------------
    struct PricingSetUp {
        LinePricingProfile profile;
        TMyEdit* partner = nullptr;              // client or supplier edit: its code prices the line
        QLineEdit* wholeBillDiscount = nullptr;  // percent over every line; none when absent
        bool storageCodeLookup = true;           // a warehouse code typed into a line is looked up
    };
    // Called from a window's constructor: new lines take their default price
    // from the partner's price kind, typed figures go through the line
    // arithmetic of `profile`, the footer shows the tax total (Edit3), and
    // leaving the whole-bill discount edit reprices every line.
    void usePricing(const PricingSetUp& setUp);
    LinePricing* pricing() const { return pricing_.get(); }
    // Line entry through the pricing (when set up): default price and the
    // amounts of a quantity typed or entered with the goods.
    void FillLinePrice(DataSet& lines) override;
    void QuantitySetText(DataSet& lines, const QString& text) override;
    // The whole-bill discount edit's percent onto every line (nothing when
    // empty, 0 or negative).
    void applyWholeBillDiscount();
    // "参考价": the price reference dialog for the current line (add or edit
    // state, lines present); a chosen price goes in as if typed. With
    // `showLine` the dialog shows the goods and the partner's name.
    void chooseReferencePrice(int priceKind, bool showLine);
    // Leaving a line's quantity tells the header warehouse's stock of its
    // goods when it does not cover the line; `storedLineTable` holds the
    // stored lines whose quantity an edit counts back, `storageColumn` the
    // column of those lines naming the header warehouse.
    void warnStockOnQuantityExit(const QString& storedLineTable,
                                 const QString& storageColumn = QStringLiteral("StorageNo")) {
        quantityExit_ = StoredLineStock(storedLineTable, storageColumn);
    }
    // The Quantity column's menu: the header warehouse's stock (bills), or
    // the goods' stock and ordered quantities (orders; the sales order sums
    // over the warehouses).
    void showBillStockMenu();
    void showOrderStockMenu(bool sumOverWarehouses);

    // Lines taken from elsewhere (a returned bill, a recipe, an order): each
    // row's values go onto a line (the current line when it has no goods and
    // `reuseEmptyLine`, else a new one; no MaxBillRows limit), then, with
    // `fillPrice`, the line's default price, and the line's amounts follow
    // from its quantity as if it had been typed; the line is posted.
    void takeLines(const QList<Row>& rows, bool reuseEmptyLine, bool fillPrice);
    // The lines start again from what is stored for the document on screen
    // (none for a new one: lines not saved are dropped), then `rows` are
    // taken as above and the first line is current.
    void replaceUnsavedLines(const QList<Row>& rows);
    // Lays the line grid out from layout columns.
    void applyGridColumns(const QList<BillGridColumn>& columns);
    // The footer sums off and on: totals computed afresh.
    void refreshSums();
    // The field of the grid's current column (empty: none).
    QString currentField() const;
    // Puts the grid on the dataset's current line in the column of a field.
    void focusField(const QString& field);
    // The grid's next column on the same line (as the columns stand on
    // screen); false in the last column.
    bool focusNextColumn();
    // Whether the goods text just typed went to the picker, which chose
    // nothing; asking forgets it.
    bool takeGoodsPickDeclined() { return std::exchange(goodsPickDeclined_, false); }
    // The header's last editor left by Enter: the grid, on the current
    // line's goods code (an empty document gets its first line).
    void enterLines();
    // The header's keyboard in add and edit state (bill_header_ui.h). Enter
    // on the last control enters the lines unless `keys` says otherwise.
    void setHeaderKeys(HeaderKeys keys);
    // The header warehouse edit: leaving it, or resolving it on Enter, makes
    // its code CurrentStorageNo; a save first resolves a name typed into it
    // and gives its warehouse to lines without one. Call after setHeaderKeys.
    void followStorageEdit(TMyEdit* edit);
    // A new document shows the session's default warehouse in `edit` and
    // makes its code CurrentStorageNo; without a default the last warehouse
    // chosen stays in force.
    void defaultStorageOnAdd(TMyEdit* edit) { defaultStorageEdit_ = edit; }
    // Header buttons that also serve a shown document (a sales history, a
    // partner card, a recipe pull that answers for itself in browse): the
    // header's lock outside add and edit passes them by.
    void keepUsableInBrowse(std::initializer_list<QWidget*> controls);
    // The warehouse picker of a header edit: a warehouse chosen becomes
    // CurrentStorageNo.
    void pickHeaderStorage(TMyEdit* edit);
    // The header's warehouse as one resolved row: a name typed into the
    // warehouse edit is looked up first; without a warehouse there, the
    // current one (CurrentStorageNo). Code and name always belong together;
    // both are empty when no warehouse is chosen.
    CodePick headerStorage();
    // For windows whose store keeps the header (`store.header`) and prices a
    // line itself: the header collected with its warehouse resolved
    // (headerStorage), so the line's warehouse and the stock its price
    // comes from are one warehouse, never a typed name beside another's code.
    template <class Store>
    void collectHeaderInto(Store& store) {
        CollectHeader();
        const CodePick storage = headerStorage();
        store.header.storageCode = storage.code;
        store.header.storageName = storage.name;
    }
    // The current line priced by the store (FillLinePrice), and a typed
    // quantity worked out by it (QuantitySetText).
    template <class Store>
    void fillLinePriceBy(Store& store, DataSet& lines) {
        collectHeaderInto(store);
        writePricedLine(store, lines);
    }
    // The same for a header without one warehouse (a transfer's two): the
    // header as collected (CollectHeader), the line priced by the store.
    template <class Store>
    void fillLinePriceAfterHeader(Store& store, DataSet& lines) {
        CollectHeader();
        writePricedLine(store, lines);
    }
    template <class Store>
    void quantitySetTextBy(Store& store, DataSet& lines, const QString& text) {
        Row row = currentLineRow(lines);
        if (store.QuantitySetText(row, QStringLiteral("Quantity"), text)) writeLineRow(lines, row);
    }
    // The figure cells of a line worked out by a store that prices its
    // lines itself (LineFieldSetText): Quantity and Price through its
    // QuantitySetText, QtyUnit through its QtyUnitSetText, with `sums` the
    // amount through its SumsSetText, with `storage` a warehouse code typed
    // into the line looked up. The line then keeps the result or the text is
    // refused (storeTypedLine); false for the other fields. Nothing is typed
    // in browse.
    struct FigureCells {
        bool sums = false;
        bool storage = false;
    };
    template <class Store>
    bool typeFigureBy(Store& store, const QString& field, const QString& text, FigureCells cells) {
        if (EditState == DocState::Browse) return true;
        const auto is = [&](const char* name) { return field.compare(QLatin1String(name), Qt::CaseInsensitive) == 0; };
        Row row = currentLineRow(logic().lines());
        bool ok = true;
        if (is("Quantity") || is("Price")) {
            ok = store.QuantitySetText(row, field, text);
        } else if (is("QtyUnit")) {
            ok = store.QtyUnitSetText(row, text);
        } else if (cells.sums && is("Sums")) {
            if constexpr (requires { store.SumsSetText(row, text); })
                ok = store.SumsSetText(row, text);
            else
                return false;
        } else if (cells.storage && is("StorageNo")) {
            lineEntry().StorageNoSetText(text);
            return true;
        } else {
            return false;
        }
        return storeTypedLine(row, ok, text);
    }
    // A document chosen in a search: the list read again, the document
    // shown from it (alone when the list does not hold it); false when it
    // is not stored.
    bool showFoundBill(const QString& billNo);
    // The loaded document is a red reversal.
    bool isRedReversal() const;
    // True (after the message in a plain box) when the loaded document is a
    // red reversal, which the receipts may not edit, copy or delete.
    bool refusedAsRedReversal(const QString& message);
    // Red reversals are not edited (`edit`: "此单是红冲单,不能修改!") or
    // copied (`copy`: "此单是红冲单,无法复制!") in this window.
    void refuseRedReversals(bool edit, bool copy) {
        refuseRedEdit_ = edit;
        refuseRedCopy_ = copy;
    }
    // The text typed into a line cell after a window's rule ran on the
    // line's values: stored (true), or refused with "'…'不是有效的数值" when
    // the text is no number or a figure of the line or of the totals would
    // not fit; the line then keeps its values and the cursor its field.
    bool storeTypedLine(const Row& line, bool valid, const QString& text);
    // A text typed into a line cell refused with a window's own `message`:
    // the line keeps its values and the cursor its field, as above.
    bool refuseTypedLine(const QString& message);
    // Whether the user may see costs ("SysCostPrice"); one who may not sees
    // no amount total (hideCostTotal) and prints none (printedCostTotal).
    bool costsShown();
    void hideCostTotal();
    // The printed total of a document's amounts: "Sum(b.Sums)", or "NULL"
    // for a user who may not see costs.
    QString printedCostTotal();
    // The audit label of the loaded document: "已审核" in red, else "未审核"
    // in navy.
    void showAuditMark();

private:
    template <class Store>
    void writePricedLine(Store& store, DataSet& lines) {
        Row row = currentLineRow(lines);
        store.FillLinePrice(row);
        writeLineRow(lines, row);
    }
    // A document opened from a query, alone or located in the list first.
    bool showFromQuery(const QString& billNo, bool inList);
    bool inEntryState() const { return EditState == DocState::Add || EditState == DocState::Edit; }
    bool hasLines() const;  // the document on screen has lines
    bool leaveUnsaved();    // the question before leaving add/edit with lines
    void showCurrentBill();
    // In browse, editing, deleting and copying need a document on screen.
    void followShownBill();
    void step(BillWindowLogic::Move move, bool leavesEditing);
    bool textEntered(const QString& field, const QString& text);
    void syncGridToLines();
    void showLineMenu(const QPoint& pos);
    void onFocusChanged(QWidget* old, QWidget* now);
    // Lines still without a warehouse receive CurrentStorageNo.
    void giveLinesStorage();
    // Opens the header (Panel1) to typing or locks it; the controls kept
    // usable in browse stay enabled.
    void setHeaderEnabled(bool on);
    void lockHeaderPart(QWidget* container);
    void refreshTaxTotal();

    BillTables tables_;
    std::unique_ptr<BillStore> store_;
    std::unique_ptr<BillWindowLogic> logic_;
    std::unique_ptr<LineEntry> entry_;
    BillLinesModel* model_ = nullptr;
    BillLinesDelegate* delegate_ = nullptr;
    QList<BillGridColumn> gridColumns_;
    bool syncing_ = false;
    // The goods text just typed went to the picker, which chose nothing:
    // the Enter that handed it over does not offer the picker again.
    bool goodsPickDeclined_ = false;
    bool typedRefused_ = false;  // the last typed line value was refused
    int columnBeforeReset_ = -1;
    HeaderKeys headerKeys_;
    bool discountChecking_ = false;
    TMyEdit* storageEdit_ = nullptr;
    std::unique_ptr<LinePricing> pricing_;
    PricingSetUp pricingSetUp_;
    std::optional<StoredLineStock> quantityExit_;
    TMyEdit* defaultStorageEdit_ = nullptr;
    bool refuseRedEdit_ = false;
    bool refuseRedCopy_ = false;
    QList<QPointer<QWidget>> browseUsable_;
    // What the header's lock disabled, to be enabled again when it opens.
    QList<QPointer<QWidget>> lockedByHeader_;
};

}  // namespace qv
