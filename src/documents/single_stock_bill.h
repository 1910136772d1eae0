#pragma once

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

#include "documents/bill_print.h"
#include "documents/stock_bill_store.h"

namespace qv {

// One kind of the single-warehouse stock documents: goods moved into or out
// of one warehouse without a partner (other receipt and issue, material
// issue and return, goods borrowed in and lent out). Every difference
// between the six kinds is a value here; the store and the window read them.
struct SingleStockKind {
    QString windowClass;   // "TFrmBillOtherIn"
    QString moduleCode;    // "FrmBillOtherIn": rights and window metadata
    QString caption;       // "其他入仓单"
    QString masterTable;
    QString detailTable;
    QString prefix;        // "QJ"
    int direction = 1;     // stock direction of a posted line (TQVExportStock::In / Out)

    // The type box: label, master column and list; no column, no box.
    QString typeLabel;
    QString typeColumn;
    QStringList types;
    int typeMaxLength = 8;
    // A new document starts at the first type; browsing shows the first
    // type too, unless the box stays empty between documents.
    bool emptyTypeWhileBrowsing = false;

    QString departmentLabel;  // "部  门:" or "对方单位:"
    int originalMaxLength = 30;

    QString reportFile;
    QString reportClass;
    QString helpFile;
    QString printView;

    // Entry.
    bool warnOnQuantityExit = false;      // issues: stock warning on leaving Quantity
    bool warnWithoutStorage = false;      // ... also before a header warehouse is chosen
    bool redGrid = true;                  // a red reversal's lines shown in red
    bool clerkFillsDepartment = true;     // the clerk picker puts the employee's department
    bool inPriceWithoutStock = true;      // default price falls back to the goods' InPrice
    bool recipePull = false;              // "调配料单(&L)": lines from a batching bill
    bool lineStorageStockPopup = false;   // the stock popup reads the line's own warehouse
    bool qtyUnitOnEmptyLine = false;      // a second-unit quantity also on a line without goods
    bool ownRedEditRefusal = true;        // refuses editing a red reversal before the edit right

    // Posting.
    QString opType;         // ledger OpType
    QString briefStart;     // "入库【"
    QString briefSeparator; // "】 仓库:" or "】仓库:"
    bool returnLedger = false;        // ledger in the Out columns, figures negated (material return)
    bool ledgerPriceIsCostPrice = false;  // ledger price = the line's CostPrice, unrounded

    // The header print row (RPrintmst): its select list and group list over
    // the master `a`, the lines `b` and the clerk `c`.
    QString printSelect;
    QString printGroup;

    bool isReceipt() const { return direction == 1; }
};

// The six kinds, and one by its window class or module (null when none).
const QList<SingleStockKind>& singleStockKinds();
const SingleStockKind* singleStockKindOfWindow(const QString& windowClass);

// The header of a single-warehouse document as the window holds it: the
// warehouse name is the text the warehouse edit shows, the department the
// department or the counter-party; the clerk is the Clerk column.
struct SingleStockHeader : StockBillHeader {
    QString type;
};

// The logic of the family: default prices and line arithmetic, validation,
// posting at the warehouse's moving-average cost with one ledger row per
// line, taking a stored version back (by its own isRk), the delete checks,
// the header print row and the recipe pull of the material issue.
class SingleStockBill : public StockBillStore {
public:
    SingleStockBill(Database& db, const SingleStockKind& kind);

    const SingleStockKind& kind() const { return kind_; }
    SingleStockHeader header;

    // Default price of a line just given its goods: the header warehouse's
    // cost price, else the goods' InPrice (the material issue keeps the
    // price); the line has never been posted (CostPrice 0) and takes the
    // header warehouse.
    void FillLinePrice(Row& line);
    // A number typed into Quantity or Price: an empty quantity is 0; with a
    // price, Sums = quantity x price; a typed quantity gives QtyUnit. False
    // when the text is no number.
    bool QuantitySetText(Row& line, const QString& field, const QString& text);
    // A quantity in the second unit: Quantity = QtyUnit x QtyRate, then as
    // typed into Quantity. A line without goods is left alone (borrowing
    // kinds: its quantity becomes 0).
    bool QtyUnitSetText(Row& line, const QString& text);
    // Quantity and its amounts after the quantity was put in by code.
    void recompute(Row& line, const QString& field);

    // The header of a loaded document, names looked up; the warehouse is the
    // first line's.
    SingleStockHeader headerOf(const Row& master, const QList<Row>& lines);
    // The stock popup's caption for a line in `storage`; empty when the line
    // has no goods or there is no warehouse.
    QString stockCaption(const Row& line, const QString& storage);
    // The header print statement of a document.
    PrintStatement printMaster(const QString& billNo) const;

    // The lines of batching bill `mixBillNo` as the material issue pulls
    // them, in their order: goods columns and Quantity = the recipe's
    // quantity x procQty x productQty (not rounded).
    QList<Row> recipeLines(const QString& mixBillNo, double procQty, double productQty);

protected:
    bool ValidateBill(BillContext& ctx) override;
    QDate BillDate(const Row&) const override { return header.date; }
    void PostLine(BillContext& ctx) override;
    void WriteMaster(BillContext& ctx) override;
    void undoStoredLine(BillContext& ctx, const Row& line) override;
    QList<StockLeg> deleteLegs() const override;

private:
    SingleStockKind kind_;
};

}  // namespace qv
