#pragma once

#include <QDialog>
#include <QList>
#include <QPointer>
#include <QRect>

class QLabel;
class QLineEdit;
class QPushButton;

namespace qv {

// The screen lock ("请输入密码"): hides the session until the logged-in
// user's password is typed, or ends the program.
class TFrmKeyPassword : public QDialog {
    Q_OBJECT
public:
    explicit TFrmKeyPassword(QWidget* parent = nullptr);

    QLabel* Label1;     // 本系统正在使用中，且已被锁定。
    QLabel* Label2;     // 本系统只能由 ... 或管理员解除锁定。
    QLineEdit* EditPass;
    QPushButton* BtOK;    // 重新进入
    QPushButton* BtExit;  // 退出系统

    // True once "退出系统" was chosen.
    bool exitRequested() const { return exitRequested_; }

    void BtOKClick();
    void BtExitClick();

public slots:
    // Escape and the window manager cannot lift the lock.
    void reject() override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    bool exitRequested_ = false;
};

// The session out of sight while a lock is up: every visible top-level
// window (the main window with its child windows, dialogs and tool windows
// of its own) is hidden when the curtain goes up, and shown again as it was
// (state, place, the active window and the focus) by restore(). Hiding the
// last window must not end the program, so closing the lock while the
// curtain is up never quits it.
class SessionCurtain {
public:
    SessionCurtain();
    // Brings the session back unless restore() or keepHidden() did.
    ~SessionCurtain();
    SessionCurtain(const SessionCurtain&) = delete;
    SessionCurtain& operator=(const SessionCurtain&) = delete;

    void restore();
    // The program is ending: the windows stay hidden.
    void keepHidden();

private:
    struct Hidden {
        QPointer<QWidget> window;
        QRect geometry;
        bool normal = true;  // neither maximised, minimised nor full screen
    };
    QList<Hidden> hidden_;
    QPointer<QWidget> active_;
    QPointer<QWidget> focus_;
    bool quitOnLastWindowClosed_ = true;
    bool done_ = false;
};

// Locks the screen until the password is typed (returns true), or ends the
// program without the exit question, log row or backup offer when the user
// chooses "退出系统" (returns false). While the lock is up the session's
// windows are hidden (SessionCurtain).
bool ShowScreenLock();

}  // namespace qv
