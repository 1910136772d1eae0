/*
 * Exercises a date value that can be stepped, formatted and emptied, and a calendar value that
 * spreads one month over a grid of 42 cells numbered from 1. The tests set a date, apply a step or
 * setter, and read back the date or the cell layout derived from it. Calendar objects also take a
 * function that supplies today's date, so results do not depend on the day of the run. Expected
 * values concentrate on month ends, leap years and year boundaries.
 */
#include <gtest/gtest.h>

#include "components/controls/wz_date.h"

using namespace qv;

namespace {

QDate d(int y, int m, int day) { return QDate(y, m, day); }

}  // namespace

TEST(DateValueTest, SteppingByDaysWeeksMonthsAndYears) {
    struct Case {
        const char* what;
        QDate from;
        // A pointer to member lets one table drive all the step methods, so a new case needs only
        // a new row.
        void (TwzDate::*step)();
        QDate to;
    };
    // Month and year steps clamp the day to the length of the target month instead of spilling
    // over: 31 March 2023 back one month gives 28 February, not 3 March. Day and week steps count
    // real days, so 31 December 2023 plus a week is 7 January 2024.
    const Case cases[] = {
        {"31 Jan + month, leap", d(2024, 1, 31), &TwzDate::NextMonth, d(2024, 2, 29)},
        {"31 Jan + month", d(2023, 1, 31), &TwzDate::NextMonth, d(2023, 2, 28)},
        {"31 Mar - month", d(2023, 3, 31), &TwzDate::PrevMonth, d(2023, 2, 28)},
        {"29 Feb + year", d(2024, 2, 29), &TwzDate::NextYear, d(2025, 2, 28)},
        {"29 Feb - year", d(2024, 2, 29), &TwzDate::PrevYear, d(2023, 2, 28)},
        {"1 Mar - day, leap", d(2024, 3, 1), &TwzDate::PrevDay, d(2024, 2, 29)},
        {"1 Mar - day", d(2023, 3, 1), &TwzDate::PrevDay, d(2023, 2, 28)},
        {"31 Dec + day", d(2023, 12, 31), &TwzDate::NextDay, d(2024, 1, 1)},
        {"31 Dec + week", d(2023, 12, 31), &TwzDate::NextWeek, d(2024, 1, 7)},
        {"3 Jan - week", d(2024, 1, 3), &TwzDate::PrevWeek, d(2023, 12, 27)},
        {"15 Jan - month", d(2024, 1, 15), &TwzDate::PrevMonth, d(2023, 12, 15)},
        {"15 Dec + month", d(2023, 12, 15), &TwzDate::NextMonth, d(2024, 1, 15)},
    };
    for (const Case& c : cases) {
        TwzDate date;
        date.SetDate(c.from);
        (date.*c.step)();
        EXPECT_EQ(date.GetDate(), c.to) << c.what;
    }
}

TEST(DateValueTest, TextFollowsTheShortDateFormat) {
    struct Case {
        const char* format;
        const char* text;
    };
    // The format decides the order of the parts and the separator, but not the padding or the
    // year's length: 5 March 2024 under MM and dd gives 3 and 5 without zeros, and yy still gives
    // 2024.
    const Case cases[] = {{"yyyy-MM-dd", "2024-3-5"}, {"dd/MM/yyyy", "5/3/2024"}, {"M.d.yy", "3.5.2024"}};
    for (const Case& c : cases) {
        TwzDate date(QString::fromLatin1(c.format));
        date.SetDate(d(2024, 3, 5));
        EXPECT_EQ(date.ToText(), QString::fromLatin1(c.text)) << c.format;
    }
}

TEST(DateValueTest, EmptyDateAndChangeNotices) {
    TwzDate date;
    int changes = 0;
    date.OnChange = [&] { ++changes; };
    date.SetDate(d(2024, 5, 6));
    EXPECT_EQ(changes, 1);
    // Setting the date already held must not notify, so the count stays at 1.
    date.SetDate(d(2024, 5, 6));
    EXPECT_EQ(changes, 1);
    // An invalid QDate empties the value. That counts as a change, and Year() then reads 0 instead
    // of failing.
    date.SetDate(QDate());
    EXPECT_TRUE(date.isEmpty());
    EXPECT_FALSE(date.GetDate().isValid());
    EXPECT_EQ(date.Year(), 0);
    EXPECT_EQ(changes, 2);
    date.SetDate(d(2024, 5, 31));
    date.SetMonth(6);  // the day is kept within June
    EXPECT_EQ(date.GetDate(), d(2024, 6, 30));
    // Only the year moves here, because 30 June exists in 2023 as well.
    date.SetYear(2023);
    EXPECT_EQ(date.GetDate(), d(2023, 6, 30));
}

