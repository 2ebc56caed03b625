/*
 * Launches the built executable named by PRETALIS_EXE as a child process on a temporary data
 * folder and checks how it starts, refuses and ends. prepare runs "init" to completion first;
 * start then launches the window with PRETALIS_HOME removed and HOME inside the test's folder.
 * Refusal tests read the program's message from stderr while its box waits, end it with SIGTERM,
 * expect exit code 1, and compare before and after snapshots to show nothing changed on disk.
 * Other tests cover a held database lock, a stale lock file, SIGTERM at varied moments, a second
 * instance on the same folder, and French texts for Qt's own widgets.
 */
#include "AppTests.h"
#include "app/FrenchLocale.h"
#include "support/Files.h"
#include "support/TestRegistry.h"

#include <QDir>
#include <QDirIterator>
#include <QFileIconProvider>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>

namespace {
// The program on `dir`, with no PRETALIS_HOME and HOME in the test's folder.
void start(QProcess& p, const QString& dir, const QString& home) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove("PRETALIS_HOME");
    // HOME points into the temporary root, so anything the program writes under HOME stays inside
    // the test's folder.
    env.insert("HOME", home);
    p.setProcessEnvironment(env);
    p.start(qEnvironmentVariable("PRETALIS_EXE"), {"--data-dir", dir});
}

// Every file under `dir` with its bytes (folders as empty names).
QMap<QString, QByteArray> snapshot(const QString& dir) {
    QMap<QString, QByteArray> files;
    QDirIterator it(dir, QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        // Folders are recorded with a "<dir>" marker, so a created or removed folder, even an
        // empty one, also changes the snapshot.
        files.insert(path, it.fileInfo().isDir() ? QByteArray("<dir>") : TestFiles::read(path));
    }
    return files;
}

void prepare(const QString& dir) {
    QCOMPARE(QProcess::execute(qEnvironmentVariable("PRETALIS_EXE"), {"--data-dir", dir, "init"}),
             0);
}
} // namespace

class TestProgram : public QObject {
    Q_OBJECT
private slots:
    void refusedStartsSayWhyAndChangeNothing_data();
    void refusedStartsSayWhyAndChangeNothing();
    void lockedDatabaseIsReportedWithoutLeftovers();
    void lockWithoutLiveOwnerIsTakenOver();
    void sigtermAtAnyMomentEndsTheProgram_data();
    void sigtermAtAnyMomentEndsTheProgram();
    void secondStartEndsAndSigtermCloses();
    void qtsOwnTextsAreFrench();
};

void TestProgram::refusedStartsSayWhyAndChangeNothing_data() {
    QTest::addColumn<QString>("damage");
    QTest::addColumn<QString>("named"); // what the message names
    // Each row pairs a way of damaging the data with the file name the refusal message must
    // contain.
    QTest::newRow("settings file is a folder") << "ini folder"
                                               << "fichier.ini";
    QTest::newRow("empty database") << "empty bib"
                                    << "Test1.bib";
    QTest::newRow("random bytes") << "random bib"
                                  << "Test1.bib";
    QTest::newRow("another SQLite file") << "foreign bib"
                                         << "Test1.bib";
    // "fichier" is made a plain file, so the data path fichier/D beneath it cannot be a folder.
    QTest::newRow("data folder under a file") << "folder"
                                              << "fichier/D";
}

