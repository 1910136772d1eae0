/*
 * Builds the balance lines of a chosen period and opens the detail behind the line the user stands
 * on. buildLines passes the dates to BuildPositionStatement; drillDown then compares the current
 * caption with the fixed ones of that statement and takes a caption matching none of them for an
 * account code. A new kind of line therefore needs its own branch ahead of that fallback.
 */
#include "queries/statistics/position_statement_window.h"

#include "foundation/data_modules.h"
#include "foundation/messages.h"
#include "queries/conditions/stock_doc_condition.h"
#include "queries/funds/account_journal_window.h"
#include "queries/funds/partner_debt_window.h"
#include "queries/movements/stock_detail_window.h"
#include "queries/statistics/position_statement.h"
#include "queries/stock/stock_total_window.h"
#include "shell/main_window.h"
#include "components/controls/please_wait_window.h"
#include "shell/query_base.h"

namespace qv {

TFrmMonAcctStat1::TFrmMonAcctStat1(QWidget* parent) : TQryStatementWindow(QStringLiteral("明细帐本"), parent) {
    setObjectName(QStringLiteral("FrmMonAcctStat1"));
}

namespace {

// The borrowing detail over the statement's period: the bills that moved
// the goods on loan between its two days, each opening its document.
QWidget* openBorrowingQuery(const QDate& from, const QDate& to) {
    // Both checks come before OpenMdiChild, so a refused right leaves no window open. The cast
    // also gives null when no window comes back.
    if (!canDrillInto(QStringLiteral("TFrmBorrInOutDlt"))) return nullptr;
    if (!CheckRight(QStringLiteral("FrmBorrInOutDlt"), QStringLiteral("RBrow"), true)) return nullptr;
    auto* query = qobject_cast<TFrmBorrInOutDlt*>(FrmMain()->OpenMdiChild(QStringLiteral("TFrmBorrInOutDlt")));
    if (!query) return nullptr;
    StockDocInput period;
    period.from = from;
    period.to = to;
    query->showCondition(query->OwnStatement, borrowCondition(period), dateRangeCaption(from, to), QString());
    return query;
}

}  // namespace

QList<StatementLine> TFrmMonAcctStat1::buildLines(const QDate& from, const QDate& to, bool asked) {
    return BuildPositionStatement(db(), from, to, asked, keepPainting);
}

QWidget* TFrmMonAcctStat1::drillDown() {
    if (!hasRows() || !dateRangeAccepted()) return nullptr;
    const QString item = currentItem();
    const QDate f = from(), t = to();
    // Blank spacer lines end here; an empty caption would otherwise reach the journal as an
    // account code.
    if (item.isEmpty()) return nullptr;
    // The cash total spans several accounts, so it has no single journal to open and must not fall
    // through to the account branch.
    if (item == cashTotalCaption()) {
        ShowInfoMsg(QStringLiteral("请选择明细帐户"));
        return nullptr;
    }
    if (item == stockValueCaption()) {
        // The wait object lives until openPeriod has returned.
        PleaseWait wait;
        return TFrmStockTotal::openPeriod(f, t);
    }
    if (item == goodsOnLoanCaption()) return openBorrowingQuery(f, t);
    if (item == receivablesCaption())
        return TFrmPartnerDebts::openPeriod(PartnerDebtSide::Clients, f, t);
    if (item == payablesCaption())
        return TFrmPartnerDebts::openPeriod(PartnerDebtSide::Suppliers, f, t);
    // An account line: the journal of that account over the period.
    if (!canDrillInto(QStringLiteral("TFrmBankDlt"))) return nullptr;
    if (!CheckRight(QStringLiteral("frmBankDlt"), QStringLiteral("RBrow"), true)) return nullptr;
    auto* journal = qobject_cast<TFrmBankDlt*>(FrmMain()->OpenMdiChild(QStringLiteral("TFrmBankDlt")));
    if (!journal) return nullptr;
    journal->showJournal(item, f, t, false);
    return journal;
}

}  // namespace qv
