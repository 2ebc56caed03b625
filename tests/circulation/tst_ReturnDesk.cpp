/*
 * Tests the return desk, driven as its form would drive it: the test writes the public State
 * fields and calls the enter, search, shelve and confirm steps. Each call returns a Next naming
 * the step that should follow, and the tests check the resulting focus, shown panels, list lines
 * and the messages gathered by the fixture's prompter. A completed return is checked on the copy's
 * loan columns, the borrower's counter of loans, the journal line and the cover picture filed in
 * the history folder. LoanHistory's naming and folder rules are tested on their own, including
 * long, empty and path-like names and a class folder blocked by a file.
 */
#include "circulation/DeskLibrary.h"
#include "circulation/LoanHistory.h"
#include "circulation/ReturnDesk.h"
#include "core/TextIds.h"
#include "db/Database.h"
#include "support/TestRegistry.h"

#include <QDir>
#include <QtTest>
#include <sqlite3.h>

using Focus = ReturnDesk::Focus;
using Next = ReturnDesk::Next;
// Registers Next with Qt's meta-type system so it can be held in a QVariant.
Q_DECLARE_METATYPE(ReturnDesk::Next)

class TestReturnDesk : public QObject {
    Q_OBJECT
private slots:
    void oneHolderIsReturnedAndFiled();
    void counterNeverGoesBelowZero_data();
    void counterNeverGoesBelowZero();
    void twoHoldersAskForTheBorrower();
    void holdersFoundByChercherShowTheirNumbers();
    void inventoryLoanIsReturnedByItsNumber();
    void internalNumberAndPressCode();
    void batchReturnsAtOnceAndKeepsTheBorrower();
    void messages_data();
    void messages();
    void periodicalIssueNotOut_data();
    void periodicalIssueNotOut();
    void scansNeverLoseTheFocus();
    void aCopyReturnedMeanwhileIsToldAfterTheTransaction();
    void historyNames_data();
    void historyNames();
    void historyFolders();
    void historyIsFiledWhateverTheNames_data();
    void historyIsFiledWhateverTheNames();
    void historyThatCannotBeFiledIsSaidOnTheDesk();
};

namespace {
// Marks a copy as lent by writing the loan columns of Table1 directly, copying the borrower's
// surname and class. firstName, when given, replaces the stored first name, so a test can store a
// first name carrying an extra mark, as the inventory loan does.
void lend(DeskLibrary& t, qint64 copy, qint64 borrower, const QString& firstName = QString()) {
    const Borrower b = t.borrower(borrower);
    t.db.exec("UPDATE Table1 SET EmpNom = ?, EmpPrenom = ?, EmpClasse = ?, NumEmprunteur = ?, "
              "DateEmprunt = '2024-03-01', DateRetour = '2024-03-08' WHERE NumLivre = ?",
              {b.EmpNom, firstName.isEmpty() ? b.EmpPrenom : firstName, b.Classe, borrower, copy});
}

// The desk opened and `code` scanned (its thirteen characters arriving).
ReturnDesk::Next scanned(ReturnDesk& desk, const QString& code) {
    // Focus is set to Unchanged before itemChanged(), so the focus afterwards shows exactly what
    // the scan chose.
    desk.open();
    desk.state().itemCode = code;
    desk.state().focus = Focus::Unchanged;
    return desk.itemChanged();
}
} // namespace

