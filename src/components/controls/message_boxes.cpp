/*
 * Turns the controls' notices and questions into calls on the shared messages() service and
 * translates the pressed button back into a number. Both question functions go through ask, which
 * checks the style before showing a box, and ConfirmBox reduces the number from AskOkCancel to a
 * bool.
 */
#include "components/controls/message_boxes.h"

#include <QCoreApplication>

#include "foundation/messages.h"

namespace qv {

namespace {

Messages::Icon toIcon(TDefaultIcons icon) {
    switch (icon) {
    case TDefaultIcons::icWarning: return Messages::Icon::Warning;
    case TDefaultIcons::icError: return Messages::Icon::Error;
    case TDefaultIcons::icInformation: return Messages::Icon::Information;
    case TDefaultIcons::icConfirmation: return Messages::Icon::Question;
    case TDefaultIcons::icNone: break;
    }
    return Messages::Icon::None;
}

QString captionOrTitle(const QString& caption) {
    return caption.isEmpty() ? QCoreApplication::applicationName() : caption;
}

int code(Messages::Button b) {
    switch (b) {
    case Messages::Button::Ok: return idOk;
    case Messages::Button::Cancel: return idCancel;
    case Messages::Button::Yes: return idYes;
    case Messages::Button::No: return idNo;
    }
    return 0;
}

int ask(const QString& text, const QString& caption, int style, Messages::Button first, Messages::Button second) {
    // 0 is none of the id codes, so a caller can tell a refused style from an answer; ConfirmBox
    // turns it into false.
    if (style != 1 && style != 2) return 0;
    return code(messages().show(text, captionOrTitle(caption), Messages::Icon::Question, {first, second},
                                style == 2 ? second : first));
}

}  // namespace

void ShowInfoBox(TDefaultIcons icon, const QString& title, const QString& text) {
    // The title goes out as given: an empty one is not replaced by the application's name, as it
    // is in the other boxes.
    messages().show(text, title, toIcon(icon), {Messages::Button::Ok}, Messages::Button::Ok);
}

bool ConfirmBox(const QString& title, const QString& text, int style) {
    return AskOkCancel(text, title, style) == idOk;
}

int AskOkCancel(const QString& text, const QString& caption, int style) {
    return ask(text, caption, style, Messages::Button::Ok, Messages::Button::Cancel);
}

int AskYesNo(const QString& text, const QString& caption, int style) {
    return ask(text, caption, style, Messages::Button::Yes, Messages::Button::No);
}

int ShowErrorBox(const QString& text, const QString& caption) {
    return code(messages().show(text, captionOrTitle(caption), Messages::Icon::Error, {Messages::Button::Ok},
                                Messages::Button::Ok));
}

}  // namespace qv
