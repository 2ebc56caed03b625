/*
 * Exercises PupilImport, which turns a pupil export (a semicolon-separated file with a heading
 * line) into a plan of added, moved, removed, kept and ignored borrowers, and then applies that
 * plan to the Emprunteurs table. Each test builds a School: a TestLibrary with its own database,
 * helpers that insert borrowers and lent copies, and run(), which plans from PupilFile::pupils and
 * applies the result at once. Results are read back through table() and through the plan's
 * summary, details and heading texts. Command-line tests go through TestProgram against the same
 * data directory and compare the database file's bytes to prove nothing was written. The last test
 * drives BorrowerReset through the scripted prompter.
 */
#include "borrowers/BorrowerReset.h"
#include "borrowers/PupilImport.h"
#include "core/TextIds.h"
#include "db/BorrowerStore.h"
#include "db/ItemStore.h"
#include "support/Files.h"
#include "support/Program.h"
#include "support/TestLibrary.h"
#include "support/TestRegistry.h"

#include <QtTest>

class TestPupilImport : public QObject {
    Q_OBJECT
private slots:
    void septemberUpdate();
    void sameFileTwiceChangesNothing();
    void homonymsAreKeptAndListed();
    void repeatedLineAndEmptyClass();
    void strayQuotePlansAsWithout();
    void namesMeetWhateverTheTypography_data();
    void namesMeetWhateverTheTypography();
    void restartAndContinue();
    void dryRunFromTheCommandLine();
    void massRemovalRefusedUnlessAllowed();
    void controlCharactersNeitherStoredNorPrinted();
    void resetEndsLoansAndRemovesBorrowers();
};

namespace {
using Mode = PupilImport::Mode;

// Every test makes its own School, so numbering begins at 1 in each; the command-line tests expect
// "n° 1" for the first borrower inserted.
struct School : TestLibrary {
    PupilImport import{db};
    // Returns the number the store gives the new borrower. The mark goes to NumINE, which these
    // tests fill with a last loan date, with "0" or with nothing.
    qint64 borrower(const QString& surname, const QString& first, const QString& classe,
                    const QString& mark = QString()) {
        Borrower b;
        b.EmpNom = surname;
        b.EmpPrenom = first;
        b.Classe = classe;
        b.NumINE = mark;
        return BorrowerStore::insert(db, b);
    }
    // Every copy gets the same ISBN, so ItemStore::findByCode returns all copies made in one test.
    // EmpClasse keeps the class the borrower had when the copy was lent.
    qint64 copyLentTo(qint64 number, const QString& classe) {
        Item item;
        item.Isbn13 = "9782070612758";
        item.Titre = "Le Petit Prince";
        item.Type = "LIVRE";
        item.NumEmprunteur = number;
        item.EmpClasse = classe;
        return ItemStore::insert(db, item);
    }
    // Plans and applies in one step; tests that must not write call import.plan alone.
    PupilImport::Plan run(Mode mode, const QByteArray& file) {
        const PupilImport::Plan plan = import.plan(mode, PupilFile::pupils(file));
        import.apply(plan);
        return plan;
    }
    // Gives one row per borrower as number|surname|first name|class|NumINE, ordered by number. A
    // NULL NumINE shows as empty, so rows compare as plain strings.
    QStringList table() {
        QStringList rows;
        Statement all(db, "SELECT NumEmprunteur, EmpNom, EmpPrenom, Classe, COALESCE(NumINE, '') "
                          "FROM Emprunteurs ORDER BY NumEmprunteur");
        while (all.next())
            rows << QString("%1|%2|%3|%4|%5")
                        .arg(all.integer(0))
                        .arg(all.text(1), all.text(2), all.text(3), all.text(4));
        return rows;
    }
};

const QByteArray Head = "Nom élève;Prénom élève;Libellé classe\r\n";
} // namespace

