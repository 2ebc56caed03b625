/*
 * Tests replaying a semicolon-separated loan journal of Sortie and Retour lines into a DeskLibrary
 * fixture over a period of days. run replays a journal, by default the fixture from 04/03/2024 to
 * 05/03/2024, collecting each log line and adding an ÉCHEC line if the run fails. holders and
 * miscounted then read back the resulting state of copies and borrowers. The slots cover the full
 * expected log, a second run that changes nothing, borrower counters, refused lines, lines waiting
 * in the database, dry runs, date reading and the command-line entry point.
 */
#include "circulation/DeskLibrary.h"
#include "db/JournalQueue.h"
#include "db/Transaction.h"
#include "journal/JournalReplay.h"
#include "support/Program.h"
#include "support/TestRegistry.h"

#include <QtTest>

class TestJournalReplay : public QObject {
    Q_OBJECT
private slots:
    void replaysLoansAndReturnsOfThePeriod();
    void secondRunChangesNothing();
    void countersFollowTheCopiesAndLoansCarryTheMail();
    void linesThatCannotBeReplayedAreToldAndSkipped();
    void waitingJournalLinesAreReplayedToo();
    void dryRunKeepsNothing();
    void datesMustBeWrittenInFull_data();
    void datesMustBeWrittenInFull();
    void commandLine();
};

namespace {
const QString kJournal = QString(FIXTURES_DIR) + "/Journal.csv";

QStringList run(DeskLibrary& t, bool dryRun = false, const QString& journal = kJournal) {
    QStringList log;
    const Outcome done =
        JournalReplay(t.library).run(journal, QDate(2024, 3, 4), QDate(2024, 3, 5), dryRun,
                                     [&log](const QString& l) { log << l; });
    if (!done)
        log << "ÉCHEC " + done.text();
    return log;
}

// Who holds each copy: number, borrower, first name, loan and due dates.
QStringList holders(DeskLibrary& t) {
    QStringList out;
    // Only copies 1 to 6 are reported. A copy on the shelf shows borrower 0 with empty name and
    // dates, as "2:0:::".
    for (qint64 n = 1; n <= 6; ++n) {
        const Item i = t.item(n);
        out << QString("%1:%2:%3:%4:%5")
                   .arg(n)
                   .arg(i.NumEmprunteur)
                   .arg(i.EmpPrenom, i.DateEmprunt.toString("dd/MM"),
                        i.DateRetour.toString("dd/MM"));
    }
    return out;
}

// Borrowers whose count of loans out differs from the copies they hold.
QStringList miscounted(DeskLibrary& t) {
    QStringList out;
    // IS NOT is used rather than <>, so a NULL count is still reported; with <> a comparison
    // against NULL gives no row.
    QSqlQuery q = t.db.exec("SELECT NumEmprunteur, NbrEmpruntsEnCours, (SELECT COUNT(*) FROM "
                            "Table1 WHERE Table1.NumEmprunteur = Emprunteurs.NumEmprunteur) AS "
                            "held FROM Emprunteurs WHERE NbrEmpruntsEnCours IS NOT held");
    while (q.next())
        out << QString("%1: %2 for %3")
                   .arg(q.value(0).toString(), q.value(1).toString(), q.value(2).toString());
    return out;
}
} // namespace

void TestJournalReplay::replaysLoansAndReturnsOfThePeriod() {
    DeskLibrary t;
    const QStringList log = run(t);
    const QStringList expected = {
        "Retour 04/03/2024 9782070612758 [1]",
        "1 9782070612758 3",
        "Sortie 04/03/2024 9782070612758",
        "04/03/2024 Le Petit Prince Auteur MARTIN CM1 12 Roman 11/03/2024",
        QString::fromUtf8("Livre enregistré 9782070612758"),
        "Sortie 04/03/2024 9782070612758",
        QString::fromUtf8("Ce livre est déjà enregistré 9782070612758"),
        "Sortie 05/03/2024 9780000000002",
        QString::fromUtf8("pas de livre disponible à emprunter"),
        "Sortie 05/03/2024 9782070612758",
        "05/03/2024 Le Petit Prince Auteur ELEVE4 CM1 4 Roman 12/03/2024",
        QString::fromUtf8("Livre enregistré 9782070612758"),
        "Sortie 05/03/2024 9782070612758", // every copy out now
        QString::fromUtf8("pas de livre disponible à emprunter"),
        "NouveauLivre 05/03/2024 9781234567897", // logged, not replayed
        QString::fromUtf8("Ligne non rejouée : date illisible (pas une date)"),
        "Sortie 05/03/2024 00042", // a ";" in the title shifted the fields
        QString::fromUtf8("Ligne non rejouée : numéro d'emprunteur illisible (CM1)"),
        "Sortie 05/03/2024 3781234567893",
        "05/03/2024 Wapiti Auteur MARTIN CM1 12 Roman 12/03/2024",
        QString::fromUtf8("Livre enregistré 3781234567893"),
        "Sortie 05/03/2024 ", // neither code nor inventory number
        QString::fromUtf8("Ligne non rejouée : ni code ni numéro d'inventaire"),
        "Sortie 05/03/2024 ", // by inventory number
        "05/03/2024 Germinal Auteur MARTIN CM1 12 Roman 12/03/2024",
        QString::fromUtf8("Livre enregistré "),
        "Fin"};
    // Between the lines it reads, the log records each refusal: a copy already recorded, no copy
    // left to lend, an unreadable date, a borrower field shifted by a ";" in the title, and a line
    // with neither code nor inventory number.
    QCOMPARE(log, expected);
    // Copies 2 and 5 stay on the shelf. Copy 1 goes to borrower 12 on 04/03, due 11/03, and the
    // loans of 05/03 are due 12/03, seven days later.
    QCOMPARE(holders(t), (QStringList{QString::fromUtf8("1:12:Léa:04/03:11/03"),
                                      "2:0:::", "3:4:Paul:05/03:12/03",
                                      QString::fromUtf8("4:12:Léa:05/03:12/03"),
                                      "5:0:::", QString::fromUtf8("6:12:Léa *6*:05/03:12/03")}));
    QCOMPARE(t.item(1).NbreFoisEmprunte, QString("00008"));
}

