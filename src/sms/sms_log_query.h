#pragma once

#include <QDate>
#include <QString>

#include "foundation/condition.h"

namespace qv {

// The conditions of the sent-message query: the send date's day range
// (both days whole) and the five typed conditions, each left out when
// empty. Values are bound; "contains" takes % and _ literally.
struct SmsLogFilter {
    QDate from;
    QDate to;
    QString client;  // the client name, whole
    QString mobile;  // contained in the number
    QString name;    // contained in the user name
    QString result;  // contained in the result text Remark
    QString sender;  // the sender's user name, whole
};

// The condition (caption: "客户:…", " 手机:…", " 姓名:…", " 内容:…",
// " 发送人:…" for the conditions given).
Condition smsLogCondition(const SmsLogFilter& f);
// "发送日期: 从yyyy-MM-dd 到 yyyy-MM-dd".
QString smsLogDateCaption(const QDate& from, const QDate& to);
// The statement the condition is appended to.
inline QString smsLogSelect() { return QStringLiteral("SELECT * FROM NtSend"); }
inline QString smsLogOrder() { return QStringLiteral(" ORDER BY SendDate, rowid"); }

}  // namespace qv
