/*
 * Exercises the loan desk panel as a user would, by typing scanner keystrokes and Return into a
 * shown, active window. Each test slot builds its own Desk, so no database, prompt or file state
 * carries over from one slot to the next. After each step the slots check where the focus sits,
 * which widgets show and what they hold. They also check the copy and borrower records, the
 * journal lines and the texts the prompter recorded. checkBookLentToLea holds the end state shared
 * by every path that lends the third copy to borrower 12. The last, data-driven slot lends and
 * returns through LoanDesk and ReturnDesk directly, then checks the history folder the panel
 * opens.
 */
#include "circulation/DeskLibrary.h"
#include "circulation/LoanDeskPanel.h"
#include "circulation/PictureFolderWindow.h"
#include "circulation/ReturnDesk.h"
#include "circulation/ZeroLoans.h"
#include "core/TextIds.h"
#include "support/FakeImageSource.h"
#include "support/ScanTyping.h"
#include "support/TestRegistry.h"
#include "ui/BarcodeView.h"

#include <QCheckBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QtTest>

using ScanTyping::press;
using ScanTyping::scan;

// QtTest runs each private slot as one test case, and fills the rows of
// historyShowsWhatTheReturnFiled from the slot of the same name with the _data suffix.
class TestLoanDeskPanel : public QObject {
    Q_OBJECT
private slots:
    void bookThenCard();
    void cardThenBook();
    void inventoryLabel();
    void pressCodeWithItsIssue();
    void pressCodeAndAddOnInOneScan();
    void scanAfterARefusalReplacesTheOldCode();
    void nextPupilAfterASituationScansTheirCard();
    void trailingReturnNeverLends();
    void unknownCodeOffersToCatalogueIt();
    void nameSearchThenEnterLends();
    void batchLendsThreeBooksWithTwoScansEach();
    void emergencyFileProposesItsLoans();
    void zeroLoansWithoutAWindowWritesTheList();
    void photoTakenForTheBorrowerOnTheDesk();
    void historyNeedsAFoundBorrowerAndAFolder();
    void historyShowsWhatTheReturnFiled_data();
    void historyShowsWhatTheReturnFiled();
};

namespace {
// The desk shown and active, as the menu opens it.
struct Desk {
    // Declared before panel on purpose: members are built in declaration order, so t.library
    // already exists when panel's initializer takes it, and reordering would hand the panel an
    // unbuilt library.
    DeskLibrary t;
    LoanDeskPanel panel{t.library, nullptr};
    Desk() {
        // Sized, shown and activated before anything else, because typed keys go to the focus
        // widget of the active window, and every focus check below depends on it.
        panel.resize(900, 700);
        panel.show();
        panel.activateWindow();
        // A timeout only warns, so the test still runs and the focus comparisons report what
        // actually happened.
        if (!QTest::qWaitForWindowActive(&panel))
            qWarning("the desk did not become active");
        panel.prepare();
        ScanTyping::settle();
    }
    // Reads the application-wide focus widget, which tells the tests where the next scanned keys
    // will land.
    QWidget* focused() const { return QApplication::focusWidget(); }
};

// The loan of the third copy of the book to Léa, as the copy, the borrower and the journal
// hold it, and the desk ready for the next pupil.
void checkBookLentToLea(Desk& d) {
    // Reads the copy back from the database, so the checks see what lend() stored rather than what
    // the panel displays.
    const Item lent = d.t.item(d.t.third);
    QCOMPARE(lent.NumEmprunteur, 12);
    QCOMPARE(lent.EmpNom, QString("MARTIN"));
    QCOMPARE(lent.DateRetour, QDate(2024, 3, 12));
    // The fixture already counts one loan for borrower 12, so a single loan gives 1 + 1 = 2.
    QCOMPARE(d.t.borrower(12).NbrEmpruntsEnCours, 2);
    QCOMPARE(d.t.borrower(12).NumINE, QString("05/03/2024"));
    // The hex escape is split from the next literal because C++ would otherwise read the following
    // "a" as part of \xe9. The name is stored as single bytes, and each line ends with a lone
    // carriage return.
    QCOMPARE(d.t.journalLines(),
             QList<QByteArray>{"Sortie;05/03/2024;9782070612758;Le Petit Prince [];Auteur;"
                               "MARTIN;L\xe9"
                               "a;CM1;12;Roman\r"});
    // Once the loan is done, both code fields are emptied and focus returns to the item code,
    // ready for the next pupil.
    QCOMPARE(d.panel.itemCodeField->text(), QString());
    QCOMPARE(d.panel.borrowerField->text(), QString());
    QCOMPARE(d.focused(), d.panel.itemCodeField);
    QVERIFY(!d.panel.lendButton->isVisible());
    QVERIFY(d.panel.searchButton->isVisible());
    QCOMPARE(d.panel.loanCountField->text(), QString("1"));
}
} // namespace

