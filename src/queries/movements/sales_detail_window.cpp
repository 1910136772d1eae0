/*
 * Sets up the sales detail windows through one helper and also opens the goods detail as the sales
 * history of one goods. The history path checks the main window and the browse right, gets the
 * window, builds the condition with salesHistory and shows it directly, so the user is not asked
 * for a condition first.
 */
#include "queries/movements/sales_detail_window.h"

#include "foundation/data_modules.h"
#include "foundation/session.h"
#include "queries/movements/sales_queries.h"
#include "shell/main_window.h"

namespace qv {

namespace {

const QString kSalesCondition = QStringLiteral("TFrmOutCondDlt");

void describeSalesDetail(TQryBillDetail& w, const char* module, const QString& document) {
    w.describe(module, salesDetailStatement(), kSalesCondition);
    w.DocumentWindow = document;
}

}  // namespace

TFrmOutGoodsDlt::TFrmOutGoodsDlt(QWidget* parent) : TQryBillDetail(parent) {
    describeSalesDetail(*this, "FrmOutGoodsDlt", QStringLiteral("TFrmBillOut"));
}

bool TFrmOutGoodsDlt::OpenSalesHistory(const SalesHistoryRequest& request) {
    if (!FrmMain() || !CheckRight(QStringLiteral("FrmOutGoodsDlt"), QStringLiteral("RBrow"), true)) return false;
    auto* w = qobject_cast<TFrmOutGoodsDlt*>(FrmMain()->OpenMdiChild(QStringLiteral("TFrmOutGoodsDlt")));
    if (!w) return false;
    const Session& s = session();
    // The two dates only feed the label; the condition itself holds no date limit.
    const SalesHistory h = salesHistory(request.goodsId, request.goodsName, request.clientCode, request.clientText,
                                        s.BooksStartDate.date(), s.workDay());
    // Only the select part of the detail statement is reused, because the history brings its own
    // newest-first order.
    return w->showCondition({salesDetailStatement().select, h.order}, h.condition, h.dateCaption, h.condCaption);
}

TFrmOutClientDlt::TFrmOutClientDlt(QWidget* parent) : TQryBillDetail(parent) {
    describeSalesDetail(*this, "FrmOutClientDlt", QStringLiteral("TFrmBillOut"));
}

TFrmOutOperationerDlt::TFrmOutOperationerDlt(QWidget* parent) : TQryBillDetail(parent) {
    describeSalesDetail(*this, "FrmOutOperationerDlt", QStringLiteral("TFrmBillOut"));
}

TFrmOutBack::TFrmOutBack(QWidget* parent) : TQryBillDetail(parent) {
    describeSalesDetail(*this, "FrmOutBack", QStringLiteral("TFrmBillOutT"));
    // Set after the helper, which describes the window with the issue line statement, while this
    // window needs the return lines.
    OwnStatement = salesReturnDetailStatement();
}

}  // namespace qv
