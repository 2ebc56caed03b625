/*
 * Drives the book-entry panel the way a librarian does. Codes are typed through ScanTyping, and
 * lookups are answered either by a ScriptedLookup or by a real LookupChain aimed at a local HTTP
 * server. Each test then checks what the panel left behind: rows in the item store, lines in
 * Journal.csv, messages shown by the test prompter, field contents and which widget holds focus.
 * The Books fixture gives most tests a shown, focused panel with French texts loaded and a fixed
 * clock. The tests that need a real lookup chain build their own panel in the same steps.
 */
#include "catalogue/BooksPanel.h"
#include "catalogue/LookupChain.h"
#include "catalogue/ScriptedLookup.h"
#include "catalogue/sources/OpenCatalogues.h"
#include "core/TextIds.h"
#include "db/ItemStore.h"
#include "support/Files.h"
#include "support/HttpServer.h"
#include "support/Pictures.h"
#include "support/ScanTyping.h"
#include "support/TestRegistry.h"
#include "support/UiTestLibrary.h"
#include "ui/BarcodeView.h"

#include <QCheckBox>
#include <QClipboard>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

class TestBooksPanel : public QObject {
    Q_OBJECT
private slots:
    void storedTitleIsValidatedAutomatically();
    void handTypedCodesWaitForEnter();
    void validateAndSwitchCards();
    void articleCodeAfterAnUnsavedBook();
    void periodicalIssueNumber();
    void refusedSaveLeavesThePanelAsItWas();
    void offlineListRunsByItself();
    void lookUpNeverFreezesTheWindow();
    void newCodeTakesThePreviousCoverAway();
    void deweyProgram();
};

namespace {
using ScanTyping::scan;

// Members are built in declaration order, so t and lookup exist before panel takes t.library and
// &lookup.
struct Books {
    UiTestLibrary t;
    ScriptedLookup lookup;
    BooksPanel panel{t.library, nullptr, &lookup};
    // Counts the calls to openReturnDesk, which the return-desk card triggers.
    int returnDesk = 0;
    Books() {
        t.library.texts().load(t.paths.path("Languages/francais.txt"));
        // A fixed clock gives journal lines a known date.
        t.clock.set(QDateTime(QDate(2024, 12, 25), QTime(10, 0)));
        panel.openReturnDesk = [this] { ++returnDesk; };
        panel.resize(1000, 800);
        panel.show();
        panel.activateWindow();
        // Only warns on failure. The focus checks in the tests will fail anyway if the window
        // never became active.
        if (!QTest::qWaitForWindowActive(&panel))
            qWarning("the panel did not become active");
        panel.prepare();
        ScanTyping::settle();
    }
    QWidget* focused() const { return QApplication::focusWidget(); }
    QList<Item> rows(const QString& code) { return ItemStore::findByCode(t.db, code); }
    // The heading is the first line. Splitting on '\n' leaves an empty element after the final
    // newline, and removeAll drops it.
    QList<QByteArray> journal() {
        QList<QByteArray> lines = TestFiles::read(t.paths.path("Journal.csv")).split('\n');
        lines.removeFirst(); // the heading
        lines.removeAll(QByteArray());
        return lines;
    }
    // Makes the scripted lookup answer this code with a book holding the given title and a fixed
    // author.
    void knows(const QString& code, const QString& title) {
        NewBook b;
        b.title = title;
        b.author = QString::fromUtf8("Saint-Exupéry");
        lookup.known.insert(code, b);
    }
};
} // namespace