// One holder for the scanned code: the scan fills the borrower fields and focuses "Rangement", and
// shelve() returns the copy. The loan columns are cleared, the counter drops from 3 to 2, the
// times-borrowed count is left alone, and one journal line is written. The cover is filed under
// class/SURNAME.FirstName/Title.jpg with the same bytes as the cover.
void TestReturnDesk::oneHolderIsReturnedAndFiled() {
    DeskLibrary t;
    QImage picture(20, 30, QImage::Format_RGB32);
    picture.fill(Qt::blue);
    QVERIFY(picture.save(t.paths.path("livres/Jaquettes/9782070612758.jpg")));
    QVERIFY(TestFiles::write(t.paths.path("Photo_Rangement/Salle 1"), "place"));
    t.db.exec("UPDATE Emprunteurs SET NbrEmpruntsEnCours = 3 WHERE NumEmprunteur = 3");
    ReturnDesk desk(t.library);

    QCOMPARE(scanned(desk, DeskLibrary::Book), Next::Nothing);
    const ReturnDesk::State& s = desk.state();
    QCOMPARE(s.surname, QString("ELEVE3"));
    QCOMPARE(s.borrower, QString("3"));
    QCOMPARE(s.classe, QString("CE2"));
    QCOMPARE(s.dueDate, QString("01/03/2024"));
    QCOMPARE(s.holdersCount, QString("1"));
    QCOMPARE(s.focus, Focus::Return);
    QVERIFY(s.returnShown && !s.searchShown && s.discardScan);
    QCOMPARE(desk.rememberedBorrower(), QString("3"));
    QCOMPARE(desk.shownLoans().size(), 1);
    QCOMPARE(desk.holderNumbers(), QList<qint64>{3});

    desk.shelve();
    QCOMPARE(t.prompter.texts(), QStringList());
    const Item back = t.item(t.first);
    QCOMPARE(back.NumEmprunteur, 0);
    QCOMPARE(back.EmpNom, QString());
    QCOMPARE(back.EmpPrenom, QString());
    QVERIFY(!back.DateEmprunt.isValid() && !back.DateRetour.isValid());
    // The returned copy's dates must be stored as NULL, not as empty strings or a sentinel date.
    QCOMPARE(t.db.scalar("SELECT COUNT(*) FROM Table1 WHERE NumLivre = 1 AND DateRetour IS NULL "
                         "AND DateEmprunt IS NULL")
                 .toInt(),
             1);
    QCOMPARE(back.NbreFoisEmprunte, QString("00007")); // left as it was
    QCOMPARE(t.borrower(3).NbrEmpruntsEnCours, 2);
    QCOMPARE(t.journalLines(),
             QList<QByteArray>{
                 "Retour;05/03/2024;9782070612758 [1];Le Petit Prince;Auteur;ELEVE3;Paul;CE2;3;"
                 "Roman\r"});
    const QString filed = t.paths.path("Historique_emprunt/CE2/ELEVE3.Paul/Le_Petit_Prince.jpg");
    QCOMPARE(TestFiles::read(filed),
             TestFiles::read(t.paths.path("livres/Jaquettes/9782070612758.jpg")));

    // The desk waits for the next item and shows where this one goes.
    QCOMPARE(s.itemCode, QString());
    QCOMPARE(s.borrower, QString());
    QCOMPARE(s.focus, Focus::ItemCode);
    QVERIFY(!s.returnShown && s.searchShown);
    // The storage photo shown is named after the file written in Photo_Rangement above.
    QCOMPARE(s.storagePhoto.name, QString("Salle 1"));
    QCOMPARE(t.library.listsClass(), QString("CE2"));
    // A second "Rangement" has nothing to return.
    desk.shelve();
    QCOMPARE(t.journalLines().size(), 1);
}

// "stored" is spliced into the SQL as a literal, so '' and NULL put non-numeric values in the
// counter. Each return lowers the counter by one but never below 0: 3 gives 2, 1 gives 0, and 0,
// -1, '' and NULL all give 0.
void TestReturnDesk::counterNeverGoesBelowZero_data() {
    QTest::addColumn<QString>("stored"); // SQL literal
    QTest::addColumn<int>("after");
    QTest::newRow("3") << "3" << 2;
    QTest::newRow("1") << "1" << 0;
    QTest::newRow("0") << "0" << 0;
    QTest::newRow("-1") << "-1" << 0;
    QTest::newRow("empty") << "''" << 0;
    QTest::newRow("NULL") << "NULL" << 0;
}

void TestReturnDesk::counterNeverGoesBelowZero() {
    QFETCH(QString, stored);
    QFETCH(int, after);
    DeskLibrary t;
    t.db.exec("UPDATE Emprunteurs SET NbrEmpruntsEnCours = " + stored + " WHERE NumEmprunteur = 3");
    ReturnDesk desk(t.library);
    scanned(desk, DeskLibrary::Book);
    desk.shelve();
    QCOMPARE(t.db.scalar("SELECT NbrEmpruntsEnCours FROM Emprunteurs WHERE NumEmprunteur = 3"),
             QVariant(after));
}

