#include "shell/main_window.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QCloseEvent>
#include <QDialog>
#include <QDir>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QAbstractButton>
#include <QLabel>
#include <QLibraryInfo>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QPrintDialog>
#include <QPrinter>
#include <QRegularExpression>
#include <QShowEvent>
#include <QStatusBar>
#include <QStyle>
#include <QTimer>
#include <algorithm>
#include <memory>
#include <QToolBar>
#include <QToolButton>

#include "components/controls/text_metrics_ui.h"
#include "shell/acct_set_choice_dialog.h"
#include "shell/catalogue_path.h"
#include "shell/command_icons_ui.h"
#include "shell/command_registry.h"
#include "foundation/data_modules.h"
#include "foundation/dataset.h"
#include "shell/first_use_guide_window.h"
#include "shell/login_dialog.h"
#include "shell/main_window_logic.h"
#include "shell/menu_tree.h"
#include "foundation/messages.h"
#include "components/controls/wz_gif_button_widget.h"
#include "shell/navigator_window.h"
#include "shell/root_window.h"
#include "shell/screen_lock_dialog.h"
#include "foundation/session.h"
#include "shell/session_opening.h"
#include "shell/startup_exit.h"

namespace qv {

namespace {

TFrmMain* g_main = nullptr;

const char* const kClassProperty = "qvWindowClass";
// Set on a child's frame when the navigator was the window worked in as the
// child was opened or brought forward: closing the child gives the front
// back to the navigator.
const char* const kOpenedOverNavigator = "qvOpenedOverNavigator";

// The hourglass while a window is found or made.
class WaitCursor {
public:
    WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QApplication::restoreOverrideCursor(); }
};

// Closes a child window's frame when the window inside ends itself (a
// dialog's accept or reject, or its own close), so no empty frame stays
// in the client area.
class ChildCloseWatcher : public QObject {
public:
    ChildCloseWatcher(QMdiSubWindow* frame, QWidget* child) : QObject(frame), frame_(frame), child_(child) {
        child->installEventFilter(this);
        if (auto* dlg = qobject_cast<QDialog*>(child))
            QObject::connect(dlg, &QDialog::finished, this, [this] { closeFrameLater(); });
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == child_ && event->type() == QEvent::Close) closeFrameLater();
        return false;
    }

private:
    void closeFrameLater() {
        QTimer::singleShot(0, frame_, [frame = frame_, child = child_] {
            if (frame && child && frame->isVisible() && child->isHidden() && !frame->isMinimized()) frame->close();
        });
    }
    QPointer<QMdiSubWindow> frame_;
    QPointer<QWidget> child_;
};

// A window made for one use: freed when the use ends, however it ends
// (unless it freed itself on closing).
class OneUse {
public:
    explicit OneUse(QWidget* w) : w_(w) {}
    ~OneUse() { delete w_.data(); }
    OneUse(const OneUse&) = delete;
    OneUse& operator=(const OneUse&) = delete;
    QWidget* get() const { return w_.data(); }
    int exec() {
        auto* dlg = qobject_cast<QDialog*>(w_.data());
        return dlg ? dlg->exec() : QDialog::Rejected;
    }

private:
    QPointer<QWidget> w_;
};

// The input methods the platform can load, by name.
QStringList installedInputMethods() {
    QStringList names;
    const QDir dir(QLibraryInfo::path(QLibraryInfo::PluginsPath) + QStringLiteral("/platforminputcontexts"));
    for (QString f : dir.entryList({QStringLiteral("*.so")}, QDir::Files, QDir::Name)) {
        f.remove(QRegularExpression(QStringLiteral("^lib")));
        f.remove(QRegularExpression(QStringLiteral("platforminputcontextplugin\\.so$")));
        f.remove(QRegularExpression(QStringLiteral("\\.so$")));
        if (!f.isEmpty()) names << f;
    }
    return names;
}

}  // namespace

TFrmMain* FrmMain() { return g_main; }