TEST(CalendarDateTest, MonthLayout) {
    const auto today = [] { return d(2024, 4, 10); };
    // April 2024 starts on a Monday: no cells of March.
    TWZCalendarDate april(QStringLiteral("yyyy-MM-dd"), today);
    april.SetDate(d(2024, 4, 15));
    // The first index is the cell of the 1st, and the last index is that plus the month's length
    // minus one: 1 + 30 - 1 = 30. Later cells run into the next month, so cell 42 shows 42 - 30 =
    // 12 May.
    EXPECT_EQ(april.FirstIndex(), 1);
    EXPECT_EQ(april.LastIndex(), 30);
    EXPECT_EQ(april.FirstCellDate(), d(2024, 4, 1));
    EXPECT_EQ(april.DayOfCell(1), 1);
    EXPECT_EQ(april.DayOfCell(30), 30);
    EXPECT_EQ(april.DayOfCell(31), 1);
    EXPECT_EQ(april.DayOfCell(42), 12);
    EXPECT_EQ(april.TodayCell(), 10);
    EXPECT_EQ(april.CellOfDate(), 15);

    // March 2024 starts on a Friday.
    TWZCalendarDate march(QStringLiteral("yyyy-MM-dd"), today);
    march.SetDate(d(2024, 3, 20));
    // With Monday first, Friday is the fifth column, so the 1st sits in cell 5 and the 31st in
    // cell 5 + 31 - 1 = 35. The four cells before it reach back to 26 February.
    EXPECT_EQ(march.FirstIndex(), 5);
    EXPECT_EQ(march.LastIndex(), 35);
    EXPECT_EQ(march.FirstCellDate(), d(2024, 2, 26));
    const int firstRow[] = {26, 27, 28, 29, 1, 2, 3};
    for (int i = 0; i < 7; ++i) EXPECT_EQ(march.DayOfCell(i + 1), firstRow[i]) << i;
    // The kind is -1 for a cell before the month, 0 inside it and 1 after it; cells 4, 5 and 36
    // sit on either side of those borders.
    EXPECT_EQ(march.CellKind(4), -1);
    EXPECT_EQ(march.CellKind(5), 0);
    EXPECT_EQ(march.CellKind(36), 1);
    EXPECT_EQ(march.DayOfCell(42), 7);
    EXPECT_EQ(march.TodayCell(), -1);  // 10 April lies past the 42 cells
    // Weekdays Monday..Sunday; a week starting on Sunday shifts them.
    EXPECT_EQ(march.WeekdayOfCell(1), 0);
    EXPECT_EQ(march.WeekdayOfCell(7), 6);
    // Start days count from Monday as 0, so 6 is Sunday. The layout follows without another
    // SetDate: Friday becomes the sixth column and cell 1 moves back to 25 February.
    march.SetStartOfWeek(6);
    EXPECT_EQ(march.WeekdayOfCell(1), 6);
    EXPECT_EQ(march.FirstIndex(), 6);
    EXPECT_EQ(march.FirstCellDate(), d(2024, 2, 25));
}

TEST(CalendarDateTest, WeekNumbersAcrossTheYearEnd) {
    const auto today = [] { return d(2024, 1, 1); };
    TWZCalendarDate dec(QStringLiteral("yyyy-MM-dd"), today);
    dec.SetDate(d(2023, 12, 15));
    // Cell 1 is Monday 27 November: 330 days after 1 January, row 1 is
    // week round(330 / 7) + 1 = 48; the count reaches 365 in row 6 without
    // passing it.
    EXPECT_EQ(dec.FirstCellDate(), d(2023, 11, 27));
    const int weeks[] = {48, 49, 50, 51, 52, 53};
    for (int row = 1; row <= 6; ++row) EXPECT_EQ(dec.WeekOfRow(row), weeks[row - 1]) << row;

    // January 2023 begins in the cells of December 2022 (a negative offset).
    TWZCalendarDate jan(QStringLiteral("yyyy-MM-dd"), today);
    jan.SetDate(d(2023, 1, 10));
    EXPECT_EQ(jan.FirstCellDate(), d(2022, 12, 26));
    EXPECT_EQ(jan.WeekOfRow(1), 0);  // round(-6 / 7) + 1
    // Row 2 starts on 2 January, so the count goes from 0 to 1 as the new year's first full week
    // begins.
    EXPECT_EQ(jan.WeekOfRow(2), 1);
    EXPECT_EQ(jan.WeekOfRow(6), 5);

    // December 2024 with the week starting on Saturday: cell 1 is 30
    // November, 334 days in; the count passes 365 before row 6, which
    // restarts at 1.
    TWZCalendarDate late(QStringLiteral("yyyy-MM-dd"), today);
    late.SetStartOfWeek(5);
    late.SetDate(d(2024, 12, 10));
    EXPECT_EQ(late.FirstCellDate(), d(2024, 11, 30));
    // Row 5 starts on 28 December, 362 days in, and is still week 53. Row 6 starts on 4 January,
    // 334 + 35 = 369 days in, hence the 1.
    const int lateWeeks[] = {49, 50, 51, 52, 53, 1};
    for (int row = 1; row <= 6; ++row) EXPECT_EQ(late.WeekOfRow(row), lateWeeks[row - 1]) << row;
}

TEST(CalendarDateTest, KeepMonthDecidesWhenTheGridMoves) {
    const auto today = [] { return d(2024, 3, 1); };
    TWZCalendarDate cal(QStringLiteral("yyyy-MM-dd"), today);
    cal.SetDate(d(2024, 3, 31));
    // With the month not kept, stepping from 31 March to 1 April lays the grid out again for
    // April.
    cal.NextDay();
    EXPECT_TRUE(cal.Relaid());
    EXPECT_EQ(cal.FirstCellDate(), d(2024, 4, 1));

    cal.setKeepMonth(true);
    // Puts the grid back on March before its last day is chosen, so that the following step leaves
    // the displayed month.
    cal.SetMonth(3);
    cal.SetDate(d(2024, 3, 31));
    cal.NextDay();  // 1 April stays in March's grid
    EXPECT_FALSE(cal.Relaid());
    EXPECT_EQ(cal.CellOfDate(), 36);
    EXPECT_EQ(cal.CellKind(cal.CurrentCell()), 1);
    // The next month steps from the grid's month.
    cal.NextMonth();
    // Counting from the date itself would give 1 May. Counting from March gives 1 April, the date
    // already held, yet the grid still has to move.
    EXPECT_EQ(cal.GetDate(), d(2024, 4, 1));
    EXPECT_TRUE(cal.Relaid());
    EXPECT_EQ(cal.FirstIndex(), 1);

    cal.SelectCell(3);
    EXPECT_EQ(cal.GetDate(), d(2024, 4, 3));
}
