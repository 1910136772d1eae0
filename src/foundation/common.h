#pragma once

#include <QString>
#include <QVariant>
#include <QVariantMap>
#include <cstdint>
#include <optional>

#include "foundation/db_error.h"

namespace qv {

class DataSet;

// Rounds to `decimals` places, halves away from zero. The product and the
// half are formed in extended precision and stored as a double before
// truncation, so RoundTo(0, 0.49999999999999994) is 1 and RoundTo(2, 1.005)
// is 1.00 (the double nearest 1.005 lies below it). A value too large to
// carry any fraction at that many places (and a value that is not finite)
// comes back unchanged, never wrapped through an integer overflow.
double RoundTo(int decimals, double value);
// Rounds to `decimals` places with a half going to the even neighbour
// (2.5 -> 2, 3.5 -> 4 at 0 places).
double RoundHalfEven(int decimals, double value);
// Stored money (cost sums, balances, totals a job adds up) is kept with 4
// decimals, so no residue of double arithmetic reaches a stored figure or
// decides a price worked out from it. Adding and taking amounts in binary
// fractions leaves residues (19.47 - 2.05 is 17.419999999999998); kept in a
// stock row's cost sum, such a residue decides a cost price that lies on a
// half (16.389999999999997 / 8 gives 2.0487 where 16.39 / 8 = 2.04875 gives
// 2.0488), and every later cost follows it. Every write of GoodsStock.CostSum,
// and every ledger or line cost taken from it, goes through this rule, and a
// moving-average cost price is worked out from the sum as kept.
double money(double value);
// A figure as a whole number of ten-thousandths, as the stock ledger's
// balances and the statements add figures up (exactly, with no binary
// residue): the value times 10,000 rounded to the nearest whole number, a
// tie going to the even one. A value that is not finite counts as 0; one
// beyond what 64 bits hold stops at their end. SQL knows the same rule as
// tenThousandths(x), where NULL counts as 0, so that a statement sums each
// row's figure by one evaluation.
std::int64_t tenThousandths(double value);

// Stored quantities (stock rows, ledger rows, document lines, counts, opening
// stock, order fulfilment) are kept with kQuantityDecimals decimals, the most
// the quantity setting ("数量小数") allows, by the same rounding as money:
// 5.2 - 4.9 is 0.2999999999999998 in binary fractions and 0.3 as stored, so
// selling exactly what is on hand leaves 0 and no figure shows the residue.
// SQL knows the same rule as stockQty(x), for quantities changed in place.
inline constexpr int kQuantityDecimals = 6;
double stockQty(double value);
// Stock tests compare by that rule: true when `have` falls short of `need`
// by more than the residue the rule drops (quantityShortBy > 0).
bool quantityShort(double have, double need);
// How much `have` falls short of `need`, as stored (0 when it does not).
double quantityShortBy(double have, double need);
// Whether a column of the set's tables holds a stored quantity, in
// whichever table has it: document lines (with a count's book and counted
// quantities, the quantity in the second unit, what was returned, what an
// order has had delivered, a recipe's batches), the opening stock, the
// ledger, the stock rows and the month's sales totals.
bool isQuantityColumn(const QString& column);

// --- figures: quantities, prices, rates and amounts --------------------------
// Every figure the program keeps is a double rounded with RoundTo. Below
// kFigureLimit a double still tells apart every amount with 4 decimals, so a
// figure is accepted only when it is finite and smaller than that in size:
// a typed number, every figure worked out from it, and every number a store
// writes. The same rule holds in every window and every store.
inline constexpr double kFigureLimit = 1e13;

// True when the value is finite and |value| < kFigureLimit.
bool FigureFits(double value);
// A double (or float) value must fit; other values (text, integers, empty)
// are not figures and pass.
bool FigureFits(const QVariant& value);
// True when every value of the row fits.
bool FiguresFit(const QVariantMap& row);

// A number typed by the user, taken whole: blanks around it, an optional
// sign, digits with at most one decimal point, an optional exponent ("1e5").
// Full-width digits, point and signs, as a Chinese input method types them
// ("１２．５"), are the same digits and signs (HalfWidthFigure).
// Nothing comes back for any other text (letters, a grouping comma, "inf",
// "nan", an empty text) nor for a number that does not fit: the caller
// refuses it with NotANumberText. Callers that allow an empty entry test for
// it first.
std::optional<double> ParseFigure(const QString& text);
// `text` with its full-width digits, decimal point (also the ideographic
// full stop) and signs made the plain ones, character for character.
QString HalfWidthFigure(const QString& text);

// A code as typed, pasted or imported: a barcode, a postcode, a tax number,
// a bank account, a QQ or ID-card number, a phone or fax number, an e-mail
// or web address. The full-width forms a Chinese input method gives
// (digits, letters, '+', '-', '(', ')', '#', '*', '@', ':': U+FF01..U+FF5E)
// are the ASCII characters they stand for, and the ideographic space a
// blank, character for character. Nothing else changes: what is not such a
// form stays as the user wrote it.
QString HalfWidthCode(const QString& text);
// Whether a column of the set's tables holds such a code (without regard to
// letter case): Barcode, PostCode, TaxNo, BankNo, QQ, CardId, Yearmonth,
// Email, ItlAdd and the phone and fax columns Tel, HTel, HandTel, Fax. Its
// values are written through HalfWidthCode.
bool isCodeColumn(const QString& column);
// The code columns of a row about to be written, and of the record being
// edited in `data` (nothing when it is not editing), through HalfWidthCode.
void HalfWidthCodes(QVariantMap& row);
void HalfWidthCodes(DataSet& data);

// The refusal of a typed number: "'<text>'不是有效的数值".
QString NotANumberText(const QString& text);

// What a store raises instead of writing a figure that does not fit. Its
// message is the refusal text with the figure, so a save that catches
// DbError shows it like any failed write; nothing of the write stays.
class FigureRefused : public DbError {
public:
    explicit FigureRefused(double value);
    double value() const { return value_; }

private:
    double value_;
};

// Throws FigureRefused unless FigureFits(value).
void RequireFigure(double value);
void RequireFigure(const QVariant& value);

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
