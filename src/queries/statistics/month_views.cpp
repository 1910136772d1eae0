/*
 * Describes the month tables as plain data and turns a chosen year and month into a condition and
 * a caption. A window picks one MonthViewKind by its table and takes statement, footer rules and
 * money columns from it. Year and month are optional throughout, and a missing one adds nothing to
 * condition or caption.
 */
#include "queries/statistics/month_views.h"

namespace qv {

MonthViewKind monthViewKind(MonthTable table) {
    // The item tables hold an item's amount and the running total.
    const QStringList items{QStringLiteral("ItemSum"), QStringLiteral("TotalSum")};
    switch (table) {
    case MonthTable::Monstat: {
        QStringList money;
        for (const char* f : {"InSum", "InTSum", "OutSum", "OutTSum", "OtherOutSum", "OtherInSum", "GraspSum",
                              "GetSum", "PaySum", "OtherSum", "FareSum", "CostSum", "ChgCostSum", "OtherOutCome",
                              "CheckSum", "StockSum", "MoveCostSum", "MatInSum", "MatOutSum", "ProdInSum",
                              "BorrInSum", "BorrOutSum"})
            money << QString::fromLatin1(f);
        // The values fill MonthViewKind by position: module, statement, unsummed, footers, money.
        // A field added or moved in the struct shifts them here.
        return {QStringLiteral("FrmMonstat"),
                {QStringLiteral("SELECT * FROM Monstat"), QStringLiteral(" ORDER BY years, months")},
                {QStringLiteral("Dates"), QStringLiteral("Years"), QStringLiteral("Months")},
                true,
                money};
    }
    case MonthTable::MonGainStat:
        return {QStringLiteral("FrmMonGainstat"),
                {QStringLiteral("SELECT * FROM MonGainStat"), QString()},
                {QStringLiteral("Years"), QStringLiteral("Months"), QStringLiteral("Dates"), QStringLiteral("Id")},
                true,
                items};
    // With footers false the window uses its base class's footer cells and does not look at the
    // unsummed list, which is therefore empty.
    case MonthTable::MonAcctStat:
        return {QStringLiteral("FrmMonAcctStat"), {QStringLiteral("SELECT * FROM MonAcctStat"), QString()}, {}, false,
                items};
    }
    // Reached only by a value outside the enum; the result then has an empty select text.
    return {};
}

// The numbers are bound as parameters, and the clause text holds only what bind() returns. With
// the year 2024 and no month there is one clause, on Years.
Condition monthCondition(std::optional<int> year, std::optional<int> month) {
    Condition c;
    if (year) c.addClause(QStringLiteral("Years = %1").arg(c.bind(*year)));
    if (month) c.addClause(QStringLiteral("Months = %1").arg(c.bind(*month)));
    return c;
}

// The space belongs to the month part, so a month alone gives " 月份:3" with a leading space, and
// neither gives an empty text.
QString monthCaption(std::optional<int> year, std::optional<int> month) {
    QString s;
    if (year) s = QStringLiteral("年份:%1").arg(*year);
    if (month) s += QStringLiteral(" 月份:%1").arg(*month);
    return s;
}

}  // namespace qv
