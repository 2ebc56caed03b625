/*
 * Checks Startup::run and a first start of the program against a UiTestLibrary whose clock reads
 * 25/12/2024. run returns a Report, and the tests read its arrival copy, its count of removed
 * leftovers and its clock warning directly. Other checks look at the data folder, the backups
 * folder and fichier.ini after start-up has run. Several cases stage the disk by hand first:
 * modification times, permissions, the current directory, a damaged picture. Some then run
 * start-up twice, to show that it both repairs what is wrong and leaves alone what it should keep.
 */
#include "AppTests.h"
#include "app/Access.h"
#include "app/ConfigPanel.h"
#include "app/Configuration.h"
#include "app/HomePanel.h"
#include "app/LanguageWindow.h"
#include "app/MainWindow.h"
#include "app/SchoolDetails.h"
#include "app/SchoolPanel.h"
#include "app/Shutdown.h"
#include "app/Startup.h"
#include "app/TipsWindow.h"
#include "core/ProfileFile.h"
#include "core/TextFile.h"
#include "db/ItemStore.h"
#include "support/Files.h"
#include "support/TestRegistry.h"
#include "support/UiTestLibrary.h"
#include "ui/Workbench.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QProcess>
#include <QPushButton>
#include <QStackedWidget>
#include <QTextEdit>
#include <QToolBar>
#include <QtTest>
#include <csignal>
#include <zip.h>

#include <csignal>

using namespace AppTests;

class TestStartup : public QObject {
    Q_OBJECT
private slots:
    void emptyCatalogueMakesNoArrivalCopy();
    void arrivalCopyAndCoverNames();
    void relativeFoldersAreInsideTheDataFolder();
    void leftoversOfInterruptedWritesGoAtStart();
    void fallbackPicturesAreRestored();
    void clockBehindTheLibraryIsSaid_data();
    void clockBehindTheLibraryIsSaid();
    void readOnlyFallbackStays();
    void firstStartWritesTheFileAndLoadsFrench();
    void unsafeLanguageNameStaysInLanguages();
};

// An empty catalogue must give lastItem 0, an invalid arrival copy and an empty backups folder.
void TestStartup::emptyCatalogueMakesNoArrivalCopy() {
    UiTestLibrary t;
    const Startup::Report report = Startup(t.library).run();
    QCOMPARE(report.lastItem, 0);
    QVERIFY(!report.arrival.valid());
    QVERIFY(backups(t).isEmpty());
}

// The periodical starts with no cover name, and a cover file named only ".jpg" lies in
// livres/Jaquettes.
void TestStartup::arrivalCopyAndCoverNames() {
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

    // The arrival copy must be written to "_entree.bib" before anything is changed. The item is
    // then named "3791234567890_12345.jpg", which is the ISBN13, an underscore and the ISBN10
    // without its asterisks, and the nameless file is removed.
    const Startup::Report report = Startup(t.library).run();
    const Backup::Result arrival = report.arrival.get();
    QVERIFY2(arrival.outcome.isOk(), qPrintable(arrival.outcome.text()));
    QCOMPARE(backups(t), QStringList{"Test1_25-12-2024_entree.bib"});
    // The copy holds the library as it arrived, before start-up renamed the cover.
    {
        // Scoped so the copy is closed before the test reads the live database again.
        Database copy;
        copy.open(arrival.path);
        QCOMPARE(ItemStore::find(copy, id)->Images, QString());
    }
    QCOMPARE(ItemStore::find(t.db, id)->Images, QString("3791234567890_12345.jpg"));
    QVERIFY(!QFile::exists(t.paths.path("livres/Jaquettes/.jpg")));
    // Start-up also loads the keyword table; only entry 1 and the last entry are checked.
    QCOMPARE(t.library.keywordTable().value(1), QString("ABEILLE"));
    QCOMPARE(t.library.keywordTable().last(), QString("ZZZZZ"));
}

