#pragma once

#include <QList>
#include <optional>
#include <QString>
#include <QStringList>

#include "documents/document_query_kinds.h"
#include "documents/loaded_version.h"
#include "documents/stock_posting.h"
#include "foundation/database.h"

namespace qv {

// Audit and un-audit of stored stock documents, and the stock posting of a
// document at its audit when the account set posts stock at audit.
//
// Posting follows each kind's rule: movements at current cost write the
// cost back into the line; purchase and production receipts, purchase
// returns and transfers keep their own averages; a count moves its
// difference at current cost and that amount becomes the line's Sums.
// Taking back is what the posting recorded: every stock-ledger row of the
// line (number, goods, warehouse, ItemIndex) is moved back by its quantity
// and cost, then the rows are deleted (TQVExportStock::TakeBackLineLedger,
// as the document windows take back a posted line). A line that was never
// posted has no rows and so changes nothing.
class BillAudit {
public:
    BillAudit(Database& db, int kindIndex);

    const DocumentQueryKind& kind() const { return kind_; }

    // The stored master with the names the posting's texts use; empty when
    // there is no such document.
    Row storedMaster(const QString& billNo);
    // The stored lines with goods and warehouse names, by ItemIndex (lines
    // whose goods or warehouse row is missing included).
    QList<Row> storedLines(const QString& billNo);

    // The "审核" button: rights (RCheck, silent), the stored marks, then one
    // transaction posting the lines when due and marking the master.
    // Shows "审核成功!" or "存盘失败！". True when audited. With negative
    // stock forbidden, a posting that would take a warehouse below 0 is
    // refused (billPostingAccepted), nothing written. `listed`: the version
    // the window lists (listedVersion); a document changed, audited or
    // reversed since it was listed is refused with kStaleBillText, one
    // deleted with kDeletedBillText, before and again inside the
    // transaction. Its month closed since is told as closed where that
    // stops the action, and is no change where it does not. Without a
    // version the document is taken as stored now.
    bool audit(const QString& billNo, const LoadedVersion& listed = {});
    // The "反审核" button: the same with RReCheck, taking the posting back.
    // Shows "反审核成功!" or "存盘失败!". True when un-audited. With negative
    // stock forbidden, a take-back that would leave a warehouse below 0 is
    // refused (ledgerTakeBackAccepted), nothing written.
    bool unaudit(const QString& billNo, const LoadedVersion& listed = {});
    // The version of a master row as a list shows it (empty for no row).
    LoadedVersion listedVersion(const Row& listed) const;

    // One line's posting at audit (inside the caller's transaction). `line`
    // receives the cost (and, for a count, the amount) written back.
    void postLine(const Row& master, Row& line);
    // Moves one stock-ledger row of `line` back (the un-audit's and the red
    // reversal's stock work); a stock row it empties takes its cost price by
    // the kind's rule.
    void takeBack(const Row& ledgerRow, const Row& line);

    // The statement (`:b` the bill) that reads the stock-ledger rows an
    // un-audit of `kind` takes back.
    static QString takenBackRowsStatement(const DocumentQueryKind& kind);

private:
    // The stock-ledger rows an un-audit takes back: those of the stored
    // lines.
    QList<Row> takenBackRows(const QString& billNo);
    // The cost price a stock row that taking back empties keeps, by the
    // kind's rule; `price` and `costPrice` are the line's.
    TQVExportStock::EmptiedRowPrice emptiedRowPrice(double price, double costPrice) const;
    void ledger(int direction, const Row& master, const Row& line, const QString& storage, double qty, double price,
                double cost, double amount, const QString& opType, const QString& brief, bool withPartner);
    // Own moving average for a stock row (created when missing).
    struct StockRow {
        bool found = false;
        double Q = 0, P = 0, C = 0;
    };
    StockRow readStock(const QString& goods, const QString& storage);
    void writeStock(const QString& goods, const QString& storage, const StockRow& before, double Q, double P,
                    double C);
    void writeBack(const Row& line, const Params& values);
    QString brief(const Row& master, const Row& line, const QString& storageName = {}) const;
    bool monthClosed(const Row& master);
    // A listing made before another workstation closed the bill's month no
    // longer has the stored stamp; where the closed month stops the audit
    // or un-audit, that is what is told first, as a save tells it. True
    // when it was told.
    bool toldClosedSinceListed(const QString& billNo, const LoadedVersion& loaded, bool auditing);

    Database& db_;
    DocumentQueryKind kind_;
    TQVExportStock stock_;
};

}  // namespace qv
