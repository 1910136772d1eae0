#include "components/controls/wz_date_edit_widget.h"

#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QRegularExpression>
#include <QSignalBlocker>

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
        before_ = date();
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
    apply(typing_.select(DateTyping::sectionAt(lineEdit()->text(), position)));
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
        apply(typing_.digit(digit));
        return;
    }
    if (!c.isNull() && isSeparator(c)) {
        apply(typing_.next());
        return;
    }
    switch (event->key()) {
    case Qt::Key_Right:
        apply(typing_.next());
        return;
    case Qt::Key_Left:
        apply(typing_.previous());
        return;
    case Qt::Key_Home:
        apply(typing_.select(0));
        return;
    case Qt::Key_End:
        apply(typing_.select(kDay));
        return;
    case Qt::Key_Backspace:
        apply(typing_.backspace());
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
    QDateEdit::focusInEvent(event);
    fileKeysFirst();
    const Qt::FocusReason reason = event->reason();
    const bool back = reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason;
    restart(back ? typing_.section() : 0);
    // A click puts the cursor into the section clicked, when released.
    if (reason != Qt::MouseFocusReason) render();
}

void TWZDateEdit::focusOutEvent(QFocusEvent* event) {
    resync();
    apply(typing_.finish());
    before_ = date();
    QDateEdit::focusOutEvent(event);
}

void TWZDateEdit::showEvent(QShowEvent* event) {
    QDateEdit::showEvent(event);
    fileKeysFirst();
}

bool TWZDateEdit::focusNextPrevChild(bool next) { return QWidget::focusNextPrevChild(next); }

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
