/*
 * Builds and runs the SQL behind the two document searches. For stock documents the master table
 * decides a group, the group decides the partner and clerk joins, and the user's input adds
 * clauses and bound values to one Condition. For money documents the constructor turns the table
 * name into a set of column names that the later calls fill into one statement. Typed values are
 * bound, while table names are pasted in and are therefore checked first, against a pattern or a
 * fixed list.
 */
#include "documents/find_bill.h"

#include <QRegularExpression>
#include <QStringList>
#include <stdexcept>

#include "foundation/common.h"
#include "foundation/session.h"
#include "foundation/sql_dataset.h"

namespace qv {

namespace {

// Checks names that are pasted into SQL, where binding is impossible: an ASCII letter or
// underscore, then letters, digits or underscores. GoodsIn passes; an empty name, or one with a
// space, quote or dot, fails.
bool plainName(const QString& name) {
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    return plain.match(name).hasMatch();
}

bool inList(const QStringList& list, const QString& value) { return list.contains(value, Qt::CaseInsensitive); }

// Dates are stored as "yyyy-MM-dd" (some with a time after it): a day range
// is everything from the first day up to, not including, the day after the
// last.
void addDateRange(Condition& c, const QDate& from, const QDate& to) {
    // With the 31st as the last day, the upper bound is the 1st of the next month. The compare is
    // by text, so a stored value of the 31st with a time after it still counts, whereas "<= the
    // 31st" would lose it.
    c.addClause(QStringLiteral("a.Dates >= %1 AND a.Dates < %2")
                    .arg(c.bind(dateText(from)), c.bind(dateText(to.addDays(1)))));
}

// Follows each LIKE whose pattern comes from likeContains. It names the backslash as the escape
// mark, without which a typed percent sign or underscore would not be matched as itself.
const QString kLike = QStringLiteral(" ESCAPE '\\'");

}  // namespace

QString ownBillsOperator(const QString& masterTable) {
    const Session& s = session();
    if (!s.OwnBillsOnly || s.CurrentUserDuty != QStringLiteral("操作员")) return {};
    const bool order = masterTable.compare(QStringLiteral("GoodsOutOrder"), Qt::CaseInsensitive) == 0 ||
                       masterTable.compare(QStringLiteral("GoodsInOrder"), Qt::CaseInsensitive) == 0;
    return order ? s.CurrentUserCode : s.CurrentUserName;
}

// Names are compared without regard to case, so goodsint is Purchase. A table in neither list that
// is not GoodsChgPrice falls to Other, and the statement then expects a Clerk column on it.
FindBillGroup findBillGroup(const QString& masterTable) {
    static const QStringList purchase{QStringLiteral("GoodsInOrder"), QStringLiteral("GoodsIn"),
                                      QStringLiteral("GoodsInT")};
    static const QStringList sales{QStringLiteral("GoodsOutOrder"), QStringLiteral("GoodsOut"),
                                   QStringLiteral("GoodsOutT")};
    if (inList(purchase, masterTable)) return FindBillGroup::Purchase;
    if (inList(sales, masterTable)) return FindBillGroup::Sales;
    if (masterTable.compare(QStringLiteral("GoodsChgPrice"), Qt::CaseInsensitive) == 0)
        return FindBillGroup::CostAdjust;
    return FindBillGroup::Other;
}

// Not the same list as the cost one below: GoodsChgPrice is only here, while GoodsBorrIn and
// GoodsBorrOut are only there.
bool findBillHidesPartner(const QString& masterTable) {
    static const QStringList kinds{QStringLiteral("GoodsOtherIn"),  QStringLiteral("GoodsOtherOut"),
                                   QStringLiteral("GoodsCheck"),    QStringLiteral("GoodsMove"),
                                   QStringLiteral("GoodsChgPrice"), QStringLiteral("GoodsMatIn"),
                                   QStringLiteral("GoodsMatOut"),   QStringLiteral("GoodsProdIn")};
    return inList(kinds, masterTable);
}

bool findBillAmountIsCost(const QString& masterTable) {
    static const QStringList kinds{QStringLiteral("GoodsOtherIn"), QStringLiteral("GoodsOtherOut"),
                                   QStringLiteral("GoodsMatIn"),   QStringLiteral("GoodsMatOut"),
                                   QStringLiteral("GoodsMove"),    QStringLiteral("GoodsCheck"),
                                   QStringLiteral("GoodsProdIn"),  QStringLiteral("GoodsBorrIn"),
                                   QStringLiteral("GoodsBorrOut")};
    return inList(kinds, masterTable);
}

// --- stock documents ---------------------------------------------------------

FindBillQuery::FindBillQuery(Database& db, const QString& masterTable, const QString& detailTable)
    : db_(db), master_(masterTable), detail_(detailTable), group_(findBillGroup(masterTable)) {
    if (!plainName(master_) || !plainName(detail_)) throw std::invalid_argument("document table name");
    // Asked once here, so building a statement needs no look at the table. Without a Sums column
    // the amount is given as 0.
    detailHasSums_ = db_.hasColumn(detail_, QStringLiteral("Sums"));
}

// Collects clauses, values and joins for one search; an empty input adds no clause. The aliases
// are a for the master, b for the partner, c for the line inside the subqueries and d for the
// clerk. Alias b is joined only for purchases and sales, so a clause on it must keep to those
// groups.
FindBillQuery::Statement FindBillQuery::statement(const FindBillInput& in) const {
    Condition c;
    addDateRange(c, in.from, in.to);
    if (!in.billNo.isEmpty()) {
        const QString p = c.bind(likeContains(in.billNo));
        c.addClause(QStringLiteral("a.BillNo LIKE %1%2 OR a.OriginalNo LIKE %1%2").arg(p, kLike));
    }
    if (!in.partnerText.isEmpty() && (group_ == FindBillGroup::Purchase || group_ == FindBillGroup::Sales)) {
        const QString column = group_ == FindBillGroup::Purchase ? QStringLiteral("a.Supplier") : QStringLiteral("a.Client");
        c.addClause(QStringLiteral("%1 = %2 OR b.Name LIKE %3%4")
                        .arg(column, c.bind(in.partnerCode), c.bind(likeContains(in.partnerText)), kLike));
    }
    if (!in.department.isEmpty()) c.addClause(QStringLiteral("a.Department = %1").arg(c.bind(in.department)));
    if (!in.clerkText.isEmpty()) {
        const bool trading = group_ == FindBillGroup::Purchase || group_ == FindBillGroup::Sales;
        const QString column = trading ? QStringLiteral("a.Operationer") : QStringLiteral("a.Clerk");
        // Matches whole codes, not parts of names: a code typed by hand meets the first compare,
        // and a picked clerk, whose name stands in the text, meets the second.
        c.addClause(QStringLiteral("%1 = %2 OR %1 = %3").arg(column, c.bind(in.clerkText), c.bind(in.clerkCode)));
    }
    if (!in.remark.isEmpty())
        c.addClause(QStringLiteral("a.Remark LIKE %1%2").arg(c.bind(likeContains(in.remark)), kLike));
    // Holds for all sales searches, whatever else is typed: a number like L0001 stays out even
    // when it is asked for.
    if (group_ == FindBillGroup::Sales) c.addClause(QStringLiteral("substr(a.BillNo, 1, 1) <> 'L'"));
    const QString own = ownBillsOperator(master_);
    if (!own.isEmpty()) c.addClause(QStringLiteral("a.Operator = %1").arg(c.bind(own)));

    // The lines that count: those of the goods asked for, or all. A document
    // is listed when it has one; its amount is theirs.
    const auto lines = [&] {
        QString sql = QStringLiteral("FROM \"%1\" c WHERE c.BillNo = a.BillNo").arg(detail_);
        if (!in.goodsText.isEmpty())
            sql += QStringLiteral(" AND (c.GoodsId = %1 OR c.GoodsId = %2)")
                       .arg(c.bind(in.goodsText), c.bind(in.goodsCode));
        return sql;
    };
    // The list condition and the amount take the same lines: a bill with 100 for goods A and 50
    // for goods B shows 100 in a search for A and 150 in a search without goods. A bill without
    // lines fails the EXISTS and is not listed.
    c.addClause(QStringLiteral("EXISTS (SELECT 1 ") + lines() + QLatin1Char(')'));
    // The amount is a value of the document's own row, so the list stays one
    // row a document that is read in steps. (The function's name is quoted:
    // the data layer takes a bare aggregate call for a grouped list, which
    // it cannot step.)
    const QString total =
        detailHasSums_ ? QStringLiteral("(SELECT SUM(c.Sums) ") + lines() + QLatin1Char(')') : QStringLiteral("0");

    // Empty SQL texts keep the columns in place for groups that have no such name, so the result
    // has the same nine columns for each kind.
    QString partnerName = QStringLiteral("''");
    QString clerkName = QStringLiteral("''");
    QString joins;
    switch (group_) {
    case FindBillGroup::Purchase:
        partnerName = QStringLiteral("b.Name");
        clerkName = QStringLiteral("d.Name");
        joins = QStringLiteral(" LEFT JOIN Client b ON a.Supplier = b.Id LEFT JOIN Operationer d ON a.Operationer = d.Id");
        break;
    case FindBillGroup::Sales:
        partnerName = QStringLiteral("b.Name");
        clerkName = QStringLiteral("d.Name");
        joins = QStringLiteral(" LEFT JOIN Client b ON a.Client = b.Id LEFT JOIN Operationer d ON a.Operationer = d.Id");
        break;
    case FindBillGroup::CostAdjust:
        break;
    case FindBillGroup::Other:
        clerkName = QStringLiteral("d.Name");
        joins = QStringLiteral(" LEFT JOIN Operationer d ON a.Clerk = d.Id");
        break;
    }
    Statement s;
    s.select = QStringLiteral("SELECT a.Dates AS Dates, a.BillNo AS BillNo, a.OriginalNo AS OriginalNo, "
                              "%1 AS ClientName, %2 AS TotalSum, %3 AS ClerkName, a.Remark AS Remark, "
                              "a.Operator AS Operator, a.Department AS Department FROM \"%4\" a%5")
                   .arg(partnerName, total, clerkName, master_, joins);
    s.where = c.whereClause();
    // Within a day the higher number comes first. The order is a part of its own because
    // openInSteps takes it separately.
    s.tail = QStringLiteral(" ORDER BY Dates DESC, BillNo DESC");
    // Taken only now, because each call of lines() binds the goods values anew and the amount's
    // subquery may have added some after the clauses were complete.
    s.params = c.params;
    return s;
}

void FindBillQuery::open(SqlDataSet& list, const FindBillInput& input) const {
    const Statement s = statement(input);
    list.openInSteps(db_, s.select + s.where, s.tail, s.params);
}

QList<Row> FindBillQuery::rows(const FindBillInput& input) const {
    const Statement s = statement(input);
    return db_.rows(s.text(), s.params);
}

// --- money documents ---------------------------------------------------------

FindFundBillQuery::FindFundBillQuery(Database& db, const QString& masterTable) : db_(db), master_(masterTable) {
    const auto is = [&](const char* name) {
        return master_.compare(QLatin1String(name), Qt::CaseInsensitive) == 0;
    };
    if (is("GoodsGet")) {
        master_ = QStringLiteral("GoodsGet");
        partnerTitle_ = QStringLiteral("客户");
        partnerField_ = QStringLiteral("Client");
        joinTable_ = QStringLiteral("Client");
        amountField_ = QStringLiteral("PaySum");
        returnType_ = QStringLiteral("退货冲应收");
    } else if (is("GoodsPay")) {
        master_ = QStringLiteral("GoodsPay");
        partnerTitle_ = QStringLiteral("供应商");
        partnerField_ = QStringLiteral("Supplier");
        joinTable_ = QStringLiteral("Supplier");
        amountField_ = QStringLiteral("PaySum");
        returnType_ = QStringLiteral("退货冲应付");
    } else if (is("GoodsFare") || is("GoodsIncome") || is("GoodsOutcome") || is("GoodsBank")) {
        // Gives master_ the table's own spelling, so goodsbank becomes GoodsBank; the amount test
        // below still works, as it ignores case. returnType_ stays empty, so these four tables get
        // no PayType filter.
        for (const char* n : {"GoodsFare", "GoodsIncome", "GoodsOutcome", "GoodsBank"})
            if (is(n)) master_ = QString::fromLatin1(n);
        partnerTitle_ = QStringLiteral("经办人");
        partnerField_ = QStringLiteral("Clerk");
        joinTable_ = QStringLiteral("Operationer");
        amountField_ = is("GoodsBank") ? QStringLiteral("Sums") : QStringLiteral("FareSum");
    } else {
        throw std::invalid_argument("not a money document table");
    }
}

// Unlike the stock search, the partner text is compared with the stored code and not with the
// name. With empty texts only the dates and the filter on returned documents remain.
Condition FindFundBillQuery::condition(const QDate& from, const QDate& to, const QString& billNo,
                                       const QString& partnerText, const QString& partnerCode) const {
    Condition c;
    addDateRange(c, from, to);
    if (!billNo.isEmpty())
        c.addClause(QStringLiteral("a.FundBillNo LIKE %1%2").arg(c.bind(likeContains(billNo)), kLike));
    if (!partnerText.isEmpty())
        c.addClause(QStringLiteral("a.%1 = %2 OR a.%1 LIKE %3%4")
                        .arg(partnerField_, c.bind(partnerCode), c.bind(likeContains(partnerText)), kLike));
    // A null PayType compared with <> gives null and would drop the row. IFNULL turns it into an
    // empty text, so documents without a type stay listed.
    if (!returnType_.isEmpty())
        c.addClause(QStringLiteral("IFNULL(a.PayType, '') <> %1 AND IFNULL(a.PayType, '') <> %2")
                        .arg(c.bind(QStringLiteral("退货")), c.bind(returnType_)));
    return c;
}

QString FindFundBillQuery::statement(const Condition& condition) const {
    // The left join keeps a document whose partner code is unknown, with a null Name. The clauses
    // made by condition() rely on the alias a set here.
    return QStringLiteral("SELECT a.FundBillNo AS FundBillNo, a.Dates AS Dates, b.Name AS Name, a.%1 AS %1, "
                          "a.Remarks AS Remarks FROM \"%2\" a LEFT JOIN \"%3\" b ON a.%4 = b.Id%5 "
                          "ORDER BY a.FundBillNo DESC")
        .arg(amountField_, master_, joinTable_, partnerField_, condition.whereClause());
}

void FindFundBillQuery::open(SqlDataSet& list, const Condition& condition) const {
    list.open(db_, statement(condition), condition.params);
}

QList<Row> FindFundBillQuery::rows(const Condition& condition) const {
    return db_.rows(statement(condition), condition.params);
}

}  // namespace qv