TFrmMain::TFrmMain(QWidget* parent) : QMainWindow(parent) {
    setObjectName(QStringLiteral("FrmMain"));
    g_main = this;
    QFont f = font();
    f.setFamilies(programFont().families());
    setFont(f);

    mdi_ = new QMdiArea(this);
    mdi_->setObjectName(QStringLiteral("MDIClient"));
    mdi_->setBackground(QColor(128, 128, 128));
    // Qt's own choice after a close, and Ctrl+Tab, follow the order in which
    // the user worked in the windows, not the order they were made in.
    mdi_->setActivationOrder(QMdiArea::ActivationHistoryOrder);
    setCentralWidget(mdi_);
    // A press on one of the navigator's buttons brings the navigator in
    // front before the button runs its command: the navigator is then only
    // the launcher, not a window worked in. A press on its title or on its
    // background (seen by eventFilter) makes it one.
    connect(mdi_, &QMdiArea::subWindowActivated, this, [this](QMdiSubWindow* f) {
        if (f && navigator() && f->widget() == navigator())
            navigatorOnlyLaunched_ = QGuiApplication::mouseButtons() != Qt::NoButton;
    });

    ownActions_.insert(QStringLiteral("NChangeAccount"), [this] { NChangeAccountClick(); });
    ownActions_.insert(QStringLiteral("NPrint"), [this] { showPrinterSetup(); });
    ownActions_.insert(QStringLiteral("NExit"), [this] { close(); });
    ownActions_.insert(QStringLiteral("MenuItemContents"),
                       [] { TFrmBaseD::openHelpFile(QStringLiteral("Quorvantixqvx.chm")); });
    ownActions_.insert(QStringLiteral("N38"), [] { ShowScreenLock(); });
    ownActions_.insert(QStringLiteral("N24"), [this] { toggleNavigator(); });

    useProgramIconTheme();
    buildMenus();
    buildToolBar();
    buildStatusBar();
    resize(1024, 700);
}

TFrmMain::~TFrmMain() {
    if (g_main == this) g_main = nullptr;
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

std::function<bool()>& TFrmMain::accountSetDialog() {
    static std::function<bool()> f = [] { return SelectAccountSet(); };
    return f;
}

std::function<QString(Database&)>& TFrmMain::reloginDialog() {
    static std::function<QString(Database&)> f = [](Database& chosen) {
        TFrmLogin dlg(chosen);
        dlg.exec();
        return dlg.loginResult();
    };
    return f;
}

// --- building -----------------------------------------------------------------

void TFrmMain::buildMenus() {
    QMenuBar* bar = menuBar();
    bar->setObjectName(QStringLiteral("MainMenu1"));
    std::function<void(QMenu*, const QList<MenuEntry>&)> fill = [&](QMenu* menu, const QList<MenuEntry>& entries) {
        for (const MenuEntry& e : entries) {
            if (e.separator) {
                menu->addSeparator();
            } else if (e.isSubmenu()) {
                QMenu* sub = menu->addMenu(e.caption);
                sub->setObjectName(e.id);
                if (!commandIconName(e.id).isEmpty()) sub->setIcon(commandIcon(e.id));
                menus_.insert(e.id, sub);
                connect(sub, &QMenu::aboutToShow, this, &TFrmMain::refreshCommandStates);
                fill(sub, e.items);
            } else {
                QAction* a = menu->addAction(commandIcon(e.id, e.caption), e.caption);
                a->setObjectName(e.id);
                a->setVisible(!e.hidden);
                if (!e.shortcut.isEmpty()) a->setShortcut(QKeySequence(e.shortcut));
                const QString id = e.id;
                connect(a, &QAction::triggered, this, [this, id] { runCommand(id); });
                actions_.insert(id, a);
            }
        }
    };
    for (const MenuEntry& top : mainMenuTree()) {
        QMenu* m = bar->addMenu(top.caption);
        m->setObjectName(top.id);
        menus_.insert(top.id, m);
        connect(m, &QMenu::aboutToShow, this, &TFrmMain::refreshCommandStates);
        fill(m, top.items);
    }
    refreshCommandStates();
}

void TFrmMain::buildToolBar() {
    toolBar_ = addToolBar(QString());
    toolBar_->setObjectName(QStringLiteral("ToolBar1"));
    toolBar_->setMovable(false);
    toolBar_->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    for (const ToolBarEntry& b : mainToolBar()) {
        QAction* a = toolBar_->addAction(commandIcon(b.commandId, b.caption), b.caption);
        a->setObjectName(b.id);
        const QString id = b.commandId;
        connect(a, &QAction::triggered, this, [this, id] { runCommand(id); });
        a->setEnabled(isCommandAvailable(id));
        actions_.insert(b.id, a);
    }
}

void TFrmMain::buildStatusBar() {
    QStatusBar* sb = statusBar();
    sb->setObjectName(QStringLiteral("StatusBar1"));
    const int widths[3] = {200, 180, 450};
    for (int i = 0; i < 3; ++i) {
        auto* l = new QLabel(sb);
        l->setObjectName(QStringLiteral("Panel%1").arg(i));
        l->setAlignment(Qt::AlignCenter);
        l->setFixedWidth(widths[i]);
        l->setFrameShape(QFrame::Panel);
        l->setFrameShadow(QFrame::Sunken);
        sb->addWidget(l);
        panels_[i] = l;
    }
    panels_[0]->setText(MainWindowLogic::productText());
}

void TFrmMain::buildImeMenu() {
    QMenu* menu = menus_.value(QStringLiteral("NSelectIme"));
    if (!menu) return;
    menu->clear();
    Session& s = session();
    const QString ini = configFileName(s.AppPath);
    s.ImeName = readImeName(ini);
    auto* group = new QActionGroup(menu);
    group->setExclusionPolicy(QActionGroup::ExclusionPolicy::ExclusiveOptional);
    for (const QString& name : installedInputMethods()) {
        QAction* a = menu->addAction(name);
        a->setCheckable(true);
        a->setChecked(name == s.ImeName);
        group->addAction(a);
        connect(a, &QAction::triggered, this, [a, ini] {
            // The group has already flipped the item: checked now means it
            // was not before.
            session().ImeName = a->isChecked() ? a->text() : QString();
            writeImeName(ini, session().ImeName);
        });
    }
}

QLabel* TFrmMain::statusPanel(int index) const { return (index >= 0 && index < 3) ? panels_[index] : nullptr; }

// --- session ------------------------------------------------------------------

void TFrmMain::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    if (initialised_ || event->spontaneous()) return;
    initialised_ = true;
    // The login and date dialogs open over the main window once it is up.
    QTimer::singleShot(0, this, [this] { InitForm(); });
}

