/*
 * Runs the program's emergency-check command as a child process against a desk fixture and checks
 * its output and exit status. A known file yields one line per proposed item and borrower pair.
 * The database file is compared byte for byte before and after the run to show that the check
 * lends nothing. Unknown codes are reported in words, an absent file exits with 1 and a missing
 * file argument exits with 2.
 */
#include "circulation/DeskLibrary.h"
#include "support/Program.h"
#include "support/TestRegistry.h"

#include <QtTest>

class TestCirculationCommands : public QObject {
    Q_OBJECT
private slots:
    void emergencyCheckListsTheProposedLoans();
};

void TestCirculationCommands::emergencyCheckListsTheProposedLoans() {
    DeskLibrary t;
    const QString dir = t.paths.dataDir();
    // The raw bytes are read before the run, so any write by the command, even one that leaves the
    // same rows, would show up below.
    const QByteArray before = TestFiles::read(t.paths.database());
    const TestProgram::Run run = TestProgram::run(
        {"--data-dir", dir, "emergency-check", QString(FIXTURES_DIR) + "/Emprunts_Urgence.csv"});
    QCOMPARE(run.status, 0);
    // Empty pieces are dropped, so a trailing newline does not count as a third proposal.
    const QStringList lines = run.out.split('\n', Qt::SkipEmptyParts);
    QCOMPARE(lines.size(), 2);
    // The first pair names the book's code and title, its count of free copies, and the borrower
    // found from the card, in surname then first name order.
    QVERIFY2(lines[0].contains("9782070612758") && lines[0].contains("Le Petit Prince") &&
                 lines[0].contains("1 exemplaire(s) libre(s)") &&
                 lines[0].contains(QString::fromUtf8("MARTIN Léa")),
             qPrintable(lines[0]));
    QVERIFY2(lines[1].contains("I6") && lines[1].contains("Germinal"), qPrintable(lines[1]));
    QCOMPARE(TestFiles::read(t.paths.database()), before); // nothing lent

    const QString unknown = t.paths.path("inconnu.csv");
    // The **** line opens the pairs; after it the document code and the E99 card match no record,
    // so each gets its own not-found wording.
    QVERIFY(TestFiles::write(unknown, "****\r\n9780000000002\r\nE99\r\n"));
    const TestProgram::Run none = TestProgram::run({"--data-dir", dir, "emergency-check", unknown});
    QVERIFY2(none.out.contains("document introuvable") &&
                 none.out.contains("emprunteur introuvable"),
             qPrintable(none.out));

    QCOMPARE(
        TestProgram::run({"--data-dir", dir, "emergency-check", t.paths.path("absent.csv")}).status,
        1);
    // With no file argument at all the command fails with a different status than with a file that
    // cannot be read.
    QCOMPARE(TestProgram::run({"--data-dir", dir, "emergency-check"}).status, 2);
}

PRETALIS_TEST(TestCirculationCommands)
#include "tst_CirculationCommands.moc"