void TestJournalReplay::secondRunChangesNothing() {
    DeskLibrary t;
    run(t);
    const QStringList before = holders(t);
    const QStringList log = run(t);
    QCOMPARE(holders(t), before);
    // The Retour already took effect on the first run, so its result line is absent from the
    // second run's log.
    QVERIFY(!log.contains("1 9782070612758 3")); // the return is a no-op
    // On the second run each Sortie that lent a copy is refused as already recorded: three for
    // 9782070612758 and one for 3781234567893.
    QCOMPARE(log.count(QString::fromUtf8("Ce livre est déjà enregistré 9782070612758")), 3);
    QCOMPARE(log.count(QString::fromUtf8("Ce livre est déjà enregistré 3781234567893")), 1);
    QVERIFY(!log.join('\n').contains(QString::fromUtf8("Livre enregistré")));
}

void TestJournalReplay::countersFollowTheCopiesAndLoansCarryTheMail() {
    DeskLibrary t;
    // Each counter is first set to the number of copies the borrower holds, so any mismatch after
    // run comes from the replay.
    t.db.exec("UPDATE Emprunteurs SET NbrEmpruntsEnCours = (SELECT COUNT(*) FROM Table1 WHERE "
              "Table1.NumEmprunteur = Emprunteurs.NumEmprunteur)");
    QCOMPARE(miscounted(t), QStringList());
    run(t);
    QCOMPARE(miscounted(t), QStringList());
    // Borrower 12 gains the three loans the replay records (copies 1, 4 and 6) on top of four.
    QCOMPARE(t.borrower(12).NbrEmpruntsTotal, 4 + 3);
    QCOMPARE(t.borrower(12).NumINE, QString("05/03/2024"));
    QCOMPARE(t.borrower(4).NbrEmpruntsTotal, 1);
    // The overdue reminders find the pupil's address on the copy, as after a desk loan.
    QCOMPARE(t.item(1).Photo_rangement, QString("lea@example.org"));
    // A second run must not count any loan again.
    run(t); // nothing more
    QCOMPARE(miscounted(t), QStringList());
    QCOMPARE(t.borrower(12).NbrEmpruntsTotal, 4 + 3);
}

void TestJournalReplay::linesThatCannotBeReplayedAreToldAndSkipped() {
    DeskLibrary t;
    // A journal written for this test only, with CRLF line ends.
    const QString journal = t.root.filePath("Journal.csv");
    QVERIFY(TestFiles::write(
        journal, "Type;Date;Code;Titre;Auteur;Nom;Prenom;Classe;Num;Genre\r\n"
                 "Sortie;2024-03-05;9782253004226;Germinal [];Auteur;MARTIN;Lea;CM1;12;Roman\r\n"
                 "Sortie;5/3/2024;9782253004226;Germinal [];Auteur;MARTIN;Lea;CM1;12;Roman\r\n"
                 "Sortie;05/03/2024\r\n"
                 "Sortie;05/03/2024;00042;Cahier [];Auteur;PARTI;Jean;CM1;99;Roman\r\n"
                 "Sortie;05/03/2024;9782253004226;Germinal [];Auteur;ELEVE4;Paul;CM1;4;Roman\r\n"));
    const QStringList log = run(t, false, journal);
    // Dates must be written as dd/MM/yyyy in full, so ISO and unpadded dates are refused, as is a
    // line cut off after its date. The line for borrower 99 is logged with its slip before being
    // refused as unknown.
    QCOMPARE(log, (QStringList{
                      QString::fromUtf8("Ligne non rejouée : date illisible (2024-03-05)"),
                      QString::fromUtf8("Ligne non rejouée : date illisible (5/3/2024)"),
                      QString::fromUtf8("Ligne non rejouée : ligne incomplète (Sortie;05/03/2024)"),
                      "Sortie 05/03/2024 00042",
                      "05/03/2024 Cahier de sciences Auteur PARTI CM1 99 Roman 12/03/2024",
                      QString::fromUtf8("Ligne non rejouée : emprunteur 99 inconnu"),
                      "Sortie 05/03/2024 9782253004226",
                      "05/03/2024 Germinal Auteur ELEVE4 CM1 4 Roman 12/03/2024",
                      QString::fromUtf8("Livre enregistré 9782253004226")}));
    // The refused line leaves t.internal unlent, while the last, valid line lends t.lone to
    // borrower 4.
    QCOMPARE(t.item(t.internal).NumEmprunteur, 0);
    QCOMPARE(t.item(t.lone).NumEmprunteur, 4);
}

