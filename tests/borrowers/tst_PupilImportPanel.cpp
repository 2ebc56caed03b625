/*
 * Tests the pupil import as the user meets it: PupilImportPanel, with its mode buttons, help
 * button and import button, and importBorrowers. importBorrowers asks for a file through the
 * scripted prompter, builds a plan, passes it to a preview callback and applies it only when that
 * callback returns true. Import is a UiTestLibrary with the French texts loaded, so messages can
 * be compared with texts().a(...) lookups; it adds helpers to count and insert borrowers. Each
 * check reads what the prompter recorded, the borrower count or the panel's imported signal.
 */
#include "borrowers/PupilImportPanel.h"
#include "core/TextIds.h"
#include "db/BorrowerStore.h"
#include "support/Files.h"
#include "support/TestRegistry.h"
#include "support/UiTestLibrary.h"

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTextBrowser>
#include <QTimer>
#include <QtTest>

class TestPupilImportPanel : public QObject {
    Q_OBJECT
private slots:
    void panelShowsInstructionsAndKeepsTheMode();
    void importShownBeforeItChangesAnything();
    void restartRefusedBeforeAnyFile();
    void textFileAddsBorrowers();
    void massRemovalWarnedAndAskedAgain();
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

// The chosen mode is stored in the library, so a second panel opens with the same button checked.
// On a fresh library, Continue is the checked mode.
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
    // The help button opens the documentation page through the library's opener, whose files list
    // records it.
    panel.helpButton->click();
    QCOMPARE(t.opener.files,
             QStringList{t.paths.path("Documentation/Astuce_choisir_importation.htm")});
}

// The arguments are the library, no parent window, false for a pupil export rather than a text
// file, the mode, and the preview callback whose return value decides whether the plan is applied.
void TestPupilImportPanel::importShownBeforeItChangesAnything() {
    Import t;
    t.add("DUPRÉ");
    const QString file = t.paths.path("CSVExtraction.csv");
    QVERIFY(
        TestFiles::write(file, "EmpNom;EmpPrenom;Classe\r\nDupré;Paul;CE1\r\nLeroy;Max;CP\r\n"));
    PupilImport::Plan shown;
    t.prompter.answer(file);
    // The preview sees 1 new and 1 moved but returns false, so the count stays at 1 and
    // cardsShowClass stays true.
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
    // This time the plan is applied: Leroy is added and cardsShowClass turns false.
    QVERIFY(importBorrowers(t.library, nullptr, false, Mode::Update,
                            [](const PupilImport::Plan&) { return true; }));
    QCOMPARE(t.borrowers(), 2);
    QVERIFY(!t.library.cardsShowClass()); // new cards only
    // The notices are lines of one message; the end is said.
    const Texts& texts = t.library.texts();
    // The first recorded text is the notice. The last is the end message, whose summary gives only
    // the new, moved, removed and kept counts, unlike the preview's.
    QCOMPARE(t.prompter.texts().first(), texts.a(A90) + "\n" + texts.a(A91) + "\n" + texts.a(A92));
    QCOMPARE(t.prompter.texts().last(), QString("Import des élèves terminé.\nnouveaux 1 ; "
                                                "changent de classe 1 ; supprimés 0 ; gardés 0"));
    // A file of another shape: said, nothing changed.
    QVERIFY(TestFiles::write(file, "Nom;Prénom;Classe de l'élève\r\nA;B;C\r\n"));
    // The heading's third column is not a class column it accepts, so the file is refused before
    // any preview and the count stays at 2.
    t.prompter.answer(file);
    QVERIFY(!importBorrowers(t.library, nullptr, false, Mode::Update,
                             [](const PupilImport::Plan&) { return true; }));
    QCOMPARE(t.prompter.texts().last(), QString("Mauvais format de fichier"));
    QCOMPARE(t.borrowers(), 2);
}

