#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

// Windows are only named here; the registry never looks inside them, so this
// header stays free of widget code.
class QWidget;

namespace qv {

// How a command opens what it opens.
enum class CommandShape {
    ChildWindow,  // right check, then the one child window of its class
    ModalWindow,  // right check, then a new window shown modally and freed
    Document,     // closed-month check, then the one child window of its class
    Query,        // right check, condition dialog first, then the query window
    Action,       // the command's own action
};

// One command of the main menu, tool bar, navigator or guide, under a stable
// id (the name of its menu item, such as "NGoodsSet" or "Nin").
struct Command {
    QString id;
    QString caption;
    CommandShape shape = CommandShape::Action;
    // CheckRight's module id and right word; no check when the module is
    // empty. Document commands check the month instead.
    QString moduleId;
    QString rightWord;
    // The window class opened (ChildWindow, ModalWindow, Document, Query).
    QString windowClass;
    // Query commands: the condition dialog shown first (empty: none), and
    // whether the query window is modal instead of a child window.
    QString conditionClass;
    bool modalQuery = false;
    // Opens the account set afresh ("重新登录"): admitted also when the
    // rights cannot be read because the open set's file cannot be reached,
    // as that is how a user gets back to the set once its folder is back
    // (the login asks for a password of the set chosen).
    bool opensTheSetAgain = false;
};

// Creates a window with the given owner (the main window, or the window
// that runs the command). Child windows are placed in the main window's
// client area by the caller; modal ones must be dialogs.
using WindowFactory = std::function<QWidget*(QWidget* owner)>;
// Fills a query window from its confirmed condition dialog (null when the
// command has none) and runs its statement.
using QueryFill = std::function<void(QWidget* conditionDialog, QWidget* queryWindow)>;
// The action of an Action command; `owner` is the window that ran it.
using CommandAction = std::function<void(QWidget* owner)>;
// Runs after a command's window closed or its action returned.
using AfterCommand = std::function<void()>;

// Every command the program knows, defined once, and what later code
// registers for them: window factories by window class, query fills and
// actions by command id. A command whose window, fill or action nobody
// registered stays unavailable (its menu item shows disabled).
//
// A window of a later subsystem makes its commands work with one call from
// its subsystem's registration function (called by main() at start-up):
//   commands().registerWindow("TFrmGoodsData", [](QWidget* owner) {
//       return new TFrmGoodsData(owner); });
// and a query opener with its condition dialog, window and fill:
//   commands().registerWindow("TFrmInCondDlt", ...);
//   commands().registerWindow("TFrmINSupplierDlt", ...);
//   commands().registerQueryFill("NQryInSupplierDlt", [](QWidget* dlg, QWidget* win) { ... });
class CommandRegistry {
public:
    // Adds or replaces a command definition.
    void define(const Command& command);
    bool isDefined(const QString& id) const { return commands_.contains(id); }
    // The definition; throws std::out_of_range for an unknown id.
    const Command& command(const QString& id) const;
    QStringList ids() const { return order_; }

    void registerWindow(const QString& windowClass, WindowFactory factory);
    void registerQueryFill(const QString& commandId, QueryFill fill);
    void registerAction(const QString& commandId, CommandAction action);
    void registerAfter(const QString& commandId, AfterCommand after);

    WindowFactory windowFactory(const QString& windowClass) const { return windows_.value(windowClass); }
    bool hasWindow(const QString& windowClass) const { return windows_.contains(windowClass); }
    // The window classes registered, in name order.
    QStringList windowClasses() const;
    QueryFill queryFill(const QString& commandId) const { return fills_.value(commandId); }
    CommandAction action(const QString& commandId) const { return actions_.value(commandId); }
    AfterCommand after(const QString& commandId) const { return afters_.value(commandId); }

    // True when running the command can open or do something: its window
    // (and condition dialog and fill) or action is registered.
    bool isAvailable(const QString& id) const;

    // The one gate of every command: the closed-month check of a document
    // command, the right check of the others. Shows the refusal and returns
    // false when refused.
    bool admit(const QString& id) const;

    // Drops what was registered (definitions stay).
    void clearRegistrations();

private:
    QHash<QString, Command> commands_;
    QStringList order_;
    QHash<QString, WindowFactory> windows_;
    QHash<QString, QueryFill> fills_;
    QHash<QString, CommandAction> actions_;
    QHash<QString, AfterCommand> afters_;
};

// The program's registry, holding the standard commands from its first use.
CommandRegistry& commands();

// Document entry in a closed business month: when the session's month is
// closed, shows "<year>年<month>月已经月结,不能再录入数据!" and returns
// false. Reads only the session (the value of the last login or closing).
bool CheckMonthClosed();

}  // namespace qv
