/*
 * Tests LoanStore on a Shelf fixture with one free copy and one borrower. Borrower counters stored
 * as NULL, empty or blank text count as 0. A loan fills in the copy's holder fields and a return
 * clears them. Refused loans and returns write nothing and queue no journal line. A journal line
 * is queued in JournalEnAttente inside the caller's transaction, and a JournalQueue flush appends
 * it exactly once. endAllLoans clears every copy. A scan of the sources allows a copy's holder to
 * be written only from LoanStore.cpp.
 */
#include "core/AppPaths.h"
#include "db/BorrowerStore.h"
#include "db/ItemStore.h"
#include "db/JournalQueue.h"
#include "db/LoanStore.h"
#include "db/Transaction.h"
#include "support/Files.h"
#include "support/TestLibrary.h"
#include "support/TestRegistry.h"

#include <QDirIterator>
#include <QRegularExpression>
#include <QtTest>

namespace {
// A free copy and a borrower with a mail address.
struct Shelf {
    // Each Shelf owns its own TestLibrary, so each test starts from a fresh base.
    TestLibrary t;
    qint64 copy = 0, borrower = 0;

    Shelf() {
        Item item;
        item.Titre = "Le Petit Prince";
        item.Isbn13 = "9782070612758";
        item.Empruntable = true;
        copy = ItemStore::insert(t.db, item);
        Borrower b;
        b.EmpNom = "MARTIN";
        b.EmpPrenom = QString::fromUtf8("Léa");
        b.Classe = "CM1";
        // lend copies this address onto the item.
        b.Mail = "lea@example.org";
        borrower = BorrowerStore::insert(t.db, b);
    }

    QString journalPath() const { return t.paths.path(AppPaths::Journal); }

    // Builds a loan of the shelf's copy to its borrower, from 5 to 12 March 2024, with count
    // "00001". Tests change fields of it to provoke refusals.
    LoanStore::Loan loan() const {
        LoanStore::Loan l;
        l.copy = copy;
        l.borrower = borrower;
        l.surname = "MARTIN";
        l.firstName = QString::fromUtf8("Léa");
        l.classe = "CM1";
        l.lent = QDate(2024, 3, 5);
        l.due = QDate(2024, 3, 12);
        l.timesLent = "00001";
        return l;
    }

    // The counters as stored, NULL shown as "NULL".
    QString counters() {
        // COALESCE turns NULL into the text 'NULL', so the result shows it. "8/7", for example,
        // means 8 loans in total and 7 in progress.
        QSqlQuery q = t.db.exec("SELECT COALESCE(NbrEmpruntsTotal, 'NULL'), "
                                "COALESCE(NbrEmpruntsEnCours, 'NULL') FROM Emprunteurs "
                                "WHERE NumEmprunteur = ?",
                                {borrower});
        q.next();
        return q.value(0).toString() + '/' + q.value(1).toString();
    }

    QList<QByteArray> journalLines() {
        // The file is split on '\n'. The first piece is the heading, and empty pieces such as the
        // one after the final newline are dropped. Each line keeps its trailing '\r'.
        QList<QByteArray> lines = TestFiles::read(journalPath()).split('\n');
        if (!lines.isEmpty())
            lines.removeFirst(); // the heading
        lines.removeAll(QByteArray());
        return lines;
    }

    int waiting() { return t.db.scalar("SELECT COUNT(*) FROM JournalEnAttente").toInt(); }
};

// The ten fields of a loan line. journalLineIsPartOfTheChange expects them joined by ';' and ended
// by '\r'.
const QStringList kLine = {"Sortie", "05/03/2024", "9782070612758", "Le Petit Prince []",
                           "Auteur", "MARTIN",     "Lea",           "CM1",
                           "1",      "Roman"};
} // namespace

class TestLoanStore : public QObject {
    Q_OBJECT
private slots:
    void countersAreReadAsNumbers_data();
    void countersAreReadAsNumbers();
    void loanTakesTheBorrowersMailAndReturnKeepsIt();
    void refusedLoanOrReturnWritesNothing();
    void journalLineIsPartOfTheChange();
    void borrowerResetEndsEveryLoan();
    void noOtherCodeLendsOrGivesBack();
};

