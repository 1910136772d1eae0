#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include "foundation/condition.h"
#include "foundation/database.h"
#include "queries/conditions/condition_clauses.h"

namespace qv {

class TWZCustomMemTable;

// The stock distribution cross table: one line per goods with a stock row,
// in code order, and per warehouse column its quantity and cost value, then
// the totals over every stock row of the goods. A stock row counts in a
// warehouse column when its warehouse's name equals the column's, letter
// case aside; one whose warehouse has no column (renamed since the columns
// were read, or gone) counts in the totals alone. Warehouse columns without
// stock hold 0.
struct StockDistribution {
    struct Line {
        QString goodsId;
        QString goodsName;
        QString model;
        QString standard;
        QString unit;
        QList<double> qty;  // one per column
        QList<double> sum;
        double totalQty = 0;
        double totalSum = 0;
    };
    QStringList columns;  // warehouse names
    QList<Line> lines;

    // The warehouses' names in the order of their codes, each name once
    // (names equal but for letter case once, as the first spells it).
    static QStringList columnsOf(Database& db);
    // The cross table's field names of a warehouse column (counted from
    // 0): numbered, so that no warehouse name can make two fields of one
    // name ("hj" and the totals, "a" and "A").
    static QString qtyField(int column);
    static QString sumField(int column);
    // The lines of the stock rows the condition selects (over QueryStock's
    // columns).
    static StockDistribution build(Database& db, const QStringList& columns, const Condition& cond);

    // The cross table's fields, in this order (the window and the fill rely
    // on it): GoodsId, GoodsName, Model, Standard, Unit (text of 30, 100,
    // 30, 30, 10), per warehouse column qtyField() and sumField(), then
    // hjQty and hjSum (floating). The table is created and opened.
    static void defineTable(TWZCustomMemTable& t, const QStringList& columns);
    // The same lines as build() into a table so defined for these columns:
    // emptied, then one record per line in the lines' order; the cursor on
    // the first. A failed read leaves the table as it was.
    static void buildTable(Database& db, TWZCustomMemTable& t, const QStringList& columns, const Condition& cond);
};

// The distribution dialog's goods condition: by code, the held code, the
// text as a whole code or contained in the name; by category, the held key
// as the beginning of the category (an empty key: every goods that has a
// category). No caption.
Condition stockDistributionCondition(const CodeText& goods, bool byCategory);

}  // namespace qv
