/*
 * Turns a typed password into a session role and stops administrator-only commands for other
 * roles, working through the Library's prompter, settings and texts. login asks once with the
 * hidden entry and compares the answer with the stored passwords. It changes the library's role
 * only on a match.
 */
#include "app/Access.h"

#include "core/Library.h"
#include "core/Prompter.h"

std::optional<Role> Access::roleFor(const QString& typed, const QString& adminPassword,
                                    const QString& teacherPassword) {
    if (typed == adminPassword)
        return Role::Administrator;
    if (typed == teacherPassword)
        return Role::Teacher;
    return std::nullopt;
}

bool Access::login() {
    const Texts& texts = m_library.texts();
    const std::optional<QString> typed =
        m_library.prompter().askText(texts.b(B34), texts.b(B33), QString(), true);
    if (!typed)
        return false;
    const Settings& s = m_library.settings();
    const std::optional<Role> role = roleFor(*typed, s.adminPassword, s.teacherPassword);
    if (!role)
        return false;
    m_library.setRole(*role);
    return true;
}

bool Access::requireAdministrator() {
    if (m_library.isAdministrator())
        return true;
    m_library.prompter().warn(QStringLiteral("Vous devez être administrateur pour cette manip !"));
    return false;
}
