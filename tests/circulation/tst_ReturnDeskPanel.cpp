/*
 * Drives the return desk panel through simulated scanner bursts, key presses and mouse clicks
 * against a DeskLibrary fixture. After each step it checks the focused widget, the field texts,
 * each copy's NumEmprunteur, the journal and the prompter's messages. Each test builds a Desk,
 * which shows and activates the panel, calls prepare() and lets pending events settle before any
 * input. Loans are set up by writing straight into Table1. A QueuedCalls event filter counts
 * queued calls posted to the panel, so a test can tell whether a click scheduled a "Chercher".
 */
#include "circulation/DeskLibrary.h"
#include "circulation/ReturnDeskPanel.h"
#include "core/Library.h"
#include "core/TextIds.h"
#include "support/ScanTyping.h"
#include "support/TestRegistry.h"

#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

// Registers Role with the meta-type system so QTest::addColumn<Role> and QFETCH can carry it in
// the data-driven rows.
Q_DECLARE_METATYPE(Role)

using ScanTyping::press;
using ScanTyping::scan;

// QtTest runs each private slot as one test; a slot ending in _data supplies the rows for the slot
// of the same name without that suffix.
class TestReturnDeskPanel : public QObject {
    Q_OBJECT
private slots:
    void oneHolderThenEnterReturns();
    void batchReturnsWithNoKey();
    void twoHoldersThenTheBorrowerNumber();
    void inventoryLoanSkippedByItsIsbn();
    void internalNumberAndPressCode();
    void pressCodeAndAddOnInOneScan();
    void numberTypedAfterABatchReplacesTheKeptOne();
    void historyThatCannotBeFiledLeavesTheNextScanAlone();
    void keysOnChercherAreToldOnce();
    void switchCardOpensTheLoanDesk();
    void loanLineClickPreparesThatCopy_data();
    void loanLineClickPreparesThatCopy();
    void clicksThatChangeNothing_data();
    void clicksThatChangeNothing();
    void thumbnailAfterAReturnActsOnTheLoanNowFirst();
    void holderLinesAndPhotosChooseTheHolder();
};

namespace {
// Members are built in declaration order, so t, and with it t.library, already exists when panel
// is constructed from it; swapping the two fields would hand the panel an unbuilt library.
struct Desk {
    DeskLibrary t;
    ReturnDeskPanel panel{t.library};
    // The window must be active before any scan, because typed keys go to the focused widget; a
    // failed activation is only warned about, so the first focus check in the test is what fails.
    Desk() {
        panel.resize(1000, 750);
        panel.show();
        panel.activateWindow();
        if (!QTest::qWaitForWindowActive(&panel))
            qWarning("the desk did not become active");
        panel.prepare();
        ScanTyping::settle();
    }
    QWidget* focused() const { return QApplication::focusWidget(); }
    // Copies the borrower's surname and class into the copy's row, matched on NumLivre; a
    // non-empty firstName replaces the stored first name, as inventoryLoanSkippedByItsIsbn uses
    // it, and due sets DateRetour; a copy number with no row changes nothing.
    void lend(qint64 copy, qint64 borrower, const QString& firstName = QString(),
              const QString& due = "2024-03-08") {
        const Borrower b = t.borrower(borrower);
        t.db.exec("UPDATE Table1 SET EmpNom = ?, EmpPrenom = ?, EmpClasse = ?, "
                  "NumEmprunteur = ?, DateRetour = ? WHERE NumLivre = ?",
                  {b.EmpNom, firstName.isEmpty() ? b.EmpPrenom : firstName, b.Classe, borrower, due,
                   copy});
    }
    // Borrower 5 holds Germinal, then the third copy of the book, then the internal number,
    // in the order of their due dates.
    void threeLoans() {
        lend(t.lone, 5, QString(), "2024-03-06");
        lend(t.third, 5, QString(), "2024-03-07");
        lend(t.internal, 5, QString(), "2024-03-08");
    }
    // The borrower's number alone: the list of their loans.
    void listLoansOf(const QString& borrower) {
        // Focus goes to the borrower field first so the scanned digits land there; a failing
        // QVERIFY here returns only from this helper, and the calling test then goes on.
        panel.borrowerField->setFocus();
        QVERIFY(scan(borrower));
        QVERIFY(panel.list->isVisible());
    }
};

// Queued calls posted to an object: the automatic "Chercher" of a click is one.
class QueuedCalls : public QObject {
public:
    // Number of QEvent::MetaCall events seen, which is how Qt delivers queued slot calls and
    // queued invokeMethod calls to the object.
    int count = 0;

protected:
    // Returns false so every event still reaches the panel; the filter only counts and never
    // changes what the panel does.
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::MetaCall)
            ++count;
        return false;
    }
};

