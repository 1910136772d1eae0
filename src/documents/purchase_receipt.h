#pragma once

#include <QDate>
#include <QString>
#include <QVariant>

#include "documents/line_marks.h"
#include "documents/receipt_store.h"

namespace qv {

// The header of a purchase receipt as the window holds it: the clerk is
// Operationer, the ticket number the supplier's ticket or invoice number.
struct PurchaseReceiptHeader : StockBillHeader {
    QString supplierCode;  // the supplier edit's code
    QString supplierName;  // its text
    QString invoiceType;   // "发票", "收据", "增值税发票" or typed text
    QVariant wholeBillDiscount;  // percent as typed; invalid when empty
};

// The purchase receipt ("JH", GoodsIn / DetailGsIn): its validation, its
// posting when saved and its undo when saved again or deleted.
//
// Saving a line keeps the supplier's price memory (five prices, newest
// first), sets the goods' and the warehouse's last purchase price, counts
// the line into its purchase order's received quantity and, unless stock
// moves at audit or the goods is a service, moves the warehouse's stock at
// moving-average cost with a "进货入仓" ledger row. On a VAT invoice
// ("增值税发票") the tax is not part of the cost.
//
// Saving a stored receipt again or deleting it first takes the stored
// version's order quantities back, and its stock and ledger rows when the
// stored receipt is posted (its isRk), whatever the posting moment is now.
// The price memory and the last purchase prices only ever move forward.
//
// What purchase returns sent back stays with the lines whatever the window
// holds (ReturnedLines): a save may not lower a goods below what was
// returned of it, and a receipt that stored returns name cannot be deleted.
class PurchaseReceipt : public ReceiptStore {
public:
    explicit PurchaseReceipt(Database& db);

    PurchaseReceiptHeader header;
    // CurrentStorageNo (of ReceiptStore) is set when a receipt is started
    // with a default warehouse, when a warehouse is picked and when the
    // header's warehouse edit is left.

    // The header of a loaded receipt with the names looked up; the warehouse
    // is the first line's.
    static PurchaseReceiptHeader headerOf(Database& db, const Row& master, const QList<Row>& lines);

    static inline const QString kVatInvoice = QStringLiteral("增值税发票");
    static inline const QString kOpType = QStringLiteral("进货入仓");

protected:
    bool ValidateBill(BillContext& ctx) override;
    QDate BillDate(const Row&) const override { return header.date; }
    void UndoStoredBill(BillContext& ctx) override;
    void PostLine(BillContext& ctx) override;
    void WriteMaster(BillContext& ctx) override;
    bool CheckDelete(BillContext& ctx) override;
    void DeleteBillLinks(BillContext& ctx) override;
    void undoStoredLine(BillContext& ctx, const Row& line) override;

private:
    void shiftPriceMemory(const QString& goods, double price, double rebate);

    ReturnedLines returned_{purchaseReturnMarks()};
};

}  // namespace qv