void TestLoanStore::countersAreReadAsNumbers_data() {
    QTest::addColumn<QString>("stored"); // SQL literal, for both counters
    QTest::addColumn<QString>("afterLoan");
    QTest::addColumn<QString>("afterReturn");
    // NULL, '' and ' ' all count as 0, so a loan gives 1/1 and a return 1/0. From 7, the total
    // only grows (8/8, then 8/7), while the in-progress count falls back.
    QTest::newRow("NULL") << "NULL"
                          << "1/1"
                          << "1/0";
    QTest::newRow("empty") << "''"
                           << "1/1"
                           << "1/0";
    QTest::newRow("7") << "7"
                       << "8/8"
                       << "8/7";
    QTest::newRow("blank") << "' '"
                           << "1/1"
                           << "1/0";
}

void TestLoanStore::countersAreReadAsNumbers() {
    QFETCH(QString, stored);
    QFETCH(QString, afterLoan);
    QFETCH(QString, afterReturn);
    Shelf s;
    // stored is pasted into the SQL as a literal, so NULL and the quoted texts reach both columns
    // exactly as listed.
    s.t.db.exec(QString("UPDATE Emprunteurs SET NbrEmpruntsTotal = %1, NbrEmpruntsEnCours = %1")
                    .arg(stored));
    LoanStore store(s.t.db, s.journalPath());
    QCOMPARE(store.lend(s.loan()), LoanStore::Lent::Done);
    QCOMPARE(s.counters(), afterLoan);
    QVERIFY(store.giveBack(s.copy, s.borrower));
    QCOMPARE(s.counters(), afterReturn);
}

void TestLoanStore::loanTakesTheBorrowersMailAndReturnKeepsIt() {
    Shelf s;
    LoanStore store(s.t.db, s.journalPath());
    QCOMPARE(store.lend(s.loan()), LoanStore::Lent::Done);
    Item lent = *ItemStore::find(s.t.db, s.copy);
    QCOMPARE(lent.EmpNom, QString("MARTIN"));
    QCOMPARE(lent.NumEmprunteur, s.borrower);
    QCOMPARE(lent.DateEmprunt, QDate(2024, 3, 5));
    QCOMPARE(lent.DateRetour, QDate(2024, 3, 12));
    QCOMPARE(lent.NbreFoisEmprunte, QString("00001"));
    // Photo_rangement takes the borrower's mail at loan time and keeps it after the return.
    QCOMPARE(lent.Photo_rangement, QString("lea@example.org")); // the reminders read it
    // After a loan, the borrower's NumINE holds the loan date as dd/MM/yyyy text.
    QCOMPARE(BorrowerStore::find(s.t.db, s.borrower)->NumINE, QString("05/03/2024"));

    QVERIFY(store.giveBack(s.copy, s.borrower));
    const Item back = *ItemStore::find(s.t.db, s.copy);
    // The return clears the holder's number, name and dates but leaves the loan count alone.
    QCOMPARE(back.NumEmprunteur, 0);
    QCOMPARE(back.EmpNom, QString());
    QVERIFY(!back.DateEmprunt.isValid() && !back.DateRetour.isValid());
    QCOMPARE(back.Photo_rangement, QString("lea@example.org"));
    QCOMPARE(back.NbreFoisEmprunte, QString("00001"));
}

void TestLoanStore::refusedLoanOrReturnWritesNothing() {
    Shelf s;
    LoanStore store(s.t.db, s.journalPath());
    LoanStore::Loan stranger = s.loan();
    // Shelf never inserted borrower 99, so the loan is refused and the copy stays free.
    stranger.borrower = 99;
    QCOMPARE(store.lend(stranger, kLine), LoanStore::Lent::UnknownBorrower);
    QCOMPARE(ItemStore::find(s.t.db, s.copy)->NumEmprunteur, 0);

    QCOMPARE(store.lend(s.loan()), LoanStore::Lent::Done);
    const QString counters = s.counters();
    // Lending the copy again is refused as CopyTaken, and the counters do not move.
    QCOMPARE(store.lend(s.loan(), kLine), LoanStore::Lent::CopyTaken);
    QCOMPARE(s.counters(), counters);
    QVERIFY(!store.giveBack(s.copy, 99, kLine)); // held by someone else
    QCOMPARE(ItemStore::find(s.t.db, s.copy)->NumEmprunteur, s.borrower);
    QCOMPARE(s.counters(), counters);
    // Neither refused call queued kLine.
    QCOMPARE(s.waiting(), 0); // no line for what was refused
}

