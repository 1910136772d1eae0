/*
 * Funnels the boxes into the virtual show() of one process-wide service and turns the button it
 * returns into the caller's answer. The service sits in a function-local static, which messages()
 * fills with a recorder when it is empty and setMessages() replaces. The recorder displays
 * nothing: it stores the box and answers a question from its script, else with the fallback, else
 * with the box's default.
 */
#include "foundation/messages.h"

namespace qv {

namespace {
std::shared_ptr<Messages>& service() {
    static std::shared_ptr<Messages> s;
    return s;
}
}  // namespace

Messages& messages() {
    auto& s = service();
    // An empty pointer given to setMessages() ends here too, so the reference returned is to a
    // real object.
    if (!s) s = std::make_shared<MessageRecorder>();
    return *s;
}

void setMessages(std::shared_ptr<Messages> s) { service() = std::move(s); }

void Messages::info(const QString& text) {
    show(text, QStringLiteral("信息"), Icon::Information, {Button::Ok}, Button::Ok);
}

bool Messages::question(const QString& text, bool defaultYes) {
    // Only Yes gives true; whatever else show() returns counts as a refusal.
    return show(text, QStringLiteral("提示！"), Icon::Question, {Button::Yes, Button::No},
                defaultYes ? Button::Yes : Button::No) == Button::Yes;
}

bool Messages::confirmDelete(const QString& text) {
    return show(text, QStringLiteral("询问"), Icon::Question, {Button::Yes, Button::No}, Button::Yes) == Button::Yes;
}

void Messages::warning(const QString& text, const QString& caption) {
    show(text, caption, Icon::Warning, {Button::Ok}, Button::Ok);
}

void Messages::error(const QString& text, const QString& caption) {
    show(text, caption, Icon::Error, {Button::Ok}, Button::Ok);
}

Messages::Button Messages::yesNoCancel(const QString& text, const QString& caption) {
    return show(text, caption, Icon::Question, {Button::Yes, Button::No, Button::Cancel}, Button::Yes);
}

void ShowInfoMsg(const QString& text) { messages().info(text); }

bool ConfirmExitUnsaved() { return messages().question(QStringLiteral("数据未存盘，是否退出？"), false); }

Messages::Button MessageRecorder::show(const QString& text, const QString& caption, Icon icon,
                                       const QList<Button>& buttons, Button defaultButton) {
    shown_.append({text, caption, icon, buttons, defaultButton});
    // A box with one button or none takes nothing from the script: a No queued before an info box
    // and a question is still there for the question.
    if (buttons.size() <= 1) return buttons.isEmpty() ? Button::Ok : buttons.first();
    Button answer = hasFallback_ ? fallback_ : defaultButton;
    if (!script_.isEmpty()) answer = script_.takeFirst();
    return answer;
}

QStringList MessageRecorder::texts() const {
    QStringList out;
    for (const auto& s : shown_) out << s.text;
    return out;
}

}  // namespace qv
