#pragma once

#include <QDate>
#include <QString>

#include "documents/stock_bill_store.h"
#include "foundation/return_marks.h"

namespace qv {

// The header of a purchase or sales return as the window holds it: lines
// without a warehouse take the header's, the clerk is Operationer.
struct ReturnBillHeader : StockBillHeader {
    QString partnerCode;  // supplier or client: the partner edit's code
    QString partnerName;  // its text
    QString sourceBillNo; // the returned receipt or sales issue, as typed
    QString invoiceType;  // "发票", "收据", "增值税发票" or typed text
};

// What the purchase return and the sales return share: the header and
// master row, the save-time checks and the marks its lines leave on the
// bill it returns.
//
// The returned bill's lines carry what its returns took back (BackQty,
// BackSum, BCostSum on the first line of each goods): the totals of every
// stored return line naming it, worked out again from the stored returns
// whenever a return is saved or deleted, so any order of saves, edits and
// deletes leaves them right (foundation/return_marks.h).
//
// A return naming a bill takes back no more of a goods than that bill's
// lines hold less what the other stored returns naming it took back
// (withinSourceBill), so the marks never exceed what was sold or received.
class ReturnBill : public StockBillStore {
public:
    ReturnBillHeader header;

    // The returned bill's number as it is stored and matched: trimmed and
    // in upper case.
    static QString sourceNumber(const QString& typed) { return typed.trimmed().toUpper(); }

    // The master column holding the partner ("Supplier" or "Client") and the
    // returned bill's number ("BillInno" or "BillOutNo").
    virtual QString partnerField() const = 0;
    virtual QString sourceField() const = 0;

    // The header of a loaded return with the names looked up; the warehouse
    // is the first line's.
    ReturnBillHeader headerOf(const Row& master, const QList<Row>& lines);

protected:
    ReturnBill(Database& db, const BillTables& tables, const QString& moduleCode)
        : StockBillStore(db, tables, moduleCode) {}

    // The way a positive line moves stock (Out for purchase returns, In for
    // sales returns) and the refusal without a partner.
    virtual int direction() const = 0;
    virtual QString missingPartnerText() const = 0;

    // The side of the returned bills' marks.
    virtual const ReturnMarkSide& markSide() const = 0;

    // The header, the return's limit against the bill it names
    // (withinSourceBill, before anything the line walk may write), then the
    // lines.
    bool ValidateBill(BillContext& ctx) override;
    QDate BillDate(const Row&) const override { return header.date; }
    void WriteMaster(BillContext& ctx) override;
    // The stored line's stock movement is taken back, as the ledger
    // recorded it, when the stored version was posted.
    void undoStoredLine(BillContext& ctx, const Row& line) override;
    // After the lines are stored: the limit tested again as stored now
    // (another workstation may have saved a return of the same bill since
    // the validation), then the marks of the bill they return, and of
    // any bill the stored version returned (a returned bill number changed
    // while editing leaves nothing behind).
    void PostExtraLines(BillContext& ctx) override;
    // First in the delete: the returned bills' marks without this return.
    void DeleteBillLinks(BillContext& ctx) override;

    // Common first steps of PostLine: the header warehouse into a line
    // without one, the returned bill's number and the line's position.
    void prepareLine(BillContext& ctx);

private:
    // A return naming a bill this set holds may take back of each goods on
    // that bill no more than the bill's lines hold (with its red reversal's,
    // so a reversed bill holds none) less what the other stored returns
    // naming it took back, quantities compared by the quantity rule. The
    // first line that goes beyond is refused in the error box, naming the
    // goods, the line's number and what is still returnable at that line.
    // The stored version of this return (`storedLines`) never counts against
    // itself, and a goods it already took back beyond the limit (older data)
    // is refused only when the save raises it further, so the rest of such a
    // return can still be edited. A return naming no bill, or one the set
    // does not hold (an earlier year's), and a goods the bill does not
    // carry, are not limited.
    bool withinSourceBill(BillContext& ctx, const QList<Row>& storedLines);

    // The bills the stored version of this return names (its master's and
    // its lines' OldBillNo) and `also`, each once.
    QStringList namedBills(BillContext& ctx, const QList<Row>& storedLines, const QString& also = QString());
};

// The purchase return ("JT", GoodsInT / DetailGsInT): goods sent back to a
// supplier. A line leaves its warehouse at its own amount (without the tax
// on a VAT invoice), not at the moving-average cost, and is written to the
// ledger as a negative receipt ("进货退货").
class PurchaseReturn : public ReturnBill {
public:
    explicit PurchaseReturn(Database& db);

    QString partnerField() const override { return QStringLiteral("Supplier"); }
    QString sourceField() const override { return QStringLiteral("BillInno"); }

    static inline const QString kOpType = QStringLiteral("进货退货");

protected:
    const ReturnMarkSide& markSide() const override { return purchaseReturnMarks(); }
    int direction() const override { return TQVExportStock::Out; }
    QString missingPartnerText() const override { return QStringLiteral("请输入供应商,否则不能保存!"); }
    void PostLine(BillContext& ctx) override;
};

// The sales return ("XT", GoodsOutT / DetailGsOutT): goods a client sends
// back. A new line comes back at the warehouse's moving-average cost, a line
// of an edited return at the cost price it was saved with; the ledger shows
// it as a negative sale ("销售退货"). A negative line takes goods out.
class SalesReturn : public ReturnBill {
public:
    explicit SalesReturn(Database& db);

    QString partnerField() const override { return QStringLiteral("Client"); }
    QString sourceField() const override { return QStringLiteral("BillOutNo"); }

    static inline const QString kOpType = QStringLiteral("销售退货");

protected:
    const ReturnMarkSide& markSide() const override { return salesReturnMarks(); }
    int direction() const override { return TQVExportStock::In; }
    QString missingPartnerText() const override { return QStringLiteral("请输入客户编码,否则不能保存!"); }
    // Deleting a posted return takes its goods out again: refused where that
    // would leave too little stock and negative stock is not allowed.
    QList<StockLeg> deleteLegs() const override { return {{QStringLiteral("StorageNo"), TQVExportStock::In}}; }
    void PostLine(BillContext& ctx) override;
};

}  // namespace qv
