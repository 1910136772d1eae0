#pragma once

#include <QString>

namespace qv {

// Opens a stock document from a query row read-only in its own window, by
// the prefix of its number: the browse right on that window's module, a
// question before an entry in progress there is dropped ("数据未存盘，是否
// 继续？"), "单据不存在!" for a number no longer stored. The document is
// shown also when it lies outside the window's month. False when nothing
// was shown. `lookOnly`: the window is then locked for looking only
// (TMDIBase::LockForLooking), printing included.
bool openStockDocument(const QString& billNo, bool lookOnly = false);

}  // namespace qv
