#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include "foundation/database.h"

namespace qv {

// The parameterised saved queries of an account set ("Exec QueryStock1
// @StartDate=...,@EndDate=..."): each is a named SQL text with named
// placeholders (":StartDate"), run with bound values. The saved queries
// without parameters are views of the schema (QueryStock, QueryInDlt, ...).
//
// Dates are compared on their "yyyy-MM-dd" part, so a stored time of day
// never moves a row out of its day.
//
//   QueryStock1   StartDate, EndDate, StoragePara, GoodsPara
//                 -> FirstQty, FirstSum, StkQty, StkSum of one goods in one
//                    warehouse: before the start date and at the end of the
//                    end date (one row).
//   QueryStock2   StartDate, EndDate, GoodsPara -> the same over all warehouses.
//   StkStockTotal StartDate, EndDate -> per goods: GoodsId, GoodsName, Unit,
//                    Model, Standard, Factory, Brand, SortCode, FirstQty,
//                    FirstSum, InQty, InSum, OutQty, OutSum, StkQty, StkSum
//                    (values at cost).
//   StkStockTotal1 StartDate, EndDate, StoragePara -> the same for one
//                    warehouse, with StorageNo and StorageName.
//   StkGetPayTotal StartDate, EndDate -> per account: AccountNo, FirstSum
//                    (balance before the start), LastSum (at the end).
//   StkGetPayTotal1 StartDate, EndDate, AccountPara -> firstSum, lastSum of
//                    one account (always one row).
//   StkPrdStock   cYear, cMonth -> per goods and warehouse: GoodsId,
//                    StorageNo, StkQty, StkSum at the end of that month.

// StkStockTotal (StkStockTotal1 when `oneStorage`) over the stock ledger's
// sums already made: `ledgerSums` names a table with GoodsId, StorageNo and
// the ledger's FirstQty, FirstSum, InQty, InSum, OutQty and OutSum of each
// goods (in the warehouse), summed as the saved query sums the ledger. Takes
// the same values; reads the opening stock and the names.
QString stockTotalOverLedgerSums(bool oneStorage, const QString& ledgerSums);

// Names of the parameterised saved queries.
QStringList savedQueryNames();
// The SQL text of a saved query, found without regard to letter case; empty
// when there is none of that name.
QString savedQuery(const QString& name);
// The placeholder names a saved query takes (without the colon), in the
// order of the "Exec" form.
QStringList savedQueryParams(const QString& name);
// Runs a saved query with its values bound. Keys may be written "StartDate",
// ":StartDate" or "@StartDate"; QDate and QDateTime values are bound as
// "yyyy-MM-dd". Throws DbError for an unknown query, a missing value or a
// value the query does not take.
QList<Row> runSavedQuery(Database& db, const QString& name, const Params& params);

}  // namespace qv
