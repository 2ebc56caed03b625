/*
 * Runs the program's command-line "init" and "generate" subcommands in a child process through
 * TestProgram::run and checks what they leave on disk, print and return. The snapshot helper maps
 * each file path under a folder to a SHA-1 of its content, so two snapshots compare equal only
 * when no file was added, removed or changed between them. The first test uses it to show that a
 * second "init" on a ready folder writes nothing, and the second checks both a valid generation
 * and the refusal of bad option values.
 */
#include "support/Program.h"
#include "support/TestRegistry.h"

#include <QCryptographicHash>
#include <QDirIterator>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <QtTest>

namespace {
// Every file under `dir` with a hash of its content.
QMap<QString, QByteArray> snapshot(const QString& dir) {
    QMap<QString, QByteArray> files;
    // Only files are listed, hidden ones included and subfolders walked, so a newly created empty
    // folder would not show up in the map.
    QDirIterator it(dir, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        QFile f(path);
        // One unreadable file makes the whole result an empty map rather than a partial one.
        if (!f.open(QIODevice::ReadOnly))
            return {};
        files.insert(path, QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha1));
    }
    return files;
}
} // namespace

class TestLibraryCommands : public QObject {
    Q_OBJECT
private slots:
    void initCreatesTheDatabaseOnceAndIsIdempotent();
    void generateFillsTheLibrary();
};

void TestLibraryCommands::initCreatesTheDatabaseOnceAndIsIdempotent() {
    QTemporaryDir root;
    // The data folder does not exist yet, so the first "init" must create it as well as the
    // database.
    const QString dir = root.path() + "/D";
    const TestProgram::Run first = TestProgram::run({"--data-dir", dir, "init"});
    QVERIFY2(first.status == 0, qPrintable(first.err));
    QVERIFY(QFile::exists(dir + "/Test1.bib"));
    {
        // A named connection keeps this check apart from any default connection, and the inner
        // block destroys db and q before removeDatabase releases the name.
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

    // Taken after the first run, so the second "init" passes only if every file under the root
    // keeps its exact content hash.
    const auto before = snapshot(root.path());
    const TestProgram::Run second = TestProgram::run({"--data-dir", dir, "init"});
    QCOMPARE(second.status, 0);
    QCOMPARE(snapshot(root.path()), before);
}

void TestLibraryCommands::generateFillsTheLibrary() {
    QTemporaryDir root;
    const QString dir = root.path() + "/D";
    const TestProgram::Run run =
        TestProgram::run({"--data-dir", dir, "generate", "--copies", "50", "--borrowers", "10"});
    QVERIFY2(run.status == 0, qPrintable(run.err));
    QVERIFY(run.out.contains("50 exemplaires"));
    // A non-number, a negative count and 100001 borrowers are all refused with status 2 and a
    // message that begins with the option's own name, for example "--borrowers attend un nombre".
    for (const QStringList& wrong : {QStringList{"--copies", "x"}, QStringList{"--copies", "-1"},
                                     QStringList{"--borrowers", "100001"}}) {
        const TestProgram::Run refused =
            TestProgram::run(QStringList{"--data-dir", dir, "generate"} + wrong);
        QCOMPARE(refused.status, 2);
        QVERIFY2(refused.err.contains(wrong.first() + " attend un nombre"),
                 qPrintable(refused.err));
    }
}

PRETALIS_TEST(TestLibraryCommands)
#include "tst_LibraryCommands.moc"