void click(QWidget* widget) {
    // QTest clicks at the widget's centre when no position is given.
    QTest::mouseClick(widget, Qt::LeftButton);
}

// Compared verbatim with the prompter's texts when a teacher clicks a line, thumbnail or photo.
const QString kAdministratorOnly =
    QString::fromUtf8("Vous devez être administrateur pour cette manip !");
} // namespace

// The first copy is held by borrower 3 in the fixture; one Return confirms the return, which
// clears NumEmprunteur, adds one journal line and hides the return widgets again.
void TestReturnDeskPanel::oneHolderThenEnterReturns() {
    Desk d;
    QCOMPARE(d.focused(), d.panel.itemCodeField);
    QVERIFY(scan(QString::fromUtf8("çè_éàèà-&éè(_")));
    // The scanner's own Return is swallowed: the return waits for its confirmation.
    QCOMPARE(d.focused(), d.panel.returnButton);
    QCOMPARE(d.panel.surnameField->text(), QString("ELEVE3"));
    QCOMPARE(d.panel.dueDateField->text(), QString("01/03/2024"));
    QCOMPARE(d.t.item(d.t.first).NumEmprunteur, 3);
    QVERIFY(press(Qt::Key_Return));
    QCOMPARE(d.t.item(d.t.first).NumEmprunteur, 0);
    QCOMPARE(d.t.journalLines().size(), 1);
    QCOMPARE(d.focused(), d.panel.itemCodeField);
    QVERIFY(!d.panel.returnButton->isVisible());
    QVERIFY(!d.panel.surnameField->isVisible());
}

// With the batch box ticked, a scan returns the copy without any key, keeps the borrower's number
// and lists what that borrower still holds, so their next book goes straight back too.
void TestReturnDeskPanel::batchReturnsWithNoKey() {
    Desk d;
    d.lend(d.t.lone, 3);
    d.panel.batchBox->click();
    QVERIFY(scan(DeskLibrary::Book));
    QCOMPARE(d.t.item(d.t.first).NumEmprunteur, 0);
    QCOMPARE(d.panel.borrowerField->text(), QString("3"));
    QVERIFY(d.panel.list->isVisible());
    QCOMPARE(d.panel.listLines.first()->text(), QString("9782253004226 Germinal"));
    // The next book of the same pupil goes back the same way.
    QVERIFY(scan("9782253004226"));
    QCOMPARE(d.t.item(d.t.lone).NumEmprunteur, 0);
    QCOMPARE(d.t.journalLines().size(), 2);
}

// Two holders of one title: focus moves to the borrower field with the holders listed, and the
// number scanned picks copy third only, leaving first with borrower 3.
void TestReturnDeskPanel::twoHoldersThenTheBorrowerNumber() {
    Desk d;
    d.lend(d.t.third, 12);
    QVERIFY(scan(DeskLibrary::Book));
    QCOMPARE(d.focused(), d.panel.borrowerField);
    QVERIFY(d.panel.list->isVisible());
    QCOMPARE(d.panel.listLines.at(1)->text(), QString::fromUtf8("Léa MARTIN CM1"));
    QVERIFY(scan("12"));
    QCOMPARE(d.focused(), d.panel.returnButton);
    QVERIFY(press(Qt::Key_Return));
    QCOMPARE(d.t.item(d.t.third).NumEmprunteur, 0);
    QCOMPARE(d.t.item(d.t.first).NumEmprunteur, 3);
}

