/*
 * Covers the program's life from start to close. That includes Startup::run,
 * Shutdown::closeSequence, the MainWindow's menus and toolbar exit, help and about, and a real
 * process that is started twice and stopped by SIGTERM. Every in-process test uses a UiTestLibrary
 * whose clock reads 25/12/2024, so backup names carry 25-12-2024. The local helpers add an item
 * with a fixed ISBN, list the daily backups folder by name and read the single entry of a ZIP
 * through libzip. The final test runs the program on the system clock, so it looks for files under
 * both the launch date and the current date.
 */
#include "WindowProbe.h"
#include "app/HomePanel.h"
#include "app/MainWindow.h"
#include "app/Shutdown.h"
#include "app/Startup.h"
#include "core/TextFile.h"
#include "db/ItemStore.h"
#include "support/Files.h"
#include "support/TestRegistry.h"
#include "support/UiTestLibrary.h"

#include <QAction>
#include <QDir>
#include <QMenu>
#include <QMenuBar>
#include <QProcess>
#include <QStackedWidget>
#include <QToolBar>
#include <QtTest>

#include <csignal>
#include <zip.h>

namespace {
// Every item gets ISBN13 9782070612758 and type "LIVRE", and only the title varies. The id from
// ItemStore::insert is returned.
qint64 add(Database& db, const QString& titre) {
    Item i;
    i.Titre = titre;
    i.Isbn13 = "9782070612758";
    i.Type = "LIVRE";
    return ItemStore::insert(db, i);
}

// File names only, sorted by name, so the lists compare in a fixed order.
QStringList backups(const UiTestLibrary& t) {
    return QDir(t.paths.dailyBackupsDir()).entryList(QDir::Files, QDir::Name);
}

// The one entry of a ZIP archive: its name and content.
QPair<QString, QByteArray> onlyEntry(const QString& archive) {
    int code = 0;
    zip_t* z = zip_open(QFile::encodeName(archive).constData(), ZIP_RDONLY, &code);
    if (!z || zip_get_num_entries(z, 0) != 1)
        return {};
    zip_stat_t st;
    zip_stat_index(z, 0, 0, &st);
    // The buffer is sized from the entry's uncompressed size and filled by a single read.
    QByteArray content(int(st.size), '\0');
    zip_file_t* f = zip_fopen_index(z, 0, 0);
    zip_fread(f, content.data(), st.size);
    zip_fclose(f);
    // Taken before zip_close, since st.name points into data owned by the open archive.
    const QString name = QString::fromUtf8(st.name);
    zip_close(z);
    return {name, content};
}

} // namespace

class TestLifecycle : public QObject {
    Q_OBJECT
private slots:
    void emptyCatalogueMakesNoArrivalCopy();
    void arrivalCopyAndCoverNames();
    void relativeFoldersAreInsideTheDataFolder();
    void leftoversOfInterruptedWritesGoAtStart();
    void fallbackPicturesAreRestored();
    void readOnlyFallbackStays();
    void closeRemovesUntitledAndArchives();
    void quitRenumbersThenCloses();
    void windowStartsWithTheOpenMenusOnly();
    void helpAndAbout();
    void secondStartEndsAndSigtermCloses();
};

// Nothing to copy: lastItem is 0, the arrival copy is invalid and the backups folder stays empty.
void TestLifecycle::emptyCatalogueMakesNoArrivalCopy() {
    UiTestLibrary t;
    const Startup::Report report = Startup(t.library).run();
    QCOMPARE(report.lastItem, 0);
    QVERIFY(!report.arrival.valid());
    QVERIFY(backups(t).isEmpty());
}