void TestLoanDeskPanel::bookThenCard() {
    Desk d;
    QImage cover(30, 40, QImage::Format_RGB32);
    cover.fill(Qt::red);
    // The cover is saved under the book's ISBN in livres/Jaquettes, so the card scan finds it and
    // shows it.
    QVERIFY(cover.save(d.t.paths.path("livres/Jaquettes/9782070612758.jpg")));
    QCOMPARE(d.focused(), d.panel.itemCodeField);
    // The thirteenth character moves the focus on; the scanner's Return meets an empty field.
    QVERIFY(scan(QString::fromUtf8("çè_éàèà-&éè(_")));
    // After thirteen characters the item code field holds the full code, so the Return that
    // follows falls on the borrower field and lends nothing.
    QCOMPARE(d.panel.itemCodeField->text(), QString(DeskLibrary::Book));
    QCOMPARE(d.focused(), d.panel.borrowerField);
    // No prompt at all: a known book with no borrower yet simply waits for the card.
    QCOMPARE(d.t.prompter.texts(), QStringList());

    QVERIFY(scan(QString::fromUtf8("E&é")));
    QCOMPARE(d.focused(), d.panel.lendButton);
    QCOMPARE(d.panel.titleField->text(), QString("Le Petit Prince"));
    QCOMPARE(d.panel.surnameField->text(), QString("MARTIN"));
    QCOMPARE(d.panel.borrowerField->text(), QString("12"));
    QCOMPARE(d.panel.borrowerBarcode->storedText(), QString("*12*"));
    QVERIFY(d.panel.borrowerBarcode->isVisible());
    QVERIFY(d.panel.takePhotoButton->isVisible()); // Léa has no photo yet
    // The 30×40 cover is shown scaled up, so this point falls inside the image. The thresholds
    // leave room for JPEG loss instead of asking for pure red.
    const QColor shown = d.panel.cover->pixmap().toImage().pixelColor(75, 100);
    QVERIFY(shown.red() > 200 && shown.green() < 50); // the cover, give or take JPEG
    // Scanning the card only prepares the loan. Nothing is lent until Return is pressed on the
    // focused lend button.
    QCOMPARE(d.t.item(d.t.third).NumEmprunteur, 0);

    QVERIFY(press(Qt::Key_Return));
    checkBookLentToLea(d);
}

// The same loan, started with the card: the borrower is kept and focus goes to the item code, and
// the final state is the same as in bookThenCard.
void TestLoanDeskPanel::cardThenBook() {
    Desk d;
    QVERIFY(scan(QString::fromUtf8("E&é")));
    QCOMPARE(d.panel.borrowerField->text(), QString("12"));
    QCOMPARE(d.focused(), d.panel.itemCodeField);
    QVERIFY(scan(QString::fromUtf8("çè_éàèà-&éè(_")));
    QCOMPARE(d.focused(), d.panel.lendButton);
    QVERIFY(press(Qt::Key_Return));
    checkBookLentToLea(d);
}