void TestBooksPanel::storedTitleIsValidatedAutomatically() {
    Books b;
    b.t.library.settings().validateAuto = true;
    // Two stored copies numbered 1 and 2, only the second flagged MaxExemplaire.
    for (int i = 1; i <= 2; ++i) {
        Item copy;
        copy.Isbn13 = "9782070612758";
        copy.Titre = "Le Petit Prince";
        copy.Type = "LIVRE";
        copy.NbrExemplaire = i;
        copy.MaxExemplaire = i == 2;
        ItemStore::insert(b.t.db, copy);
    }
    b.panel.prepare();
    QCOMPARE(b.focused(), b.panel.scanField);
    QVERIFY(scan("9782070612758"));
    // Storing happens through the event loop, so the test polls until the third row appears.
    QTRY_COMPARE(b.rows("9782070612758").size(), 3);
    const QList<Item> rows = b.rows("9782070612758");
    // The new copy takes the next number, 3, and the max flag moves to it, leaving the older two
    // unflagged.
    QCOMPARE(rows[2].NbrExemplaire, 3);
    QVERIFY(!rows[0].MaxExemplaire && !rows[1].MaxExemplaire && rows[2].MaxExemplaire);
    QVERIFY(rows[2].IMP_CodeBarres); // another copy: its label is to print
    // One NouveauLivre line, with the clock's date, code and title.
    QCOMPARE(b.journal().size(), 1);
    QVERIFY(
        b.journal().first().startsWith("NouveauLivre;25/12/2024;9782070612758;Le Petit Prince;"));
    // Ready for the next book.
    QCOMPARE(b.panel.titleField->text(), QString());
    QCOMPARE(b.panel.codeField->text(), QString());
    QVERIFY(!b.panel.saveButton->isVisible());
    QCOMPARE(b.focused(), b.panel.scanField);
    QCOMPARE(b.panel.copiesOfTitle->text(), QString("3"));
    QCOMPARE(b.panel.lastNumber->text(), QString::number(rows[2].NumLivre));
    // A title already in the store is copied from there, so the lookup is never asked.
    QVERIFY(b.lookup.codes().isEmpty()); // a stored title is never looked up
}

void TestBooksPanel::handTypedCodesWaitForEnter() {
    Books b;
    // Hyphens typed by hand: nothing happens before Enter, and "-" is never read as "6".
    QVERIFY(scan("978-2-07-061275-8", 0));
    QVERIFY(b.lookup.requests.isEmpty());
    QCOMPARE(b.panel.scanField->text(), QString("978-2-07-061275-8"));
    QVERIFY(ScanTyping::key(Qt::Key_Return, "\r"));
    // The hyphens are removed before the lookup is called.
    QCOMPARE(b.lookup.codes(), QStringList{"9782070612758"});
    // 978 is dropped and the check digit recomputed: 2·10+0·9+7·8+0·7+6·6+1·5+2·4+7·3+5·2 = 156,
    // 156 mod 11 = 2, 11−2 = 9.
    QCOMPARE(b.panel.isbn10Field->text(), QString("2070612759"));
    QCOMPARE(b.panel.barcode->storedText(), QString("9HSMARA*gbchfi+"));
    // Not found: typed by hand, the title field waits.
    QCOMPARE(b.focused(), b.panel.titleField);
    QVERIFY(b.panel.saveButton->isVisible());

    // A scanner on a French layout: thirteen digit-row characters, then Return.
    b.panel.clearButton->click();
    ScanTyping::settle();
    QCOMPARE(b.focused(), b.panel.scanField);
    // The lookup below gets the same thirteen-digit code from these characters as from real
    // digits.
    QVERIFY(scan(QString::fromUtf8("çè_éàèà-&éè(_")));
    QCOMPARE(b.lookup.codes(), (QStringList{"9782070612758", "9782070612758"}));
    // An empty scan field shows the Return was consumed rather than typed into it.
    QCOMPARE(b.panel.scanField->text(), QString()); // the Return was not typed anywhere

    // Thirteen digits typed by hand can still be corrected before anything starts.
    b.panel.clearButton->click();
    ScanTyping::settle();
    QVERIFY(scan("9782070612750", 0));
    QVERIFY(ScanTyping::key(Qt::Key_Backspace));
    // Erasing the wrong thirteenth digit sends nothing, and the count stays at the two earlier
    // requests.
    QCOMPARE(b.lookup.requests.size(), 2);
    QVERIFY(scan("8"));
    // Only the corrected code adds the third request.
    QCOMPARE(b.lookup.requests.size(), 3);
}

