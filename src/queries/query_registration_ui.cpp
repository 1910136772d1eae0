/*
 * Connects the query menu's commands to their windows: a registry maps class names to factories,
 * and command ids to fill functions that receive the confirmed condition dialog and the query
 * window. Most fills go through fillQueryWindow(), which copies condition, captions and statement
 * texts from the opener's data into the window and then runs it. Windows that build their rows
 * themselves get a fill of their own that hands them the condition or calls their opening method.
 * Registration creates no window; the factories and fills run later, when a command is used.
 */
#include "queries/query_registration_ui.h"

#include <QLabel>
#include <QRadioButton>

#include "documents/sales_history_link.h"
#include "foundation/data_modules.h"
#include "foundation/session.h"
#include "queries/conditions/bill_cond_dialog.h"
#include "queries/conditions/bank_cond_dialog.h"
#include "queries/conditions/date_cond_dialog.h"
#include "queries/conditions/fare_cond_dialog.h"
#include "queries/conditions/fund_bill_cond_dialog.h"
#include "queries/funds/fund_bill_query_window.h"
#include "queries/funds/outstanding_bills_window.h"
#include "queries/funds/partner_debt_window.h"
#include "queries/funds/payment_detail_window.h"
#include "queries/funds/partner_book_window.h"
#include "queries/conditions/partner_acct_cond_dialog.h"
#include "queries/conditions/payment_cond_dialog.h"
#include "queries/funds/partner_statement_window.h"
#include "queries/funds/fare_cross_window.h"
#include "queries/funds/voucher_detail_window.h"
#include "queries/funds/account_balances_window.h"
#include "queries/funds/account_journal_window.h"
#include "queries/funds/bank_transfer_list_window.h"
#include "queries/conditions/clerk_cond_dialog.h"
#include "queries/conditions/purchase_cond_dialog.h"
#include "queries/conditions/sales_cond_dialog.h"
#include "queries/conditions/stock_cond_dialog.h"
#include "queries/conditions/stock_doc_cond_dialog.h"
#include "queries/documents/document_query_window.h"
#include "queries/movements/assembly_query_window.h"
#include "queries/movements/gross_profit_window.h"
#include "queries/movements/clerk_sales_window.h"
#include "queries/movements/order_query_window.h"
#include "queries/movements/purchase_detail_window.h"
#include "queries/movements/purchase_price_window.h"
#include "queries/movements/purchase_summary_window.h"
#include "queries/movements/production_query_window.h"
#include "queries/movements/sales_detail_window.h"
#include "queries/movements/sales_ranking_window.h"
#include "queries/movements/sales_summary_window.h"
#include "queries/movements/stock_detail_window.h"
#include "queries/query_openers.h"
#include "queries/alert/main_alert_window.h"
#include "queries/conditions/stock_fb_cond_dialog.h"
#include "queries/stock/current_stock_window.h"
#include "queries/stock/stock_distribution_window.h"
#include "queries/stock/print_goods_dialog.h"
#include "queries/stock/stock_ledger_window.h"
#include "queries/stock/stock_totals_window.h"
#include "queries/statistics/month_views_window.h"
#include "queries/statistics/position_statement_window.h"
#include "queries/statistics/profit_statement_window.h"
#include "queries/statistics/sales_stat_window.h"
#include "queries/conditions/sales_stat_cond_dialog.h"
#include "queries/stock/stock_total_window.h"
#include "shell/base_cond_dialog.h"
#include "shell/command_registry.h"
#include "shell/query_base_window.h"

