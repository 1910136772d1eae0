#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>

namespace qv {

// Process-wide values every subsystem reads: who is logged in, which account
// set is open, the business date and the account set's parameters. Plain
// values without behaviour; one copy per process.
struct Session {
    // User and account set
    QString CurrentUserCode;
    QString CurrentUserName;
    // The stored password hash as read at login (the screen lock re-reads the
    // current one; this copy is never shown).
    QString CurrentUserPassword;
    QString CurrentUserDuty;
    QString CurrentAcctCode;
    QString CurrentAcctName;
    QString AcctDataPath;    // folder of the account set's database, no trailing separator
    QString ConfigDataPath;  // catalogue folder, with trailing separator
    QString AppPath;         // program folder, with trailing separator
    QString ImeName;

    // Business date, month and activity
    QDateTime WorkDate;
    bool WorkMonthOpen = false;
    bool HasClosedMonths = false;
    // Cost-price columns kept out of every grid and layout editor for this
    // session (the user lacks the right to see cost prices).
    bool CostColumnsHidden = false;
    QString LoginTime;  // "yyyy-MM-dd HH:mm:ss"
    QString CurrentModuleName;

    // Account-set parameters (table AcctInfo)
    QString CompanyName;
    double DefaultTaxRate = 0;  // TaxRate / 100
    int QuantityDecimals = 0;
    int PriceDecimals = 0;
    int AmountDecimals = 0;
    bool AllowNegativeStock = false;
    bool PromptBackupOnExit = false;
    bool AlertAtStart = false;
    bool TaxInclusivePrice = false;
    QString ReportTitleText;
    int MaxBillRows = 0;
    bool BooksStarted = false;
    QDateTime BooksStartDate;
    bool NoCostPriceHint = false;
    QString SalesDefaultPrice;
    int BillNoFormat = 0;
    int GoodsListLimit = 0;
    bool ShowFirstInGuide = false;
    QString PurchaseDefaultPrice;
    int SalesPricePercent = 0;
    int PurchasePricePercent = 0;
    bool PostOnAudit = false;
    QString DefaultStorage;
    bool AutoCodeGoods = false;
    bool AutoCodeClient = false;
    bool AutoCodeStorage = false;
    bool AutoCodeEmployee = false;
    bool OwnBillsOnly = false;
    bool UseAuxUnit = false;

    // SMS gateway account (first NtAcct row), loaded by the SMS windows.
    QString SmsCorpCode;
    QString SmsUserName;
    QString SmsPassword;

    bool isSuperUser() const { return CurrentUserDuty == QStringLiteral("超级用户"); }
    QDate workDay() const { return WorkDate.date(); }
};

Session& session();
// Back to the empty state of a fresh process.
void resetSession();

}  // namespace qv