void TestBooksPanel::validateAndSwitchCards() {
    Books b;
    b.knows("9782070612758", "Le Petit Prince");
    QVERIFY(scan("9782070612758"));
    QCOMPARE(b.panel.titleField->text(), QString("Le Petit Prince"));
    QCOMPARE(b.focused(), b.panel.scanField);
    // VLIDE is a command card, not a code: it saves the book on screen.
    QVERIFY(scan("VLIDE")); // the save card, and its trailing Return
    QTRY_COMPARE(b.rows("9782070612758").size(), 1);
    // Settling and counting again shows the card's Return did not store the book a second time.
    ScanTyping::settle();
    QCOMPARE(b.rows("9782070612758").size(), 1);
    QCOMPARE(b.t.prompter.texts(), QStringList());
    QCOMPARE(b.panel.scanField->text(), QString());
    QCOMPARE(b.focused(), b.panel.scanField);

    // The return-desk card calls openReturnDesk and is not sent to the lookup, which still has its
    // single code.
    QVERIFY(scan("retpret"));
    QCOMPARE(b.returnDesk, 1);
    QCOMPARE(b.panel.scanField->text(), QString());
    QVERIFY(b.lookup.codes().size() == 1);
}

void TestBooksPanel::articleCodeAfterAnUnsavedBook() {
    Books b;
    b.knows("9782070612758", "Le Petit Prince");
    QVERIFY(scan("9782070612758"));
    // The article code first meets a book that was found but not saved, so B6 asks before it is
    // dropped.
    b.t.prompter.answer(false); // B6: Cancel keeps the book on screen
    QVERIFY(scan("B00EXAMPLE"));
    QCOMPARE(b.t.prompter.texts(), QStringList{b.t.library.texts().b(B6)});
    QCOMPARE(b.panel.titleField->text(), QString("Le Petit Prince"));
    // Even when Cancel keeps the book, the scanned code is cleared from the scan field.
    QCOMPARE(b.panel.scanField->text(), QString());
    b.t.prompter.answer(true); // OK: it goes
    QVERIFY(scan("B00EXAMPLE"));
    QCOMPARE(b.panel.codeField->text(), QString("B00EXAMPLE"));
    // An article code fills both code fields with itself and sets the binding to EBOOK.
    QCOMPARE(b.panel.isbn10Field->text(), QString("B00EXAMPLE"));
    QCOMPARE(b.panel.bindingField->text(), QString("EBOOK"));
    QCOMPARE(b.panel.titleField->text(), QString());
    QCOMPARE(b.panel.authorField->text(), QString());
    QCOMPARE(b.focused(), b.panel.titleField);
    QVERIFY(b.rows("9782070612758").isEmpty()); // discarded, never stored
}

void TestBooksPanel::periodicalIssueNumber() {
    Books b;
    // For this code the panel shows A20 and opens the issue box instead of looking the code up.
    QVERIFY(scan("3781234567893"));
    QCOMPARE(b.t.prompter.texts(), QStringList{b.t.library.texts().a(A20)});
    QVERIFY(b.panel.issueBox->isVisible());
    QCOMPARE(b.focused(), b.panel.issueField);
    // An empty number is refused: the box stays open and the field turns yellow.
    QVERIFY(ScanTyping::press(Qt::Key_Return)); // "OK" with no number: the box stays
    QVERIFY(b.panel.issueBox->isVisible());
    QVERIFY(b.panel.issueField->styleSheet().contains("yellow"));
    QVERIFY(scan("7"));
    QVERIFY(!b.panel.issueBox->isVisible());
    // The number is zero-padded to five digits between stars: 7 becomes *00007*.
    QCOMPARE(b.panel.isbn10Field->text(), QString("*00007*"));
    QCOMPARE(b.focused(), b.panel.titleField);
    QVERIFY(b.panel.saveButton->isVisible());
}

