#pragma once

#include <QDate>
#include <QString>

#include "documents/bill_print.h"
#include "documents/bill_store.h"

namespace qv {

// The header of a batching bill as the window holds it.
struct RecipeHeader {
    QDate date;
    QString procGoodsId;    // the finished goods
    QString procGoodsName;
    QString procQtyText;    // "数 量:" as typed
    QString clerkCode;
    QString clerkName;
    QString storageCode;    // the material warehouse: the default of new lines
    QString storageName;
    QString originalNo;
    QString remark;
    double totalSum = 0;    // the footer's amount total
};

// The batching bill ("成品配料单", GoodsMix / DetailGsMix): the recipe of one
// finished goods, its component lines with quantities, prices and amounts.
// It posts nothing: no stock, no ledger, no balance. A finished goods has at
// most one recipe: a new bill for a goods that has one is refused, before
// the save and again inside its transaction, so two workstations cannot
// both add one; a stored recipe saved again is not tested for that. No
// component line, of a new recipe or a stored one, may name the finished
// goods itself. The quantity the recipe makes (ProcQty) is a number above
// zero; left empty it is 1.
class RecipeBill : public BillStore {
public:
    explicit RecipeBill(Database& db);

    RecipeHeader header;

    // Default price of a line just given its goods: the material
    // warehouse's cost price of it, else its purchase price (InPrice), else
    // 0, at the price decimals; the line takes the material warehouse.
    void FillLinePrice(Row& line);
    // A number typed into Quantity or Price: an empty one counts as 0, Sums
    // = Quantity x Price (amount decimals); a typed Quantity also gives
    // QtyUnit = Quantity / QtyRate (quantity decimals) when the rate is not 0.
    // False (line unchanged) when it is no number or a figure will not fit.
    bool QuantitySetText(Row& line, const QString& field, const QString& text);
    // A quantity in the second unit: with goods on the line, Quantity =
    // QtyUnit x QtyRate (quantity decimals) and then as a typed Quantity.
    bool QtyUnitSetText(Row& line, const QString& text);

    // The header of a stored bill with its names; the material warehouse
    // is the first line's.
    static RecipeHeader headerOf(Database& db, const Row& master, const QList<Row>& lines);
    // Whether the finished goods has a recipe.
    bool hasRecipe(const QString& procGoodsId);

    static PrintStatement printMaster(const QString& billNo);
    static PrintStatement printDetail(const QString& billNo);

    static inline const QString kModule = QStringLiteral("FrmBillMix");
    static inline const QString kTaken = QStringLiteral("此成品已有配料单!");

protected:
    bool ValidateBill(BillContext& ctx) override;
    void PostLine(BillContext& ctx) override;
    void WriteMaster(BillContext& ctx) override;
};

}  // namespace qv
