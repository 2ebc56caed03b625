/*
 * Tests the loan desk as a state machine without widgets. Each test writes the fields of
 * LoanDesk::State, calls the desk's handlers (open, search, itemChanged, the Enter handlers,
 * confirm, lend), and then reads back the fields, the focus, the shown flags and the Next step
 * returned. search() must find both the item and the borrower before canLend() is true and lend()
 * writes anything, and a later change to the code undoes that. A loan writes the copy, the
 * borrower's counters and a journal line; when the journal cannot be written, the line waits in
 * the database until a later loan writes it. The emergency pairs, the emergency file reader and
 * the zero-loans list are checked against the same DeskLibrary fixture.
 */
#include "circulation/DeskLibrary.h"
#include "circulation/EmergencyLoans.h"
#include "circulation/LoanDesk.h"
#include "circulation/ZeroLoans.h"
#include "core/TextIds.h"
#include "db/Database.h"
#include "support/TestRegistry.h"

#include <QImage>
#include <QtTest>

using Focus = LoanDesk::Focus;
using Next = LoanDesk::Next;
// Registers the two enums so the data tables and QFETCH can carry them.
Q_DECLARE_METATYPE(LoanDesk::Focus)
Q_DECLARE_METATYPE(LoanDesk::Next)

class TestLoanDesk : public QObject {
    Q_OBJECT
private slots:
    void searchPreparesTheFields_data();
    void searchPreparesTheFields();
    void searchOutcomes_data();
    void searchOutcomes();
    void unknownItemOffersToCatalogueIt();
    void lendWritesTheCopyTheBorrowerAndTheJournal();
    void journalLineWaitsWhileTheJournalCannotBeWritten();
    void lendByInventoryMarksTheFirstName();
    void lendRefusals_data();
    void lendRefusals();
    void copyTakenMeanwhileWritesNothing();
    void scannedFieldsMoveTheFocus();
    void dueDates_data();
    void dueDates();
    void nameSearchFindsTheBorrowerThenWaits();
    void inventoryShowsTheCopyToBeLent();
    void situationLeavesWithItsPupil();
    void situationAfterALoanByNumberReadsTheRecord();
    void anotherCodeOnEmprunterIsSearchedNotLent();
    void batchModeKeepsTheBorrower();
    void emergencyPairsComeInOrder();
    void emergencyFileIsRead();
    void emergencyDeskAndCheckPairAlike_data();
    void emergencyDeskAndCheckPairAlike();
    void zeroLoansListsWhoBorrowedNothingToday();
};

namespace {
// A desk on `t` with the fields typed, searched.
LoanDesk::State searched(LoanDesk& desk, const QString& item, const QString& inventory,
                         const QString& borrower, const QString& issue, Next* next = nullptr) {
    // open() runs first on every call, so a desk reused across several searches is reopened before
    // each one.
    desk.open();
    LoanDesk::State& s = desk.state();
    s.itemCode = item;
    s.inventory = inventory;
    s.borrower = borrower;
    s.issue = issue;
    // Focus is set to Unchanged so the tests can tell whether search() moved it.
    s.focus = Focus::Unchanged;
    const Next n = desk.search();
    if (next)
        *next = n;
    // Returns a copy of the state after the search; the Next step is handed back through next only
    // when a pointer is given.
    return desk.state();
}
} // namespace

void TestLoanDesk::searchPreparesTheFields_data() {
    QTest::addColumn<QString>("item");
    QTest::addColumn<QString>("inventory");
    QTest::addColumn<QString>("borrower");
    QTest::addColumn<QString>("issue");
    QTest::addColumn<QString>("outItem");
    QTest::addColumn<QString>("outInventory");
    QTest::addColumn<QString>("outBorrower");
    QTest::addColumn<QString>("outIssue");
    QTest::addColumn<Focus>("focus");

    // Inventory numbers: 3 is the third copy of the book, 5 the internal number 00042.
    QTest::newRow("ISBN-13") << DeskLibrary::Book << ""
                             << "12"
                             << "" << DeskLibrary::Book << "3"
                             << "12"
                             << "" << Focus::Lend;
    // The same book code typed on the French keyboard's digit row without Shift, with the card
    // typed the same way, must give the same fields as typed digits.
    QTest::newRow("French keyboard row") << QString::fromUtf8("çè_éàèà-&éè(_") << ""
                                         << "&é"
                                         << "" << DeskLibrary::Book << "3"
                                         << "12"
                                         << "" << Focus::Lend;
    // With Caps Lock the letters come out in capitals and the card keeps its E; the result is the
    // same as with digits.
    QTest::newRow("Caps Lock") << QString::fromUtf8("ÇÈ_ÉÀÈÀ-&ÉÈ(_") << ""
                               << "E&É"
                               << "" << DeskLibrary::Book << "3"
                               << "12"
                               << "" << Focus::Lend;
    // An ISBN-10 is replaced by the book's 13-digit code before the copy is chosen.
    QTest::newRow("ISBN-10") << "2070612759"
                             << ""
                             << "12"
                             << "" << DeskLibrary::Book << "3"
                             << "12"
                             << "" << Focus::Lend;
    // The E prefix, in either case, and the leading zeros are dropped from the card.
    QTest::newRow("card with zeros") << DeskLibrary::Book << ""
                                     << "e012"
                                     << "" << DeskLibrary::Book << "3"
                                     << "12"
                                     << "" << Focus::Lend;
    // A surname prefix is resolved to the borrower's number, here 12.
    QTest::newRow("surname prefix") << DeskLibrary::Book << ""
                                    << "mar"
                                    << "" << DeskLibrary::Book << "3"
                                    << "12"
                                    << "" << Focus::Lend;
    // 000042 has six characters; dropping one leading zero gives the five-digit internal number
    // 00042.
    QTest::newRow("6 characters lose their 0") << "000042"
                                               << ""
                                               << "12"
                                               << ""
                                               << "00042"
                                               << "5"
                                               << "12"
                                               << "" << Focus::Lend;
    // A short number is left-padded with zeros to five digits: 42 becomes 00042.
    QTest::newRow("internal number padded") << "42"
                                            << ""
                                            << "12"
                                            << ""
                                            << "00042"
                                            << "5"
                                            << "12"
                                            << "" << Focus::Lend;
    QTest::newRow("inventory label in the code field") << "i3"
                                                       << ""
                                                       << "12"
                                                       << ""
                                                       << ""
                                                       << "3"
                                                       << "12"
                                                       << "" << Focus::Lend;
    QTest::newRow("inventory label in its field") << ""
                                                  << "I3"
                                                  << "12"
                                                  << ""
                                                  << ""
                                                  << "3"
                                                  << "12"
                                                  << "" << Focus::Lend;
    // A press code takes its issue, typed as 12 or scanned as 0000127, and stores it as *00012*:
    // five digits between stars.
    QTest::newRow("press code, issue typed") << DeskLibrary::Periodical << ""
                                             << "12"
                                             << "12" << DeskLibrary::Periodical << "4"
                                             << "12"
                                             << "*00012*" << Focus::Lend;
    QTest::newRow("press code, issue scanned") << DeskLibrary::Periodical << ""
                                               << "12"
                                               << "0000127" << DeskLibrary::Periodical << "4"
                                               << "12"
                                               << "*00012*" << Focus::Lend;
    // Without an issue the desk asks for it: the focus goes to the issue field and no loan is
    // possible.
    QTest::newRow("press code without issue") << DeskLibrary::Periodical << ""
                                              << "12"
                                              << "" << DeskLibrary::Periodical << ""
                                              << "12"
                                              << "" << Focus::Issue;
    // With nothing typed the focus goes back to the item code.
    QTest::newRow("nothing typed") << ""
                                   << ""
                                   << ""
                                   << ""
                                   << ""
                                   << ""
                                   << ""
                                   << "" << Focus::ItemCode;
}

