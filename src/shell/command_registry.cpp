/*
 * Keeps the command definitions apart from the windows, fills, actions and follow-ups registered
 * for them, joined only by id or window class name. isAvailable tells whether the pieces a command
 * needs are registered, and admit decides whether the user may run it now; neither one calls the
 * other.
 */
#include "shell/command_registry.h"

#include <stdexcept>

#include "foundation/data_modules.h"
#include "shell/menu_tree.h"
#include "foundation/messages.h"
#include "foundation/session.h"

namespace qv {

void CommandRegistry::define(const Command& command) {
    // Redefining a command replaces its definition but keeps its first place in ids().
    if (!commands_.contains(command.id)) order_.append(command.id);
    commands_.insert(command.id, command);
}

const Command& CommandRegistry::command(const QString& id) const {
    const auto it = commands_.constFind(id);
    if (it == commands_.constEnd()) throw std::out_of_range("unknown command " + id.toStdString());
    return *it;
}

void CommandRegistry::registerWindow(const QString& windowClass, WindowFactory factory) {
    windows_.insert(windowClass, std::move(factory));
}

QStringList CommandRegistry::windowClasses() const {
    QStringList names = windows_.keys();
    names.sort();
    return names;
}

void CommandRegistry::registerQueryFill(const QString& commandId, QueryFill fill) {
    fills_.insert(commandId, std::move(fill));
}

void CommandRegistry::registerAction(const QString& commandId, CommandAction action) {
    actions_.insert(commandId, std::move(action));
}

void CommandRegistry::registerAfter(const QString& commandId, AfterCommand after) {
    afters_.insert(commandId, std::move(after));
}

bool CommandRegistry::isAvailable(const QString& id) const {
    const auto it = commands_.constFind(id);
    if (it == commands_.constEnd()) return false;
    const Command& c = *it;
    switch (c.shape) {
    case CommandShape::Action:
        return actions_.contains(id);
    // A query needs its window and its fill, plus the condition dialog when one is named.
    case CommandShape::Query:
        return windows_.contains(c.windowClass) && fills_.contains(id) &&
               (c.conditionClass.isEmpty() || windows_.contains(c.conditionClass));
    default:
        return windows_.contains(c.windowClass);
    }
}

bool CommandRegistry::admit(const QString& id) const {
    // An unknown id throws here, whereas isAvailable answers false.
    const Command& c = command(id);
    if (c.shape == CommandShape::Document) return CheckMonthClosed();
    if (c.moduleId.isEmpty()) return true;
    try {
        return CheckRight(c.moduleId, c.rightWord, true);
    } catch (const DbError& e) {
        // Only an unreachable database is excused, and only for a command that opens the set
        // again; other failures go on to the caller.
        if (c.opensTheSetAgain && e.failure() == DbFailure::Unreachable) return true;
        throw;
    }
}

void CommandRegistry::clearRegistrations() {
    windows_.clear();
    fills_.clear();
    actions_.clear();
    afters_.clear();
}

CommandRegistry& commands() {
    // The registry is created once and not deleted, so it stays usable while other static objects
    // are destroyed at exit.
    static CommandRegistry* registry = [] {
        auto* r = new CommandRegistry;
        defineStandardCommands(*r);
        return r;
    }();
    return *registry;
}

bool CheckMonthClosed() {
    const Session& s = session();
    if (s.WorkMonthOpen) return true;
    ShowInfoMsg(monthClosedText(s.workDay()));
    return false;
}

}  // namespace qv
