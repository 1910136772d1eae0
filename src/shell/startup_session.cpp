/*
 * Opens a user's session in fixed steps: login, business date, month state, entry row in
 * SystemLog, account parameters. A cancelled login stops the chain before the session or the log
 * is touched by it. All results go into the shared session object, where the rest of the program
 * reads them. The parameters come from one AcctInfo row through a reader that ignores the case of
 * column names; login and the parameters window share the part of that mapping in
 * reloadParameters.
 */
#include "shell/startup_session.h"

#include "foundation/common.h"
#include "foundation/data_modules.h"

namespace qv {

namespace {
// Column lookup without regard to letter case, as the parameter columns are
// named in mixed case ("Ischeck", "isspadd").
class RowReader {
public:
    // Keys are lowered once here and again on lookup, so "isCheck" finds "Ischeck". Names that
    // differ only in case fall together, and the one visited last wins.
    explicit RowReader(const Row& r) {
        for (auto it = r.cbegin(); it != r.cend(); ++it) values_.insert(it.key().toLower(), it.value());
    }
    // A column the row lacks gives an invalid QVariant, which the typed readers turn into an empty
    // text, 0 or false.
    QVariant value(const char* column) const { return values_.value(QString::fromLatin1(column).toLower()); }
    QString text(const char* c) const { return value(c).toString(); }
    int integer(const char* c) const { return value(c).toInt(); }
    double number(const char* c) const { return value(c).toDouble(); }
    bool flag(const char* c) const {
        const QVariant v = value(c);
        if (v.typeId() == QMetaType::QString) {
            // Text counts as set only for these three spellings, so the text "2" is false while
            // the number 2, tested below, is true.
            const QString s = v.toString().trimmed().toLower();
            return s == QStringLiteral("true") || s == QStringLiteral("1") || s == QStringLiteral("-1");
        }
        return v.toInt() != 0;
    }

private:
    QVariantMap values_;
};
}  // namespace

bool SessionOpening::run(Database& database, const Dialogs& dialogs) {
    // A missing login function acts like a cancelled login, whereas a missing businessDate is
    // merely skipped.
    const QString code = dialogs.login ? dialogs.login() : QString();
    if (code.isEmpty()) return false;
    session().CurrentUserCode = code;
    if (dialogs.businessDate) dialogs.businessDate();
    afterLogin(database);
    return true;
}

void SessionOpening::afterLogin(Database& database) {
    Session& s = session();
    refreshMonthState(database);
    s.LoginTime = nowText();
    // The row stores the same text as LoginTime. It takes CurrentUserName from the session, which
    // run() does not fill itself.
    database.execute(
        QStringLiteral("INSERT INTO SystemLog (UseCode, IntoTime, ModuleCode, Type) VALUES (:u, :t, :m, :k)"),
        {{QStringLiteral("u"), s.CurrentUserName},
         {QStringLiteral("t"), s.LoginTime},
         {QStringLiteral("m"), QStringLiteral("系统")},
         {QStringLiteral("k"), QStringLiteral("进入")}});
    // The result is not used: without an AcctInfo row the session opens with the parameter values
    // it already had.
    loadParameters(database, s);
}

bool SessionOpening::loadParameters(Database& database, Session& s) {
    const Row row = database.row(QStringLiteral("SELECT * FROM AcctInfo LIMIT 1"));
    if (row.isEmpty()) return false;
    reloadParameters(row, s);
    const RowReader r(row);
    s.ReportTitleText = r.text("ReportTitle");
    s.BooksStarted = r.flag("IsStart");
    const QDate start = parseDate(r.value("StartDate"));
    // An unreadable start date clears the value, so the date of a previously opened set does not
    // linger.
    s.BooksStartDate = start.isValid() ? QDateTime(start, QTime(0, 0)) : QDateTime();
    s.ShowFirstInGuide = r.flag("IsFirstIn");
    s.AutoCodeGoods = r.flag("isspadd");
    s.AutoCodeClient = r.flag("isdwadd");
    s.AutoCodeStorage = r.flag("isckadd");
    s.AutoCodeEmployee = r.flag("isygadd");
    return true;
}

void SessionOpening::reloadParameters(const Row& row, Session& s) {
    const RowReader r(row);
    s.CompanyName = r.text("CorpName");
    // Stored as a percentage and kept as a fraction: 13 becomes 0.13.
    s.DefaultTaxRate = r.number("TaxRate") / 100.0;
    s.QuantityDecimals = r.integer("QuantDeci");
    s.PriceDecimals = r.integer("PriceDeci");
    s.AmountDecimals = r.integer("SumDeci");
    s.AllowNegativeStock = r.flag("IfExcess");
    s.PromptBackupOnExit = r.flag("IfBackup");
    s.TaxInclusivePrice = r.flag("IfTaxPrice");
    s.AlertAtStart = r.flag("IfAlert");
    s.MaxBillRows = r.integer("BillLen");
    s.NoCostPriceHint = r.flag("IsNoHint");
    s.SalesDefaultPrice = r.text("SelPrice");
    s.BillNoFormat = r.integer("Billfmt");
    s.GoodsListLimit = r.integer("GoodsQty");
    s.PurchaseDefaultPrice = r.text("SelInPrice");
    s.SalesPricePercent = r.integer("OutPricexs");
    s.PurchasePricePercent = r.integer("InPricexs");
    s.PostOnAudit = r.flag("Ischeck");
    s.DefaultStorage = r.text("SelStorage");
    s.OwnBillsOnly = r.flag("IsBrow");
    s.UseAuxUnit = r.flag("IsOtherUnit");
}

QString SessionOpening::mainCaption(const Session& s) {
    return s.CompanyName + QStringLiteral("     帐套名称：") + s.CurrentAcctName;
}

}  // namespace qv
