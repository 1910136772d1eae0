#include "funds/account_journal.h"

#include <sqlite3.h>

#include <string>
#include <string_view>

#include "documents/stock_posting.h"
#include "foundation/failure_text.h"
#include "foundation/common.h"
#include "foundation/messages.h"
#include "foundation/saved_queries.h"
#include "foundation/session.h"
#include "foundation/sqlite_statement.h"

namespace qv {

namespace {

// What the journal adds up while the period's rows are copied: the SQL
// function journalBalance() gets it by a bound pointer and is called once
// for each row, in the order the rows are written.
struct JournalSums {
    double firstSum = 0;   // the balance before the period
    double movements = 0;  // SUM(IFNULL(GetSum, 0) - IFNULL(PaySum, 0)) over the period so far
    double ledger = 0;     // SUM(GetSum - PaySum) of the ledger so far, up to the period's end
    // The day and Id of the row before: a running balance is right only when
    // the rows come by day and then as written.
    std::string day;
    qint64 id = 0;
    bool started = false;
};
const char* const kJournalSumsType = "qv::JournalSums";

// journalBalance(sums, movement, ledgerMovement, day, id): the running
// balance after this row (the opening balance plus every movement up to it).
// Fails the statement when a row comes before the row it follows, so a
// balance is never added up out of order.
void journalBalance(sqlite3_context* context, int, sqlite3_value** args) {
    auto* sums = static_cast<JournalSums*>(sqlite3_value_pointer(args[0], kJournalSumsType));
    if (!sums) {
        sqlite3_result_error(context, "journalBalance: no sums", -1);
        return;
    }
    const auto* text = reinterpret_cast<const char*>(sqlite3_value_text(args[3]));
    const std::string_view day(text ? text : "", text ? size_t(sqlite3_value_bytes(args[3])) : 0);
    const qint64 id = sqlite3_value_int64(args[4]);
    if (sums->started) {
        const int order = day.compare(sums->day);
        if (order < 0 || (order == 0 && id <= sums->id)) {
            sqlite3_result_error(context, "journalBalance: rows out of order", -1);
            return;
        }
    }
    sums->started = true;
    sums->day.assign(day);
    sums->id = id;
    if (sqlite3_value_type(args[2]) != SQLITE_NULL) sums->ledger += sqlite3_value_double(args[2]);
    sums->movements += sqlite3_value_double(args[1]);
    sqlite3_result_double(context, sums->firstSum + sums->movements);
}

// Makes journalBalance() known to the connection, once.
void registerJournalBalance(Database& db) {
    sqlite3* connection = sqliteConnectionOf(db);
    if (!connection) throw DbError(QStringLiteral("执行失败"), {}, QStringLiteral("not an open SQLite connection"));
    sqlite3_stmt* probe = nullptr;
    const bool known =
        sqlite3_prepare_v2(connection, "SELECT journalBalance(NULL, 0, 0, '', 0)", -1, &probe, nullptr) == SQLITE_OK;
    sqlite3_finalize(probe);
    if (known) return;
    if (sqlite3_create_function_v2(connection, "journalBalance", 5, SQLITE_UTF8 | SQLITE_DIRECTONLY, nullptr,
                                   &journalBalance, nullptr, nullptr, nullptr) != SQLITE_OK)
        throw DbError(QStringLiteral("执行失败"), {}, QString::fromUtf8(sqlite3_errmsg(connection)));
}

}  // namespace

bool FillAccountJournal(Database& db, const QString& owner, const QString& account, const QDate& from,
                        const QDate& to, bool withClosing) {
    try {
        Transaction transaction(db);
        clearAccountJournal(db, owner);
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
        // The account's ledger is read by date and then as written, as the
        // saved query's sums read it: each sum adds its values one by one in
        // that order, as SUM() over the same rows in the same order does.
        // The ledger balances leave out a row missing either figure, the
        // running balance counts a missing figure as 0.
        const QString fromDay = dateText(from);
        const QString toDay = dateText(to);
        JournalSums sums;
        {
            // The rows before the period give the opening balance (and,
            // for a period that ends before it starts, the closing one).
            SqliteStatement earlier(db, QStringLiteral("SELECT GetSum - PaySum, substr(Dates, 1, 10) <= ?2 "
                                                       "  FROM FundGetPayDlt "
                                                       " WHERE AccountNo = ?3 AND substr(Dates, 1, 10) < ?1 "
                                                       " ORDER BY substr(Dates, 1, 10), Id"));
            earlier.bind(1, fromDay).bind(2, toDay).bind(3, account);
            double before = 0;
            while (earlier.next()) {
                if (earlier.isNull(0)) continue;
                const double m = earlier.real(0);
                before += m;
                if (earlier.integer(1) != 0) sums.ledger += m;
            }
            sums.firstSum = opening + before;
        }
        db.execute(insertEnd,
                   {{QStringLiteral("o"), owner}, {QStringLiteral("d"), fromDay}, {QStringLiteral("b"), sums.firstSum}});
        if (from <= to) {
            // The period's rows copied in one statement, each with the
            // opening balance plus every movement up to it.
            registerJournalBalance(db);
            SqliteStatement copy(db, QStringLiteral(
                                         "INSERT INTO TmpGetDlt (Owner, Dates, OriginalNo, Brief, GetSum, PaySum, "
                                         "FundBillNo, Balance) "
                                         "SELECT ?1, Dates, OriginalNo, Brief, GetSum, PaySum, FundBillNo, "
                                         "       journalBalance(?5, IFNULL(GetSum, 0) - IFNULL(PaySum, 0), "
                                         "                      GetSum - PaySum, substr(Dates, 1, 10), Id) "
                                         "  FROM FundGetPayDlt "
                                         " WHERE AccountNo = ?4 AND substr(Dates, 1, 10) >= ?2 "
                                         "   AND substr(Dates, 1, 10) <= ?3 "
                                         " ORDER BY substr(Dates, 1, 10), Id"));
            copy.bind(1, owner).bind(2, fromDay).bind(3, toDay).bind(4, account);
            copy.bindPointer(5, &sums, kJournalSumsType).run();
        }
        const double lastSum = opening + sums.ledger;
        if (withClosing)
            db.execute(insertEnd,
                       {{QStringLiteral("o"), owner}, {QStringLiteral("d"), toDay}, {QStringLiteral("b"), lastSum}});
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
    const Params o{{QStringLiteral("o"), owner}};
    // Most often the table holds this owner's rows alone: emptied whole,
    // SQLite frees its pages at once instead of deleting row by row.
    if (db.exists(QStringLiteral("SELECT 1 FROM TmpGetDlt WHERE Owner IS NOT :o"), o))
        db.execute(QStringLiteral("DELETE FROM TmpGetDlt WHERE Owner = :o"), o);
    else
        db.execute(QStringLiteral("DELETE FROM TmpGetDlt"));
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
        ShowInfoMsg(currentFailureText(QStringLiteral("存盘失败！")));
        return AdjustResult::Failed;
    }
    return AdjustResult::Saved;
}

}  // namespace qv
