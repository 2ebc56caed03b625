#pragma once

#include "core/Role.h"
#include "core/Settings.h"
#include "core/Texts.h"

#include <QStringList>

class AppPaths;
class CaptionTable;
class Clock;
class Database;
class Opener;
class Prompter;

// What the running program shares: the data folder, the database and the edges of the
// machine. Services take it by reference; the owner (the application or a test fixture)
// keeps every part alive for as long as the Library is used.
class Library {
public:
    Library(AppPaths& paths, Database& database, Prompter& prompter, Opener& opener, Clock& clock)
        : m_paths(paths), m_database(database), m_prompter(prompter), m_opener(opener),
          m_clock(clock) {}

    AppPaths& paths() const { return m_paths; }
    Database& db() const { return m_database; }
    Prompter& prompter() const { return m_prompter; }
    Opener& opener() const { return m_opener; }
    Clock& clock() const { return m_clock; }

    // The settings in force.
    Settings& settings() { return m_settings; }
    const Settings& settings() const { return m_settings; }

    // The language's texts (lists A, B, C and menu captions), and where list C goes.
    Texts& texts() { return m_texts; }
    const Texts& texts() const { return m_texts; }
    // Where list C goes: owned by the window side, which alone knows controls; set before
    // any panel is built.
    CaptionTable& captions() { return *m_captions; }
    void setCaptions(CaptionTable& captions) { m_captions = &captions; }

    // The role in force, chosen by the password typed at login.
    Role role = Role::Visitor;
    bool isAdministrator() const { return role == Role::Administrator; }

    // Working switches for the program's life: the shared book base and the remote backup
    // need their setting and a configured server; a failed connection turns them off.
    bool sharedBaseOn = false;
    bool remoteBackupOn = false;
    // Thesaurus.txt, cut to 20 characters, numbered from 1 (read once at start).
    QStringList keywordTable;

private:
    AppPaths& m_paths;
    Database& m_database;
    Prompter& m_prompter;
    Opener& m_opener;
    Clock& m_clock;
    CaptionTable* m_captions = nullptr;
    Settings m_settings;
    Texts m_texts;
};
