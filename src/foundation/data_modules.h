#pragma once

#include <QDate>
#include <QString>
#include <QStringList>

#include "foundation/database.h"
#include "foundation/set_in_use.h"

namespace qv {

// The catalogue of account sets ("AcctSet.mdb" in the catalogue folder).
class TDMSystem {
public:
    // Opens the catalogue in `catalogueFolder` (with or without a trailing
    // separator). Throws DbError when it cannot be opened.
    void open(const QString& catalogueFolder);
    void close() { ADOAcctConn.close(); }
    Database ADOAcctConn;
};

// The open account set's database: every window's data and every
// transaction of the program run on this connection. While it is open the
// set's folder holds this program's in-use mark.
class TDMData {
public:
    // Opens `AcctDataPath`/ZevodAvuzod.mdb and brings it up to date. Throws
    // DbError when it cannot be opened. What the refresh could not do is
    // kept in `Unrefreshed` and, with `reportUnrefreshed`, shown; the set is
    // open all the same.
    void open(const QString& acctDataPath, bool reportUnrefreshed = true);
    void close();
    Database ADOConnection1;
    SetInUseMark InUse;
    QStringList Unrefreshed;
};

// Opens the database of the account set in `acctDataPath` for this
// program's use, `mark` put into the set's folder first and kept
// (SetInUseMark::acquireForOpening). Throws DbError, with
// setJobUnderWayText() while another program's restore, repair or deletion
// of the set is still under way, or with why the mark could not be put;
// the mark is let go then.
void openAccountSet(Database& database, SetInUseMark& mark, const QString& acctDataPath);

// The notice of an opened set that could not be brought up to date in full.
QString unrefreshedText(const QStringList& left);

// Opens the catalogue in `catalogueFolder` on `catalogue`. The catalogue is
// never deleted: one that is not there is a folder that cannot be reached
// (a network folder that dropped and left its empty mount point), and its
// DbError says so (DbFailure::Unreachable).
void openCatalogue(Database& catalogue, const QString& catalogueFolder);

TDMSystem& DMSystem();
TDMData& DMData();
// The account-set connection (shorthand for DMData().ADOConnection1).
Database& db();

// True when the logged-in user holds `rightWord` on `moduleId`. Only a
// "ㄨ" in the user's UserModule row refuses; no row grants. Module ids and
// right words are matched without regard to case. When refused and
// `showMessage` is set, shows the right's refusal text.
bool CheckRight(const QString& moduleId, const QString& rightWord, bool showMessage = true);
bool CheckRight(Database& database, const QString& userCode, const QString& moduleId, const QString& rightWord,
                bool showMessage = true);
// The refusal text of a right word, empty for words refused silently.
QString rightRefusalText(const QString& rightWord);

// True when the month of `date` has no row in Monstat.
bool IsMonthOpen(const QDate& date);
bool IsMonthOpen(Database& database, const QDate& date);
// The session's month state, read again whenever the closed months may have
// changed (a login, a month closed or reopened, the data cleared): whether
// the business date's month is open, and whether any month is closed (which
// freezes the opening stock and opening debts).
void refreshMonthState(Database& database);

// The year/month refusal of document entry in a closed month.
QString monthClosedText(const QDate& date);

// Writes an activity-log row ("进入" or "退出") for the current user.
void writeLog(const QString& moduleName, const QString& type);

}  // namespace qv
