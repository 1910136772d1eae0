#pragma once

#include <QDate>
#include <QString>
#include <QStringList>
#include <array>
#include <functional>

namespace qv {

// The controls library's date value: year, month and day as three numbers
// (year 0 is the empty date), stepping by days, weeks, months and years, a
// change notification and a text form in the order of the short date format.
class TwzDate {
public:
    // Today; the order of the text form is taken from the short date format
    // (the first of the letters d, m, y in it).
    explicit TwzDate(const QString& shortDateFormat = QStringLiteral("yyyy-MM-dd"));
    virtual ~TwzDate() = default;

    int Year() const { return year_; }
    int Month() const { return month_; }
    int Day() const { return day_; }
    bool isEmpty() const { return year_ == 0; }
    // 0 day first, 1 month first, 2 year first.
    int dateOrder() const { return order_; }

    // The date, or an invalid date while empty.
    QDate GetDate() const;
    // An invalid date empties the value; the same date again changes nothing.
    void SetDate(const QDate& date);
    void SetYear(int year);
    virtual void SetMonth(int month);

    void PrevDay() { step(0, 0, -1, false); }
    void NextDay() { step(0, 0, 1, true); }
    void PrevWeek() { step(0, 0, -7, false); }
    void NextWeek() { step(0, 0, 7, true); }
    virtual void PrevMonth() { step(0, -1, 0, false); }
    virtual void NextMonth() { step(0, 1, 0, false); }
    void PrevYear() { step(-1, 0, 0, false); }
    void NextYear() { step(1, 0, 0, false); }
    void AddDays(int n);

    // Days of the month in the date's own year.
    int DaysInMonth(int month) const;
    static int daysIn(int year, int month);
    // The three numbers without leading zeros, joined by the separator of
    // the short date format, in the date order.
    QString ToText() const;

    std::function<void()> OnChange;

protected:
    virtual void Change();
    // Year, month and day moved by the amounts; without roll-over a day past
    // the month's end becomes its last day.
    void step(int years, int months, int days, bool rollOver);
    // Month 0 is December of the year before, 13 January of the next (one
    // step only); the day is kept within the month.
    static void normalise(int& year, int& month, int& day);
    // The date an empty value steps from.
    virtual QDate stepBase() const;

private:
    int year_ = 0, month_ = 0, day_ = 0;
    int order_ = 2;
    QChar separator_ = QLatin1Char('-');
};

// A date laid out as one month of 6 weeks by 7 days (cells 1..42), with the
// week numbers of the rows and the cell of today.
class TWZCalendarDate : public TwzDate {
public:
    explicit TWZCalendarDate(const QString& shortDateFormat = QStringLiteral("yyyy-MM-dd"),
                             std::function<QDate()> today = nullptr);

    // 0 Monday .. 6 Sunday.
    int StartOfWeek() const { return startOfWeek_; }
    void SetStartOfWeek(int day);
    bool KeepMonth() const { return keepMonth_; }
    void setKeepMonth(bool on) { keepMonth_ = on; }
    void forceLayout() { forceLayout_ = true; }

    QDate FirstCellDate() const { return firstCellDate_; }
    int FirstIndex() const { return firstIndex_; }
    int LastIndex() const { return lastIndex_; }
    // Day number shown in cell 1..42.
    int DayOfCell(int cell) const { return cell >= 1 && cell <= 42 ? days_[cell - 1] : 0; }
    const std::array<int, 42>& days() const { return days_; }
    // Week number of row 1..6.
    int WeekOfRow(int row) const { return row >= 1 && row <= 6 ? weeks_[row - 1] : 0; }
    bool Relaid() const { return relaid_; }
    int CurrentCell() const { return currentCell_; }
    int TodayCell() const { return todayCell_; }

    int CellOfDate(const QDate& date) const;
    int CellOfDate() const { return CellOfDate(GetDate()); }
    // -1 previous month, 0 the month, 1 next month.
    int CellKind(int cell) const;
    // 0..6, Monday..Sunday.
    int WeekdayOfCell(int cell) const;
    void SelectCell(int cell);
    QDate today() const;
    // Rebuilds the layout for the date's month.
    void Layout();

    void SetMonth(int month) override;
    void PrevMonth() override;
    void NextMonth() override;

protected:
    void Change() override;

private:
    void moveToGridMonth();

    std::function<QDate()> today_;
    int startOfWeek_ = 0;
    QDate firstCellDate_;
    int firstIndex_ = 1;
    int lastIndex_ = 1;
    std::array<int, 42> days_{};
    std::array<int, 6> weeks_{};
    bool relaid_ = false;
    bool keepMonth_ = false;
    bool forceLayout_ = false;
    int currentCell_ = -1;
    int todayCell_ = -1;
};

// Short names of the days, Sunday to Saturday.
QStringList ShortDayNames();

}  // namespace qv
