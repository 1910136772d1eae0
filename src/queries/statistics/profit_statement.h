#pragma once

#include <QDate>
#include <QList>
#include <QString>
#include <functional>
#include <optional>

#include "foundation/condition.h"
#include "foundation/database.h"
#include "queries/fixed4.h"
#include "queries/query_openers.h"
#include "queries/statistics/statement_lines.h"

namespace qv {

// The figures of a period behind the profit statement, each summed exactly
// in four-decimal fixed point over the stock ledger (by operation text) or
// the voucher tables; the account set's decimals play no part. Sales and
// returns also count the posted lines of service goods, which leave no
// ledger row, at no cost.
struct ProfitFigures {
    Fixed4 salesSum, salesCost;        // "销售出仓": OutSum, OutCostSum
    Fixed4 returnSum, returnCost;      // "销售退货": In − Out of sums and costs
    Fixed4 otherOutCost;               // "其他出仓": OutCostSum
    Fixed4 otherInCost;                // "其他入仓": InCostSum
    Fixed4 fareTotal;                  // expense vouchers (GoodsFare)
    Fixed4 incomeTotal;                // other-income vouchers (GoodsIncome)
    Fixed4 outcomeTotal;               // other-expense vouchers (GoodsOutcome)
    Fixed4 chgCost;                    // "成本调价": In − Out cost
    Fixed4 checkCost;                  // "调整库存": InCostSum
    Fixed4 moveDiff;                   // "调拨出仓"/"调拨入仓": In − Out cost
    Fixed4 matCost;                    // "领料出仓"/"退料入仓": Out − In cost
    Fixed4 prodCost;                   // "产品入仓": InCostSum
};

// Reads the figures of from..to (both days whole). A start after the end
// gives zeros. The stock ledger is read in short steps; `betweenSteps`
// (when given) is called between two of them.
ProfitFigures profitFigures(Database& db, const QDate& from, const QDate& to,
                            const std::function<void()>& betweenSteps = {});

// The 17 lines of the statement, in their order:
//   【收入类】, [销售收入], [商品类其他收入] with its five items, [其他收入],
//   【支出类】, [销售成本], [商品类其他支出] with its two items, [费用支出],
//   [其他支出], 【利润】.
QList<StatementLine> profitStatementLines(const ProfitFigures& f);

// Builds the statement of from..to into TmpMonstat (its rows replaced in
// one transaction) and returns its lines. Throws DbError; TmpMonstat then
// keeps what it held.
QList<StatementLine> BuildProfitStatement(Database& db, const QDate& from, const QDate& to,
                                          const std::function<void()>& betweenSteps = {});

// The totals and goods groups, which have no detail of their own.
bool isProfitTotalLine(const QString& caption);

// The movements behind a statement line over from..to: columns Dates,
// BillNo, Optype, AddSum, DecSum. None for the totals and for a caption
// that names no line.
struct ProfitLineDetail {
    QueryStatement statement;
    Condition condition;
};
std::optional<ProfitLineDetail> profitLineDetail(const QString& caption, const QDate& from, const QDate& to);

}  // namespace qv

namespace qv {

// What a row of the line detail opens, by the first two letters of its bill
// number (without regard to letter case): the stock documents whose ledger
// rows the statement reads (stock count, sales issue and return, other
// receipt and issue, transfer, cost adjustment, material issue and return,
// production receipt) or the three vouchers.
enum class ProfitDetailBill { None, StockDocument, Voucher };
ProfitDetailBill profitDetailBill(const QString& billNo);

}  // namespace qv