void TestLoanDeskPanel::inventoryLabel() {
    Desk d;
    // A code starting with "I" fills the inventory field instead of the item code and moves focus
    // to the borrower.
    QVERIFY(scan("I6"));
    QCOMPARE(d.panel.inventoryField->text(), QString("6"));
    QCOMPARE(d.focused(), d.panel.borrowerField);
    QVERIFY(scan(QString::fromUtf8("E&é")));
    QCOMPARE(d.panel.titleField->text(), QString("Germinal"));
    QCOMPARE(d.focused(), d.panel.lendButton);
    QVERIFY(press(Qt::Key_Return));
    // A loan by inventory number appends " *6*" to the first name stored on the copy, and the
    // journal line leaves the ISBN column empty.
    QCOMPARE(d.t.item(d.t.lone).EmpPrenom, QString::fromUtf8("Léa *6*"));
    QCOMPARE(d.t.borrower(12).NbrEmpruntsEnCours, 2);
    QCOMPARE(d.t.journalLines().size(), 1);
    QVERIFY(d.t.journalLines().first().startsWith("Sortie;05/03/2024;;Germinal [];"));
    QCOMPARE(d.panel.inventoryField->text(), QString());
}

void TestLoanDeskPanel::pressCodeWithItsIssue() {
    Desk d;
    // A periodical's code shows the issue field and leaves focus in it, so the issue can be
    // scanned next.
    QVERIFY(scan(DeskLibrary::Periodical));
    QVERIFY(d.panel.issueField->isVisible());
    QCOMPARE(d.focused(), d.panel.issueField); // the scanner's Return left it there
    // The issue's own barcode: "0", the issue on five digits, a check digit.
    QVERIFY(scan("0000127"));
    QCOMPARE(d.focused(), d.panel.borrowerField);
    QVERIFY(scan(QString::fromUtf8("E&é")));
    // The raw issue scan is reduced to its issue number. From "0000127", the leading "0" and the
    // check digit "7" are dropped, leaving "00012", which is shown as "*00012*".
    QCOMPARE(d.panel.issueField->text(), QString("*00012*"));
    QCOMPARE(d.focused(), d.panel.lendButton);
    QVERIFY(press(Qt::Key_Return));
    QCOMPARE(d.t.item(d.t.issue).NumEmprunteur, 12);
    QCOMPARE(d.t.borrower(12).NbrEmpruntsEnCours, 2);
    // The issue number becomes part of the journal title, and the issue field is hidden again once
    // the loan is done.
    QVERIFY(d.t.journalLines().first().contains(";Wapiti-*00012* [];"));
    QVERIFY(!d.panel.issueField->isVisible());
}

void TestLoanDeskPanel::pressCodeAndAddOnInOneScan() {
    Desk d;
    // A single scan carrying both the code and its add-on is split in two. The add-on stays raw in
    // the issue field until the card scan formats it.
    QVERIFY(scan(QString(DeskLibrary::Periodical) + "0000127"));
    QCOMPARE(d.panel.itemCodeField->text(), QString(DeskLibrary::Periodical));
    QCOMPARE(d.panel.issueField->text(), QString("0000127"));
    QCOMPARE(d.focused(), d.panel.borrowerField);
    QVERIFY(scan(QString::fromUtf8("E&é")));
    QCOMPARE(d.focused(), d.panel.lendButton);
    QVERIFY(press(Qt::Key_Return));
    QCOMPARE(d.t.item(d.t.issue).NumEmprunteur, 12);
}

