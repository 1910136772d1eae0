#pragma once

#include <QString>
#include <QVariant>

namespace qv {

// Rounds to `decimals` places, halves away from zero. The product and the
// half are formed in extended precision and stored as a double before
// truncation, so RoundTo(0, 0.49999999999999994) is 1 and RoundTo(2, 1.005)
// is 1.00 (the double nearest 1.005 lies below it).
double RoundTo(int decimals, double value);
// Rounds to `decimals` places with a half going to the even neighbour
// (2.5 -> 2, 3.5 -> 4 at 0 places).
double RoundHalfEven(int decimals, double value);

// True when every character is a digit 0-9; true for the empty text.
bool IsAllDigits(const QString& text);

// "0" for 0 decimals, "0.00" for 2, "0." for a negative count.
QString DecimalMask(int decimals);

// A number as shown to users: up to 15 significant digits, no grouping, no
// trailing zeros, no exponent for ordinary magnitudes.
QString formatNumber(double value);
// A number with a fixed number of decimals (for amounts on screen and paper).
QString formatFixed(double value, int decimals);

// Texts of dates and times as the program stores and shows them.
QString dateText(const QDate& d);          // yyyy-MM-dd
QString dateTimeText(const QDateTime& dt);  // yyyy-MM-dd HH:mm:ss
QDate parseDate(const QVariant& v);        // accepts the stored forms
QString nowText();                          // the current time as dateTimeText

}  // namespace qv
