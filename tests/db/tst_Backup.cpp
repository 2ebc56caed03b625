/*
 * Tests Backup on a TestLibrary with a settable clock. The arrival copy must be a complete SQLite
 * database. The database, the copies, the archive and their folder must be for the owner alone. A
 * file in place of the backup folder must make the copy fail with a message naming it. Copies
 * whose dated names already exist from an earlier time must be kept, with the new copy written
 * under a -2 name instead.
 */
#include "db/Backup.h"
#include "db/ItemStore.h"
#include "support/Files.h"
#include "support/TestLibrary.h"
#include "support/TestRegistry.h"

#include <QDir>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QtTest>

#include <sys/stat.h>

namespace {
// Returns the permission bits, setuid, setgid and sticky included, or -1 when stat fails, so a
// missing file never matches 0600.
int modeOf(const QString& path) {
    struct stat st;
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? int(st.st_mode & 07777) : -1;
}
} // namespace

class TestBackup : public QObject {
    Q_OBJECT
private slots:
    void databaseCopyIsComplete();
    void databaseCopiesAndArchiveAreForTheOwnerOnly();
    void aFileInTheWayOfTheFolderFails();
    void clockSetBackNeverReplacesOlderCopies();
    void clockBehindTheNewestBackupReplacesNothing();
};

void TestBackup::databaseCopyIsComplete() {
    TestLibrary t;
    Item item;
    item.Titre = "L'école";
    item.Isbn13 = "1";
    // An accented title checks that text survives the copy unchanged.
    ItemStore::insert(t.db, item);
    Backup backup(t.library);
    const Backup::Result arrival = backup.arrivalCopy();
    QVERIFY2(arrival.outcome, qPrintable(arrival.outcome.text()));
    const QString copy = arrival.path;
    // The arrival copy goes to the daily backups folder, with "entree" after the dated name.
    QCOMPARE(copy, t.root.path() + "/Sauvegardes_journalieres/Test1_25-12-2024_entree.bib");
    {
        // A separate connection name keeps this connection apart from the library's own.
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "copy");
        db.setDatabaseName(copy);
        QVERIFY(db.open());
        QSqlQuery q(db);
        // integrity_check returns the single row "ok" only when the copy is consistent.
        QVERIFY(q.exec("PRAGMA integrity_check") && q.next());
        QCOMPARE(q.value(0).toString(), QString("ok"));
        QVERIFY(q.exec("SELECT Titre FROM Table1") && q.next());
        QCOMPARE(q.value(0).toString(), QString("L'école"));
    }
    // The block above has closed, so the database and query objects are gone before the connection
    // is removed, as Qt requires.
    QSqlDatabase::removeDatabase("copy");
    // No .part file may remain beside the finished copy.
    QVERIFY(!QFile::exists(copy + ".part"));
}

void TestBackup::databaseCopiesAndArchiveAreForTheOwnerOnly() {
    TestLibrary t;
    QCOMPARE(modeOf(t.paths.database()), 0600); // made by opening a new library
    Backup backup(t.library);
    const Backup::Result arrival = backup.arrivalCopy();
    QVERIFY2(arrival.outcome, qPrintable(arrival.outcome.text()));
    const Backup::Result archive = backup.dailyArchive(); // makes the daily copy first
    QVERIFY2(archive.outcome, qPrintable(archive.outcome.text()));

    const QString dir = t.paths.dailyBackupsDir();
    QCOMPARE(archive.path, dir + "/Test1_25-12-2024_.ZIP");
    // 0700 keeps the folder itself closed to other users.
    QCOMPARE(modeOf(dir), 0700);
    const QStringList files = {"Test1_25-12-2024_.bib", "Test1_25-12-2024_.ZIP",
                               "Test1_25-12-2024_entree.bib"}; // in QDir's order
    // Nothing else: no temporary, no journal of the copies.
    QCOMPARE(QDir(dir).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), files);
    for (const QString& file : files)
        QCOMPARE(modeOf(dir + "/" + file), 0600);
}

void TestBackup::aFileInTheWayOfTheFolderFails() {
    TestLibrary t;
    // A regular file stands where the backup folder should be created.
    QVERIFY(TestFiles::write(t.paths.dailyBackupsDir(), "not a folder"));
    const Backup::Result copy = Backup(t.library).dailyCopy();
    QVERIFY(!copy.outcome);
    QVERIFY(copy.path.isEmpty());
    // The message names the path that blocked the folder.
    QVERIFY(copy.outcome.text().contains(t.paths.dailyBackupsDir()));
}

