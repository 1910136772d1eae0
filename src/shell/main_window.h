#pragma once

#include <QHash>
#include <QMainWindow>
#include <QPointer>
#include <functional>

#include "foundation/database.h"

class QLabel;
class QMdiArea;
class QMdiSubWindow;
class QMenu;
class QToolBar;

namespace qv {

class TFrmMainIDE1;

// The program's main window: a frame of child windows with the main menu,
// the tool bar and the status bar. When first shown it opens the session
// (login, business date, month test, log row, parameters, layout rules,
// caption, navigator, alert window, first-use guide, status texts); closing
// it runs the exit sequence.
//
// Every menu item, tool button, navigator button and guide button runs a
// command of the registry (commands()) by its id through runCommand(), so
// rights and closed months are decided in one place. An item whose window
// is not registered yet shows disabled.
class TFrmMain : public QMainWindow {
    Q_OBJECT
public:
    explicit TFrmMain(QWidget* parent = nullptr);
    ~TFrmMain() override;

    // Dialogs of other parts, installed at start-up and replaceable so the
    // session can be driven without a person at the screen: the business
    // date (sets WorkDate), the backup offered at exit, the login on the
    // open set, the account-set choice of re-login (fills the session's set
    // values) and the login on the chosen set.
    static std::function<void()>& businessDateDialog();
    static std::function<void(QWidget* owner)>& backupAtExitDialog();
    static std::function<QString()>& loginDialog();
    static std::function<bool()>& accountSetDialog();
    static std::function<QString(Database& chosenSet)>& reloginDialog();

    bool isSessionOpen() const { return sessionOpen_; }

    // --- child windows ------------------------------------------------------
    QMdiArea* mdiArea() const { return mdi_; }
    // The open child window of a registered window class, brought to the
    // front, or a new one from the registry's factory placed in the client
    // area. Null when the class is not registered.
    QWidget* OpenMdiChild(const QString& windowClass);
    // The same for a window class the caller creates itself. `classKey`
    // names the class (a registered class name, or the Qt class name).
    QWidget* OpenMdiChild(const QString& classKey, const std::function<QWidget*()>& create);
    template <class T>
    T* OpenMdiChild() {
        return qobject_cast<T*>(
            OpenMdiChild(QString::fromLatin1(T::staticMetaObject.className()), [] { return new T; }));
    }
    // The open child window of a class, or null.
    QWidget* findMdiChild(const QString& classKey) const;
    // The frame holding a child window in the client area.
    static QMdiSubWindow* frameOf(QWidget* child);

    // --- commands -----------------------------------------------------------
    // Runs a command as its menu item does: gate (right or month), then the
    // window or action. `owner` is the window that runs it (the main window
    // when null); the main menu's follow-up steps (the caption after the
    // parameters window) run only for the main window's own commands.
    void runCommand(const QString& id, QWidget* owner = nullptr);
    // True when the command can run now (its window or action exists).
    bool isCommandAvailable(const QString& id) const;
    // The menu item or tool button of a command (the navigator clicks them).
    QAction* menuAction(const QString& id) const { return actions_.value(id); }
    QMenu* menuOf(const QString& id) const { return menus_.value(id); }
    QToolBar* toolBar() const { return toolBar_; }
    // Enables the items whose windows are registered now.
    void refreshCommandStates();

    // Status panels 0 to 2.
    QLabel* statusPanel(int index) const;

    // --- navigator ----------------------------------------------------------
    // 0 at creation, 1 while the main window has the navigator open, 2 after
    // the toggle closed it.
    int NavigatorState() const { return navigatorState_; }
    // "快捷导航": opens the navigator at the top left, or closes it.
    void toggleNavigator();
    TFrmMainIDE1* navigator() const;
    // True when `pos` (in the navigator) lies on one of its buttons.
    bool isNavigatorButton(const QPoint& pos) const;

    // "重新登录".
    void NChangeAccountClick();

    // Closes every child window but the navigator, one by one, each as its
    // own close does (a document with unsaved work asks). Stops at the
    // first window that stays open and returns false.
    bool closeChildWindows();

protected:
    // The session opening; runs once, after the window is first on screen.
    virtual void InitForm();
    bool event(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    // Watches the child windows' frames: when one closes, the window worked
    // in before it comes back in front (the navigator only when the closing
    // window was opened from it while it was in front).
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildMenus();
    void buildToolBar();
    void buildStatusBar();
    void buildImeMenu();
    void openNavigator();
    void openAlert();
    void openGuide();
    void runQuery(const QString& id, QWidget* owner);
    void showPrinterSetup();
    QMdiSubWindow* addChild(QWidget* child, const QString& classKey);
    // The window to bring in front when `closing` goes: the one activated
    // most recently before it that is not minimised, passing over the
    // navigator unless the navigator was in front as `closing` was opened;
    // the navigator when it is the only one left.
    QMdiSubWindow* windowBehind(const QMdiSubWindow* closing) const;
    // Remembers which window comes back when `frame` has closed.
    void noteClosing(QMdiSubWindow* frame);

    QMdiArea* mdi_ = nullptr;
    QToolBar* toolBar_ = nullptr;
    QLabel* panels_[3] = {nullptr, nullptr, nullptr};
    QHash<QString, QAction*> actions_;
    QHash<QString, QMenu*> menus_;
    // The commands the main window carries out itself.
    QHash<QString, std::function<void()>> ownActions_;
    // The window in front when a modal dialog (a picker, a box) came over
    // the main window.
    QPointer<QMdiSubWindow> frontBeforeModal_;
    // The frame being closed and the window that comes back after it.
    QPointer<QMdiSubWindow> closingFrame_;
    QPointer<QMdiSubWindow> comeBack_;
    int navigatorState_ = 0;
    // The navigator is in front only because a press on one of its buttons
    // brought it there.
    bool navigatorOnlyLaunched_ = false;
    bool initialised_ = false;
    bool sessionOpen_ = false;
};

// The running main window, or null.
TFrmMain* FrmMain();

}  // namespace qv
