/*
 * Drives the command-line front end in two ways. In process, it builds a CommandLine over a
 * Workbench, reads its parse results, or calls run() while StderrCapture collects what is printed.
 * Out of process, it launches the built program through TestProgram or QProcess and checks its
 * exit status, stdout and stderr. The parse rows check where the data folder, the command and the
 * arguments end up, and which French message a bad line yields. The later tests use real folders
 * under a QTemporaryDir to check folder creation, read-only folders, the lock a window process
 * writes and the sweep of stale temporaries.
 */
#include "app/CommandLine.h"
#include "app/Commands.h"
#include "db/DatabaseError.h"
#include "support/Files.h"
#include "support/Program.h"
#include "support/TestRegistry.h"
#include "ui/Workbench.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>
#include <cstdio>
#include <stdexcept>
#include <unistd.h>

namespace {
// Returns a Workbench filled by registerAllCommands, so the parser knows the command names and
// per-command options the rows below rely on, such as init, code, generate and barcode.
Workbench allCommands() {
    Workbench workbench;
    registerAllCommands(workbench);
    return workbench;
}

// What is written to stderr while it lives (the runner prints there, as the program does).
class StderrCapture {
public:
    // Flushing before the swap keeps text already buffered for the real stderr out of the capture.
    // dup keeps the original descriptor 2 so restore can put it back, and dup2 then points
    // descriptor 2 at the temporary file.
    StderrCapture() : m_file(std::tmpfile()) {
        std::fflush(stderr);
        m_saved = dup(2);
        dup2(fileno(m_file), 2);
    }
    // Restores first, so descriptor 2 does not stay pointed at a file that is about to be closed;
    // restore does nothing if text() already ran.
    ~StderrCapture() {
        restore();
        std::fclose(m_file);
    }
    // Ends the capture before reading: restore flushes stderr into the file, then the file is
    // rewound and read in 4096-byte chunks until fread returns 0. A second call rereads the same
    // file and gives the same text, which the final check of failuresOfACommandEndIt relies on
    // when it calls text() twice.
    QString text() {
        restore();
        std::rewind(m_file);
        QByteArray bytes;
        char buffer[4096];
        while (const size_t n = std::fread(buffer, 1, sizeof buffer, m_file))
            bytes.append(buffer, qsizetype(n));
        return QString::fromLocal8Bit(bytes);
    }

private:
    // An m_saved of -1 marks the capture as already ended, so restore can run from both text() and
    // the destructor without closing or swapping twice.
    void restore() {
        if (m_saved < 0)
            return;
        std::fflush(stderr);
        dup2(m_saved, 2);
        close(m_saved);
        m_saved = -1;
    }
    // Comes from tmpfile, so the C library removes it when the destructor closes it.
    FILE* m_file;
    int m_saved = -1;
};
} // namespace

// Each slot with a _data twin runs once per row added there, and QFETCH reads the columns by name
// and type, which must match addColumn exactly.
class TestCommandLine : public QObject {
    Q_OBJECT
private slots:
    void parsesTheCommandLine_data();
    void parsesTheCommandLine();
    void failuresOfACommandEndIt_data();
    void failuresOfACommandEndIt();
    void dataFolderAndStatus_data();
    void dataFolderAndStatus();
    void helpIsBuiltFromTheRows();
    void versionAndErrors();
    void unreadableDatabaseEndsWithStatus1_data();
    void unreadableDatabaseEndsWithStatus1();
    void fromCronStderrHoldsOnlyOurMessages();
    void readOnlyFolderIsNotReady();
    void jobsRefuseWhileAWindowHoldsTheFolder();
    void commandsRemoveLeftoversOfInterruptedWrites();
};