void TestLoanDesk::searchPreparesTheFields() {
    QFETCH(QString, item);
    QFETCH(QString, inventory);
    QFETCH(QString, borrower);
    QFETCH(QString, issue);
    DeskLibrary t;
    LoanDesk desk(t.library);
    const LoanDesk::State s = searched(desk, item, inventory, borrower, issue);
    QFETCH(QString, outItem);
    QFETCH(QString, outInventory);
    QFETCH(QString, outBorrower);
    QFETCH(QString, outIssue);
    QCOMPARE(s.itemCode, outItem);
    QCOMPARE(s.inventory, outInventory);
    QCOMPARE(s.borrower, outBorrower);
    QCOMPARE(s.issue, outIssue);
    QFETCH(Focus, focus);
    QCOMPARE(s.focus, focus);
    // canLend(), the Emprunter button and the Rechercher button all follow from whether the focus
    // landed on Lend.
    QCOMPARE(desk.canLend(), focus == Focus::Lend);
    QCOMPARE(s.lendShown, focus == Focus::Lend);
    QCOMPARE(s.searchShown, focus != Focus::Lend);
    // A successful search shows no message.
    QCOMPARE(t.prompter.texts(), QStringList());
    if (focus == Focus::Lend) {
        QCOMPARE(s.surname, QString("MARTIN"));
        QCOMPARE(s.firstName, QString::fromUtf8("Léa"));
        // The borrower barcode is the borrower number between stars.
        QCOMPARE(s.borrowerBarcode, QString("*12*"));
        // loanCount is text and counts the borrower's current loans.
        QCOMPARE(s.loanCount, QString("0"));
        QVERIFY(s.photoTools); // no photo of Léa yet
    }
}

void TestLoanDesk::searchOutcomes_data() {
    QTest::addColumn<QString>("item");
    QTest::addColumn<QString>("inventory");
    QTest::addColumn<QString>("borrower");
    QTest::addColumn<int>("text"); // the A text shown
    QTest::addColumn<QString>("outBorrower");

    // Each row names the A text expected: A140 for an inventory number that does not exist or is
    // not a number.
    QTest::newRow("no such inventory number") << ""
                                              << "999"
                                              << "12" << int(A140) << "";
    QTest::newRow("inventory not a number") << ""
                                            << "abc"
                                            << "12" << int(A140) << "";
    // A138 covers every borrower that cannot be found, whether by number or by surname prefix.
    QTest::newRow("no such borrower") << DeskLibrary::Book << ""
                                      << "99" << int(A138) << "";
    QTest::newRow("borrower not a number") << DeskLibrary::Book << ""
                                           << "1x" << int(A138) << "";
    QTest::newRow("no surname with that prefix") << ""
                                                 << ""
                                                 << "zzz" << int(A138) << "";
    // A139 when an item is given but no borrower.
    QTest::newRow("no borrower given") << DeskLibrary::Book << ""
                                       << "" << int(A139) << "";
    // A141 when a borrower alone is searched and holds nothing.
    QTest::newRow("borrower alone, nothing out") << ""
                                                 << ""
                                                 << "12" << int(A141) << "";
    // % is not a wildcard: ma% matches no surname, although mar does.
    QTest::newRow("wildcards typed are letters") << ""
                                                 << ""
                                                 << "ma%" << int(A138) << "";
    // 0 and E0 find no borrower, even with a book given.
    QTest::newRow("borrower 0 alone") << ""
                                      << ""
                                      << "0" << int(A138) << "";
    QTest::newRow("card E0 with a book") << DeskLibrary::Book << ""
                                         << "E0" << int(A138) << "";
}

void TestLoanDesk::searchOutcomes() {
    QFETCH(QString, item);
    QFETCH(QString, inventory);
    QFETCH(QString, borrower);
    QFETCH(int, text);
    DeskLibrary t;
    LoanDesk desk(t.library);
    const LoanDesk::State s = searched(desk, item, inventory, borrower, "");
    // Exactly one message is shown, the row's A text, and the borrower field ends as the row
    // expects.
    QCOMPARE(t.prompter.texts(), QStringList{t.library.texts().a(TextA(text))});
    QFETCH(QString, outBorrower);
    QCOMPARE(s.borrower, outBorrower);
    QVERIFY(!desk.canLend());
    QVERIFY(!s.lendShown);
}

