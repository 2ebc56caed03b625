/*
 * Keeps the command list sorted as commands are added. add gives a default order from the line and
 * inserts by menu position, then by order. The lookups scan linearly and return the first match or
 * null. menuVisible combines the command's role with its menu's role, while toolbarVisible depends
 * only on the Toolbar value. Invocation output passes through printLine.
 */
#include "ui/Workbench.h"

#include "core/TextUtils.h"

#include <algorithm>
#include <cstdio>

Workbench::Workbench() = default;

void Workbench::add(Command command) {
    if (command.order == 0)
        command.order = command.line * 10;
    // Menu by menu in the menus' order, then by place in the menu; toolbar-only at the end.
    auto menuIndex = [this](const QString& title) {
        for (int i = 0; i < m_menus.size(); ++i)
            if (m_menus[i].title == title)
                return i;
        // An unregistered title, including the empty one of toolbar-only commands, sorts after
        // every menu. Indices are read at insertion, so a menu must be added before its commands
        // for them to sort under it.
        return int(m_menus.size());
    };
    // upper_bound inserts after equal keys, so commands with the same menu and order keep the
    // order they were added in.
    const auto at = std::upper_bound(m_commands.begin(), m_commands.end(), command,
                                     [&](const Command& a, const Command& b) {
                                         const int ma = menuIndex(a.menu), mb = menuIndex(b.menu);
                                         return ma != mb ? ma < mb : a.order < b.order;
                                     });
    m_commands.insert(at, std::move(command));
}

const Workbench::Menu* Workbench::menu(const QString& title) const {
    for (const Menu& m : m_menus)
        if (m.title == title)
            return &m;
    return nullptr;
}

const Workbench::Command* Workbench::command(const QString& caption) const {
    for (const Command& c : m_commands)
        if (c.caption == caption)
            return &c;
    return nullptr;
}

const Workbench::LineCommand* Workbench::lineCommand(const QString& name) const {
    for (const LineCommand& c : m_lineCommands)
        if (c.name == name)
            return &c;
    return nullptr;
}

bool Workbench::menuVisible(const Command& command, Role role) const {
    // Toolbar-only commands never appear in a menu.
    if (command.menu.isEmpty())
        return false;
    const Menu* m = menu(command.menu);
    // The higher of the two roles counts: a Teacher command in an Administrator menu needs
    // Administrator.
    const Role needed = m && int(m->role) > int(command.role) ? m->role : command.role;
    return int(role) >= int(needed);
}

bool Workbench::toolbarVisible(const Command& command, Role role) {
    switch (command.toolbar) {
    case Toolbar::None:
        return false;
    case Toolbar::Everyone:
        return true;
    case Toolbar::BeforeLogin:
        return role == Role::Visitor;
    case Toolbar::AfterLogin:
        return role != Role::Visitor;
    }
    // Reached only for a value outside the enum.
    return false;
}

void Workbench::printLine(const QString& text, FILE* to) {
    // Cleaned by terminalText, then encoded for the local terminal.
    const QByteArray bytes = (TextUtils::terminalText(text) + QLatin1Char('\n')).toLocal8Bit();
    std::fputs(bytes.constData(), to);
}

void Workbench::Invocation::out(const QString& text) const {
    printLine(text, stdout);
}

void Workbench::Invocation::err(const QString& text) const {
    printLine(text, stderr);
}

std::optional<int> Workbench::Invocation::intValue(const QString& option, int fallback, int min,
                                                   int max) const {
    // An absent option gives the fallback without any range check.
    if (!isSet(option))
        return fallback;
    bool ok = false;
    // Trimmed, so " 5 " reads as 5. With min 1 and max 10, "12" and "abc" both give nullopt.
    const int n = value(option).trimmed().toInt(&ok);
    if (!ok || n < min || n > max)
        return std::nullopt;
    return n;
}
