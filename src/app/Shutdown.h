#pragma once

#include <QStringList>

class Library;

// The data steps of the three ways out. The window shows the waiting message and ends the
// program; these only touch the database and the backups, and report what failed.
class Shutdown {
public:
    explicit Shutdown(Library& library) : m_library(library) {}

    // Window close: items without title removed, daily copy, then its ZIP archive.
    QStringList closeSequence();
    // "&Quitter" before the window closes: daily copy, then the copies renumbered.
    QStringList quitSequence();
    // Toolbar exit: daily copy only; no close sequence follows.
    QStringList toolbarExitSequence();

private:
    // The daily copy; returns where it went (empty when it failed, said in `errors`).
    QString dailyCopy(QStringList& errors);

    Library& m_library;
};
