#pragma once

#include <QFont>
#include <QString>
#include <QStringList>

#include "components/controls/message_boxes.h"
#include "foundation/messages.h"

namespace qv {

// The small modal message window of the controls library, built at run time
// from message lines, button captions, a title, a picture and a sound.
// Execute returns the index of the pressed button. The program shows its
// boxes through qv::messages(); DialogMessages below builds every one of
// them with this class.
class TWZMsgdlg {
public:
    enum class TWAV { wavCustom, wavAsterisk, wavExclamation, wavQuestion, wavDefault };

    QStringList Buttons;  // one button per caption, in order
    QStringList Message;  // one text line per entry
    QString Title;
    TWAV WAV = TWAV::wavCustom;
    QFont Font;
    TDefaultIcons Icon = TDefaultIcons::icNone;
    int Default = 0;  // index of the button that has the focus at first

    TWZMsgdlg();

    // Builds and shows the window modally; returns Result.
    int Execute();
    // Index of the last pressed button; 0 before any press. Closing the window
    // without a button keeps the value of the previous showing.
    int Result() const { return result_; }
    // Whether the last Execute ended by a button (not by the close box or Esc).
    bool buttonPressed() const { return pressed_; }

private:
    int result_ = 0;
    bool pressed_ = false;
};

// The program's boxes: the Messages service shown as real dialogs, with the
// Chinese button captions 是/否/确定/取消 and Enter choosing the default button.
// The start-up installs it with qv::setMessages. Closing a box without a
// button (close box, Esc) answers 取消, else 否, else the only button, so a
// dismissed question never counts as agreement.
class DialogMessages : public Messages {
public:
    Button show(const QString& text, const QString& caption, Icon icon, const QList<Button>& buttons,
                Button defaultButton) override;

    static QString buttonCaption(Button b);
};

}  // namespace qv