// Rows give argv without the program name. When error is non-empty, only opensWindow, command and
// the message are compared, so dataDir and arguments in those rows are not checked.
void TestCommandLine::parsesTheCommandLine_data() {
    QTest::addColumn<QStringList>("argv");
    QTest::addColumn<QString>("dataDir");
    QTest::addColumn<QString>("command");
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("error"); // a part of the message; empty: understood
    QTest::addColumn<bool>("window");
    // With no command the line opens the window, and the data folder is still parsed.
    QTest::newRow("window") << QStringList{"--data-dir", "/tmp/d"} << "/tmp/d"
                            << "" << QStringList{} << "" << true;
    // The trailing slash of /tmp/e/ must be dropped from dataDir.
    QTest::newRow("init") << QStringList{"--data-dir=/tmp/e/", "init"} << "/tmp/e"
                          << "init" << QStringList{} << "" << false;
    QTest::newRow("global option after the command")
        << QStringList{"init", "--data-dir", "/tmp/f"} << "/tmp/f"
        << "init" << QStringList{} << "" << false;
    // Global options may sit between positional arguments; arguments keeps only 123 and 456, in
    // order.
    QTest::newRow("options among the arguments")
        << QStringList{"code", "123", "--data-dir", "/tmp/d", "456"} << "/tmp/d"
        << "code" << QStringList{"123", "456"} << "" << false;
    // --copies 5 is consumed as an option of generate, so arguments stays empty.
    QTest::newRow("command options")
        << QStringList{"--data-dir", "/tmp/d", "generate", "--copies", "5"} << "/tmp/d"
        << "generate" << QStringList{} << "" << false;
    // help is parsed as a command whose argument is the name of the command to describe.
    QTest::newRow("help on a command")
        << QStringList{"help", "barcode", "--data-dir=/tmp/d"} << "/tmp/d"
        << "help" << QStringList{"barcode"} << "" << false;
    // --version neither names a command nor opens the window.
    QTest::newRow("version") << QStringList{"--data-dir", "/tmp/d", "--version"} << "/tmp/d"
                             << "" << QStringList{} << "" << false;
    // --data-dir at the end of argv has no value to take; its message differs from the empty-value
    // one in the next two rows.
    QTest::newRow("missing dir") << QStringList{"--data-dir"} << ""
                                 << "" << QStringList{} << "--data-dir attend une valeur" << false;
    QTest::newRow("empty dir") << QStringList{"--data-dir", "", "init"} << ""
                               << "init" << QStringList{} << "--data-dir attend un dossier"
                               << false;
    QTest::newRow("empty dir with =")
        << QStringList{"--data-dir=", "init"} << ""
        << "init" << QStringList{} << "--data-dir attend un dossier" << false;
    QTest::newRow("unknown option") << QStringList{"--nope"} << ""
                                    << "" << QStringList{} << "Option inconnue : --nope" << false;
    // An option is accepted only for the command that declares it: generate takes --copies above,
    // but init rejects it.
    QTest::newRow("option of another command")
        << QStringList{"init", "--copies", "5"} << ""
        << "init" << QStringList{} << "Option inconnue : --copies" << false;
    // command() still reports the unknown word, so the message can name it.
    QTest::newRow("unknown command")
        << QStringList{"frobnicate", "--data-dir", "/tmp/d"} << ""
        << "frobnicate" << QStringList{} << "Commande inconnue : frobnicate" << false;
    QTest::newRow("switch with a value")
        << QStringList{"--help=oui"} << ""
        << "" << QStringList{} << "--help ne prend pas de valeur" << false;
}

// opensWindow and command are compared for every row, failing ones included, before the error
// branch returns.
void TestCommandLine::parsesTheCommandLine() {
    QFETCH(QStringList, argv);
    QFETCH(QString, dataDir);
    QFETCH(QString, command);
    QFETCH(QStringList, arguments);
    QFETCH(QString, error);
    QFETCH(bool, window);
    const Workbench workbench = allCommands();
    const CommandLine line(workbench, argv);
    QCOMPARE(line.opensWindow(), window);
    QCOMPARE(line.command(), command);
    if (!error.isEmpty()) {
        // contains rather than equality lets the message carry more text, such as a usage line,
        // after the expected part.
        QVERIFY2(line.error().contains(error), qPrintable(line.error()));
        return;
    }
    QCOMPARE(line.error(), QString());
    QCOMPARE(line.dataDir(), dataDir);
    QCOMPARE(line.arguments(), arguments);
}

// status is 1 for an exception or a library that cannot open, the handler's own 3, or 2 for a
// usage error. message is a fragment expected on stderr, and an empty one accepts any output.
void TestCommandLine::failuresOfACommandEndIt_data() {
    QTest::addColumn<QString>("command");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("message");
    QTest::newRow("database error") << "db" << 1 << "disque plein";
    QTest::newRow("other exception") << "std" << 1 << QString::fromUtf8("règle enfreinte");
    QTest::newRow("own status") << "status" << 3 << "";
    QTest::newRow("wrong line") << "wrong" << 2 << "Utilisation : pretalis wrong ARG";
    QTest::newRow("library cannot open") << "library" << 1 << "Impossible";
}