// Trace: Léa and Ana are in the file with new classes (2 moved) and Leroy is not stored (1 new).
// Roux is absent with nothing to keep her (1 removed). Petit, with a last loan date, and Blanc,
// with a copy out, are absent but kept (2).
void TestPupilImport::septemberUpdate() {
    School t;
    const qint64 lea = t.borrower("DUPRÉ", "Léa", "CM1");
    t.copyLentTo(lea, "CM1");
    t.copyLentTo(lea, "CM1");
    const qint64 leaver = t.borrower("ROUX", "Eva", "CM2");
    const qint64 reader = t.borrower("PETIT", "Jean", "CM2", "12/06/2024"); // last loan date
    const qint64 holder = t.borrower("BLANC", "Tom", "CM2");
    t.copyLentTo(holder, "CM2");
    const qint64 lastYearNew = t.borrower("NOIR", "Ana", "CP", "0");

    // Names as the file gives them: accents and case do not matter.
    const PupilImport::Plan plan =
        t.run(Mode::Update, Head + "Dupre;Lea;CM2\r\nNoir;Ana;CE1\r\nLeroy;Max;CP\r\n");
    QCOMPARE(plan.summary(), QString("nouveaux 1 ; changent de classe 2 ; inchangés 0 ; "
                                     "supprimés 1 ; absents gardés 2 ; homonymes 0 ; "
                                     "lignes ignorées 0"));
    // Léa keeps her stored spelling although the file writes "Dupre;Lea". Ana's "0" is cleared
    // when she changes class, while the newcomer gets "0" and the number after Ana's.
    const QStringList rows = t.table();
    QCOMPARE(rows, (QStringList{QString("%1|DUPRÉ|Léa|CM2|").arg(lea),
                                QString("%1|PETIT|Jean|CM2|12/06/2024").arg(reader),
                                QString("%1|BLANC|Tom|CM2|").arg(holder),
                                QString("%1|NOIR|Ana|CE1|").arg(lastYearNew),
                                QString("%1|LEROY|Max|CP|0").arg(lastYearNew + 1)}));
    // Roux is the one removed borrower, so her number is missing from rows.
    Q_UNUSED(leaver);
    // The copies keep their borrower and the class they were lent to.
    const QList<Item> copies = ItemStore::findByCode(t.db, "9782070612758");
    // Moving Léa to CM2 leaves both her loans pointing at her, still with the class of the loan.
    QCOMPARE(copies[0].NumEmprunteur, lea);
    QCOMPARE(copies[0].EmpClasse, QString("CM1"));
    // Kept borrowers are listed with their number and the count of copies they hold.
    QVERIFY(plan.details().contains(
        QString("absent gardé : n° %1 BLANC Tom CM2 (1 livre(s) en prêt)").arg(holder)));
}

// The same file run a second time must plan no write at all: the table, and even the database
// file's bytes, stay as they were after the first run.
void TestPupilImport::sameFileTwiceChangesNothing() {
    School t;
    t.borrower("DUPRÉ", "Léa", "CM1");
    const QByteArray file = Head + "Dupré;Léa;CM2\r\nLeroy;Max;CP\r\n";
    t.run(Mode::Update, file);
    const QStringList after = t.table();
    // These bytes are taken after the first run. Comparing them at the end proves that the second
    // run did not touch the file, not only that the rows are unchanged.
    const QByteArray database = TestFiles::read(t.paths.database());
    const PupilImport::Plan again = t.run(Mode::Update, file);
    QVERIFY(!again.writes());
    QCOMPARE(t.table(), after); // the newcomer keeps "0" for its card
    QVERIFY(after.last().endsWith("|0"));
    QCOMPARE(TestFiles::read(t.paths.database()), database);
}

// A file line matching two stored borrowers cannot say which one it means. The line is ignored and
// both stored rows stay in their classes.
void TestPupilImport::homonymsAreKeptAndListed() {
    School t;
    const qint64 first = t.borrower("MARTIN", "Léo", "CP");
    const qint64 second = t.borrower("MARTIN", "Léo", "CE2");
    const PupilImport::Plan plan =
        t.run(Mode::Update, Head + "Martin;Léo;CE1\r\nLeroy;Max;CP\r\nLeroy;Max;CE1\r\n");
    QCOMPARE(plan.homonyms.size(), 2);
    QCOMPARE(plan.added.size(), 2); // two newcomers of one name are both added
    const QStringList rows = t.table();
    QCOMPARE(rows.value(0), QString("%1|MARTIN|Léo|CP|").arg(first));
    QCOMPARE(rows.value(1), QString("%1|MARTIN|Léo|CE2|").arg(second));
    // The two stored MARTIN rows plus the two LEROY Max newcomers make 4.
    QCOMPARE(rows.size(), 4);
    // The line not applied is said, with its class in the file, and counted.
    QVERIFY(plan.summary().endsWith("homonymes 2 ; lignes ignorées 1"));
    QVERIFY(plan.details().contains("ligne 2 ignorée : MARTIN Léo CE1 (homonyme : à vérifier)"));

    // Another child of a stored pupil's name: both lines said, the stored one untouched.
    School u;
    const qint64 lea = u.borrower("DUPONT", "Léa", "CM2");
    const PupilImport::Plan twice =
        u.run(Mode::Update, Head + "Dupont;Léa;CM2\r\nDupont;Léa;CP\r\nRoux;Eva;CP\r\n");
    QCOMPARE(twice.details().filter("homonyme : à vérifier").size(), 2);
    QVERIFY(twice.details().contains("ligne 3 ignorée : DUPONT Léa CP (homonyme : à vérifier)"));
    QCOMPARE(u.table().first(), QString("%1|DUPONT|Léa|CM2|").arg(lea));
}

