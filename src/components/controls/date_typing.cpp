#include "components/controls/date_typing.h"

#include <QRegularExpression>

namespace qv {

namespace {

constexpr int kLastSection = 2;

QString twoDigits(int n) { return QString::number(n).rightJustified(2, QLatin1Char('0')); }

}  // namespace

DateTyping::DateTyping() : minimum_(1, 1, 1), maximum_(9999, 12, 31) {}

void DateTyping::setRange(const QDate& minimum, const QDate& maximum) {
    minimum_ = minimum;
    maximum_ = maximum;
}

void DateTyping::show(const QDate& date, int section) {
    if (date.isValid())
        sections_ = {QString::number(date.year()).rightJustified(4, QLatin1Char('0')), twoDigits(date.month()),
                     twoDigits(date.day())};
    else
        sections_ = {QString(), QString(), QString()};
    current_ = qBound(0, section, kLastSection);
    typing_ = false;
    movedOn_ = false;
    before_.clear();
}

DateTyping::Result DateTyping::digit(int digit) {
    movedOn_ = false;
    if (!typing_) before_ = sections_[current_];
    const QString typed = (typing_ ? sections_[current_] : QString()) + QChar(u'0' + digit);
    bool whole = false;
    if (current_ == 0) {
        whole = typed.size() == 4;
    } else if (typed.size() == 1) {
        // A first digit that no second digit could follow is the whole month
        // (2 to 9) or day (4 to 9).
        whole = digit >= (current_ == 1 ? 2 : 4);
    } else {
        const int value = typed.toInt();
        if (value < 1 || value > (current_ == 1 ? 12 : 31)) return Refused;
        whole = true;
    }
    sections_[current_] = typed;
    typing_ = true;
    if (!whole) return Taken;
    const int was = current_;
    const Result result = complete(true);
    // The cursor moved on by itself: a separator or Right typed next only
    // confirms the move.
    if (result == Taken && current_ != was) movedOn_ = true;
    return result;
}

DateTyping::Result DateTyping::next() {
    if (movedOn_) {
        movedOn_ = false;
        return Ignored;
    }
    if (typing_) return complete(true);
    if (current_ == kLastSection) return Ignored;
    ++current_;
    return Taken;
}

DateTyping::Result DateTyping::previous() { return select(current_ - 1); }

DateTyping::Result DateTyping::select(int section) {
    movedOn_ = false;
    Result result = Taken;
    if (typing_) {
        result = complete(false);
        if (result == Refused) return result;
    }
    current_ = qBound(0, section, kLastSection);
    return result;
}

DateTyping::Result DateTyping::backspace() {
    movedOn_ = false;
    if (typing_) {
        QString& typed = sections_[current_];
        typed.chop(1);
        if (typed.isEmpty()) {
            typed = before_;
            typing_ = false;
        }
        return Taken;
    }
    if (current_ == 0) return Ignored;
    --current_;
    return Taken;
}

DateTyping::Result DateTyping::finish() {
    movedOn_ = false;
    if (typing_ && complete(false) == Refused) return Refused;
    if (isBlank()) return Taken;
    return date().isNull() ? Refused : Complete;
}

DateTyping::Result DateTyping::complete(bool moveOn) {
    QString& typed = sections_[current_];
    if (current_ > 0 && typed.size() == 1) typed.prepend(QLatin1Char('0'));
    typing_ = false;
    if (current_ == kLastSection) return date().isNull() ? Refused : Complete;
    if (!reachable(current_)) return Refused;
    if (moveOn) ++current_;
    return Taken;
}

bool DateTyping::reachable(int section) const {
    bool ok = false;
    const int year = sections_[0].toInt(&ok);
    if (!ok || year < 1 || year < minimum_.year() || year > maximum_.year()) return false;
    if (section == 0) return true;
    const int month = sections_[1].toInt(&ok);
    if (!ok || month < 1 || month > 12) return false;
    const QDate first(year, month, 1);
    return first.addMonths(1).addDays(-1) >= minimum_ && first <= maximum_;
}

QString DateTyping::text() const {
    return sections_[0] + QLatin1Char('-') + sections_[1] + QLatin1Char('-') + sections_[2];
}

bool DateTyping::isBlank() const {
    return sections_[0].isEmpty() && sections_[1].isEmpty() && sections_[2].isEmpty();
}

int DateTyping::sectionStart(int section) const {
    int at = 0;
    for (int i = 0; i < section; ++i) at += int(sections_[i].size()) + 1;
    return at;
}

QDate DateTyping::date() const {
    int parts[3];
    for (int i = 0; i < 3; ++i) {
        bool ok = false;
        parts[i] = sections_[i].toInt(&ok);
        if (!ok) return {};
    }
    const QDate date(parts[0], parts[1], parts[2]);
    if (!date.isValid() || date < minimum_ || date > maximum_) return {};
    return date;
}

int DateTyping::sectionAt(const QString& text, int position) {
    return qMin(kLastSection, int(text.left(position).count(QLatin1Char('-'))));
}

QDate DateTyping::parse(const QString& text) {
    static const QRegularExpression digitsOnly(QStringLiteral("^(\\d{4})(\\d{2})(\\d{2})$"));
    static const QRegularExpression separated(QStringLiteral("^(\\d{1,4})([-/.])(\\d{1,2})\\2(\\d{1,2})$"));
    const QString t = text.trimmed();
    QDate date;
    if (const QRegularExpressionMatch m = digitsOnly.match(t); m.hasMatch())
        date = QDate(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
    else if (const QRegularExpressionMatch m = separated.match(t); m.hasMatch())
        date = QDate(m.captured(1).toInt(), m.captured(3).toInt(), m.captured(4).toInt());
    return date.isValid() ? date : QDate();
}

}  // namespace qv
