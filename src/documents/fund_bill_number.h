#pragma once

#include <QDate>
#include <QString>

#include "documents/bill_number.h"

namespace qv {

class Database;

// Numbers of money documents (payments "FK", receipts "SK", vouchers "FY",
// "QS", "QZ", bank transfers "YH", and the advances the order windows
// write): the two-letter prefix, the date as "yymmdd" and a three-digit
// counter from "001", 11 characters in all. The next number is the largest
// stored number of the same prefix and date plus one.
//
// `masterTable` is the table holding the numbers (in FundBillNo); the
// prefix is the BillType row whose BillCode is exactly that name, unless
// `prefix` gives it (the bank transfers' fixed "YH"). `date` is the
// business date for the windows of the money side, the computer's date for
// the order advances.
//
// Run it inside the save's transaction. The 1000th number of a prefix and
// date is refused (BillNoError "本日单据编号已用完,不能保存!"): it is never
// carried into the next day's numbers and never given twice. Also throws
// BillNoError without a prefix or for a table name that is no plain name;
// DbError when a statement fails.
QString NextFundBillNo(Database& db, const QString& masterTable, const QDate& date, const QString& prefix = {});

// The text of the refusal of a used-up counter.
inline const char* const kFundBillNoUsedUp = "本日单据编号已用完,不能保存!";

}  // namespace qv
