#include "queries/statistics/month_views.h"

namespace qv {

MonthViewKind monthViewKind(MonthTable table) {
    switch (table) {
    case MonthTable::Monstat:
        return {QStringLiteral("FrmMonstat"),
                {QStringLiteral("SELECT * FROM Monstat"), QStringLiteral(" ORDER BY years, months")},
                {QStringLiteral("Dates"), QStringLiteral("Years"), QStringLiteral("Months")},
                true};
    case MonthTable::MonGainStat:
        return {QStringLiteral("FrmMonGainstat"),
                {QStringLiteral("SELECT * FROM MonGainStat"), QString()},
                {QStringLiteral("Years"), QStringLiteral("Months"), QStringLiteral("Dates"), QStringLiteral("Id")},
                true};
    case MonthTable::MonAcctStat:
        return {QStringLiteral("FrmMonAcctStat"), {QStringLiteral("SELECT * FROM MonAcctStat"), QString()}, {}, false};
    }
    return {};
}

Condition monthCondition(std::optional<int> year, std::optional<int> month) {
    Condition c;
    if (year) c.addClause(QStringLiteral("Years = %1").arg(c.bind(*year)));
    if (month) c.addClause(QStringLiteral("Months = %1").arg(c.bind(*month)));
    return c;
}

QString monthCaption(std::optional<int> year, std::optional<int> month) {
    QString s;
    if (year) s = QStringLiteral("年份:%1").arg(*year);
    if (month) s += QStringLiteral(" 月份:%1").arg(*month);
    return s;
}

}  // namespace qv
