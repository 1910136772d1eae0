#include "foundation/saved_queries.h"

#include <QDate>
#include <QDateTime>

namespace qv {

namespace {

struct SavedQuery {
    const char* name;
    QStringList params;
    const char* sql;
};

// Opening and closing stock of one goods: the opening stock of the books plus
// the ledger's movements before the start date, and up to the end date.
// FILTER is a fixed text of this file (the warehouse condition or nothing).
// Dates begin with the day, so "before the start" is a plain comparison
// and "up to the end" is "before the next day"; the goods' ledger rows are
// read once.
#define QV_STOCK_BALANCE(FILTER)                                                                                     \
    "SELECT IFNULL(f.Qty, 0) + IFNULL(l.FirstQty, 0) AS FirstQty,\n"                                                 \
    "       IFNULL(f.Val, 0) + IFNULL(l.FirstSum, 0) AS FirstSum,\n"                                                 \
    "       IFNULL(f.Qty, 0) + IFNULL(l.StkQty, 0) AS StkQty,\n"                                                     \
    "       IFNULL(f.Val, 0) + IFNULL(l.StkSum, 0) AS StkSum\n"                                                      \
    "  FROM (SELECT SUM(Quantity) AS Qty, SUM(Sums) AS Val FROM FirstStock WHERE GoodsId = :GoodsPara" FILTER ") f,\n" \
    "       (SELECT SUM(CASE WHEN Dates < :StartDate THEN InQty - OutQty END) AS FirstQty,\n"                        \
    "               SUM(CASE WHEN Dates < :StartDate THEN InCostSum - OutCostSum END) AS FirstSum,\n"                \
    "               SUM(InQty - OutQty) AS StkQty, SUM(InCostSum - OutCostSum) AS StkSum\n"                          \
    "          FROM GsInOutDlt WHERE GoodsId = :GoodsPara" FILTER " AND Dates < date(:EndDate, '+1 day')) l"

// Period summary per goods (and warehouse): opening stock plus movements
// before the period, receipts and issues in it, closing stock. LEDGER gives
// the ledger's sums per key. At once the ledger is summed per key (in the
// order of its goods index, without a sort of its rows), the rows before
// the period and those in it apart, so each row's date is compared with the
// bounds once rather than in every sum ("+Dates": the date is read from the
// goods index, never searched by the date index, which would change the
// order of the sums); then joined with the opening stock.
#define QV_STOCK_LEDGER_SUMS(FILTER, GROUP)                                                                            \
    "SELECT GoodsId, StorageNo, IFNULL(SUM(InQty - OutQty), 0), IFNULL(SUM(InCostSum - OutCostSum), 0),\n"           \
    "                       0, 0, 0, 0\n"                                                                              \
    "                  FROM GsInOutDlt WHERE +Dates < :StartDate" FILTER " GROUP BY " GROUP "\n"                       \
    "                UNION ALL\n"                                                                                    \
    "                SELECT GoodsId, StorageNo, 0, 0, IFNULL(SUM(InQty), 0), IFNULL(SUM(InCostSum), 0),\n"          \
    "                       IFNULL(SUM(OutQty), 0), IFNULL(SUM(OutCostSum), 0)\n"                                    \
    "                  FROM GsInOutDlt WHERE +Dates >= :StartDate AND +Dates < date(:EndDate, '+1 day')" FILTER        \
    " GROUP BY " GROUP
#define QV_STOCK_TOTAL(KEYS, FILTER, GROUP, NAMES, JOINS, LEDGER)                                                      \
    "SELECT t.GoodsId, g.Name AS GoodsName, g.Unit, g.Model, g.Standard, g.Factory, g.Brand, g.SortCode" NAMES ",\n" \
    "       t.FirstQty, t.FirstSum, t.InQty, t.InSum, t.OutQty, t.OutSum,\n"                                          \
    "       t.FirstQty + t.InQty - t.OutQty AS StkQty, t.FirstSum + t.InSum - t.OutSum AS StkSum\n"                  \
    "  FROM (SELECT GoodsId" KEYS ", SUM(FirstQty) AS FirstQty, SUM(FirstSum) AS FirstSum,\n"                        \
    "               SUM(InQty) AS InQty, SUM(InSum) AS InSum, SUM(OutQty) AS OutQty, SUM(OutSum) AS OutSum\n"        \
    "          FROM (SELECT GoodsId, StorageNo, SUM(IFNULL(Quantity, 0)) AS FirstQty, SUM(IFNULL(Sums, 0)) AS FirstSum,\n" \
    "                       0 AS InQty, 0 AS InSum, 0 AS OutQty, 0 AS OutSum\n"                                       \
    "                  FROM FirstStock WHERE 1 = 1" FILTER " GROUP BY " GROUP "\n"                                    \
    "                UNION ALL\n"                                                                                    \
    "                " LEDGER ")\n"                                                                                  \
    "         GROUP BY " GROUP ") t\n"                                                                                \
    "  LEFT JOIN Goods g ON g.Id = t.GoodsId" JOINS "\n"                                                              \
    " ORDER BY t.GoodsId" KEYS
// The parts of the summary of all warehouses and of one.
#define QV_STOCK_TOTAL_ALL(LEDGER) QV_STOCK_TOTAL("", "", "GoodsId COLLATE NOCASE", "", "", LEDGER)
#define QV_STOCK_TOTAL_ONE(LEDGER)                                                                                     \
    QV_STOCK_TOTAL(", StorageNo", " AND StorageNo = :StoragePara", "GoodsId COLLATE NOCASE, StorageNo COLLATE NOCASE", \
                   ", t.StorageNo, w.Name AS StorageName", "\n  LEFT JOIN Storage w ON w.Id = t.StorageNo", LEDGER)
#define QV_LEDGER_SUMS_TABLE "SELECT GoodsId, StorageNo, FirstQty, FirstSum, InQty, InSum, OutQty, OutSum FROM %1"

// Balance of an account at a boundary: the opening amount plus the fund
// ledger dated before (or up to) it. A balance adjustment writes its own
// "余额调整" ledger row beside its DltAccount record, so the ledger alone
// holds every movement; counting DltAccount too would count it twice.
#define QV_ACCOUNT_BALANCE(ACCOUNT, CMP, DATE)                                                                        \
    "IFNULL((SELECT SUM(GetSum - PaySum) FROM FundGetPayDlt f WHERE f.AccountNo = " ACCOUNT                          \
    " AND substr(f.Dates, 1, 10) " CMP " " DATE "), 0)"

const QList<SavedQuery>& registry() {
    static const QList<SavedQuery> queries = {
        {"QueryStock1",
         {QStringLiteral("StartDate"), QStringLiteral("EndDate"), QStringLiteral("StoragePara"),
          QStringLiteral("GoodsPara")},
         QV_STOCK_BALANCE(" AND StorageNo = :StoragePara")},
        {"QueryStock2",
         {QStringLiteral("StartDate"), QStringLiteral("EndDate"), QStringLiteral("GoodsPara")},
         QV_STOCK_BALANCE("")},
        {"StkStockTotal",
         {QStringLiteral("StartDate"), QStringLiteral("EndDate")},
         QV_STOCK_TOTAL_ALL(QV_STOCK_LEDGER_SUMS("", "GoodsId COLLATE NOCASE"))},
        {"StkStockTotal1",
         {QStringLiteral("StartDate"), QStringLiteral("EndDate"), QStringLiteral("StoragePara")},
         QV_STOCK_TOTAL_ONE(QV_STOCK_LEDGER_SUMS(" AND StorageNo = :StoragePara",
                                                 "GoodsId COLLATE NOCASE, StorageNo COLLATE NOCASE"))},
        {"StkGetPayTotal",
         {QStringLiteral("StartDate"), QStringLiteral("EndDate")},
         "SELECT a.Id AS AccountNo,\n"
         "       IFNULL(a.FirstSum, 0) + " QV_ACCOUNT_BALANCE("a.Id", "<", ":StartDate") " AS FirstSum,\n"
         "       IFNULL(a.FirstSum, 0) + " QV_ACCOUNT_BALANCE("a.Id", "<=", ":EndDate") " AS LastSum\n"
         "  FROM AccountSet a\n"
         " ORDER BY a.Id"},
        {"StkGetPayTotal1",
         {QStringLiteral("StartDate"), QStringLiteral("EndDate"), QStringLiteral("AccountPara")},
         "SELECT IFNULL((SELECT FirstSum FROM AccountSet WHERE Id = :AccountPara), 0) + "
         QV_ACCOUNT_BALANCE(":AccountPara", "<", ":StartDate") " AS firstSum,\n"
         "       IFNULL((SELECT FirstSum FROM AccountSet WHERE Id = :AccountPara), 0) + "
         QV_ACCOUNT_BALANCE(":AccountPara", "<=", ":EndDate") " AS lastSum"},
        // Stock at the end of a month is the present stock less every movement
        // dated after that month. It does not read the opening stock, so it
        // stays right while the clearing of old months rewrites FirstStock.
        // Dates begin with the day, so comparing the whole text gives the
        // same rows as comparing the day and lets the date index serve.
        {"StkPrdStock",
         {QStringLiteral("cYear"), QStringLiteral("cMonth")},
         "SELECT GoodsId, StorageNo, SUM(Qty) AS StkQty, SUM(Val) AS StkSum\n"
         "  FROM (SELECT GoodsId, StorageNo, IFNULL(Quantity, 0) AS Qty, IFNULL(CostSum, 0) AS Val FROM GoodsStock\n"
         "        UNION ALL\n"
         "        SELECT GoodsId, StorageNo, OutQty - InQty, OutCostSum - InCostSum FROM GsInOutDlt\n"
         "         WHERE Dates >= date(printf('%04d-%02d-01', :cYear, :cMonth), '+1 month'))\n"
         " GROUP BY GoodsId COLLATE NOCASE, StorageNo COLLATE NOCASE\n"
         " ORDER BY GoodsId, StorageNo"},
    };
    return queries;
}

const SavedQuery* find(const QString& name) {
    for (const SavedQuery& q : registry())
        if (name.compare(QLatin1String(q.name), Qt::CaseInsensitive) == 0) return &q;
    return nullptr;
}

QString bareName(const QString& key) {
    if (key.startsWith(QLatin1Char('@')) || key.startsWith(QLatin1Char(':'))) return key.mid(1);
    return key;
}

QVariant boundValue(const QVariant& v) {
    if (v.typeId() == QMetaType::QDate) return v.toDate().toString(QStringLiteral("yyyy-MM-dd"));
    if (v.typeId() == QMetaType::QDateTime) return v.toDateTime().date().toString(QStringLiteral("yyyy-MM-dd"));
    return v;
}

}  // namespace

QString stockTotalOverLedgerSums(bool oneStorage, const QString& ledgerSums) {
    return (oneStorage ? QStringLiteral(QV_STOCK_TOTAL_ONE(QV_LEDGER_SUMS_TABLE))
                       : QStringLiteral(QV_STOCK_TOTAL_ALL(QV_LEDGER_SUMS_TABLE)))
        .arg(ledgerSums);
}

QStringList savedQueryNames() {
    QStringList out;
    for (const SavedQuery& q : registry()) out << QLatin1String(q.name);
    return out;
}

QString savedQuery(const QString& name) {
    const SavedQuery* q = find(name);
    return q ? QString::fromUtf8(q->sql) : QString();
}

QStringList savedQueryParams(const QString& name) {
    const SavedQuery* q = find(name);
    return q ? q->params : QStringList();
}

QList<Row> runSavedQuery(Database& db, const QString& name, const Params& params) {
    const SavedQuery* q = find(name);
    if (!q) throw DbError(QStringLiteral("没有这个查询: %1").arg(name));
    Params bound;
    for (auto it = params.cbegin(); it != params.cend(); ++it) {
        const QString key = bareName(it.key());
        if (!q->params.contains(key, Qt::CaseInsensitive))
            throw DbError(QStringLiteral("查询 %1 没有参数 %2").arg(name, key));
        // Placeholders are bound by their exact spelling in the text.
        for (const QString& p : q->params)
            if (p.compare(key, Qt::CaseInsensitive) == 0) bound.insert(p, boundValue(it.value()));
    }
    for (const QString& p : q->params)
        if (!bound.contains(p)) throw DbError(QStringLiteral("查询 %1 缺少参数 %2").arg(name, p));
    return db.rows(QString::fromUtf8(q->sql), bound);
}

}  // namespace qv
