#pragma once

#include "ui/Workbench.h"

#include <QCommandLineParser>
#include <QString>
#include <QStringList>

// pretalis [--data-dir DIR] [COMMAND ...]: without a command the window opens; with one, the
// job is done without any window and the exit status tells how it went: 0 done, 1 failed (a
// French message on stderr), 2 a wrong command line (the usage on stderr). The commands are
// the Workbench's rows; the global options may come before or after the command's name.
class CommandLine {
public:
    // `arguments` without the program's name.
    CommandLine(const Workbench& workbench, const QStringList& arguments);

    // A line understood without a command, --help or --version: the window's job.
    bool opensWindow() const;
    // --data-dir, else $PRETALIS_HOME, else ~/Pretalis.
    QString dataDir() const { return m_dataDir; }
    // The row's name ("help" for the help); empty without a command.
    QString command() const { return m_name; }
    QStringList arguments() const { return m_arguments; }
    // Why the line cannot be understood; empty when it can.
    QString error() const { return m_error; }

    // Does what the line asks short of the window (a QCoreApplication exists): the command,
    // the help, the version or the error message. Returns the exit status.
    int run();

    // Every row with its summary, and the global options.
    QString usage() const;
    // One row: its usage line, summary and options.
    QString usage(const Workbench::LineCommand& command) const;

private:
    int help();

    const Workbench& m_workbench;
    const Workbench::LineCommand* m_command = nullptr;
    QCommandLineParser m_parser;
    QList<QCommandLineOption> m_globalOptions;
    QString m_name;
    QStringList m_arguments;
    QString m_dataDir;
    QString m_error;
};
