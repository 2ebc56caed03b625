#include "circulation/DeskLibrary.h"
#include "circulation/LoanDeskPanel.h"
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

class TestLoanDeskPanel : public QObject {
    Q_OBJECT
private slots:
    void bookThenCard();
    void cardThenBook();
    void inventoryLabel();
    void pressCodeWithItsIssue();
    void trailingReturnNeverLends();
    void unknownCodeOffersToCatalogueIt();
    void nameSearchThenEnterLends();
    void batchLendsThreeBooksWithTwoScansEach();
    void emergencyFileProposesItsLoans();
    void zeroLoansWithoutAWindowWritesTheList();
    void photoTakenForTheBorrowerOnTheDesk();
};

namespace {
// The desk shown and active, as the menu opens it.
struct Desk {
    DeskLibrary t;
    LoanDeskPanel panel{t.library, nullptr};
    Desk() {
        panel.resize(900, 700);
        panel.show();
        panel.activateWindow();
        if (!QTest::qWaitForWindowActive(&panel))
            qWarning("the desk did not become active");
        panel.prepare();
        ScanTyping::settle();
    }
    QWidget* focused() const { return QApplication::focusWidget(); }
};

// The loan of the third copy of the book to Léa, as the copy, the borrower and the journal
// hold it, and the desk ready for the next pupil.
void checkBookLentToLea(Desk& d) {
    const Item lent = d.t.item(d.t.third);
    QCOMPARE(lent.NumEmprunteur, 12);
    QCOMPARE(lent.EmpNom, QString("MARTIN"));
    QCOMPARE(lent.DateRetour, QDate(2024, 3, 12));
    QCOMPARE(d.t.borrower(12).NbrEmpruntsEnCours, 2);
    QCOMPARE(d.t.borrower(12).NumINE, QString("05/03/2024"));
    QCOMPARE(d.t.journalLines(),
             QList<QByteArray>{"Sortie;05/03/2024;9782070612758;Le Petit Prince [];Auteur;"
                               "MARTIN;L\xe9"
                               "a;CM1;12;Roman\r"});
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
    QVERIFY(cover.save(d.t.paths.path("livres/Jaquettes/9782070612758.jpg")));
    QCOMPARE(d.focused(), d.panel.itemCodeField);
    // The thirteenth character moves the focus on; the scanner's Return meets an empty field.
    QVERIFY(scan(QString::fromUtf8("çè_éàèà-&éè(_")));
    QCOMPARE(d.panel.itemCodeField->text(), QString(DeskLibrary::Book));
    QCOMPARE(d.focused(), d.panel.borrowerField);
    QCOMPARE(d.t.prompter.texts(), QStringList());

    QVERIFY(scan(QString::fromUtf8("E&é")));
    QCOMPARE(d.focused(), d.panel.lendButton);
    QCOMPARE(d.panel.titleField->text(), QString("Le Petit Prince"));
    QCOMPARE(d.panel.surnameField->text(), QString("MARTIN"));
    QCOMPARE(d.panel.borrowerField->text(), QString("12"));
    QCOMPARE(d.panel.borrowerBarcode->storedText(), QString("*12*"));
    QVERIFY(d.panel.borrowerBarcode->isVisible());
    QVERIFY(d.panel.takePhotoButton->isVisible()); // Léa has no photo yet
    const QColor shown = d.panel.cover->pixmap().toImage().pixelColor(75, 100);
    QVERIFY(shown.red() > 200 && shown.green() < 50); // the cover, give or take JPEG
    QCOMPARE(d.t.item(d.t.third).NumEmprunteur, 0);

    QVERIFY(press(Qt::Key_Return));
    checkBookLentToLea(d);
}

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
    QVERIFY(scan("I6"));
    QCOMPARE(d.panel.inventoryField->text(), QString("6"));
    QCOMPARE(d.focused(), d.panel.borrowerField);
    QVERIFY(scan(QString::fromUtf8("E&é")));
    QCOMPARE(d.panel.titleField->text(), QString("Germinal"));
    QCOMPARE(d.focused(), d.panel.lendButton);
    QVERIFY(press(Qt::Key_Return));
    QCOMPARE(d.t.item(d.t.lone).EmpPrenom, QString::fromUtf8("Léa *6*"));
    QCOMPARE(d.t.borrower(12).NbrEmpruntsEnCours, 2);
    QCOMPARE(d.t.journalLines().size(), 1);
    QVERIFY(d.t.journalLines().first().startsWith("Sortie;05/03/2024;;Germinal [];"));
    QCOMPARE(d.panel.inventoryField->text(), QString());
}

