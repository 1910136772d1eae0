#include "shell/main_window.h"

#include <QCloseEvent>
#include <QLabel>
#include <QShowEvent>
#include <QStatusBar>
#include <QTimer>

#include "shell/data_modules.h"
#include "shell/login_dialog.h"
#include "shell/messages.h"
#include "shell/session.h"
#include "shell/startup_exit.h"
#include "shell/startup_session.h"

namespace qv {

TFrmMain::TFrmMain(QWidget* parent) : QMainWindow(parent) {
    setObjectName(QStringLiteral("FrmMain"));
    auto* centre = new QLabel(this);
    centre->setAutoFillBackground(true);
    QPalette p = centre->palette();
    p.setColor(QPalette::Window, QColor(128, 128, 128));
    centre->setPalette(p);
    setCentralWidget(centre);
    statusBar()->showMessage(QStringLiteral("Quorvant仓库管理系统8.2"));
    resize(1024, 700);
}

std::function<void()>& TFrmMain::businessDateDialog() {
    static std::function<void()> f;
    return f;
}

std::function<void(QWidget*)>& TFrmMain::backupAtExitDialog() {
    static std::function<void(QWidget*)> f;
    return f;
}

std::function<QString()>& TFrmMain::loginDialog() {
    static std::function<QString()> f = [] { return ShowLogin(); };
    return f;
}

void TFrmMain::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    if (initialised_ || event->spontaneous()) return;
    initialised_ = true;
    // The login and date dialogs open over the main window once it is up.
    QTimer::singleShot(0, this, [this] { InitForm(); });
}

void TFrmMain::InitForm() {
    try {
        if (!SessionOpening::run(db(), {loginDialog(), businessDateDialog()})) {
            close();
            return;
        }
    } catch (const DbError& e) {
        messages().error(e.fullText());
        return;
    }
    sessionOpen_ = true;
    const Session& s = session();
    setWindowTitle(SessionOpening::mainCaption(s));
    statusBar()->showMessage(QStringLiteral("当前用户：") + s.CurrentUserName + QStringLiteral("    业务日期:") +
                             s.workDay().toString(QStringLiteral("yyyy年M月d日 ")));
}

void TFrmMain::closeEvent(QCloseEvent* event) {
    try {
        const bool close = ExitSequence::run([this] {
            if (backupAtExitDialog()) backupAtExitDialog()(this);
        });
        if (close)
            event->accept();
        else
            event->ignore();
    } catch (const DbError& e) {
        messages().error(e.fullText());
        event->ignore();
    }
}

}  // namespace qv
