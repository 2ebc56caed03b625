#pragma once

#include "core/Role.h"

#include <QList>
#include <QStyle>

class MainWindow;

// The menus and the toolbar in one table: every command with its menu, its line in the
// language file, the role that sees it, its toolbar button and what it runs. A command whose
// feature is not built yet has no slot and is not shown.
class CommandMap {
public:
    using Slot = void (MainWindow::*)();

    struct Menu {
        const char* title;
        int line; // in the language file
        Role role;
    };

    struct Command {
        const char* menu;    // nullptr: on the toolbar only
        const char* caption; // menu caption, or the toolbar hint for toolbar-only commands
        int line;            // in the language file; 0 when it has none
        Role role;
        Slot slot;        // nullptr until the feature exists
        const char* hint; // toolbar hint; nullptr: not on the toolbar
        int hintIndex;    // list C entry of the hint; -1 when none
        QStyle::StandardPixmap icon;
        bool beforeLoginOnly; // "Pour commencer"
    };

    static const QList<Menu>& menus();
    static const QList<Command>& commands();

    // Whether `role` may see a command of `menu` (the menu's own role and the command's).
    static bool allowed(const Command& command, Role role);
    static const Menu* menu(const char* title);
};
