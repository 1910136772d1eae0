#pragma once

#include <QDate>
#include <QList>
#include <QString>

#include "foundation/database.h"

namespace qv {

class SqlDataSet;

// The bills a return takes its lines from: purchase receipts (QueryInDlt,
// partner Supplier) for purchase returns and sales issues (QueryOutDlt,
// partner Client) for sales returns.
enum class ReturnSourceKind { PurchaseReceipts, SalesIssues };

// What the user asks of the bill chooser. A partner or goods picked keeps
// its code; typed text is matched against the codes.
struct ReturnSourceSearch {
    QDate from;
    QDate to;
    QString billText;     // part of the bill number or of the ticket number
    QString partnerText;  // part of the partner code
    QString partnerCode;  // the picked partner's code (or the pre-set one)
    QString goodsText;    // part of the goods code
    QString goodsCode;
};

// The bill list and the lines of the bill chooser ("单据查询") of the two
// returns. Every value is bound; "contains" matches typed text literally.
class ReturnSourceQuery {
public:
    ReturnSourceQuery(Database& db, ReturnSourceKind kind) : db_(db), kind_(kind) {}

    ReturnSourceKind kind() const { return kind_; }
    QString view() const;
    // "Supplier" / "Client" and their name columns.
    QString partnerField() const;
    QString partnerNameField() const;

    // One row per bill dated in the range (from and to included) that meets
    // the search: Dates, BillNo, the partner code and name, TotalSum,
    // OriginalNo; newest number first. With `exactPartner` the partner must
    // be `partnerCode` itself (the pre-set supplier of a purchase return);
    // otherwise a picked code or any partner code containing the text.
    QList<Row> bills(const ReturnSourceSearch& search, bool exactPartner = false) const;
    // The same list into `list`, read in short steps (the first here, the
    // rest by list.readStep(), which a window reads from its event loop).
    // Throws DbError.
    void openBills(SqlDataSet& list, const ReturnSourceSearch& search, bool exactPartner = false) const;
    // The rows of a list opened by openBills, as bills() gives them.
    static QList<Row> billRows(const SqlDataSet& list);
    // Every line of a bill in line order, with IsSelect false.
    QList<Row> lines(const QString& billNo) const;

private:
    struct Statement {
        QString select, where, tail;
        Params params;
    };
    Statement billStatement(const ReturnSourceSearch& search, bool exactPartner) const;

    Database& db_;
    ReturnSourceKind kind_;
};

}  // namespace qv