// fichier.ini gives relative folders, and the current directory is moved elsewhere before start-up
// runs.
void TestStartup::relativeFoldersAreInsideTheDataFolder() {
    UiTestLibrary t;
    add(t.db, "Le Petit Prince");
    QVERIFY(TextFile::writeLines(t.paths.path("fichier.ini"),
                                 {"[Dossiers]", "Sauvegardes=relbk", "BanqueImages=../banque"}));
    // Started from another folder, as a desktop launcher does.
    QTemporaryDir elsewhere;
    const QString before = QDir::currentPath();
    QDir::setCurrent(elsewhere.path());
    const Startup::Report report = Startup(t.library).run();
    // Restored before the checks, so a failing QCOMPARE that returns early cannot leave later
    // tests inside a folder that QTemporaryDir deletes.
    QDir::setCurrent(before);
    // "relbk" must resolve against the data folder and "../banque" against its parent, and nothing
    // may be written into the current directory.
    QCOMPARE(QFileInfo(report.arrival.get().path).absolutePath(), t.paths.dataDir() + "/relbk");
    QCOMPARE(t.paths.coverBankDir(),
             QFileInfo(t.paths.dataDir() + "/../banque").absoluteFilePath());
    QVERIFY(QDir(elsewhere.path()).isEmpty());
}

// Names of interrupted writes take two forms. One is ".<name>.pretalis-tmp.<suffix>" in the data
// or backups folder. The other is a backup name followed by ".part" or ".part.<suffix>".
void TestStartup::leftoversOfInterruptedWritesGoAtStart() {
    UiTestLibrary t;
    const QString data = t.paths.dataDir() + "/";
    const QString backupsDir = t.paths.dailyBackupsDir() + "/";
    // Writes the file, then reopens it to back-date its modification time to 02/01/2020.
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
    // This one keeps its fresh modification time, so it is treated as still being written even
    // though its name matches.
    QVERIFY(TestFiles::write(backupsDir + ".Test1_x_.bib.pretalis-tmp.Zz9Zz9"));

    const Startup::Report report = Startup(t.library).run();
    // Exactly the four old files that match the patterns are removed.
    QCOMPARE(report.leftoversRemoved, 4);
    QVERIFY(!QFile::exists(data + ".fichier.ini.pretalis-tmp.Ab12Cd"));
    QVERIFY(!QFile::exists(backupsDir + "Test1_01-01-2020_.ZIP.part.Ab12Cd"));
    QVERIFY(QFile::exists(backupsDir + "notes.part"));
    QVERIFY(QFile::exists(data + "Sauvegarde.csv.part"));
    QVERIFY(QFile::exists(backupsDir + ".Test1_x_.bib.pretalis-tmp.Zz9Zz9"));
}

// Reserve/No_picture.jpg is the source for the No_picture.jpg fallback in each of the four
// Jaquettes folders.
void TestStartup::fallbackPicturesAreRestored() {
    UiTestLibrary t;
    const QByteArray reserve = TestFiles::read(t.paths.path("Reserve/No_picture.jpg"));
    QVERIFY(!reserve.isEmpty());
    // A cover fallback of another size is replaced; a missing one is restored.
    QDir().mkpath(t.paths.path("livres/Jaquettes"));
    QFile wrong(t.paths.path("livres/Jaquettes/No_picture.jpg"));
    QVERIFY(wrong.open(QIODevice::WriteOnly));
    // A different size from the reserve picture, so start-up must overwrite it.
    wrong.write("2795 bytes? no");
    wrong.close();
    Startup(t.library).run();
    for (const char* dir : {"livres/Jaquettes", "Photo_Asupport/Jaquettes",
                            "Photo_emprunteur/Jaquettes", "Photo_Inventaire/Jaquettes"}) {
        const QString restored = t.paths.path(QString(dir) + "/No_picture.jpg");
        QCOMPARE(TestFiles::read(restored), reserve);
        // Made anew for the owner only, like every other file of the data folder (a
        // replaced one keeps its own mode).
        if (QString(dir) != "livres/Jaquettes")
            QCOMPARE(QFileInfo(restored).permissions(),
                     QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser);
    }
    // Second round: the cover fallback and the borrowers' silhouette are both removed, and each
    // must come back from its own source.
    QFile::remove(t.paths.path("livres/Jaquettes/No_picture.jpg"));
    // The borrowers' silhouette comes back from the template, not from the covers' picture.
    const QString silhouette = t.paths.path("Photo_emprunteur/No_picture.jpg");
    const QByteArray shipped = TestFiles::read(silhouette);
    // The silhouette must differ from the reserve picture, or the final comparison could not tell
    // the two sources apart.
    QVERIFY(!shipped.isEmpty() && shipped != reserve);
    QFile::remove(silhouette);
    Startup(t.library).run();
    QCOMPARE(TestFiles::read(t.paths.path("livres/Jaquettes/No_picture.jpg")), reserve);
    QCOMPARE(TestFiles::read(silhouette), shipped);
}