void TestReturnDeskPanel::inventoryLoanSkippedByItsIsbn() {
    Desk d;
    d.lend(d.t.lone, 12, QString::fromUtf8("Léa *6*"));
    QVERIFY(scan("9782253004226"));
    // Scanning the ISBN alone yields one message and no return; "I6" then names the copy itself.
    QCOMPARE(d.t.prompter.messages().size(), 1); // not out, as far as the title goes
    QVERIFY(scan("I6"));
    QCOMPARE(d.focused(), d.panel.returnButton);
    QVERIFY(press(Qt::Key_Return));
    QCOMPARE(d.t.item(d.t.lone).NumEmprunteur, 0);
    // The literal is split because a hex escape absorbs every following hex digit, so the "a"
    // would otherwise join the escape; the line must hold surname, first name, class and number,
    // separated by semicolons.
    QVERIFY(d.t.journalLines().first().contains(";MARTIN;L\xe9"
                                                "a;CM1;12;"));
}

// An internal number stays in the item code field as scanned and leads straight to "Rangement".
void TestReturnDeskPanel::internalNumberAndPressCode() {
    Desk d;
    d.lend(d.t.internal, 12);
    d.lend(d.t.issue, 12);
    QVERIFY(scan("00042"));
    QCOMPARE(d.panel.itemCodeField->text(), QString("00042"));
    QCOMPARE(d.focused(), d.panel.returnButton);
    QVERIFY(press(Qt::Key_Return));
    QCOMPARE(d.t.item(d.t.internal).NumEmprunteur, 0);

    // A periodical code moves focus to the issue field, and the issue number then to the borrower
    // field.
    QVERIFY(scan(DeskLibrary::Periodical));
    QCOMPARE(d.focused(), d.panel.issueField);
    QVERIFY(scan("0000127"));
    QCOMPARE(d.focused(), d.panel.borrowerField);
    QVERIFY(press(Qt::Key_Return)); // nobody typed: "Chercher" finds the one holder
    QCOMPARE(d.focused(), d.panel.returnButton);
    QVERIFY(press(Qt::Key_Return));
    QCOMPARE(d.t.item(d.t.issue).NumEmprunteur, 0);
}

// One burst carrying both the periodical code and the issue number is split between the two
// fields; after "Chercher" the issue field holds the rewritten form checked below.
void TestReturnDeskPanel::pressCodeAndAddOnInOneScan() {
    Desk d;
    d.lend(d.t.issue, 12);
    QVERIFY(scan(QString(DeskLibrary::Periodical) + "0000127"));
    QCOMPARE(d.panel.issueField->text(), QString("0000127"));
    QCOMPARE(d.focused(), d.panel.borrowerField);
    QVERIFY(press(Qt::Key_Return)); // nobody typed: "Chercher" finds the one holder
    QCOMPARE(d.panel.issueField->text(), QString("*00012*"));
    QCOMPARE(d.focused(), d.panel.returnButton);
    QVERIFY(press(Qt::Key_Return));
    QCOMPARE(d.t.item(d.t.issue).NumEmprunteur, 0);
}

// The batch keeps "3" for the next book; a title with two holders then asks for a number, and the
// typed "12" replaces the kept one, so copy third goes back and first stays with borrower 3.
void TestReturnDeskPanel::numberTypedAfterABatchReplacesTheKeptOne() {
    Desk d;
    d.lend(d.t.lone, 3);
    d.panel.batchBox->click();
    QVERIFY(scan("9782253004226"));
    QCOMPARE(d.t.item(d.t.lone).NumEmprunteur, 0);
    QCOMPARE(d.panel.borrowerField->text(), QString("3")); // kept for the next book
    // A title two pupils hold: the number typed replaces the kept one.
    d.lend(d.t.third, 12);
    QVERIFY(scan(DeskLibrary::Book));
    QCOMPARE(d.focused(), d.panel.borrowerField);
    QVERIFY(scan("12"));
    QCOMPARE(d.panel.borrowerField->text(), QString("12"));
    QCOMPARE(d.t.item(d.t.third).NumEmprunteur, 0);
    QCOMPARE(d.t.item(d.t.first).NumEmprunteur, 3);
}

