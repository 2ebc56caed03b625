#pragma once

#include "core/Role.h"

#include <optional>

class Library;
class QString;

// Login and the administrator check.
class Access {
public:
    explicit Access(Library& library) : m_library(library) {}

    // The role a typed password gives: exact comparison, the administrator's winning when both
    // passwords are equal; an empty text matches an empty password. Nothing when it matches
    // neither.
    static std::optional<Role> roleFor(const QString& typed, const QString& adminPassword,
                                       const QString& teacherPassword);

    // Asks the password (typed hidden) and sets the role. False, with nothing changed and no
    // message, when the answer is cancelled or wrong.
    bool login();

    // For administrator commands reachable outside the "Outils" menu: false, with the message,
    // when the administrator is not logged in.
    bool requireAdministrator();

private:
    Library& m_library;
};
