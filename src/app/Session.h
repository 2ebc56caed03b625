#pragma once

#include "core/AppPaths.h"
#include "core/Library.h"
#include "core/SystemClock.h"
#include "core/SystemOpener.h"
#include "db/Database.h"
#include "ui/CaptionTable.h"

#include <memory>

class Prompter;

// Owns everything the Library refers to, for the life of the program or of one command.
class Session {
public:
    Session(const QString& dataDir, std::unique_ptr<Prompter> prompter);
    ~Session();

    // Prepares the data folder (template files) and opens the database, creating it when
    // missing. On failure returns false with a French message.
    bool open(QString* error);

    Library& library() { return m_library; }
    AppPaths& paths() { return m_paths; }
    Database& db() { return m_db; }
    Prompter& prompter() { return *m_prompter; }

private:
    AppPaths m_paths;
    Database m_db;
    std::unique_ptr<Prompter> m_prompter;
    SystemOpener m_opener;
    SystemClock m_clock;
    CaptionTable m_captions;
    Library m_library;
};
