// The program's entry: start-up in order (title, splash, single running
// copy, configuration file, catalogue folder, account-set choice, the two
// connections, main window), then the message loop.
#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QLockFile>
#include <QThread>
#include <exception>
#include <memory>

#include "admin/backup_exit_dialog.h"
#include "admin/business_date_dialog.h"
#include "app/program_windows.h"
#include "components/controls/message_boxes_ui.h"
#include "components/controls/file_dialog_rule_ui.h"
#include "components/controls/text_metrics_ui.h"
#include "components/controls/wheel_rule_ui.h"
#include "components/data/rct_dialogs_ui.h"
#include "components/grid/select_window_ui.h"
#include "shell/acct_set_choice_dialog.h"
#include "shell/catalogue_path.h"
#include "foundation/data_modules.h"
#include "foundation/memory_return.h"
#include "shell/main_window.h"
#include "foundation/messages.h"
#include "foundation/program_locale.h"
#include "foundation/session.h"
#include "shell/startup.h"
#include "shell/startup_splash_window.h"
#include "shell/wait_windows_ui.h"

namespace {

// A failure that no action caught is shown, and the program goes on.
class Application : public QApplication {
public:
    using QApplication::QApplication;
    bool notify(QObject* receiver, QEvent* event) override {
        try {
            return QApplication::notify(receiver, event);
        } catch (const qv::DbError& e) {
            qv::messages().error(e.fullText());
        } catch (const std::exception& e) {
            qv::messages().error(QString::fromLocal8Bit(e.what()));
        }
        return false;
    }
};

}  // namespace

int main(int argc, char** argv) {
    qv::keepFreedMemoryForReuse();
    Application app(argc, argv);
    QApplication::setApplicationName(QString::fromUtf8(qv::kAppTitle));
    // Chinese texts and the program's font whatever the system is set to,
    // before the first window is made.
    qv::useChineseLocale();
    qv::useProgramFont();
    qv::installQtTranslations(app);
    // Before the first window: a box without the focus never changes by the
    // wheel.
    qv::installWheelRule(app);
    // Before the first window too: no file dialog opens a file it lists
    // (the index beside the catalogue among them).
    qv::installFileDialogRule(app);
    // Every box of the program is shown by the controls' dialog boxes.
    qv::setMessages(std::make_shared<qv::DialogMessages>());
    // A save waiting for another workstation, and the long jobs of the data
    // layer, show the please-wait window and keep the windows painting.
    qv::installDatabaseWaitWindows();
    qv::InstallLookupWindows();
    qv::InstallRctDialogs();

    auto* splash = new qv::TFrmStartup;
    qv::FrmStartup() = splash;
    splash->show();
    splash->repaint();
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    QThread::msleep(2000);

    qv::Session& s = qv::session();
    s.AppPath = qv::programFolder();

    QLockFile running(qv::runningCopyLockFile(s.AppPath));
    running.setStaleLockTime(0);
    if (!running.tryLock(0)) {
        qv::messages().error(QStringLiteral("该程序已经运行!"), QStringLiteral("错误"));
        delete splash;
        return 1;
    }

    const QString ini = qv::configFileName(s.AppPath);
    if (!QFileInfo::exists(ini)) {
        qv::ShowInfoMsg(QStringLiteral("系统无法找到配置文件!"));
        delete splash;
        return 1;
    }
    s.ConfigDataPath = qv::applyCataloguePathRule(ini, s.AppPath);

    if (!qv::SelectAccountSet()) {
        delete splash;
        return 0;
    }

    // The catalogue connection reads the configuration file again.
    if (!QFileInfo::exists(ini)) {
        qv::messages().info(QStringLiteral("系统无法找到配置文件！"));
        delete splash;
        return 1;
    }
    try {
        qv::DMSystem().open(qv::readCataloguePath(ini));
    } catch (const qv::DbError& e) {
        qv::messages().error(e.fullText());
    }
    try {
        qv::DMData().open(s.AcctDataPath);
    } catch (const qv::DbError& e) {
        qv::messages().error(qv::openingFailureText(e));
        delete splash;
        return 1;
    }

    qv::registerProgramWindows();
    qv::TFrmMain::businessDateDialog() = [] { qv::ShowSysDate(); };
    qv::TFrmMain::backupAtExitDialog() = [](QWidget* owner) { qv::ShowBackupExit(owner); };
    qv::TFrmMain main;
    main.showMaximized();
    const int rc = app.exec();
    delete splash;
    qv::DMData().close();
    qv::DMSystem().close();
    return rc;
}