// The arrival copy must still hold the empty cover name, while the live row gets
// "3791234567890_12345.jpg" and the nameless ".jpg" is removed.
void TestLifecycle::arrivalCopyAndCoverNames() {
    UiTestLibrary t;
    Item periodical;
    periodical.Titre = "Revue";
    periodical.Isbn13 = "3791234567890";
    periodical.Isbn10 = "*12345*";
    const qint64 id = ItemStore::insert(t.db, periodical);
    QDir().mkpath(t.paths.path("livres/Jaquettes"));
    QFile nameless(t.paths.path("livres/Jaquettes/.jpg"));
    QVERIFY(nameless.open(QIODevice::WriteOnly));
    nameless.close();

    const Startup::Report report = Startup(t.library).run();
    const Backup::Result arrival = report.arrival.get();
    QVERIFY2(arrival.outcome.isOk(), qPrintable(arrival.outcome.text()));
    QCOMPARE(backups(t), QStringList{"Test1_25-12-2024_entree.bib"});
    // The copy holds the library as it arrived, before start-up renamed the cover.
    {
        Database copy;
        copy.open(arrival.path);
        QCOMPARE(ItemStore::find(copy, id)->Images, QString());
    }
    QCOMPARE(ItemStore::find(t.db, id)->Images, QString("3791234567890_12345.jpg"));
    QVERIFY(!QFile::exists(t.paths.path("livres/Jaquettes/.jpg")));
    QCOMPARE(t.library.keywordTable().value(1), QString("ABEILLE"));
    QCOMPARE(t.library.keywordTable().last(), QString("ZZZZZ"));
}

// Relative folders in fichier.ini must resolve against the data folder, not the current directory,
// and nothing may land in the current directory.
void TestLifecycle::relativeFoldersAreInsideTheDataFolder() {
    UiTestLibrary t;
    add(t.db, "Le Petit Prince");
    QVERIFY(TextFile::writeLines(t.paths.path("fichier.ini"),
                                 {"[Dossiers]", "Sauvegardes=relbk", "BanqueImages=../banque"}));
    // Started from another folder, as a desktop launcher does.
    QTemporaryDir elsewhere;
    const QString before = QDir::currentPath();
    QDir::setCurrent(elsewhere.path());
    const Startup::Report report = Startup(t.library).run();
    // Restored before the checks, so a failing comparison cannot leave later tests in the
    // temporary folder.
    QDir::setCurrent(before);
    QCOMPARE(QFileInfo(report.arrival.get().path).absolutePath(), t.paths.dataDir() + "/relbk");
    QCOMPARE(t.paths.coverBankDir(),
             QFileInfo(t.paths.dataDir() + "/../banque").absoluteFilePath());
    QVERIFY(QDir(elsewhere.path()).isEmpty());
}

// Leftovers are recognised by name and by age. Only the four back-dated files with a known pattern
// go, and recent or unrelated ones stay.
void TestLifecycle::leftoversOfInterruptedWritesGoAtStart() {
    UiTestLibrary t;
    const QString data = t.paths.dataDir() + "/";
    const QString backupsDir = t.paths.dailyBackupsDir() + "/";
    const auto old = [](const QString& path) {
        QFile f(path);
        return TestFiles::write(path) && f.open(QIODevice::ReadWrite) &&
               f.setFileTime(QDateTime(QDate(2020, 1, 2), QTime(8, 0)),
                             QFileDevice::FileModificationTime);
    };
    // Left by closes and saves interrupted before this start (the clock says 25/12/2024).
    QVERIFY(old(data + ".fichier.ini.pretalis-tmp.Ab12Cd"));
    QVERIFY(old(backupsDir + ".Test1_01-01-2020_.ZIP.pretalis-tmp.x1y2z3.Qw3rTy"));
    QVERIFY(old(backupsDir + "Test1_01-01-2020_.ZIP.part.Ab12Cd")); // earlier versions
    QVERIFY(old(backupsDir + "Test1_01-01-2020_.bib.part"));
    // Not ours, or being written now: kept.
    QVERIFY(old(backupsDir + "notes.part"));
    QVERIFY(old(data + "Sauvegarde.csv.part"));
    // Written now with no back-dating, so it counts as a write still in progress.
    QVERIFY(TestFiles::write(backupsDir + ".Test1_x_.bib.pretalis-tmp.Zz9Zz9"));

    const Startup::Report report = Startup(t.library).run();
    QCOMPARE(report.leftoversRemoved, 4);
    QVERIFY(!QFile::exists(data + ".fichier.ini.pretalis-tmp.Ab12Cd"));
    QVERIFY(!QFile::exists(backupsDir + "Test1_01-01-2020_.ZIP.part.Ab12Cd"));
    QVERIFY(QFile::exists(backupsDir + "notes.part"));
    QVERIFY(QFile::exists(data + "Sauvegarde.csv.part"));
    QVERIFY(QFile::exists(backupsDir + ".Test1_x_.bib.pretalis-tmp.Zz9Zz9"));
}