void TestLoanDesk::unknownItemOffersToCatalogueIt() {
    DeskLibrary t;
    LoanDesk desk(t.library);
    // Cancel: the desk is cleared for the next scan.
    Next next;
    // No answer is queued, so the catalogue question is declined.
    LoanDesk::State s = searched(desk, "9780000000002", "", "12", "", &next);
    QCOMPARE(next, Next::Nothing);
    QCOMPARE(t.prompter.messages().size(), 1);
    QCOMPARE(t.prompter.messages().first().kind, QString("confirm"));
    QCOMPARE(t.prompter.messages().first().caption, t.library.texts().b(B22));
    // Declining clears both the code and the borrower and sends the focus back to the code.
    QCOMPARE(s.itemCode, QString());
    QCOMPARE(s.borrower, QString());
    QCOMPARE(s.focus, Focus::ItemCode);

    // OK on a 978 code: the new-book entry takes the code.
    t.prompter.answer(true);
    s = searched(desk, "9780000000002", "", "12", "", &next);
    // For a 978 code an accepted question leads to the new-book entry, which reads the code from
    // newBookCode().
    QCOMPARE(next, Next::NewBookEntry);
    QCOMPARE(desk.newBookCode(), QString("9780000000002"));
    QVERIFY(!desk.canLend());

    // OK on another code clears the desk like Cancel.
    t.prompter.answer(true);
    // A code not starting with 978 cannot go to the new-book entry, so OK acts as Cancel.
    s = searched(desk, "12345", "", "12", "", &next);
    QCOMPARE(next, Next::Nothing);
    QCOMPARE(s.itemCode, QString());
}

void TestLoanDesk::lendWritesTheCopyTheBorrowerAndTheJournal() {
    DeskLibrary t;
    Item third = t.item(t.third);
    // A count that is not a number is read as zero.
    third.NbreFoisEmprunte = "n/a"; // counts as no loan yet
    ItemStore::update(t.db, third);
    LoanDesk desk(t.library);
    // The duration is set before the search, so the due date written is 14 days after the loan
    // date.
    desk.state().duration = "14 jours";
    searched(desk, DeskLibrary::Book, "", "12", "");
    QCOMPARE(desk.lend(), Next::Nothing);
    QCOMPARE(t.prompter.texts(), QStringList());

    // The first free lendable copy: the first is out, the second not lendable.
    const Item lent = t.item(t.third);
    QCOMPARE(lent.EmpNom, QString("MARTIN"));
    QCOMPARE(lent.EmpPrenom, QString::fromUtf8("Léa"));
    QCOMPARE(lent.EmpClasse, QString("CM1"));
    QCOMPARE(lent.NumEmprunteur, 12);
    QCOMPARE(lent.DateEmprunt, QDate(2024, 3, 5));
    QCOMPARE(lent.DateRetour, QDate(2024, 3, 19));
    QCOMPARE(lent.Photo_rangement, QString("lea@example.org"));
    // The loan count is stored as five digits: zero plus one gives 00001.
    QCOMPARE(lent.NbreFoisEmprunte, QString("00001"));
    QCOMPARE(t.item(t.second).EmpNom, QString());
    const Borrower b = t.borrower(12);
    // The borrower's total goes from 4 to 5 and the current count to 2.
    QCOMPARE(b.NbrEmpruntsTotal, 5);
    QCOMPARE(b.NbrEmpruntsEnCours, 2);
    // NumINE receives the loan date as dd/MM/yyyy text.
    QCOMPARE(b.NumINE, QString("05/03/2024"));
    // Fields are joined by ; as action, date, code, title with [], author, surname, first name,
    // class, number and genre, ending in \r; the é is a single Latin-1 byte.
    QCOMPARE(t.journalLines(),
             QList<QByteArray>{"Sortie;05/03/2024;9782070612758;Le Petit Prince [];Auteur;"
                               "MARTIN;L\xe9"
                               "a;CM1;12;Roman\r"});

    // The desk is ready for the next pupil.
    const LoanDesk::State& s = desk.state();
    QCOMPARE(s.itemCode, QString());
    QCOMPARE(s.borrower, QString());
    QCOMPARE(s.focus, Focus::ItemCode);
    // Emprunter hides, Rechercher shows again and the name fields close.
    QVERIFY(!s.lendShown && s.searchShown && !s.namesShown);
    // loanCount now counts the copy just lent.
    QCOMPARE(s.loanCount, QString("1"));
    QVERIFY(!desk.canLend());
    QCOMPARE(desk.lend(), Next::Nothing); // a second Enter lends nothing more
    QCOMPARE(t.journalLines().size(), 1);

    // A periodical's line names its issue; NbreFoisEmprunte counts on.
    searched(desk, DeskLibrary::Periodical, "", "12", "12");
    QCOMPARE(desk.lend(), Next::Nothing);
    // The journal title is the periodical's title joined by - to its issue.
    QVERIFY(t.journalLines().at(1).contains(";Wapiti-*00012* [];"));
    QCOMPARE(t.item(t.issue).NumEmprunteur, 12);
}

void TestLoanDesk::journalLineWaitsWhileTheJournalCannotBeWritten() {
    DeskLibrary t;
    const QString journal = t.paths.path(AppPaths::Journal);
    QVERIFY(QDir().mkdir(journal)); // cannot be appended to, even by root
    LoanDesk desk(t.library);
    searched(desk, DeskLibrary::Book, "", "12", "");
    // The loan is still stored even though the journal cannot be written.
    QCOMPARE(desk.lend(), Next::Nothing);
    // The loan is stored and said to be unjournaled; its line waits in the database.
    QCOMPARE(t.item(t.third).NumEmprunteur, 12);
    QCOMPARE(t.prompter.texts().size(), 1);
    QVERIFY(t.prompter.texts().first().contains(
        QString::fromUtf8("Impossible d'écrire dans le journal.")));
    // JournalEnAttente holds the one line that could not be written.
    QCOMPARE(t.db.scalar("SELECT COUNT(*) FROM JournalEnAttente").toInt(), 1);

    // Removing the directory lets the next loan write the journal again.
    QVERIFY(QDir().rmdir(journal));
    searched(desk, "9782253004226", "", "12", "");
    QCOMPARE(desk.lend(), Next::Nothing);
    // The waiting line is written first, before the new loan's line, and then the table is
    // emptied.
    const QList<QByteArray> lines = t.journalLines();
    QCOMPARE(lines.size(), 2);
    QVERIFY(lines.at(0).startsWith("Sortie;05/03/2024;9782070612758;Le Petit Prince [];"));
    QVERIFY(lines.at(1).startsWith("Sortie;05/03/2024;9782253004226;Germinal [];"));
    QCOMPARE(t.db.scalar("SELECT COUNT(*) FROM JournalEnAttente").toInt(), 0);
}

