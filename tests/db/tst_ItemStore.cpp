/*
 * Tests ItemStore on Table1. It covers quoting and encoding of titles, cutting values to column
 * width in characters, empty text stored as '', yes/no decoding through Values and Schema, the
 * loan-count format, and the book view keeping only LIVRE rows in NumLivre order. It also covers
 * case-blind code lookup, and readAll and forEach walking every copy in table order while
 * reporting to a Progress. A Progress cancelled before the walk makes both stop after the first
 * row and report failure rather than a partial result.
 */
#include "core/Progress.h"
#include "db/Database.h"
#include "db/ItemStore.h"
#include "db/Schema.h"
#include "db/Values.h"
#include "support/TestLibrary.h"
#include "support/TestRegistry.h"

#include <QtTest>

namespace {
// Builds an unsaved item with a title, an Isbn13 and a type, which defaults to "LIVRE".
Item book(const QString& titre, const QString& isbn, const QString& type = "LIVRE") {
    Item i;
    i.Titre = titre;
    i.Isbn13 = isbn;
    i.Type = type;
    return i;
}
} // namespace

class TestItemStore : public QObject {
    Q_OBJECT
private slots:
    void apostropheRoundTrip();
    void valuesAreCutToTheirWidth();
    void emptyTextIsStoredAsEmptyNotNull();
    void yesNoColumnReadsVrai();
    void loanCountIncrement();
    void bookViewHoldsOnlyBooksInTableOrder();
    void codesMatchWithoutRegardToCase();
    void readAllGivesEveryCopyInTableOrder();
    void readAllStopsWhenAsked();
};

void TestItemStore::apostropheRoundTrip() {
    TestLibrary t;
    // The apostrophe and the French quotes must survive both the insert and a lookup that binds
    // the title as a parameter.
    const QString title = QString::fromUtf8("L'école des « loisirs »");
    const qint64 id = ItemStore::insert(t.db, book(title, "9782211000000"));
    QCOMPARE(ItemStore::find(t.db, id)->Titre, title);
    QSqlQuery q = t.db.exec("SELECT NumLivre FROM Table1 WHERE Titre = ?", {title});
    QVERIFY(q.next());
    QCOMPARE(q.value(0).toLongLong(), id);
}

void TestItemStore::valuesAreCutToTheirWidth() {
    TestLibrary t;
    // Widths shown here: Titre is 80 characters, and EmpNom and CodeBarres are 20 each.
    Item item = book(QString(100, 'T'), "9782070612758");
    item.EmpNom = QString(30, 'N');
    item.CodeBarres = QString(25, 'C');
    const qint64 id = ItemStore::insert(t.db, item);
    const Item stored = *ItemStore::find(t.db, id);
    QCOMPARE(stored.Titre, QString(80, 'T'));
    QCOMPARE(stored.EmpNom, QString(20, 'N'));
    QCOMPARE(stored.CodeBarres, QString(20, 'C'));

    // Widths count characters as the database does: an emoji is one, never cut in half.
    const QString smile = QString::fromUtf8("😀");
    // 79 letters plus the emoji plus "y" make 81 characters. The cut at 80 drops only "y" and
    // keeps both UTF-16 halves of the emoji, and SQLite's length() counts the result as 80.
    item.Titre = QString(79, 'x') + smile + "y";
    const qint64 wide = ItemStore::insert(t.db, item);
    QCOMPARE(ItemStore::find(t.db, wide)->Titre, QString(79, 'x') + smile);
    QCOMPARE(t.db.scalar("SELECT length(Titre) FROM Table1 WHERE NumLivre = ?", {wide}).toInt(),
             80);
}

void TestItemStore::emptyTextIsStoredAsEmptyNotNull() {
    TestLibrary t;
    ItemStore::insert(t.db, book("Sans emprunteur", "123"));
    // An empty EmpNom is stored as '' rather than NULL, so an equality test with '' finds it.
    QCOMPARE(t.db.scalar("SELECT COUNT(*) FROM Table1 WHERE EmpNom = ''").toInt(), 1);
}

void TestItemStore::yesNoColumnReadsVrai() {
    TestLibrary t;
    Item item = book("A", "1");
    item.MaxExemplaire = true;
    const qint64 id = ItemStore::insert(t.db, item);
    // The raw stored value is decoded by Values::storedYesNo. Empruntable was never set, so it
    // reads "Faux".
    const QVariant raw = t.db.scalar("SELECT MaxExemplaire FROM Table1 WHERE NumLivre = ?", {id});
    QCOMPARE(Values::yesNoText(Values::storedYesNo(raw)), QString("Vrai"));
    QCOMPARE(Values::yesNoText(ItemStore::find(t.db, id)->Empruntable), QString("Faux"));
    // Text given for a yes/no column is read the tolerant way.
    t.db.exec("UPDATE Table1 SET Empruntable = ? WHERE NumLivre = ?",
              {Schema::storable(Schema::table("Table1"), "Empruntable", "Vrai"), id});
    QVERIFY(ItemStore::find(t.db, id)->Empruntable);
}