void TestPupilImport::repeatedLineAndEmptyClass() {
    School t;
    const qint64 lea = t.borrower("DUPONT", "Léa", "CM1 A");
    const qint64 max = t.borrower("LEROY", "Max", "CE1");
    const PupilImport::Plan plan =
        t.run(Mode::Update, Head + "Dupont;Léa;CM2 A\r\nLeroy;Max;\r\nDupont;Léa;CM2 A\r\n"
                                   ";Paul;CP\r\nNoir;Ana;\r\n");
    // The repeated line counts once: the class change goes through.
    QCOMPARE(plan.moved.size(), 1);
    QVERIFY(plan.details().contains(
        QString("change de classe : n° %1 DUPONT Léa CM1 A -> CM2 A").arg(lea)));
    // An empty class keeps the stored one, and is said.
    QVERIFY(plan.details().contains(
        QString("classe gardée : n° %1 LEROY Max CE1 (classe vide dans le fichier)").arg(max)));
    // The empty class leaves two blanks between the first name and the parenthesis.
    QVERIFY(plan.details().contains("nouveau : NOIR Ana  (classe vide dans le fichier)"));
    QCOMPARE(plan.details().filter("ignorée").join("\n"),
             QString("ligne 4 ignorée : DUPONT Léa CM2 A (ligne répétée)\n"
                     "ligne 5 ignorée :  Paul CP (nom vide)"));
    QVERIFY(plan.summary().endsWith("lignes ignorées 2"));
    QCOMPARE(t.table().mid(0, 2), (QStringList{QString("%1|DUPONT|Léa|CM2 A|").arg(lea),
                                               QString("%1|LEROY|Max|CE1|").arg(max)}));
    // Léa, Max and the newcomer Ana make three rows.
    QCOMPARE(t.table().size(), 3);

    // Two children of one name in one class, told apart by another value: both are pupils.
    School u;
    // The extra Date naissance column differs between the two lines, so the second is not taken as
    // a repeat and both are added.
    const PupilImport::Plan twins =
        u.run(Mode::Update, "Nom élève;Prénom élève;Libellé classe;Date naissance\r\n"
                            "Martin;Tom;CP;01/02/2019\r\nMartin;Tom;CP;03/04/2019\r\n");
    QVERIFY(twins.details().filter("ligne répétée").isEmpty());
    QCOMPARE(twins.added.size(), 2);
}

// An unbalanced quote inside a field must not swallow the following lines. The plan made with it
// has to equal, text for text, the plan of the same file without it.
void TestPupilImport::strayQuotePlansAsWithout() {
    // An address with an opening quote and no closing one, on line 4 of an export of 10 pupils.
    QByteArray file = "Nom élève;Prénom élève;Adresse;Libellé classe;\r\n";
    for (int i = 0; i < 10; ++i)
        file += "Eleve" + QByteArray::number(i) + ";Léa;" +
                (i == 2 ? "Résidence #Les Pins" : "3 rue Haute") + ";CM" +
                QByteArray::number(i % 2 + 1) + ";\r\n";
    // Each call makes a fresh School holding ELEVE0 to ELEVE9 in CE2; only the plan is made, and
    // nothing is applied.
    const auto planOf = [](const QByteArray& bytes) {
        School t;
        for (int i = 0; i < 10; ++i)
            t.borrower(QString("ELEVE%1").arg(i), "Léa", "CE2");
        const PupilImport::Plan plan = t.import.plan(Mode::Update, PupilFile::pupils(bytes));
        return QStringList{plan.summary()} + plan.details();
    };
    const QStringList clean = planOf(QByteArray(file).replace("#", ""));
    QCOMPARE(planOf(QByteArray(file).replace("#", "\"")), clean);
    // All ten file names meet the stored upper-case ones, so every pupil moves from CE2: 10 moved,
    // nothing added or ignored.
    QCOMPARE(clean.first(), QString("nouveaux 0 ; changent de classe 10 ; inchangés 0 ; "
                                    "supprimés 0 ; absents gardés 0 ; homonymes 0 ; "
                                    "lignes ignorées 0"));
}

