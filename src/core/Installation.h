#pragma once

#include <QString>
#include <QStringList>

class AppPaths;

// The installation template: files of the template missing from the data folder are copied in;
// nothing that exists (under any spelling) is overwritten.
class Installation {
public:
    struct Result {
        int copied = 0;
        QStringList failed; // relative names that could not be copied
    };

    // Creates the data folder when missing and copies the missing template files.
    static Result prepare(const AppPaths& paths);
    static Result copyTemplate(const AppPaths& paths);
};
