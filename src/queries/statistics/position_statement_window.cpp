#include "queries/statistics/position_statement_window.h"

#include <QDateEdit>

#include "foundation/data_modules.h"
#include "foundation/messages.h"
#include "queries/funds/account_journal_window.h"
#include "queries/statistics/position_statement.h"
#include "queries/stock/stock_total_window.h"
#include "shell/main_window.h"
#include "shell/please_wait_window.h"

namespace qv {

namespace {

// The receivables or payables window on the period, listing every partner.
QWidget* openPartnerDebts(const QString& windowClass, const QString& module, const PartnerDebtStatement& s,
                          const QDate& from, const QDate& to) {
    if (!canDrillInto(windowClass)) return nullptr;
    if (!CheckRight(module, QStringLiteral("RBrow"), true)) return nullptr;
    PleaseWait wait;
    auto* w = qobject_cast<TMDIBaseQuery*>(FrmMain()->OpenMdiChild(windowClass));
    if (!w) return nullptr;
    if (auto* d = w->findChild<QDateEdit*>(QStringLiteral("DateFrom"))) d->setDate(from);
    if (auto* d = w->findChild<QDateEdit*>(QStringLiteral("DateTo"))) d->setDate(to);
    showQueryCondition(*w, s.statement, s.condition, dateRangeCaption(from, to), QString());
    return w;
}

}  // namespace

TFrmMonAcctStat1::TFrmMonAcctStat1(QWidget* parent) : TQryStatementWindow(QStringLiteral("明细帐本"), parent) {
    setObjectName(QStringLiteral("FrmMonAcctStat1"));
}

QList<StatementLine> TFrmMonAcctStat1::buildLines(const QDate& from, const QDate& to, bool asked) {
    return BuildPositionStatement(db(), from, to, asked);
}

QWidget* TFrmMonAcctStat1::drillDown() {
    if (!hasRows()) return nullptr;
    const QString item = currentItem();
    const QDate f = from(), t = to();
    if (item.isEmpty()) return nullptr;
    if (item == cashTotalCaption()) {
        ShowInfoMsg(QStringLiteral("请选择明细帐户"));
        return nullptr;
    }
    if (item == stockValueCaption()) {
        PleaseWait wait;
        return TFrmStockTotal::openPeriod(f, t);
    }
    if (item == receivablesCaption())
        return openPartnerDebts(QStringLiteral("TFrmGet"), QStringLiteral("FrmGet"), receivablesByClient(f, t), f, t);
    if (item == payablesCaption())
        return openPartnerDebts(QStringLiteral("TFrmPay"), QStringLiteral("FrmPay"), payablesBySupplier(f, t), f, t);
    // An account line: the journal of that account over the period.
    if (!canDrillInto(QStringLiteral("TFrmBankDlt"))) return nullptr;
    if (!CheckRight(QStringLiteral("frmBankDlt"), QStringLiteral("RBrow"), true)) return nullptr;
    auto* journal = qobject_cast<TFrmBankDlt*>(FrmMain()->OpenMdiChild(QStringLiteral("TFrmBankDlt")));
    if (!journal) return nullptr;
    journal->showJournal(item, f, t, false);
    return journal;
}

}  // namespace qv
