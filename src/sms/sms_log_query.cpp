#include "sms/sms_log_query.h"

#include "foundation/common.h"

namespace qv {

Condition smsLogCondition(const SmsLogFilter& f) {
    Condition c;
    // Send dates are stored "yyyy-MM-dd HH:mm:ss": the last day counts up to
    // its final second.
    c.addClause(QStringLiteral("SendDate >= %1 AND SendDate < %2")
                    .arg(c.bind(dateText(f.from)), c.bind(dateText(f.to.addDays(1)))));
    const QString esc = QStringLiteral(" ESCAPE '\\'");
    if (!f.client.isEmpty()) {
        c.addClause(QStringLiteral("ClientName = %1").arg(c.bind(f.client)));
        c.addCaption(QStringLiteral("客户:") + f.client);
    }
    if (!f.mobile.isEmpty()) {
        // Numbers are logged as sent, in ASCII digits.
        const QString mobile = HalfWidthCode(f.mobile);
        c.addClause(QStringLiteral("HandTel LIKE %1").arg(c.bind(likeContains(mobile))) + esc);
        c.addCaption(QStringLiteral(" 手机:") + mobile);
    }
    if (!f.name.isEmpty()) {
        c.addClause(QStringLiteral("UserName LIKE %1").arg(c.bind(likeContains(f.name))) + esc);
        c.addCaption(QStringLiteral(" 姓名:") + f.name);
    }
    if (!f.result.isEmpty()) {
        c.addClause(QStringLiteral("Remark LIKE %1").arg(c.bind(likeContains(f.result))) + esc);
        c.addCaption(QStringLiteral(" 内容:") + f.result);
    }
    if (!f.sender.isEmpty()) {
        c.addClause(QStringLiteral("Sender = %1").arg(c.bind(f.sender)));
        c.addCaption(QStringLiteral(" 发送人:") + f.sender);
    }
    return c;
}

QString smsLogDateCaption(const QDate& from, const QDate& to) {
    return QStringLiteral("发送日期: 从") + dateText(from) + QStringLiteral(" 到 ") + dateText(to);
}

}  // namespace qv
