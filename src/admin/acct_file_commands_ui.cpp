#include "admin/acct_file_commands_ui.h"

#include <QCoreApplication>
#include <QFileDialog>
#include <QLabel>

#include "admin/acct_file_maintenance.h"
#include "admin/backup_exit.h"
#include "foundation/data_modules.h"
#include "foundation/database_wait.h"
#include "foundation/messages.h"
#include "foundation/session.h"
#include "shell/busy_window.h"
#include "shell/command_registry.h"
#include "shell/main_window.h"
#include "components/controls/please_wait_window.h"
#include "shell/wait_windows_ui.h"

namespace qv {

namespace {

// Opens the account set's connection again, shared; a failure is shown.
// What opening could not bring up to date was told when the set was first
// opened, and the repair mends what it can of it: not told again here.
void reopen() {
    try {
        if (!db().isOpen()) DMData().open(session().AcctDataPath, false);
    } catch (const DbError& e) {
        messages().error(e.fullText());
    }
}

bool okCancel(const QString& text) {
    return messages().show(text, QStringLiteral("提示！"), Messages::Icon::Question,
                           {Messages::Button::Ok, Messages::Button::Cancel},
                           Messages::Button::Cancel) == Messages::Button::Ok;
}

// Closes every child window of the main window as its own close does (a
// document with unsaved work asks); the navigator holds no data and stays.
// False when a window stayed open because its user chose to stay.
bool closeChildWindows() {
    TFrmMain* main = FrmMain();
    return !main || main->closeChildWindows();
}

}  // namespace

std::function<QString(QWidget*, const QString&, const QString&)>& AcctFileCommands::chooseBackupTarget() {
    static std::function<QString(QWidget*, const QString&, const QString&)> f =
        [](QWidget* owner, const QString& folder, const QString& proposed) {
            return QFileDialog::getSaveFileName(owner, QStringLiteral("备份数据"), folder + QLatin1Char('/') + proposed,
                                                QStringLiteral("Bck file (*.QVB)"));
        };
    return f;
}

std::function<QString(QWidget*, const QString&)>& AcctFileCommands::chooseBackupSource() {
    static std::function<QString(QWidget*, const QString&)> f = [](QWidget* owner, const QString& folder) {
        return QFileDialog::getOpenFileName(owner, QStringLiteral("选择备份文件"), folder,
                                            QStringLiteral("QVBck file (*.QVB)"));
    };
    return f;
}

std::function<void()>& AcctFileCommands::endProgram() {
    static std::function<void()> f = [] { QCoreApplication::exit(0); };
    return f;
}

void AcctFileCommands::backup(QWidget* owner) {
    if (!CheckRight(QStringLiteral("SysBackup"), QStringLiteral("Rrun"), true)) return;
    if (!okCancel(QStringLiteral("是否确定备份数据？"))) return;
    const Session& s = session();
    DMData().close();
    const QString folder = BackupAtExit::backupFolder(s.AppPath);
    const QString chosen =
        chooseBackupTarget()(owner, folder, BackupAtExit::defaultFileName(s.CurrentAcctCode, QDate::currentDate()));
    if (!chosen.isEmpty()) {
        // copyTo says "备份不成功！" itself.
        if (BackupAtExit::copyTo(s.AcctDataPath, AcctFileMaintenance::withBackupExtension(chosen)))
            ShowInfoMsg(QStringLiteral("备份成功！"));
    }
    reopen();
}

void AcctFileCommands::restore(QWidget* owner) {
    if (!CheckRight(QStringLiteral("SysRestore"), QStringLiteral("Rrun"), true)) return;
    if (!okCancel(QStringLiteral("恢复前,用户不能进行任何操作,\n\n是否现在恢复数据？"))) return;
    const Session& s = session();
    const QString file = chooseBackupSource()(owner, BackupAtExit::backupFolder(s.AppPath));
    if (file.isEmpty()) return;
    // Refused while the set is open elsewhere before any window of this
    // user's closes.
    if (const QString refused = AcctFileMaintenance::refusalByMarks(s.AcctDataPath); !refused.isEmpty()) {
        ShowInfoMsg(QStringLiteral("恢复不成功！") + QLatin1Char('\n') + refused);
        return;
    }
    // Nothing may be left half-entered in a window while its data goes.
    if (!closeChildWindows()) {
        ShowInfoMsg(QStringLiteral("请先保存或关闭正在编辑的窗口,再恢复数据！"));
        return;
    }
    DMData().close();
    AcctFileMaintenance m(s.AcctDataPath);
    AcctFileMaintenance::Result restored = AcctFileMaintenance::Result::Failed;
    {
        // The copy and its checks take a while on a large set: the windows
        // keep painting meanwhile, and the bar shows how much is copied.
        PleaseWait wait;
        runLongJob([&](const std::function<void(int)>& progress) { restored = m.restore(file, progress); });
    }
    if (restored != AcctFileMaintenance::Result::Done) {
        // The set is as it was; the second line says what was wrong.
        ShowInfoMsg(QStringLiteral("恢复不成功！") + QLatin1Char('\n') + m.lastError());
        reopen();
        return;
    }
    ShowInfoMsg(QStringLiteral("恢复成功,请重新进入系统！"));
    endProgram()();
}

void AcctFileCommands::repair(QWidget* owner) {
    const Session& s = session();
    auto busy = std::make_unique<TFrmShowProcMess>(owner);
    busy->Lb->setText(QStringLiteral("正在整理数据，请稍候... ..."));
    busy->showNow();
    busy->setPosition(20);
    DMData().close();
    AcctFileMaintenance m(s.AcctDataPath);
    // The job runs beside the window, which keeps painting its label and
    // its bar, moving from 20 to 40 as the compaction goes.
    AcctFileMaintenance::Result compacted = AcctFileMaintenance::Result::Failed;
    runWhilePainting([&](const std::function<void(int)>& progress) { compacted = m.compact(progress); },
                     [&busy](int p) { busy->setPosition(20 + p * 20 / 100); });
    if (compacted != AcctFileMaintenance::Result::Done) {
        busy.reset();
        reopen();
        // Nothing was changed; the second line says why, as the restore's.
        ShowInfoMsg(QStringLiteral("数据整理出错！") + QLatin1Char('\n') + m.lastError());
        return;
    }
    busy->setPosition(40);
    reopen();
    QStringList left;
    try {
        const int decimals = db().scalar(QStringLiteral("SELECT PriceDeci FROM AcctInfo")).toInt();
        // On a connection of the job's own, which the program's connection
        // shares the set with.
        const QString file = db().fileName();
        runWhilePainting(
            [&](const std::function<void(int)>& progress) {
                Database set;
                set.open(file);
                left = repairGoodsStock(set, decimals, progress);
            },
            [&busy](int p) { busy->setPosition(40 + p * 60 / 100); });
    } catch (const DbError& e) {
        busy.reset();
        ShowInfoMsg(QStringLiteral("数据整理出错！") + QLatin1Char('\n') + e.message());
        return;
    }
    DMData().Unrefreshed = left;
    busy->setPosition(100);
    busy.reset();
    ShowInfoMsg(QStringLiteral("数据修复成功！"));
    // Damage the repair does not mend (repeated bill numbers, say) is still
    // there: its user is told what.
    if (!left.isEmpty()) ShowInfoMsg(unrefreshedText(left));
}

void registerAcctFileCommands() {
    CommandRegistry& r = commands();
    r.registerAction(QStringLiteral("NBackup"), [](QWidget* owner) { AcctFileCommands::backup(owner); });
    r.registerAction(QStringLiteral("NRestore"), [](QWidget* owner) { AcctFileCommands::restore(owner); });
    r.registerAction(QStringLiteral("N23"), [](QWidget* owner) { AcctFileCommands::repair(owner); });
}

}  // namespace qv
