/*
 * Registers a factory for each of six money-document windows with the shared command registry,
 * under the name of the window's class. Nothing is built here: a window comes into being when its
 * factory is called, with the owner passed in then.
 */
#include "funds/fund_registration_ui.h"

#include "funds/bank_transfer_window.h"
#include "funds/partner_fund_window.h"
#include "funds/voucher_window.h"
#include "shell/command_registry.h"

namespace qv {

void registerFundWindows() {
    CommandRegistry& r = commands();
    // The lambdas capture nothing, so they stay valid after this function returns.
    r.registerWindow(QStringLiteral("TFrmFundPay"), [](QWidget* owner) { return new TFrmFundPay(owner); });
    r.registerWindow(QStringLiteral("TFrmFundGet"), [](QWidget* owner) { return new TFrmFundGet(owner); });
    r.registerWindow(QStringLiteral("TFrmOtherFare"), [](QWidget* owner) { return new TFrmOtherFare(owner); });
    r.registerWindow(QStringLiteral("TFrmOtherInCome"), [](QWidget* owner) { return new TFrmOtherInCome(owner); });
    r.registerWindow(QStringLiteral("TFrmOtherOutCome"), [](QWidget* owner) { return new TFrmOtherOutCome(owner); });
    r.registerWindow(QStringLiteral("TFrmOtherBank"), [](QWidget* owner) { return new TFrmOtherBank(owner); });
}

}  // namespace qv
