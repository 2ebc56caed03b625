#include "catalogue/NewBookEntry.h"
#include "catalogue/ScriptedLookup.h"
#include "core/TextIds.h"
#include "db/ItemStore.h"
#include "support/Files.h"
#include "support/TestLibrary.h"
#include "support/TestRegistry.h"

#include <QtTest>

class TestNewBookEntry : public QObject {
    Q_OBJECT
private slots:
    void scansReachTheLookUpPrepared_data();
    void scansReachTheLookUpPrepared();
    void notFoundWaitsForTheBookToBeTyped();
    void shortCodesAreLookedUpAmongStoredItems();
    void unsavedBookBeforeAnArticleCode();
    void periodicalIssue();
    void stopEndsAsNotFound();
    void offlineListRunsToTheFirstUnknownCode();
    void cancelledNextKeepsTheListCode();
    void loanDeskReturn();
    void lateAnswers();
    void listLinesOfEveryKind();
};

namespace {
using Next = NewBookEntry::Next;

struct Entry : TestLibrary {
    ScriptedLookup lookup;
    NewBookEntry entry{library, lookup};
    QList<Next> nexts;
    Entry() {
        library.texts().load(paths.path("Languages/francais.txt"));
        clock.set(QDateTime(QDate(2024, 12, 25), QTime(10, 0)));
        entry.setListener([this](Next n) { nexts << n; });
        entry.open();
    }
    NewBookEntry::State& s() { return entry.state(); }
    void scan(const QString& code) {
        s().scan = code;
        QVERIFY(entry.key(true));
    }
    void store(const QString& code, const QString& title, int copies) {
        for (int i = 0; i < copies; ++i) {
            Item item;
            item.Isbn13 = code;
            item.Titre = title;
            item.Type = "LIVRE";
            item.NbrExemplaire = i + 1;
            ItemStore::insert(db, item);
        }
    }
    // What the panel does with the steps that follow, until none is left.
    void run(Next next) {
        while (next != Next::Nothing) {
            nexts.clear();
            Next after = Next::Nothing;
            if (next == Next::Save)
                after = entry.save();
            else if (next == Next::NextIsbn)
                entry.nextIsbn();
            else
                return;
            if (after == Next::Nothing && !nexts.isEmpty())
                after = nexts.last();
            next = after;
        }
    }
    int rows() { return db.scalar("SELECT COUNT(*) FROM Table1").toInt(); }
};
} // namespace

void TestNewBookEntry::scansReachTheLookUpPrepared_data() {
    QTest::addColumn<QString>("typed");
    QTest::newRow("ISBN-10") << "2070612759";
    QTest::newRow("wrong check digit") << "9782070612750";
    QTest::newRow("hyphens") << "978-2-07-061275-8";
    QTest::newRow("French keyboard row") << QString::fromUtf8("çè_éàèà-&éè(_");
}

void TestNewBookEntry::scansReachTheLookUpPrepared() {
    QFETCH(QString, typed);
    Entry t;
    t.scan(typed);
    QCOMPARE(t.lookup.codes(), QStringList{"9782070612758"});
    QCOMPARE(t.lookup.requests.first().kind, BookLookup::Kind::Book);
    QCOMPARE(t.s().book.code, QString("9782070612758"));
    QCOMPARE(t.s().book.isbn10, QString("2070612759"));
    QCOMPARE(t.s().book.barcode, QString("9HSMARA*gbchfi+"));
    QCOMPARE(t.s().scan, QString());
}

void TestNewBookEntry::notFoundWaitsForTheBookToBeTyped() {
    Entry t;
    t.library.settings().validateAuto = true;
    t.scan("9782070612758");
    const NewBookEntry::State& s = t.s();
    QVERIFY(!t.entry.found());
    QCOMPARE(s.book.code, QString("9782070612758"));
    QVERIFY(s.saveShown && s.clearShown && s.editShown);
    QCOMPARE(s.focus, NewBookEntry::Focus::Title);
    QCOMPARE(s.cover.name, QString("No_picture.jpg"));
    QVERIFY(!t.nexts.contains(Next::Save)); // nothing to validate yet
    QCOMPARE(t.prompter.texts(), QStringList());
    // When the sources did not ask for the title (B5), the scan field waits for the next code.
    t.lookup.askTitle = false;
    t.scan("9782253004226");
    QCOMPARE(t.s().focus, NewBookEntry::Focus::Scan);
    QCOMPARE(t.s().book.code, QString("9782253004226"));

    // A code that cannot be converted is told, and nothing is asked.
    t.s().book.title.clear();
    t.scan("97820706X2758");
    QCOMPARE(t.prompter.texts(), QStringList{t.library.texts().a(A244) + "97820706X2758"});
    QCOMPARE(t.lookup.requests.size(), 2);
    // Enter on an empty field does nothing.
    t.s().scan = "  ";
    QVERIFY(t.entry.key(true));
    QCOMPARE(t.lookup.requests.size(), 2);
}