// Each row pairs the last journal date and a backup file's modification time with the date the
// warning must name.
void TestStartup::clockBehindTheLibraryIsSaid_data() {
    QTest::addColumn<QString>("journalDate");   // of its last line; empty: no journal
    QTest::addColumn<QDateTime>("backupStamp"); // invalid: no backup
    QTest::addColumn<QString>("named");         // the later date the warning names, or none
    const QDateTime none;
    QTest::newRow("sound clock") << "24/12/2024" << QDateTime(QDate(2024, 12, 24), QTime(18, 0))
                                 << "";
    // A journal dated today is not ahead of the clock, so no warning is expected.
    QTest::newRow("used today") << "25/12/2024" << none << "";
    QTest::newRow("journal ahead") << "02/01/2025" << none << "02/01/2025";
    QTest::newRow("backup ahead") << "" << QDateTime(QDate(2025, 12, 24), QTime(18, 0))
                                  << "24/12/2025";
}

void TestStartup::clockBehindTheLibraryIsSaid() {
    QFETCH(QString, journalDate);
    QFETCH(QDateTime, backupStamp);
    QFETCH(QString, named);
    UiTestLibrary t; // its clock says 25/12/2024
    if (!journalDate.isEmpty())
        QVERIFY(TextFile::writeLines(
            t.paths.path("Journal.csv"),
            {"Type;Date;Code", "Sortie;01/12/2024;978", "Retour;" + journalDate + ";978 [1]"}));
    if (backupStamp.isValid()) {
        // The name says 2020 and only the modification time is set ahead, so a warning in the
        // "backup ahead" row must come from the file time.
        const QString copy = t.paths.dailyBackupsDir() + "/Test1_01-01-2020_.bib";
        QVERIFY(TestFiles::write(copy));
        QFile f(copy);
        QVERIFY(f.open(QIODevice::ReadWrite) &&
                f.setFileTime(backupStamp, QFileDevice::FileModificationTime));
    }
    const QString warning = Startup(t.library).run().clockWarning;
    if (named.isEmpty()) {
        // Rows with no named date require an empty warning, not merely one without dates.
        QCOMPARE(warning, QString());
    } else {
        QVERIFY2(warning.contains("25/12/2024") && warning.contains(named), qPrintable(warning));
    }
}

// A read-only fallback with the school's own content must survive start-up untouched, even though
// it differs from the reserve picture.
void TestStartup::readOnlyFallbackStays() {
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

// With no fichier.ini present, start must write one that begins with "[Mots de passe]" and CRLF
// line ends, and must load the French texts.
void TestStartup::firstStartWritesTheFileAndLoadsFrench() {
    UiTestLibrary t;
    QVERIFY(!QFile::exists(t.paths.path("fichier.ini")));
    start(t);
    QVERIFY(TestFiles::read(t.paths.path("fichier.ini")).startsWith("[Mots de passe]\r\n"));
    QCOMPARE(t.library.texts().c(0), QString("Titre"));
    QVERIFY(!t.library.texts().a(TextA(65)).isEmpty());
    // No server is configured in a new file, so the shared base stays off.
    QVERIFY(!t.library.sharedBaseOn()); // no server configured

    // An empty language is written back as the default.
    ProfileFile f(t.paths.path("fichier.ini"));
    QVERIFY(f.load());
    // The Language key is emptied, so the next start must write "francais.txt" back.
    f.setValue("Language", "Language", "");
    QVERIFY(f.save());
    start(t);
    QCOMPARE(iniValue(t, "Language", "Language"), QString("francais.txt"));
}

// A Language value that climbs out of the Languages folder must be refused, and the French texts
// loaded instead.
void TestStartup::unsafeLanguageNameStaysInLanguages() {
    UiTestLibrary t;
    QVERIFY(
        TextFile::writeLines(t.paths.path("fichier.ini"), {"[Language]", "Language=../Test1.bib"}));
    start(t);
    QCOMPARE(t.library.texts().menu(1), QString("Fichier")); // French, not another file
}

// Meta-object code for the Q_OBJECT class declared in this file.
PRETALIS_TEST(TestStartup)
#include "tst_Startup.moc"
