#pragma once

#include <QDate>
#include <QPoint>
#include <QSize>
#include <QString>

#include "foundation/session.h"

namespace qv {

// Texts and arithmetic of the main window, kept apart from its widgets.
namespace MainWindowLogic {

// Status panel 0, fixed.
QString productText();
// Status panel 1 after login: "当前用户：" and the user's name.
QString userStatusText(const Session& s);
// Status panel 2 after login: "  业务日期:" and the business date as
// "2016年4月14日 " (no leading zeros, a blank after the day).
QString dateStatusText(const QDate& workDate);
// Status panel 2 after re-login: "帐套名称: ", the set's name, eleven
// blanks, "业务日期:" and the date as above.
QString reloginStatusText(const Session& s);
// The caption after login and re-login: company, five blanks,
// "帐套名称：" and the set's name.
QString caption(const Session& s);
// The caption after the parameters window closed: company, four blanks
// and the set's name.
QString parameterCaption(const Session& s);

// Where a new child window of a normal (not maximised, not minimised)
// state goes in the client area: left = (client width - window width) / 2,
// top = (client height - window height) / 4, truncating toward zero.
QPoint childPlacement(const QSize& client, const QSize& window);

// The SMS balance box: "短信剩余" + the meaning of the gateway's reply +
// "条数!". -50 and -5 mean a failed log-in, -12 a transmission error, any
// other integer is shown as it is; a reply that is no integer shows empty.
QString smsBalanceText(const QString& reply);

}  // namespace MainWindowLogic
}  // namespace qv
