/*
 * Locks the session: ShowScreenLock puts up a SessionCurtain, which hides the visible top-level
 * windows, and then runs the modal password dialog. The dialog ends by accept() after a verified
 * password or through the exit button, and exitRequested() tells the two apart. The curtain then
 * either restores the windows or leaves them hidden while the event loop is told to end.
 */
#include "shell/screen_lock_dialog.h"

#include <QApplication>
#include <QCoreApplication>
#include <QGuiApplication>
#include <algorithm>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "foundation/data_modules.h"
#include "foundation/messages.h"
#include "shell/root_window.h"
#include "shell/screen_lock.h"
#include "foundation/session.h"

namespace qv {

TFrmKeyPassword::TFrmKeyPassword(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("FrmKeyPassword"));
    setWindowTitle(QStringLiteral("请输入密码"));
    // Customising the hints and naming only the title leaves the title bar without a system menu
    // or close button.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setModal(true);

    auto* banner = new QLabel(QStringLiteral("系统锁定"), this);
    banner->setObjectName(QStringLiteral("ImgBanner"));
    // A label does not paint its palette's Window colour unless it fills its own background.
    banner->setAutoFillBackground(true);
    QPalette p = banner->palette();
    p.setColor(QPalette::Window, QColor(49, 106, 197));
    p.setColor(QPalette::WindowText, Qt::white);
    banner->setPalette(p);
    banner->setMargin(8);

    Label1 = new QLabel(QStringLiteral("本系统正在使用中，且已被锁定。"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label2 = new QLabel(this);
    Label2->setObjectName(QStringLiteral("Label2"));
    auto* passLabel = new QLabel(QStringLiteral("密码:"), this);
    EditPass = new QLineEdit(this);
    EditPass->setObjectName(QStringLiteral("EditPass"));
    TFrmBaseD::maskAsPassword(EditPass);
    BtOK = new QPushButton(QStringLiteral("重新进入"), this);
    BtOK->setObjectName(QStringLiteral("BtOK"));
    BtOK->setDefault(true);
    BtExit = new QPushButton(QStringLiteral("退出系统"), this);
    BtExit->setObjectName(QStringLiteral("BtExit"));
    // An auto-default button becomes the default while it has the focus; without this, Enter on
    // the exit button's turn in the tab order would end the program.
    BtExit->setAutoDefault(false);
    connect(BtOK, &QPushButton::clicked, this, &TFrmKeyPassword::BtOKClick);
    connect(BtExit, &QPushButton::clicked, this, &TFrmKeyPassword::BtExitClick);

    auto* root = new QVBoxLayout(this);
    root->addWidget(banner);
    root->addWidget(Label1);
    root->addWidget(Label2);
    auto* row = new QHBoxLayout;
    row->addWidget(passLabel);
    row->addWidget(EditPass, 1);
    root->addLayout(row);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(BtOK);
    buttons->addWidget(BtExit);
    root->addLayout(buttons);
}

void TFrmKeyPassword::showEvent(QShowEvent* event) {
    // Set at each show rather than in the constructor, so the text names the user of that moment.
    Label2->setText(ScreenLock::ownerText(session().CurrentUserName));
    QDialog::showEvent(event);
    EditPass->setFocus();
}

void TFrmKeyPassword::BtOKClick() {
    bool ok = false;
    try {
        ok = ScreenLock::verify(db(), session().CurrentUserCode, EditPass->text());
    } catch (const DbError& e) {
        // A failed query is not a wrong password: the error is shown, the typed text stays and so
        // does the lock.
        messages().error(e.fullText());
        return;
    }
    if (ok) {
        accept();
        return;
    }
    ShowInfoMsg(ScreenLock::wrongPasswordText());
    EditPass->clear();
    EditPass->setFocus();
}

void TFrmKeyPassword::BtExitClick() {
    exitRequested_ = true;
    // The qualified call is needed, as this class's own reject() does nothing and would leave the
    // dialog up.
    QDialog::reject();
}

// QDialog brings both Escape and a close request here; as the dialog stays visible, the close is
// then ignored.
void TFrmKeyPassword::reject() {}

// The active window and the focus are read before anything is hidden, because hiding changes both.
SessionCurtain::SessionCurtain()
    : active_(QApplication::activeWindow()),
      focus_(QApplication::focusWidget()),
      quitOnLastWindowClosed_(QGuiApplication::quitOnLastWindowClosed()) {
    QGuiApplication::setQuitOnLastWindowClosed(false);
    QList<QWidget*> shown;
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (!w->isVisible()) continue;
        const Qt::WindowType type = w->windowType();
        // A menu or tip of the session closes for good.
        if (type == Qt::Popup || type == Qt::ToolTip) {
            w->hide();
            continue;
        }
        shown << w;
    }
    // Windows that stand alone first, so that those over them come back over
    // them.
    std::stable_sort(shown.begin(), shown.end(),
                     [](QWidget* a, QWidget* b) { return !a->parentWidget() && b->parentWidget(); });
    for (QWidget* w : shown) {
        // Place and state of all windows are recorded before the first is hidden. Only a normal
        // window gets its geometry set again; doing so to a maximised one would spoil its state.
        hidden_.append({w, w->geometry(), !(w->windowState() & (Qt::WindowMaximized | Qt::WindowMinimized |
                                                                Qt::WindowFullScreen))});
    }
    for (QWidget* w : shown) w->hide();
}

SessionCurtain::~SessionCurtain() { restore(); }

void SessionCurtain::keepHidden() {
    if (done_) return;
    // Also turns the destructor's restore() into a no-op.
    done_ = true;
    QGuiApplication::setQuitOnLastWindowClosed(quitOnLastWindowClosed_);
}

void SessionCurtain::restore() {
    if (done_) return;
    done_ = true;
    for (const Hidden& h : hidden_) {
        // The guarded pointer is null if the window was destroyed while the lock was up.
        if (!h.window) continue;
        h.window->show();
        if (h.normal && h.window->geometry() != h.geometry) h.window->setGeometry(h.geometry);
    }
    if (active_ && active_->isVisible()) {
        active_->raise();
        active_->activateWindow();
        QApplication::setActiveWindow(active_);
    }
    if (focus_ && focus_->isVisible()) focus_->setFocus(Qt::OtherFocusReason);
    // Put back last, once the windows are showing again.
    QGuiApplication::setQuitOnLastWindowClosed(quitOnLastWindowClosed_);
}

bool ShowScreenLock() {
    SessionCurtain curtain;
    TFrmKeyPassword lock;
    lock.exec();
    if (lock.exitRequested()) {
        // Without this the curtain's destructor would bring the session's windows back on the way
        // out.
        curtain.keepHidden();
        // Only asks the event loop to end; control still returns to the caller, which learns of it
        // from the false.
        QCoreApplication::exit(0);
        return false;
    }
    curtain.restore();
    return true;
}

}  // namespace qv
