#pragma once

#include <QDate>
#include <QString>
#include <QVariant>

#include "documents/line_marks.h"
#include "documents/stock_bill_store.h"

namespace qv {

// The header of a sales issue as the window holds it: lines without a
// warehouse take the header's, the clerk is Operationer, the ticket number
// the invoice number.
struct SalesIssueHeader : StockBillHeader {
    QString clientCode;  // the client edit's code
    QString clientName;  // its text
    QString invoiceType; // "发票", "收据", "增值税发票" or typed text
    QString deliveryAddress;
    QVariant wholeBillDiscount;  // percent as typed; invalid when empty
};

// The sales issue ("XS", GoodsOut / DetailGsO): goods sold to a client and
// taken out of one or more warehouses. Its validation, its posting when
// saved and its undo when saved again or deleted.
//
// Saving a line remembers the client's price and rebate for the goods
// (ClientPrice), stores the goods' last sales price, counts the line as
// delivered on the sales-order line it came from and, unless stock moves
// at audit or the goods is a service, takes it out of its warehouse at cost
// with a "销售出仓" ledger row. A new line (or any line of a new bill) goes
// out at the warehouse's current moving-average cost; a line of an edited
// bill that carries the cost price it was posted with goes out at that
// price again.
//
// Saving a stored bill again or deleting it first takes back the delivered
// quantities of its stored lines and, when the stored bill is posted (its
// isRk), their stock and ledger rows, whatever the posting moment is now.
// The price memory and the last sales price only ever move forward.
//
// What sales returns took back stays with the lines whatever the window
// holds (ReturnedLines): a save may not lower a goods below what was
// returned of it, and a bill that stored returns name cannot be deleted.
class SalesIssue : public StockBillStore {
public:
    explicit SalesIssue(Database& db);

    SalesIssueHeader header;

    // The header of a loaded bill with the names looked up; the warehouse is
    // the first line's.
    static SalesIssueHeader headerOf(Database& db, const Row& master, const QList<Row>& lines);
    // The delivery address of the client named by a code or by the client
    // edit's text taken as a code (empty when none).
    static QString clientAddress(Database& db, const QString& clientCode, const QString& editText);

    static inline const QString kOpType = QStringLiteral("销售出仓");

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
    void rememberClientPrice(const QString& goods, double price, double rebate);

    ReturnedLines returned_{salesReturnMarks()};
};

}  // namespace qv