void TestBackup::clockSetBackNeverReplacesOlderCopies() {
    TestLibrary t;
    // The clock says 25/12/2024; last year's copies of that date have last year's stamps.
    const QString dir = t.paths.dailyBackupsDir() + "/";
    QVERIFY(QDir().mkpath(dir));
    const QDateTime lastYear(QDate(2023, 12, 25), QTime(17, 0));
    for (const char* name :
         {"Test1_25-12-2024_entree.bib", "Test1_25-12-2024_.bib", "Test1_25-12-2024_.ZIP"}) {
        QVERIFY(TestFiles::write(dir + name, "last year's library"));
        QFile f(dir + name);
        QVERIFY(f.open(QIODevice::ReadWrite) &&
                f.setFileTime(lastYear, QFileDevice::FileModificationTime));
    }
    Backup backup(t.library);
    const Backup::Result arrival = backup.arrivalCopy();
    const Backup::Result archive = backup.dailyArchive(); // makes the daily copy first
    QVERIFY2(arrival.outcome && archive.outcome, qPrintable(archive.outcome.text()));
    // Each copy gets a -2 suffix before its extension rather than overwriting the older file.
    QCOMPARE(arrival.path, dir + "Test1_25-12-2024_entree-2.bib");
    QCOMPARE(archive.path, dir + "Test1_25-12-2024_-2.ZIP");
    QVERIFY(QFile::exists(dir + "Test1_25-12-2024_-2.bib"));
    for (const char* name :
         {"Test1_25-12-2024_entree.bib", "Test1_25-12-2024_.bib", "Test1_25-12-2024_.ZIP"})
        QCOMPARE(TestFiles::read(dir + name), QByteArray("last year's library"));

    // Later the same day: today's copies are replaced, the old ones still kept.
    t.clock.set(QDateTime(QDate(2024, 12, 25), QTime(18, 0)));
    const Backup::Result again = backup.dailyCopy();
    // Later the same day the -2 copy is rewritten, with no -3 name.
    QCOMPARE(again.path, dir + "Test1_25-12-2024_-2.bib");
    // Six files: the three older ones and the three written under the test clock.
    QCOMPARE(QDir(dir).entryList(QDir::Files | QDir::Hidden).size(), 6);
    QCOMPARE(TestFiles::read(dir + "Test1_25-12-2024_.bib"), QByteArray("last year's library"));
    // newestBackup reports the time of the later daily copy.
    QCOMPARE(backup.newestBackup(), QDateTime(QDate(2024, 12, 25), QTime(18, 0)));
}

void TestBackup::clockBehindTheNewestBackupReplacesNothing() {
    TestLibrary t;
    // Set back exactly a year: last year's copy of this date was written this very day (by
    // the clock), but the library was used since.
    const QString dir = t.paths.dailyBackupsDir() + "/";
    QVERIFY(QDir().mkpath(dir));
    // Each file holds its own name as content, which lets the test tell later whether it was
    // overwritten.
    const auto write = [&](const QString& name, const QDateTime& at) {
        QFile f(dir + name);
        return f.open(QIODevice::WriteOnly) && f.write(name.toUtf8()) > 0 &&
               f.setFileTime(at, QFileDevice::FileModificationTime);
    };
    // This copy carries today's name and an earlier stamp from the same day.
    QVERIFY(write("Test1_25-12-2024_.bib", QDateTime(QDate(2024, 12, 25), QTime(8, 0))));
    // This backup is stamped a year after the test clock, so the clock is behind the newest
    // backup.
    QVERIFY(write("Test1_24-12-2025_.bib", QDateTime(QDate(2025, 12, 24), QTime(17, 0))));
    const Backup::Result copy = Backup(t.library).dailyCopy();
    QCOMPARE(copy.path, dir + "Test1_25-12-2024_-2.bib");
    // The same-day copy keeps its own content because the clock is behind the newest backup.
    QCOMPARE(TestFiles::read(dir + "Test1_25-12-2024_.bib"), QByteArray("Test1_25-12-2024_.bib"));
}

PRETALIS_TEST(TestBackup)
#include "tst_Backup.moc"
