/*
 * Shows the profit lines of a period and, for a chosen line, the ledger or voucher rows behind it,
 * from which a single bill can be opened. The statement window turns the caption into a query
 * through profitLineDetail and hands it to the detail window, which decides from the first letters
 * of a bill number how to open it.
 */
#include "queries/statistics/profit_statement_window.h"

#include <QTableView>
#include <QToolButton>

#include "documents/bill_base_window.h"
#include "documents/bill_kinds.h"
#include "foundation/data_modules.h"
#include "foundation/messages.h"
#include "funds/fund_drill_ui.h"
#include "queries/statistics/profit_statement.h"
#include "shell/main_window.h"

namespace qv {

TFrmMonGainStat1::TFrmMonGainStat1(QWidget* parent) : TQryStatementWindow(QStringLiteral("明细帐本(&L)"), parent) {
    setObjectName(QStringLiteral("FrmMonGainStat1"));
}

// The third parameter is left unnamed because this statement has no blank-row variant.
QList<StatementLine> TFrmMonGainStat1::buildLines(const QDate& from, const QDate& to, bool) {
    return BuildProfitStatement(db(), from, to, keepPainting);
}

bool TFrmMonGainStat1::BtLookClick() {
    if (!hasRows() || !dateRangeAccepted()) return false;
    const QString item = currentItem();
    if (isProfitTotalLine(item)) {
        ShowInfoMsg(QStringLiteral("请先选择明细类!"));
        return false;
    }
    // Totals were answered above with a message; an empty detail here means a caption that names
    // no line, and it ends silently.
    const auto detail = profitLineDetail(item, from(), to());
    if (!detail || !canDrillInto(QStringLiteral("TFrmMonGainDlt"))) return false;
    if (!CheckRight(QStringLiteral("FrmMonGainDlt"), QStringLiteral("RBrow"), true)) return false;
    auto* w = qobject_cast<TFrmMonGainDlt*>(FrmMain()->OpenMdiChild(QStringLiteral("TFrmMonGainDlt")));
    if (!w) return false;
    // Kept before showCondition runs, so detailWindow() gives this window even if that call
    // returns false.
    detail_ = w;
    return w->showCondition(detail->statement, detail->condition, dateRangeCaption(from(), to()), QString());
}

TFrmMonGainDlt::TFrmMonGainDlt(QWidget* parent) : TQryCondWindow(parent) {
    setObjectName(QStringLiteral("FrmMonGainDlt"));
    hideToolButton(BtFind);
    BtLook = addToolButton("BtLook", QStringLiteral("查看单据(&L)"), QStringLiteral("查看单据"));
    // These names must match the column aliases that profitLineDetail selects.
    FooterSumFields = {QStringLiteral("AddSum"), QStringLiteral("DecSum")};
    connect(BtLook, &QToolButton::clicked, this, [this] { BtLookClick(); });
}

void TFrmMonGainDlt::InitForm() { TQryCondWindow::InitForm(); }

bool TFrmMonGainDlt::BtLookClick() {
    if (!hasRows()) return false;
    const QString billNo = currentValue(QStringLiteral("BillNo")).toString();
    // The prefix is compared in upper case, so a number starting with xs counts as XS, a stock
    // document.
    switch (profitDetailBill(billNo)) {
    case ProfitDetailBill::StockDocument: {
        // The document window checks the browse right on its module.
        const BillKind* kind = billKindOfNumber(billNo);
        return kind && TMDIBaseBill::LocateBillInWindow(kind->windowClass, billNo) != nullptr;
    }
    case ProfitDetailBill::Voucher:
        return openFundDocument(billNo, QString());
    case ProfitDetailBill::None:
        break;
    }
    return false;
}

}  // namespace qv
