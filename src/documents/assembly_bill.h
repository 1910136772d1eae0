#pragma once

#include <QHash>
#include <QDate>
#include <QList>
#include <QString>

#include "documents/stock_bill_store.h"

namespace qv {

// The header of an assembly bill as the window holds it.
struct AssemblyHeader {
    QDate date;
    QString outCode;  // out-warehouse ("出货仓"): the default of new upper lines
    QString outName;
    QString inCode;   // in-warehouse ("入货仓"): the default of new lower lines
    QString inName;
    QString clerkCode;  // Clerk (Operationer)
    QString clerkName;
    QString department;
    QString originalNo;  // ticket number
    QString remark;
};

// The assembly and disassembly bill ("ZC", GoodsComb): the goods of the
// upper grid (DetailComb1, "表格1") leave stock, the goods of the lower grid
// (DetailComb2, "表格2", the base's lines) enter it. An assembly lists the
// parts above and the product below, a disassembly the other way round;
// each line carries its own warehouse.
//
// It posts at save whatever the posting moment: a product goes in at its
// own amount (Sums), re-averaging the cost price, with a "组拆入仓" ledger
// row; a part goes out at the warehouse's cost as it stands (a new bill, or
// a line whose CostPrice is 0) or at the cost price it left with at the
// first save (an edited bill), with a "组拆出仓" ledger row, and keeps that
// cost in its CostPrice / CostSum. Saving a stored bill again first takes
// back what the stored version did; deleting takes everything back.
// Services are stored with the bill but never move stock.
class AssemblyBill : public StockBillStore {
public:
    explicit AssemblyBill(Database& db);

    AssemblyHeader header;
    // The upper grid's lines in grid order; a save numbers them and stores
    // what it wrote into them (BillNo, ItemIndex, CostPrice, CostSum).
    QList<Row> components;

    // Default price of a line just given its goods, from the stock row of
    // `storageCode` (its cost price, else the goods' purchase reference
    // price; price decimals); CostPrice 0; the line takes the warehouse.
    void FillPrice(Row& line, const QString& storageCode, const QString& storageName);
    // A number typed into Quantity or Price (only a line with goods
    // computes: Sums := Quantity x Price, QtyUnit after a typed quantity);
    // a quantity in the auxiliary unit. False when the text is refused.
    static bool QuantitySetText(Row& line, const QString& field, const QString& text);
    static bool QtyUnitSetText(Row& line, const QString& text);

    // The stored upper-grid lines of a bill in ItemIndex order.
    QList<Row> StoredComponents(const QString& billNo);

    // The header of a loaded bill: the warehouses are those of the first
    // upper and lower lines given (empty rows: none).
    static AssemblyHeader headerOf(Database& db, const Row& master, const Row& firstComponent,
                                   const Row& firstProduct);

    static inline const QString kInOpType = QStringLiteral("组拆入仓");
    static inline const QString kOutOpType = QStringLiteral("组拆出仓");

protected:
    bool ValidateBill(BillContext& ctx) override;
    QDate BillDate(const Row&) const override { return header.date; }
    void UndoStoredBill(BillContext& ctx) override;
    void PostLine(BillContext& ctx) override;
    void PostExtraLines(BillContext& ctx) override;
    void WriteMaster(BillContext& ctx) override;
    bool CheckDelete(BillContext& ctx) override;
    void DeleteBillLinks(BillContext& ctx) override;
    void UndoLine(BillContext& ctx) override;

private:
    bool productsAccepted(BillContext& ctx, const QList<Row>& stored);
    bool componentsAccepted(BillContext& ctx, const QList<Row>& stored);
    // Counts `step` of the line's goods into its warehouse's movement
    // (`moved`, by goods and warehouse) and refuses, with its message, a
    // warehouse whose stock would then be below 0.
    bool stockAfterAccepted(BillContext& ctx, const Row& line, QHash<QString, double>& moved, double step);
    QString storageNameOf(const Row& line);
    QString brief(const QString& opType, const Row& line, const QString& afterName);
    // Returns a stored part to its warehouse at the cost it left with.
    void returnComponent(const Row& line);
    QStringList componentColumns_;
};

}  // namespace qv