void TestProgram::refusedStartsSayWhyAndChangeNothing() {
    QFETCH(QString, damage);
    QFETCH(QString, named);
    QTemporaryDir root;
    QString dir = root.path() + "/Pretalis";
    prepare(dir);
    const QString bib = dir + "/Test1.bib";
    if (damage == "ini folder") {
        QFile::remove(dir + "/fichier.ini"); // "init" made it
        QVERIFY(QDir().mkpath(dir + "/fichier.ini"));
    } else if (damage == "empty bib") {
        QVERIFY(TestFiles::write(bib, QByteArray()));
    } else if (damage == "random bib") {
        QByteArray noise;
        // 4096 bytes that do not form an SQLite file.
        for (int i = 0; i < 4096; ++i)
            noise += char((i * 7919) % 251);
        QVERIFY(TestFiles::write(bib, noise));
    } else if (damage == "foreign bib") {
        // A real SQLite file holding only an unrelated table, opened under its own connection name
        // and released once the inner block ends.
        QFile::remove(bib);
        {
            QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "foreign");
            db.setDatabaseName(bib);
            QVERIFY(db.open());
            QVERIFY(QSqlQuery(db).exec("CREATE TABLE recettes (nom TEXT)"));
        }
        QSqlDatabase::removeDatabase("foreign");
    } else if (damage == "folder") {
        QVERIFY(TestFiles::write(root.path() + "/fichier"));
        dir = root.path() + "/fichier/D";
    }
    // Today's backup made by an earlier, sound close must survive.
    const QString day = QDate::currentDate().toString("dd-MM-yyyy");
    QVERIFY(TestFiles::write(root.path() + "/Sauvegardes_journalieres/Test1_" + day + "_.bib",
                             "la copie de ce matin"));
    // Taken after the backup is written, so losing or rewriting that copy would change the
    // snapshot.
    const auto before = snapshot(root.path());

    QProcess p;
    start(p, dir, root.path());
    // The message is on stderr while its box waits; a shutdown then ends the program.
    QString err;
    // readAllStandardError returns only what is new, so each retry adds to err until the name
    // appears, within 20 seconds.
    QTRY_VERIFY_WITH_TIMEOUT(
        (err += QString::fromLocal8Bit(p.readAllStandardError())).contains(named), 20000);
    ::kill(pid_t(p.processId()), SIGTERM);
    QVERIFY(p.waitForFinished(20000));
    QCOMPARE(p.exitStatus(), QProcess::NormalExit);
    // Exit code 1 with a normal exit status shows the program caught SIGTERM and ended on its own.
    QCOMPARE(p.exitCode(), 1);
    QCOMPARE(snapshot(root.path()), before); // no table added, no copy, no lock left
}

void TestProgram::lockedDatabaseIsReportedWithoutLeftovers() {
    QTemporaryDir root;
    const QString dir = root.path() + "/Pretalis";
    prepare(dir);
    {
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "holder");
        db.setDatabaseName(dir + "/Test1.bib");
        QVERIFY(db.open());
        QSqlQuery q(db);
        // This process holds an exclusive transaction on the database while the program starts, so
        // the program must report Test1.bib.
        QVERIFY(q.exec("BEGIN EXCLUSIVE"));
        QProcess p;
        start(p, dir, root.path());
        QString err;
        QTRY_VERIFY_WITH_TIMEOUT(
            (err += QString::fromLocal8Bit(p.readAllStandardError())).contains("Test1.bib"), 30000);
        ::kill(pid_t(p.processId()), SIGTERM);
        QVERIFY(p.waitForFinished(20000));
        QCOMPARE(p.exitCode(), 1);
        // The transaction ends before the connection is destroyed. Afterwards neither a journal
        // file nor the lock file may remain.
        QVERIFY(q.exec("ROLLBACK"));
    }
    QSqlDatabase::removeDatabase("holder");
    QVERIFY(!QFile::exists(dir + "/Test1.bib-journal"));
    QVERIFY(!QFile::exists(dir + "/pretalis.lock"));
}

void TestProgram::lockWithoutLiveOwnerIsTakenOver() {
    QTemporaryDir root;
    const QString dir = root.path() + "/Pretalis";
    prepare(dir);
    // An empty lock with no process id must not block the start.
    QVERIFY(TestFiles::write(dir + "/pretalis.lock", QByteArray())); // left by a crash
    QProcess p;
    start(p, dir, root.path());
    // The window opens: the lock now names the running program.
    QTRY_VERIFY_WITH_TIMEOUT(TestFiles::read(dir + "/pretalis.lock")
                                 .startsWith(QByteArray::number(p.processId()) + "\n"),
                             20000);
    QCOMPARE(p.state(), QProcess::Running);
    ::kill(pid_t(p.processId()), SIGTERM);
    QVERIFY(p.waitForFinished(20000));
    QCOMPARE(p.exitCode(), 0);
}

void TestProgram::sigtermAtAnyMomentEndsTheProgram_data() {
    QTest::addColumn<int>("delayMs");
    // Delays from 0 to 800 ms send the signal during different stages of startup.
    for (int ms : {0, 15, 40, 60, 90, 150, 300, 800})
        QTest::addRow("%d ms", ms) << ms;
}

