#include "funds/fund_layout.h"

namespace qv {

QList<BillGridColumn> fundGridColumns(Database& db, const QString& detailTable, bool rebuilt) {
    const QString sql = rebuilt ? QStringLiteral("SELECT ColumnsCode, ColumnsName, ColumnsLength FROM TableStructure "
                                                 "WHERE TableCode = :t AND isshow = 1 AND IsVisible = 1 "
                                                 "ORDER BY TableOrder, Id")
                                : QStringLiteral("SELECT ColumnsCode, ColumnsName, ColumnsLength FROM TableStructure "
                                                 "WHERE TableCode = :t AND IsVisible = 1 ORDER BY TableOrder, Id");
    static const QStringList typed{QStringLiteral("ThisPay"), QStringLiteral("ThisDecSum"), QStringLiteral("Settle")};
    QList<BillGridColumn> out;
    for (const Row& r : db.rows(sql, {{QStringLiteral("t"), detailTable}})) {
        BillGridColumn c;
        c.field = r.value(QStringLiteral("ColumnsCode")).toString();
        c.title = r.value(QStringLiteral("ColumnsName")).toString();
        c.width = r.value(QStringLiteral("ColumnsLength")).toInt();
        c.readOnly = !typed.contains(c.field);
        out << c;
    }
    return out;
}

bool accountExists(Database& db, const QString& code) {
    return !code.isEmpty() &&
           db.exists(QStringLiteral("SELECT 1 FROM AccountSet WHERE Id = :a"), {{QStringLiteral("a"), code}});
}

}  // namespace qv