// The runner is where a command's failure ends: a message and a status, never an abort.
void TestCommandLine::failuresOfACommandEndIt() {
    QFETCH(QString, command);
    QFETCH(int, status);
    QFETCH(QString, message);
    // A bare Workbench holding only the five test rows, so no real command runs.
    Workbench workbench;
    // Each row uses its name as the command and name + " ARG" as its usage, which the wrong row
    // expects back after "Utilisation : pretalis".
    auto row = [&](const QString& name, std::function<int(Workbench::Invocation&)> handler) {
        workbench.addLineCommand({name, name + " ARG", "essai", {}, std::move(handler)});
    };
    row("db", [](Workbench::Invocation&) -> int { throw DatabaseError("disque plein"); });
    row("std", [](Workbench::Invocation&) -> int {
        throw std::runtime_error(QString::fromUtf8("règle enfreinte").toStdString());
    });
    row("status", [](Workbench::Invocation&) { return 3; });
    // usageError must lead to status 2 and the row's usage line; its own text is not checked.
    row("wrong", [](Workbench::Invocation& line) { return line.usageError("Pas comme ça."); });
    // library() must fail here, because the data folder path lies under a regular file.
    row("library", [](Workbench::Invocation& line) {
        line.library();
        return 0;
    });
    QTemporaryDir root;
    QVERIFY(TestFiles::write(root.path() + "/fichier")); // a file where a folder should be
    // Every row gets the blocked path, but only the library row depends on it.
    CommandLine line(workbench, {command, "--data-dir", root.path() + "/fichier/D"});
    // Capture starts after parsing and before run, so only what run prints is collected.
    StderrCapture err;
    QCOMPARE(line.run(), status);
    QVERIFY2(err.text().contains(message), qPrintable(err.text()));
}

void TestCommandLine::dataFolderAndStatus_data() {
    QTest::addColumn<QStringList>("argv"); // X: the folder named on the line
    QTest::addColumn<bool>("environment"); // PRETALIS_HOME set to the folder E
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("prepared"); // X, E, home (HOME/Pretalis), or none
    QTest::addColumn<QString>("error");
    // A row that succeeds names the one folder that must hold Test1.bib afterwards. A failing row
    // expects no folder at all, so a rejected line must be refused before anything is created.
    QTest::newRow("--data-dir after init")
        << QStringList{"init", "--data-dir", "X"} << false << 0 << "X"
        << "";
    QTest::newRow("--data-dir before init")
        << QStringList{"--data-dir", "X", "init"} << false << 0 << "X"
        << "";
    QTest::newRow("--data-dir=") << QStringList{"--data-dir=X", "init"} << false << 0 << "X"
                                 << "";
    // --data-dir wins over PRETALIS_HOME, so E must stay absent.
    QTest::newRow("--data-dir over PRETALIS_HOME")
        << QStringList{"init", "--data-dir", "X"} << true << 0 << "X"
        << "";
    QTest::newRow("PRETALIS_HOME") << QStringList{"init"} << true << 0 << "E"
                                   << "";
    // With neither the option nor the variable, the folder is Pretalis under HOME.
    QTest::newRow("home") << QStringList{"init"} << false << 0 << "home"
                          << "";
    QTest::newRow("empty --data-dir")
        << QStringList{"--data-dir", "", "init"} << false << 2 << "none"
        << "--data-dir attend un dossier";
    QTest::newRow("unknown command")
        << QStringList{"frobnicate", "--data-dir", "X"} << false << 2 << "none"
        << "Commande inconnue : frobnicate\nUtilisation : pretalis";
    QTest::newRow("unknown option")
        << QStringList{"init", "--bogus", "--data-dir", "X"} << false << 2 << "none"
        << "Option inconnue : --bogus\nUtilisation : pretalis init";
    // init takes no positional argument, so encore is a usage error with status 2.
    QTest::newRow("argument init does not take")
        << QStringList{"init", "encore", "--data-dir", "X"} << false << 2 << "none"
        << "Utilisation : pretalis init";
}

