#include "admin/data_clearing.h"

#include <QRegularExpression>

#include "foundation/common.h"
#include "foundation/data_modules.h"
#include "foundation/database_wait.h"
#include "foundation/messages.h"
#include "foundation/saved_queries.h"
#include "foundation/session.h"
#include "foundation/set_in_use.h"

namespace qv {

namespace {

void report(const Progress& progress, int percent) {
    if (progress && percent >= 0) progress(percent);
}

QList<DataClearing::Step> steps(std::initializer_list<const char*> names) {
    // A number in the list is the progress shown after the table before it.
    QList<DataClearing::Step> out;
    for (const char* n : names) {
        bool isNumber = false;
        const int p = QString::fromLatin1(n).toInt(&isNumber);
        if (isNumber)
            out.last().progressAfter = p;
        else
            out.append({QString::fromLatin1(n), -1});
    }
    return out;
}

// A dated document table, and the tables of its rows with their link.
struct DatedTable {
    const char* master;
    const char* lines;  // nullptr: no rows of its own
    const char* link;
    int progressAfter;
    const char* moreLines = nullptr;  // a second grid's rows (an assembly's parts)
};

const DatedTable kDated[] = {
    {"GoodsIn", "DetailGsIn", "BillNo", -1},
    {"GoodsInT", "DetailGsInT", "BillNo", -1},
    {"GoodsOut", "DetailGsO", "BillNo", -1},
    {"GoodsOutT", "DetailGsOutT", "BillNo", 80},
    {"GoodsOtherIn", "DetailOtherIn", "BillNo", -1},
    {"GoodsOtherOut", "DetailOtherOut", "BillNo", -1},
    {"GoodsCheck", "DetailGsC", "BillNo", -1},
    {"GoodsMove", "DetailGsM", "BillNo", -1},
    {"GoodsPay", "DetailPay", "FundBillNo", -1},
    {"GoodsGet", "DetailGet", "FundBillNo", 90},
    {"GoodsFare", "DetailFare", "FundBillNo", -1},
    {"GoodsIncome", "DetailIncome", "FundBillNo", -1},
    {"GoodsBank", nullptr, nullptr, -1},
    {"GoodsInOrder", "DetailInOrder", "BillNo", -1},
    {"GoodsOutOrder", "DetailOutOrder", "BillNo", -1},
    {"DltAccount", nullptr, nullptr, -1},
    {"SalaTable", "SalaTableDlt", "cTableId", -1},
    {"GsInOutDlt", nullptr, nullptr, -1},
    {"GoodsOutcome", "DetailOutcome", "FundBillNo", -1},
    {"FundGetPayDlt", nullptr, nullptr, -1},
    {"GoodsProdIn", "DetailProdIn", "BillNo", -1},
    {"GoodsMatOut", "DetailMatOut", "BillNo", -1},
    {"GoodsMatIn", "DetailMatIn", "BillNo", -1},
    {"GoodsBorrIn", "DetailBorrIn", "BillNo", -1},
    {"GoodsBorrOut", "DetailBorrOut", "BillNo", -1},
    {"GoodsChgPrice", "DetailChgPrice", "BillNo", -1},
    {"GoodsComb", "DetailComb2", "BillNo", -1, "DetailComb1"},
};

}  // namespace

const QList<DataClearing::Step>& DataClearing::everything() {
    static const QList<Step> list = steps({
        "DetailGsIn", "GoodsIn", "DetailGsInT", "GoodsInT", "DetailGsO", "GoodsOut", "DetailGsOutT", "40",
        "GoodsOutT", "DetailGsC", "GoodsCheck", "DetailGsM", "GoodsMove", "DetailPay", "GoodsPay", "DetailGet",
        "GoodsGet", "60", "DetailFare", "GoodsFare", "DetailIncome", "GoodsIncome", "GoodsBank", "DetailInOrder",
        "GoodsInOrder", "DetailOutOrder", "GoodsOutOrder", "DetailOtherIn", "GoodsOtherIn", "DetailOtherOut",
        "GoodsOtherOut", "Goods", "Client", "Supplier", "Operationer", "Storage", "Paymode", "Fare", "BriefSet", "80",
        "GoodsSort", "ClientSort", "SupplierSort", "ClientPrice", "SupplierPrice", "GoodsStock", "GsInOutDlt",
        "MonAccount", "MonStat", "DltAccount", "AccountSet", "FirstStock", "FirstAccount", "Department", "SalaBasic",
        "SalaTable", "SalaTableDlt", "FundGetPayDlt", "DetailOutcome", "GoodsOutcome", "MonSale", "OtherType",
        "MonAcctStat", "MonGainStat", "MonBalance", "DetailProdIn", "GoodsProdIn", "DetailMatOut", "GoodsMatOut",
        "DetailMatIn", "GoodsMatIn", "DetailBorrIn", "GoodsBorrIn", "DetailBorrOut", "GoodsBorrOut", "DetailChgPrice",
        "GoodsChgPrice", "DetailComb1", "DetailComb2", "GoodsComb", "DetailGsMix", "GoodsMix",
    });
    return list;
}

const QList<DataClearing::Step>& DataClearing::businessData() {
    static const QList<Step> list = steps({
        "DetailGsIn", "GoodsIn", "DetailGsInT", "GoodsInT", "DetailGsO", "GoodsOut", "DetailGsOutT", "40",
        "GoodsOutT", "DetailGsC", "GoodsCheck", "DetailGsM", "GoodsMove", "DetailPay", "GoodsPay", "DetailGet",
        "GoodsGet", "80", "DetailFare", "GoodsFare", "DetailIncome", "GoodsIncome", "GoodsBank", "DetailInOrder",
        "GoodsInOrder", "DetailOutOrder", "GoodsOutOrder", "DetailOtherIn", "GoodsOtherIn", "DetailOtherOut",
        "GoodsOtherOut", "ClientPrice", "SupplierPrice", "GoodsStock", "MonAccount", "MonStat", "FirstStock",
        "DltAccount", "AccountSet", "FirstAccount", "SalaTable", "SalaTableDlt", "GsInOutDlt", "FundGetPayDlt",
        "DetailOutcome", "GoodsOutcome", "MonSale", "MonAcctStat", "MonGainStat", "MonBalance", "DetailProdIn",
        "GoodsProdIn", "DetailMatOut", "GoodsMatOut", "DetailMatIn", "GoodsMatIn", "DetailBorrIn", "GoodsBorrIn",
        "DetailBorrOut", "GoodsBorrOut", "DetailChgPrice", "GoodsChgPrice", "DetailComb1", "DetailComb2", "GoodsComb",
    });
    return list;
}

bool DataClearing::refused(const QString& why) {
    // The second line says why, so a user knows whether to wait for the
    // others or to look at the file.
    ShowInfoMsg(QStringLiteral("清理不成功!") + QLatin1Char('\n') + why);
    return false;
}

bool DataClearing::finish() {
    ShowInfoMsg(QStringLiteral("清理成功!"));
    refreshMonthState(db_);
    return true;
}

// Another program on this or another workstation working in the set would
// see its data vanish under it.
bool DataClearing::setHeldElsewhere() {
    const QString folder = session().AcctDataPath;
    if (folder.isEmpty()) return false;
    const QList<MarkHolder> holders = otherProgramsMarks(folder);
    if (holders.isEmpty()) return false;
    refused(setInUseElsewhereText(holders));
    return true;
}

// The clearing's transaction runs beside the windows, on a connection of
// its own to the set, so that they keep painting through the long deletes
// (emptying a ledger of a million rows, and its commit, are single steps of
// SQLite's that no turn of the event loop gets into). The program's own
// connection waits meanwhile: nothing else runs while the job holds the
// user interface. `progress` is told on this thread.
void DataClearing::inOwnTransaction(const std::function<void(Database&, const Progress&)>& work,
                                    const Progress& progress) {
    const QString file = db_.fileName();
    runLongJob(
        [&](const Progress& told) {
            Database job;
            job.open(file);
            {
                Transaction t(job);
                work(job, told);
                t.commit();
            }
            job.close();
        },
        [&progress](int p) { report(progress, p); });
}

bool DataClearing::clearTables(const QList<Step>& list, int startProgress, const Progress& progress) {
    if (setHeldElsewhere()) return false;
    try {
        inOwnTransaction(
            [&](Database& db, const Progress& told) {
                report(told, startProgress);
                // Table names come from the fixed lists above.
                for (const Step& step : list) {
                    db.execute(QStringLiteral("DELETE FROM %1").arg(step.table));
                    report(told, step.progressAfter);
                }
            },
            progress);
    } catch (const DbError& e) {
        return refused(e.reason());
    }
    report(progress, 100);
    return finish();
}

bool DataClearing::clearAll(const Progress& progress) { return clearTables(everything(), 20, progress); }

bool DataClearing::clearBusinessData(const Progress& progress) { return clearTables(businessData(), 0, progress); }

void DataClearing::setOpeningValues(Database& db, const YearMonth& ym, int decimals, const Progress& progress) {
    const Params key{{QStringLiteral("y"), ym.year}, {QStringLiteral("m"), ym.month}};
    // A partner or account without a row of the month keeps its own value.
    db.execute(QStringLiteral("UPDATE Client SET firstOwe = IFNULL((SELECT money(a.Notpay) FROM MonAccount a "
                               "WHERE a.Months = :m AND a.Years = :y AND a.Client = Client.Id ORDER BY a.rowid LIMIT 1), "
                               "firstOwe)"),
                key);
    report(progress, 20);
    db.execute(QStringLiteral("UPDATE Supplier SET FirstOwe = IFNULL((SELECT money(a.Notpay) FROM MonAccount a "
                               "WHERE a.Months = :m AND a.Years = :y AND a.Supplier = Supplier.Id ORDER BY a.rowid "
                               "LIMIT 1), FirstOwe)"),
                key);
    report(progress, 40);
    db.execute(QStringLiteral("UPDATE FirstAccount SET BalanceSum = IFNULL((SELECT money(b.LastSum) FROM MonBalance b "
                               "WHERE b.Months = :m AND b.Years = :y AND b.AccountNo = FirstAccount.Id ORDER BY b.rowid "
                               "LIMIT 1), BalanceSum)"),
                key);
    db.execute(QStringLiteral("UPDATE AccountSet SET FirstSum = (SELECT f.BalanceSum FROM FirstAccount f "
                               "WHERE f.Id = AccountSet.Id) WHERE Id IN (SELECT Id FROM FirstAccount)"));
    report(progress, 60);

    // The stock at the month's end becomes the opening stock; the price is
    // rounded with a half going to the even neighbour.
    db.execute(QStringLiteral("DELETE FROM FirstStock"));
    for (const Row& r : runSavedQuery(db, QStringLiteral("StkPrdStock"),
                                      {{QStringLiteral("cYear"), ym.year}, {QStringLiteral("cMonth"), ym.month}})) {
        // Sums of stored quantities and cost sums, kept by the quantity rule
        // and as money like every opening figure.
        const double q = stockQty(r.value(QStringLiteral("StkQty")).toDouble());
        const double s = money(r.value(QStringLiteral("StkSum")).toDouble());
        const Params v{{QStringLiteral("g"), r.value(QStringLiteral("GoodsId"))},
                       {QStringLiteral("w"), r.value(QStringLiteral("StorageNo"))},
                       {QStringLiteral("q"), q},
                       {QStringLiteral("s"), s},
                       {QStringLiteral("p"), q != 0 ? RoundHalfEven(decimals, s / q) : 0.0}};
        db.execute(QStringLiteral("INSERT INTO FirstStock (GoodsId, StorageNo, Quantity, Sums, Price) "
                                   "VALUES (:g, :w, :q, :s, :p)"),
                    v);
        db.execute(QStringLiteral("UPDATE GoodsStock SET FirstQty = :q, FirstPrice = :p, FirstSum = :s "
                                   "WHERE GoodsId = :g AND StorageNo = :w"),
                    v);
    }
}

void DataClearing::deleteUpTo(Database& db, const YearMonth& ym, const Progress& progress) {
    // Everything dated in the month or before it: before the first day of
    // the next month.
    const Params to{{QStringLiteral("to"), dateText(ym.next())}};
    for (const DatedTable& d : kDated) {
        for (const char* lines : {d.lines, d.moreLines}) {
            if (!lines) continue;
            db.execute(QStringLiteral("DELETE FROM %1 WHERE %3 IN (SELECT %3 FROM %2 WHERE Dates < :to)")
                            .arg(QLatin1String(lines), QLatin1String(d.master), QLatin1String(d.link)),
                        to);
        }
        db.execute(QStringLiteral("DELETE FROM %1 WHERE Dates < :to").arg(QLatin1String(d.master)), to);
        report(progress, d.progressAfter);
    }
}

DataClearing::Outcome DataClearing::clearUpTo(const QString& yearText, const QString& monthText,
                                              const Progress& progress) {
    const QString y = yearText.trimmed();
    const QString m = monthText.trimmed();
    if (y.isEmpty() || m.isEmpty()) {
        ShowInfoMsg(QStringLiteral("输入数据不完整!"));
        return Outcome::Refused;
    }
    static const QRegularExpression year(QStringLiteral("^[0-9]{4}$"));
    static const QRegularExpression month(QStringLiteral("^[0-9]{1,2}$"));
    const YearMonth ym{y.toInt(), m.toInt()};
    if (!year.match(y).hasMatch() || !month.match(m).hasMatch() || ym.month < 1 || ym.month > 12 ||
        !ym.first().isValid()) {
        ShowInfoMsg(QStringLiteral("输入数据不合法!"));
        return Outcome::Refused;
    }
    if (IsMonthOpen(db_, ym.first())) {
        ShowInfoMsg(QStringLiteral("此年月还没有月结,不能清理!"));
        return Outcome::Refused;
    }
    if (setHeldElsewhere()) return Outcome::Refused;
    try {
        const int decimals = session().PriceDecimals;
        inOwnTransaction(
            [&](Database& db, const Progress& told) {
                report(told, 0);
                setOpeningValues(db, ym, decimals, told);
                deleteUpTo(db, ym, told);
            },
            progress);
    } catch (const DbError& e) {
        refused(e.reason());
        return Outcome::Failed;
    }
    report(progress, 100);
    finish();
    return Outcome::Cleared;
}

}  // namespace qv