void TestLoanDeskPanel::scanAfterARefusalReplacesTheOldCode() {
    Desk d;
    // Marks the third copy as lent to borrower 5, so the book has no copy free when borrower 12
    // asks for it.
    d.t.db.exec("UPDATE Table1 SET NumEmprunteur = 5, EmpNom = 'ELEVE5' WHERE NumLivre = ?",
                {d.t.third});
    QVERIFY(scan(DeskLibrary::Book));
    QVERIFY(scan(QString::fromUtf8("E&é")));
    QVERIFY(press(Qt::Key_Return)); // every copy is out: refused
    QCOMPARE(d.t.prompter.texts().size(), 1);
    // After the refusal, the refused code stays in the field and focus returns to it, so the next
    // scan lands there.
    QCOMPARE(d.focused(), d.panel.itemCodeField);
    QCOMPARE(d.panel.itemCodeField->text(), QString(DeskLibrary::Book));

    // The next scan, key by key, replaces the code it finds there.
    QTest::qWait(ScanBurstFilter::QuietMs + 50);
    QVERIFY(scan("9782253004226"));
    QCOMPARE(d.panel.itemCodeField->text(), QString("9782253004226"));
    QCOMPARE(d.panel.titleField->text(), QString("Germinal"));
    // Still a single prompt: the new book is found and no second refusal is raised.
    QCOMPARE(d.t.prompter.texts().size(), 1);
    // The pupil refused tries another book: their card is still on the desk.
    QCOMPARE(d.focused(), d.panel.lendButton);
}

void TestLoanDeskPanel::nextPupilAfterASituationScansTheirCard() {
    Desk d;
    d.panel.borrowerField->setFocus();
    // A borrower number typed on its own shows that pupil's situation, with surname filled, and
    // sends focus to the item code.
    QVERIFY(scan("3")); // pupil 3 looks at what they hold
    QCOMPARE(d.panel.surnameField->text(), QString("ELEVE3"));
    QCOMPARE(d.focused(), d.panel.itemCodeField);

    // The next pupil's book: the desk waits for their card, Enter lends nothing.
    QTest::qWait(ScanBurstFilter::QuietMs + 50);
    // A book scanned after a situation does not inherit the pupil shown. The borrower is cleared
    // and the names hidden, so the book cannot be lent to the previous pupil by mistake.
    QVERIFY(scan("9782253004226"));
    QCOMPARE(d.panel.borrowerField->text(), QString());
    QVERIFY(!d.panel.surnameField->isVisible());
    QCOMPARE(d.focused(), d.panel.borrowerField);
    // With no borrower, Return on the borrower field lends nothing and the lend button stays
    // hidden.
    QVERIFY(press(Qt::Key_Return));
    QVERIFY(!d.panel.lendButton->isVisible());
    QCOMPARE(d.t.item(d.t.lone).NumEmprunteur, 0);
    QVERIFY(scan(QString::fromUtf8("E&é")));
    QVERIFY(press(Qt::Key_Return));
    QCOMPARE(d.t.item(d.t.lone).NumEmprunteur, 12);
}

void TestLoanDeskPanel::trailingReturnNeverLends() {
    Desk d;
    QVERIFY(scan(DeskLibrary::Book));
    // A scanner that ends its codes with CR LF sends a second Return at once.
    QVERIFY(scan(QString::fromUtf8("E&é"), 2));
    QCOMPARE(d.focused(), d.panel.lendButton);
    QCOMPARE(d.t.item(d.t.third).NumEmprunteur, 0);
    // The journal is still empty: only the deliberate Return below writes the loan.
    QCOMPARE(d.t.journal(), QByteArray());
    QVERIFY(press(Qt::Key_Return));
    checkBookLentToLea(d);
}

void TestLoanDeskPanel::unknownCodeOffersToCatalogueIt() {
    Desk d;
    QString asked;
    // The lambda captures asked by reference. That is sound because d was declared after asked and
    // so is destroyed first, along with the panel that holds the lambda.
    d.panel.openNewBookEntry = [&asked](const QString& code) { asked = code; };
    d.t.prompter.answer(true); // catalogue it now
    QVERIFY(scan("9780000000002"));
    QVERIFY(scan(QString::fromUtf8("E&é")));
    // Exactly one prompt, offering to catalogue the code. The yes answer passes the unknown code
    // to openNewBookEntry, and nothing is written to the journal.
    QCOMPARE(d.t.prompter.texts(), QStringList{d.t.library.texts().b(B21)});
    QCOMPARE(asked, QString("9780000000002"));
    QCOMPARE(d.focused(), d.panel.borrowerField); // for the card, once the book is stored
    QCOMPARE(d.t.journal(), QByteArray());
}

