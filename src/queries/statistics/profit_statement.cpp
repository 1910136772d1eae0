#include "queries/statistics/profit_statement.h"

#include <QHash>
#include <QStringList>

#include "foundation/common.h"
#include "foundation/goods_kinds.h"
#include "foundation/staged_read.h"
#include "queries/conditions/condition_clauses.h"
#include "queries/stepped_sums.h"

namespace qv {

namespace {

QString u(const char* text) { return QString::fromUtf8(text); }

// The operation texts the statement reads from the stock ledger.
const char* const kOpTypes[] = {"销售出仓", "销售退货", "其他出仓", "其他入仓", "成本调价",
                                "调整库存", "调拨出仓", "调拨入仓", "领料出仓", "退料入仓", "产品入仓"};

struct LedgerSums {
    Fixed4 in, out, inCost, outCost;
};

Fixed4 unitsOf(const QVariant& v) { return Fixed4::fromUnits(v.isNull() ? 0 : v.toLongLong()); }

// The posted sales lines of service goods: those move no stock and leave no
// ledger row when their bill is saved, yet their amount is sales income (at
// no cost), shown as the ledger would show it (a return negated in the Out
// column). A service line with a ledger row of its own (one posted at
// audit, or a reversal's) is read from the ledger alone. Gives the rows in
// the ledger's columns Dates, BillNo, OpType, InSum, OutSum, InCostSum and
// OutCostSum; binds its values into `c`.
QString serviceSalesLines(Condition& c) {
    const QString services = c.bind(kGoodsKindService);
    const auto serviceLines = [&](const char* master, const char* lines, const char* op, const char* sign) {
        return QStringLiteral("SELECT m.Dates AS Dates, m.BillNo AS BillNo, %1 AS OpType, 0 AS InSum, "
                              "%2IFNULL(d.Sums, 0) AS OutSum, 0 AS InCostSum, 0 AS OutCostSum "
                              "FROM %3 d JOIN %4 m ON m.BillNo = d.BillNo "
                              "WHERE IFNULL(m.isRk, 0) <> 0 AND d.GoodsId IN (SELECT Id FROM Goods WHERE GsProp = %5) "
                              "AND NOT EXISTS (SELECT 1 FROM GsInOutDlt l WHERE l.BillNo = d.BillNo "
                              "AND l.GoodsId = d.GoodsId AND l.ItemIndex = d.ItemIndex)")
            .arg(c.bind(u(op)), QLatin1String(sign), QLatin1String(lines), QLatin1String(master), services);
    };
    return serviceLines("GoodsOut", "DetailGsO", "销售出仓", "") + QStringLiteral(" UNION ALL ") +
           serviceLines("GoodsOutT", "DetailGsOutT", "销售退货", "-");
}

// The stock ledger's rows and the posted sales lines of service goods, as
// one source of rows. Binds its values into `c`.
QString ledgerWithServiceSales(Condition& c) {
    return QStringLiteral("(SELECT Dates, BillNo, OpType, InSum, OutSum, InCostSum, OutCostSum FROM GsInOutDlt "
                          "UNION ALL %1) AS s")
        .arg(serviceSalesLines(c));
}

void addSums(QHash<QString, LedgerSums>& by, const QString& opType, Fixed4 in, Fixed4 out, Fixed4 inCost, Fixed4 outCost) {
    LedgerSums& s = by[opType];
    s.in += in;
    s.out += out;
    s.inCost += inCost;
    s.outCost += outCost;
}

// The clause of the operations the statement reads, its values bound into `c`.
QString statementOperations(Condition& c) {
    QStringList names;
    for (const char* op : kOpTypes) names << c.bind(u(op));
    return QStringLiteral("OpType IN (%1)").arg(names.join(QStringLiteral(", ")));
}

// Adds to `by` the sums per operation of the stock ledger's rows of the
// period, each figure summed in whole ten-thousandths so that no binary
// remainder accumulates. The ledger is summed in short steps along its date
// index (SteppedSums), so the statement never holds the account set against
// a save for long.
void addLedgerSums(Database& db, const QDate& from, const QDate& to, QHash<QString, LedgerSums>& by,
                   const std::function<void()>& betweenSteps) {
    SteppedSumsSpec spec;
    spec.table = QStringLiteral("GsInOutDlt");
    spec.key = QStringLiteral("OpType");
    spec.values = {QStringLiteral("InSum"), QStringLiteral("OutSum"), QStringLiteral("InCostSum"),
                   QStringLiteral("OutCostSum")};
    spec.where.addClause(statementOperations(spec.where));
    spec.from = dateText(from);
    spec.to = dateText(to.addDays(1));
    const auto sums = steppedSums(db, std::move(spec), betweenSteps);
    for (auto it = sums.cbegin(); it != sums.cend(); ++it)
        addSums(by, it.key(), it.value()[0], it.value()[1], it.value()[2], it.value()[3]);
}

// Adds to `by` the sums per operation of the posted sales lines of service
// goods in the period, each figure in whole ten-thousandths. They are few
// beside the ledger; read in short steps too (stagedRows).
void addServiceSums(Database& db, const QDate& from, const QDate& to, QHash<QString, LedgerSums>& by,
                    const std::function<void()>& betweenSteps) {
    Condition c;
    const QString source = QStringLiteral("(%1) AS s").arg(serviceSalesLines(c));
    addCalendarDays(c, from, to);
    c.addClause(statementOperations(c));
    const QString select = QStringLiteral("SELECT OpType, SUM(%1) AS I, SUM(%2) AS O, SUM(%3) AS IC, SUM(%4) AS OC "
                                          "FROM %5")
                               .arg(Fixed4::unitsSql(QStringLiteral("InSum")), Fixed4::unitsSql(QStringLiteral("OutSum")),
                                    Fixed4::unitsSql(QStringLiteral("InCostSum")),
                                    Fixed4::unitsSql(QStringLiteral("OutCostSum")), source);
    for (const Row& r : stagedRows(db, select, c.whereClause(), QStringLiteral(" GROUP BY OpType"), c.params, betweenSteps))
        addSums(by, r.value(QStringLiteral("OpType")).toString(), unitsOf(r.value(QStringLiteral("I"))),
                unitsOf(r.value(QStringLiteral("O"))), unitsOf(r.value(QStringLiteral("IC"))),
                unitsOf(r.value(QStringLiteral("OC"))));
}

Fixed4 voucherTotal(Database& db, const QString& table, const QDate& from, const QDate& to) {
    const Condition range = periodDays(from, to);
    return unitsOf(db.scalar(QStringLiteral("SELECT SUM(%1) FROM %2").arg(Fixed4::unitsSql(QStringLiteral("FareSum")), table) +
                                 range.whereClause(),
                             range.params));
}

}  // namespace

ProfitFigures profitFigures(Database& db, const QDate& from, const QDate& to, const std::function<void()>& betweenSteps) {
    // The ledger's rows summed on their own, straight from the table, and
    // the few service sales lines beside them: sums of whole
    // ten-thousandths add up the same in any grouping.
    QHash<QString, LedgerSums> by;
    addLedgerSums(db, from, to, by, betweenSteps);
    addServiceSums(db, from, to, by, betweenSteps);
    const auto op = [&](const char* name) { return by.value(u(name)); };

    ProfitFigures f;
    f.salesSum = op("销售出仓").out;
    f.salesCost = op("销售出仓").outCost;
    // A sales return stands in the Out columns with negated values.
    f.returnSum = op("销售退货").in - op("销售退货").out;
    f.returnCost = op("销售退货").inCost - op("销售退货").outCost;
    f.otherOutCost = op("其他出仓").outCost;
    f.otherInCost = op("其他入仓").inCost;
    f.chgCost = op("成本调价").inCost - op("成本调价").outCost;
    f.checkCost = op("调整库存").inCost;
    f.moveDiff = op("调拨出仓").inCost - op("调拨出仓").outCost + op("调拨入仓").inCost - op("调拨入仓").outCost;
    // A material return may stand in either column: it nets out either way.
    f.matCost = op("领料出仓").outCost - op("领料出仓").inCost + op("退料入仓").outCost - op("退料入仓").inCost;
    f.prodCost = op("产品入仓").inCost;
    f.fareTotal = voucherTotal(db, QStringLiteral("GoodsFare"), from, to);
    f.incomeTotal = voucherTotal(db, QStringLiteral("GoodsIncome"), from, to);
    f.outcomeTotal = voucherTotal(db, QStringLiteral("GoodsOutcome"), from, to);
    return f;
}

QList<StatementLine> profitStatementLines(const ProfitFigures& f) {
    const Fixed4 sales = f.salesSum - f.returnSum;
    const Fixed4 goodsIncome = f.otherInCost + f.chgCost + f.checkCost + f.moveDiff + f.prodCost;
    const Fixed4 income = sales + goodsIncome + f.incomeTotal;
    const Fixed4 cost = f.salesCost - f.returnCost;
    const Fixed4 goodsExpense = f.otherOutCost + f.matCost;
    const Fixed4 expense = cost + goodsExpense + f.fareTotal + f.outcomeTotal;
    const auto line = [](const char* caption, Fixed4 amount) { return StatementLine{u(caption), amount, std::nullopt}; };
    return {
        line("【收入类】", income),
        line("     [销售收入]", sales),
        line("     [商品类其他收入]", goodsIncome),
        line("        其他入库收入", f.otherInCost),
        line("        库存调价收入", f.chgCost),
        line("        库存盘点收入", f.checkCost),
        line("        调拨差价收入", f.moveDiff),
        line("        产品入仓收入", f.prodCost),
        line("     [其他收入]", f.incomeTotal),
        line("【支出类】", expense),
        line("     [销售成本]", cost),
        line("     [商品类其他支出]", goodsExpense),
        line("        其他出库支出", f.otherOutCost),
        line("        领料出库支出", f.matCost),
        line("     [费用支出]", f.fareTotal),
        line("     [其他支出]", f.outcomeTotal),
        line("【利润】", income - expense),
    };
}

QList<StatementLine> BuildProfitStatement(Database& db, const QDate& from, const QDate& to,
                                          const std::function<void()>& betweenSteps) {
    const QList<StatementLine> lines = profitStatementLines(profitFigures(db, from, to, betweenSteps));
    writeStatementLines(db, lines);
    return lines;
}

bool isProfitTotalLine(const QString& caption) {
    for (const char* t : {"收入类", "支出类", "利润", "商品类其他收入", "商品类其他支出"})
        if (caption.contains(u(t))) return true;
    return false;
}

std::optional<ProfitLineDetail> profitLineDetail(const QString& caption, const QDate& from, const QDate& to) {
    if (isProfitTotalLine(caption)) return std::nullopt;
    // Ledger lines: one row per date, bill and operation with the In and Out
    // sums of its rows; added is the column that raises the line.
    struct Ledger {
        const char* contains;
        const char* added;
        const char* deducted;
        QList<const char*> opTypes;
        bool withServiceSales = false;
    };
    static const QList<Ledger> ledgerLines = {
        {"销售收入", "OutSum", "InSum", {"销售出仓", "销售退货"}, true},
        {"其他入库收入", "InCostSum", "OutCostSum", {"其他入仓"}},
        {"库存盘点收入", "InCostSum", "OutCostSum", {"调整库存"}},
        {"库存调价收入", "InCostSum", "OutCostSum", {"成本调价"}},
        {"调拨差价收入", "InCostSum", "OutCostSum", {"调拨出仓", "调拨入仓"}},
        {"销售成本", "OutCostSum", "InCostSum", {"销售出仓", "销售退货"}},
        {"其他出库支出", "OutCostSum", "InCostSum", {"其他出仓"}},
        {"领料出库支出", "OutCostSum", "InCostSum", {"领料出仓", "退料入仓"}},
        {"产品入仓收入", "InCostSum", "OutCostSum", {"产品入仓"}},
    };
    // Voucher lines: one row per voucher, its total added.
    static const QList<std::pair<const char*, const char*>> voucherLines = {
        {"其他收入", "GoodsIncome"}, {"其他支出", "GoodsOutcome"}, {"费用支出", "GoodsFare"}};

    for (const Ledger& l : ledgerLines) {
        if (!caption.contains(u(l.contains))) continue;
        ProfitLineDetail d;
        d.condition = periodDays(from, to);
        QStringList names;
        for (const char* op : l.opTypes) names << d.condition.bind(u(op));
        d.condition.addClause(QStringLiteral("OpType IN (%1)").arg(names.join(QStringLiteral(", "))));
        const QString source = l.withServiceSales ? ledgerWithServiceSales(d.condition) : QStringLiteral("GsInOutDlt");
        d.statement.select = QStringLiteral("SELECT Dates, BillNo, OpType AS Optype, SUM(%1) AS AddSum, SUM(%2) AS DecSum "
                                            "FROM %3")
                                 .arg(QLatin1String(l.added), QLatin1String(l.deducted), source);
        d.statement.order = QStringLiteral(" GROUP BY Dates, BillNo, OpType ORDER BY Dates, BillNo");
        return d;
    }
    for (const auto& [contains, table] : voucherLines) {
        if (!caption.contains(u(contains))) continue;
        ProfitLineDetail d;
        d.condition = periodDays(from, to);
        const QString kind = d.condition.bind(u(contains));
        d.statement.select = QStringLiteral("SELECT Dates, FundBillNo AS BillNo, %1 AS Optype, FareSum AS AddSum, "
                                            "0 AS DecSum FROM %2")
                                 .arg(kind, QLatin1String(table));
        d.statement.order = QStringLiteral(" ORDER BY Dates, FundBillNo");
        return d;
    }
    return std::nullopt;
}

}  // namespace qv

namespace qv {

ProfitDetailBill profitDetailBill(const QString& billNo) {
    const QString prefix = billNo.left(2).toUpper();
    static const QStringList documents{QStringLiteral("PD"), QStringLiteral("XS"), QStringLiteral("XT"),
                                       QStringLiteral("QJ"), QStringLiteral("QC"), QStringLiteral("DB"),
                                       QStringLiteral("TJ"), QStringLiteral("LC"), QStringLiteral("LR"),
                                       QStringLiteral("CR")};
    static const QStringList vouchers{QStringLiteral("QS"), QStringLiteral("QZ"), QStringLiteral("FY")};
    if (prefix.size() == 2 && documents.contains(prefix)) return ProfitDetailBill::StockDocument;
    if (prefix.size() == 2 && vouchers.contains(prefix)) return ProfitDetailBill::Voucher;
    return ProfitDetailBill::None;
}

}  // namespace qv