// A plain file stands where the class folder of the holder would be created, so the history cannot
// be filed; the return still happens, with no prompter dialog, and only the notice is shown.
void TestReturnDeskPanel::historyThatCannotBeFiledLeavesTheNextScanAlone() {
    Desk d;
    d.lend(d.t.lone, 5);
    // Something that is not a folder stands where the holder's class folder goes.
    QVERIFY(QDir().mkpath(d.t.paths.path("Historique_emprunt")));
    QVERIFY(TestFiles::write(d.t.paths.path("Historique_emprunt/CE2"), "not a folder"));
    QVERIFY(scan(DeskLibrary::Book));
    QVERIFY(press(Qt::Key_Return));
    QCOMPARE(d.t.item(d.t.first).NumEmprunteur, 0);
    QCOMPARE(d.t.prompter.texts(), QStringList());
    QVERIFY(d.panel.notice->isVisible());
    QCOMPARE(d.focused(), d.panel.itemCodeField);
    // The next copy's scan and Enter return it.
    QTest::qWait(ScanBurstFilter::QuietMs + 50);
    QVERIFY(scan("9782253004226"));
    QVERIFY(press(Qt::Key_Return));
    QCOMPARE(d.t.item(d.t.lone).NumEmprunteur, 0);
    QCOMPARE(d.t.journalLines().size(), 2);
}

// A scan typed while "Chercher" has focus must give exactly one A210 message; waiting past the
// quiet window lets any late duplicate arrive before the count is checked.
void TestReturnDeskPanel::keysOnChercherAreToldOnce() {
    Desk d;
    d.panel.searchButton->setFocus();
    QVERIFY(scan("9782070612758"));
    QTest::qWait(ScanBurstFilter::QuietMs + 100);
    QCOMPARE(d.t.prompter.texts(), QStringList{d.t.library.texts().a(A210)});
    QCOMPARE(d.t.item(d.t.first).NumEmprunteur, 3);
}

void TestReturnDeskPanel::switchCardOpensTheLoanDesk() {
    Desk d;
    bool opened = false;
    d.panel.openLoanDesk = [&opened] { opened = true; };
    // A second argument of 0 sends no Enter; the switch card alone must open the loan desk.
    QVERIFY(scan("retpret", 0)); // at once, without Enter
    QVERIFY(opened);

    // Also onto a focused "Rangement": nothing is returned.
    opened = false;
    // Escape and Cancel clear the first attempt, so the book scan starts from an empty panel.
    QVERIFY(ScanTyping::press(Qt::Key_Escape));
    d.panel.cancelButton->click();
    QVERIFY(scan(DeskLibrary::Book));
    QCOMPARE(d.focused(), d.panel.returnButton);
    QTest::qWait(ScanBurstFilter::QuietMs + 50);
    // The upper-case card on a focused "Rangement" opens the loan desk without returning the copy,
    // so first stays with borrower 3.
    QVERIFY(scan("RETPRET"));
    QVERIFY(opened);
    QCOMPARE(d.t.item(d.t.first).NumEmprunteur, 3);
}

void TestReturnDeskPanel::loanLineClickPreparesThatCopy_data() {
    QTest::addColumn<bool>("batch");
    QTest::newRow("desk") << false;
    QTest::newRow("batch validation") << true;
}

