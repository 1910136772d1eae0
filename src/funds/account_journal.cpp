#include "funds/account_journal.h"

#include "documents/stock_posting.h"
#include "foundation/common.h"
#include "foundation/messages.h"
#include "foundation/saved_queries.h"
#include "foundation/session.h"

namespace qv {

bool FillAccountJournal(Database& db, const QString& owner, const QString& account, const QDate& from,
                        const QDate& to, bool withClosing) {
    try {
        Transaction transaction(db);
        const Params o{{QStringLiteral("o"), owner}};
        db.execute(QStringLiteral("DELETE FROM TmpGetDlt WHERE Owner = :o"), o);
        const QList<Row> totals = runSavedQuery(db, QStringLiteral("StkGetPayTotal1"),
                                                {{QStringLiteral("StartDate"), from},
                                                 {QStringLiteral("EndDate"), to},
                                                 {QStringLiteral("AccountPara"), account}});
        const Row t = totals.value(0);
        const double firstSum = t.value(QStringLiteral("firstSum")).toDouble();
        const double lastSum = t.value(QStringLiteral("lastSum")).toDouble();
        const QString insertEnd =
            QStringLiteral("INSERT INTO TmpGetDlt (Owner, Dates, Balance) VALUES (:o, :d, :b)");
        db.execute(insertEnd, {{QStringLiteral("o"), owner}, {QStringLiteral("d"), dateText(from)},
                               {QStringLiteral("b"), firstSum}});
        // The movements in ledger order (by date, then as written), each
        // with the opening balance plus every movement up to it.
        db.execute(QStringLiteral(
                       "INSERT INTO TmpGetDlt (Owner, Dates, OriginalNo, Brief, GetSum, PaySum, Balance, FundBillNo) "
                       "SELECT :o, Dates, OriginalNo, Brief, GetSum, PaySum, "
                       "       :first + SUM(IFNULL(GetSum, 0) - IFNULL(PaySum, 0)) "
                       "           OVER (ORDER BY substr(Dates, 1, 10), Id ROWS UNBOUNDED PRECEDING), FundBillNo "
                       "  FROM FundGetPayDlt "
                       " WHERE substr(Dates, 1, 10) >= :f AND substr(Dates, 1, 10) <= :t AND AccountNo = :a "
                       " ORDER BY substr(Dates, 1, 10), Id"),
                   {{QStringLiteral("o"), owner},
                    {QStringLiteral("first"), firstSum},
                    {QStringLiteral("f"), dateText(from)},
                    {QStringLiteral("t"), dateText(to)},
                    {QStringLiteral("a"), account}});
        if (withClosing)
            db.execute(insertEnd, {{QStringLiteral("o"), owner}, {QStringLiteral("d"), dateText(to)},
                                   {QStringLiteral("b"), lastSum}});
        transaction.commit();
    } catch (...) {
        ShowInfoMsg(QStringLiteral("统计失败,请重新统计！"));
        return false;
    }
    return true;
}

QString accountJournalStatement() {
    return QStringLiteral("SELECT Dates, OriginalNo, Brief, GetSum, PaySum, Balance, FundBillNo FROM TmpGetDlt "
                          "WHERE Owner = :o ORDER BY rowid");
}

QList<Row> accountJournalRows(Database& db, const QString& owner) {
    return db.rows(accountJournalStatement(), {{QStringLiteral("o"), owner}});
}

void clearAccountJournal(Database& db, const QString& owner) {
    db.execute(QStringLiteral("DELETE FROM TmpGetDlt WHERE Owner = :o"), {{QStringLiteral("o"), owner}});
}

AdjustResult AdjustAccount(Database& db, const QString& account, double shownBalance, double newBalance) {
    if (!FigureFits(newBalance)) {
        ShowInfoMsg(QStringLiteral("'%1'不是有效的数值").arg(formatNumber(newBalance)));
        return AdjustResult::Refused;
    }
    if (newBalance == shownBalance) {
        ShowInfoMsg(QStringLiteral("帐户余额和调整后的余额不能相等!"));
        return AdjustResult::Refused;
    }
    try {
        Transaction transaction(db);
        const Params a{{QStringLiteral("a"), account}};
        const Row stored = db.row(QStringLiteral("SELECT Id, BalanceSum FROM AccountSet WHERE Id = :a"), a);
        if (stored.isEmpty()) throw DbError(QStringLiteral("帐户不存在"), {}, account);
        const QString id = stored.value(QStringLiteral("Id")).toString();
        // What the balance really is now, whatever the window showed.
        const double difference = newBalance - stored.value(QStringLiteral("BalanceSum")).toDouble();
        const QDate day = session().workDay();
        db.execute(QStringLiteral("INSERT INTO DltAccount (AccountId, Sums, Dates) VALUES (:a, :s, :d)"),
                   {{QStringLiteral("a"), id}, {QStringLiteral("s"), difference}, {QStringLiteral("d"), dateText(day)}});
        db.execute(QStringLiteral("UPDATE AccountSet SET BalanceSum = :b WHERE Id = :a"),
                   {{QStringLiteral("b"), newBalance}, {QStringLiteral("a"), id}});
        TQVExportStock(db).FundLedger(TQVExportStock::Insert, QString(), day,
                                      QStringLiteral("【") + id + QStringLiteral("】余额调整"), id, QString(), QString(),
                                      difference, 0, QStringLiteral("余额调整"));
        transaction.commit();
    } catch (...) {
        ShowInfoMsg(QStringLiteral("存盘失败！"));
        return AdjustResult::Failed;
    }
    return AdjustResult::Saved;
}

}  // namespace qv