void TestNewBookEntry::shortCodesAreLookedUpAmongStoredItems() {
    Entry t;
    t.store("00042", "Cahier de sciences", 1);
    t.scan("00042");
    QCOMPARE(t.prompter.texts(), QStringList{t.library.texts().a(A18)});
    QCOMPARE(t.s().book.title, QString("Cahier de sciences"));
    QCOMPARE(t.s().copiesOfTitle, QString("1"));
    QVERIFY(t.s().saveShown);
    t.s().book.title.clear();
    t.scan("123");
    QCOMPARE(t.prompter.texts().last(), t.library.texts().a(A17));
    QCOMPARE(t.s().scan, QString());
    QVERIFY(t.lookup.requests.isEmpty()); // never asked of the sources
}

void TestNewBookEntry::unsavedBookBeforeAnArticleCode() {
    Entry t;
    t.s().book.title = "Un livre pas encore enregistré";
    t.s().book.summary = "Son résumé";
    t.prompter.answer(false); // B6: Cancel
    t.scan("b00example");
    QCOMPARE(t.prompter.messages().first().caption, t.library.texts().b(B7));
    QCOMPARE(t.s().book.title, QString::fromUtf8("Un livre pas encore enregistré"));
    QCOMPARE(t.s().scan, QString());
    QVERIFY(t.lookup.requests.isEmpty());

    t.prompter.answer(true); // OK: the book on screen goes
    t.scan("b00example");
    const NewBook& b = t.s().book;
    QCOMPARE(b.code, QString("B00EXAMPLE"));
    QCOMPARE(b.isbn10, QString("B00EXAMPLE"));
    QCOMPARE(b.binding, QString("EBOOK"));
    QCOMPARE(b.title, QString());
    QCOMPARE(b.summary, QString()); // not left to the next book
    QCOMPARE(t.lookup.requests.last().kind, BookLookup::Kind::Article);
    QCOMPARE(t.s().focus, NewBookEntry::Focus::Title);
    // Typed, then stored as an electronic book.
    t.s().book.title = "Un livre électronique";
    QCOMPARE(t.entry.save(), Next::Nothing);
    const Item stored = ItemStore::findByCode(t.db, "B00EXAMPLE").first();
    QCOMPARE(stored.CodeBarres, QString("*B00EXAMPLE*"));
    QCOMPARE(stored.Pages, QString("EBOOK"));
}

void TestNewBookEntry::periodicalIssue() {
    Entry t;
    t.scan("3781234567893");
    QCOMPARE(t.prompter.texts(), QStringList{t.library.texts().a(A20)}); // not held yet
    QVERIFY(t.s().issueBoxShown);
    QCOMPARE(t.s().focus, NewBookEntry::Focus::Issue);
    t.entry.issueOk(); // no number yet: the box stays
    QVERIFY(t.s().issueBoxShown && t.s().issueYellow);
    QVERIFY(t.lookup.requests.isEmpty());
    t.s().book.issue = "7";
    t.entry.issueOk();
    QVERIFY(!t.s().issueBoxShown);
    QCOMPARE(t.s().book.isbn10, QString("*00007*"));
    QCOMPARE(t.lookup.requests.last().kind, BookLookup::Kind::Issue);
    QCOMPARE(t.lookup.requests.last().issue, QString("00007"));
    QCOMPARE(t.s().focus, NewBookEntry::Focus::Title);
    t.s().book.title = "Wapiti";
    t.entry.save();
    const Item stored = ItemStore::findByCode(t.db, "3781234567893").first();
    QCOMPARE(stored.Isbn10, QString("*00007*"));
    QCOMPARE(stored.Images, QString("3781234567893_00007.jpg"));
    QVERIFY(stored.IMP_CodeBarres);

    // The next issue of a held periodical shows its record, issue number still to give.
    t.scan("3781234567893");
    QCOMPARE(t.s().book.title, QString("Wapiti"));
    QCOMPARE(t.s().book.isbn10, QString());
    QCOMPARE(t.s().copiesOfTitle, QString("1"));
    t.s().book.issue = "8";
    t.entry.issueOk();
    QCOMPARE(t.s().focus, NewBookEntry::Focus::Scan); // the box's field is hidden now
}