bool TFrmMain::event(QEvent* event) {
    if (event->type() == QEvent::WindowBlocked) {
        const QList<QMdiSubWindow*> frames = mdi_->subWindowList(QMdiArea::StackingOrder);
        frontBeforeModal_ = mdi_->activeSubWindow() ? mdi_->activeSubWindow()
                                                    : (frames.isEmpty() ? nullptr : frames.last());
    } else if (event->type() == QEvent::WindowUnblocked) {
        // The window system may hand the activation to the navigator while
        // a dialog (a picker, a box) is up: the window the user was working
        // in comes back in front of it. A window the dialog brought forward
        // on purpose stays where it is.
        const QPointer<QMdiSubWindow> was = frontBeforeModal_;
        frontBeforeModal_ = nullptr;
        const QList<QMdiSubWindow*> frames = mdi_->subWindowList(QMdiArea::StackingOrder);
        const TFrmMainIDE1* nav = navigator();
        if (was && was->isVisible() && nav && !frames.isEmpty() && frames.last() != was &&
            frames.last()->widget() == nav)
            mdi_->setActiveSubWindow(was);
    }
    return QMainWindow::event(event);
}

QMdiSubWindow* TFrmMain::windowBehind(const QMdiSubWindow* closing) const {
    const QMdiSubWindow* nav = navigator() ? frameOf(navigator()) : nullptr;
    const QList<QMdiSubWindow*> history = mdi_->subWindowList(QMdiArea::ActivationHistoryOrder);
    // The navigator takes the activation whenever the focus falls through
    // to it, so its place in the history says little: it counts only when
    // it was in front as the closing window was opened from it.
    const bool navigatorBefore = closing && closing->property(kOpenedOverNavigator).toBool();
    for (auto it = history.crbegin(); it != history.crend(); ++it) {
        QMdiSubWindow* f = *it;
        if (f == closing || !f->isVisible() || f->isMinimized()) continue;
        if (f != nav || navigatorBefore) return f;
    }
    return nav && nav != closing && nav->isVisible() ? const_cast<QMdiSubWindow*>(nav) : nullptr;
}