void TestLoanDesk::lendByInventoryMarksTheFirstName() {
    DeskLibrary t;
    Borrower b = t.borrower(12);
    b.EmpPrenom = "Jean-Baptiste";
    BorrowerStore::update(t.db, b);
    LoanDesk desk(t.library);
    searched(desk, "I6", "", "12", "");
    QVERIFY(desk.canLend());
    QCOMPARE(desk.lend(), Next::Nothing);
    // The copy's first name carries the inventory number between stars, after the name is cut to
    // 12 characters.
    QCOMPARE(t.item(t.lone).EmpPrenom, QString("Jean-Baptist *6*"));
    // In the journal the marked first name is followed by a space.
    QVERIFY(t.journalLines().first().startsWith("Sortie;05/03/2024;;Germinal [];Auteur;MARTIN;"
                                                "Jean-Baptist *6* ;CM1;12;"));

    // A long number keeps the mark whole within the 20 characters of the column.
    t.db.exec("UPDATE Table1 SET NumLivre = 12345678 WHERE NumLivre = ?", {t.internal});
    searched(desk, "", "12345678", "12", "");
    QCOMPARE(desk.lend(), Next::Nothing);
    // Traced: the mark " *12345678*" takes 11 characters, leaving 9 of the 20 for the name, so it
    // is cut to Jean-Bapt.
    QCOMPARE(t.item(12345678).EmpPrenom, QString("Jean-Bapt *12345678*"));
}

void TestLoanDesk::lendRefusals_data() {
    QTest::addColumn<QString>("item");
    QTest::addColumn<QString>("inventory");
    QTest::addColumn<QString>("setup"); // SQL run between the search and the loan
    QTest::addColumn<QString>("expected");

    // Both remaining copies are given to borrower 4 and made lendable; the message lists every
    // current holder, one line per copy, so borrower 4 appears twice.
    QTest::newRow("every copy out")
        << DeskLibrary::Book << ""
        << "UPDATE Table1 SET EmpNom = 'ELEVE4', EmpPrenom = 'Paul', EmpClasse = 'CE2', "
           "NumEmprunteur = 4, Empruntable = 1 WHERE NumLivre IN (2, 3)"
        << QString::fromUtf8("Tous les exemplaires de ce livre sont déjà sortis.\r\n"
                             "Demandez à l'emprunteur de le rapporter\r\n"
                             "ou choisissez un autre livre. Emprunteurs actuels :\r\n"
                             "Paul ELEVE3 CE2 N°: 3\r\n"
                             "Paul ELEVE4 CE2 N°: 4\r\n"
                             "Paul ELEVE4 CE2 N°: 4\r\n");
    // Copy 2 stays not lendable, so it is left out of the holders' list even though it is free.
    QTest::newRow("a free copy that cannot be lent holds nobody")
        << DeskLibrary::Book << ""
        << "UPDATE Table1 SET EmpNom = 'ELEVE4', EmpPrenom = 'Paul', EmpClasse = 'CE2', "
           "NumEmprunteur = 4 WHERE NumLivre = 3"
        << QString::fromUtf8("Tous les exemplaires de ce livre sont déjà sortis.\r\n"
                             "Demandez à l'emprunteur de le rapporter\r\n"
                             "ou choisissez un autre livre. Emprunteurs actuels :\r\n"
                             "Paul ELEVE3 CE2 N°: 3\r\n"
                             "Paul ELEVE4 CE2 N°: 4\r\n");
    // The search found copy 6 lendable; the setup then makes it not lendable.
    QTest::newRow("no lendable copy")
        << "9782253004226"
        << ""
        << "UPDATE Table1 SET Empruntable = 0 WHERE NumLivre = 6"
        << QString::fromUtf8("Aucun exemplaire prêtable ne porte ce code.");
    // For a copy chosen by number, the message gives the holder's number and surname.
    QTest::newRow("copy by number already out")
        << ""
        << "6"
        << "UPDATE Table1 SET EmpNom = 'ELEVE4', NumEmprunteur = 4 WHERE NumLivre = 6"
        << QString::fromUtf8("Cet exemplaire ne peut pas être prêté ou il est déjà emprunté "
                             "par : 4 ELEVE4 ");
}

void TestLoanDesk::lendRefusals() {
    QFETCH(QString, item);
    QFETCH(QString, inventory);
    DeskLibrary t;
    LoanDesk desk(t.library);
    searched(desk, item, inventory, "12", "");
    QVERIFY(desk.canLend());
    QFETCH(QString, setup);
    QFETCH(QString, expected);
    // The setup runs after the search, as if another desk had changed the copies in between.
    t.db.exec(setup);
    const QByteArray before = t.journal();
    QCOMPARE(desk.lend(), Next::Nothing);
    QCOMPARE(t.prompter.texts(), QStringList{expected});
    // Nothing written; "Emprunter" stays for another try.
    QCOMPARE(t.borrower(12).NbrEmpruntsTotal, 4);
    QCOMPARE(t.journal(), before);
    QVERIFY(desk.state().lendShown);
    QCOMPARE(desk.state().focus, Focus::ItemCode); // the next scan goes to the item field
}

void TestLoanDesk::copyTakenMeanwhileWritesNothing() {
    DeskLibrary t;
    LoanDesk desk(t.library);
    searched(desk, "9782253004226", "", "12", "");
    QVERIFY(desk.canLend());
    // The copy's update finds no free copy to write (as when another desk lent it between
    // the desk's read and its write): the loan is refused and nothing else is written.
    t.db.exec("CREATE TRIGGER lentElsewhere BEFORE UPDATE ON Table1 "
              "BEGIN SELECT RAISE(IGNORE); END");
    QCOMPARE(desk.lend(), Next::Nothing);
    QCOMPARE(t.prompter.texts(), QStringList{t.library.texts().a(A129)});
    // The copy stays free, the total stays at 4 and the journal stays empty: the refused update
    // stops the loan before the borrower or the journal is written.
    QCOMPARE(t.item(t.lone).NumEmprunteur, 0);
    QCOMPARE(t.borrower(12).NbrEmpruntsTotal, 4);
    QCOMPARE(t.journal(), QByteArray());
}

