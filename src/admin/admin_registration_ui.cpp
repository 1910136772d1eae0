#include "admin/admin_registration_ui.h"

#include "admin/books_opening_window.h"
#include "admin/data_clearing_window.h"
#include "admin/data_upgrade_window.h"
#include "admin/month_closing_window.h"
#include "admin/new_set_carry_window.h"
#include "foundation/data_modules.h"
#include "shell/command_registry.h"

namespace qv {

void registerAdminWindows() {
    CommandRegistry& r = commands();
    r.registerWindow(QStringLiteral("TFrmMonthStat"), [](QWidget* owner) { return new TFrmMonthStat(db(), owner); });
    r.registerWindow(QStringLiteral("TFrmMonthStatRe"),
                     [](QWidget* owner) { return new TFrmMonthStatRe(db(), owner); });
    r.registerWindow(QStringLiteral("TFrmStartAcct"), [](QWidget* owner) { return new TFrmStartAcct(db(), owner); });
    r.registerWindow(QStringLiteral("TFrmYearStat"), [](QWidget* owner) { return new TFrmYearStat(owner); });
    r.registerWindow(QStringLiteral("TFrmDateStat"), [](QWidget* owner) { return new TFrmDateStat(owner); });
    r.registerWindow(QStringLiteral("TFrmUpData"), [](QWidget* owner) { return new TFrmUpData(db(), owner); });
    r.registerWindow(QStringLiteral("TFrmClearData"), [](QWidget* owner) { return new TFrmClearData(db(), owner); });
}

}  // namespace qv
