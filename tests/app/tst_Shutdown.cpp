/*
 * Exercises what happens when the library closes, and what start-up says about a clock that has
 * been set back. Each test builds a UiTestLibrary whose clock reads 25/12/2024 and fills its
 * database through add. It then drives either Shutdown::closeSequence directly or the "&Quitter"
 * menu action of a MainWindow. Afterwards it checks the catalogue rows, the files in the daily
 * backups folder and the texts handed to the prompter. backups lists that folder's files sorted by
 * name, and onlyEntry reads the single entry of a ZIP archive so an archive can be compared with
 * the copy beside it.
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
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QProcess>
#include <QPushButton>
#include <QScreen>
#include <QStackedWidget>
#include <QTextEdit>
#include <QTimer>
#include <QToolBar>
#include <QtTest>
#include <csignal>
#include <zip.h>

#include <csignal>

using namespace AppTests;

// QtTest runs the private slots in declaration order, but each test builds its own UiTestLibrary,
// so none reads files left by another.
class TestShutdown : public QObject {
    Q_OBJECT
private slots:
    void closeRemovesUntitledAndArchives();
    void quitRenumbersThenCloses();
    void failedCopiesAreShownOnceWithinTheScreen();
    void clockBehindTheLibraryIsSaidAtStart();
    void unreadableSwitchIsSaidAtStart();
    void clockBehindArchivesTheCopyJustMade();
};

// Two untitled items and one titled item: the first close must delete the two untitled rows and
// leave one.
void TestShutdown::closeRemovesUntitledAndArchives() {
    UiTestLibrary t;
    add(t.db, "");
    add(t.db, "");
    add(t.db, "Le Petit Prince");
    QVERIFY(Shutdown(t.library).closeSequence().isEmpty());
    QCOMPARE(t.db.scalar("SELECT COUNT(*) FROM Table1").toInt(), 1);
    add(t.db, "Un autre");
    // A second close on the same date must overwrite rather than add, so exactly one .bib copy and
    // one .ZIP named for 25-12-2024 remain.
    QVERIFY(Shutdown(t.library).closeSequence().isEmpty()); // same day: replaces both files
    QCOMPARE(backups(t), (QStringList{"Test1_25-12-2024_.ZIP", "Test1_25-12-2024_.bib"}));
    const QString copy = t.paths.dailyBackupsDir() + "/Test1_25-12-2024_.bib";
    // The archive's single entry must carry the .bib copy's name and exact bytes, so the ZIP holds
    // what this latest close wrote.
    const auto entry = onlyEntry(t.paths.dailyBackupsDir() + "/Test1_25-12-2024_.ZIP");
    QCOMPARE(entry.first, QString("Test1_25-12-2024_.bib"));
    QCOMPARE(entry.second, TestFiles::read(copy));
}

// Three items share the title "Zorro" and one has no title. Quitting through the menu must number
// the copies 1, 2 and 3 in insertion order, then run the close sequence that drops the untitled
// row.
void TestShutdown::quitRenumbersThenCloses() {
    UiTestLibrary t;
    const qint64 a = add(t.db, "Zorro");
    const qint64 b = add(t.db, "Zorro");
    const qint64 c = add(t.db, "Zorro");
    add(t.db, "");
    MainWindow window(t.library);
    window.show();
    window.menuAction("&Quitter")->trigger();
    QVERIFY(!window.isVisible());
    // For a, b and c the expected NbrExemplaire is 1, 2 and 3, and MaxExemplaire is true only for
    // the third copy.
    for (const auto& [id, n] : {std::pair{a, 1}, {b, 2}, {c, 3}}) {
        const Item item = *ItemStore::find(t.db, id);
        QCOMPARE(item.NbrExemplaire, n);
        QCOMPARE(item.MaxExemplaire, n == 3);
    }
    QCOMPARE(t.db.scalar("SELECT COUNT(*) FROM Table1").toInt(), 3); // close sequence ran
    // The two files are the day's .bib copy and its .ZIP archive.
    QCOMPARE(backups(t).size(), 2);
}

// A plain file put where the backups folder belongs makes every copy fail.
void TestShutdown::failedCopiesAreShownOnceWithinTheScreen() {
    UiTestLibrary t;
    // Every copy fails the same way, as on a full disk: "&Quitter" then the close.
    QVERIFY(TestFiles::write(t.paths.dailyBackupsDir(), "not a folder"));
    MainWindow window(t.library);
    window.show();
    QString shown;
    QSize size;
    QTimer poll;
    // Every 10 ms the poll looks for a visible top-level "WaitingMessage" window whose label is
    // not the "Patientez" text. It records that text and the window's size, then interrupts the
    // wait so quitting can go on.
    connect(&poll, &QTimer::timeout, [&] {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            auto* label = w->findChild<QLabel*>();
            if (w->objectName() != "WaitingMessage" || !w->isVisible() || !label ||
                label->text().startsWith("Patientez"))
                continue;
            shown = label->text();
            size = w->size();
            window.interruptWaiting(); // a shutdown never waits on the message either
        }
    });
    poll.start(10);
    QElapsedTimer timer;
    timer.start();
    window.menuAction("&Quitter")->trigger();
    QVERIFY(!window.isVisible());
    // Both failed copies must be reported in one message, so the failure phrase appears exactly
    // once.
    QCOMPARE(shown.count("Copie de sauvegarde impossible"), 1);
    // The 2500 ms bound covers the whole path from the trigger to the hidden window, so the
    // message must not hold up the quit.
    QVERIFY(timer.elapsed() < 2500);
    const QSize screen = window.screen()->availableGeometry().size();
    // Even with a long error text, the message window must fit inside the screen's available area.
    QVERIFY(size.width() <= screen.width() && size.height() <= screen.height());
}

// A journal line dated 03/01/2026, later than the clock's date, must make startUp give the
// prompter a warning that names both dates.
void TestShutdown::clockBehindTheLibraryIsSaidAtStart() {
    UiTestLibrary t; // the clock says 25/12/2024
    QVERIFY(TextFile::writeLines(t.paths.path("Journal.csv"),
                                 {"Type;Date;Code", "Sortie;03/01/2026;9782070612758"}));
    MainWindow window(t.library);
    window.startUp();
    QVERIFY(!t.prompter.texts().isEmpty());
    const QString warning = t.prompter.texts().last();
    QVERIFY2(warning.contains("25/12/2024") && warning.contains("03/01/2026"), qPrintable(warning));
}

// "peut-etre" cannot be read as a boolean. The start-up warning must quote the offending entry in
// the form [section] key=value.
void TestShutdown::unreadableSwitchIsSaidAtStart() {
    UiTestLibrary t;
    ProfileFile ini(t.paths.path("fichier.ini"));
    QVERIFY(ini.load());
    ini.setValue("BnFSRUbool", "BnFSRUbool", "peut-etre");
    QVERIFY(ini.save());
    MainWindow window(t.library);
    window.startUp();
    QVERIFY(!t.prompter.texts().isEmpty());
    const QString warning = t.prompter.texts().last();
    QVERIFY2(warning.contains("[BnFSRUbool] BnFSRUbool=peut-etre"), qPrintable(warning));
    QVERIFY(t.library.settings().source("BnFSRUbool")); // the default applies
}

// A .bib named for 25-12-2024 already exists, written at 08:00 on that date, alongside one dated
// 24-12-2025. Three closes on the same set-back day must never overwrite or archive that older
// file.
void TestShutdown::clockBehindArchivesTheCopyJustMade() {
    UiTestLibrary t; // the clock says 25/12/2024, a year behind the library
    const QString dir = t.paths.dailyBackupsDir() + "/";
    QVERIFY(QDir().mkpath(dir));
    const auto write = [&](const QString& name, const QDateTime& at) {
        QFile f(dir + name);
        return f.open(QIODevice::WriteOnly) && f.write("last year's library") > 0 &&
               f.setFileTime(at, QFileDevice::FileModificationTime);
    };
    // Last year's copy of this very date, written earlier in the day by the clock.
    QVERIFY(write("Test1_25-12-2024_.bib", QDateTime(QDate(2024, 12, 25), QTime(8, 0))));
    QVERIFY(write("Test1_24-12-2025_.bib", QDateTime(QDate(2025, 12, 24), QTime(17, 0))));
    add(t.db, "Le Petit Prince");
    // The clock reads 11:00, 12:00 and then 13:00 on 25/12/2024, each later than the 08:00 stamp
    // of the older copy.
    for (int close = 1; close <= 3; ++close) {
        t.clock.set(QDateTime(QDate(2024, 12, 25), QTime(10 + close, 0)));
        QVERIFY(Shutdown(t.library).closeSequence().isEmpty());
        // Today's archive holds today's library, never last year's file of the same name.
        const QString archive = close == 1 ? "Test1_25-12-2024_.ZIP" : "Test1_25-12-2024_-2.ZIP";
        QCOMPARE(onlyEntry(dir + archive).second, TestFiles::read(dir + "Test1_25-12-2024_-2.bib"));
    }
    // Each way out replaces what the clock set back wrote itself: no copy piles up.
    QCOMPARE(backups(t), (QStringList{"Test1_24-12-2025_.bib", "Test1_25-12-2024_-2.ZIP",
                                      "Test1_25-12-2024_-2.bib", "Test1_25-12-2024_.ZIP",
                                      "Test1_25-12-2024_.bib"}));
    // The older copy with the same name keeps its content byte for byte.
    QCOMPARE(TestFiles::read(dir + "Test1_25-12-2024_.bib"), QByteArray("last year's library"));
}

// The .moc include supplies the meta-object code that Q_OBJECT needs for a class declared in this
// .cpp file.
PRETALIS_TEST(TestShutdown)
#include "tst_Shutdown.moc"
