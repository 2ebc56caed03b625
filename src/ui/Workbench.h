#pragma once

#include "core/Role.h"

#include <QCommandLineOption>
#include <QList>
#include <QString>
#include <QStringList>
#include <QStyle>
#include <cstdio>
#include <functional>
#include <optional>

class Library;
class Progress;
class QWidget;
class PanelHost;

// The one table of what the program can do: menu entries, toolbar buttons and command-line
// commands. Each feature adds its own from one register<Feature>Commands(Workbench&) function;
// the window builds its menus and toolbar from here, the command line its parser.
class Workbench {
public:
    // Who sees a toolbar button; menu entries follow their role and their menu's role.
    enum class Toolbar { None, Everyone, BeforeLogin, AfterLogin };

    struct Menu {
        QString title;
        int line; // in the language file
        Role role;
    };

    struct Command {
        QString menu;    // empty: on the toolbar only
        QString caption; // built-in menu caption (the toolbar hint for toolbar-only commands)
        int line = 0;    // in the language file; 0 when it has none
        int order = 0;   // place in its menu (the map's order); line * 10 by convention
        Role role = Role::Visitor;
        QString menuHint; // shown when the pointer rests on the menu entry
        QString hint;     // toolbar hint; empty: no toolbar button
        int hintIndex = -1;
        QStyle::StandardPixmap icon = QStyle::SP_CustomBase;
        Toolbar toolbar = Toolbar::None;
        int toolbarOrder = 0;
        bool needsServer = false; // shown only while the maker's server is configured
        // What the command does: a function, or a panel made the first time it is shown.
        std::function<void(PanelHost&)> action;
        std::function<QWidget*(Library&, PanelHost&, QWidget* parent)> panel;
    };

    // One line to a terminal, cleaned: values from the database or a file never move the
    // cursor, clear the screen or end the text early (a NUL would).
    static void printLine(const QString& text, FILE* to);

    // A command-line command. The handler gets the parsed line and returns the exit status.
    class Invocation;
    struct LineCommand {
        QString name;
        QString usage;   // "code CODE..."
        QString summary; // one line, French
        QList<QCommandLineOption> options;
        std::function<int(Invocation&)> handler;
    };

    Workbench();

    void addMenu(const Menu& menu) { m_menus.append(menu); }
    void add(Command command);
    void addLineCommand(LineCommand command) { m_lineCommands.append(std::move(command)); }

    const QList<Menu>& menus() const { return m_menus; }
    const Menu* menu(const QString& title) const;
    // Commands in map order (menu by menu, then by order).
    const QList<Command>& commands() const { return m_commands; }
    const Command* command(const QString& caption) const;
    const QList<LineCommand>& lineCommands() const { return m_lineCommands; }
    const LineCommand* lineCommand(const QString& name) const;

    // Whether `role` sees the menu entry (its own role and its menu's).
    bool menuVisible(const Command& command, Role role) const;
    static bool toolbarVisible(const Command& command, Role role);

private:
    QList<Menu> m_menus;
    QList<Command> m_commands;
    QList<LineCommand> m_lineCommands;
};

// A command-line command as typed: its arguments and options, the data folder, and the library
// opened on first use. Output goes to stdout, messages to stderr.
class Workbench::Invocation {
public:
    virtual ~Invocation() = default;
    virtual QStringList arguments() const = 0;
    virtual bool isSet(const QString& option) const = 0;
    virtual QString value(const QString& option) const = 0;
    virtual QString dataDir() const = 0;
    // The data folder prepared and the database opened; throws on failure (caught by the
    // runner: message, exit 1).
    virtual Library& library() = 0;
    virtual Progress& progress() = 0;
    // A wrong command line: `message` and the command's usage on stderr; returns exit status 2.
    virtual int usageError(const QString& message) = 0;
    void out(const QString& text) const;
    void err(const QString& text) const;
    // A whole number option (absent: `fallback`); nothing when it is not one in [min, max].
    std::optional<int> intValue(const QString& option, int fallback, int min, int max) const;
};