// Each row pairs a stored surname|first name with the way a file may write it; the two must be
// seen as one pupil.
void TestPupilImport::namesMeetWhateverTheTypography_data() {
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("inFile");
    QTest::newRow("typographic apostrophe") << "N'DIAYE|Aïssatou"
                                            << "N’Diaye|Aissatou";
    QTest::newRow("hyphen and blank") << "FRANÇOIS|Marc Antoine"
                                      << "François|Marc-Antoine";
    QTest::newRow("ligature") << "OEUVRAY|Chloé"
                              << "Œuvray|Chloe";
    // Twenty letters are stored, and the file's 26-letter surname still matches because only its
    // first 20 letters are compared.
    QTest::newRow("cut at 20 in the table") << "ABCDEFGHIJKLMNOPQRST|Paul"
                                            << "Abcdefghijklmnopqrstuvwxyz|Paul";
}

// A match shows as a move of the stored number from CE1 to CE2, with no newcomer and still one
// row.
void TestPupilImport::namesMeetWhateverTheTypography() {
    QFETCH(QString, stored);
    QFETCH(QString, inFile);
    School t;
    const qint64 number = t.borrower(stored.section('|', 0, 0), stored.section('|', 1), "CE1");
    const PupilImport::Plan plan =
        t.run(Mode::Update, Head + inFile.replace('|', ';').toUtf8() + ";CE2\r\n");
    QCOMPARE(plan.added.size(), 0);
    QCOMPARE(plan.moved.size(), 1);
    QCOMPARE(plan.moved.first().number, number);
    QCOMPARE(t.table().size(), 1);
}

// Restart removes the stored borrowers and numbers the file's pupils from 1. Continue adds every
// line again under new numbers.
void TestPupilImport::restartAndContinue() {
    School t;
    for (int i = 0; i < 3; ++i)
        t.borrower(QString("ELEVE%1").arg(i), "Paul", "CP");
    // With borrowers 1, 2 and 3 stored, restart is refused; removing number 3 makes it allowed.
    QVERIFY(!t.import.canRestart());
    Statement(t.db, "DELETE FROM Emprunteurs WHERE NumEmprunteur = 3").run();
    QVERIFY(t.import.canRestart());
    const QByteArray file = Head + "Dupré;Léa;CM2\r\nLeroy;Max;CP\r\n";
    const PupilImport::Plan restarted = t.run(Mode::Restart, file);
    // Numbering restarted at 1, and surnames are stored in upper case with their accents. NumINE
    // stays empty here, whereas Update gives its newcomers "0".
    QCOMPARE(t.table(), (QStringList{"1|DUPRÉ|Léa|CM2|", "2|LEROY|Max|CP|"}));
    // The two borrowers left are removed, and the plan says so.
    QVERIFY(restarted.summary().contains("supprimés 2 ;"));
    QVERIFY(restarted.details().contains("supprimé : n° 2 ELEVE1 Paul CP"));
    // Every line is added: the preview opens with the file's columns and its pupil count.
    QCOMPARE(restarted.heading(),
             QString("Colonnes : Nom élève;Prénom élève;Libellé classe\nNombre d'élèves : 2"));
    // Numbers going on: the same file twice doubles every pupil.
    t.run(Mode::Continue, file);
    // Continue takes every line as new: after the 2 restart rows, two runs add 2 each, giving 6
    // rows numbered 1 to 6.
    t.run(Mode::Continue, file);
    QCOMPARE(t.table().size(), 6);
    QVERIFY(t.table().last().startsWith("6|LEROY|Max|CP"));
}