// With a second copy of the same title lent to borrower 12, the scan finds two holders. The desk
// lists them with their photos, keeps "Rangement" hidden and asks for the borrower.
void TestReturnDesk::twoHoldersAskForTheBorrower() {
    DeskLibrary t;
    lend(t, t.third, 12);
    ReturnDesk desk(t.library);
    ReturnDesk::State& s = desk.state();
    scanned(desk, DeskLibrary::Book);
    QCOMPARE(s.holdersCount, QString("2"));
    // After a scan the lines read "first-name SURNAME class"; the "Chercher" path further down
    // prefixes each line with the borrower number.
    QCOMPARE(s.listLines, (QStringList{"Paul ELEVE3 CE2", QString::fromUtf8("Léa MARTIN CM1")}));
    QCOMPARE(s.listHeading, QString::fromUtf8("Liste des emprunteurs pour ce même document"));
    QCOMPARE(s.holderPhotos.size(), 2);
    QCOMPARE(desk.holderNumbers(), (QList<qint64>{3, 12}));
    QCOMPARE(s.focus, Focus::Borrower);
    QVERIFY(!s.returnShown && s.listShown);
    QCOMPARE(s.title, QString("Le Petit Prince"));

    s.borrower = "E&é";
    // The typed borrower value makes borrowerEnter() ask for a search, and that search settles on
    // the second holder.
    QCOMPARE(desk.borrowerEnter(), Next::Search);
    desk.search();
    QCOMPARE(s.surname, QString("MARTIN"));
    QCOMPARE(s.focus, Focus::Return);
    desk.shelve();
    // Only the chosen holder's copy is returned; the other copy stays out.
    QCOMPARE(t.item(t.third).NumEmprunteur, 0);
    QCOMPARE(t.item(t.first).NumEmprunteur, 3);
}

void TestReturnDesk::holdersFoundByChercherShowTheirNumbers() {
    DeskLibrary t;
    lend(t, t.third, 12);
    ReturnDesk desk(t.library);
    ReturnDesk::State& s = desk.state();
    desk.open();
    // A code that is not 13 characters long is looked up with search() instead of itemChanged().
    s.itemCode = "2070612759"; // the ISBN-10 label: "Chercher", not the scan of 13
    QCOMPARE(desk.search(), Next::Nothing);
    QVERIFY(s.listShown);
    QCOMPARE(s.listLines,
             (QStringList{"3 Paul ELEVE3 CE2", QString::fromUtf8("12 Léa MARTIN CM1")}));
    QCOMPARE(desk.holderNumbers(), (QList<qint64>{3, 12}));
    QCOMPARE(s.focus, Focus::Borrower);
    QVERIFY(!s.returnShown);
}

// The copy is lent under its inventory number, so a scan of its ISBN finds no holder and shows A12
// and A13 in one prompt. The "I6" label then finds the holder by number. The journal line has an
// empty ISBN field, the number in brackets, and the first name without its mark.
void TestReturnDesk::inventoryLoanIsReturnedByItsNumber() {
    DeskLibrary t;
    lend(t, t.lone, 12, QString::fromUtf8("Léa *6*"));
    ReturnDesk desk(t.library);
    ReturnDesk::State& s = desk.state();
    // Its ISBN finds no holder: the copy lent by number is returned by that number.
    scanned(desk, "9782253004226");
    QCOMPARE(t.prompter.texts(),
             QStringList{t.library.texts().a(A12) + "\n" + t.library.texts().a(A13)});
    QCOMPARE(t.item(t.lone).NumEmprunteur, 12);

    s.itemCode = "I6";
    QCOMPARE(desk.itemEnter(), Next::Search);
    desk.search();
    QCOMPARE(s.borrower, QString("12"));
    QCOMPARE(s.focus, Focus::Return);
    desk.shelve();
    QCOMPARE(t.item(t.lone).NumEmprunteur, 0);
    QVERIFY(t.journalLines().first().startsWith(
        QString::fromUtf8("Retour;05/03/2024; [6];Germinal;Auteur;MARTIN;Léa;CM1;12;").toLatin1()));
    QVERIFY(QFileInfo::exists(
        t.paths.path(QString::fromUtf8("Historique_emprunt/CM1/MARTIN.Léa/Germinal.jpg"))));
}