namespace qv {

namespace {

// Stores a factory under the given name; each call of it builds a new W with the owner as sole
// argument, so W needs a constructor that accepts just a QWidget*. The name is passed as text and
// the compiler does not check it against W, so both must be changed together.
template <class W>
void window(CommandRegistry& r, const char* windowClass) {
    r.registerWindow(QString::fromLatin1(windowClass), [](QWidget* owner) -> QWidget* { return new W(owner); });
}

}  // namespace

// Copies first and runs last: condition, date caption and condition caption are in the window
// before its statement runs. The marks only decide which steps are left out, so the order of the
// early returns matters.
void fillQueryWindow(const QueryOpener& o, QWidget* conditionDialog, QWidget* queryWindow) {
    auto* w = qobject_cast<TMDIBaseQuery*>(queryWindow);
    // A window that is not a TMDIBaseQuery, or a null one, is left untouched.
    if (!w) return;
    const auto* dialog = qobject_cast<const TFrmBaseCond*>(conditionDialog);
    // Without a condition dialog the window gets an empty condition instead of keeping its
    // previous one, so a window that is already open drops the filter of an earlier query.
    w->Where = dialog ? dialog->condition() : Condition{};
    // The marks are tested in this order, so ClearDateCaption wins over EndDateCaption, and both
    // win over KeepDateCaption. With none of the three the caption is the full range from the
    // dialog. An opener marked EndDateCaption whose dialog ends on 2024-05-31 gets "结束日期到
    // 2024-05-31".
    if (o.has(ClearDateCaption))
        w->DateCaption.clear();
    else if (o.has(EndDateCaption))
        w->DateCaption = endDateCaption(conditionDateTo(conditionDialog));
    else if (!o.has(KeepDateCaption))
        w->DateCaption = dateRangeCaption(conditionDateFrom(conditionDialog), conditionDateTo(conditionDialog));
    // With the mark but no dialog the caption is emptied; without the mark the window's present
    // caption stays.
    if (o.has(CopyCondCaption)) w->CondCaption = dialog ? dialog->CondCaption() : QString();
    // Where and the captions are already set at this point. Label and statement are left to the
    // modal window, so its rows are not queried here as well.
    if (o.has(ModalQuery)) return;
    // The label follows the caption only when this call wrote a date. After ClearDateCaption the
    // caption is empty but the label still shows its former text.
    if (!o.has(KeepDateCaption) && !o.has(ClearDateCaption)) w->LbCaption->setText(w->DateCaption);
    // An empty select text leaves the window's own SelectText, FixedWhere and OrderText as they
    // are, and nothing is run here.
    if (!o.runsStatement()) return;
    // All three texts are replaced together, so that no part of an earlier opener's statement is
    // combined with this one. They stay in the window after the run.
    w->SelectText = o.selectText;
    w->FixedWhere = o.fixedWhere;
    w->OrderText = o.orderText;
    w->runStatement();
}

// Works in two parts that are partly interleaved: factories for windows and dialogs by class name,
// and fills by command id. The fills cast the window they receive to the class they expect and do
// nothing specific to it when the cast fails.
void registerQueryWindows() {
    CommandRegistry& r = commands();
    // This constructor also takes the database, so the one-argument helper does not fit. db() is
    // called when the window is created, not at registration.
    r.registerWindow(QStringLiteral("TFrmQryBill"), [](QWidget* owner) { return new TFrmQryBill(db(), owner); });
    window<TFrmInCondDlt1>(r, "TFrmInCondDlt1");
    window<TFrmOutCondDlt1>(r, "TFrmOutCondDlt1");
    window<TFrmMoveCondDlt1>(r, "TFrmMoveCondDlt1");
    window<TFrmStockCondDlt1>(r, "TFrmStockCondDlt1");
    window<TFrmOutOrderCond1>(r, "TFrmOutOrderCond1");
    window<TFrmInOrderCond1>(r, "TFrmInOrderCond1");
    window<TFrmOutCondDlt>(r, "TFrmOutCondDlt");
    window<TFrmOutGoodsDlt>(r, "TFrmOutGoodsDlt");
    window<TFrmOutClientDlt>(r, "TFrmOutClientDlt");
    window<TFrmOutOperationerDlt>(r, "TFrmOutOperationerDlt");
    window<TFrmOutBack>(r, "TFrmOutBack");
    window<TFrmOutGoods>(r, "TFrmOutGoods");
    window<TFrmOutClient>(r, "TFrmOutClient");
    window<TFrmOutDept>(r, "TFrmOutDept");
    window<TFrmSaleBackGoods>(r, "TFrmSaleBackGoods");
    window<TFrmSaleBackClient>(r, "TFrmSaleBackClient");
    window<TFrmInCondDlt>(r, "TFrmInCondDlt");
    window<TFrmINSupplierDlt>(r, "TFrmINSupplierDlt");
    window<TFrmINGoodsDlt>(r, "TFrmINGoodsDlt");
    window<TFrmINOperationerDlt>(r, "TFrmINOperationerDlt");
    window<TFrmINBack>(r, "TFrmINBack");
    window<TFrmINSupplier>(r, "TFrmINSupplier");
    window<TFrmINGoods>(r, "TFrmINGoods");
    window<TFrmINOperationer>(r, "TFrmINOperationer");
    window<TFrmINDept>(r, "TFrmINDept");
    window<TFrmBuyBackGoods>(r, "TFrmBuyBackGoods");
    window<TFrmBuyBackSupplier>(r, "TFrmBuyBackSupplier");
    window<TFrmOutOrder>(r, "TFrmOutOrder");
    window<TFrmINOrder>(r, "TFrmINOrder");
    window<TFrmOutCondOper>(r, "TFrmOutCondOper");
    window<TFrmOutOperationersa>(r, "TFrmOutOperationersa");
    window<TFrmInPriceCond>(r, "TFrmInPriceCond");
    window<TFrmINSupPrice>(r, "TFrmINSupPrice");
    window<TFrmMoveCondDlt>(r, "TFrmMoveCondDlt");
    window<TFrmStockCondDlt>(r, "TFrmStockCondDlt");
    window<TFrmOtherOutCondDlt>(r, "TFrmOtherOutCondDlt");
    window<TFrmOtherInCondDlt>(r, "TFrmOtherInCondDlt");
    window<TFrmBorrInOutCondDlt>(r, "TFrmBorrInOutCondDlt");
    window<TFrmMoveGoods>(r, "TFrmMoveGoods");
    window<TFrmCheckGoods>(r, "TFrmCheckGoods");
    window<TFrmChgPriceGoods>(r, "TFrmChgPriceGoods");
    window<TFrmOtherOutGoods>(r, "TFrmOtherOutGoods");
    window<TFrmOtherInGoods>(r, "TFrmOtherInGoods");
    window<TFrmBorrInOutDlt>(r, "TFrmBorrInOutDlt");
    window<TFrmBorrInOutZ>(r, "TFrmBorrInOutZ");
    window<TFrmProdInCond>(r, "TFrmProdInCond");
    window<TFrmMatOutGoods>(r, "TFrmMatOutGoods");
    window<TFrmMatInGoods>(r, "TFrmMatInGoods");
    window<TFrmMatOutDept>(r, "TFrmMatOutDept");
    window<TFrmProdInGoods>(r, "TFrmProdInGoods");
    window<TFrmProdInDept>(r, "TFrmProdInDept");
    window<TFrmMatOutGoodsZ>(r, "TFrmMatOutGoodsZ");
    window<TFrmMatOutDeptZ>(r, "TFrmMatOutDeptZ");
    window<TFrmProdInGoodsZ>(r, "TFrmProdInGoodsZ");
    window<TFrmProdInDeptZ>(r, "TFrmProdInDeptZ");
    window<TFrmCombCondDlt>(r, "TFrmCombCondDlt");
    window<TFrmCombGoods>(r, "TFrmCombGoods");
    window<TFrmStockfbCond>(r, "TFrmStockfbCond");
    window<TFrmStockfb>(r, "TFrmStockfb");
    window<TFrmStockDlt>(r, "TFrmStockDlt");
    window<TFrmStockTotal>(r, "TFrmStockTotal");
    window<TFrmStockCond>(r, "TFrmStockCond");
    window<TFrmStock>(r, "TFrmStock");
    window<TFrmMainAlert>(r, "TFrmMainAlert");
    window<TFrmPrintGoods>(r, "TFrmPrintGoods");
    window<TFrmStockZong>(r, "TFrmStockZong");
    window<TFrmStockCang>(r, "TFrmStockCang");
    // This class and the next two each fix their MonthTable in the constructor, which leaves the
    // owner as the only argument and lets the helper create them.
    window<TFrmMonStat>(r, "TFrmMonStat");
    window<TFrmMonGainStat>(r, "TFrmMonGainStat");
    window<TFrmMonAcctStat>(r, "TFrmMonAcctStat");
    window<TFrmMonGainStat1>(r, "TFrmMonGainStat1");
    window<TFrmMonGainDlt>(r, "TFrmMonGainDlt");
    window<TFrmMonAcctStat1>(r, "TFrmMonAcctStat1");
    window<TFrmOutSaleDateCond>(r, "TFrmOutSaleDateCond");
    window<TFrmOutSaleYearCond>(r, "TFrmOutSaleYearCond");
    window<TFrmMonSaleStat>(r, "TFrmMonSaleStat");
    window<TFrmYearSaleStat>(r, "TFrmYearSaleStat");
    window<TFrmMonGsSale>(r, "TFrmMonGsSale");
    // The sales statistics take the dialog's caption as both captions.
    for (const char* id : {"NQryMonSale", "NQryYearSale"})
        r.registerQueryFill(QString::fromLatin1(id), [](QWidget* dialog, QWidget* queryWindow) {
            // Both casts must succeed; without a condition dialog the statistic is not shown at
            // all, unlike in fillQueryWindow(), which goes on with an empty condition.
            auto* w = qobject_cast<TQrySalesStat*>(queryWindow);
            const auto* d = qobject_cast<const TFrmBaseCond*>(dialog);
            if (w && d) w->showStat(d->condition());
        });
    window<TFrmOutGainDlt>(r, "TFrmOutGainDlt");
    window<TFrmOutGain>(r, "TFrmOutGain");
    window<TFrmOutClientGain>(r, "TFrmOutClientGain");
    window<TFrmOutGoodsList>(r, "TFrmOutGoodsList");
    window<TFrmOutClientList>(r, "TFrmOutClientList");
    window<TFrmOutOperationerList>(r, "TFrmOutOperationerList");
    window<TFrmBankDlt>(r, "TFrmBankDlt");
    window<TFrmOtherAccount>(r, "TFrmOtherAccount");
    window<TFrmBankCond>(r, "TFrmBankCond");
    window<TFrmOtherBankDlt>(r, "TFrmOtherBankDlt");
    window<TFrmFareCondDlt>(r, "TFrmFareCondDlt");
    window<TFrmInComeCondDlt>(r, "TFrmInComeCondDlt");
    window<TFrmFareDlt>(r, "TFrmFareDlt");
    window<TFrmInComeDlt>(r, "TFrmInComeDlt");
    window<TFrmOutComeDlt>(r, "TFrmOutComeDlt");
    window<TFrmFareZong>(r, "TFrmFareZong");
    window<TFrmFareDept>(r, "TFrmFareDept");
    window<TFrmFareOpr>(r, "TFrmFareOpr");
    // Takes the database besides the owner, like TFrmQryBill above, and therefore has its own
    // factory.
    r.registerWindow(QStringLiteral("TFrmQryFundBill"), [](QWidget* owner) { return new TFrmQryFundBill(db(), owner); });
    window<TFrmGetCondDlt1>(r, "TFrmGetCondDlt1");
    window<TFrmPayCondDlt1>(r, "TFrmPayCondDlt1");
    window<TFrmFareCondDlt1>(r, "TFrmFareCondDlt1");
    window<TFrmInComeCondDlt1>(r, "TFrmInComeCondDlt1");
    window<TFrmGet>(r, "TFrmGet");
    window<TFrmPay>(r, "TFrmPay");
    window<TFrmGetClientDlt>(r, "TFrmGetClientDlt");
    window<TFrmPaySupplierDlt>(r, "TFrmPaySupplierDlt");
    window<TFrmGetNot>(r, "TFrmGetNot");
    window<TFrmGetDlt>(r, "TFrmGetDlt");
    window<TFrmPayDlt>(r, "TFrmPayDlt");
    window<TFrmGetCondDlt>(r, "TFrmGetCondDlt");
    window<TFrmPayCondDlt>(r, "TFrmPayCondDlt");
    window<TFrmClientAcct>(r, "TFrmClientAcct");
    window<TFrmSupplierAcct>(r, "TFrmSupplierAcct");
    window<TFrmClientAcctCond>(r, "TFrmClientAcctCond");
    window<TFrmSupplierAcctCond>(r, "TFrmSupplierAcctCond");
    window<TFrmPayNot>(r, "TFrmPayNot");
    // The cross tables build their rows themselves from the condition.
    for (const char* id : {"N66", "N67"})
        r.registerQueryFill(QString::fromLatin1(id), [](QWidget* dialog, QWidget* queryWindow) {
            auto* w = qobject_cast<TQryFareCross*>(queryWindow);
            const auto* d = qobject_cast<const TFrmBaseCond*>(dialog);
            if (!w || !d) return;
            // The date range is worked out here because the cross table takes condition, date
            // caption and condition caption in one call, without passing through the opener's
            // marks.
            w->showCross(d->condition(), dateRangeCaption(conditionDateFrom(dialog), conditionDateTo(dialog)),
                         d->CondCaption());
        });

    // Every opener that follows the common steps; a command stays disabled
    // until its window and dialog are registered. The openers with an
    // opening of their own register it with their window.
    for (const QueryOpener& o : queryOpeners()) {
        // A marked opener must not get the common fill, which would set captions and perhaps run a
        // statement where the window's own opening does that work.
        if (o.has(OwnOpening)) continue;
        // The opener is captured by copy, so the stored function carries its own ids, texts and
        // marks and does not refer to the loop variable.
        r.registerQueryFill(o.commandId, [o](QWidget* dialog, QWidget* queryWindow) {
            fillQueryWindow(o, dialog, queryWindow);
        });
    }

    // The menu shows the books one row per document, whichever view the
    // open window had.
    for (const char* id : {"N20", "N21"}) {
        // The result is dereferenced at once, so both ids must be present in queryOpeners();
        // queryOpener() gives null for an unknown command.
        const QueryOpener o = *queryOpener(QString::fromLatin1(id));
        r.registerQueryFill(o.commandId, [o](QWidget* dialog, QWidget* queryWindow) {
            fillQueryWindow(o, dialog, queryWindow);
            auto* book = qobject_cast<TFrmPartnerBook*>(queryWindow);
            // The common fill has already run here, so the switch is made only when another view
            // is checked. setChecked() does not emit clicked() in Qt, which is why Rb1Click() is
            // called explicitly after it.
            if (book && !book->Rb1->isChecked()) {
                book->Rb1->setChecked(true);
                book->Rb1Click();
            }
        });
    }

    // The order queries' menu items list the open lines: "未完成" is checked.
    for (const char* id : {"NQryInOrder", "NQryOutOrder"}) {
        // As with the books above, the ids must exist in queryOpeners(), because the pointer is
        // not tested.
        const QueryOpener o = *queryOpener(QString::fromLatin1(id));
        r.registerQueryFill(o.commandId, [o](QWidget* dialog, QWidget* queryWindow) {
            // Here the window is adjusted before the common fill, the reverse of the books: the
            // fill ends by running the statement, and the check has to be set by then.
            if (auto* w = qobject_cast<TQryOrderLines*>(queryWindow)) w->checkOpenLines();
            fillQueryWindow(o, dialog, queryWindow);
        });
    }

    // The receivable and payable totals of the business year; their windows
    // register with the partner debt queries.
    for (const char* id : {"NQryGetTotal", "NQryPayTotal"})
        r.registerQueryFill(QString::fromLatin1(id), [](QWidget*, QWidget* window) {
            // The dialog argument is ignored; the window's own method does the whole opening.
            if (auto* w = qobject_cast<TFrmPartnerDebts*>(window)) w->openFromMenu();
        });

    // The stock distribution takes the dialog's condition and rebuilds; its
    // date caption stays as it is.
    r.registerQueryFill(QStringLiteral("NQryStockfb"), [](QWidget* dialog, QWidget* window) {
        auto* w = qobject_cast<TFrmStockfb*>(window);
        const auto* d = qobject_cast<const TFrmBaseCond*>(dialog);
        // Runs only with both window and dialog. Neither caption is passed on, only the condition.
        if (w && d) w->showDistribution(d->condition());
    });

    // The assembly query's menu opening lists the lines that entered stock.
    r.registerQueryFill(QStringLiteral("NQryGoodsComb"), [](QWidget* dialog, QWidget* window) {
        // Done before the fill, so that the choice is in place when the fill runs the statement.
        if (auto* w = qobject_cast<TFrmCombGoods*>(window)) w->checkReceipts();
        // The opener is looked up at each opening rather than copied at registration, and a
        // missing one merely skips the common steps.
        if (const QueryOpener* o = queryOpener(QStringLiteral("NQryGoodsComb"))) fillQueryWindow(*o, dialog, window);
    });

    // Takes nothing from a dialog, like the receivable and payable totals.
    r.registerQueryFill(QStringLiteral("NQryStockTotal"), [](QWidget*, QWidget* window) {
        if (auto* w = qobject_cast<TFrmStockTotal*>(window)) w->openFromMenu();
    });

    // Passes the function's address, so the documents' link can open the sales history through a
    // pointer instead of naming the query window's class.
    setSalesHistoryOpener(&TFrmOutGoodsDlt::OpenSalesHistory);
}

}  // namespace qv
