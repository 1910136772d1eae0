#pragma once

#include <QMainWindow>
#include <functional>

namespace qv {

// The program's main window. When first shown it opens the session (login,
// business date, month test, the session's log row, parameters, caption);
// closing it runs the exit sequence with its question, log row and backup
// offer.
class TFrmMain : public QMainWindow {
    Q_OBJECT
public:
    explicit TFrmMain(QWidget* parent = nullptr);

    // Dialogs of the administration subsystem, installed at start-up: the
    // business date (sets WorkDate) and the backup offered at exit (shown
    // with the main window as owner).
    static std::function<void()>& businessDateDialog();
    static std::function<void(QWidget* owner)>& backupAtExitDialog();
    // The login, replaceable so the session opening can be driven in tests.
    static std::function<QString()>& loginDialog();

    bool isSessionOpen() const { return sessionOpen_; }

protected:
    // The session opening; runs once, after the window is first on screen.
    virtual void InitForm();
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    bool initialised_ = false;
    bool sessionOpen_ = false;
};

}  // namespace qv
