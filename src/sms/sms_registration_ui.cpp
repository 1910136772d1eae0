/*
 * Ties command names to the SMS windows and carries out the balance request. registerSmsWindows
 * only hands over factories and one action; it builds no window itself. showSmsBalance loads the
 * account into the session, asks the gateway with those values and shows a box according to the
 * kind of answer.
 */
#include "sms/sms_registration_ui.h"

#include "foundation/data_modules.h"
#include "foundation/messages.h"
#include "foundation/session.h"
#include "shell/command_registry.h"
#include "sms/sms_account.h"
#include "sms/sms_account_dialog.h"
#include "sms/sms_gateway.h"
#include "sms/sms_log_query_window.h"
#include "sms/sms_password_dialog.h"
#include "sms/sms_send_window.h"
#include "sms/sms_topup_window.h"

namespace qv {

void showSmsBalance() {
    try {
        SmsAccount(db()).loadIntoSession();
    } catch (const DbError& e) {
        messages().error(e.fullText());
        // Going on would send the request with whatever identifiers the session held before.
        return;
    }
    const Session& s = session();
    const QString reply = SmsQueryBalance(s.SmsCorpCode, s.SmsUserName, s.SmsPassword);
    const SmsBalance b = readSmsBalance(reply);
    switch (b.kind) {
    case SmsBalance::Kind::Balance:
        ShowInfoMsg(QStringLiteral("短信余额: %1 条").arg(b.balance));
        break;
    case SmsBalance::Kind::Refused:
        ShowInfoMsg(b.text);
        break;
    case SmsBalance::Kind::NoBalance:
        // A failed request has shown its own box already.
        if (!reply.isEmpty())
            ShowInfoMsg(QStringLiteral("短信网关返回了无法识别的余额:") + smsShownReply(reply, {s.SmsPassword}));
        break;
    }
}

void registerSmsWindows() {
    CommandRegistry& r = commands();
    r.registerWindow(QStringLiteral("TFrmNtAcct"), [](QWidget* owner) { return new TFrmNtAcct(owner); });
    r.registerWindow(QStringLiteral("TFrmSmsChgPass"), [](QWidget* owner) { return new TFrmSmsChgPass(owner); });
    // The owner is ignored for these three windows. They have no parent, so deleting the owner
    // does not delete them, unlike the two dialogs above, which become its children.
    r.registerWindow(QStringLiteral("TFrmSmsAddData"), [](QWidget*) { return new TFrmSmsAddData; });
    r.registerWindow(QStringLiteral("TFrmNtSend"), [](QWidget*) { return new TFrmNtSend; });
    r.registerWindow(QStringLiteral("TFrmQryNtSend"), [](QWidget*) { return new TFrmQryNtSend; });
    r.registerAction(QStringLiteral("NSmsBls"), [](QWidget*) { showSmsBalance(); });
}

}  // namespace qv
