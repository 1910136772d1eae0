#pragma once

#include <QDate>
#include <QList>
#include <QString>

#include "foundation/database.h"
#include "foundation/sql_dataset.h"

namespace qv {

// One goods of a ledger: its code and what its title row shows.
struct LedgerGoods {
    QString id;
    QString name;
    QString model;
    QString standard;
};

// The period and warehouse of a ledger. With byStorage the balances and
// movements are those of storageNo alone (an empty code matches no
// warehouse); without it they cover every warehouse.
struct LedgerScope {
    QDate from;
    QDate to;
    bool byStorage = false;
    QString storageNo;
};

// The goods stock ledger (BuildStockLedger): per goods a title row
// ("name /code /model /standard"), the opening balance "期初结存", every
// stock movement of the period in date and entry order with its cost
// amounts and the running balance after it, and the closing balance
// "期末结存", written in that order into the working table TempStockDlt
// (a TEMP table of the connection, rows read back in insertion order).
//
// Balances are carried in four-decimal fixed point (Fixed4): the running
// balance after a row is the one before plus in less out; the closing row
// keeps the figures of the saved query. A goods with no quantity at either
// end and no movement gets no rows, whatever its amounts.
class StockLedger {
public:
    explicit StockLedger(Database& db) : db_(db) {}

    // The goods the ledger window lists for its goods edit: the goods whose
    // code equals the typed text, and the goods the picker returned last,
    // in code order (none, one or two).
    QList<LedgerGoods> goodsFor(const QString& typed, const QString& held);
    // The goods of one code (empty when there is none).
    QList<LedgerGoods> goodsOf(const QString& id);

    // Empties TempStockDlt and writes the ledger of every goods in order.
    void build(const QList<LedgerGoods>& goods, const LedgerScope& scope);
    // Empties TempStockDlt.
    void clear();

    // Reads the ledger back, in the order it was written, for the grid.
    void read(SqlDataSet& rows);
    static QString rowsStatement();
    // The statement reading one goods' movements of a period (bound: goods,
    // first day, day after the last, and the warehouse when byStorage).
    static QString movementsStatement(bool byStorage);

private:
    void buildOne(const LedgerGoods& g, const LedgerScope& scope);

    Database& db_;
};

}  // namespace qv