void TestLoanDeskPanel::nameSearchThenEnterLends() {
    Desk d;
    QVERIFY(scan(DeskLibrary::Book));
    // The forgotten-card button hides the item code field and moves focus to the surname field for
    // a search by name.
    d.panel.forgotButton->click();
    ScanTyping::settle();
    QCOMPARE(d.focused(), d.panel.surnameField);
    QVERIFY(!d.panel.itemCodeField->isVisible());
    QVERIFY(scan("mar")); // typed, then Enter
    // The three letters typed are completed into the full upper-case surname, and focus moves to
    // the search button rather than to lending.
    QCOMPARE(d.panel.surnameField->text(), QString("MARTIN"));
    QCOMPARE(d.focused(), d.panel.searchButton);
    QVERIFY(!d.panel.lendButton->isVisible());
    // The first Return searches and focuses the lend button, and the second Return lends.
    QVERIFY(press(Qt::Key_Return)); // "Rechercher"
    QCOMPARE(d.focused(), d.panel.lendButton);
    QVERIFY(press(Qt::Key_Return)); // "Emprunter"
    checkBookLentToLea(d);
}

void TestLoanDeskPanel::batchLendsThreeBooksWithTwoScansEach() {
    Desk d;
    d.panel.batchBox->click();
    // Ticking the batch box raises exactly one prompt, the text from LoanDesk::batchText().
    QCOMPARE(d.t.prompter.texts(), QStringList{LoanDesk::batchText()});
    QVERIFY(scan(DeskLibrary::Book));
    QVERIFY(scan(QString::fromUtf8("E&é")));
    QCOMPARE(d.focused(), d.panel.lendButton);
    // Another book scanned onto "Emprunter" is searched, never lent in place of the one shown.
    QTest::qWait(ScanBurstFilter::QuietMs + 50);
    // In batch mode a different code scanned onto the focused lend button only searches. Germinal
    // replaces the book shown and nothing is lent.
    QVERIFY(scan("9782253004226"));
    QCOMPARE(d.panel.titleField->text(), QString("Germinal"));
    QCOMPARE(d.t.journal(), QByteArray());

    // Each book is scanned twice: the first scan searches, the second (onto the focused
    // "Emprunter", once the pupil has looked) lends it.
    bool first = true;
    // The first pass skips its opening scan because Germinal has already been searched above. Each
    // later pass scans once to search, waits past the quiet period, then scans the same code again
    // to lend.
    for (const char* code : {"9782253004226", DeskLibrary::Book, "00042"}) {
        if (!first)
            QVERIFY(scan(code));
        first = false;
        QCOMPARE(d.focused(), d.panel.lendButton);
        QTest::qWait(ScanBurstFilter::QuietMs + 50);
        QVERIFY(scan(code));
        QCOMPARE(d.focused(), d.panel.itemCodeField);
        // Between books the borrower stays "12" and focus returns to the item code, so the card is
        // scanned only once for the whole batch.
        QCOMPARE(d.panel.borrowerField->text(), QString("12"));
    }
    QCOMPARE(d.t.item(d.t.third).NumEmprunteur, 12);
    QCOMPARE(d.t.item(d.t.lone).NumEmprunteur, 12);
    QCOMPARE(d.t.item(d.t.internal).NumEmprunteur, 12);
    // One loan from the fixture plus three lent here gives 1 + 3 = 4, with one journal line for
    // each of the three loans.
    QCOMPARE(d.t.borrower(12).NbrEmpruntsEnCours, 4);
    QCOMPARE(d.t.journalLines().size(), 3);
    QCOMPARE(d.panel.loanCountField->text(), QString("3")); // the situation shown again
}