// A typed internal number that is out is returned straight from itemEnter(), and the code stays as
// typed. A press code moves the focus to a yellow issue field. Once the issue barcode is entered
// and searched, the issue is shown as "*00012*" and that copy is returned.
void TestReturnDesk::internalNumberAndPressCode() {
    DeskLibrary t;
    lend(t, t.internal, 12);
    lend(t, t.issue, 12);
    ReturnDesk desk(t.library);
    ReturnDesk::State& s = desk.state();
    desk.open();
    s.itemCode = "00042";
    desk.itemEnter();
    QCOMPARE(s.itemCode, QString("00042")); // written back as searched
    QCOMPARE(s.focus, Focus::Return);
    desk.shelve();
    QCOMPARE(t.item(t.internal).NumEmprunteur, 0);

    // A press code asks for its issue; the issue's own barcode moves on to the borrower.
    scanned(desk, DeskLibrary::Periodical);
    QCOMPARE(s.focus, Focus::Issue);
    QVERIFY(s.issueShown && s.issueYellow);
    s.issue = "0000127";
    desk.issueEnter();
    QCOMPARE(s.focus, Focus::Borrower);
    QCOMPARE(desk.borrowerEnter(), Next::Search);
    desk.search();
    QCOMPARE(s.issue, QString("*00012*"));
    QCOMPARE(s.focus, Focus::Return);
    desk.shelve();
    QCOMPARE(t.item(t.issue).NumEmprunteur, 0);
    QCOMPARE(t.journalLines().size(), 2);
}

// With validateReturns ticked, a scan with one holder returns Next::Return, so the caller shelves
// at once. The borrower stays on the desk with their remaining loans listed. Codes typed instead
// of scanned take the "Chercher" step first, and a code that is not out gives one prompt and
// nothing to return.
void TestReturnDesk::batchReturnsAtOnceAndKeepsTheBorrower() {
    DeskLibrary t;
    lend(t, t.lone, 3);
    t.library.settings().validateReturns = true; // the box starts ticked
    ReturnDesk desk(t.library);
    QCOMPARE(scanned(desk, DeskLibrary::Book), Next::Return);
    desk.shelve();
    const ReturnDesk::State& s = desk.state();
    QCOMPARE(t.item(t.first).NumEmprunteur, 0);
    QCOMPARE(s.borrower, QString("3"));
    QVERIFY(s.listShown);
    QCOMPARE(s.listHeading, QString::fromUtf8("Liste des livres actuellement empruntés"));
    QCOMPARE(s.listLines, QStringList{"9782253004226 Germinal"});
    QCOMPARE(desk.shownLoans().first().numLivre, QString::number(t.lone));

    // Other codes go through "Chercher" first, and are returned when it finds one holder.
    desk.state().itemCode = "I6";
    QCOMPARE(desk.itemEnter(), Next::Search);
    QCOMPARE(desk.search(), Next::Return);
    desk.shelve();
    QCOMPARE(t.item(t.lone).NumEmprunteur, 0);
    desk.state().itemCode = "00042"; // not out: nothing to return
    QCOMPARE(desk.itemEnter(), Next::Nothing);
    QCOMPARE(t.prompter.texts().size(), 1);
}

void TestReturnDesk::messages_data() {
    // A 13-character code with no borrower goes through itemChanged(); every other row goes
    // through search(). "texts" lists the A-messages expected, in order.
    QTest::addColumn<QString>("code"); // 13 characters: scanned; else typed and "Chercher"
    QTest::addColumn<QString>("inventory");
    QTest::addColumn<QString>("borrower");
    QTest::addColumn<QList<int>>("texts");
    QTest::newRow("A10 unknown code") << "9780000000002"
                                      << ""
                                      << "" << QList<int>{A10};
    QTest::newRow("A11 untitled") << "9781111111116"
                                  << ""
                                  << "" << QList<int>{A11};
    QTest::newRow("A12 A13 not out") << "9782253004226"
                                     << ""
                                     << "" << QList<int>{A12, A13};
    QTest::newRow("A207 nothing given") << ""
                                        << ""
                                        << "" << QList<int>{A207};
    QTest::newRow("A208 no such number") << ""
                                         << "999"
                                         << "" << QList<int>{A208};
    QTest::newRow("A209 copy not out") << ""
                                       << "2"
                                       << "" << QList<int>{A209};
    QTest::newRow("A209 code not out") << "00042"
                                       << ""
                                       << "" << QList<int>{A209};
    QTest::newRow("A210 not that borrower") << "9782070612758"
                                            << ""
                                            << "99" << QList<int>{A210};
}

