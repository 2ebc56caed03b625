#include "borrowers/PupilImportPanel.h"
#include "core/TextIds.h"
#include "db/BorrowerStore.h"
#include "support/Files.h"
#include "support/TestRegistry.h"
#include "support/UiTestLibrary.h"

#include <QPushButton>
#include <QRadioButton>
#include <QTextBrowser>
#include <QtTest>

class TestPupilImportPanel : public QObject {
    Q_OBJECT
private slots:
    void panelShowsInstructionsAndKeepsTheMode();
    void importShownBeforeItChangesAnything();
    void restartRefusedBeforeAnyFile();
    void textFileAddsBorrowers();
};

namespace {
using Mode = PupilImport::Mode;

struct Import : UiTestLibrary {
    Import() { library.texts().load(paths.path("Languages/francais.txt")); }
    int borrowers() { return db.scalar("SELECT COUNT(*) FROM Emprunteurs").toInt(); }
    void add(const QString& surname) {
        Borrower b;
        b.EmpNom = surname;
        b.EmpPrenom = "Paul";
        b.Classe = "CP";
        BorrowerStore::insert(db, b);
    }
};
} // namespace

void TestPupilImportPanel::panelShowsInstructionsAndKeepsTheMode() {
    Import t;
    PupilImportPanel panel(t.library);
    panel.prepare();
    QVERIFY(panel.page->toPlainText().contains("Importer les élèves"));
    QVERIFY(panel.continueMode->isChecked());
    panel.updateMode->setChecked(true);
    QCOMPARE(t.library.pupilImportMode(), 2);
    PupilImportPanel again(t.library);
    again.prepare();
    QVERIFY(again.updateMode->isChecked());
    panel.helpButton->click();
    QCOMPARE(t.opener.files,
             QStringList{t.paths.path("Documentation/Astuce_choisir_importation.htm")});
}

void TestPupilImportPanel::importShownBeforeItChangesAnything() {
    Import t;
    t.add("DUPRÉ");
    const QString file = t.paths.path("CSVExtraction.csv");
    QVERIFY(
        TestFiles::write(file, "EmpNom;EmpPrenom;Classe\r\nDupré;Paul;CE1\r\nLeroy;Max;CP\r\n"));
    PupilImport::Plan shown;
    t.prompter.answer(file);
    QVERIFY(!importBorrowers(t.library, nullptr, false, Mode::Update,
                             [&](const PupilImport::Plan& plan) {
                                 shown = plan;
                                 return false; // "Annuler"
                             }));
    QCOMPARE(shown.summary().left(34), QString("nouveaux 1 ; changent de classe 1 "));
    QCOMPARE(t.borrowers(), 1);
    QVERIFY(t.library.cardsShowClass());
    QVERIFY(t.prompter.texts().contains(t.library.texts().a(A94)));
    t.prompter.answer(file);
    QVERIFY(importBorrowers(t.library, nullptr, false, Mode::Update,
                            [](const PupilImport::Plan&) { return true; }));
    QCOMPARE(t.borrowers(), 2);
    QVERIFY(!t.library.cardsShowClass()); // new cards only
    // A file of another shape: said, nothing changed.
    QVERIFY(TestFiles::write(file, "Nom;Prénom;Classe de l'élève\r\nA;B;C\r\n"));
    t.prompter.answer(file);
    QVERIFY(!importBorrowers(t.library, nullptr, false, Mode::Update,
                             [](const PupilImport::Plan&) { return true; }));
    QCOMPARE(t.prompter.texts().last(), QString("Mauvais format de fichier"));
    QCOMPARE(t.borrowers(), 2);
}

void TestPupilImportPanel::restartRefusedBeforeAnyFile() {
    Import t;
    for (const char* name : {"A", "B", "C"})
        t.add(name);
    bool previewed = false;
    QVERIFY(!importBorrowers(t.library, nullptr, false, Mode::Restart,
                             [&](const PupilImport::Plan&) { return previewed = true; }));
    QCOMPARE(t.prompter.texts().last(), t.library.texts().a(A95));
    for (const auto& m : t.prompter.messages())
        QVERIFY(m.kind != "chooseFile");
    QVERIFY(!previewed);
}

void TestPupilImportPanel::textFileAddsBorrowers() {
    Import t;
    const QString file = t.paths.path("emprunteurs.txt");
    QVERIFY(TestFiles::write(file, "Nom;Prénom;Classe;Ecole;Mail\r\nMartin;Paul;CE1;Jaurès;"
                                   "p@ecole.fr\r\nMartin;Paul;CE1;Jaurès;06;p@ecole.fr\r\n"));
    t.prompter.answer(file);
    QVERIFY(importBorrowers(t.library, nullptr, true, Mode::Update,
                            [](const PupilImport::Plan&) { return true; }));
    QVERIFY(t.prompter.texts().first().startsWith(t.library.texts().a(A96)));
    QCOMPARE(t.borrowers(), 2);
    QCOMPARE(BorrowerStore::find(t.db, 1)->Mail, QString("p@ecole.fr"));
    QCOMPARE(BorrowerStore::find(t.db, 2)->Mail, QString("p@ecole.fr"));
    QCOMPARE(BorrowerStore::find(t.db, 2)->EmpNom, QString("MARTIN"));
}

PRETALIS_TEST(TestPupilImportPanel)
#include "tst_PupilImportPanel.moc"
