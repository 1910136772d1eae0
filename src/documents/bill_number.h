#pragma once

#include <QDate>
#include <QString>
#include <stdexcept>

namespace qv {

class Database;

// Why a number could not be given; the save that asked rolls back.
class BillNoError : public std::runtime_error {
public:
    explicit BillNoError(const QString& message) : std::runtime_error(message.toStdString()), message_(message) {}
    const QString& message() const { return message_; }

private:
    QString message_;
};

// Stock-document numbers: the kind's prefix from BillType, then 11
// characters in one of four formats (the account set's Billfmt):
//   0  "yymmdd" of the business date and a 5-digit counter
//   1  "yymm" and a 7-digit counter
//   2  "yy" and a 9-digit counter
//   3  an 11-digit counter alone
// The next number is the largest stored number of the same prefix and date
// part with its last 11 characters, read as one number, plus one; so date
// part and counter count together and a format change continues from the
// numbers already stored.

// The date part of `format` for the business date ("" for format 3).
// Throws BillNoError for a format outside 0..3.
QString billNoDatePart(int format, const QDate& workDate);

// The prefix of the kind whose BillType row names `masterTable` exactly.
// A row whose code merely begins with the name belongs to another kind (the
// sales issue's "GoodsOut" against the sales return's "GoodsOutT"), so it is
// never taken. Throws BillNoError when there is no such row.
QString billNoPrefix(Database& db, const QString& masterTable);

// The next number of `masterTable` (which has a BillNo column). Run it inside
// the save's transaction: the number is not reserved anywhere else, and the
// master table's unique BillNo refuses a number stored meanwhile.
// Throws BillNoError when there is no prefix, when the largest stored number
// does not end in 11 digits, or when the counter of the date part is used up
// (the next number would leave the date part or grow past 11 digits rather
// than be given twice); DbError when a statement fails.
QString NextBillNo(Database& db, const QString& masterTable, int format, const QDate& workDate);

}  // namespace qv
