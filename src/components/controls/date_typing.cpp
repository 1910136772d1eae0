/*
 * Turns single keys into a year-month-day text and decides after each one whether a date can still
 * come of it. Typed digits and separators go through runKey, which applies them with step and,
 * when they stop fitting, replays the whole run from the year. Cursor moves, backspace and finish
 * end the run first and then work on the same sections. A filled section passes through complete,
 * which pads it and checks it against the range, while date gives the final verdict on all three.
 */
#include "components/controls/date_typing.h"

#include <QRegularExpression>

#include "foundation/common.h"

namespace qv {

namespace {

constexpr int kLastSection = 2;

QString twoDigits(int n) { return QString::number(n).rightJustified(2, QLatin1Char('0')); }

}  // namespace

DateTyping::DateTyping() : minimum_(1, 1, 1), maximum_(9999, 12, 31) {}

// Both ends must be valid dates: a null maximum has year 0, and reachable would then refuse every
// year. Sections already shown are not checked again until the next key or finish.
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
    endRun();
}

DateTyping::State DateTyping::state() const { return {sections_, current_, typing_, movedOn_, before_}; }

// The run is left untouched on purpose: runKey calls this in the middle of a replay and still
// needs run_ afterwards.
void DateTyping::setState(const State& s) {
    sections_ = s.sections;
    current_ = s.current;
    typing_ = s.typing;
    movedOn_ = s.movedOn;
    before_ = s.before;
}

// typing_ and movedOn_ survive, so a Right pressed just after the cursor moved on by itself is
// still absorbed by stepNext.
void DateTyping::endRun() {
    run_.clear();
    runFromYear_ = false;
    runDayDone_ = false;
}

DateTyping::Result DateTyping::digit(int digit) { return runKey(QChar(u'0' + digit)); }

DateTyping::Result DateTyping::separator() { return runKey(QLatin1Char('-')); }

DateTyping::Result DateTyping::step(QChar key) {
    return key == QLatin1Char('-') ? stepNext() : stepDigit(key.digitValue());
}

// With the cursor in the day of a January date, "2027" first reads "20" as the 20th; the next "2"
// no longer fits, so "202" is replayed as the start of a year and "7" completes it.
DateTyping::Result DateTyping::runKey(QChar key) {
    if (run_.isEmpty()) {
        runStart_ = state();
        runFromYear_ = current_ == 0;
        runDayDone_ = false;
    }
    run_ += key;
    if (!runFromYear_) {
        // A key after the day was complete does not fit the sections the
        // run began in either.
        const Result result = runDayDone_ ? Refused : step(key);
        if (result == Complete) runDayDone_ = true;
        if (result != Refused) return result;
        // Read the run as typed from the year: a whole date typed wherever
        // the cursor stood.
        State start = runStart_;
        // A run can begin in a half-typed section, after a backspace for instance; the replay
        // needs the value that stood there before.
        if (start.typing) start.sections[start.current] = start.before;
        start.current = 0;
        start.typing = false;
        start.movedOn = false;
        start.before.clear();
        setState(start);
        runFromYear_ = true;
        Result last = Ignored;
        for (const QChar k : run_) {
            last = step(k);
            if (last == Refused) break;
        }
        if (last == Refused || last == Complete) endRun();
        // The replay has rewritten the sections even if its last key was absorbed, so Ignored
        // would wrongly report an unchanged text.
        return last == Ignored ? Taken : last;
    }
    const Result result = step(key);
    // A whole date typed ends the run: what is typed next starts another
    // in the day.
    if (result == Refused || result == Complete) endRun();
    return result;
}

DateTyping::Result DateTyping::stepDigit(int digit) {
    movedOn_ = false;
    // The first digit replaces the section's old text instead of extending it; backspace can bring
    // that text back from before_.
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
        // Refusing before the section is stored keeps the first digit: "1" then "3" as a month
        // leaves "1" waiting for 0, 1 or 2.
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
    endRun();
    return stepNext();
}

DateTyping::Result DateTyping::stepNext() {
    if (movedOn_) {
        movedOn_ = false;
        return Ignored;
    }
    if (typing_) return complete(true);
    if (current_ == kLastSection) return Ignored;
    ++current_;
    return Taken;
}

// From the year this asks for section -1, which select clamps to 0; a half-typed year is still
// completed.
DateTyping::Result DateTyping::previous() { return select(current_ - 1); }

DateTyping::Result DateTyping::select(int section) {
    endRun();
    movedOn_ = false;
    Result result = Taken;
    if (typing_) {
        // No automatic move here, since the target section is set below; on a refusal the cursor
        // stays where it is.
        result = complete(false);
        if (result == Refused) return result;
    }
    current_ = qBound(0, section, kLastSection);
    return result;
}

DateTyping::Result DateTyping::backspace() {
    endRun();
    movedOn_ = false;
    if (typing_) {
        QString& typed = sections_[current_];
        typed.chop(1);
        // Deleting the only typed digit restores the old value: "05" overtyped with "1" becomes
        // "05" again. With nothing being typed, backspace only moves one section left.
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
    endRun();
    movedOn_ = false;
    if (typing_ && complete(false) == Refused) return Refused;
    if (isBlank()) return Taken;
    return date().isNull() ? Refused : Complete;
}

// The year is not padded, so "27" ended by a separator stays year 27. A refusal rolls nothing
// back: the section keeps its padded text.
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
    // The month passes if it overlaps the range: with a minimum of 2027-03-15, March is reachable
    // and February is not. The day section is not looked at, as it may still be retyped.
    return first.addMonths(1).addDays(-1) >= minimum_ && first <= maximum_;
}

QString DateTyping::text() const {
    return sections_[0] + QLatin1Char('-') + sections_[1] + QLatin1Char('-') + sections_[2];
}

bool DateTyping::isBlank() const {
    return sections_[0].isEmpty() && sections_[1].isEmpty() && sections_[2].isEmpty();
}

// Offsets follow the current lengths: the month starts at 5 in "2027-01-05" but at 3 in
// "20-01-05".
int DateTyping::sectionStart(int section) const {
    int at = 0;
    for (int i = 0; i < section; ++i) at += int(sections_[i].size()) + 1;
    return at;
}

// Unfinished sections count as they stand, so a day of "1" already gives the 1st while a second
// digit is awaited.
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

// A position just before a separator belongs to the section on its left: in "2027-01-05", 4 is the
// year and 5 the month.
int DateTyping::sectionAt(const QString& text, int position) {
    return qMin(kLastSection, int(text.left(position).count(QLatin1Char('-'))));
}

QDate DateTyping::parse(const QString& text) {
    static const QRegularExpression digitsOnly(QStringLiteral("^(\\d{4})(\\d{2})(\\d{2})$"));
    // The back-reference demands the same separator twice, so "2027-1/5" gives no date. Short
    // years are taken literally, and the range is not applied here.
    static const QRegularExpression separated(QStringLiteral("^(\\d{1,4})([-/.])(\\d{1,2})\\2(\\d{1,2})$"));
    // Full-width digits and separators, as a Chinese input method types
    // them, are the same date.
    const QString t = HalfWidthFigure(text).replace(QChar(0xFF0F), QLatin1Char('/')).trimmed();
    QDate date;
    if (const QRegularExpressionMatch m = digitsOnly.match(t); m.hasMatch())
        date = QDate(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
    else if (const QRegularExpressionMatch m = separated.match(t); m.hasMatch())
        date = QDate(m.captured(1).toInt(), m.captured(3).toInt(), m.captured(4).toInt());
    return date.isValid() ? date : QDate();
}

}  // namespace qv