void TestNewBookEntry::stopEndsAsNotFound() {
    Entry t;
    t.lookup.deferred = true;
    NewBook known;
    known.title = "Le Petit Prince";
    t.lookup.known.insert("9782070612758", known);
    t.scan("9782070612758");
    QVERIFY(t.entry.busy());
    t.s().scan = "9782253004226";
    QVERIFY(t.entry.key(true)); // a scan while the sources are asked is not taken
    QCOMPARE(t.lookup.requests.size(), 1);
    t.entry.stopSearch();
    QCOMPARE(t.lookup.stops, 1);
    t.lookup.answer(); // the source had found it, but the user stopped the search
    QVERIFY(!t.entry.busy() && !t.entry.found());
    QCOMPARE(t.s().book.title, QString());
    QCOMPARE(t.nexts, QList<Next>{Next::Nothing});

    // The clear button during a look-up: cancelled, and its late answer changes nothing.
    t.scan("9782070612758");
    QVERIFY(t.entry.busy());
    t.entry.clear();
    QCOMPARE(t.lookup.cancels, 1);
    QVERIFY(!t.entry.busy());
    t.lookup.answer();
    QCOMPARE(t.s().book.title, QString());
    QCOMPARE(t.s().book.code, QString());

    // The stop was for that search only: the next book a source finds is found.
    t.entry.stopSearch();
    t.scan("9782070612758");
    t.lookup.answer();
    QVERIFY(t.entry.found());
    QCOMPARE(t.s().book.title, QString("Le Petit Prince"));
}

void TestNewBookEntry::offlineListRunsToTheFirstUnknownCode() {
    Entry t;
    t.library.settings().validateAuto = true;
    t.store("9782253004226", "Germinal", 2);
    NewBook found;
    found.title = "Le Petit Prince";
    found.author = QString::fromUtf8("Saint-Exupéry");
    t.lookup.known.insert("9782070612758", found);
    QVERIFY(!t.entry.importList()); // no list yet: told, and nothing changes
    QVERIFY(t.prompter.texts().last().contains("hors_connexion.csv"));
    QVERIFY(!t.entry.offlineMode());
    // From the end: the stored code, the found one, then an unknown one.
    QVERIFY(TestFiles::write(t.paths.path("hors_connexion.csv"),
                             "9780000000002\r\n9782070612758\r\n9782253004226\r\n"));
    QVERIFY(t.entry.importList());
    QCOMPARE(t.s().scan, QString("9782253004226"));
    QVERIFY(t.s().nextShown);
    QVERIFY(t.entry.offlineMode());
    t.nexts.clear();
    t.scan(t.s().scan); // Enter
    t.run(t.nexts.value(0, Next::Nothing));

    QCOMPARE(ItemStore::findByCode(t.db, "9782253004226").size(), 3);
    QCOMPARE(ItemStore::findByCode(t.db, "9782070612758").size(), 1);
    QCOMPARE(t.lookup.codes(), (QStringList{"9782070612758", "9780000000002"}));
    // The unknown code waits to be typed, and the run stops there.
    QCOMPARE(t.s().book.code, QString("9780000000002"));
    QCOMPARE(t.rows(), 4);
    QVERIFY(!t.s().nextShown);
    QCOMPARE(TestFiles::read(t.paths.path("hors_connexion.csv")), QByteArray());
}

void TestNewBookEntry::cancelledNextKeepsTheListCode() {
    Entry t;
    QVERIFY(
        TestFiles::write(t.paths.path("hors_connexion.csv"), "9782253004226\r\n9782070612758\r\n"));
    t.entry.importList();
    t.s().book.title = "Un livre pas encore enregistré";
    t.prompter.answer(false); // B6: Cancel
    t.entry.nextIsbn();
    QCOMPARE(t.prompter.texts(), QStringList{t.library.texts().b(B6)});
    QCOMPARE(TestFiles::read(t.paths.path("hors_connexion.csv")),
             QByteArray("9782253004226\r\n9782070612758\r\n"));
    QVERIFY(t.s().nextShown);
    t.prompter.answer(true); // OK: the code is taken, and not asked about twice
    t.entry.nextIsbn();
    QCOMPARE(t.prompter.texts().size(), 2);
    QCOMPARE(t.lookup.codes(), QStringList{"9782253004226"});
}

