#include "components/controls/wz_date_edit_widget.h"

#include <QApplication>
#include <QFocusEvent>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QMouseEvent>
#include <QRegularExpression>
#include <QSignalBlocker>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QStyleOptionSpinBox>
#include <QWheelEvent>
#include <functional>

#include "foundation/messages.h"

namespace qv {

namespace {

constexpr int kDay = 2;

// Characters taken as the end of a section: the separators of a written
// date, also as a Chinese input method gives them.
bool isSeparator(QChar c) {
    static const QString separators = QStringLiteral("-/. \u3002\uFF0D\uFF0E\uFF0F\u3000");
    return separators.contains(c);
}

QDateTime startOfDay(const QDate& date) { return QDateTime(date, QTime(0, 0)); }

}  // namespace

TWZDateEdit::TWZDateEdit(QWidget* parent) : QDateEdit(parent) { setUp(); }

TWZDateEdit::TWZDateEdit(const QDate& date, QWidget* parent) : QDateEdit(date, parent) { setUp(); }

void TWZDateEdit::setUp() {
    setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    setCalendarPopup(true);
    // Digits and separators come as keys also while a Chinese input method
    // is on: a date has nothing for it to compose.
    setAttribute(Qt::WA_InputMethodEnabled, false);
    // The spin box follows the cursor through its sections and puts the last
    // date back as soon as the cursor crosses into another section of a text
    // that forms no date yet (a month typed before its day); the field keeps
    // its own section instead.
    lineEdit()->disconnect(SIGNAL(cursorPositionChanged(int,int)), this);
    lineEdit()->installEventFilter(this);
    fileKeysFirst();
    connect(this, &QDateTimeEdit::dateChanged, this, [this] {
        if (!committing_) restart(typing_.section());
    });
    restart(0);
}

bool TWZDateEdit::showsNoDate() const {
    return !specialValueText().isEmpty() && date() == minimumDate();
}

void TWZDateEdit::restart(int section) {
    typing_.setRange(minimumDate(), maximumDate());
    typing_.show(showsNoDate() ? QDate() : date(), section);
    before_ = date();
    shown_ = lineEdit()->text();
    told_.clear();
}

void TWZDateEdit::resync() {
    if (lineEdit()->text() != shown_)
        restart(typing_.section());
    else
        typing_.setRange(minimumDate(), maximumDate());
}

void TWZDateEdit::render() {
    QLineEdit* edit = lineEdit();
    const QSignalBlocker block(edit);
    if (typing_.isBlank() && showsNoDate()) {
        edit->setText(specialValueText());
        edit->selectAll();
        shown_ = edit->text();
        return;
    }
    const QString text = typing_.text();
    if (edit->text() != text) edit->setText(text);
    const int section = typing_.section();
    const int start = typing_.sectionStart(section);
    const int length = typing_.sectionLength(section);
    if (typing_.typing())
        edit->setCursorPosition(start + length);
    else
        edit->setSelection(start, length);
    shown_ = text;
}

void TWZDateEdit::commit(const QDate& date) {
    if (!date.isValid() || date == this->date()) return;
    committing_ = true;
    setDate(date);
    committing_ = false;
    // Setting the date wrote its own text over what is being typed.
    render();
}

void TWZDateEdit::apply(DateTyping::Result result) {
    switch (result) {
    case DateTyping::Ignored:
        return;
    case DateTyping::Refused:
        QApplication::beep();
        commit(before_);
        typing_.show(showsNoDate() ? QDate() : date(), 0);
        render();
        return;
    case DateTyping::Taken:
        render();
        commit(typing_.date());
        return;
    case DateTyping::Complete:
        render();
        commit(typing_.date());
        // A run begun in the month or the day may still turn out a whole
        // date, or none: until it ends, a refusal goes back to before it.
        if (!typing_.inRun()) before_ = date();
        return;
    }
}

void TWZDateEdit::fileKeysFirst() {
    // Filing a filter again moves it to the front of the object's filters.
    installEventFilter(this);
}

bool TWZDateEdit::eventFilter(QObject* watched, QEvent* event) {
    if (watched == this && event->type() == QEvent::KeyPress) return ownKey(static_cast<QKeyEvent*>(event));
    if (watched == lineEdit() && event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton && !isReadOnly())
        clickedAt(lineEdit()->cursorPosition());
    return QDateEdit::eventFilter(watched, event);
}

bool TWZDateEdit::ownKey(QKeyEvent* event) {
    if (isReadOnly() || !isEnabled()) return false;
    if (event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) return false;
    switch (event->key()) {
    case Qt::Key_Up:
    case Qt::Key_Down:
        // In a section the user chose the keys are the field's; otherwise
        // the window's first (keyPressEvent steps when nothing took them).
        if (!chosen_) return false;
        stepBy(event->key() == Qt::Key_Up ? 1 : -1);
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter: {
        resync();
        const DateTyping::Result result = typing_.finish();
        apply(result);
        // A refused date keeps the cursor here; a taken one lets the window
        // go on with Enter.
        return result == DateTyping::Refused;
    }
    default:
        return false;
    }
}

void TWZDateEdit::clickedAt(int position) {
    resync();
    chosen_ = true;
    apply(typing_.select(DateTyping::sectionAt(lineEdit()->text(), position)));
}

void TWZDateEdit::typingKey() {
    chosen_ = false;
    told_.clear();
    // A run of keys that is refused leaves the field with the date it held
    // before the run.
    if (!typing_.inRun()) before_ = date();
}

void TWZDateEdit::keyPressEvent(QKeyEvent* event) {
    const Qt::KeyboardModifiers modifiers = event->modifiers() & ~(Qt::ShiftModifier | Qt::KeypadModifier);
    if (isReadOnly() || modifiers != Qt::NoModifier) {
        QDateEdit::keyPressEvent(event);
        return;
    }
    resync();
    const QString text = event->text();
    const QChar c = text.size() == 1 ? text.at(0) : QChar();
    if (const int digit = c.digitValue(); digit >= 0 && digit <= 9) {
        typingKey();
        apply(typing_.digit(digit));
        return;
    }
    if (!c.isNull() && isSeparator(c)) {
        typingKey();
        apply(typing_.separator());
        return;
    }
    switch (event->key()) {
    case Qt::Key_Right:
        chosen_ = true;
        apply(typing_.next());
        return;
    case Qt::Key_Left:
        chosen_ = true;
        apply(typing_.previous());
        return;
    case Qt::Key_Home:
        chosen_ = true;
        apply(typing_.select(0));
        return;
    case Qt::Key_End:
        chosen_ = true;
        apply(typing_.select(kDay));
        return;
    case Qt::Key_Up:
    case Qt::Key_Down:
        // Nothing in the window took them: the section the cursor is in.
        stepBy(event->key() == Qt::Key_Up ? 1 : -1);
        return;
    case Qt::Key_Backspace:
        told_.clear();
        apply(typing_.backspace());
        return;
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
        // As the wheel: only in a section the user chose; the spin box
        // steps ten.
        if (!chosen_) {
            event->ignore();
            return;
        }
        QDateEdit::keyPressEvent(event);
        return;
    case Qt::Key_Delete:
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        QDateEdit::keyPressEvent(event);
        resync();
        render();
        return;
    default:
        break;
    }
    // Other characters never land in a date.
    if (!c.isNull() && c.isPrint()) return;
    QDateEdit::keyPressEvent(event);
}

void TWZDateEdit::focusInEvent(QFocusEvent* event) {
    // Asked before the spin box writes the date it holds over the text.
    const bool held = !isReadOnly() && unfinished();
    QDateEdit::focusInEvent(event);
    fileKeysFirst();
    const Qt::FocusReason reason = event->reason();
    const bool back = reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason;
    // Walked into (Tab, Enter, a window's Up or Down), the field leaves Up
    // and Down to the walk until the user chooses a section.
    if (!back) chosen_ = false;
    // A text left unfinished is there to be finished.
    if (held) {
        render();
        return;
    }
    restart(back ? typing_.section() : 0);
    // A click puts the cursor into the section clicked, when released.
    if (reason != Qt::MouseFocusReason) render();
}

void TWZDateEdit::focusOutEvent(QFocusEvent* event) {
    if (isReadOnly() || !isEnabled() || !unfinished()) {
        apply(typing_.finish());
        before_ = date();
        QDateEdit::focusOutEvent(event);
        return;
    }
    // The text stays as typed, and the date is the one held before it was
    // typed: the spin box writes that date over the text, which is not what
    // the user left in the field.
    commit(before_);
    QDateEdit::focusOutEvent(event);
    render();
    const Qt::FocusReason reason = event->reason();
    if (reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason || told_ == shown_) return;
    // Told once the focus change is over: what took the focus (a button
    // being pressed) has it by then and loses it again.
    QMetaObject::invokeMethod(this, [this] { tellLeftUnfinished(); }, Qt::QueuedConnection);
}

void TWZDateEdit::wheelEvent(QWheelEvent* event) {
    // As Up and Down where the window walks with them: only in a section
    // the user chose; otherwise the notch goes on to what lies under it.
    if (!chosen_ || isReadOnly()) {
        event->ignore();
        return;
    }
    QDateEdit::wheelEvent(event);
}

bool TWZDateEdit::unfinished() {
    resync();
    DateTyping probe = typing_;
    return probe.finish() == DateTyping::Refused;
}

namespace {

// The window a widget works in: its child window of the main window, or its
// own window.
const QWidget* workWindow(const QWidget* w) {
    for (const QWidget* p = w; p; p = p->parentWidget())
        if (qobject_cast<const QMdiSubWindow*>(p) || p->isWindow()) return p;
    return w;
}

}  // namespace

void TWZDateEdit::tellLeftUnfinished() {
    // Meanwhile the window was closed, a date set, the user told by a save,
    // or the focus came back.
    if (!isVisible() || !isEnabled() || isReadOnly() || !isActiveWindow() || hasFocus()) return;
    if (!unfinished() || told_ == lineEdit()->text()) return;
    // The focus in another window, or on the frame of this one (its title
    // bar pressed: moved, closed).
    const QWidget* focus = QApplication::focusWidget();
    if (focus && (workWindow(focus) != workWindow(this) || qobject_cast<const QMdiSubWindow*>(focus))) return;
    refuse();
}

void TWZDateEdit::showEvent(QShowEvent* event) {
    QDateEdit::showEvent(event);
    fileKeysFirst();
}

bool TWZDateEdit::focusNextPrevChild(bool next) { return QWidget::focusNextPrevChild(next); }

bool TWZDateEdit::settle() {
    if (isReadOnly() || !isEnabled()) return true;
    resync();
    DateTyping probe = typing_;
    if (probe.finish() == DateTyping::Refused) {
        QApplication::beep();
        return false;
    }
    apply(typing_.finish());
    before_ = date();
    return true;
}

QSize TWZDateEdit::sizeHint() const {
    ensurePolished();
    const QFontMetrics fm(font());
    int digit = 0;
    for (char c = '0'; c <= '9'; ++c) digit = qMax(digit, fm.horizontalAdvance(QLatin1Char(c)));
    // The widest date, the line's own margins (2 each side) and the cursor.
    int width = 8 * digit + 2 * fm.horizontalAdvance(QLatin1Char('-')) + 4 + 2;
    if (!specialValueText().isEmpty()) width = qMax(width, fm.horizontalAdvance(specialValueText()) + 6);
    const QSize text(width, lineEdit()->sizeHint().height());
    if (calendarPopup()) {
        // The field is then laid out as an editable combo box, whose arrow
        // and frame take more than a spin box's buttons.
        QStyleOptionComboBox option;
        option.initFrom(this);
        option.editable = true;
        option.frame = true;
        return style()->sizeFromContents(QStyle::CT_ComboBox, &option, text, this);
    }
    QStyleOptionSpinBox option;
    initStyleOption(&option);
    return style()->sizeFromContents(QStyle::CT_SpinBox, &option, text, this);
}

QSize TWZDateEdit::minimumSizeHint() const { return sizeHint(); }

namespace {

QString labelTextOf(const QWidget* field) {
    if (const QWidget* top = field->window())
        for (const QLabel* label : top->findChildren<QLabel*>())
            if (label->buddy() == field) return label->text();
    const QWidget* parent = field->parentWidget();
    QLayout* layout = parent ? parent->layout() : nullptr;
    // The field may sit in a layout nested in the parent's.
    std::function<QString(QLayout*)> search = [&](QLayout* l) -> QString {
        if (!l) return {};
        if (auto* grid = qobject_cast<QGridLayout*>(l)) {
            const int at = grid->indexOf(field);
            if (at >= 0) {
                int row = 0, column = 0, rows = 0, columns = 0;
                grid->getItemPosition(at, &row, &column, &rows, &columns);
                if (column > 0)
                    if (QLayoutItem* item = grid->itemAtPosition(row, column - 1))
                        if (auto* label = qobject_cast<QLabel*>(item->widget())) return label->text();
                return {};
            }
        }
        const int at = l->indexOf(field);
        if (at > 0)
            if (auto* label = qobject_cast<QLabel*>(l->itemAt(at - 1)->widget())) return label->text();
        if (at >= 0) return {};
        for (int i = 0; i < l->count(); ++i)
            if (const QString found = search(l->itemAt(i)->layout()); !found.isEmpty()) return found;
        return {};
    };
    return search(layout);
}

}  // namespace

QString fieldCaptionOf(const QWidget* field, const QString& fallback) {
    QString caption = labelTextOf(field);
    caption.remove(QRegularExpression(QStringLiteral("[\\s:\uFF1A]")));
    return caption.isEmpty() ? fallback : caption;
}

void TWZDateEdit::refuse() {
    told_ = lineEdit()->text();
    // The cursor first: a button pressed when the focus left drops its
    // press as it loses the focus, so the click does not follow.
    if (!hasFocus()) setFocus(Qt::OtherFocusReason);
    ShowInfoMsg(fieldCaptionOf(this, QStringLiteral("日期")) + QStringLiteral("'%1'不是有效的日期!").arg(told_));
}

namespace {

bool settleEach(const QList<TWZDateEdit*>& fields) {
    for (TWZDateEdit* field : fields) {
        if (!field || field->settle()) continue;
        field->refuse();
        return false;
    }
    return true;
}

}  // namespace

bool settleDateFields(QWidget* window) { return settleEach(window->findChildren<TWZDateEdit*>()); }

bool settleDateFields(std::initializer_list<QDateTimeEdit*> fields) {
    QList<TWZDateEdit*> dates;
    for (QDateTimeEdit* field : fields) dates.append(qobject_cast<TWZDateEdit*>(field));
    return settleEach(dates);
}

void TWZDateEdit::stepBy(int steps) {
    if (isReadOnly()) return;
    resync();
    const int section = typing_.section();
    const DateTyping::Result result = typing_.finish();
    apply(result);
    if (result == DateTyping::Refused) return;
    const QDate from = date();
    const QDate to = section == 0 ? from.addYears(steps) : section == 1 ? from.addMonths(steps) : from.addDays(steps);
    if (to.isValid() && to >= minimumDate() && to <= maximumDate()) commit(to);
    restart(section);
    if (hasFocus()) render();
}

QAbstractSpinBox::StepEnabled TWZDateEdit::stepEnabled() const {
    return isReadOnly() ? StepNone : (StepUpEnabled | StepDownEnabled);
}

QValidator::State TWZDateEdit::validate(QString& input, int& pos) const {
    if (!specialValueText().isEmpty() && input == specialValueText()) return QValidator::Acceptable;
    const QDate date = DateTyping::parse(input);
    if (date.isValid() && date >= minimumDate() && date <= maximumDate()) return QValidator::Acceptable;
    // Digits and separators may still become a date; nothing else is taken.
    static const QRegularExpression partial(
        QStringLiteral("^\\d{0,8}$|^\\d{0,4}[-/.]\\d{0,2}([-/.]\\d{0,2})?$"));
    return partial.match(input).hasMatch() ? QValidator::Intermediate : QValidator::Invalid;
}

void TWZDateEdit::fixup(QString&) const {
    // A text that forms no date is never made into a date nearby.
}

QDateTime TWZDateEdit::dateTimeFromText(const QString& text) const {
    if (!specialValueText().isEmpty() && text == specialValueText()) return startOfDay(minimumDate());
    if (const QDate date = DateTyping::parse(text); date.isValid()) return startOfDay(date);
    return startOfDay(date());
}

}  // namespace qv
