#pragma once

#include <QDate>
#include <QString>

#include "foundation/database.h"
#include "foundation/dataset.h"
#include "foundation/sql_dataset.h"

namespace qv {

// The conditions of the period stock summary ("进销存汇总帐").
struct StockTotalConditions {
    QDate from;
    QDate to;
    // Goods restriction (goodsText empty: none): by code, the goods whose
    // code equals the picked code or the text, or whose name equals the
    // text; by category, the goods whose category key begins with the
    // picked key (every goods with a category when none was picked).
    QString goodsText;
    QString goodsCode;
    bool byCategory = false;
    // A warehouse text makes the summary that of the picked warehouse code.
    QString storageText;
    QString storageCode;
    // Hide goods whose opening, received, issued and closing quantities are
    // all zero.
    bool hideZero = false;
};

// The period stock summary: per goods (per goods of one warehouse) the
// opening stock, what was received and issued in the period and the closing
// stock, from the saved queries StkStockTotal and StkStockTotal1; the goods
// restriction and the zero option filter the rows it returns.
class StockTotal {
public:
    explicit StockTotal(Database& db) : db_(db) {}

    // Opens the summary rows of the period (of the warehouse when its text
    // is not empty) in `rows` and sets their filter. The ledger is read in
    // short steps: `rows` stands open without rows until its last step is
    // read (SqlDataSet::readStep, readAll), then holds the summary.
    void run(const StockTotalConditions& c, SqlDataSet& rows);
    // The filter of the conditions: both restrictions must hold; none when
    // neither is asked for.
    static DataSet::Filter filterOf(const StockTotalConditions& c);
    // The readable conditions: "商品:…" and " 仓库:…".
    static QString caption(const StockTotalConditions& c);
    // The filter the menu's first list applies: any quantity not zero.
    static DataSet::Filter nonZero();

    // Empties the working table TempStockTotal.
    void clear();

private:
    Database& db_;
};

}  // namespace qv
