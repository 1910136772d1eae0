/*
 * Switches an account set between opened and not opened books. Both directions write IsStart on
 * the row found by parameterRow and then bring BooksStarted in the session into line. The database
 * is written first, so a DbError leaves the session flag as it was.
 */
#include "admin/books_opening.h"

#include "foundation/common.h"
#include "foundation/session.h"
#include "shell/startup.h"

namespace qv {

const QStringList& BooksOpening::businessTables() {
    static const QStringList tables = {
        QStringLiteral("GoodsIn"),    QStringLiteral("GoodsOut"),      QStringLiteral("GoodsOtherIn"),
        QStringLiteral("GoodsOtherOut"), QStringLiteral("GoodsInT"),   QStringLiteral("GoodsOutT"),
        QStringLiteral("GoodsCheck"), QStringLiteral("GoodsMove"),     QStringLiteral("GoodsChgPrice"),
        QStringLiteral("GoodsBank"),  QStringLiteral("GoodsIncome"),
    };
    return tables;
}

qint64 BooksOpening::parameterRow() {
    // Ordering by rowid makes the choice stable when several rows match. NOCASE folds only ASCII
    // letters, so "Shop1" matches "SHOP1" while other characters must be identical.
    QVariant id = db_.scalar(QStringLiteral("SELECT rowid FROM AcctInfo WHERE Acctname = :n COLLATE NOCASE "
                                            "ORDER BY rowid LIMIT 1"),
                             {{QStringLiteral("n"), session().CurrentAcctName}});
    if (!id.isValid()) id = db_.scalar(QStringLiteral("SELECT rowid FROM AcctInfo ORDER BY rowid LIMIT 1"));
    if (!id.isValid()) throw DbError(QStringLiteral("帐套参数表没有记录"));
    return id.toLongLong();
}

void BooksOpening::open() {
    Session& s = session();
    db_.execute(QStringLiteral("UPDATE AcctInfo SET IsStart = 1, StartDate = :d WHERE rowid = :r"),
                {{QStringLiteral("d"), dateText(s.workDay())}, {QStringLiteral("r"), parameterRow()}});
    s.BooksStarted = true;
    showPlainMessage(QStringLiteral("开帐成功!"));
}

bool BooksOpening::reverse() {
    // Table names come from the fixed list above.
    for (const QString& table : businessTables()) {
        // One row in one table is enough to refuse, and nothing has been written by then. LIMIT 1
        // spares counting large tables.
        if (db_.exists(QStringLiteral("SELECT 1 FROM %1 LIMIT 1").arg(table))) {
            showPlainMessage(QStringLiteral("已经有业务数据,不能反开帐"));
            return false;
        }
    }
    db_.execute(QStringLiteral("UPDATE AcctInfo SET IsStart = 0 WHERE rowid = :r"),
                {{QStringLiteral("r"), parameterRow()}});
    session().BooksStarted = false;
    showPlainMessage(QStringLiteral("反开帐成功!"));
    return true;
}

}  // namespace qv
