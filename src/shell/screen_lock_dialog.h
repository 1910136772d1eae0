#pragma once

#include <QDialog>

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

// Locks the screen until the password is typed (returns true), or ends the
// program without the exit question, log row or backup offer when the user
// chooses "退出系统" (returns false).
bool ShowScreenLock();

}  // namespace qv