bool TFrmMain::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    if (type == QEvent::MouseButtonPress && navigator()) {
        // The title or the frame, or the navigator's background: a press
        // on a button reaches them too, passed on by the button.
        const QPoint at = static_cast<QMouseEvent*>(event)->position().toPoint();
        const QMdiSubWindow* navFrame = frameOf(navigator());
        if ((watched == navFrame && !navigator()->geometry().contains(at)) ||
            (watched == navigator() && !isNavigatorButton(at)))
            navigatorOnlyLaunched_ = false;
    }
    if (type != QEvent::Close && type != QEvent::Hide) return QMainWindow::eventFilter(watched, event);
    auto* frame = qobject_cast<QMdiSubWindow*>(watched);
    auto* widget = qobject_cast<QWidget*>(watched);
    if (frame && type == QEvent::Close) {
        // A window closing through its frame (its close box, Ctrl+F4).
        if (closingFrame_ != frame) noteClosing(frame);
    } else if (frame && type == QEvent::Hide) {
        // The close went through: the window worked in before comes back in
        // front; the navigator only when no other window is left.
        if (frame != closingFrame_ || !frame->isHidden()) return QMainWindow::eventFilter(watched, event);
        const QPointer<QMdiSubWindow> back = comeBack_;
        closingFrame_ = nullptr;
        comeBack_ = nullptr;
        if (back && back->isVisible() && mdi_->activeSubWindow() != back) mdi_->setActiveSubWindow(back);
    } else if (widget && type == QEvent::Hide && widget->isHidden()) {
        // A window ending itself (its own exit button, a dialog's OK): its
        // frame closes after it.
        QMdiSubWindow* f = qobject_cast<QMdiSubWindow*>(widget->parentWidget());
        if (f && f->widget() == widget && f->isVisible() && !f->isMinimized() && closingFrame_ != f) noteClosing(f);
    }
    return QMainWindow::eventFilter(watched, event);
}

void TFrmMain::noteClosing(QMdiSubWindow* frame) {
    // Chosen before anything moves, while the activation history still
    // shows the window worked in before this one: hiding a window that holds
    // the focus passes the focus, and with it the activation, to the next
    // window in the focus chain, often the navigator. A window the user
    // brought forward some other way meanwhile stays in front.
    const QMdiSubWindow* active = mdi_->activeSubWindow();
    const bool inFront = !active || active == frame || (navigator() && active->widget() == navigator());
    closingFrame_ = frame;
    comeBack_ = inFront ? windowBehind(frame) : nullptr;
    // A close the window refused (unsaved work kept) leaves nothing behind.
    QTimer::singleShot(0, this, [this, f = QPointer<QMdiSubWindow>(frame)] {
        if (closingFrame_ != f) return;
        if (!f || (f->isVisible() && (f->isMinimized() || (f->widget() && !f->widget()->isHidden())))) {
            closingFrame_ = nullptr;
            comeBack_ = nullptr;
        }
    });
}

void TFrmMain::InitForm() {
    SessionOpener::Hooks hooks;
    hooks.login = loginDialog();
    hooks.businessDate = businessDateDialog();
    hooks.setCaption = [this](const QString& c) { setWindowTitle(c); };
    hooks.openNavigator = [this] { openNavigator(); };
    if (commands().hasWindow(QStringLiteral("TFrmMainAlert"))) hooks.openAlert = [this] { openAlert(); };
    hooks.openGuide = [this] { openGuide(); };
    hooks.setStatus = [this](const QString& user, const QString& date) {
        panels_[1]->setText(user);
        panels_[2]->setText(date);
    };
    try {
        if (!SessionOpener::open(db(), hooks)) {
            close();
            return;
        }
    } catch (const DbError& e) {
        // The set is closed again and nobody is logged in: the program ends
        // as it does when the set cannot be opened at start-up.
        messages().error(e.fullText());
        close();
        return;
    }
    sessionOpen_ = true;
    buildImeMenu();
    refreshCommandStates();
}

void TFrmMain::NChangeAccountClick() {
    ReLogin::Hooks hooks;
    hooks.chooseAccountSet = accountSetDialog();
    hooks.login = reloginDialog();
    hooks.closeWindows = [this] { return closeChildWindows(); };
    if (!ReLogin::run(hooks)) return;
    const Session& s = session();
    setWindowTitle(MainWindowLogic::caption(s));
    panels_[1]->setText(MainWindowLogic::userStatusText(s));
    panels_[2]->setText(MainWindowLogic::reloginStatusText(s));
    refreshCommandStates();
}