void TestJournalReplay::waitingJournalLinesAreReplayedToo() {
    DeskLibrary t;
    {
        // A loan's line left in the database by a program killed after its commit.
        JournalQueue queue(t.db, t.paths.path(AppPaths::Journal));
        // The queued line is committed with the transaction, so it stays in JournalEnAttente for
        // the replay to pick up.
        Transaction transaction(t.db);
        queue.add({"Sortie", "05/03/2024", "9782253004226", "Germinal []", "Auteur", "ELEVE4",
                   "Paul", "CM1", "4", "Roman"});
        transaction.commit();
    }
    const QStringList log = run(t, false, t.paths.path(AppPaths::Journal));
    QVERIFY(log.contains(QString::fromUtf8("Livre enregistré 9782253004226")));
    // Afterwards the journal holds one line and the waiting table is empty, so the queued line was
    // written out once and then removed.
    QCOMPARE(t.journalLines().size(), 1);
    QCOMPARE(t.db.scalar("SELECT COUNT(*) FROM JournalEnAttente").toInt(), 0);
}

void TestJournalReplay::dryRunKeepsNothing() {
    DeskLibrary t;
    const QStringList before = holders(t);
    const QStringList log = run(t, true);
    // The dry run logs the same loan a real run would, but every holder stays as before.
    QCOMPARE(holders(t), before);
    QVERIFY(log.contains(QString::fromUtf8("Livre enregistré 3781234567893")));
}

void TestJournalReplay::datesMustBeWrittenInFull_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QDate>("date");
    QTest::newRow("dd/mm/yyyy") << "05/03/2024" << QDate(2024, 3, 5);
    // Any separator is accepted between a two-digit day, a two-digit month and a four-digit year.
    // The unfilled mask, a short year and an impossible day give no date.
    QTest::newRow("other separators") << "05.03-2024" << QDate(2024, 3, 5);
    QTest::newRow("left as shown") << "__/__/20__" << QDate();
    QTest::newRow("short year") << "05/03/24" << QDate();
    QTest::newRow("not a day") << "31/02/2024" << QDate();
}

void TestJournalReplay::datesMustBeWrittenInFull() {
    QFETCH(QString, typed);
    QFETCH(QDate, date);
    // value_or maps a refused text to an invalid QDate, so one column covers both outcomes.
    QCOMPARE(JournalReplay::readDate(typed).value_or(QDate()), date);
}

void TestJournalReplay::commandLine() {
    DeskLibrary t;
    const QString dir = t.paths.dataDir();
    // The file's bytes are read before the dry run to prove the run leaves the database file
    // exactly as it was.
    const QByteArray before = TestFiles::read(t.paths.database());
    const TestProgram::Run dry =
        TestProgram::run({"--data-dir", dir, "replay", "--from", "04/03/2024", "--to", "05/03/2024",
                          "--journal", kJournal, "--dry-run"});
    QCOMPARE(dry.status, 0);
    QVERIFY2(dry.out.contains(QString::fromUtf8("Livre enregistré 3781234567893")),
             qPrintable(dry.out));
    QCOMPARE(TestFiles::read(t.paths.database()), before);

    const TestProgram::Run wrong =
        TestProgram::run({"--data-dir", dir, "replay", "--from", "31/02/2024"});
    // An unreadable date ends the program with status 2 and names the date in the error text.
    QCOMPARE(wrong.status, 2);
    QVERIFY(wrong.err.contains("31/02/2024 Pas le bon format"));

    const TestProgram::Run real = TestProgram::run(
        {"--data-dir", dir, "replay", "--from", "04/03/2024", "--journal", kJournal});
    QCOMPARE(real.status, 0);
    QCOMPARE(t.item(1).NumEmprunteur, 12); // the one day only
    QCOMPARE(t.item(3).NumEmprunteur, 0);
}

PRETALIS_TEST(TestJournalReplay)
#include "tst_JournalReplay.moc"
