#pragma once

#include <QString>
#include <QStringList>

// pretalis [--data-dir DIR] [COMMAND ...]: without a command the window opens; with one, the
// job is done without any window and the exit status tells how it went.
class CommandLine {
public:
    QString dataDir;
    QString command;
    QStringList arguments; // of the command
    bool version = false;
    bool help = false;
    QString error; // set when the line cannot be understood

    static CommandLine parse(const QStringList& argv);
    static QString usage();

    // Runs the command (a QCoreApplication exists); returns the exit status.
    int run() const;
};