void TFrmMain::closeEvent(QCloseEvent* event) {
    const bool close = ExitSequence::run(
        [this] {
            if (backupAtExitDialog()) backupAtExitDialog()(this);
        },
        [this] { return closeChildWindows(); });
    if (close)
        event->accept();
    else
        event->ignore();
}

bool TFrmMain::closeChildWindows() {
    const QWidget* nav = navigator();
    // The window in front first, as a user would close them.
    QList<QMdiSubWindow*> frames = mdi_->subWindowList(QMdiArea::StackingOrder);
    std::reverse(frames.begin(), frames.end());
    for (QMdiSubWindow* f : frames) {
        QPointer<QMdiSubWindow> frame(f);
        if (!frame || !frame->isVisible() || (nav && frame->widget() == nav)) continue;
        mdi_->setActiveSubWindow(frame);
        if (!frame->close()) return false;
    }
    // The closed windows go now, while the connection they were made on is
    // still the one they knew.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return true;
}

void TFrmMain::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        // Escape only brings the main window forward again.
        activateWindow();
        event->accept();
        return;
    }
    QMainWindow::keyPressEvent(event);
}

// --- child windows --------------------------------------------------------------

QMdiSubWindow* TFrmMain::frameOf(QWidget* child) {
    for (QWidget* w = child; w; w = w->parentWidget())
        if (auto* f = qobject_cast<QMdiSubWindow*>(w)) return f;
    return nullptr;
}

QWidget* TFrmMain::findMdiChild(const QString& classKey) const {
    const QByteArray key = classKey.toLatin1();
    for (QMdiSubWindow* f : mdi_->subWindowList(QMdiArea::StackingOrder)) {
        QWidget* w = f->widget();
        if (!w) continue;
        if (w->property(kClassProperty).toString() == classKey || w->inherits(key.constData())) return w;
    }
    return nullptr;
}

QMdiSubWindow* TFrmMain::addChild(QWidget* child, const QString& classKey) {
    child->setProperty(kClassProperty, classKey);
    const bool maximised = child->windowState() & Qt::WindowMaximized;
    // The size the window asked for is its client area inside the frame.
    const QSize asked = child->testAttribute(Qt::WA_Resized) ? child->size() : child->sizeHint();
    // A window that chose its caption buttons keeps that choice on its frame.
    const Qt::WindowFlags asked_flags = child->windowFlags();
    QMdiSubWindow* frame = (asked_flags & Qt::CustomizeWindowHint)
                               ? mdi_->addSubWindow(child, Qt::SubWindow | (asked_flags & ~Qt::WindowType_Mask))
                               : mdi_->addSubWindow(child);
    frame->setAttribute(Qt::WA_DeleteOnClose);
    frame->installEventFilter(this);
    child->installEventFilter(this);
    new ChildCloseWatcher(frame, child);
    if (maximised) {
        frame->showMaximized();
        return frame;
    }
    const QMargins m = frame->contentsMargins();
    frame->resize(asked.width() + m.left() + m.right(), asked.height() + m.top() + m.bottom());
    frame->move(MainWindowLogic::childPlacement(mdi_->viewport()->size(), frame->size()));
    frame->show();
    return frame;
}

QWidget* TFrmMain::OpenMdiChild(const QString& classKey, const std::function<QWidget*()>& create) {
    WaitCursor wait;
    const QMdiSubWindow* front = mdi_->activeSubWindow();
    const bool overNavigator = front && navigator() && front->widget() == navigator() && !navigatorOnlyLaunched_;
    if (QWidget* open = findMdiChild(classKey)) {
        QMdiSubWindow* frame = frameOf(open);
        if (frame != front) frame->setProperty(kOpenedOverNavigator, overNavigator);
        if (frame->isMinimized()) frame->showNormal();
        frame->show();
        frame->raise();
        mdi_->setActiveSubWindow(frame);
        return open;
    }
    QWidget* child = create ? create() : nullptr;
    if (!child) return nullptr;
    addChild(child, classKey)->setProperty(kOpenedOverNavigator, overNavigator);
    return child;
}

QWidget* TFrmMain::OpenMdiChild(const QString& windowClass) {
    const WindowFactory factory = commands().windowFactory(windowClass);
    if (!factory && !findMdiChild(windowClass)) return nullptr;
    return OpenMdiChild(windowClass, [factory] { return factory ? factory(nullptr) : nullptr; });
}

