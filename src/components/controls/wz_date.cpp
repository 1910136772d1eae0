/*
 * Keeps a date as three numbers with its own calendar arithmetic, and lays that date out as a
 * six-week month grid with week numbers. Setters and steps go through SetDate, which stores the
 * numbers and calls the virtual Change only when they differ. The grid type overrides Change to
 * decide whether the 42 cells must be laid out again, then finds the current cell and passes on to
 * OnChange, so a listener runs after the grid has been updated.
 */
#include "components/controls/wz_date.h"

#include <QLocale>
#include <cmath>
#include <cstdlib>

namespace qv {

namespace {

// Sunday 1 .. Saturday 7.
int sundayFirstDayOfWeek(const QDate& d) { return d.dayOfWeek() % 7 + 1; }

}  // namespace

TwzDate::TwzDate(const QString& shortDateFormat) {
    order_ = 0;
    for (const QChar ch : shortDateFormat) {
        const QChar c = ch.toLower();
        if (c == QLatin1Char('d')) { order_ = 0; break; }
        if (c == QLatin1Char('m')) { order_ = 1; break; }
        if (c == QLatin1Char('y')) { order_ = 2; break; }
    }
    // The first character that is no letter wins; a format of letters alone keeps the default
    // separator.
    for (const QChar ch : shortDateFormat)
        if (!ch.isLetter()) {
            separator_ = ch;
            break;
        }
    const QDate t = QDate::currentDate();
    year_ = t.year();
    month_ = t.month();
    day_ = t.day();
}

int TwzDate::daysIn(int year, int month) {
    static const int table[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (month < 1 || month > 12) return 0;
    // Century years are leap only when divisible by 400: February has 29 days in 2000 but 28 in
    // 1900.
    const bool leap = year % 4 == 0 && (year % 100 != 0 || year % 400 == 0);
    return month == 2 && leap ? 29 : table[month - 1];
}

int TwzDate::DaysInMonth(int month) const { return daysIn(year_, month); }

QDate TwzDate::GetDate() const {
    if (year_ == 0 || month_ < 1 || month_ > 12 || day_ < 1 || day_ > 31) return QDate();
    return QDate(year_, month_, day_);
}

void TwzDate::SetDate(const QDate& date) {
    int y = 0, m = 0, d = 0;
    // Years outside what the three numbers hold make the date empty.
    if (date.isValid() && date.year() >= 1 && date.year() <= 9999) {
        y = date.year();
        m = date.month();
        d = date.day();
    }
    if (y == year_ && m == month_ && d == day_) return;
    // The numbers are stored before Change() because overrides and listeners read them back
    // through the getters.
    year_ = y;
    month_ = m;
    day_ = d;
    Change();
}

void TwzDate::normalise(int& year, int& month, int& day) {
    if (month < 1) {
        month = 12;
        --year;
    } else if (month > 12) {
        month = 1;
        ++year;
    }
    const int dim = daysIn(year, month);
    if (day > dim) day = dim;
    if (day < 1) day = 1;
}

void TwzDate::SetYear(int year) {
    if (year == year_) return;
    // The missing parts of an empty date count as 1, and normalise shortens the day: 29 February
    // 2024 set to 2023 becomes 28 February.
    int y = year, m = month_ ? month_ : 1, d = day_ ? day_ : 1;
    normalise(y, m, d);
    SetDate(QDate(y, m, d));
}

void TwzDate::SetMonth(int month) {
    if (month == month_) return;
    int y = year_ ? year_ : stepBase().year(), m = month, d = day_ ? day_ : 1;
    normalise(y, m, d);
    SetDate(QDate(y, m, d));
}

QDate TwzDate::stepBase() const { return QDate::currentDate(); }

void TwzDate::step(int years, int months, int days, bool rollOver) {
    const QDate base = isEmpty() ? stepBase() : GetDate();
    int y = base.year() + years + months / 12;
    // The remainder keeps the sign of months, so one correction by 12 is enough: January with -1
    // gives 0, which becomes December of the year before.
    int m = base.month() + months % 12;
    if (m < 1) {
        m += 12;
        --y;
    } else if (m > 12) {
        m -= 12;
        ++y;
    }
    int d = base.day() + days;
    // A day of 0 or less counts back from the end of the month before: 3 March 2023 less 7 gives
    // -4, and 28 - 4 is 24 February.
    while (d < 1) {
        if (--m < 1) {
            m = 12;
            --y;
        }
        d = daysIn(y, m) - std::abs(d);
    }
    if (rollOver) {
        while (d > daysIn(y, m)) {
            d -= daysIn(y, m);
            if (++m > 12) {
                m = 1;
                ++y;
            }
        }
    } else if (d > daysIn(y, m)) {
        d = daysIn(y, m);
    }
    SetDate(QDate(y, m, d));
}

void TwzDate::AddDays(int n) {
    const QDate base = isEmpty() ? stepBase() : GetDate();
    SetDate(base.addDays(n));
}

QString TwzDate::ToText() const {
    const QString y = QString::number(year_), m = QString::number(month_), d = QString::number(day_);
    QStringList parts;
    switch (order_) {
        case 0: parts = {d, m, y}; break;
        case 1: parts = {m, d, y}; break;
        default: parts = {y, m, d}; break;
    }
    return parts.join(separator_);
}

void TwzDate::Change() {
    if (OnChange) OnChange();
}

TWZCalendarDate::TWZCalendarDate(const QString& shortDateFormat, std::function<QDate()> today)
    : TwzDate(shortDateFormat), today_(std::move(today)) {
    // SetDate does nothing if the base constructor already stored this same day, so the grid is
    // laid out explicitly afterwards.
    const QDate t = this->today();
    SetDate(t);
    Layout();
    currentCell_ = CellOfDate();
}

QDate TWZCalendarDate::today() const { return today_ ? today_() : QDate::currentDate(); }

void TWZCalendarDate::SetStartOfWeek(int day) {
    if (day < 0 || day > 6 || day == startOfWeek_) return;
    startOfWeek_ = day;
    Layout();
    // The date stays the same here, so Change does not run and the cell has to be found again by
    // hand.
    currentCell_ = CellOfDate();
}

void TWZCalendarDate::Layout() {
    const QDate date = isEmpty() ? today() : GetDate();
    const int year = date.year(), month = date.month();
    const QDate first(year, month, 1);
    // The column of the 1st, brought into 1..7. For March 2024 with weeks from Monday, the 1st is
    // a Friday: 6 - 0 - 1 = 5, so lastIndex_ is 31 + 5 - 1 = 35.
    firstIndex_ = sundayFirstDayOfWeek(first) - startOfWeek_ - 1;
    if (firstIndex_ < 1) firstIndex_ += 7;
    const int dim = daysIn(year, month);
    lastIndex_ = dim + firstIndex_ - 1;

    int py = year, pm = month - 1, pd = 1;
    normalise(py, pm, pd);
    const int prevDays = daysIn(py, pm);
    const int start = prevDays - firstIndex_ + 2;
    // When the 1st fills cell 1, start would be one past the previous month's end, so the 1st
    // itself is used. In March 2024 it is 29 - 5 + 2 = 26 February.
    firstCellDate_ = firstIndex_ == 1 ? first : QDate(py, pm, start);

    for (int i = 1; i <= 42; ++i) {
        if (i < firstIndex_)
            days_[i - 1] = i + prevDays - firstIndex_ + 1;
        else if (i > lastIndex_)
            days_[i - 1] = i - lastIndex_;
        else
            days_[i - 1] = i - firstIndex_ + 1;
    }

    // The program's own week numbers: counted from 1 January of the date's
    // year and starting again once a count of days passes 365.
    const qint64 offset = QDate(year, 1, 1).daysTo(firstCellDate_);
    weeks_[0] = static_cast<int>(std::nearbyint(offset / 7.0)) + 1;
    quint16 count = static_cast<quint16>(offset + 7);
    if (count > 365) {
        weeks_[0] = 1;
        count = 0;
    }
    // At each check count is the distance of this row's first cell from 1 January. December 2025
    // from Monday starts at 334, giving 49 to 53; the sixth row is at 369 and gets 1.
    for (int row = 1; row < 6; ++row) {
        if (count > 365) {
            weeks_[row] = 1;
            count = 0;
        } else {
            weeks_[row] = weeks_[row - 1] + 1;
        }
        count = static_cast<quint16>(count + 7);
    }

    const qint64 t = firstCellDate_.daysTo(today()) + 1;
    todayCell_ = t >= 1 && t <= 42 ? static_cast<int>(t) : -1;
}

int TWZCalendarDate::CellOfDate(const QDate& date) const {
    if (!date.isValid() || !firstCellDate_.isValid()) return -1;
    const qint64 c = firstCellDate_.daysTo(date) + 1;
    return c >= 1 && c <= 42 ? static_cast<int>(c) : -1;
}

int TWZCalendarDate::CellKind(int cell) const {
    if (cell < firstIndex_) return -1;
    if (cell > lastIndex_) return 1;
    return 0;
}

int TWZCalendarDate::WeekdayOfCell(int cell) const {
    // Cell 1 with weeks from Monday gives 1 + 0 + 6 = 7, reduced to 0; cell 7 gives 6, Sunday.
    int w = cell % 7 + startOfWeek_ + 6;
    while (w > 6) w -= 7;
    return w;
}

void TWZCalendarDate::SelectCell(int cell) {
    if (cell != currentCell_ && cell < 43) AddDays(cell - currentCell_);
}

void TWZCalendarDate::Change() {
    relaid_ = false;
    const int cell = CellOfDate();
    bool rebuild = false;
    // A forced layout is used up by one change. Otherwise the grid follows the date out of its
    // month, or, with keepMonth_, only when the date leaves all 42 cells.
    if (forceLayout_) {
        forceLayout_ = false;
        rebuild = true;
    } else if (!keepMonth_) {
        rebuild = cell < firstIndex_ || cell > lastIndex_;
    } else {
        rebuild = cell < 1;
    }
    // An empty date has cell -1 and would ask for a rebuild, but the last grid is kept.
    if (rebuild && !isEmpty()) {
        Layout();
        relaid_ = true;
    }
    // Looked up again because Layout may have moved the first cell.
    currentCell_ = CellOfDate();
    TwzDate::Change();
}

void TWZCalendarDate::SetMonth(int month) {
    forceLayout_ = true;
    TwzDate::SetMonth(month);
    // SetDate skips Change when the date stays the same, so the flag is cleared here too, or it
    // would force a layout on a later, unrelated change.
    forceLayout_ = false;
}

void TWZCalendarDate::moveToGridMonth() {
    // A date shown in the cells of the month before or after steps from the
    // month of the grid, not from its own.
    const int kind = CellKind(currentCell_);
    if (kind == 0 || isEmpty()) return;
    // Kind is -1 before the month and 1 after it: 31 December 2024 in the grid of January 2025
    // gives month 13, which normalise turns into 31 January 2025.
    int y = Year(), m = Month() - kind, d = Day();
    normalise(y, m, d);
    const bool force = forceLayout_;
    // The listener is set aside during this intermediate move, so it hears only of the final date.
    // Change clears forceLayout_, hence the saved copy.
    auto onChange = std::move(OnChange);
    OnChange = nullptr;
    SetDate(QDate(y, m, d));
    OnChange = std::move(onChange);
    forceLayout_ = force;
}

void TWZCalendarDate::PrevMonth() {
    if (keepMonth_) moveToGridMonth();
    forceLayout_ = true;
    TwzDate::PrevMonth();
    forceLayout_ = false;
}

void TWZCalendarDate::NextMonth() {
    if (keepMonth_) moveToGridMonth();
    forceLayout_ = true;
    TwzDate::NextMonth();
    forceLayout_ = false;
}

// The locale is fixed, so the names do not follow the system language. Qt numbers Sunday as 7,
// which therefore comes first in the list.
QStringList ShortDayNames() {
    const QLocale chinese(QLocale::Chinese, QLocale::China);
    QStringList names;
    // Sunday first, as 1 to 7 December 1901 ran.
    for (int d : {7, 1, 2, 3, 4, 5, 6}) names << chinese.dayName(d, QLocale::ShortFormat);
    return names;
}

}  // namespace qv