void TestLoanDesk::scannedFieldsMoveTheFocus() {
    DeskLibrary t;
    LoanDesk desk(t.library);
    desk.open();
    LoanDesk::State& s = desk.state();
    // The thirteenth character of a code moves on: to the issue for a press code.
    s.itemCode = "978207061275";
    QCOMPARE(desk.itemChanged(), Next::Nothing);
    QCOMPARE(s.focus, Focus::ItemCode);
    // The keyboard row is turned into the book's digits once its thirteenth character arrives, and
    // the focus moves to the borrower.
    s.itemCode = QString::fromUtf8("çè_éàèà-&éè(_");
    desk.itemChanged();
    QCOMPARE(s.itemCode, QString(DeskLibrary::Book));
    QCOMPARE(s.focus, Focus::Borrower);
    // A press code moves the focus to the issue field and shows it.
    s.itemCode = DeskLibrary::Periodical;
    desk.itemChanged();
    QCOMPARE(s.focus, Focus::Issue);
    QVERIFY(s.issueShown);
    // This word switches to the return desk.
    s.itemCode = "retpret";
    QCOMPARE(desk.itemChanged(), Next::ReturnDesk);

    // A card scanned first waits in the borrower field; the focus stays for the book.
    s.itemCode = "E&é";
    QCOMPARE(desk.itemEnter(), Next::Nothing);
    QCOMPARE(s.borrower, QString("12"));
    QCOMPARE(s.itemCode, QString());
    QCOMPARE(s.focus, Focus::ItemCode);
    // An inventory label.
    s.itemCode = "I3";
    s.borrower = "12";
    desk.itemEnter();
    QCOMPARE(s.inventory, QString("3"));
    QCOMPARE(s.borrower, QString("12"));
    QCOMPARE(s.focus, Focus::Borrower);
    // An unknown inventory label clears the inventory and the borrower and shows A140.
    s.itemCode = "I999";
    QCOMPARE(desk.itemEnter(), Next::Nothing);
    QCOMPARE(s.inventory, QString());
    QCOMPARE(s.borrower, QString());
    QCOMPARE(s.focus, Focus::ItemCode);
    QCOMPARE(t.prompter.texts(), QStringList{t.library.texts().a(A140)});
    t.prompter.clear();
    // A stray Enter on the empty desk leaves the focus for the next book.
    s.focus = Focus::Unchanged;
    QCOMPARE(desk.itemEnter(), Next::Nothing);
    QCOMPARE(s.focus, Focus::Unchanged);

    // The issue moves on from three characters.
    s.issue = "&é";
    s.focus = Focus::Unchanged;
    desk.issueEnter();
    QCOMPARE(s.focus, Focus::Unchanged);
    // The third character moves the focus on, and the issue is turned into digits.
    s.issue = "&é\"";
    desk.issueEnter();
    QCOMPARE(s.issue, QString("123"));
    QCOMPARE(s.focus, Focus::Borrower);

    // The borrower's Enter searches; an empty field ignores the scanner's Return.
    s.borrower = "";
    QCOMPARE(desk.borrowerEnter(), Next::Nothing);
    s.borrower = "E&é";
    // A card on the borrower's Enter is turned into its number and asks for a search.
    QCOMPARE(desk.borrowerEnter(), Next::Search);
    QCOMPARE(s.borrower, QString("12"));
    QCOMPARE(s.focus, Focus::Search);
    // A borrower value starting with 978 is a second book scanned in a row: the field is cleared
    // and a message quotes the value.
    s.borrower = "97820";
    QCOMPARE(desk.borrowerEnter(), Next::Search);
    QCOMPARE(s.borrower, QString());
    QCOMPARE(t.prompter.texts(), QStringList{"Vous venez de doucher 2 livres de suite 97820"});
}

void TestLoanDesk::dueDates_data() {
    QTest::addColumn<QString>("duration");
    QTest::addColumn<QDate>("due");
    // Each month counts as 30 days: 01 mois adds 30 days, 06 mois adds 180 and 12 mois adds 360,
    // so a year ends short of the same date a year later.
    QTest::newRow("7 jours") << "7 jours" << QDate(2024, 3, 12);
    QTest::newRow("14 jours") << "14 jours" << QDate(2024, 3, 19);
    QTest::newRow("01 mois") << "01 mois" << QDate(2024, 4, 4);
    QTest::newRow("06 mois") << "06 mois" << QDate(2024, 9, 1);
    QTest::newRow("12 mois") << "12 mois" << QDate(2025, 2, 28);
    // An empty or unreadable length falls back to 7 days.
    QTest::newRow("empty") << "" << QDate(2024, 3, 12);
    QTest::newRow("unreadable") << "bientôt" << QDate(2024, 3, 12);
    // A number of days not offered in the list is still used as it is: 15 days.
    QTest::newRow("days not in the list") << "15 jours" << QDate(2024, 3, 20);
}

void TestLoanDesk::dueDates() {
    QFETCH(QString, duration);
    QFETCH(QDate, due);
    DeskLibrary t;
    LoanDesk desk(t.library);
    desk.open();
    desk.state().duration = duration;
    // recomputeDueDate() writes the date as dd/MM/yyyy, shows it in blue and sends the focus back
    // to the item code.
    desk.recomputeDueDate();
    QCOMPARE(desk.state().dueDate, due.toString("dd/MM/yyyy"));
    QVERIFY(desk.state().dueDateBlue);
    QCOMPARE(desk.state().focus, Focus::ItemCode);
    // The desk starts from the settings' length.
    LoanDesk fresh(t.library);
    t.library.settings().loanDuration = duration;
    fresh.open();
    // An empty setting opens the desk on 7 jours.
    QCOMPARE(fresh.state().duration, duration.isEmpty() ? QString("7 jours") : duration);
    // "Rechercher" uses the same length and writes it with the loan.
    searched(desk, "9782253004226", "", "12", "");
    QVERIFY(desk.canLend());
    desk.lend();
    QCOMPARE(t.item(t.lone).DateRetour, due);
}