// Start-up overwrites a cover fallback of the wrong size and creates the missing ones from
// Reserve/No_picture.jpg. A fallback removed later is restored on the next run.
void TestLifecycle::fallbackPicturesAreRestored() {
    UiTestLibrary t;
    const QByteArray reserve = TestFiles::read(t.paths.path("Reserve/No_picture.jpg"));
    QVERIFY(!reserve.isEmpty());
    // A cover fallback of another size is replaced; a missing one is restored.
    QDir().mkpath(t.paths.path("livres/Jaquettes"));
    QFile wrong(t.paths.path("livres/Jaquettes/No_picture.jpg"));
    QVERIFY(wrong.open(QIODevice::WriteOnly));
    wrong.write("2795 bytes? no");
    wrong.close();
    Startup(t.library).run();
    for (const char* dir : {"livres/Jaquettes", "Photo_Asupport/Jaquettes",
                            "Photo_emprunteur/Jaquettes", "Photo_Inventaire/Jaquettes"})
        QCOMPARE(TestFiles::read(t.paths.path(QString(dir) + "/No_picture.jpg")), reserve);
    QFile::remove(t.paths.path("livres/Jaquettes/No_picture.jpg"));
    Startup(t.library).run();
    QCOMPARE(TestFiles::read(t.paths.path("livres/Jaquettes/No_picture.jpg")), reserve);
}

// A read-only fallback with different content is kept as it is rather than replaced.
void TestLifecycle::readOnlyFallbackStays() {
    UiTestLibrary t;
    QDir().mkpath(t.paths.path("livres/Jaquettes"));
    const QString path = t.paths.path("livres/Jaquettes/No_picture.jpg");
    QFile own(path);
    QVERIFY(own.open(QIODevice::WriteOnly));
    own.write("the school's own picture");
    own.close();
    QFile::setPermissions(path, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther);
    Startup(t.library).run();
    QCOMPARE(TestFiles::read(path), QByteArray("the school's own picture"));
}

// A close deletes the untitled rows. A second close on the same date replaces the day's .bib and
// .ZIP, and the archive's one entry matches the copy.
void TestLifecycle::closeRemovesUntitledAndArchives() {
    UiTestLibrary t;
    add(t.db, "");
    add(t.db, "");
    add(t.db, "Le Petit Prince");
    QVERIFY(Shutdown(t.library).closeSequence().isEmpty());
    QCOMPARE(t.db.scalar("SELECT COUNT(*) FROM Table1").toInt(), 1);
    add(t.db, "Un autre");
    QVERIFY(Shutdown(t.library).closeSequence().isEmpty()); // same day: replaces both files
    QCOMPARE(backups(t), (QStringList{"Test1_25-12-2024_.ZIP", "Test1_25-12-2024_.bib"}));
    const QString copy = t.paths.dailyBackupsDir() + "/Test1_25-12-2024_.bib";
    const auto entry = onlyEntry(t.paths.dailyBackupsDir() + "/Test1_25-12-2024_.ZIP");
    QCOMPARE(entry.first, QString("Test1_25-12-2024_.bib"));
    QCOMPARE(entry.second, TestFiles::read(copy));
}

// Menu quit first numbers the three "Zorro" copies 1, 2 and 3, marking only the third as
// MaxExemplaire, then runs the close sequence that drops the untitled row.
void TestLifecycle::quitRenumbersThenCloses() {
    UiTestLibrary t;
    const qint64 a = add(t.db, "Zorro");
    const qint64 b = add(t.db, "Zorro");
    const qint64 c = add(t.db, "Zorro");
    add(t.db, "");
    MainWindow window(t.library);
    window.show();
    window.menuAction("&Quitter")->trigger();
    QVERIFY(!window.isVisible());
    for (const auto& [id, n] : {std::pair{a, 1}, {b, 2}, {c, 3}}) {
        const Item item = *ItemStore::find(t.db, id);
        QCOMPARE(item.NbrExemplaire, n);
        QCOMPARE(item.MaxExemplaire, n == 3);
    }
    QCOMPARE(t.db.scalar("SELECT COUNT(*) FROM Table1").toInt(), 3); // close sequence ran
    // The day's .bib copy and its ZIP.
    QCOMPARE(backups(t).size(), 2);
}