void TestLoanDeskPanel::pressCodeWithItsIssue() {
    Desk d;
    QVERIFY(scan(DeskLibrary::Periodical));
    QVERIFY(d.panel.issueField->isVisible());
    QCOMPARE(d.focused(), d.panel.issueField); // the scanner's Return left it there
    // The issue's own barcode: "0", the issue on five digits, a check digit.
    QVERIFY(scan("0000127"));
    QCOMPARE(d.focused(), d.panel.borrowerField);
    QVERIFY(scan(QString::fromUtf8("E&é")));
    QCOMPARE(d.panel.issueField->text(), QString("*00012*"));
    QCOMPARE(d.focused(), d.panel.lendButton);
    QVERIFY(press(Qt::Key_Return));
    QCOMPARE(d.t.item(d.t.issue).NumEmprunteur, 12);
    QCOMPARE(d.t.borrower(12).NbrEmpruntsEnCours, 2);
    QVERIFY(d.t.journalLines().first().contains(";Wapiti-*00012* [];"));
    QVERIFY(!d.panel.issueField->isVisible());
}

void TestLoanDeskPanel::trailingReturnNeverLends() {
    Desk d;
    QVERIFY(scan(DeskLibrary::Book));
    // A scanner that ends its codes with CR LF sends a second Return at once.
    QVERIFY(scan(QString::fromUtf8("E&é"), 2));
    QCOMPARE(d.focused(), d.panel.lendButton);
    QCOMPARE(d.t.item(d.t.third).NumEmprunteur, 0);
    QCOMPARE(d.t.journal(), QByteArray());
    QVERIFY(press(Qt::Key_Return));
    checkBookLentToLea(d);
}

void TestLoanDeskPanel::unknownCodeOffersToCatalogueIt() {
    Desk d;
    QString asked;
    d.panel.openNewBookEntry = [&asked](const QString& code) { asked = code; };
    d.t.prompter.answer(true); // catalogue it now
    QVERIFY(scan("9780000000002"));
    QVERIFY(scan(QString::fromUtf8("E&é")));
    QCOMPARE(d.t.prompter.texts(), QStringList{d.t.library.texts().b(B21)});
    QCOMPARE(asked, QString("9780000000002"));
    QCOMPARE(d.focused(), d.panel.borrowerField); // for the card, once the book is stored
    QCOMPARE(d.t.journal(), QByteArray());
}

void TestLoanDeskPanel::nameSearchThenEnterLends() {
    Desk d;
    QVERIFY(scan(DeskLibrary::Book));
    d.panel.forgotButton->click();
    ScanTyping::settle();
    QCOMPARE(d.focused(), d.panel.surnameField);
    QVERIFY(!d.panel.itemCodeField->isVisible());
    QVERIFY(scan("mar")); // typed, then Enter
    QCOMPARE(d.panel.surnameField->text(), QString("MARTIN"));
    QCOMPARE(d.focused(), d.panel.searchButton);
    QVERIFY(!d.panel.lendButton->isVisible());
    QVERIFY(press(Qt::Key_Return)); // "Rechercher"
    QCOMPARE(d.focused(), d.panel.lendButton);
    QVERIFY(press(Qt::Key_Return)); // "Emprunter"
    checkBookLentToLea(d);
}

