#pragma once

#include <QString>
#include <functional>
#include <optional>

#include <QDate>

#include "documents/bill_checks.h"
#include "documents/bill_store.h"
#include "documents/purchase_receipt_sql.h"

namespace qv {

// What the headers of the stock documents share, as the windows hold them.
// A kind without one of these fields leaves it empty and does not store it.
struct StockBillHeader {
    QDate date;
    QString storageCode;  // header warehouse
    QString storageName;
    QString clerkCode;    // the clerk (Operationer or Clerk column)
    QString clerkName;
    QString originalNo;   // ticket or invoice number
    QString department;
    QString remark;
};

// What the stock documents share around the document base: the warehouse
// that lines without one receive, saves and deletes that reuse one prepared
// statement per text for all their lines, and the cost price asked for a
// goods that a line takes out of a warehouse without a stock row there.
class StockBillStore : public BillStore {
public:
    StockBillStore(Database& db, const BillTables& tables, const QString& moduleCode)
        : BillStore(db, tables, moduleCode), sql_(db) {}

    // The warehouse lines without one receive at save.
    QString CurrentStorageNo;

    // Asks the user for the cost price of a goods ("code/name") in a
    // warehouse ("code/name"): the price, above 0, or nothing when the user
    // did not confirm one. The window installs its prompt; without one
    // nothing is confirmed.
    std::function<std::optional<double>(const QString& goods, const QString& storage)> AskCostPrice;

    // The window's save: lines without a warehouse take CurrentStorageNo,
    // then the document is saved.
    bool SaveBill(BillState state, const QString& editNo, Row& master, QList<Row>& lines) override;
    // The window's delete (the document base's, see BillStore::Delete).
    bool DeleteBill(const QString& editNo, const Row& loadedMaster, const QList<Row>& loadedLines = {}) override;

    // The amount total the last validation worked out (the footer's amount,
    // stored as TotalSum) by kinds whose line walk sums the amounts; 0 for
    // the others.
    double TotalSum() const { return totalSum_; }

protected:
    // The first checks of a save, each refusal with its message: the
    // document date (billDateAccepted), `missingText` when the header lacks
    // what the kind needs (`headerComplete` false), and a document without
    // lines.
    bool headerAccepted(BillContext& ctx, const QDate& date, bool headerComplete = true,
                        const QString& missingText = QString());
    // The line walk (billLinesAccepted) of a save, against the stored
    // version when a stored document is saved again; with `keepTotal` the
    // lines' amount total becomes TotalSum().
    bool linesAccepted(BillContext& ctx, const BillLineRules& rules, bool keepTotal = false);

    // Saving a stored document again first takes back each stored line, and
    // its delete takes back each line it deletes: both through
    // undoStoredLine, which does nothing unless the kind overrides it.
    void UndoStoredBill(BillContext& ctx) override;
    void UndoLine(BillContext& ctx) override;
    // Takes back what one stored line did (ctx.state is Edit while a save
    // replaces the stored version, Browse while it is deleted).
    virtual void undoStoredLine(BillContext& ctx, const Row& line);

    // Refuses deleting a red reversal ("此单是红冲单,不能删除!"), then a
    // delete that would leave a warehouse short, over the legs the kind's
    // posted lines moved (deleteLegs; billDeleteAccepted).
    bool CheckDelete(BillContext& ctx) override;
    // The warehouses and ways a posted line of the kind moved stock in,
    // which its delete moves back: none by default (a kind whose delete
    // only brings goods back needs no stock check).
    virtual QList<StockLeg> deleteLegs() const { return {}; }

    // The master columns written from the header: Dates, Operator (the user
    // saving), the clerk (`clerkField`) and Remark, and those of `columns`.
    enum MasterColumn { OriginalNoColumn = 1, DepartmentColumn = 2, PostedColumn = 4, AllColumns = 7 };
    static void writeHeaderColumns(Row& master, const StockBillHeader& header, const QString& clerkField,
                                   int columns = AllColumns);
    // The footer's amount total: the lines' amounts (Sums) at the amount
    // decimals.
    static double linesTotal(const QList<Row>& lines);
    // A loaded document's header fields from its master row: date, clerk
    // (`clerkField`) with the clerk's name, ticket number, department and
    // remark; with `storageLine` also that line's warehouse (StorageNo) and
    // its name.
    static void readHeaderColumns(Database& db, const Row& master, const QString& clerkField, StockBillHeader& header,
                                  const Row* storageLine = nullptr);
    // The whole-bill discount of a stored master (AZhe): invalid when empty.
    static QVariant discountOf(const Row& master);
    // The Name of a code in a master-data table of the program's own.
    static QString nameOf(Database& db, const QString& table, const QString& id);

    // The default cost of a line just given its goods: `storage`'s cost
    // price of the goods (price decimals), else, with `inPriceWithoutStock`,
    // the goods' purchase reference price (InPrice), else the Price it holds;
    // CostPrice 0, as the line has never been posted.
    void fillCostPrice(Row& line, const QString& storage, bool inPriceWithoutStock = true);

    // Counts a line's quantity, times `sign`, into the quantity received or
    // delivered (BeQuantity) of the first line with its goods on the order it
    // came from (its OrderNo; nothing without one or without such a line).
    // `orderLines` is the order kind's line table, one of the program's own.
    void addToOrderLine(const QString& orderLines, const Row& line, double sign);

    // The cost a bought (or returned) line carries: its amount, less its tax
    // (TaxSums) on a VAT invoice ("增值税发票"), whose tax is reclaimed; kept
    // as the line's CostSum and, per unit, its CostPrice.
    PostedCost purchasedLineCost(Row& line, const QString& invoiceType);

    // For a line about to take goods out of its warehouse at cost: without
    // a stock row there the user gives the cost price (AskCostPrice), and a
    // row with that price and no quantity is written at once, before and
    // outside the save, so it stays whatever becomes of the save; not
    // confirmed refuses without a further message. A stock row whose cost
    // price is below 0 refuses with its message unless the account set
    // waives the check (NoCostPriceHint).
    bool costPriceAccepted(const Row& line);
    // A stock row whose cost price is below 0 refuses the goods with its
    // message, unless the account set waives the check (NoCostPriceHint).
    static bool costPriceNotNegative(const QString& goods, double costPrice);
    // The goods name a line's ledger text shows: the line's own, else the
    // goods table's.
    QString lineGoodsName(const Row& line);
    // The current line of a save takes `headerStorage` when it has no
    // warehouse (with `everyLine`, whatever it holds: a kind of one
    // warehouse), and its number (ItemIndex, from 1 in grid order), which
    // is returned.
    int placeLine(BillContext& ctx, const QString& headerStorage, bool everyLine = false);
    // The current line, placed, as its posting writes it: its goods,
    // warehouse, quantity, amount (Sums) and number under the document's
    // number and `date`.
    StockLinePosting linePosting(BillContext& ctx, const QDate& date, const QString& opType, const QString& brief,
                                 const QString& partnerCode = QString(), const QString& partnerName = QString());

    ReceiptSql sql_;

private:
    double totalSum_ = 0;
};

}  // namespace qv
