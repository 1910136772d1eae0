#pragma once

#include <QList>
#include <QString>

namespace qv {

class CommandRegistry;

// One entry of the main menu: a command item (id = the command's id), a
// submenu (id = the submenu's name, with items) or a separator.
struct MenuEntry {
    QString id;
    QString caption;
    QList<MenuEntry> items;
    bool separator = false;
    bool hidden = false;   // in the menu but not visible
    QString shortcut;      // key sequence text, such as "F1"
    bool isSubmenu() const { return !items.isEmpty() || id == QStringLiteral("NSelectIme"); }
};

// A button of the main tool bar: its caption and the command it runs.
struct ToolBarEntry {
    QString id;        // the button's name
    QString caption;
    QString commandId;
};

// The main menu, top-level menus first, items in their order.
const QList<MenuEntry>& mainMenuTree();
// The five buttons of the main tool bar.
const QList<ToolBarEntry>& mainToolBar();

// Defines every command of the program in `registry`: the menu's, the tool
// bar's and those that only code runs (drill-down, the unbound openers).
void defineStandardCommands(CommandRegistry& registry);

// Depth-first search of the menu tree for an entry by id; null when none.
const MenuEntry* findMenuEntry(const QString& id);

}  // namespace qv
