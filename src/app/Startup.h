#pragma once

#include "db/Backup.h"

#include <QString>
#include <future>

class Library;

// The data steps of start-up, in order: the arrival copy of a non-empty catalogue, the nameless
// cover file removed, the fallback pictures restored, the cover names normalised.
class Startup {
public:
    explicit Startup(Library& library) : m_library(library) {}

    struct Report {
        qint64 lastItem = 0;
        // The arrival copy, made on a thread of its own; invalid when none was started.
        std::shared_future<Backup::Result> arrival;
        int coverNamesChanged = 0;
        int leftoversRemoved = 0; // temporaries of interrupted writes
        // Said when the clock is behind the library's last use: loans and backups would be
        // dated wrong. Empty when the clock is sound.
        QString clockWarning;
    };

    Report run();
    // fichier.ini made with its first-start values when missing, then read into the settings
    // in force; the working switches follow the settings and the configured server.
    void loadSettings();
    // The language file named by the settings (also at the very first start).
    void loadLanguage();
    void restoreFallbackPictures();
    // The warning of Report::clockWarning, from the journal's last line and the newest backup.
    QString clockWarning();
    // What interrupted writes of an earlier run left in the data and backup folders (the
    // settings read). Only while this program holds the data folder's lock: nothing older than
    // now is then still being written, but for commands that hold no lock (a list, a new
    // book), whose files younger than `marginSeconds` are spared. Returns how many files were
    // removed.
    int removeLeftovers(int marginSeconds = 0);

private:
    Library& m_library;
};
