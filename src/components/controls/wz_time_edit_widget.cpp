#include "components/controls/wz_time_edit_widget.h"

#include <QKeyEvent>

#include "components/controls/time_typing.h"
#include "components/controls/wz_date_edit_widget.h"
#include "foundation/common.h"
#include "foundation/messages.h"

namespace qv {

namespace {

const QString kTimeFormat = QStringLiteral("HH:mm:ss");

}  // namespace

TWZTimeEdit::TWZTimeEdit(QWidget* parent) : QLineEdit(parent) {
    // Full-width digits and colons (a Chinese input method's) show as the
    // plain ones they are, character for character.
    connect(this, &QLineEdit::textEdited, this, [this](const QString& text) {
        const QString plain = HalfWidthCode(text);
        if (plain == text) return;
        const int at = cursorPosition();
        setText(plain);
        setCursorPosition(at);
    });
}

QTime TWZTimeEdit::time() const { return parseTypedTime(text()).value_or(QTime()); }

void TWZTimeEdit::setTime(const QTime& time) { setText(time.isValid() ? time.toString(kTimeFormat) : QString()); }

bool TWZTimeEdit::settle() {
    const std::optional<QTime> typed = parseTypedTime(text());
    if (!typed) return false;
    const QString shown = typed->toString(kTimeFormat);
    if (shown != text()) setText(shown);
    return true;
}

void TWZTimeEdit::refuse() {
    const QString typed = text();
    if (!hasFocus()) setFocus(Qt::OtherFocusReason);
    selectAll();
    ShowInfoMsg(fieldCaptionOf(this, QStringLiteral("时间")) + QStringLiteral("'%1'不是有效的时间!").arg(typed));
}

void TWZTimeEdit::keyPressEvent(QKeyEvent* event) {
    const bool up = event->key() == Qt::Key_Up;
    if ((up || event->key() == Qt::Key_Down) && !isReadOnly() && event->modifiers() == Qt::NoModifier) {
        if (const std::optional<QTime> t = parseTypedTime(text())) {
            // The part the cursor is in: the hour before the first colon
            // (or in the first two digits of a time typed without colons).
            const int at = cursorPosition();
            const QString before = text().left(at);
            const int part = text().contains(QLatin1Char(':')) ? int(qMin<qsizetype>(before.count(QLatin1Char(':')), 2))
                                                                : qMin(qMax(at - 1, 0) / 2, 2);
            const int step = (part == 0 ? 3600 : part == 1 ? 60 : 1) * (up ? 1 : -1);
            setText(t->addSecs(step).toString(kTimeFormat));
            setCursorPosition(part * 3 + 2);
        }
        event->accept();
        return;
    }
    QLineEdit::keyPressEvent(event);
}

}  // namespace qv
