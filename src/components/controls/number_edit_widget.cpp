/*
 * Keeps typed text as it stands and parses it on request. The editing hook turns full-width
 * characters into plain ones, setValue formats a value for display, and accept joins the blank
 * test with number() to decide whether the owner may move on.
 */
#include "components/controls/number_edit_widget.h"

#include "foundation/common.h"
#include "foundation/messages.h"

namespace qv {

TNumberEdit::TNumberEdit(QWidget* parent, int decimals) : QLineEdit(parent), decimals_(decimals) {
    setAlignment(Qt::AlignRight);
    // Full-width digits, point and signs (a Chinese input method's) show
    // as the plain ones they are, character for character.
    connect(this, &QLineEdit::textEdited, this, [this](const QString& text) {
        const QString plain = HalfWidthFigure(text);
        if (plain == text) return;
        // setText puts the cursor at the end, so its place is saved first. It emits textChanged
        // and not textEdited, so this handler does not call itself.
        const int at = cursorPosition();
        setText(plain);
        setCursorPosition(at);
    });
}

void TNumberEdit::setValue(const QVariant& value) {
    setText(value.isNull() || !value.isValid() || value.toString().isEmpty() ? QString()
                                                                            : formatFixed(value.toDouble(), decimals_));
}

std::optional<double> TNumberEdit::number() const {
    if (isBlank()) return std::nullopt;
    return ParseFigure(text());
}

bool TNumberEdit::isBlank() const { return text().trimmed().isEmpty(); }

bool TNumberEdit::accept() {
    if (isBlank() || number()) return true;
    ShowInfoMsg(NotANumberText(text()));
    setFocus(Qt::OtherFocusReason);
    selectAll();
    return false;
}

}  // namespace qv
