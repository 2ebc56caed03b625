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
    void restartAndContinue();
    void dryRunFromTheCommandLine();
    void resetEndsLoansAndRemovesBorrowers();
};

namespace {
using Mode = PupilImport::Mode;

struct School : TestLibrary {
    PupilImport import{db};
    qint64 borrower(const QString& surname, const QString& first, const QString& classe,
                    const QString& mark = QString()) {
        Borrower b;
        b.EmpNom = surname;
        b.EmpPrenom = first;
        b.Classe = classe;
        b.NumINE = mark;
        return BorrowerStore::insert(db, b);
    }
    qint64 copyLentTo(qint64 number, const QString& classe) {
        Item item;
        item.Isbn13 = "9782070612758";
        item.Titre = "Le Petit Prince";
        item.Type = "LIVRE";
        item.NumEmprunteur = number;
        item.EmpClasse = classe;
        return ItemStore::insert(db, item);
    }
    PupilImport::Plan run(Mode mode, const QByteArray& file) {
        const PupilImport::Plan plan = import.plan(mode, PupilFile::pupils(file));
        import.apply(plan);
        return plan;
    }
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
    const QStringList rows = t.table();
    QCOMPARE(rows, (QStringList{QString("%1|DUPRÉ|Léa|CM2|").arg(lea),
                                QString("%1|PETIT|Jean|CM2|12/06/2024").arg(reader),
                                QString("%1|BLANC|Tom|CM2|").arg(holder),
                                QString("%1|NOIR|Ana|CE1|").arg(lastYearNew),
                                QString("%1|LEROY|Max|CP|0").arg(lastYearNew + 1)}));
    Q_UNUSED(leaver);
    // The copies keep their borrower and the class they were lent to.
    const QList<Item> copies = ItemStore::findByCode(t.db, "9782070612758");
    QCOMPARE(copies[0].NumEmprunteur, lea);
    QCOMPARE(copies[0].EmpClasse, QString("CM1"));
    QVERIFY(plan.details().contains(
        QString("absent gardé : n° %1 BLANC Tom CM2 (1 livre(s) en prêt)").arg(holder)));
}

void TestPupilImport::sameFileTwiceChangesNothing() {
    School t;
    t.borrower("DUPRÉ", "Léa", "CM1");
    const QByteArray file = Head + "Dupré;Léa;CM2\r\nLeroy;Max;CP\r\n";
    t.run(Mode::Update, file);
    const QStringList after = t.table();
    const QByteArray database = TestFiles::read(t.paths.database());
    const PupilImport::Plan again = t.run(Mode::Update, file);
    QVERIFY(!again.writes());
    QCOMPARE(t.table(), after); // the newcomer keeps "0" for its card
    QVERIFY(after.last().endsWith("|0"));
    QCOMPARE(TestFiles::read(t.paths.database()), database);
}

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
    QCOMPARE(rows.size(), 4);
}

void TestPupilImport::restartAndContinue() {
    School t;
    for (int i = 0; i < 3; ++i)
        t.borrower(QString("ELEVE%1").arg(i), "Paul", "CP");
    QVERIFY(!t.import.canRestart());
    Statement(t.db, "DELETE FROM Emprunteurs WHERE NumEmprunteur = 3").run();
    QVERIFY(t.import.canRestart());
    const QByteArray file = Head + "Dupré;Léa;CM2\r\nLeroy;Max;CP\r\n";
    const PupilImport::Plan restarted = t.run(Mode::Restart, file);
    QCOMPARE(t.table(), (QStringList{"1|DUPRÉ|Léa|CM2|", "2|LEROY|Max|CP|"}));
    // Every line is added: the preview opens with the file's columns and its pupil count.
    QCOMPARE(restarted.heading(),
             QString("Colonnes : Nom élève;Prénom élève;Libellé classe\nNombre d'élèves : 2"));
    // Numbers going on: the same file twice doubles every pupil.
    t.run(Mode::Continue, file);
    t.run(Mode::Continue, file);
    QCOMPARE(t.table().size(), 6);
    QVERIFY(t.table().last().startsWith("6|LEROY|Max|CP"));
}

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
    QVERIFY(TestFiles::write(file, "Nom;Prénom\r\nA;B\r\n"));
    r = TestProgram::run({"--data-dir", t.paths.dataDir(), "import-pupils", file});
    QCOMPARE(r.status, 1);
    QVERIFY(r.err.contains("Mauvais format de fichier"));
}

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
    t.prompter.answer(QString("hibou")); // wrong: nothing said
    t.prompter.clear();
    QCOMPARE(BorrowerReset::ask(t.library), -1);
    QCOMPARE(t.prompter.texts().size(), 1);
    untouched();
    t.prompter.answer(QString("chouette"));
    t.prompter.answer(false); // Cancel
    QCOMPARE(BorrowerReset::ask(t.library), -1);
    QCOMPARE(t.prompter.texts().last(), t.library.texts().a(A218));
    untouched();

    t.prompter.answer(QString("chouette"));
    t.prompter.answer(true);
    QCOMPARE(BorrowerReset::ask(t.library), 1);
    QVERIFY(t.table().isEmpty());
    const Item back = *ItemStore::find(t.db, copy);
    QCOMPARE(back.NumEmprunteur, 0);
    QVERIFY(back.DateEmprunt.isNull() && back.DateRetour.isNull());
    QCOMPARE(back.EmpClasse, QString("CM1"));
    QCOMPARE(back.Photo_rangement, QString("lea@example.org"));
    // Numbers go on after the last one ever given.
    QCOMPARE(t.borrower("LEROY", "Max", "CP"), lea + 1);
}

PRETALIS_TEST(TestPupilImport)
#include "tst_PupilImport.moc"