void TestItemStore::loanCountIncrement() {
    TestLibrary t;
    const qint64 id = ItemStore::insert(t.db, book("A", "1"));
    Item item = *ItemStore::find(t.db, id);
    QVERIFY(item.NbreFoisEmprunte.isEmpty());
    // From an empty count, nextLoanCount gives the five-digit zero-padded "00001".
    item.NbreFoisEmprunte = Values::nextLoanCount(item.NbreFoisEmprunte);
    ItemStore::update(t.db, item);
    QCOMPARE(ItemStore::find(t.db, id)->NbreFoisEmprunte, QString("00001"));
}

void TestItemStore::bookViewHoldsOnlyBooksInTableOrder() {
    TestLibrary t;
    ItemStore::insert(t.db, book("B", "2"));
    ItemStore::insert(t.db, book("DVD", "00002", "DVD"));
    ItemStore::insert(t.db, book("A", "1"));
    // The DVD is left out, and the rows follow insertion order, not title order: "B" comes before
    // "A".
    const QList<Item> view = ItemStore::bookView(t.db);
    QCOMPARE(view.size(), 2);
    QCOMPARE(view[0].Titre, QString("B"));
    QCOMPARE(view[1].Titre, QString("A"));
    QVERIFY(view[0].NumLivre < view[1].NumLivre);
}

void TestItemStore::codesMatchWithoutRegardToCase() {
    TestLibrary t;
    ItemStore::insert(t.db, book("A", "207061204X"));
    ItemStore::insert(t.db, book("A", "207061204X"));
    // The lower-case "x" still matches both copies, and lastNumLivre is the highest number given
    // so far.
    QCOMPARE(ItemStore::findByCode(t.db, "207061204x").size(), 2);
    QCOMPARE(ItemStore::lastNumLivre(t.db), 2);
}

void TestItemStore::readAllGivesEveryCopyInTableOrder() {
    TestLibrary t;
    Item lent = book("Zèbre", "9782070612758");
    lent.NumEmprunteur = 4;
    lent.DateRetour = QDate(2024, 12, 22);
    lent.Prix_Client = 7.5;
    const qint64 first = ItemStore::insert(t.db, lent);
    ItemStore::insert(t.db, book("Film", "00002", "DVD"));
    ItemStore::insert(t.db, book("Abeille", "1"));
    // Deleting the DVD leaves a gap in the numbers. readAll skips it, and the second DVD gets
    // first + 3.
    t.db.exec("DELETE FROM Table1 WHERE NumLivre = ?", {first + 1});
    ItemStore::insert(t.db, book("Film", "00002", "DVD"));

    Progress progress;
    const std::optional<QList<Item>> all = ItemStore::readAll(t.db, progress);
    QVERIFY(all);
    QStringList titles;
    for (const Item& item : *all)
        titles << item.Titre;
    QCOMPARE(titles, QStringList({"Zèbre", "Abeille", "Film"}));
    QCOMPARE(all->at(0).NumLivre, first);
    QCOMPARE(all->at(0).DateRetour, QDate(2024, 12, 22));
    QCOMPARE(all->at(0).Prix_Client, 7.5);
    QCOMPARE(all->at(2).NumLivre, first + 3);
    // One step per copy: a total of 3, all of them done.
    QCOMPARE(progress.total(), 3);
    QCOMPARE(progress.current(), 3);

    // The same copies, handed over one by one.
    QStringList visited;
    Progress again;
    // forEach returns true when it has handed over every copy.
    QVERIFY(ItemStore::forEach(t.db, again, [&](const Item& item) {
        visited << QString::number(item.NumLivre) + ' ' + item.Titre;
    }));
    QCOMPARE(visited,
             QStringList({QString("%1 Zèbre").arg(first), QString("%1 Abeille").arg(first + 2),
                          QString("%1 Film").arg(first + 3)}));
}

void TestItemStore::readAllStopsWhenAsked() {
    TestLibrary t;
    ItemStore::insert(t.db, book("A", "1"));
    ItemStore::insert(t.db, book("B", "2"));
    Progress progress;
    progress.cancel();
    // The walk is cancelled in advance, so readAll returns no list at all. current is 1 because
    // one row was read before the stop took effect.
    QVERIFY(!ItemStore::readAll(t.db, progress)); // nothing rather than a part
    QCOMPARE(progress.current(), 1);
    int visited = 0;
    // forEach stops the same way: it calls back once and then returns false.
    QVERIFY(!ItemStore::forEach(t.db, progress, [&](const Item&) { ++visited; }));
    QCOMPARE(visited, 1);
}

PRETALIS_TEST(TestItemStore)
#include "tst_ItemStore.moc"