void TestLoanDeskPanel::emergencyFileProposesItsLoans() {
    Desk d;
    // The prompter returns this path as the file choice, so importEmergencyLoans reads the fixture
    // file without a dialog.
    d.t.prompter.answer(QString(FIXTURES_DIR) + "/Emprunts_Urgence.csv");
    d.panel.importEmergencyLoans();
    ScanTyping::settle();
    // The first loan in the file is already proposed with focus on the lend button, so Return
    // alone lends it.
    QVERIFY(d.panel.emergencyButton->isVisible());
    QCOMPARE(d.panel.titleField->text(), QString("Le Petit Prince"));
    QCOMPARE(d.focused(), d.panel.lendButton);
    QVERIFY(press(Qt::Key_Return));
    checkBookLentToLea(d);

    // Each click on the emergency button proposes the next loan in the file. Once both are done,
    // the next click hides the button.
    d.panel.emergencyButton->click();
    ScanTyping::settle();
    QCOMPARE(d.panel.titleField->text(), QString("Germinal"));
    QVERIFY(press(Qt::Key_Return));
    QCOMPARE(d.t.item(d.t.lone).NumEmprunteur, 12);
    d.panel.emergencyButton->click();
    ScanTyping::settle();
    QVERIFY(!d.panel.emergencyButton->isVisible());
    QCOMPARE(d.t.journalLines().size(), 2);

    // A file that is not there.
    d.t.prompter.answer(d.t.paths.path("absent.csv"));
    d.panel.importEmergencyLoans();
    QCOMPARE(d.t.prompter.texts().last(), QString("Ce fichier n'existe pas"));
}

void TestLoanDeskPanel::zeroLoansWithoutAWindowWritesTheList() {
    Desk d;
    // With a lists class set, the button writes the file straight away. Its name begins with a
    // blank, and its first line begins with ELEVE1.
    d.t.library.setListsClass("CM1");
    d.panel.zeroLoansButton->click();
    QVERIFY(TestFiles::read(d.t.paths.path(" Emprunteurs_classe.csv")).startsWith("ELEVE1;"));
    QVERIFY(d.t.prompter.texts().last().contains(" Emprunteurs_classe.csv"));

    // No class chosen: asked for one, nothing written.
    QVERIFY(QFile::remove(d.t.paths.path(" Emprunteurs_classe.csv")));
    // With an empty class, the click gives a warning with ZeroLoans::noClassMessage() and writes
    // no file.
    d.t.library.setListsClass("");
    d.panel.zeroLoansButton->click();
    QCOMPARE(d.t.prompter.messages().last().kind, QString("warn"));
    QCOMPARE(d.t.prompter.texts().last(), ZeroLoans::noClassMessage());
    QVERIFY(!QFile::exists(d.t.paths.path(" Emprunteurs_classe.csv")));
}

void TestLoanDeskPanel::photoTakenForTheBorrowerOnTheDesk() {
    Desk d;
    FakeImageSource source;
    d.t.library.setImageSource(source);
    QVERIFY(scan(QString::fromUtf8("çè_éàèà-&éè(_")));
    QVERIFY(scan(QString::fromUtf8("E&é")));
    QVERIFY(d.panel.takePhotoButton->isVisible() && d.panel.chooseCameraButton->isVisible());
    // Choosing a camera is delegated to the image source, and the fake counts the call.
    d.panel.chooseCameraButton->click();
    QCOMPARE(source.choices, 1);
    // No source answering: nothing written, the tools stay.
    d.panel.takePhotoButton->click();
    QCOMPARE(d.t.prompter.texts(), QStringList{"0pas de scanner"});
    QVERIFY(d.panel.takePhotoButton->isVisible());

    QImage image(640, 480, QImage::Format_RGB32);
    image.fill(Qt::blue);
    source.answer(image);
    d.panel.takePhotoButton->click();
    const QString file = d.t.paths.path(QString::fromUtf8("Photo_emprunteur/MARTIN_Léa.jpg"));
    // The 640×480 capture is stored at 320×240, half its size in each dimension, under the
    // borrower's surname and first name. The record keeps only the file name.
    QCOMPARE(QImage(file).size(), QSize(320, 240));
    QCOMPARE(d.t.borrower(12).NimImage, QString::fromUtf8("MARTIN_Léa.jpg"));
    QVERIFY(!d.panel.takePhotoButton->isVisible());
    const QColor shown = d.panel.photo->pixmap().toImage().pixelColor(10, 10);
    QVERIFY2(shown.blue() > 200 && shown.red() < 50, qPrintable(shown.name()));
    // The desk goes on with the same loan.
    QCOMPARE(d.panel.borrowerField->text(), QString("12"));
    // The photo does not interrupt the loan in progress: the borrower is still on the desk and the
    // copy is not yet lent.
    QCOMPARE(d.t.item(d.t.third).NumEmprunteur, 0);
}

