#include "funds/account_journal.h"

#include "documents/stock_posting.h"
#include "foundation/common.h"
#include "foundation/messages.h"
#include "foundation/saved_queries.h"
#include "foundation/session.h"
#include "foundation/sqlite_statement.h"

namespace qv {

bool FillAccountJournal(Database& db, const QString& owner, const QString& account, const QDate& from,
                        const QDate& to, bool withClosing) {
    try {
        Transaction transaction(db);
        const Params o{{QStringLiteral("o"), owner}};
        db.execute(QStringLiteral("DELETE FROM TmpGetDlt WHERE Owner = :o"), o);
        const QString insertEnd =
            QStringLiteral("INSERT INTO TmpGetDlt (Owner, Dates, Balance) VALUES (:o, :d, :b)");
        if (!from.isValid() || !to.isValid()) {
            // No period: no movements, the balances as the ledger gives
            // them for whichever date there is.
            const Row t = runSavedQuery(db, QStringLiteral("StkGetPayTotal1"),
                                        {{QStringLiteral("StartDate"), from},
                                         {QStringLiteral("EndDate"), to},
                                         {QStringLiteral("AccountPara"), account}})
                              .value(0);
            db.execute(insertEnd, {{QStringLiteral("o"), owner}, {QStringLiteral("d"), dateText(from)},
                                   {QStringLiteral("b"), t.value(QStringLiteral("firstSum")).toDouble()}});
            if (withClosing)
                db.execute(insertEnd, {{QStringLiteral("o"), owner}, {QStringLiteral("d"), dateText(to)},
                                       {QStringLiteral("b"), t.value(QStringLiteral("lastSum")).toDouble()}});
            transaction.commit();
            return true;
        }
        const double opening =
            db.scalar(QStringLiteral("SELECT IFNULL((SELECT FirstSum FROM AccountSet WHERE Id = :a), 0)"),
                      {{QStringLiteral("a"), account}})
                .toDouble();
        // One walk over the account's ledger up to the later of the two
        // dates, by date and then as written. The rows before the period
        // give the opening balance, the rows up to its end the closing
        // balance; each row of the period is copied as it stands with the
        // opening balance plus every movement up to it. Each sum adds its
        // values one by one in that order, as SUM() over the same rows in
        // the same order does: the ledger balances leave out a row missing
        // either figure, the running balance counts a missing figure as 0.
        SqliteStatement rows(db, QStringLiteral("SELECT Dates, OriginalNo, Brief, GetSum, PaySum, FundBillNo, "
                                                "       IFNULL(GetSum, 0) - IFNULL(PaySum, 0), GetSum - PaySum, "
                                                "       substr(Dates, 1, 10) < ?1, substr(Dates, 1, 10) <= ?2 "
                                                "  FROM FundGetPayDlt "
                                                " WHERE AccountNo = ?3 AND substr(Dates, 1, 10) <= max(?1, ?2) "
                                                " ORDER BY substr(Dates, 1, 10), Id"));
        rows.bind(1, dateText(from)).bind(2, dateText(to)).bind(3, account);
        SqliteStatement insert(db, QStringLiteral("INSERT INTO TmpGetDlt (Owner, Dates, OriginalNo, Brief, GetSum, "
                                                  "PaySum, FundBillNo, Balance) "
                                                  "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8)"));
        insert.bind(1, owner);
        enum { Copied = 6, Movement = 6, LedgerMovement, BeforePeriod, UpToEnd };
        double before = 0;     // SUM(GetSum - PaySum) before the period
        double ledger = 0;     // SUM(GetSum - PaySum) up to its end
        double movements = 0;  // SUM(IFNULL(GetSum, 0) - IFNULL(PaySum, 0)) over the period so far
        double firstSum = 0;
        bool opened = false;
        const auto open = [&] {
            firstSum = opening + before;
            db.execute(insertEnd, {{QStringLiteral("o"), owner}, {QStringLiteral("d"), dateText(from)},
                                   {QStringLiteral("b"), firstSum}});
            opened = true;
        };
        try {
            while (rows.next()) {
                const bool earlier = rows.integer(BeforePeriod) != 0;
                const bool upToEnd = rows.integer(UpToEnd) != 0;
                if (!earlier && !opened) open();
                if (!rows.isNull(LedgerMovement)) {
                    const double m = rows.real(LedgerMovement);
                    if (earlier) before += m;
                    if (upToEnd) ledger += m;
                }
                if (earlier || !upToEnd) continue;
                for (int c = 0; c < Copied; ++c) insert.bindColumn(c + 2, rows, c);
                movements += rows.real(Movement);
                insert.bind(8, firstSum + movements).run();
            }
        } catch (...) {
            rows.reset();
            throw;
        }
        if (!opened) open();
        const double lastSum = opening + ledger;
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

AdjustResult AdjustAccount(Database& db, const QString& account, double shownBalance, double typedBalance) {
    if (!FigureFits(typedBalance)) {
        ShowInfoMsg(QStringLiteral("'%1'不是有效的数值").arg(formatNumber(typedBalance)));
        return AdjustResult::Refused;
    }
    // The balance is kept as money, and so is the difference the ledger row
    // records, so balance and ledger keep agreeing.
    const double newBalance = money(typedBalance);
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
        const double difference = money(newBalance - stored.value(QStringLiteral("BalanceSum")).toDouble());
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
