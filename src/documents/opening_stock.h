#pragma once

#include <QList>
#include <QString>

#include "foundation/condition.h"
#include "foundation/database.h"
#include "foundation/dataset.h"

namespace qv {

// The opening stock entry ("期初库存") of one warehouse: lines of goods with
// an opening quantity, unit cost and amount, held in memory until saved.
// Saving writes, in one transaction and without a bill number or ledger
// row, each goods' opening row (FirstStock) and the opening values and
// stock of its stock row (GoodsStock) in the header warehouse; services are
// skipped.
//
// An existing pair is overwritten only on the user's Yes, and never once a
// month has been closed: the old opening values come out of the stock row
// and the new ones go in, so what documents moved since stays. A pair whose
// stock row exists (documents moved it) but has no opening row yet gets its
// opening values added to the stock row along with its new opening row,
// whatever the answer, so the two tables always agree.
class OpeningStockEntry {
public:
    explicit OpeningStockEntry(Database& db) : db_(db) {}

    QString storageCode;  // the header warehouse: every line is saved under it
    QString remark;
    // Set by Check (the user's answer), read by Write.
    bool OverwriteExisting = false;

    // Quantity or Price typed: Sums := Quantity x Price (amount decimals);
    // an empty quantity counts as 0. False when the text is refused (a cost
    // price below zero included).
    static bool QuantitySetText(Row& line, const QString& field, const QString& text);
    // The refusal of a text typed into a line's `field`: a cost price
    // (Price) below zero; empty for anything else.
    static QString LineRefusal(const QString& field, const QString& text);

    // The save check: "请输入业务明细数据,否则不能保存!" without lines; lines
    // without goods are dropped; a line without a warehouse is refused with
    // its code and "仓库编码为空,不能存盘!", one whose cost price is below
    // zero with its position and goods; then the overwrite question (none
    // after a closing). False ends the save with nothing written.
    bool Check(QList<Row>& lines);
    // Both tables in one transaction; false after "存盘失败！" (nothing written).
    // With negative stock forbidden, an entry that lowers a pair's stock
    // below 0 (an opening overwritten with less than documents have issued
    // since) is refused with the shortage text naming the goods, the
    // warehouse and the shortage; nothing is written.
    bool Write(const QList<Row>& lines);

private:
    Database& db_;
};

// A stock row whose opening values give way to new ones: the old opening
// quantity and amount come out of its stock and the new ones go in, so
// what documents moved since stays. The cost price is re-averaged (price
// decimals); where nothing is left it becomes `priceAtZero`, never a
// division by zero. The quantity is kept by the quantity rule (stockQty),
// the cost sum as money.
struct OpeningStockFigures {
    double quantity = 0;
    double costSum = 0;
    double costPrice = 0;
};
OpeningStockFigures replaceOpening(double quantity, double costSum, double oldFirstQty, double oldFirstSum,
                                   double q, double s, double priceAtZero);

// The opening stock list ("期初库存"): one row of FirstStock changed or
// deleted together with the opening values of its stock row, each in one
// transaction.
class OpeningStockList {
public:
    explicit OpeningStockList(Database& db) : db_(db) {}

    // The row dialog's save: the FirstStock row `id` takes q (by the
    // quantity rule), p, s and the remark, and its stock row (same goods and warehouse) the overwrite
    // rule of the entry, whatever the months; a pair without a stock row
    // gets one holding the opening values. False after "存盘失败！" (nothing
    // written), also when the row is gone; a cost price p below zero is
    // refused before, with "成本价不能小于零!".
    bool SaveRow(qint64 id, double q, double p, double s, const QString& remark);
    // Deletes the FirstStock row `id` and takes its opening values back out
    // of the stock row (the cost price kept where nothing is left). False
    // after "删除出错！" (nothing written).
    bool DeleteRow(qint64 id);
    // Both refuse, with negative stock forbidden, to take the stock of a
    // pair below 0 (an opening lowered or deleted after documents issued
    // the goods), as a receipt's re-save (" 库存数量不足!") and delete
    // (" 库存数量不足,不能删除!") are refused: the shortage text with the
    // goods, the warehouse, the stock and the shortage; nothing written,
    // no further message. Services never refuse.

    // The list's statement: every opening row by Id, with the columns its
    // layout holds (shown or hidden) and those the list itself reads, not
    // every column of the view: a long list opens in half the time.
    static QString ListStatement(Database& db);
    // The footer's cost sum: Sums over the rows shown.
    static double CostSum(const DataSet& rows);

private:
    Database& db_;
};

// The list's filter ("选择条件"): the warehouse (the picked code, or the
// text as a code), the goods (likewise) and a goods category with all its
// sub-categories (the key as a prefix; the root leaves none out). Values
// bound, over the view QueryFirstStock.
struct OpeningListCriteria {
    QString storageCode, storageText;
    QString goodsCode, goodsText;
    QString categoryKey, categoryText;
};
Condition openingListCondition(const OpeningListCriteria& c);

// The entry's goods loader ("批量录入商品"): goods of a supplier (picked
// code or text as a code), a code, names containing a part (% and _ match
// themselves) and a category with its sub-categories, over Goods.
struct OpeningGoodsCriteria {
    QString supplierCode, supplierText;
    QString goodsCode;
    QString namePart;
    QString categoryKey, categoryText;
};
Condition openingGoodsCondition(const OpeningGoodsCriteria& c);

// Appends one entry line per goods the condition selects, in code order:
// code, name, unit, model, standard, barcode, factory and brand, quantity
// 0, the goods' purchase price as stored (unrounded), amount 0 and
// `storageCode`. Lines already there stay; no line limit. Returns the
// lines added.
int loadOpeningStockLines(Database& db, const Condition& condition, const QString& storageCode, DataSet& lines);

}  // namespace qv