void TFrmMain::openNavigator() {
    auto* nav = OpenMdiChild<TFrmMainIDE1>();
    if (QMdiSubWindow* f = frameOf(nav)) f->move(1, 1);
    navigatorState_ = 1;
}

bool TFrmMain::isNavigatorButton(const QPoint& pos) const {
    // A press the button left to its window still lands on the button.
    for (QWidget* w = navigator() ? navigator()->childAt(pos) : nullptr; w && w != navigator(); w = w->parentWidget())
        if (qobject_cast<tWZGifButton*>(w) || qobject_cast<QAbstractButton*>(w)) return true;
    return false;
}

TFrmMainIDE1* TFrmMain::navigator() const {
    return qobject_cast<TFrmMainIDE1*>(findMdiChild(QString::fromLatin1(TFrmMainIDE1::staticMetaObject.className())));
}

void TFrmMain::toggleNavigator() {
    if (navigatorState_ == 1) {
        if (TFrmMainIDE1* nav = navigator()) nav->closeByToggle();
        navigatorState_ = 2;
    } else {
        openNavigator();
    }
}

void TFrmMain::openAlert() {
    // At start-up a user without the browse right simply gets no alert.
    if (!CheckRight(QStringLiteral("FrmMainAlert"), QStringLiteral("RBrow"), false)) return;
    QWidget* alert = OpenMdiChild(QStringLiteral("TFrmMainAlert"));
    if (QMdiSubWindow* f = alert ? frameOf(alert) : nullptr) f->move(50, 50);
}

void TFrmMain::openGuide() { OpenMdiChild<TFrmFirstIn>(); }

// --- commands -------------------------------------------------------------------

bool TFrmMain::isCommandAvailable(const QString& id) const {
    return ownActions_.contains(id) || commands().isAvailable(id);
}

void TFrmMain::refreshCommandStates() {
    for (auto it = actions_.cbegin(); it != actions_.cend(); ++it) {
        QString id = it.key();
        for (const ToolBarEntry& b : mainToolBar())
            if (b.id == id) id = b.commandId;
        it.value()->setEnabled(isCommandAvailable(id));
    }
}

void TFrmMain::runCommand(const QString& id, QWidget* owner) {
    if (!commands().isDefined(id) || !isCommandAvailable(id)) return;
    const Command& c = commands().command(id);
    QWidget* by = owner ? owner : this;
    try {
        if (!commands().admit(id)) return;
        switch (c.shape) {
        case CommandShape::Action:
            if (ownActions_.contains(id))
                ownActions_.value(id)();
            else
                commands().action(id)(by);
            break;
        case CommandShape::ChildWindow:
        case CommandShape::Document:
            OpenMdiChild(c.windowClass);
            break;
        case CommandShape::ModalWindow: {
            OneUse w(commands().windowFactory(c.windowClass)(by));
            w.exec();
            break;
        }
        case CommandShape::Query:
            runQuery(id, by);
            break;
        }
        if (!owner || owner == this) {
            if (id == QStringLiteral("NParameter")) setWindowTitle(MainWindowLogic::parameterCaption(session()));
            if (const AfterCommand after = commands().after(id)) after();
        }
    } catch (const DbError& e) {
        messages().error(e.fullText());
    } catch (const DataSetError& e) {
        messages().error(e.message());
    }
}

void TFrmMain::runQuery(const QString& id, QWidget* owner) {
    const Command& c = commands().command(id);
    // The condition first: a new dialog for every use, freed once read.
    std::unique_ptr<OneUse> dialog;
    if (!c.conditionClass.isEmpty()) {
        dialog = std::make_unique<OneUse>(commands().windowFactory(c.conditionClass)(owner));
        if (dialog->exec() != QDialog::Accepted) return;
    }
    const QueryFill fill = commands().queryFill(id);
    QWidget* conditions = dialog ? dialog->get() : nullptr;
    if (c.modalQuery) {
        OneUse window(commands().windowFactory(c.windowClass)(owner));
        fill(conditions, window.get());
        dialog.reset();
        window.exec();
        return;
    }
    QWidget* window = OpenMdiChild(c.windowClass);
    if (window) fill(conditions, window);
}

void TFrmMain::showPrinterSetup() {
    static QPrinter printer;
    QPrintDialog dlg(&printer, this);
    dlg.exec();
}

}  // namespace qv
