/*
 * Builds the main window's texts and the position of a new child window as pure functions of their
 * arguments, with no state kept between calls.
 */
#include "shell/main_window_logic.h"


namespace qv::MainWindowLogic {

QString productText() { return QStringLiteral("Quorvant仓库管理系统8.2"); }

QString userStatusText(const Session& s) { return QStringLiteral("当前用户：") + s.CurrentUserName; }

static QString dayText(const QDate& d) {
    // Only the year is padded, to four digits: 14 April 2016 gives "2016年4月14日 ", and an invalid
    // date gives "0000年0月0日 ".
    return QStringLiteral("%1年%2月%3日 ").arg(d.year(), 4, 10, QLatin1Char('0')).arg(d.month()).arg(d.day());
}

QString dateStatusText(const QDate& workDate) { return QStringLiteral("  业务日期:") + dayText(workDate); }

QString reloginStatusText(const Session& s) {
    return QStringLiteral("帐套名称: ") + s.CurrentAcctName + QStringLiteral("           业务日期:") +
           dayText(s.workDay());
}

QString caption(const Session& s) { return s.CompanyName + QStringLiteral("     帐套名称：") + s.CurrentAcctName; }

QString parameterCaption(const Session& s) { return s.CompanyName + QStringLiteral("    ") + s.CurrentAcctName; }

// A 721x539 window in a 1000x700 client area goes to (139, 40). A window wider than the area by 21
// gets left -10, not -11.
QPoint childPlacement(const QSize& client, const QSize& window) {
    // C++ integer division truncates toward zero, as the placement asks.
    return {(client.width() - window.width()) / 2, (client.height() - window.height()) / 4};
}

QString smsBalanceText(const QString& reply) {
    bool ok = false;
    const QString trimmed = reply.trimmed();
    const qlonglong n = trimmed.toLongLong(&ok);
    QString meaning;
    if (ok) {
        if (n == -50 || n == -5)
            meaning = QStringLiteral("用户名密码认证失败");
        else if (n == -12)
            meaning = QStringLiteral("系统出现异常，导致的通信数据传送错误");
        else
            meaning = trimmed;
    }
    return QStringLiteral("短信剩余") + meaning + QStringLiteral("条数!");
}

}  // namespace qv::MainWindowLogic