// In both rows a click on the second loan line fills the code and the inventory number of copy
// third, hides the list and posts exactly one queued "Chercher"; the copy is shown but not
// returned until Return, so the journal stays empty, even in batch mode.
void TestReturnDeskPanel::loanLineClickPreparesThatCopy() {
    QFETCH(bool, batch);
    Desk d;
    d.t.library.setRole(Role::Administrator);
    d.threeLoans();
    if (batch)
        d.panel.batchBox->click();
    d.listLoansOf("5");
    QCOMPARE(d.panel.listLines.at(1)->text(), QString("9782070612758 Le Petit Prince"));

    QueuedCalls calls;
    d.panel.installEventFilter(&calls);
    click(d.panel.listLines.at(1));
    QCOMPARE(d.panel.itemCodeField->text(), QString(DeskLibrary::Book));
    QCOMPARE(d.panel.inventoryField->text(), QString::number(d.t.third));
    QVERIFY(!d.panel.list->isVisible());
    ScanTyping::settle();
    // One "Chercher", by the inventory number: that very copy, waiting for "Rangement".
    QCOMPARE(calls.count, 1);
    QCOMPARE(d.t.prompter.texts(), QStringList());
    QCOMPARE(d.panel.titleField->text(), QString("Le Petit Prince"));
    QCOMPARE(d.panel.surnameField->text(), QString("ELEVE5"));
    QCOMPARE(d.focused(), d.panel.returnButton);
    QCOMPARE(d.t.item(d.t.third).NumEmprunteur, 5);
    QCOMPARE(d.t.journal(), QByteArray());

    QVERIFY(press(Qt::Key_Return));
    QCOMPARE(d.t.item(d.t.third).NumEmprunteur, 0);
    QCOMPARE(d.t.item(d.t.first).NumEmprunteur, 3);
    QCOMPARE(d.t.item(d.t.lone).NumEmprunteur, 5);
    QCOMPARE(d.t.item(d.t.internal).NumEmprunteur, 5);
    QCOMPARE(d.t.journalLines().size(), 1);
}

// Teacher rows expect the administrator-only message; the other rows click a label left empty,
// such as index 3 past three loans, and expect no message.
void TestReturnDeskPanel::clicksThatChangeNothing_data() {
    QTest::addColumn<Role>("role");
    QTest::addColumn<bool>("holders"); // a title with two holders scanned, else a borrower listed
    QTest::addColumn<QString>("target");
    QTest::addColumn<int>("index");
    QTest::addColumn<QStringList>("messages");
    const QStringList told{kAdministratorOnly};
    QTest::newRow("teacher, loan line 2") << Role::Teacher << false << "line" << 1 << told;
    QTest::newRow("teacher, thumbnail 1") << Role::Teacher << false << "thumbnail" << 0 << told;
    QTest::newRow("teacher, holder photo 1") << Role::Teacher << true << "photo" << 0 << told;
    QTest::newRow("empty loan line")
        << Role::Administrator << false << "line" << 3 << QStringList();
    QTest::newRow("empty thumbnail")
        << Role::Administrator << false << "thumbnail" << 3 << QStringList();
    QTest::newRow("empty holder line")
        << Role::Administrator << true << "line" << 2 << QStringList();
}

void TestReturnDeskPanel::clicksThatChangeNothing() {
    QFETCH(Role, role);
    QFETCH(bool, holders);
    QFETCH(QString, target);
    QFETCH(int, index);
    QFETCH(QStringList, messages);
    Desk d;
    d.t.library.setRole(role);
    d.threeLoans();
    if (holders)
        QVERIFY(scan(DeskLibrary::Book));
    else
        d.listLoansOf("5");
    // Focus and the three input fields are saved so the click can be shown to change none of them.
    QWidget* focused = d.focused();
    const QStringList fields{d.panel.itemCodeField->text(), d.panel.inventoryField->text(),
                             d.panel.borrowerField->text()};

    QueuedCalls calls;
    d.panel.installEventFilter(&calls);
    // Any target other than "line" or "thumbnail" picks a holder photo.
    QLabel* label = target == "line"        ? d.panel.listLines.at(index)
                    : target == "thumbnail" ? d.panel.thumbnails.at(index)
                                            : d.panel.holderPhotos.at(index);
    click(label);
    ScanTyping::settle();
    QCOMPARE(d.t.prompter.texts(), messages);
    // No queued call means the click scheduled no "Chercher".
    QCOMPARE(calls.count, 0);
    QCOMPARE((QStringList{d.panel.itemCodeField->text(), d.panel.inventoryField->text(),
                          d.panel.borrowerField->text()}),
             fields);
    QVERIFY(d.panel.list->isVisible());
    QCOMPARE(d.focused(), focused);
    // Holder photos carry a pixmap only in the rows that scanned a title with holders, and the
    // click must not clear them.
    QCOMPARE(!d.panel.holderPhotos.first()->pixmap().isNull(), holders); // photos kept
}