void TestCommandLine::dataFolderAndStatus() {
    QFETCH(QStringList, argv);
    QFETCH(bool, environment);
    QFETCH(int, status);
    QFETCH(QString, prepared);
    QFETCH(QString, error);
    QTemporaryDir root;
    // The keys are the labels used in the prepared column. home lies under a HOME the test
    // controls, so the account's real home is never touched.
    const QMap<QString, QString> folders{{"X", root.path() + "/X"},
                                         {"E", root.path() + "/E"},
                                         {"home", root.path() + "/home/Pretalis"}};
    // HOME itself must exist; only the Pretalis folder inside it should be created by the run.
    QVERIFY(QDir().mkpath(root.path() + "/home"));
    QMap<QString, QString> env{{"HOME", root.path() + "/home"}};
    if (environment)
        env.insert("PRETALIS_HOME", folders["E"]);
    // Replaces the letter X in each word, so --data-dir=X becomes --data-dir=<root>/X. No other
    // word in these rows contains a capital X.
    for (QString& word : argv)
        word.replace("X", folders["X"]);

    // The child gets env as its environment, and the status check prints its stderr on failure.
    const TestProgram::Run run = TestProgram::run(argv, env);
    QVERIFY2(run.status == status, qPrintable(run.err));
    QVERIFY2(run.err.contains(error), qPrintable(run.err));
    // A folder and its Test1.bib both exist only for the prepared key; for none, all three must be
    // absent.
    for (auto it = folders.begin(); it != folders.end(); ++it) {
        QCOMPARE(QFile::exists(it.value() + "/Test1.bib"), it.key() == prepared);
        QCOMPARE(QFile::exists(it.value()), it.key() == prepared);
    }
}

// The general help is checked against the Workbench rows themselves, so a newly registered row is
// covered without changing this test.
void TestCommandLine::helpIsBuiltFromTheRows() {
    const Workbench workbench = allCommands();
    // At least four rows, so the loop below cannot pass on an empty list.
    QVERIFY(workbench.lineCommands().size() >= 4);
    const TestProgram::Run all = TestProgram::run({"--help"});
    QCOMPARE(all.status, 0);
    for (const Workbench::LineCommand& row : workbench.lineCommands()) {
        // Each usage line appears indented by two spaces in the listing.
        QVERIFY2(all.out.contains("  " + row.usage), qPrintable(row.usage));
        QVERIFY2(all.out.contains(row.summary), qPrintable(row.summary));
    }
    // help is not among the Workbench rows, so its own line is checked on its own.
    QVERIFY(all.out.contains("help [COMMANDE]"));
    // help with no argument must print exactly what --help prints.
    QCOMPARE(TestProgram::run({"help"}).out, all.out);

    const TestProgram::Run one = TestProgram::run({"help", "barcode"});
    QCOMPARE(one.status, 0);
    // Per-command help starts with barcode's usage line, shows its options and mentions no other
    // command.
    QVERIFY(one.out.startsWith(
        "Utilisation : pretalis barcode TEXTE --svg|--png FICHIER [--module N]\n"));
    QVERIFY(one.out.contains("--module N"));
    QVERIFY(!one.out.contains("init"));
    // --help after a command must match help followed by that command.
    QCOMPARE(TestProgram::run({"barcode", "--help"}).out, one.out);

    // An unknown name gives status 2, a message on stderr and nothing on stdout.
    const TestProgram::Run unknown = TestProgram::run({"help", "frobnicate"});
    QCOMPARE(unknown.status, 2);
    QVERIFY(unknown.err.contains("Commande inconnue : frobnicate"));
    QVERIFY(unknown.out.isEmpty());
}

void TestCommandLine::versionAndErrors() {
    const TestProgram::Run version = TestProgram::run({"--version"});
    QCOMPARE(version.status, 0);
    // Only the prefix is checked, so the version text after it is free.
    QVERIFY(version.out.startsWith("Pretalis "));

    QTemporaryDir root;
    // Even with a valid folder given, an unknown command ends with status 2.
    const TestProgram::Run unknown = TestProgram::run({"--data-dir", root.path(), "nimporte"});
    QCOMPARE(unknown.status, 2);
    QVERIFY(unknown.err.contains("Commande inconnue"));

    // A data folder that cannot be created is reported, not a crash.
    QVERIFY(TestFiles::write(root.path() + "/fichier"));
    const TestProgram::Run blocked =
        TestProgram::run({"--data-dir", root.path() + "/fichier/D", "init"});
    // A folder that cannot be created ends with status 1, like a runtime failure, not with the
    // usage status 2.
    QCOMPARE(blocked.status, 1);
    QVERIFY(blocked.err.contains("Impossible"));
}

