/*
 * Turns the visible TableStructure rows of a detail table into grid columns, and answers whether
 * an account code exists. The allocation grid starts from the plain layout and only adds the
 * read-only marks, so both grids share one filter and one order.
 */
#include "funds/fund_layout.h"

namespace qv {

QList<BillGridColumn> fundLayoutColumns(Database& db, const QString& detailTable, bool rebuilt) {
    // %1 becomes the isshow condition or nothing, while the table name is bound as :t. Id settles
    // the order of rows with equal TableOrder.
    const QString sql = QStringLiteral("SELECT ColumnsCode, ColumnsName, ColumnsLength FROM TableStructure "
                                       "WHERE TableCode = :t AND IsVisible = 1%1 ORDER BY TableOrder, Id")
                            .arg(rebuilt ? QStringLiteral(" AND isshow = 1") : QString());
    QList<BillGridColumn> out;
    for (const Row& r : db.rows(sql, {{QStringLiteral("t"), detailTable}})) {
        BillGridColumn c;
        c.field = r.value(QStringLiteral("ColumnsCode")).toString();
        c.title = r.value(QStringLiteral("ColumnsName")).toString();
        c.width = r.value(QStringLiteral("ColumnsLength")).toInt();
        out << c;
    }
    return out;
}

QList<BillGridColumn> fundGridColumns(Database& db, const QString& detailTable, bool rebuilt) {
    static const QStringList typed{QStringLiteral("ThisPay"), QStringLiteral("ThisDecSum"), QStringLiteral("Settle")};
    QList<BillGridColumn> out = fundLayoutColumns(db, detailTable, rebuilt);
    for (BillGridColumn& c : out) c.readOnly = !typed.contains(c.field);
    return out;
}

bool accountExists(Database& db, const QString& code) {
    // An empty code is answered without a query.
    return !code.isEmpty() &&
           db.exists(QStringLiteral("SELECT 1 FROM AccountSet WHERE Id = :a"), {{QStringLiteral("a"), code}});
}

}  // namespace qv
