#pragma once

#include <QList>
#include <QString>

#include "foundation/database.h"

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
    // an empty quantity counts as 0. False when the text is refused.
    static bool QuantitySetText(Row& line, const QString& field, const QString& text);

    // The save check: "请输入业务明细数据,否则不能保存!" without lines; lines
    // without goods are dropped; a line without a warehouse is refused with
    // its code and "仓库编码为空,不能存盘!"; then the overwrite question (none
    // after a closing). False ends the save with nothing written.
    bool Check(QList<Row>& lines);
    // Both tables in one transaction; false after "存盘失败！" (nothing written).
    bool Write(const QList<Row>& lines);

private:
    Database& db_;
};

}  // namespace qv