void TestCommandLine::unreadableDatabaseEndsWithStatus1_data() {
    QTest::addColumn<bool>("folder");
    QTest::newRow("Test1.bib is a folder") << true;
    QTest::newRow("Test1.bib is random bytes") << false;
}

// Both shapes of a damaged Test1.bib must make init and generate end with 1 and name the path
// exactly once, so the failure is not printed by more than one layer.
void TestCommandLine::unreadableDatabaseEndsWithStatus1() {
    QFETCH(bool, folder);
    QTemporaryDir root;
    const QString database = root.path() + "/D/Test1.bib";
    // mkpath creates Test1.bib itself as a directory; the other row writes a file of filler bytes
    // followed by text.
    if (folder)
        QVERIFY(QDir().mkpath(database));
    else
        QVERIFY(TestFiles::write(database, QByteArray(4096, '\x5a') + "pas une base"));
    for (const char* command : {"init", "generate"}) {
        const TestProgram::Run run = TestProgram::run({command, "--data-dir", root.path() + "/D"});
        QVERIFY2(run.status == 1, qPrintable(run.err));
        // Said once, naming the file.
        QVERIFY2(run.err.count(database) == 1, qPrintable(run.err));
    }
}

// Only HOME and PATH are passed, so a warning from any library about what is missing would land on
// stderr and fail the comparison with an empty string.
void TestCommandLine::fromCronStderrHoldsOnlyOurMessages() {
    // cron and services give no XDG_RUNTIME_DIR, no display, a bare PATH.
    QTemporaryDir root;
    QProcess p;
    QProcessEnvironment env;
    env.insert("HOME", root.path());
    env.insert("PATH", "/usr/bin:/bin");
    p.setProcessEnvironment(env);
    // PRETALIS_EXE must name the built program; init runs on a folder that does not exist yet.
    p.start(qEnvironmentVariable("PRETALIS_EXE"), {"--data-dir", root.path() + "/D", "init"});
    QVERIFY(p.waitForFinished(60000));
    QCOMPARE(p.exitCode(), 0);
    // stderr must be exactly empty, not merely free of errors.
    QCOMPARE(QString::fromLocal8Bit(p.readAllStandardError()), QString());
    QVERIFY(QString::fromLocal8Bit(p.readAllStandardOutput()).contains("Dossier de données prêt"));
}

