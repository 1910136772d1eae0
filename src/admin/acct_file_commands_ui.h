#pragma once

#include <QString>
#include <functional>

class QWidget;

namespace qv {

// The three file commands of the system menu on the open account set:
// "数据备份" (NBackup), "数据恢复" (NRestore) and "修复数据" (N23).
struct AcctFileCommands {
    // The backup's save dialog (folder, proposed name) and the restore's
    // open dialog (folder); empty when cancelled. File dialogs by default;
    // tests script them.
    static std::function<QString(QWidget* owner, const QString& folder, const QString& proposed)>& chooseBackupTarget();
    static std::function<QString(QWidget* owner, const QString& folder)>& chooseBackupSource();
    // Ends the program after a restore (the application's event loop by
    // default).
    static std::function<void()>& endProgram();

    static void backup(QWidget* owner);
    static void restore(QWidget* owner);
    static void repair(QWidget* owner);
};

// Registers the three commands.
void registerAcctFileCommands();

}  // namespace qv