// After startUp the window shows only the Fichier, Emprunts and Aide menus, opens on the home
// panel, and carries the "Pour quitter" action on its toolbar.
void TestLifecycle::windowStartsWithTheOpenMenusOnly() {
    UiTestLibrary t;
    MainWindow window(t.library);
    window.startUp();
    window.show();
    QCOMPARE(visibleMenus(window), (QStringList{"Fichier", "Emprunts", "Aide"}));
    QCOMPARE(window.panels()->currentWidget(), static_cast<QWidget*>(window.homePanel()));
    QCOMPARE(window.windowTitle(), QString("Pretalis"));
    auto* toolbar = window.findChild<QToolBar*>("ToolBar");
    QVERIFY(toolbar);
    QVERIFY(toolbar->actions().contains(window.toolbarAction("Pour quitter")));
    QCOMPARE(window.toolbarAction("Pour quitter")->toolTip(), QString("Pour quitter"));

    // The toolbar exit makes the daily copy but runs no close sequence.
    add(t.db, "");
    window.toolbarAction("Pour quitter")->trigger();
    // Only the .bib copy is made, with no ZIP, and the untitled row survives. Together they show
    // that no close sequence ran.
    QCOMPARE(backups(t), QStringList{"Test1_25-12-2024_.bib"});
    QCOMPARE(t.db.scalar("SELECT COUNT(*) FROM Table1").toInt(), 1);
}

// Help must ask the opener for Documentation/index.html in the data folder, a file that exists.
// About must show one message naming Pretalis.
void TestLifecycle::helpAndAbout() {
    UiTestLibrary t;
    MainWindow window(t.library);
    window.command("&Aide")->trigger();
    QCOMPARE(t.opener.files, QStringList{t.paths.dataDir() + "/Documentation/index.html"});
    QVERIFY(QFile::exists(t.opener.files.first()));
    window.command("A propos")->trigger();
    QCOMPARE(t.prompter.messages().size(), 1);
    QVERIFY(t.prompter.messages().first().text.contains("Pretalis"));
}

// Generates a library with 20 copies and 3 borrowers, starts the program and waits for its arrival
// copy. A second start on the same folder must exit 0 within 5 s while the first keeps running.
// SIGTERM must then end the first normally and leave the day's copy and its archive.
void TestLifecycle::secondStartEndsAndSigtermCloses() {
    QTemporaryDir root;
    const QString dir = root.path() + "/Pretalis";
    const QString exe = qEnvironmentVariable("PRETALIS_EXE");
    QCOMPARE(QProcess::execute(
                 exe, {"--data-dir", dir, "generate", "--copies", "20", "--borrowers", "3"}),
             0);
    // The program runs on the system's clock: its day is taken around the run, so a run
    // across midnight finds the day the program used.
    const QDate dayBefore = QDate::currentDate();
    QProcess first;
    first.start(exe, {"--data-dir", dir});
    const QString backupsDir = root.path() + "/Sauvegardes_journalieres/";
    // Looks under the launch date first and then today's date, returning an empty string when
    // neither file exists.
    const auto copyOf = [&](const QString& kind) {
        for (const QDate& d : {dayBefore, QDate::currentDate()}) {
            const QString path = backupsDir + "Test1_" + d.toString("dd-MM-yyyy") + kind;
            if (QFile::exists(path))
                return path;
        }
        return QString();
    };
    // The arrival copy is taken as the sign that the first process has finished starting; it is
    // allowed up to 20 s.
    QTRY_VERIFY_WITH_TIMEOUT(!copyOf("_entree.bib").isEmpty(), 20000);

    QProcess second;
    QElapsedTimer timer;
    timer.start();
    second.start(exe, {"--data-dir", dir});
    QVERIFY(second.waitForFinished(10000));
    QCOMPARE(second.exitCode(), 0);
    QVERIFY(timer.elapsed() < 5000);
    QCOMPARE(first.state(), QProcess::Running);

    ::kill(pid_t(first.processId()), SIGTERM);
    QVERIFY(first.waitForFinished(20000));
    QCOMPARE(first.exitStatus(), QProcess::NormalExit);
    QCOMPARE(first.exitCode(), 0);
    QVERIFY(!copyOf("_.bib").isEmpty());
    QCOMPARE(onlyEntry(copyOf("_.ZIP")).second, TestFiles::read(copyOf("_.bib")));
}

// Meta-object code for the Q_OBJECT class declared in this file.
PRETALIS_TEST(TestLifecycle)
#include "tst_lifecycle.moc"