void TestCommandLine::readOnlyFolderIsNotReady() {
    QTemporaryDir root;
    const QString dir = root.path() + "/D";
    // The folder is first made by a normal init, so the second run finds it present but
    // unwritable.
    QCOMPARE(TestProgram::run({"init", "--data-dir", dir}).status, 0);
    // Owner read and execute only, no write.
    QVERIFY(QFile::setPermissions(dir, QFile::ReadOwner | QFile::ExeOwner));
    // Both Qt's check and access() are consulted. If either still reports the folder writable, as
    // for root, permissions are put back and the test is skipped, since the refusal it expects
    // cannot happen.
    if (QFileInfo(dir).isWritable() || ::access(QFile::encodeName(dir).constData(), W_OK) == 0) {
        QFile::setPermissions(dir, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QSKIP("this account writes into read-only folders (root)");
    }
    const TestProgram::Run run = TestProgram::run({"init", "--data-dir", dir});
    // Write permission is restored before any comparison, so QTemporaryDir can still remove the
    // folder when a check fails.
    QFile::setPermissions(dir, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QCOMPARE(run.status, 1);
    QVERIFY2(run.err.contains(dir) && run.err.contains("droits insuffisants"), qPrintable(run.err));
    // The ready message must not be printed alongside the error.
    QVERIFY(!run.out.contains("prêt"));
}

void TestCommandLine::jobsRefuseWhileAWindowHoldsTheFolder() {
    QTemporaryDir root;
    const QString dir = root.path() + "/D";
    const QString exe = qEnvironmentVariable("PRETALIS_EXE");
    QCOMPARE(TestProgram::run({"init", "--data-dir", dir}).status, 0);
    // The journal and the pupil list are there so that the replay and import jobs have input, and
    // so that the final import after the window closes can succeed.
    QVERIFY(TestFiles::write(dir + "/Journal.csv", "Type;Date;Code\r\nSortie;01/12/2026;978\r\n"));
    const QString pupils = root.path() + "/eleves.csv";
    QVERIFY(
        TestFiles::write(pupils, "Nom élève;Prénom élève;Libellé classe\r\nDURAND;Léa;CM1\r\n"));

    QProcess window;
    // The window gets the test's own environment, without PRETALIS_HOME and with HOME moved into
    // the temporary root.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove("PRETALIS_HOME");
    env.insert("HOME", root.path());
    window.setProcessEnvironment(env);
    window.start(exe, {"--data-dir", dir});
    // Waits up to 20 seconds until pretalis.lock starts with the window's process id and a
    // newline, the sign that the window holds the folder.
    QTRY_VERIFY_WITH_TIMEOUT(TestFiles::read(dir + "/pretalis.lock")
                                 .startsWith(QByteArray::number(window.processId()) + "\n"),
                             20000);

    struct Case {
        QStringList argv;
        int status;
        QString err;
    };
    // The import and the replay are refused with status 1 and a message saying why. The other two
    // must succeed, and their empty expected message matches any stderr.
    const QList<Case> cases = {
        {{"import-pupils", pupils},
         1,
         "Pretalis est ouvert sur ce dossier : fermez-le avant d'importer les élèves."},
        {{"replay", "--from", "01/12/2026"},
         1,
         "Pretalis est ouvert sur ce dossier : fermez-le avant de rejouer le journal."},
        // A trial writes nothing; one record at a time goes beside the window.
        {{"replay", "--from", "01/12/2026", "--dry-run"}, 0, ""},
        {{"add-book", "--isbn", "9782070612758", "--title", "Le Petit Prince"}, 0, ""},
    };
    for (const Case& c : cases) {
        // --data-dir is appended after each command's own arguments.
        const TestProgram::Run run = TestProgram::run(c.argv + QStringList{"--data-dir", dir});
        QVERIFY2(run.status == c.status, qPrintable(c.argv.join(' ') + ": " + run.err));
        QVERIFY2(run.err.contains(c.err), qPrintable(run.err));
    }
    // The refused jobs left the window's lock in place.
    QVERIFY(TestFiles::read(dir + "/pretalis.lock")
                .startsWith(QByteArray::number(window.processId()) + "\n"));

    ::kill(pid_t(window.processId()), SIGTERM);
    // The last import runs only after the window process has exited.
    QVERIFY(window.waitForFinished(20000));
    // Once the window is closed the job runs.
    QCOMPARE(TestProgram::run({"import-pupils", pupils, "--data-dir", dir}).status, 0);
}

void TestCommandLine::commandsRemoveLeftoversOfInterruptedWrites() {
    QTemporaryDir root;
    const QString dir = root.path() + "/D";
    // The first init creates the folder; the leftovers are then planted, and the second init must
    // sweep them.
    QCOMPARE(TestProgram::run({"init", "--data-dir", dir}).status, 0);
    // Leftover names are a dot, the target file name, .pretalis-tmp. and a suffix. One sits in the
    // data folder and one in Sauvegardes_journalieres, which is under root rather than D.
    const QString leftover = dir + "/.fichier.ini.pretalis-tmp.Ab12Cd";
    const QString backupLeftover =
        root.path() + "/Sauvegardes_journalieres/.Test1_01-01-2020_.bib.pretalis-tmp.Zz9Zz9";
    // Each leftover is backdated by one day, while the temporary below keeps the current time.
    for (const QString& path : {leftover, backupLeftover}) {
        QVERIFY(TestFiles::write(path, "half"));
        QFile f(path);
        // The file is opened because setFileTime works on an open file.
        QVERIFY(f.open(QIODevice::ReadWrite));
        QVERIFY(f.setFileTime(QDateTime::currentDateTime().addDays(-1),
                              QFileDevice::FileModificationTime));
    }
    // Another command writing its list right now keeps its temporary.
    const QString beingWritten = dir + "/.Livres_Retard.html.pretalis-tmp.Xy34Zw";
    QVERIFY(TestFiles::write(beingWritten, "half"));
    QCOMPARE(TestProgram::run({"init", "--data-dir", dir}).status, 0);
    QVERIFY(!QFile::exists(leftover));
    QVERIFY(!QFile::exists(backupLeftover));
    // The fresh temporary survives, so the sweep must go by age and not by name alone.
    QVERIFY(QFile::exists(beingWritten));
}

// Registers the class with the project's test runner; the moc include supplies the Q_OBJECT code
// for a class declared in this .cpp file.
PRETALIS_TEST(TestCommandLine)
#include "tst_CommandLine.moc"
