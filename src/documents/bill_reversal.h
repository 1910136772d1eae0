#pragma once

#include <QString>
#include <optional>

#include "documents/document_query_kinds.h"
#include "documents/loaded_version.h"
#include "documents/stock_posting.h"
#include "foundation/database.h"

namespace qv {

// The red reversal of a stored stock document: a new document of the same
// kind with the totals and line amounts negated, linked to the source
// through ChongNo (isRed on the reversal). Its stock effect is what the
// source's posting recorded: every stock-ledger row of the source number is
// moved back and answered by a "红冲:" row of the reversal, so a document
// never posted is reversed without a stock change. The order lines the
// source delivered or received lose that quantity again, and a return's
// returned quantity leaves the line it was returned against. With negative
// stock forbidden, a reversal that would take a warehouse below 0 is
// refused and nothing is written.
class BillReversal {
public:
    BillReversal(Database& db, int kindIndex);

    // The reversal's number: the source's prefix, the business date by the
    // bill-number format and the next counter after the largest stored one.
    QString nextNumber(const QString& sourceNo);

    // The "红冲" button: the delete right, the link and kind refusals, the
    // business month, then one transaction (refused there when the stock
    // would not suffice). Shows "红冲成功!" or "存盘失败！". Returns the
    // reversal's number, empty when none was made. `listed`: the version
    // the window lists (BillAudit::listedVersion); a document changed,
    // audited or reversed since it was listed is refused with
    // kStaleBillText, one deleted with kDeletedBillText, before and again
    // inside the transaction. Its month closed or reopened since is no
    // change to a reversal, which a closed month does not stop. Without a
    // version the document is taken as stored now.
    QString reverse(const QString& billNo, const LoadedVersion& listed = {});

private:
    QString reversalBrief(const Row& ledgerRow, const Row& master);

    Database& db_;
    DocumentQueryKind kind_;
    TQVExportStock stock_;
};

}  // namespace qv