void TestLoanStore::journalLineIsPartOfTheChange() {
    Shelf s;
    {
        LoanStore store(s.t.db, s.journalPath());
        // Destroyed at the end of the scope without commit.
        Transaction undone(s.t.db);
        QCOMPARE(store.lend(s.loan(), kLine), LoanStore::Lent::Done);
    } // rolled back: neither the loan nor its line
    QCOMPARE(ItemStore::find(s.t.db, s.copy)->NumEmprunteur, 0);
    QCOMPARE(s.waiting(), 0);

    {
        // Killed right after the commit: the loan is stored, its line waits in the database.
        LoanStore store(s.t.db, s.journalPath());
        Transaction transaction(s.t.db);
        QCOMPARE(store.lend(s.loan(), kLine), LoanStore::Lent::Done);
        transaction.commit();
    }
    // The commit stored the loan and its queued line, but no journal file exists yet: lend only
    // queues.
    QVERIFY(!QFile::exists(s.journalPath()));
    QCOMPARE(s.waiting(), 1);

    // The next start appends it, once.
    QVERIFY(JournalQueue(s.t.db, s.journalPath()).flush());
    // The second flush finds nothing waiting, so the line appears once.
    QVERIFY(JournalQueue(s.t.db, s.journalPath()).flush());
    QCOMPARE(s.journalLines(),
             QList<QByteArray>{"Sortie;05/03/2024;9782070612758;Le Petit Prince [];Auteur;"
                               "MARTIN;Lea;CM1;1;Roman\r"});
    QCOMPARE(s.waiting(), 0);

    // A return's line follows it.
    LoanStore store(s.t.db, s.journalPath());
    {
        Transaction transaction(s.t.db);
        QStringList line = kLine;
        line[0] = "Retour";
        QVERIFY(store.giveBack(s.copy, s.borrower, line));
        transaction.commit();
    }
    // flushJournal on the store appends the return line after the loan's line.
    QVERIFY(store.flushJournal());
    QCOMPARE(s.journalLines().size(), 2);
    QVERIFY(s.journalLines().last().startsWith("Retour;"));
}

void TestLoanStore::borrowerResetEndsEveryLoan() {
    Shelf s;
    Item onShelf;
    onShelf.Titre = "En rayon";
    onShelf.Isbn13 = "9782253004226";
    const qint64 other = ItemStore::insert(s.t.db, onShelf);
    {
        Transaction transaction(s.t.db);
        QCOMPARE(LoanStore(s.t.db, s.journalPath()).lend(s.loan()), LoanStore::Lent::Done);
        transaction.commit();
    }
    // The count is 1: only the lent copy was out. The copy on the shelf is checked as well, and it
    // stays clear.
    QCOMPARE(LoanStore::endAllLoans(s.t.db), 1);
    for (const qint64 id : {s.copy, other}) {
        const Item back = *ItemStore::find(s.t.db, id);
        QVERIFY(!back.isOut());
        QVERIFY(back.EmpNom.isEmpty());
        QVERIFY(!back.DateEmprunt.isValid() && !back.DateRetour.isValid());
    }
}

void TestLoanStore::noOtherCodeLendsOrGivesBack() {
    // A statement that sets a copy's holder anywhere else would let the counters drift from
    // the copies again. String literals written one after the other are read as one.
    const QRegularExpression joined(QStringLiteral("\"\\s*\""));
    // Matches UPDATE Table1 SET followed, without crossing a quote, by an assignment to EmpNom or
    // NumEmprunteur, in any letter case.
    const QRegularExpression holderWrite(
        QStringLiteral("UPDATE\\s+Table1\\s+SET\\s[^\"]*\\b(EmpNom|NumEmprunteur)\\s*="),
        QRegularExpression::CaseInsensitiveOption);
    QStringList writers;
    // TESTS_DIR comes from the build, and every .cpp under src is scanned, subfolders included.
    QDirIterator it(QStringLiteral(TESTS_DIR "/../src"), {QStringLiteral("*.cpp")}, QDir::Files,
                    QDirIterator::Subdirectories);
    int read = 0;
    while (it.hasNext()) {
        const QString path = it.next();
        QString text = QString::fromUtf8(TestFiles::read(path));
        text.replace(joined, QString());
        ++read;
        if (holderWrite.match(text).hasMatch() &&
            !path.endsWith(QLatin1String("/db/LoanStore.cpp")))
            writers << path;
    }
    // Makes sure the scan actually reached the sources; an empty scan would otherwise pass.
    QVERIFY(read > 50);
    // Comparing with an empty list makes a failure print the offending paths.
    QCOMPARE(writers, QStringList());
}

PRETALIS_TEST(TestLoanStore)
#include "tst_LoanStore.moc"