void TestProgram::sigtermAtAnyMomentEndsTheProgram() {
    QFETCH(int, delayMs);
    QTemporaryDir root;
    const QString dir = root.path() + "/Pretalis";
    prepare(dir);
    QProcess p;
    start(p, dir, root.path());
    QVERIFY(p.waitForStarted());
    QTest::qWait(delayMs);
    ::kill(pid_t(p.processId()), SIGTERM);
    QVERIFY2(p.waitForFinished(20000), "still running after SIGTERM");
    // Before main() runs, the system's own default ends it; from then on it ends cleanly.
    if (p.exitStatus() == QProcess::NormalExit) {
        QCOMPARE(p.exitStatus(), QProcess::NormalExit);
        QCOMPARE(p.exitCode(), 0);
        QVERIFY(!QFile::exists(dir + "/pretalis.lock"));
    }
    // Whatever the moment, the next start is not refused.
    QProcess next;
    start(next, dir, root.path());
    // The next start must take the lock over in either case, proven by its own process id in the
    // file.
    QTRY_VERIFY_WITH_TIMEOUT(TestFiles::read(dir + "/pretalis.lock")
                                 .startsWith(QByteArray::number(next.processId()) + "\n"),
                             20000);
    ::kill(pid_t(next.processId()), SIGTERM);
    QVERIFY(next.waitForFinished(20000));
    QCOMPARE(next.exitCode(), 0);
}

void TestProgram::secondStartEndsAndSigtermCloses() {
    QTemporaryDir root;
    const QString dir = root.path() + "/Pretalis";
    const QString exe = qEnvironmentVariable("PRETALIS_EXE");
    // "generate" creates the data folder with 20 copies and 3 borrowers.
    QCOMPARE(QProcess::execute(
                 exe, {"--data-dir", dir, "generate", "--copies", "20", "--borrowers", "3"}),
             0);
    // The program runs on the system's clock: its day is taken around the run, so a run
    // across midnight finds the day the program used.
    const QDate dayBefore = QDate::currentDate();
    QProcess first;
    first.start(exe, {"--data-dir", dir});
    const QString backupsDir = root.path() + "/Sauvegardes_journalieres/";
    // Returns the path of the backup Test1_<day><kind> for either recorded day, or an empty string
    // when neither exists.
    const auto copyOf = [&](const QString& kind) {
        for (const QDate& d : {dayBefore, QDate::currentDate()}) {
            const QString path = backupsDir + "Test1_" + d.toString("dd-MM-yyyy") + kind;
            if (QFile::exists(path))
                return path;
        }
        return QString();
    };
    // The "_entree.bib" copy shows that the first instance has opened the library.
    QTRY_VERIFY_WITH_TIMEOUT(!copyOf("_entree.bib").isEmpty(), 20000);

    // The second start says why nothing opens (on stderr and in a box), and ends with 1.
    QProcess second;
    second.start(exe, {"--data-dir", dir});
    QString err;
    QTRY_VERIFY_WITH_TIMEOUT((err += QString::fromLocal8Bit(second.readAllStandardError()))
                                 .contains("Pretalis est déjà ouvert sur ce dossier."),
                             10000);
    ::kill(pid_t(second.processId()), SIGTERM); // its box waits for OK
    QVERIFY(second.waitForFinished(10000));
    QCOMPARE(second.exitCode(), 1);
    // The refused second start leaves the first instance running.
    QCOMPARE(first.state(), QProcess::Running);
    // The lock file, like everything in the data folder, is its owner's only.
    QCOMPARE(QFileInfo(dir + "/pretalis.lock").permissions(),
             QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser);

    ::kill(pid_t(first.processId()), SIGTERM);
    QVERIFY(first.waitForFinished(20000));
    QCOMPARE(first.exitStatus(), QProcess::NormalExit);
    QCOMPARE(first.exitCode(), 0);
    // Closing on SIGTERM writes the daily "_.bib" copy, and the "_.ZIP" copy holds a single entry
    // with exactly the same bytes.
    QVERIFY(!copyOf("_.bib").isEmpty());
    QCOMPARE(AppTests::onlyEntry(copyOf("_.ZIP")).second, TestFiles::read(copyOf("_.bib")));
}

void TestProgram::qtsOwnTextsAreFrench() {
    FrenchLocale::use();
    FrenchLocale::installTranslations();
    // What the file dialogs show: the type of a folder, sizes, Qt's buttons.
    QTemporaryDir dir;
    QCOMPARE(QFileIconProvider().type(QFileInfo(dir.path())), QString("Dossier"));
    // 2048 bytes is exactly 2 Kio, and the French locale writes it with a decimal comma.
    QCOMPARE(QLocale().formattedDataSize(2048), QString("2,00 Kio"));
    QCOMPARE(QCoreApplication::translate("QFileDialog", "&Open"), QString("&Ouvrir"));
}

PRETALIS_TEST(TestProgram)
#include "tst_Program.moc"