// Returning the first of the three loans reorders what the thumbnails show, so the first thumbnail
// now stands for copy third; clicking it must prepare that copy, not the one just returned.
void TestReturnDeskPanel::thumbnailAfterAReturnActsOnTheLoanNowFirst() {
    Desk d;
    d.t.library.setRole(Role::Administrator);
    d.threeLoans();
    QVERIFY(scan("9782253004226")); // Germinal, the first of the three
    QVERIFY(press(Qt::Key_Return));
    QCOMPARE(d.t.item(d.t.lone).NumEmprunteur, 0);
    QVERIFY(d.panel.thumbnails.first()->toolTip().contains("Le Petit Prince"));

    click(d.panel.thumbnails.first());
    ScanTyping::settle();
    QCOMPARE(d.panel.itemCodeField->text(), QString(DeskLibrary::Book));
    QCOMPARE(d.panel.inventoryField->text(), QString::number(d.t.third));
    QCOMPARE(d.focused(), d.panel.returnButton);
    QVERIFY(press(Qt::Key_Return));
    QCOMPARE(d.t.item(d.t.third).NumEmprunteur, 0);
    QCOMPARE(d.t.item(d.t.internal).NumEmprunteur, 5);
    QCOMPARE(d.t.journalLines().size(), 2);
}

void TestReturnDeskPanel::holderLinesAndPhotosChooseTheHolder() {
    Desk d;
    d.t.library.setRole(Role::Administrator);
    d.lend(d.t.second, 7);
    d.lend(d.t.third, 12);
    // Cancel before each scan, so every pass starts from the same listed holders.
    const auto scanTheBook = [&d] {
        d.panel.cancelButton->click();
        QVERIFY(scan(DeskLibrary::Book));
        QVERIFY(d.panel.list->isVisible());
        QCOMPARE(d.panel.listLines.at(2)->text(), QString::fromUtf8("Léa MARTIN CM1"));
    };
    scanTheBook();

    // Nobody's number yet: "Chercher" lists the holders with their numbers and asks for one.
    click(d.panel.listLines.at(0));
    ScanTyping::settle();
    QVERIFY(d.panel.list->isVisible());
    QCOMPARE(d.panel.listLines.at(2)->text(), QString::fromUtf8("12 Léa MARTIN CM1"));
    QCOMPARE(d.focused(), d.panel.borrowerField);
    QVERIFY(d.panel.borrowerField->styleSheet().contains("yellow"));
    QVERIFY(!d.panel.returnButton->isVisible());

    scanTheBook();
    // A holder line clicked while no number is shown only asks for the number and moves focus to
    // Cancel.
    click(d.panel.listLines.at(2));
    ScanTyping::settle();
    QCOMPARE(d.t.prompter.texts(), QStringList{QString::fromUtf8("Numéro emprunteur SVP")});
    QCOMPARE(d.focused(), d.panel.cancelButton);
    QVERIFY(d.panel.list->isVisible());

    // The second photo is the second holder.
    click(d.panel.holderPhotos.at(1));
    QCOMPARE(d.panel.borrowerField->text(), QString("7"));
    ScanTyping::settle();
    QCOMPARE(d.panel.surnameField->text(), QString("ELEVE7"));
    QCOMPARE(d.focused(), d.panel.returnButton);

    // A number typed, then line 1: that holder's copy.
    scanTheBook();
    QVERIFY(scan("12", 0));
    click(d.panel.listLines.at(0));
    ScanTyping::settle();
    QCOMPARE(d.panel.surnameField->text(), QString("MARTIN"));
    QCOMPARE(d.focused(), d.panel.returnButton);
    QCOMPARE(d.t.journal(), QByteArray());
    QVERIFY(press(Qt::Key_Return));
    QCOMPARE(d.t.item(d.t.third).NumEmprunteur, 0);
    QCOMPARE(d.t.item(d.t.first).NumEmprunteur, 3);
    QCOMPARE(d.t.item(d.t.second).NumEmprunteur, 7);
}

// The moc file included below supplies the meta-object code for the Q_OBJECT class declared in
// this source file.
PRETALIS_TEST(TestReturnDeskPanel)
#include "tst_ReturnDeskPanel.moc"