// --dry-run prints the plan on standard output with status 0 and leaves the database file's bytes
// unchanged.
void TestPupilImport::dryRunFromTheCommandLine() {
    School t;
    t.borrower("DUPRÉ", "Léa", "CM1");
    const QString file = t.paths.path("CSVExtraction.csv");
    QVERIFY(TestFiles::write(file, Head + "Dupré;Léa;CM2\r\n"));
    const QByteArray before = TestFiles::read(t.paths.database());
    TestProgram::Run r =
        TestProgram::run({"--data-dir", t.paths.dataDir(), "import-pupils", file, "--dry-run"});
    QCOMPARE(r.status, 0);
    QVERIFY2(r.out.startsWith("nouveaux 0 ; changent de classe 1 ;"), qPrintable(r.out));
    QVERIFY(r.out.contains("change de classe : n° 1 DUPRÉ Léa CM1 -> CM2"));
    QCOMPARE(TestFiles::read(t.paths.database()), before);
    // A heading without the class column is refused with status 1 and a message on standard error.
    QVERIFY(TestFiles::write(file, "Nom;Prénom\r\nA;B\r\n"));
    r = TestProgram::run({"--data-dir", t.paths.dataDir(), "import-pupils", file});
    QCOMPARE(r.status, 1);
    QVERIFY(r.err.contains("Mauvais format de fichier"));
}

// Trace: the file lists only the four CP pupils. Of the twelve CE1 borrowers, number 5 (last loan
// date) and numbers 6 and 7 (copies out) are kept, and nine are removed. Since 9 of 16 exceeds a
// quarter (4), the warning appears.
void TestPupilImport::massRemovalRefusedUnlessAllowed() {
    School t;
    // 16 borrowers, 4 of them with a copy out or a last loan date; a one-class export.
    for (int i = 0; i < 16; ++i) {
        const qint64 n = t.borrower(QString("ELEVE%1").arg(i), "Paul", i < 4 ? "CP" : "CE1",
                                    i == 5 ? "12/06/2024" : QString());
        if (i == 6 || i == 7)
            t.copyLentTo(n, "CE1");
    }
    const QString file = t.paths.path("CSVExtraction.csv");
    QVERIFY(TestFiles::write(file, Head + "Eleve0;Paul;CP\r\nEleve1;Paul;CP\r\n"
                                          "Eleve2;Paul;CP\r\nEleve3;Paul;CP\r\n"));
    const QByteArray before = TestFiles::read(t.paths.database());
    const QStringList dataDir{"--data-dir", t.paths.dataDir(), "import-pupils", file};
    const QString warning = "Attention : cet import supprime 9 emprunteurs sur 16, plus du quart.";
    // A dry run only warns, on standard error, and still ends with status 0.
    TestProgram::Run r = TestProgram::run(dataDir + QStringList{"--dry-run"});
    QCOMPARE(r.status, 0);
    QVERIFY2(r.err.contains(warning), qPrintable(r.err));
    // Without --allow-mass-removal, the real run stops with status 1, names the option and writes
    // nothing.
    r = TestProgram::run(dataDir);
    QCOMPARE(r.status, 1);
    QVERIFY(r.err.contains(warning));
    QVERIFY(r.err.contains("--allow-mass-removal"));
    QCOMPARE(TestFiles::read(t.paths.database()), before);
    r = TestProgram::run(dataDir + QStringList{"--allow-mass-removal"});
    QCOMPARE(r.status, 0);
    QVERIFY2(r.out.contains("Import des élèves terminé."), qPrintable(r.out));
    // 16 - 9 = 7 borrowers remain.
    QCOMPARE(t.db.scalar("SELECT COUNT(*) FROM Emprunteurs").toInt(), 7);

    // A normal September, a sixth of the borrowers leaving, is not held back.
    QVERIFY(TestFiles::write(file, Head + "Eleve0;Paul;CE1\r\nEleve1;Paul;CE1\r\n"
                                          "Eleve2;Paul;CE1\r\nEleve5;Paul;CE1\r\n"
                                          "Eleve6;Paul;CE1\r\n"));
    // Stored now are 0 to 3, 5, 6 and 7. Absent from the file are 3, which is removed, and 7,
    // which is kept for its copy. One removal out of seven is under a quarter, so there is no
    // warning and 6 rows remain.
    r = TestProgram::run(dataDir);
    QCOMPARE(r.status, 0);
    QVERIFY(!r.err.contains("Attention"));
    QCOMPARE(t.db.scalar("SELECT COUNT(*) FROM Emprunteurs").toInt(), 6);
}