void TestLoanDesk::nameSearchFindsTheBorrowerThenWaits() {
    DeskLibrary t;
    LoanDesk desk(t.library);
    searched(desk, DeskLibrary::Book, "", "", ""); // the book first, then "j'ai oublié mon N°"
    t.prompter.clear();
    LoanDesk::State& s = desk.state();
    // startNameSearch() opens the name fields with the focus on the surname.
    desk.startNameSearch();
    QVERIFY(s.nameSearch);
    QCOMPARE(s.focus, Focus::Surname);

    // Typed without capitals or accents; the last match in table order is taken.
    s.surname = "eleve";
    s.firstName = "paul";
    desk.runNameSearch();
    // Several borrowers are named ELEVE Paul; 11 is the last of them in table order.
    QCOMPARE(s.borrower, QString("11"));
    // Gives borrower 12 one copy, so the recount can be checked.
    t.db.exec("UPDATE Table1 SET NumEmprunteur = 12, EmpNom = 'MARTIN' WHERE NumLivre = ?",
              {t.lone});
    s.loanCount = "7"; // what the desk counted before
    s.surname = "martin";
    s.firstName = "lea";
    desk.runNameSearch();
    QCOMPARE(s.borrower, QString("12"));
    // The count is redone for the borrower found, replacing the 7 left from before.
    QCOMPARE(s.loanCount, QString("1")); // her own loans
    // The name fields take the stored spelling, with capitals and accents.
    QCOMPARE(s.surname, QString("MARTIN"));
    QCOMPARE(s.firstName, QString::fromUtf8("Léa"));
    QCOMPARE(s.classe, QString("CM1"));
    QVERIFY(!s.nameSearch);
    // Nothing is lent before "Rechercher" has found the borrower's number.
    QVERIFY(!desk.canLend() && !s.lendShown && s.searchShown);
    QCOMPARE(s.focus, Focus::Search);
    QCOMPARE(desk.lend(), Next::Nothing);
    QCOMPARE(t.item(t.third).NumEmprunteur, 0);
    // Only the search makes the book lendable to the number found.
    desk.search();
    QVERIFY(desk.canLend());
    desk.lend();
    QCOMPARE(t.item(t.third).NumEmprunteur, 12);

    // Nobody of that name: the search stays open; nothing typed ends it.
    desk.startNameSearch();
    s.surname = "zorro";
    desk.runNameSearch();
    // A name with no match shows A138 again, and the name search stays open.
    QCOMPARE(t.prompter.texts(), QStringList{t.library.texts().a(A138)});
    QVERIFY(s.nameSearch);
    s.surname.clear();
    // Running it with an empty surname closes the name search.
    desk.runNameSearch();
    QVERIFY(!s.nameSearch);
}

void TestLoanDesk::inventoryShowsTheCopyToBeLent() {
    DeskLibrary t;
    // Adds a fourth lendable copy of the same book.
    const qint64 fourth = t.copy(DeskLibrary::Book, "Le Petit Prince", true);
    LoanDesk desk(t.library);
    // Copy 1 is out and copy 2 cannot be lent: the third goes first, then the fourth.
    for (const qint64 next : {t.third, fourth}) {
        // Each search shows the first free lendable copy in the inventory field, so once the third
        // is lent the next search moves on to the fourth.
        const LoanDesk::State s = searched(desk, DeskLibrary::Book, "", "12", "");
        QCOMPARE(s.inventory, QString::number(next));
        desk.lend();
        QCOMPARE(t.item(next).NumEmprunteur, 12);
    }
}

void TestLoanDesk::situationLeavesWithItsPupil() {
    DeskLibrary t;
    LoanDesk desk(t.library);
    LoanDesk::State& s = desk.state();
    // Pupil 3 looks at what they hold; the next pupil scans a book.
    searched(desk, "", "", "3", "");
    QCOMPARE(s.surname, QString("ELEVE3"));
    // Any new item code clears the pupil shown, with names, photo and thumbnails, so the next
    // pupil cannot borrow on the previous card.
    s.itemCode = "9";
    desk.itemChanged();
    QCOMPARE(s.borrower, QString());
    QCOMPARE(s.surname, QString());
    QVERIFY(!s.namesShown && s.photo.isEmpty() && s.thumbnails.isEmpty());
    s.itemCode = DeskLibrary::Book;
    desk.itemChanged();
    QCOMPARE(s.focus, Focus::Borrower);
    // The book scanned without a card cannot be lent.
    QVERIFY(!desk.canLend());
    // Once a book has been searched with a card, scanning on keeps nobody away.
    searched(desk, DeskLibrary::Book, "", "12", "");
    s.itemCode = "9";
    // After a book has been searched with a card, a new code keeps the borrower.
    desk.itemChanged();
    QCOMPARE(s.borrower, QString("12"));

    // A book nobody catalogued, scanned onto "Emprunter": the pupil on the desk goes too.
    searched(desk, DeskLibrary::Book, "", "12", "");
    t.prompter.answer(false);
    // Declining the catalogue question from confirm() still returns Search, and that search then
    // clears the borrower as well.
    QCOMPARE(desk.confirm("9780000000002"), Next::Search);
    desk.search();
    QCOMPARE(s.borrower, QString());
    QCOMPARE(s.surname, QString());
    QVERIFY(!s.namesShown && s.photo.isEmpty() && !s.borrowerBarcodeShown);
    QVERIFY(!desk.canLend());
}

void TestLoanDesk::situationAfterALoanByNumberReadsTheRecord() {
    DeskLibrary t;
    QImage face(30, 40, QImage::Format_RGB32);
    face.fill(Qt::green);
    // The photo is named SURNAME_FirstName.jpg in Photo_emprunteur.
    QVERIFY(face.save(t.paths.path(QString::fromUtf8("Photo_emprunteur/MARTIN_Léa.jpg"))));
    LoanDesk desk(t.library);
    searched(desk, "", "6", "12", "");
    desk.lend();
    // The loan by inventory number marks the copy's first name with *6*.
    QCOMPARE(t.item(t.lone).EmpPrenom, QString::fromUtf8("Léa *6*"));

    // A borrower-only search reads the name from the borrower record, not from the marked copy, so
    // the photo is found under the plain first name.
    const LoanDesk::State s = searched(desk, "", "", "12", "");
    QCOMPARE(s.firstName, QString::fromUtf8("Léa"));
    QCOMPARE(s.photo.name, QString::fromUtf8("MARTIN_Léa.jpg"));
    // With a photo found, the photo tools stay hidden and photoBorrower() returns false.
    QVERIFY(!s.photoTools);
    QVERIFY(!desk.photoBorrower());
}

