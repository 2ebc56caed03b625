#pragma once

#include "core/Outcome.h"

#include <QString>
#include <QStringList>

class AppPaths;

// The installation template: files of the template missing from the data folder are copied in;
// nothing that exists (under any spelling) is overwritten. Folders and files made here are for
// their owner only, like everything else in the data folder.
class Installation {
public:
    struct Result {
        int copied = 0;
        QStringList failed; // relative names that could not be copied or made
        Outcome outcome;    // the first failure, with the system's words
    };

    // Creates the data folder and its tree when missing and copies the missing template files.
    static Result prepare(const AppPaths& paths);
    static Result copyTemplate(const AppPaths& paths);
};
