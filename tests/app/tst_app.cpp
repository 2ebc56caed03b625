/*
 * Runs the built program as a separate process, found through PRETALIS_EXE, and checks
 * CommandLine::parse in-process. pretalis starts one command with PRETALIS_HOME removed from the
 * inherited environment, then collects its exit code and output. snapshot hashes every file under
 * a folder, so two runs of init can be compared byte for byte.
 */
#include "app/CommandLine.h"

#include "support/TestRegistry.h"
#include <QCryptographicHash>
#include <QDirIterator>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <QtTest>

namespace {
// Result of one run. status stays -1 and both texts stay empty when the process does not finish.
struct Run {
    int status = -1;
    QString out;
    QString err;
};

Run pretalis(const QStringList& args) {
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove("PRETALIS_HOME");
    p.setProcessEnvironment(env);
    p.start(qEnvironmentVariable("PRETALIS_EXE"), args);
    // A run still going after 60 s yields the default Run with status -1.
    if (!p.waitForFinished(60000))
        return {};
    return {p.exitCode(), QString::fromLocal8Bit(p.readAllStandardOutput()),
            QString::fromLocal8Bit(p.readAllStandardError())};
}

// Every file under `dir` with a hash of its content.
QMap<QString, QByteArray> snapshot(const QString& dir) {
    QMap<QString, QByteArray> files;
    // Hidden files are included, so dot-prefixed temporary files also count as changes between two
    // snapshots.
    QDirIterator it(dir, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        QFile f(path);
        f.open(QIODevice::ReadOnly);
        files.insert(path, QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha1));
    }
    return files;
}
} // namespace

class TestApp : public QObject {
    Q_OBJECT
private slots:
    void parsesTheCommandLine_data();
    void parsesTheCommandLine();
    void initCreatesTheDatabaseOnceAndIsIdempotent();
    void versionAndErrors();
    void generateFillsTheLibrary();
};

// Each row gives argv, the expected folder, the command, the arguments after the command and
// whether an error is expected.
void TestApp::parsesTheCommandLine_data() {
    QTest::addColumn<QStringList>("argv");
    QTest::addColumn<QString>("dataDir");
    QTest::addColumn<QString>("command");
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<bool>("error");
    QTest::newRow("window") << QStringList{"--data-dir", "/tmp/d"} << "/tmp/d"
                            << "" << QStringList{} << false;
    // The "=" form is accepted and its trailing slash dropped: "/tmp/e/" becomes "/tmp/e".
    QTest::newRow("init") << QStringList{"--data-dir=/tmp/e/", "init"} << "/tmp/e"
                          << "init" << QStringList{} << false;
    // Options after the command are left to the command, not parsed as global options.
    QTest::newRow("command options")
        << QStringList{"--data-dir", "/tmp/d", "generate", "--copies", "5"} << "/tmp/d"
        << "generate" << QStringList{"--copies", "5"} << false;
    QTest::newRow("missing dir") << QStringList{"--data-dir"} << ""
                                 << "" << QStringList{} << true;
    QTest::newRow("unknown option") << QStringList{"--nope"} << ""
                                    << "" << QStringList{} << true;
}

void TestApp::parsesTheCommandLine() {
    QFETCH(QStringList, argv);
    QFETCH(QString, dataDir);
    QFETCH(QString, command);
    QFETCH(QStringList, arguments);
    QFETCH(bool, error);
    const CommandLine line = CommandLine::parse(argv);
    QCOMPARE(!line.error.isEmpty(), error);
    if (error)
        return;
    QCOMPARE(line.dataDir, dataDir);
    QCOMPARE(line.command, command);
    QCOMPARE(line.arguments, arguments);
}

// A first init must create Test1.bib with the five tables. A second init must leave every file
// under root with the same name and SHA-1 hash.
void TestApp::initCreatesTheDatabaseOnceAndIsIdempotent() {
    QTemporaryDir root;
    const QString dir = root.path() + "/D";
    const Run first = pretalis({"--data-dir", dir, "init"});
    QVERIFY2(first.status == 0, qPrintable(first.err));
    QVERIFY(QFile::exists(dir + "/Test1.bib"));
    {
        // A named connection, so the default connection is left alone. db must be out of scope,
        // which the block ensures, before removeDatabase.
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "check");
        db.setDatabaseName(dir + "/Test1.bib");
        QVERIFY(db.open());
        QSqlQuery q(db);
        QVERIFY(q.exec("SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY name"));
        QStringList tables;
        while (q.next())
            tables << q.value(0).toString();
        for (const char* t : {"Emprunteurs", "Inventaire", "Table1", "Table2", "identification"})
            QVERIFY2(tables.contains(t), t);
    }
    QSqlDatabase::removeDatabase("check");

    // The snapshot covers root, not just D, so a file written beside the data folder would also
    // fail the check.
    const auto before = snapshot(root.path());
    const Run second = pretalis({"--data-dir", dir, "init"});
    QCOMPARE(second.status, 0);
    QCOMPARE(snapshot(root.path()), before);
}

// --version exits 0 with a "Pretalis " banner, an unknown command exits nonzero naming it, and a
// data folder that cannot be created reports an error.
void TestApp::versionAndErrors() {
    const Run version = pretalis({"--version"});
    QCOMPARE(version.status, 0);
    QVERIFY(version.out.startsWith("Pretalis "));

    QTemporaryDir root;
    const Run unknown = pretalis({"--data-dir", root.path(), "nimporte"});
    QVERIFY(unknown.status != 0);
    QVERIFY(unknown.err.contains("Commande inconnue"));

    // A data folder that cannot be created is reported, not a crash.
    QFile blocker(root.path() + "/fichier");
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    // "fichier" is a plain file, so the folder "fichier/D" cannot be made.
    const Run blocked = pretalis({"--data-dir", root.path() + "/fichier/D", "init"});
    QVERIFY(blocked.status != 0);
    QVERIFY(!blocked.err.isEmpty());
}

// generate with 50 copies and 10 borrowers must report "50 exemplaires", and a non-numeric
// --copies value must fail.
void TestApp::generateFillsTheLibrary() {
    QTemporaryDir root;
    const Run run = pretalis(
        {"--data-dir", root.path() + "/D", "generate", "--copies", "50", "--borrowers", "10"});
    QVERIFY2(run.status == 0, qPrintable(run.err));
    QVERIFY(run.out.contains("50 exemplaires"));
    QVERIFY(pretalis({"--data-dir", root.path() + "/D", "generate", "--copies", "x"}).status != 0);
}

PRETALIS_TEST(TestApp)
#include "tst_app.moc"