void TestLoanDesk::anotherCodeOnEmprunterIsSearchedNotLent() {
    DeskLibrary t;
    LoanDesk desk(t.library);
    LoanDesk::State& s = desk.state();
    searched(desk, DeskLibrary::Book, "", "12", "");
    // A different code on Emprunter is put in the field to be searched, and nothing is lent.
    QCOMPARE(desk.confirm("9782253004226"), Next::Search);
    QCOMPARE(s.itemCode, QString("9782253004226"));
    QVERIFY(!desk.canLend());
    desk.search();
    // Outside batch mode even the same code only searches again: Enter lends.
    QCOMPARE(desk.confirm("9782253004226"), Next::Search);
    desk.search();
    QCOMPARE(t.journal(), QByteArray());
    // A card scanned onto "Emprunter" changes the borrower, not the book.
    QCOMPARE(desk.confirm("E&"), Next::Search);
    QCOMPARE(s.borrower, QString("1"));
    QCOMPARE(s.itemCode, QString("9782253004226"));
    desk.search();
    QCOMPARE(s.surname, QString("ELEVE1"));

    // In batch mode the second scan of the book shown (repaired as the desk repairs it) lends.
    s.batch = true;
    searched(desk, "9782253004226", "", "12", "");
    // The second scan is the same code typed on the French keyboard row. confirm() turns it into
    // digits before comparing, lends, and returns Search for the next book.
    QCOMPARE(desk.confirm(QString::fromUtf8("çè_éé(\"àà'éé-")), Next::Search);
    QCOMPARE(t.item(t.lone).NumEmprunteur, 12);
    // An inventory label of the copy shown too.
    searched(desk, "", "3", "12", "");
    // A lower-case i label matching the inventory shown counts as the same copy.
    QCOMPARE(desk.confirm("i3"), Next::Search);
    QCOMPARE(t.item(t.third).NumEmprunteur, 12);
    // A UPC or an ISBN-10 barcode read twice is the same item as the one searched.
    const qint64 disc = t.copy("0012345678905", "Disque", true);
    searched(desk, "012345678905", "", "12", "");
    QVERIFY(desk.canLend());
    QCOMPARE(desk.confirm("012345678905"), Next::Search);
    QCOMPARE(t.item(disc).NumEmprunteur, 12);
    // Frees copy 3 again, so the ISBN-10 scan can lend it.
    t.db.exec("UPDATE Table1 SET NumEmprunteur = 0, EmpNom = '' WHERE NumLivre = 3");
    searched(desk, "2070612759", "", "12", "");
    QCOMPARE(desk.confirm("2070612759"), Next::Search);
    QCOMPARE(t.item(t.third).NumEmprunteur, 12);

    // A code changed by hand after the search is searched before anything is lent.
    s.batch = false;
    searched(desk, "00042", "", "12", "");
    QVERIFY(desk.canLend());
    // Editing the code after the search clears canLend() and shows Rechercher, so lend() does
    // nothing.
    s.itemCode = "9782253004226000";
    desk.itemChanged();
    QVERIFY(!desk.canLend() && !s.lendShown && s.searchShown);
    QCOMPARE(desk.lend(), Next::Nothing);
}

void TestLoanDesk::batchModeKeepsTheBorrower() {
    DeskLibrary t;
    LoanDesk desk(t.library);
    desk.open();
    LoanDesk::State& s = desk.state();
    // Switching batch mode on shows the batch text.
    desk.setBatch(true);
    QCOMPARE(t.prompter.texts(), QStringList{LoanDesk::batchText()});
    s.itemCode = DeskLibrary::Book;
    s.borrower = "12";
    desk.search();
    // The borrower searched with is kept as batchBorrower.
    QCOMPARE(s.batchBorrower, QString("12"));
    // After the loan the borrower stays and their loans are shown again.
    QCOMPARE(desk.lend(), Next::Search);
    QCOMPARE(s.borrower, QString("12"));
    desk.search();
    QCOMPARE(s.loanCount, QString("1")); // the book just lent
    QCOMPARE(s.focus, Focus::ItemCode);
    // A short code's Enter searches at once with the kept borrower.
    s.itemCode = "00042";
    QCOMPARE(desk.itemEnter(), Next::Search);
    QCOMPARE(s.borrower, QString("12"));
    desk.search();
    QVERIFY(desk.canLend());

    // Switching batch mode off clears both the borrower and the kept borrower and hides the names.
    desk.setBatch(false);
    QCOMPARE(s.borrower, QString());
    QCOMPARE(s.batchBorrower, QString());
    QVERIFY(!s.namesShown);
}

void TestLoanDesk::emergencyPairsComeInOrder() {
    DeskLibrary t;
    LoanDesk desk(t.library);
    desk.open();
    LoanDesk::State& s = desk.state();
    // Values come as item and borrower pairs: the empty string is skipped, so I6 pairs with 12,
    // and the E012 card arrives as 12.
    QCOMPARE(desk.startEmergency({DeskLibrary::Book, "E012", "", "I6", "12"}), Next::Search);
    QVERIFY(s.emergencyShown);
    QCOMPARE(s.itemCode, QString(DeskLibrary::Book));
    QCOMPARE(s.borrower, QString("12"));
    desk.search();
    desk.lend();
    QCOMPARE(desk.nextEmergency(), Next::Search); // the empty line is skipped
    QCOMPARE(s.itemCode, QString("I6"));
    QCOMPARE(s.borrower, QString("12"));
    desk.search();
    desk.lend();
    QCOMPARE(t.item(t.lone).NumEmprunteur, 12);
    // With no pair left, nextEmergency() returns Nothing and the emergency panel hides.
    QCOMPARE(desk.nextEmergency(), Next::Nothing);
    QVERIFY(!s.emergencyShown);
}