void TestNewBookEntry::loanDeskReturn() {
    Entry t;
    t.entry.catalogueForLoanDesk("9780000000002");
    QVERIFY(t.entry.loanDeskReturn());
    QCOMPARE(t.s().book.code, QString("9780000000002"));
    QCOMPARE(t.entry.save(), Next::Nothing); // no title yet: refused, the way back kept
    QVERIFY(t.s().titleRed);
    QVERIFY(t.entry.loanDeskReturn());
    t.s().book.title = "Un livre de la classe";
    QCOMPARE(t.entry.save(), Next::LoanDesk);
    QCOMPARE(t.entry.returnedCode(), QString("9780000000002"));
    QVERIFY(!t.entry.loanDeskReturn());

    // Another panel opened in between: the save stays here.
    t.entry.catalogueForLoanDesk("9782070612758");
    t.entry.leaveLoanDeskReturn();
    t.s().book.title = "Le Petit Prince";
    QCOMPARE(t.entry.save(), Next::Nothing);
}

void TestNewBookEntry::lateAnswers() {
    NewBook known;
    known.title = "Le Petit Prince";
    {
        Entry t;
        t.lookup.deferred = true;
        t.lookup.known.insert("9782070612758", known);
        int reads = 0;
        t.entry.setReader([&] {
            ++reads;
            t.s().book.copies = "4"; // typed while the sources were asked
        });
        t.scan("9782070612758");
        QCOMPARE(reads, 0); // not while the request is made
        t.lookup.answer();
        QCOMPARE(reads, 1);
        QCOMPARE(t.s().book.copies, QString("4"));
        QCOMPARE(t.s().book.title, QString("Le Petit Prince"));

        // The loan desk's code is not taken while another book is looked up.
        t.s().book.title.clear();
        t.scan("9782253004226");
        t.entry.catalogueForLoanDesk("9780000000002");
        QVERIFY(!t.entry.loanDeskReturn());
        QVERIFY(t.prompter.texts().last().contains("9780000000002"));
        QCOMPARE(t.lookup.requests.size(), 2);
    }
    // The entry went away with its request pending: the answer goes nowhere.
    ScriptedLookup lookup;
    lookup.deferred = true;
    {
        TestLibrary t;
        NewBookEntry entry(t.library, lookup);
        entry.state().scan = "9782070612758";
        entry.key(true);
    }
    QCOMPARE(lookup.stops, 1);
    lookup.answer();
}

void TestNewBookEntry::listLinesOfEveryKind() {
    Entry t;
    // From the end: an article code, then an ISBN alone at the top.
    QVERIFY(
        TestFiles::write(t.paths.path("hors_connexion.csv"), "9782253004226\r\nB00EXAMPLE\r\n"));
    QVERIFY(t.entry.importList());
    t.scan(t.s().scan);
    QCOMPARE(t.s().book.binding, QString("EBOOK"));
    QVERIFY(t.s().nextShown); // the list goes on after an electronic book
    QCOMPARE(TestFiles::read(t.paths.path("hors_connexion.csv")),
             QByteArray("9782253004226\r\n\r\n"));
    t.s().book.title = "Un livre électronique";
    t.entry.save();
    QVERIFY(t.s().nextShown);
    t.entry.nextIsbn();
    QVERIFY(!t.s().nextShown);
    QCOMPARE(TestFiles::read(t.paths.path("hors_connexion.csv")), QByteArray());

    // A list of one code: scanned, it leaves the file.
    QVERIFY(TestFiles::write(t.paths.path("hors_connexion.csv"), "9782070612758\r\n"));
    QVERIFY(t.entry.importList());
    QVERIFY(!t.s().nextShown);
    t.s().book.title.clear();
    t.scan(t.s().scan);
    QCOMPARE(TestFiles::read(t.paths.path("hors_connexion.csv")), QByteArray());
}

PRETALIS_TEST(TestNewBookEntry)
#include "tst_NewBookEntry.moc"