void TestReturnDesk::messages() {
    QFETCH(QString, code);
    QFETCH(QString, inventory);
    QFETCH(QString, borrower);
    QFETCH(QList<int>, texts);
    DeskLibrary t;
    // Adds the copy that the untitled row scans.
    t.copy("9781111111116", "", true);
    ReturnDesk desk(t.library);
    desk.open();
    ReturnDesk::State& s = desk.state();
    s.itemCode = code;
    s.inventory = inventory;
    s.borrower = borrower;
    if (code.size() == 13 && borrower.isEmpty())
        desk.itemChanged();
    else
        desk.search();
    QStringList expected;
    for (int n : texts)
        expected << t.library.texts().a(TextA(n));
    // All the messages of one case are joined by newlines into a single prompt.
    QCOMPARE(t.prompter.texts(), QStringList{expected.join("\n")});
    QVERIFY(!s.returnShown);
    // After a refused case, "Rangement" must write nothing to the journal.
    desk.shelve();
    QCOMPARE(t.journal(), QByteArray()); // nothing returned
}

// With the press code, an issue that is not out gives A209 and an issue never catalogued gives
// A10, whether or not a borrower is typed.
void TestReturnDesk::periodicalIssueNotOut_data() {
    QTest::addColumn<QString>("issue");
    QTest::addColumn<QString>("borrower");
    QTest::addColumn<int>("text");
    QTest::newRow("issue in") << "12"
                              << "" << int(A209);
    QTest::newRow("issue in, a borrower typed") << "0000127"
                                                << "12" << int(A209);
    QTest::newRow("issue nobody catalogued") << "99"
                                             << "" << int(A10);
    QTest::newRow("issue nobody catalogued, a borrower typed") << "99"
                                                               << "12" << int(A10);
}

void TestReturnDesk::periodicalIssueNotOut() {
    QFETCH(QString, issue);
    QFETCH(QString, borrower);
    QFETCH(int, text);
    DeskLibrary t;
    ReturnDesk desk(t.library);
    desk.open();
    ReturnDesk::State& s = desk.state();
    s.itemCode = DeskLibrary::Periodical;
    s.issue = issue;
    s.borrower = borrower;
    QCOMPARE(desk.search(), Next::Nothing);
    QCOMPARE(t.prompter.texts(), QStringList{t.library.texts().a(TextA(text))});
    // After the refusal the code is cleared and the focus goes back to the item field, ready for
    // the next scan.
    QCOMPARE(s.itemCode, QString());
    QCOMPARE(s.focus, Focus::ItemCode);
    QVERIFY(!s.returnShown);
}

// Each refused or finished step must leave the focus on a field that can take the next scan.
void TestReturnDesk::scansNeverLoseTheFocus() {
    DeskLibrary t;
    ReturnDesk desk(t.library);
    ReturnDesk::State& s = desk.state();
    desk.open();
    // An inventory label that names no copy says so and leaves the focus for the next scan.
    s.itemCode = "I9999";
    QCOMPARE(desk.itemEnter(), Next::Nothing);
    QCOMPARE(t.prompter.texts(), QStringList{t.library.texts().a(A208)});
    QCOMPARE(s.focus, Focus::ItemCode);
    // A code of another length is searched at once; an unknown one says so.
    t.prompter.clear();
    s.itemCode = "123456789";
    QCOMPARE(desk.itemEnter(), Next::Search);
    desk.search();
    QCOMPARE(t.prompter.texts(), QStringList{t.library.texts().a(A10)});
    QCOMPARE(s.focus, Focus::ItemCode);
    // A borrower alone: their loans and name; the next book goes to the item field.
    s.itemCode.clear();
    s.borrower = "3";
    desk.search();
    QCOMPARE(s.surname, QString("ELEVE3"));
    QCOMPARE(s.listLines.size(), 1);
    QCOMPARE(s.focus, Focus::ItemCode);
    // The switch card in the borrower field.
    s.borrower = "RETPRET";
    // The switch card typed into the borrower field asks to go to the loan desk.
    QCOMPARE(desk.borrowerEnter(), Next::LoanDesk);

    // Scans onto the focused "Rangement": the switch card, another book, the same book.
    scanned(desk, DeskLibrary::Book);
    // confirm() takes a scan that lands on the focused "Rangement". The switch card goes to the
    // loan desk in any case of letters and returns nothing. Another book's code shows that book
    // without returning the first one. The same code scanned again returns the copy shown.
    QCOMPARE(desk.confirm("retpret"), Next::LoanDesk);
    QCOMPARE(t.item(t.first).NumEmprunteur, 3);
    lend(t, t.lone, 5);
    QCOMPARE(desk.confirm("9782253004226"), Next::Nothing);
    QCOMPARE(s.surname, QString("ELEVE5")); // the other book is shown, nothing returned
    QCOMPARE(t.item(t.first).NumEmprunteur, 3);
    QCOMPARE(t.journal(), QByteArray());
    desk.confirm("9782253004226");
    QCOMPARE(t.item(t.lone).NumEmprunteur, 0);
}