void TestLoanDesk::emergencyFileIsRead() {
    const std::optional<QStringList> values =
        EmergencyLoans::read(QString(FIXTURES_DIR) + "/Emprunts_Urgence.csv");
    QVERIFY(values);
    // The card keeps its E in the values, and check() resolves it.
    QCOMPARE(*values, (QStringList{DeskLibrary::Book, "E012", "I6", "12"}));

    DeskLibrary t;
    // check() pairs the values and looks up each pair without lending.
    const QList<EmergencyLoans::Proposal> proposals = EmergencyLoans::check(t.db, *values);
    QCOMPARE(proposals.size(), 2);
    QCOMPARE(proposals[0].title, QString("Le Petit Prince"));
    // freeCopies counts the copies of the title that are still free to lend.
    QCOMPARE(proposals[0].freeCopies, 1);
    QCOMPARE(proposals[0].borrowerName, QString::fromUtf8("MARTIN Léa"));
    QCOMPARE(proposals[1].title, QString("Germinal"));

    // Without the "****" line every line is header.
    const QString noMark = t.paths.path("sans_marque.csv");
    QVERIFY(TestFiles::write(noMark, "9782070612758\r\n12\r\n"));
    QCOMPARE(*EmergencyLoans::read(noMark), QStringList());
    // An absent file gives an empty optional, not an empty list.
    QVERIFY(!EmergencyLoans::read(t.paths.path("absent.csv")));
}

void TestLoanDesk::emergencyDeskAndCheckPairAlike_data() {
    QTest::addColumn<QByteArray>("file");
    // A title line first, then a mark of six stars, which works the same as four.
    const QByteArray head = "Emprunts du 4 mars\r\n******\r\n";
    QTest::newRow("blank line after the mark") << head + "\r\n9782070612758\r\n12\r\nI6\r\n5\r\n";
    QTest::newRow("blank lines between and inside pairs")
        << head + "9782070612758\r\n\r\n12\r\n \r\n\r\nI6\r\n5\r\n\r\n";
    // Trailing ; and , from a spreadsheet export are stripped, and rows holding only separators
    // count as blank.
    QTest::newRow("spreadsheet rows") << head + ";\r\n9782070612758;\r\n12;;\r\n;\r\nI6,\r\n5;\r\n";
    // LF line ends, and no line before the mark.
    QTest::newRow("LF only") << QByteArray("****\n\n9782070612758\n12\n\nI6\n5\n");
}

void TestLoanDesk::emergencyDeskAndCheckPairAlike() {
    QFETCH(QByteArray, file);
    DeskLibrary t;
    const QString path = t.paths.path("Emprunts_Urgence.csv");
    QVERIFY(TestFiles::write(path, file));
    const std::optional<QStringList> values = EmergencyLoans::read(path);
    QVERIFY(values);
    // Both readers must give these two pairs from every file in the table.
    const QStringList expected{"9782070612758|12", "I6|5"};

    QStringList checked;
    for (const EmergencyLoans::Proposal& p : EmergencyLoans::check(t.db, *values))
        checked << p.item + '|' + p.borrower;
    QCOMPARE(checked, expected);

    LoanDesk desk(t.library);
    desk.open();
    QStringList proposed;
    // The desk starts with startEmergency() and steps with nextEmergency() as long as each call
    // returns Search, collecting the fields each step proposes.
    for (Next next = desk.startEmergency(*values); next == Next::Search;
         next = desk.nextEmergency())
        proposed << desk.state().itemCode + '|' + desk.state().borrower;
    QCOMPARE(proposed, expected);
}

void TestLoanDesk::zeroLoansListsWhoBorrowedNothingToday() {
    DeskLibrary t;
    LoanDesk desk(t.library);
    searched(desk, DeskLibrary::Book, "", "12", "");
    desk.lend();
    QCOMPARE(t.library.listsClass(), QString("CM1")); // the class lent to

    ZeroLoans list(t.library);
    QVERIFY(list.write("CM1").isOk());
    // Eleven CM1 borrowers remain once the one who borrowed today is left out.
    QCOMPARE(list.names().size(), 11);
    QVERIFY(!list.names().contains(QString::fromUtf8("MARTIN;Léa;CM1")));
    // The list file name begins with a space, and doneMessage() names it the same way.
    QCOMPARE(list.listPath(), t.paths.dataDir() + "/ Emprunteurs_classe.csv");
    // Rows are surname;first name;class ending in CRLF.
    QVERIFY(TestFiles::read(list.listPath()).startsWith("ELEVE1;Paul;CM1\r\nELEVE2;"));
    const QByteArray page = TestFiles::read(list.pagePath());
    QVERIFY(page.contains("<TITLE>ElEVES N'AYANT RIEN EMPRUNTE CE JOUR</TITLE>"));
    QVERIFY(page.contains("ELEVE11;Paul;CM1<br>"));
    QVERIFY(list.doneMessage().contains(" Emprunteurs_classe.csv"));

    // No class: nothing replaced, and the reason given.
    for (const QString classe : {"", "  "}) {
        QVERIFY(TestFiles::write(list.pagePath(), "page d'avant"));
        QVERIFY(TestFiles::write(list.listPath(), "liste d'avant"));
        const Outcome refused = list.write(classe);
        // write() returns a failing Outcome carrying the no-class text and leaves both files and
        // the names untouched.
        QVERIFY(!refused);
        QCOMPARE(refused.text(), ZeroLoans::noClassMessage());
        QCOMPARE(TestFiles::read(list.pagePath()), QByteArray("page d'avant"));
        QCOMPARE(TestFiles::read(list.listPath()), QByteArray("liste d'avant"));
        QVERIFY(list.names().isEmpty());
    }

    // The next day Léa is listed again.
    t.clock.set(QDateTime(QDate(2024, 3, 6), QTime(9, 0)));
    QVERIFY(list.write("CM1").isOk());
    QVERIFY(list.names().contains(QString::fromUtf8("MARTIN;Léa;CM1")));
    // On the page the é of the first name is a single Latin-1 byte.
    QVERIFY(TestFiles::read(list.pagePath())
                .contains("MARTIN;L\xe9"
                          "a;CM1<br>"));
}

PRETALIS_TEST(TestLoanDesk)
#include "tst_LoanDesk.moc"
