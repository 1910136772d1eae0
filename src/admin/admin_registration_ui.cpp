/*
 * Gives the command registry a factory for each administration window, under the name of the
 * window's class. A factory creates its window with `owner` as the Qt parent, so the window is
 * deleted with its owner at the latest. The file commands are added by their own function in the
 * middle of the list.
 */
#include "admin/admin_registration_ui.h"

#include "admin/acct_file_commands_ui.h"
#include "admin/activity_log_window.h"
#include "admin/books_opening_window.h"
#include "admin/change_password_dialog.h"
#include "admin/data_clearing_window.h"
#include "admin/data_upgrade_window.h"
#include "admin/month_closing_window.h"
#include "admin/new_set_carry_window.h"
#include "admin/parameters_window.h"
#include "admin/user_list_window.h"
#include "foundation/data_modules.h"
#include "shell/command_registry.h"

namespace qv {

void registerAdminWindows() {
    CommandRegistry& r = commands();
    // db() is called inside the factory, so a window gets the database as it stands when the
    // window is created, not at registration. The lambdas capture nothing and stay valid after
    // this function returns.
    r.registerWindow(QStringLiteral("TFrmMonthStat"), [](QWidget* owner) { return new TFrmMonthStat(db(), owner); });
    r.registerWindow(QStringLiteral("TFrmMonthStatRe"),
                     [](QWidget* owner) { return new TFrmMonthStatRe(db(), owner); });
    r.registerWindow(QStringLiteral("TFrmStartAcct"), [](QWidget* owner) { return new TFrmStartAcct(db(), owner); });
    // This window and TFrmDateStat are given only the owner, no database.
    r.registerWindow(QStringLiteral("TFrmYearStat"), [](QWidget* owner) { return new TFrmYearStat(owner); });
    r.registerWindow(QStringLiteral("TFrmDateStat"), [](QWidget* owner) { return new TFrmDateStat(owner); });
    r.registerWindow(QStringLiteral("TFrmUpData"), [](QWidget* owner) { return new TFrmUpData(db(), owner); });
    r.registerWindow(QStringLiteral("TFrmClearData"), [](QWidget* owner) { return new TFrmClearData(db(), owner); });
    // 【系统】 > 数据备份, 数据恢复, 修复数据.
    registerAcctFileCommands();
    r.registerWindow(QStringLiteral("TFrmRightSet"), [](QWidget* owner) { return new TFrmRightSet(db(), owner); });
    r.registerWindow(QStringLiteral("TFrmChangePassword"),
                     [](QWidget* owner) { return new TFrmChangePassword(db(), owner); });
    // The constructor only sets up the controls; the log is first read in TFrmLog::InitForm().
    r.registerWindow(QStringLiteral("TFrmLog"), [](QWidget* owner) { return new TFrmLog(db(), owner); });
    r.registerWindow(QStringLiteral("TFrmParameter"), [](QWidget* owner) { return new TFrmParameter(db(), owner); });
}

}  // namespace qv