void TestLoanDeskPanel::historyNeedsAFoundBorrowerAndAFolder() {
    Desk d;
    const Texts& texts = d.t.library.texts();
    // Looks up the history window among the panel's children, and returns null when none has been
    // created.
    const auto box = [&d] { return d.panel.findChild<PictureFolderWindow*>(); };
    d.panel.historyButton->click();
    QCOMPARE(d.t.prompter.texts(), QStringList{texts.a(A176)});
    // A number typed is nobody until "Rechercher" has shown their names.
    d.panel.borrowerField->setFocus();
    // The zero asks for no Return, so the number stays typed but unsearched and the history button
    // still refuses with A176.
    QVERIFY(scan("12", 0));
    d.panel.historyButton->click();
    QCOMPARE(d.t.prompter.texts().last(), texts.a(A176));

    // Léa found, but nothing of hers returned yet.
    d.panel.cancelButton->click();
    QVERIFY(scan(DeskLibrary::Book));
    QVERIFY(scan("E12"));
    QCOMPARE(d.panel.surnameField->text(), QString("MARTIN"));
    d.t.prompter.clear();
    d.panel.historyButton->click();
    const QString folder =
        d.t.paths.dataDir() + QString::fromUtf8("/Historique_emprunt/CM1/MARTIN.Léa");
    // The found borrower's folder path comes from class, surname and first name. It is reported
    // with A177 because nothing has been returned yet, and no window opens.
    QCOMPARE(d.t.prompter.texts(), QStringList{texts.a(A177) + folder});
    QVERIFY(!QFileInfo::exists(folder));
    QVERIFY(!box());
    // The button does not search: the desk waits for the loan as before.
    QCOMPARE(d.focused(), d.panel.lendButton);
    QCOMPARE(d.t.item(d.t.third).NumEmprunteur, 0);

    // After cancelling, no borrower is found anymore, so the refusal A176 returns.
    d.panel.cancelButton->click();
    d.panel.historyButton->click();
    QCOMPARE(d.t.prompter.texts().last(), texts.a(A176));
    QVERIFY(!box());
}

void TestLoanDeskPanel::historyShowsWhatTheReturnFiled_data() {
    QTest::addColumn<QString>("classe");
    QTest::addColumn<QString>("surname");
    QTest::addColumn<QString>("firstName");
    QTest::addColumn<bool>("byNumber"); // lent by inventory number: " *N*" after the first name
    QTest::addColumn<bool>("card"); // "Rechercher" with a book: the names of the borrower's record
    QTest::addColumn<QString>("folder");
    // Adds one named row per case, converting each UTF-8 literal to QString in column order.
    const auto row = [](const char* name, const char* classe, const char* surname,
                        const char* firstName, bool byNumber, bool card, const char* folder) {
        QTest::newRow(name) << QString::fromUtf8(classe) << QString::fromUtf8(surname)
                            << QString::fromUtf8(firstName) << byNumber << card
                            << QString::fromUtf8(folder);
    };
    row("class", "CM2", "DUPONT", "Léa", false, true, "CM2/DUPONT.Léa");
    row("no class", "", "DUPONT", "Léa", false, false, "DUPONT.Léa");
    // First names are cut to 12 characters, so "Marie-Christine" becomes "Marie-Christ".
    row("first name over 12", "CM1", "MARTIN", "Marie-Christine", false, true,
        "CM1/MARTIN.Marie-Christ");
    // The 12-character cut "Jean Pierre " ends in a blank, which is trimmed to "Jean Pierre".
    row("blank at the cut", "CM1", "MARTIN", "Jean Pierre Paul", false, false,
        "CM1/MARTIN.Jean Pierre");
    row("by number", "CE2", "DURAND", "Léa", true, false, "CE2/DURAND.Léa");
    row("by number, first name over 12", "CE2", "DURAND", "Jean-Baptiste", true, true,
        "CE2/DURAND.Jean-Baptist");
    row("by number, blank at the cut", "CM1", "MARTIN", "Jean Pierre Paul", true, false,
        "CM1/MARTIN.Jean Pierre");
    // Blanks around the class and names are trimmed before building the folder path.
    row("blanks around the names", " CM2 ", "DUPONT ", " Léa", false, true, "CM2/DUPONT.Léa");
    // Slashes become underscores, so each name stays a single folder level.
    row("slashes", "6/2", "DE/LA", "Zoé", false, true, "6_2/DE_LA.Zoé");
    // Dots are kept as they are: "../CM1" becomes ".._CM1", and ".." joined with "." and "Max"
    // gives "...Max".
    row("dots", "../CM1", "..", "Max", false, false, ".._CM1/...Max");
}