void TestReturnDesk::aCopyReturnedMeanwhileIsToldAfterTheTransaction() {
    DeskLibrary t;
    ReturnDesk desk(t.library);
    scanned(desk, DeskLibrary::Book);
    // Returned from another desk between this desk's read and its write.
    t.db.exec("CREATE TRIGGER elsewhere BEFORE UPDATE ON Table1 BEGIN SELECT RAISE(IGNORE); END");
    bool fileHeld = false;
    // sqlite3_get_autocommit gives 0 while a transaction is open, so fileHeld records whether the
    // database was still held when the message appeared.
    t.prompter.onShow = [&] { fileHeld = sqlite3_get_autocommit(t.db.handle()) == 0; };
    desk.shelve();
    QCOMPARE(t.prompter.texts(), QStringList{t.library.texts().a(A209)});
    QVERIFY(!fileHeld); // no transaction open while the message waits
    QCOMPARE(t.journal(), QByteArray());
}

// Accents and "œ" are turned into plain letters, and each run of other characters becomes one "_".
// Traced: "Tintin -- (suite) !" turns " -- (" into "_" and ") !" into "_", giving "Tintin_suite_".
// ".." gives "_", and an empty title gives an empty name with no ".jpg".
void TestReturnDesk::historyNames_data() {
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("name");
    QTest::newRow("apostrophe, colon, accents")
        << QString::fromUtf8("L'Île au trésor : tome 1") << "L_Ile_au_tresor_tome_1.jpg";
    QTest::newRow("oe") << QString::fromUtf8("Cœur de pierre") << "Coeur_de_pierre.jpg";
    QTest::newRow("degree") << QString::fromUtf8("N° 5") << "N_5.jpg";
    QTest::newRow("runs of separators") << "Tintin -- (suite) !"
                                        << "Tintin_suite_.jpg";
    QTest::newRow("slash") << "Avant/Après" << QString::fromUtf8("Avant_Apres.jpg");
    QTest::newRow("dots") << ".."
                          << "_.jpg";
    QTest::newRow("forbidden characters") << "Qui*<est>|là" << QString::fromUtf8("Qui_est_la.jpg");
    QTest::newRow("empty") << ""
                           << "";
}

void TestReturnDesk::historyNames() {
    QFETCH(QString, title);
    QFETCH(QString, name);
    QCOMPARE(LoanHistory::pictureName(title), name);
}

// A folder is root/class/SURNAME.FirstName, and with no class there is no class level. "/" becomes
// "_", while "." and ".." become "_" and "__", so nothing lands outside the history root. An empty
// surname and first name give no folder.
void TestReturnDesk::historyFolders() {
    DeskLibrary t;
    const QString root = t.paths.dataDir() + "/Historique_emprunt/";
    QCOMPARE(*LoanHistory::folder(t.paths, "CM2", "DUPONT", QString::fromUtf8("Léa")),
             root + QString::fromUtf8("CM2/DUPONT.Léa"));
    QCOMPARE(*LoanHistory::folder(t.paths, "", "DUPONT", QString::fromUtf8("Léa")),
             root + QString::fromUtf8("DUPONT.Léa"));
    QCOMPARE(*LoanHistory::folder(t.paths, "CM2/A", "DU/PONT", "L"), root + "CM2_A/DU_PONT.L");
    // A class that would name another folder is cleaned, not refused.
    QCOMPARE(*LoanHistory::folder(t.paths, "..", "DUPONT", "Jo"), root + "__/DUPONT.Jo");
    QCOMPARE(*LoanHistory::folder(t.paths, ".", "DUPONT", "Jo"), root + "_/DUPONT.Jo");
    QVERIFY(!LoanHistory::folder(t.paths, "CM2", "", ""));
    // A title without cover leaves a copy of the placeholder; a name that cannot be a folder
    // is reported and nothing is written.
    QVERIFY(TestFiles::write(t.paths.path("livres/Jaquettes/No_picture.jpg"), "placeholder"));
    // A cover missing from disk is replaced by the No_picture.jpg placeholder, copied under the
    // title's name.
    QVERIFY(LoanHistory::file(t.paths, "", "DUPONT", "Jo", "Sans couverture", "absent.jpg"));
    QCOMPARE(TestFiles::read(root + "DUPONT.Jo/Sans_couverture.jpg"), QByteArray("placeholder"));
    QVERIFY(LoanHistory::file(t.paths, "..", "DUPONT", "Jo", "Titre", "absent.jpg"));
    QVERIFY(QFileInfo(root + "__/DUPONT.Jo/Titre.jpg").isFile());
    QVERIFY(!QDir(t.paths.dataDir() + "/DUPONT.Jo").exists());
}