void TestLoanDeskPanel::batchLendsThreeBooksWithTwoScansEach() {
    Desk d;
    d.panel.batchBox->click();
    QCOMPARE(d.t.prompter.texts(), QStringList{LoanDesk::batchText()});
    QVERIFY(scan(DeskLibrary::Book));
    QVERIFY(scan(QString::fromUtf8("E&é")));
    QCOMPARE(d.focused(), d.panel.lendButton);
    // Another book scanned onto "Emprunter" is searched, never lent in place of the one shown.
    QTest::qWait(ScanBurstFilter::QuietMs + 50);
    QVERIFY(scan("9782253004226"));
    QCOMPARE(d.panel.titleField->text(), QString("Germinal"));
    QCOMPARE(d.t.journal(), QByteArray());

    // Each book is scanned twice: the first scan searches, the second (onto the focused
    // "Emprunter", once the pupil has looked) lends it.
    bool first = true;
    for (const char* code : {"9782253004226", DeskLibrary::Book, "00042"}) {
        if (!first)
            QVERIFY(scan(code));
        first = false;
        QCOMPARE(d.focused(), d.panel.lendButton);
        QTest::qWait(ScanBurstFilter::QuietMs + 50);
        QVERIFY(scan(code));
        QCOMPARE(d.focused(), d.panel.itemCodeField);
        QCOMPARE(d.panel.borrowerField->text(), QString("12"));
    }
    QCOMPARE(d.t.item(d.t.third).NumEmprunteur, 12);
    QCOMPARE(d.t.item(d.t.lone).NumEmprunteur, 12);
    QCOMPARE(d.t.item(d.t.internal).NumEmprunteur, 12);
    QCOMPARE(d.t.borrower(12).NbrEmpruntsEnCours, 4);
    QCOMPARE(d.t.journalLines().size(), 3);
    QCOMPARE(d.panel.loanCountField->text(), QString("3")); // the situation shown again
}

void TestLoanDeskPanel::emergencyFileProposesItsLoans() {
    Desk d;
    d.t.prompter.answer(QString(FIXTURES_DIR) + "/Emprunts_Urgence.csv");
    d.panel.importEmergencyLoans();
    ScanTyping::settle();
    QVERIFY(d.panel.emergencyButton->isVisible());
    QCOMPARE(d.panel.titleField->text(), QString("Le Petit Prince"));
    QCOMPARE(d.focused(), d.panel.lendButton);
    QVERIFY(press(Qt::Key_Return));
    checkBookLentToLea(d);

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
    d.t.library.setListsClass("CM1");
    d.panel.zeroLoansButton->click();
    QVERIFY(TestFiles::read(d.t.paths.path(" Emprunteurs_classe.csv")).startsWith("ELEVE1;"));
    QVERIFY(d.t.prompter.texts().last().contains(" Emprunteurs_classe.csv"));
}

void TestLoanDeskPanel::photoTakenForTheBorrowerOnTheDesk() {
    Desk d;
    FakeImageSource source;
    d.t.library.setImageSource(source);
    QVERIFY(scan(QString::fromUtf8("çè_éàèà-&éè(_")));
    QVERIFY(scan(QString::fromUtf8("E&é")));
    QVERIFY(d.panel.takePhotoButton->isVisible() && d.panel.chooseCameraButton->isVisible());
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
    QCOMPARE(QImage(file).size(), QSize(320, 240));
    QCOMPARE(d.t.borrower(12).NimImage, QString::fromUtf8("MARTIN_Léa.jpg"));
    QVERIFY(!d.panel.takePhotoButton->isVisible());
    const QColor shown = d.panel.photo->pixmap().toImage().pixelColor(10, 10);
    QVERIFY2(shown.blue() > 200 && shown.red() < 50, qPrintable(shown.name()));
    // The desk goes on with the same loan.
    QCOMPARE(d.panel.borrowerField->text(), QString("12"));
    QCOMPARE(d.t.item(d.t.third).NumEmprunteur, 0);
}

PRETALIS_TEST(TestLoanDeskPanel)
#include "tst_LoanDeskPanel.moc"