void TestBooksPanel::refusedSaveLeavesThePanelAsItWas() {
    Books b;
    QVERIFY(scan("9780000000002"));
    b.panel.titleField->setText("Un livre de la classe");
    // Zero copies makes the save fail. A245 is shown with the refused value appended, and nothing
    // changes.
    b.panel.copiesField->setText("0");
    b.panel.saveButton->click();
    ScanTyping::settle();
    QCOMPARE(b.t.prompter.texts(), QStringList{b.t.library.texts().a(A245) + "0"});
    QVERIFY(b.rows("9780000000002").isEmpty());
    QCOMPARE(b.journal().size(), 0);
    QCOMPARE(b.panel.titleField->text(), QString("Un livre de la classe"));
    QCOMPARE(b.panel.codeField->text(), QString("9780000000002"));
    QVERIFY(b.panel.saveButton->isVisible());

    // No title: the field turns red, and the empty scan field too.
    b.panel.titleField->clear();
    b.panel.copiesField->setText("1");
    b.panel.saveButton->click();
    ScanTyping::settle();
    QVERIFY(b.panel.titleField->styleSheet().contains("red"));
    QVERIFY(b.panel.scanField->styleSheet().contains("red"));
    QVERIFY(b.rows("9780000000002").isEmpty());
}

void TestBooksPanel::offlineListRunsByItself() {
    Books b;
    b.t.library.settings().validateAuto = true;
    Item held;
    held.Isbn13 = "9782253004226";
    held.Titre = "Germinal";
    held.Type = "LIVRE";
    ItemStore::insert(b.t.db, held);
    b.knows("9782070612758", "Le Petit Prince");
    // From the end: a held title, one a source finds, one nobody knows.
    QVERIFY(TestFiles::write(b.t.paths.path("hors_connexion.csv"),
                             "9780000000002\r\n9782070612758\r\n9782253004226\r\n"));
    QVERIFY(b.panel.importList());
    QCOMPARE(b.panel.scanField->text(), QString("9782253004226"));
    QVERIFY(b.panel.nextButton->isVisible());
    // One Return runs the whole list. The held title gets another copy, the found one is stored,
    // and the run stops on the code nobody knows.
    QVERIFY(ScanTyping::press(Qt::Key_Return)); // the only key pressed
    QTRY_COMPARE(b.panel.codeField->text(), QString("9780000000002"));
    QCOMPARE(b.rows("9782253004226").size(), 2);
    QCOMPARE(b.rows("9782070612758").size(), 1);
    QCOMPARE(b.focused(), b.panel.titleField); // waits for the unknown book to be typed
    QVERIFY(!b.panel.nextButton->isVisible());
    // Every line taken from the list is removed, so the file ends empty.
    QCOMPARE(TestFiles::read(b.t.paths.path("hors_connexion.csv")), QByteArray());
}

void TestBooksPanel::lookUpNeverFreezesTheWindow() {
    UiTestLibrary t;
    t.library.texts().load(t.paths.path("Languages/francais.txt"));
    HttpServer server;
    Settings& settings = t.library.settings();
    settings.sourceAddresses.insert("Bnf", server.base());
    settings.setSource("BnFSRUbool", true);
    // The route is built from the same address function the source uses, so the served path and
    // query match its request byte for byte.
    const QUrl asked = OpenCatalogues::Bnf::address(server.base(), {"9782070612758", "2070612759"});
    HttpServer::Route slow(200, "<xml/>");
    // With five seconds of delay the request is still pending during every check below, until Stop
    // is pressed.
    slow.delayMs = 5000; // a source that takes its time
    server.route(asked.path(QUrl::FullyEncoded) + "?" + asked.query(QUrl::FullyEncoded), slow);
    LookupChain chain(t.library);
    BooksPanel panel(t.library, nullptr, &chain);
    panel.resize(1000, 800);
    panel.show();
    panel.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&panel));
    panel.prepare();

    int ticks = 0;
    QTimer timer;
    // Counts 50 ms ticks. They only fire while the event loop runs, so they measure whether the
    // window stays responsive.
    QObject::connect(&timer, &QTimer::timeout, [&] { ++ticks; });
    timer.start(50);
    QVERIFY(scan("9782070612758"));
    QVERIFY(panel.waitPanel->isVisible());
    QCOMPARE(panel.waitStatus->text(), QString("BnF data"));
    QTest::qWait(500);
    // The window kept its pace (10 ticks in a quiet machine; a blocked one would give none).
    QVERIFY2(ticks >= 5, qPrintable(QString::number(ticks)));
    // A second scan meanwhile is not taken.
    QVERIFY(scan("9782253004226"));
    QCOMPARE(server.log().size(), 1);
    QCOMPARE(panel.codeField->text(), QString("9782070612758"));

    QElapsedTimer clock;
    clock.start();
    // Stop must end the wait within a second, far sooner than the five-second reply.
    panel.stopButton->click();
    QTRY_VERIFY_WITH_TIMEOUT(!panel.waitPanel->isVisible(), 1000);
    QVERIFY(clock.elapsed() < 1000);
    // A stopped lookup counts as not found. B5 is shown, the code is appended to
    // Isbn_non_trouves.csv and focus returns to scanning.
    QCOMPARE(t.prompter.texts(), QStringList{t.library.texts().b(B5)});
    QCOMPARE(TestFiles::read(t.paths.path("Isbn_non_trouves.csv")),
             QByteArray("9782070612758\r\n"));
    QCOMPARE(QApplication::focusWidget(), panel.scanField);
}