void TestLoanDeskPanel::historyShowsWhatTheReturnFiled() {
    QFETCH(QString, classe);
    QFETCH(QString, surname);
    QFETCH(QString, firstName);
    QFETCH(bool, byNumber);
    QFETCH(bool, card);
    QFETCH(QString, folder);
    Desk d;
    Borrower pupil;
    pupil.EmpNom = surname;
    pupil.EmpPrenom = firstName;
    pupil.Classe = classe;
    // The new record's id, as a string, serves both as the borrower number and as the card scan
    // after "E".
    const QString who = QString::number(BorrowerStore::insert(d.t.db, pupil));
    // Two loans from the loan desk; Germinal comes back, the other keeps the pupil on the desk.
    for (const qint64 copy : {d.t.lone, d.t.internal}) {
        LoanDesk lending(d.t.library);
        lending.open();
        if (byNumber)
            lending.state().inventory = QString::number(copy);
        else
            lending.state().itemCode = d.t.item(copy).Isbn13;
        lending.state().borrower = who;
        lending.search();
        QVERIFY(lending.canLend());
        lending.lend();
    }
    // Only Germinal is returned, searched the same way it was lent. Shelving it puts it back with
    // no prompt, which is what files its cover in the history folder.
    ReturnDesk returns(d.t.library);
    returns.open();
    if (byNumber) {
        returns.state().inventory = QString::number(d.t.lone);
        returns.search();
    } else {
        returns.state().itemCode = "9782253004226";
        returns.itemChanged();
    }
    returns.shelve();
    QCOMPARE(d.t.item(d.t.lone).NumEmprunteur, 0);
    QCOMPARE(d.t.prompter.texts(), QStringList());

    // Each row reaches the borrower either by a book then a card, or by a situation. A situation
    // reads the names from the copy still out.
    if (card) {
        QVERIFY(scan("9782253004226"));
        QVERIFY(scan("E" + who));
    } else {
        d.panel.borrowerField->setFocus();
        QVERIFY(scan(who)); // the situation: names as the copy still out holds them
    }
    QVERIFY(d.panel.surnameField->isVisible());
    d.panel.historyButton->click();
    QCOMPARE(d.t.prompter.texts(), QStringList());
    auto* box = d.panel.findChild<PictureFolderWindow*>();
    QVERIFY(box && box->isVisible());
    // The window opens on the data directory's Historique_emprunt folder plus the row's expected
    // path, and the returned book's cover is already filed there.
    QCOMPARE(box->folder(), d.t.paths.dataDir() + "/Historique_emprunt/" + folder);
    QVERIFY(QFileInfo(box->folder() + "/Germinal.jpg").isFile());
    // One box, shown again.
    d.panel.historyButton->click();
    QCOMPARE(d.panel.findChildren<PictureFolderWindow*>().size(), 1);
}

PRETALIS_TEST(TestLoanDeskPanel)
#include "tst_LoanDeskPanel.moc"