void TestReturnDesk::historyIsFiledWhateverTheNames_data() {
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("surname");
    QTest::addColumn<QString>("classe");
    // 5000 "é" make 10000 UTF-8 bytes. The picture name must still fit in 255 bytes, and the
    // return must still file it.
    const QString huge = QString::fromUtf8("é").repeated(5000); // 10 kB
    QTest::newRow("10 kB title") << huge << "DUPONT"
                                 << "CM1";
    QTest::newRow("10 kB surname") << "Titre" << huge << "CM1";
    QTest::newRow("10 kB class") << "Titre"
                                 << "DUPONT" << huge;
    QTest::newRow("class .") << "Titre"
                             << "DUPONT"
                             << ".";
    QTest::newRow("class ..") << "Titre"
                              << "DUPONT"
                              << "..";
}

void TestReturnDesk::historyIsFiledWhateverTheNames() {
    QFETCH(QString, title);
    QFETCH(QString, surname);
    QFETCH(QString, classe);
    DeskLibrary t;
    t.db.exec("UPDATE Table1 SET Titre = ?, EmpNom = ?, EmpClasse = ? WHERE NumLivre = ?",
              {title, surname, classe, t.first});
    ReturnDesk desk(t.library);
    scanned(desk, DeskLibrary::Book);
    QCOMPARE(desk.state().focus, Focus::Return);
    desk.shelve();
    QCOMPARE(t.prompter.texts(), QStringList());
    QCOMPARE(desk.state().notice, QString());
    QCOMPARE(t.item(t.first).NumEmprunteur, 0);
    // The folder is rebuilt with the fixture borrower's first name to find where the desk filed
    // the picture.
    const std::optional<QString> folder = LoanHistory::folder(t.paths, classe, surname, "Paul");
    QVERIFY(folder);
    QVERIFY(folder->startsWith(t.paths.dataDir() + "/Historique_emprunt/"));
    const QString name = LoanHistory::pictureName(title);
    QVERIFY(name.toUtf8().size() <= 255);
    QVERIFY2(QFileInfo(*folder + '/' + name).isFile(), qPrintable(*folder + '/' + name));
}

// A plain file named like the class folder blocks the filing. The return and its journal line
// still stand, no prompt is shown, and a notice on the desk reports the picture. The next return
// that files its picture clears that notice.
void TestReturnDesk::historyThatCannotBeFiledIsSaidOnTheDesk() {
    DeskLibrary t;
    // Something that is not a folder stands where the holder's class folder goes.
    QVERIFY(QDir().mkpath(t.paths.path("Historique_emprunt")));
    QVERIFY(TestFiles::write(t.paths.path("Historique_emprunt/CE2"), "not a folder"));
    ReturnDesk desk(t.library);
    scanned(desk, DeskLibrary::Book);
    desk.shelve();
    // No box to take the next scan; the return stands and the desk waits for the next copy.
    QCOMPARE(t.prompter.texts(), QStringList());
    QVERIFY(desk.state().notice.startsWith(QString::fromUtf8("Livre rendu, mais son image")));
    QCOMPARE(t.item(t.first).NumEmprunteur, 0);
    QCOMPARE(t.journalLines().size(), 1);
    QCOMPARE(desk.state().focus, Focus::ItemCode);
    // The next return that files its picture clears it.
    QVERIFY(QFile::remove(t.paths.path("Historique_emprunt/CE2")));
    lend(t, t.lone, 3);
    scanned(desk, "9782253004226");
    desk.shelve();
    QCOMPARE(desk.state().notice, QString());
}

PRETALIS_TEST(TestReturnDesk)
#include "tst_ReturnDesk.moc"
