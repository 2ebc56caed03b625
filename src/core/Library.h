#pragma once

#include "core/ImageSource.h"
#include "core/ReferenceLists.h"
#include "core/Role.h"
#include "core/Settings.h"
#include "core/Texts.h"
#include "core/Transfer.h"

#include <QObject>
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
class Library : public QObject {
    Q_OBJECT
public:
    Library(AppPaths& paths, Database& database, Prompter& prompter, Opener& opener, Clock& clock)
        : m_paths(paths), m_database(database), m_prompter(prompter), m_opener(opener),
          m_clock(clock) {}

    AppPaths& paths() const { return m_paths; }
    Database& db() const { return m_database; }
    Prompter& prompter() const { return m_prompter; }
    Opener& opener() const { return m_opener; }
    Clock& clock() const { return m_clock; }
    // Pages and pictures from the web, made on first use.
    Transfer& transfer() {
        if (!m_transfer)
            m_transfer = new Transfer(this);
        return *m_transfer;
    }

    // Photos for borrowers; nothing answers until the window side sets its source.
    ImageSource& imageSource() const { return m_imageSource ? *m_imageSource : s_noImageSource; }
    void setImageSource(ImageSource& source) { m_imageSource = &source; }

    // The settings in force.
    Settings& settings() { return m_settings; }
    const Settings& settings() const { return m_settings; }

    // The language's texts (lists A, B, C and menu captions).
    Texts& texts() { return m_texts; }
    const Texts& texts() const { return m_texts; }
    // Where list C goes: owned by the window side, which alone knows controls; set before
    // any panel is built.
    CaptionTable& captions() { return *m_captions; }
    void setCaptions(CaptionTable& captions) { m_captions = &captions; }

    // The role in force, chosen by the password typed at login.
    Role role() const { return m_role; }
    void setRole(Role role) {
        m_role = role;
        emit roleChanged(role);
    }
    bool isAdministrator() const { return m_role == Role::Administrator; }

    // The shared book base and the remote backup need their setting and a configured server;
    // a failed connection turns both off until the program ends, whatever the settings say.
    bool sharedBaseOn() const {
        return !m_serverUnreachable && m_settings.source("Bcdbool") &&
               m_settings.server.configured();
    }
    bool remoteBackupOn() const {
        return !m_serverUnreachable && m_settings.ftp && m_settings.server.configured();
    }
    void setServerUnreachable() { m_serverUnreachable = true; }

    // The class chosen on the out and overdue lists; a loan outside batch mode chooses the
    // class lent to, and "0 livre" lists that class.
    QString listsClass() const { return m_listsClass; }
    void setListsClass(const QString& classe) { m_listsClass = classe; }

    // The pupil import's mode (0: numbers go on, 1: numbers from 1, 2: update), which the
    // automatic photo choice also reads.
    int pupilImportMode() const { return m_pupilImportMode; }
    void setPupilImportMode(int mode) { m_pupilImportMode = mode; }
    // Whether borrower cards show the class; an update import turns it off.
    bool cardsShowClass() const { return m_cardsShowClass; }
    void setCardsShowClass(bool shown) { m_cardsShowClass = shown; }

    // The direction of the grids' title sorting, shared by every grid: the first click sorts
    // descending, the next ascending, whichever grid was clicked before.
    QString gridSortDirection() const { return m_gridSortDirection; }
    QString toggleGridSort() {
        m_gridSortDirection = m_gridSortDirection == QLatin1String(" DESC")
                                  ? QStringLiteral(" ASC")
                                  : QStringLiteral(" DESC");
        return m_gridSortDirection;
    }

    // The reference lists read at the last login.
    const ReferenceLists::Lists& referenceLists() const { return m_referenceLists; }
    void setReferenceLists(const ReferenceLists::Lists& lists) { m_referenceLists = lists; }
    // Thesaurus.txt, cut to 20 characters, numbered from 1 (read once at start).
    const QStringList& keywordTable() const { return m_keywordTable; }
    void setKeywordTable(const QStringList& table) { m_keywordTable = table; }

signals:
    void roleChanged(Role role);

private:
    AppPaths& m_paths;
    Database& m_database;
    Prompter& m_prompter;
    Opener& m_opener;
    Clock& m_clock;
    CaptionTable* m_captions = nullptr;
    Settings m_settings;
    Texts m_texts;
    Role m_role = Role::Visitor;
    bool m_serverUnreachable = false;
    QString m_listsClass;
    int m_pupilImportMode = 0;
    bool m_cardsShowClass = true;
    QString m_gridSortDirection;
    ReferenceLists::Lists m_referenceLists;
    QStringList m_keywordTable;
    Transfer* m_transfer = nullptr;
    ImageSource* m_imageSource = nullptr;
    static inline NoImageSource s_noImageSource;
};