void TestBooksPanel::newCodeTakesThePreviousCoverAway() {
    UiTestLibrary t;
    t.library.texts().load(t.paths.path("Languages/francais.txt"));
    Item held;
    held.Isbn13 = "9782253004226";
    held.Titre = "Germinal";
    held.Type = "LIVRE";
    ItemStore::insert(t.db, held);
    QVERIFY(
        TestFiles::write(t.paths.path("livres/Jaquettes/9782253004226.jpg"), TestPictures::jpeg()));
    LookupChain chain(t.library);
    // With no source the lookup ends at once, so B5 follows B6 without waiting.
    chain.useOnly({}); // no source: "Livre introuvable" comes at once
    BooksPanel panel(t.library, nullptr, &chain);
    panel.resize(1000, 800);
    panel.show();
    panel.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&panel));
    panel.prepare();
    // The panel keeps the path of the shown picture in the cover's "picture" property.
    const auto shownCover = [&] { return panel.cover->property("picture").toString(); };
    QVERIFY(scan("9782253004226"));
    QVERIFY2(shownCover().contains("9782253004226.jpg"), qPrintable(shownCover()));
    QVERIFY(!panel.cover->pixmap().isNull());

    QStringList seen; // the cover beside each message
    // Records the cover shown at the moment each message appears.
    t.prompter.onShow = [&] { seen << shownCover(); };
    t.prompter.answer(true); // B6: the stored title on screen may go
    QVERIFY(scan("9780000000002"));
    QCOMPARE(t.prompter.texts(), (QStringList{t.library.texts().b(B6), t.library.texts().b(B5)}));
    // The placeholder is already in place when B5 appears, not only after it closes.
    QVERIFY2(seen.last().contains("No_picture.jpg"), qPrintable(seen.last()));
    QVERIFY(shownCover().contains("No_picture.jpg"));
}

void TestBooksPanel::deweyProgram() {
    Books b;
    b.panel.deweyField->setText("843");
    // With no program set the message names the [Programmes] section and the field keeps its
    // value.
    b.panel.deweyButton->click(); // none set: said, and the field kept
    QVERIFY(b.t.prompter.texts().last().contains("[Programmes]"));
    QCOMPARE(b.panel.deweyField->text(), QString("843"));
    b.t.library.settings().deweyProgram = "/opt/classor/classor";
    // The clipboard is filled while the message is shown, the way the external program would
    // answer.
    b.t.prompter.onShow = [] { QGuiApplication::clipboard()->setText(" 523.1 "); };
    b.panel.deweyButton->click();
    QCOMPARE(b.t.opener.programs, QList<QStringList>{{"/opt/classor/classor"}});
    QCOMPARE(b.t.prompter.texts().last(), QString("La réponse dans le Clipboard"));
    // The clipboard text is trimmed before it replaces the field.
    QCOMPARE(b.panel.deweyField->text(), QString("523.1"));
}

PRETALIS_TEST(TestBooksPanel)
#include "tst_BooksPanel.moc"