// Restart is refused at once while borrowers 1 to 3 are stored: A95 is said, no file chooser opens
// and the preview is never called.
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
    // Numbers restart: "known pupils keep their number" would be untrue.
    QVERIFY(!t.prompter.texts().contains(t.library.texts().a(A94)));
}

// In text file mode (true), the heading uses other column names and adds Ecole and Mail. The
// second line has one field more, yet both rows are added with the mail and with the surname in
// upper case.
void TestPupilImportPanel::textFileAddsBorrowers() {
    Import t;
    const QString file = t.paths.path("emprunteurs.txt");
    QVERIFY(TestFiles::write(file, "Nom;Prénom;Classe;Ecole;Mail\r\nMartin;Paul;CE1;Jaurès;"
                                   "p@ecole.fr\r\nMartin;Paul;CE1;Jaurès;06;p@ecole.fr\r\n"));
    t.prompter.answer(file);
    QVERIFY(importBorrowers(t.library, nullptr, true, Mode::Update,
                            [](const PupilImport::Plan&) { return true; }));
    QCOMPARE(t.prompter.texts().first(),
             t.library.texts().a(A96) + "\n" + t.library.texts().a(A97));
    QCOMPARE(t.borrowers(), 2);
    QCOMPARE(BorrowerStore::find(t.db, 1)->Mail, QString("p@ecole.fr"));
    QCOMPARE(BorrowerStore::find(t.db, 2)->Mail, QString("p@ecole.fr"));
    QCOMPARE(BorrowerStore::find(t.db, 2)->EmpNom, QString("MARTIN"));
}

// The preview dialog is modal, so its check is queued on a zero-delay timer before the click. The
// check runs inside the dialog's own event loop, reads the warning label and accepts. The second
// prompter answer then serves the extra confirmation asked because of the mass removal.
void TestPupilImportPanel::massRemovalWarnedAndAskedAgain() {
    Import t;
    for (const char* name : {"A", "B", "C", "D"})
        t.add(name);
    const QString file = t.paths.path("CSVExtraction.csv");
    QVERIFY(TestFiles::write(file, "EmpNom;EmpPrenom;Classe\r\nA;Paul;CE1\r\n"));
    PupilImportPanel panel(t.library);
    panel.prepare();
    panel.updateMode->setChecked(true);
    QSignalSpy imported(&panel, &PupilImportPanel::imported);
    QString warning;
    const auto importOnce = [&](bool confirmed) {
        t.prompter.answer(file);
        t.prompter.answer(confirmed);
        // The preview: its warning read, then "Importer".
        QTimer::singleShot(0, [&] {
            auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            QVERIFY(dialog);
            auto* label = dialog->findChild<QLabel*>("massRemovalWarning");
            warning = label ? label->text() : QString();
            dialog->accept();
        });
        panel.importButton->click();
    };
    importOnce(false);
    // The file keeps only A: 3 of 4 are removed, more than a quarter, so the label carries the
    // warning.
    QCOMPARE(warning, QString("Attention : cet import supprime 3 emprunteurs sur 4, plus du quart. "
                              "Le fichier ne contient peut-être qu'une partie des élèves (une "
                              "seule classe, un export partiel)."));
    // Declining that confirmation writes nothing and emits no imported signal.
    QCOMPARE(t.prompter.messages().last().kind, QString("confirm"));
    QVERIFY(!t.prompter.messages().last().defaultYes); // Cancel preselected
    QCOMPARE(t.borrowers(), 4);
    QCOMPARE(imported.size(), 0);
    // Once confirmed, B, C and D are removed and one imported signal is emitted.
    importOnce(true);
    QCOMPARE(t.borrowers(), 1);
    QCOMPARE(imported.size(), 1); // the window shows the borrowers
    QVERIFY(t.prompter.texts().last().startsWith("Import des élèves terminé."));
}

PRETALIS_TEST(TestPupilImportPanel)
#include "tst_PupilImportPanel.moc"
