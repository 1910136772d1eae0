/*
 * Keeps one opener in a function-local static, built on first use, so installing it early does not
 * depend on static initialisation order.
 */
#include "documents/sales_history_link.h"

namespace qv {

namespace {
SalesHistoryOpener& opener() {
    static SalesHistoryOpener o;
    return o;
}
}  // namespace

void setSalesHistoryOpener(SalesHistoryOpener o) { opener() = std::move(o); }

bool canOpenSalesHistory() { return static_cast<bool>(opener()); }

bool openSalesHistory(const SalesHistoryRequest& request) {
    const SalesHistoryOpener& o = opener();
    return o ? o(request) : false;
}

}  // namespace qv