// Control characters are dropped from names read from a file. A stored name holding one is printed
// with a blank in its place, so the output holds nothing below 32 except line ends.
void TestPupilImport::controlCharactersNeitherStoredNorPrinted() {
    School t;
    // Stored before names were cleaned, and holding a copy.
    t.copyLentTo(t.borrower(QString("ROUX") + QChar(0) + "X", "Eva", "CP"), "CP");
    const QString file = t.paths.path("CSVExtraction.csv");
    // The class is split into two literals because "\x011" would be read as a single hex escape.
    // NUL, ESC, DEL and U+0001 are all dropped, giving LEROY Max CE1.
    QVERIFY(TestFiles::write(file, Head + QByteArray("Le") + '\0' +
                                       "roy\x1b;Max\x7f;CE\x01"
                                       "1\r\n"));
    const TestProgram::Run r =
        TestProgram::run({"--data-dir", t.paths.dataDir(), "import-pupils", file});
    QCOMPARE(r.status, 0);
    for (const QChar c : r.out)
        QVERIFY2(c.unicode() >= 32 || c == '\n', qPrintable(r.out));
    QVERIFY2(r.out.contains("nouveau : LEROY Max CE1\n"), qPrintable(r.out));
    QVERIFY2(r.out.contains("absent gardé : n° 1 ROUX X Eva CP (1 livre(s) en prêt)\n"),
             qPrintable(r.out));
    // The name is stored as cleaned, under number 2, with the newcomer's "0".
    QCOMPARE(t.table().last(), QString("2|LEROY|Max|CE1|0"));
}

// BorrowerReset::ask asks for the admin password, then for a confirmation. It returns -1 and
// changes nothing on an empty or wrong password or a cancel. It returns 1 once it has ended every
// loan and removed every borrower.
void TestPupilImport::resetEndsLoansAndRemovesBorrowers() {
    School t;
    t.library.texts().load(t.paths.path("Languages/francais.txt"));
    t.library.settings().adminPassword = "chouette";
    const qint64 lea = t.borrower("DUPRÉ", "Léa", "CM1");
    const qint64 copy = t.copyLentTo(lea, "CM1");
    Statement(t.db, "UPDATE Table1 SET EmpNom = 'DUPRÉ', DateEmprunt = '2024-03-05', "
                    "DateRetour = '2024-03-12', Photo_rangement = 'lea@example.org'")
        .run();
    const auto untouched = [&] {
        QCOMPARE(t.table().size(), 1);
        QCOMPARE(ItemStore::find(t.db, copy)->NumEmprunteur, lea);
    };
    t.prompter.answer(QString()); // empty password
    QCOMPARE(BorrowerReset::ask(t.library), -1);
    QCOMPARE(t.prompter.texts().last(), QString("Le mot de passe ne peut être vide"));
    untouched();
    // After clear(), only one text is recorded, so no message follows the wrong password.
    t.prompter.answer(QString("hibou")); // wrong: nothing said
    t.prompter.clear();
    QCOMPARE(BorrowerReset::ask(t.library), -1);
    QCOMPARE(t.prompter.texts().size(), 1);
    untouched();
    t.prompter.answer(QString("chouette"));
    t.prompter.answer(false); // Cancel
    // The password is right but the confirmation is declined, so the cancel message A218 is shown.
    QCOMPARE(BorrowerReset::ask(t.library), -1);
    QCOMPARE(t.prompter.texts().last(), t.library.texts().a(A218));
    untouched();

    t.prompter.answer(QString("chouette"));
    t.prompter.answer(true);
    // Confirmed: the A212 and A213 lines form one message.
    QCOMPARE(BorrowerReset::ask(t.library), 1);
    QVERIFY(
        t.prompter.texts().contains(t.library.texts().a(A212) + "\n" + t.library.texts().a(A213)));
    QVERIFY(t.table().isEmpty());
    const Item back = *ItemStore::find(t.db, copy);
    // The copy is freed and its loan dates cleared, while the class it was lent to and
    // Photo_rangement stay as they were.
    QCOMPARE(back.NumEmprunteur, 0);
    QVERIFY(back.DateEmprunt.isNull() && back.DateRetour.isNull());
    QCOMPARE(back.EmpClasse, QString("CM1"));
    QCOMPARE(back.Photo_rangement, QString("lea@example.org"));
    // Numbers go on after the last one ever given.
    QCOMPARE(t.borrower("LEROY", "Max", "CP"), lea + 1);
}

PRETALIS_TEST(TestPupilImport)
#include "tst_PupilImport.moc"
