#include "shell/session_opening.h"

#include "foundation/common.h"
#include "foundation/closing_steps.h"
#include "foundation/data_modules.h"
#include "shell/grid_layout.h"
#include "shell/main_window_logic.h"
#include "foundation/messages.h"
#include "shell/startup_session.h"

namespace qv {

namespace {

void writeEntryRow(Database& database, Session& s) {
    s.LoginTime = nowText();
    database.execute(
        QStringLiteral("INSERT INTO SystemLog (UseCode, IntoTime, ModuleCode, Type) VALUES (:u, :t, :m, :k)"),
        {{QStringLiteral("u"), s.CurrentUserName},
         {QStringLiteral("t"), s.LoginTime},
         {QStringLiteral("m"), QStringLiteral("系统")},
         {QStringLiteral("k"), QStringLiteral("进入")}});
}

// An opening that failed at any step leaves nothing of the set open: the
// connection closes and, for the program's own, its in-use mark goes, before
// anyone is told, so that a job on the set at another computer is not
// refused in the name of a user who has no set open.
void giveUpOpenedSet(Database& database) {
    if (&database == &DMData().ADOConnection1)
        DMData().close();
    else
        database.close();
}

}  // namespace

void SessionOpener::applyCostColumns(Database& database, Session& s) {
    const bool granted =
        CheckRight(database, s.CurrentUserCode, QStringLiteral("SysCostPrice"), QStringLiteral("RRun"), false);
    LayoutRules::applyCostRule(database, granted);
    s.CostColumnsHidden = !granted;
}

void SessionOpener::clearParameters(Session& s) {
    const Session blank;
    s.CompanyName = blank.CompanyName;
    s.DefaultTaxRate = blank.DefaultTaxRate;
    s.QuantityDecimals = blank.QuantityDecimals;
    s.PriceDecimals = blank.PriceDecimals;
    s.AmountDecimals = blank.AmountDecimals;
    s.AllowNegativeStock = blank.AllowNegativeStock;
    s.PromptBackupOnExit = blank.PromptBackupOnExit;
    s.AlertAtStart = blank.AlertAtStart;
    s.TaxInclusivePrice = blank.TaxInclusivePrice;
    s.ReportTitleText = blank.ReportTitleText;
    s.MaxBillRows = blank.MaxBillRows;
    s.BooksStarted = blank.BooksStarted;
    s.BooksStartDate = blank.BooksStartDate;
    s.NoCostPriceHint = blank.NoCostPriceHint;
    s.SalesDefaultPrice = blank.SalesDefaultPrice;
    s.BillNoFormat = blank.BillNoFormat;
    s.GoodsListLimit = blank.GoodsListLimit;
    s.ShowFirstInGuide = blank.ShowFirstInGuide;
    s.PurchaseDefaultPrice = blank.PurchaseDefaultPrice;
    s.SalesPricePercent = blank.SalesPricePercent;
    s.PurchasePricePercent = blank.PurchasePricePercent;
    s.PostOnAudit = blank.PostOnAudit;
    s.DefaultStorage = blank.DefaultStorage;
    s.AutoCodeGoods = blank.AutoCodeGoods;
    s.AutoCodeClient = blank.AutoCodeClient;
    s.AutoCodeStorage = blank.AutoCodeStorage;
    s.AutoCodeEmployee = blank.AutoCodeEmployee;
    s.OwnBillsOnly = blank.OwnBillsOnly;
    s.UseAuxUnit = blank.UseAuxUnit;
}

bool SessionOpener::open(Database& database, const Hooks& hooks) {
    Session& s = session();
    try {
        // Login, business date, month test, closed months, "进入" row and
        // parameters.
        if (!SessionOpening::run(database, {hooks.login, hooks.businessDate})) return false;
        applyCostColumns(database, s);
        LayoutRules::applySecondUnitRule(database, s.UseAuxUnit);
    } catch (...) {
        // Nobody is logged in to a set that is not open.
        giveUpOpenedSet(database);
        s.CurrentUserCode.clear();
        throw;
    }

    if (hooks.setCaption) hooks.setCaption(MainWindowLogic::caption(s));
    if (hooks.openNavigator) hooks.openNavigator();
    if (s.AlertAtStart && hooks.openAlert) hooks.openAlert();

    // A set that already holds stock is past its first use.
    if (database.exists(QStringLiteral("SELECT 1 FROM GoodsStock LIMIT 1"))) s.ShowFirstInGuide = false;
    if (s.ShowFirstInGuide && hooks.openGuide) hooks.openGuide();

    if (hooks.setStatus)
        hooks.setStatus(MainWindowLogic::userStatusText(s), MainWindowLogic::dateStatusText(s.workDay()));
    return true;
}

namespace {

void reopenCatalogue() {
    Database& catalogue = DMSystem().ADOAcctConn;
    if (!catalogue.isOpen()) return;
    const QString file = catalogue.fileName();
    try {
        catalogue.open(file);
    } catch (const DbError&) {
        // What uses it later says why it is not open.
    }
}

}  // namespace

bool ReLogin::run(const Hooks& hooks) {
    Session& s = session();
    const Session previous = s;
    auto keepPrevious = [&] {
        s = previous;
        // The login on the chosen set named its user in this program's marks.
        setMarkUser(s.CurrentUserName);
        return false;
    };

    if (!hooks.chooseAccountSet || !hooks.chooseAccountSet()) return keepPrevious();

    // The login runs on a connection of its own to the chosen set, so the
    // program's connection stays on the previous set until it succeeds.
    Database chosen;
    SetInUseMark chosenInUse;
    try {
        openAccountSet(chosen, chosenInUse, s.AcctDataPath);
    } catch (const DbError& e) {
        keepPrevious();
        ShowInfoMsg(openingFailureText(e));
        return false;
    }
    const QString code = hooks.login ? hooks.login(chosen) : QString();
    chosen.close();
    // The program's own opening of the set puts its mark anew.
    chosenInUse.release();
    if (code.isEmpty()) return keepPrevious();

    // The windows still show the previous set's rows: they close before the
    // connection moves, logging and asking as the previous session.
    if (hooks.closeWindows) {
        const Session chosenState = s;
        s = previous;
        // A window closes whatever the previous set's file does (its folder
        // may have dropped, which is why the user logs in again): its log
        // row failing is told once for all of them.
        ClosingSteps steps;
        // The login on the chosen set named its user in the marks: a window
        // kept open leaves the previous user logged in, and in the marks.
        if (!hooks.closeWindows()) return keepPrevious();
        s = chosenState;
    }

    const QString newPath = s.AcctDataPath;
    try {
        DMData().open(newPath);
    } catch (const DbError& e) {
        // Back to the set the session was on.
        keepPrevious();
        try {
            DMData().open(previous.AcctDataPath);
        } catch (const DbError&) {
        }
        ShowInfoMsg(openingFailureText(e));
        return false;
    }

    // The catalogue lies in the same folder: a connection to it that a
    // dropped network folder left dead is opened afresh too.
    reopenCatalogue();

    Database& database = DMData().ADOConnection1;
    s.CurrentUserCode = code;
    try {
        writeEntryRow(database, s);
        refreshMonthState(database);
        SessionOpener::applyCostColumns(database, s);
        if (!SessionOpening::loadParameters(database, s)) SessionOpener::clearParameters(s);
        LayoutRules::applySecondUnitRule(database, s.UseAuxUnit);
    } catch (const DbError& e) {
        // The new set goes with its mark, and the session is back on the
        // previous one, as when the new set could not be opened at all.
        giveUpOpenedSet(database);
        keepPrevious();
        try {
            DMData().open(previous.AcctDataPath);
        } catch (const DbError&) {
        }
        ShowInfoMsg(QStringLiteral("连接失败,请重新设置数据连接！") + QLatin1Char('\n') + e.fullText());
        return false;
    }
    return true;
}

}  // namespace qv
