/*
 * Helpers for the app tests. Some read what the window shows: visible menu titles, toolbar hints
 * and the count of visible panels. Others set up a library by writing passwords to fichier.ini and
 * reloading settings. The rest inspect results: daily backup names, the single entry of a ZIP
 * archive, or a value in fichier.ini. Each works on a UiTestLibrary's paths and library or on a
 * MainWindow.
 */
#pragma once

// Helpers shared by the window and service tests of app/.
#include "app/MainWindow.h"
#include "app/Startup.h"
#include "core/ProfileFile.h"
#include "core/TextFile.h"
#include "db/ItemStore.h"
#include "support/UiTestLibrary.h"

#include <QAction>
#include <QDir>
#include <QMenuBar>
#include <QStackedWidget>
#include <QStringList>
#include <QToolBar>
#include <QtTest>

#include <zip.h>

namespace AppTests {

// The menu titles a person sees in the menu bar.
inline QStringList visibleMenus(MainWindow& window) {
    QStringList titles;
    // Hidden menus are skipped, so a test sees exactly what the current role sees.
    for (QAction* a : window.menuBar()->actions())
        if (a->isVisible())
            titles << a->text();
    return titles;
}

// Inserts a book with a fixed ISBN-13 and the given title, and returns the id ItemStore::insert
// gives it.
inline qint64 add(Database& db, const QString& titre) {
    Item i;
    i.Titre = titre;
    i.Isbn13 = "9782070612758";
    i.Type = "LIVRE";
    return ItemStore::insert(db, i);
}

inline QStringList backups(const UiTestLibrary& t) {
    // Sorted by name, so tests get a stable order.
    return QDir(t.paths.dailyBackupsDir()).entryList(QDir::Files, QDir::Name);
}

// The one entry of a ZIP archive: its name and content.
inline QPair<QString, QByteArray> onlyEntry(const QString& archive) {
    int code = 0;
    zip_t* z = zip_open(QFile::encodeName(archive).constData(), ZIP_RDONLY, &code);
    // An archive that cannot be opened, or that holds anything but exactly one entry, gives an
    // empty pair.
    if (!z || zip_get_num_entries(z, 0) != 1)
        return {};
    zip_stat_t st;
    zip_stat_index(z, 0, 0, &st);
    // Sized from the entry's stated size before it is read.
    QByteArray content(int(st.size), '\0');
    zip_file_t* f = zip_fopen_index(z, 0, 0);
    zip_fread(f, content.data(), st.size);
    zip_fclose(f);
    const QString name = QString::fromUtf8(st.name);
    zip_close(z);
    return {name, content};
}

inline QStringList visibleToolbar(MainWindow& w) {
    QStringList hints;
    // The toolbar is found by its object name "ToolBar".
    for (QAction* a : w.findChild<QToolBar*>("ToolBar")->actions())
        if (a->isVisible())
            hints << a->toolTip();
    return hints;
}

inline void setPasswords(UiTestLibrary& t, const QString& admin, const QString& teacher) {
    QVERIFY(TextFile::writeLines(
        t.paths.path("fichier.ini"),
        {"[Mots de passe]", "MDP_Administrateur=" + admin, "MDP_Enseignant=" + teacher}));
    // Settings are reloaded so the library picks up the passwords just written.
    Startup(t.library).loadSettings();
}

inline int visiblePanels(MainWindow& w) {
    int n = 0;
    for (int i = 0; i < w.panels()->count(); ++i)
        n += w.panels()->widget(i)->isVisible();
    return n;
}

inline QString iniValue(UiTestLibrary& t, const QString& section, const QString& key) {
    ProfileFile f(t.paths.path("fichier.ini"));
    if (const Outcome loaded = f.load(); !loaded)
        qFatal("%s", qPrintable(loaded.text()));
    return f.value(section, key, "(absent)");
}

// A library started as the program starts: settings and language read.
inline void start(UiTestLibrary& t) {
    Startup(t.library).loadSettings();
}

} // namespace AppTests
