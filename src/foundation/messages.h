#pragma once

#include <QString>
#include <QStringList>
#include <QList>
#include <memory>

namespace qv {

// Every box the program shows goes through this one service, so logic classes
// can refuse with the exact text and tests can record what a user would see.
class Messages {
public:
    enum class Icon { None, Information, Warning, Error, Question };
    enum class Button { Yes, No, Ok, Cancel };

    virtual ~Messages() = default;

    // The raw box: every other call ends here. `buttons` lists the buttons
    // shown, `defaultButton` the one Enter chooses. Returns the button chosen.
    virtual Button show(const QString& text, const QString& caption, Icon icon,
                        const QList<Button>& buttons, Button defaultButton) = 0;

    // Information box "信息" with an OK button.
    void info(const QString& text);
    // Yes/No question captioned "提示！"; true for Yes.
    bool question(const QString& text, bool defaultYes = true);
    // The list windows' delete question "是否删除此记录？" captioned "询问".
    bool confirmDelete(const QString& text = QStringLiteral("是否删除此记录？"));
    // Plain boxes with a caption of the caller's choosing.
    void warning(const QString& text, const QString& caption = QStringLiteral("警告"));
    void error(const QString& text, const QString& caption = QStringLiteral("错误"));
    // Yes/No/Cancel with a caption; returns the button chosen.
    Button yesNoCancel(const QString& text, const QString& caption = QStringLiteral("提示！"));
};

// The process-wide service. Windows install the real boxes at start-up; tests
// install a MessageRecorder. Without either, a silent recorder takes each box's
// default answer.
Messages& messages();
void setMessages(std::shared_ptr<Messages> service);

// Shorthands used everywhere.
void ShowInfoMsg(const QString& text);
// "数据未存盘，是否退出？" with No as the default; true for Yes.
bool ConfirmExitUnsaved();

// Keeps every box shown and answers questions from a script; once the script
// is empty it answers with the box's default button (or the fallback set).
class MessageRecorder : public Messages {
public:
    struct Shown {
        QString text;
        QString caption;
        Icon icon;
        QList<Button> buttons;
        Button defaultButton;
    };

    Button show(const QString& text, const QString& caption, Icon icon, const QList<Button>& buttons,
                Button defaultButton) override;

    // Queue the answers to the next questions.
    void answer(Button b) { script_.append(b); }
    void answerYes() { answer(Button::Yes); }
    void answerNo() { answer(Button::No); }
    // Answer used once the script is empty; by default the box's own default.
    void setFallback(Button b) { fallback_ = b; hasFallback_ = true; }

    const QList<Shown>& shown() const { return shown_; }
    QStringList texts() const;
    QString lastText() const { return shown_.isEmpty() ? QString() : shown_.last().text; }
    void clear() { shown_.clear(); script_.clear(); }

private:
    QList<Shown> shown_;
    QList<Button> script_;
    Button fallback_ = Button::Yes;
    bool hasFallback_ = false;
};

}  // namespace qv
