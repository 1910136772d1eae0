#pragma once

#include <QByteArray>
#include <QDate>
#include <QString>
#include <optional>

namespace qv::report {

// Registers the report functions of the controls library (page numbers of
// joined pages, amounts in capitals, money and date formats, date and time
// arithmetic, day and month names, number parsing, rounding and padding)
// with vendor "VedEzi", each only when its name is still free. Safe to call
// more than once.
void RegisterReportFunctions();

// The pieces the functions are made of, for the printer and the tests.

// Text in the Chinese code page, as report texts are counted and padded.
QByteArray gbkBytes(const QString& text);
QString fromGbk(const QByteArray& bytes);
// Cut to at most `max` bytes without splitting a character.
QString cutToBytes(const QString& text, int max);

// The amount written with all ten places of "仟佰拾万仟佰拾元角分" and the
// capitals "零壹贰叁肆伍陆柒捌玖", "￥" before the first digit; empty for 0 or
// more than ten digits of fen; nothing for a negative amount.
std::optional<QString> AmountToCapitals(double amount);
// "￥#,##0.00", negative "￥-#,##0.00".
QString YuanText(double value);
// A date plus days, months and years by the day count from 1900-01-01 (a day
// of month beyond the new month's length runs on into the next month);
// nothing outside 1900-01-01 .. 2079-06-06.
std::optional<QDate> CalcDate(const QDate& date, int days, int months, int years);
// Round x at n decimals (negative n: tens, hundreds...), halves to even;
// nothing for |n| > 9.
std::optional<double> RoundAt(double x, int n);
// Each character followed by `spaces` blanks, none after the last.
QString StretchText(const QString& text, int spaces);

}  // namespace qv::report
