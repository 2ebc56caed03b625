/*
 * Tests the SQLite layer end to end, each slot on its own fresh TestLibrary: schema and user
 * version, reopening, refusal of newer files, text round trips, cutting to column widths, yes/no
 * and date storage, the book view, code look-up without regard to case, clearing every loan, the
 * FR collation, rollback and the synthetic library generator. Writes mostly go through ItemStore
 * and BorrowerStore, while many assertions read raw SQL back, so they check what is actually
 * stored and not only what a store returns.
 */
#include "db/BorrowerStore.h"
#include "db/Database.h"
#include "db/DatabaseError.h"
#include "db/EquipmentStore.h"
#include "db/ItemStore.h"
#include "db/Schema.h"
#include "db/SortKey.h"
#include "db/SyntheticLibrary.h"
#include "db/Transaction.h"
#include "db/Values.h"
#include "support/TestLibrary.h"

#include "support/TestRegistry.h"
#include <QSqlRecord>

#include <QtTest>

namespace {
// Only title, code and type are set, and every other field keeps Item's defaults. The type
// defaults to "LIVRE"; the book-view test passes "DVD" to get a copy that is not a book.
Item book(const QString& titre, const QString& isbn, const QString& type = "LIVRE") {
    Item i;
    i.Titre = titre;
    i.Isbn13 = isbn;
    i.Type = type;
    return i;
}

QStringList columnsOf(Database& db, const QString& table) {
    QStringList names;
    QSqlQuery q = db.exec(QStringLiteral("SELECT name FROM pragma_table_info(?)"), {table});
    while (q.next())
        names << q.value(0).toString();
    return names;
}
} // namespace

class TestDb : public QObject {
    Q_OBJECT
private slots:
    void schemaHasEveryTableAndColumn();
    void reopeningChangesNothing();
    void newerFileIsRefused();
    void apostropheRoundTrip();
    void valuesAreCutToTheirWidth();
    void emptyTextIsStoredAsEmptyNotNull();
    void yesNoText_data();
    void yesNoText();
    void yesNoColumnReadsVrai();
    void loanCountIncrement();
    void missingDateIsNoDate_data();
    void missingDateIsNoDate();
    void bookViewHoldsOnlyBooksInTableOrder();
    void codesMatchWithoutRegardToCase();
    void clearEveryLoan();
    void frenchOrdering();
    void transactionRollsBackOnFailure();
    void generatedLibraryIsConsistent();
};

void TestDb::schemaHasEveryTableAndColumn() {
    TestLibrary t;
    for (const Schema::Table& table : Schema::tables()) {
        QStringList expected;
        for (const Schema::Column& c : table.columns)
            expected << QString::fromUtf8(c.name);
        // The comparison is ordered, so a column added or moved in Schema but not in the created
        // table fails here.
        QCOMPARE(columnsOf(t.db, QString::fromUtf8(table.name)), expected);
    }
    QVERIFY(columnsOf(t.db, "Inventaire").contains(QString::fromUtf8("N°")));
    QCOMPARE(t.db.userVersion(), Schema::Version);
    // Readable by other SQLite tools: no custom collation in the stored schema.
    const QString sql = t.db.scalar("SELECT group_concat(sql, ' ') FROM sqlite_master").toString();
    QVERIFY(!sql.contains("COLLATE FR", Qt::CaseInsensitive));
    // The desk's look-up by code uses an index.
    QSqlQuery plan = t.db.exec("EXPLAIN QUERY PLAN SELECT * FROM Table1 WHERE Isbn13 = ?", {"1"});
    QVERIFY(plan.next());
    // Column 3 of EXPLAIN QUERY PLAN holds the detail text, which must name an INDEX rather than a
    // full scan; it is printed if the check fails.
    QVERIFY2(plan.value(3).toString().contains("INDEX"), qPrintable(plan.value(3).toString()));
}

void TestDb::reopeningChangesNothing() {
    TestLibrary t;
    const qint64 id = ItemStore::insert(t.db, book("Le Petit Prince", "9782070612758"));
    // Closing and reopening the same file makes open run on an existing database, and the title
    // and version must survive unchanged.
    t.db.close();
    t.db.open(t.paths.database());
    QCOMPARE(ItemStore::find(t.db, id)->Titre, QString("Le Petit Prince"));
    QCOMPARE(t.db.userVersion(), Schema::Version);
}

void TestDb::newerFileIsRefused() {
    TestLibrary t;
    // Raising user_version past Schema::Version makes the file look newer than the program, and
    // open must throw rather than use it.
    t.db.setUserVersion(Schema::Version + 1);
    t.db.close();
    QVERIFY_THROWS_EXCEPTION(DatabaseError, t.db.open(t.paths.database()));
}

void TestDb::apostropheRoundTrip() {
    TestLibrary t;
    const QString title = QString::fromUtf8("L'école des « loisirs »");
    const qint64 id = ItemStore::insert(t.db, book(title, "9782211000000"));
    QCOMPARE(ItemStore::find(t.db, id)->Titre, title);
    // Looking the row up with the title as a bound value checks that the apostrophe and guillemets
    // were stored exactly as given.
    QSqlQuery q = t.db.exec("SELECT NumLivre FROM Table1 WHERE Titre = ?", {title});
    QVERIFY(q.next());
    QCOMPARE(q.value(0).toLongLong(), id);
}

void TestDb::valuesAreCutToTheirWidth() {
    TestLibrary t;
    // Widths traced: a 100-character title comes back as 80, a 30-character borrower name as 20
    // and a 25-character barcode as 20. On the borrower, a 25-character name becomes 20 and a
    // 20-character NumINE becomes 15.
    Item item = book(QString(100, 'T'), "9782070612758");
    item.EmpNom = QString(30, 'N');
    item.CodeBarres = QString(25, 'C');
    const qint64 id = ItemStore::insert(t.db, item);
    const Item stored = *ItemStore::find(t.db, id);
    QCOMPARE(stored.Titre, QString(80, 'T'));
    QCOMPARE(stored.EmpNom, QString(20, 'N'));
    QCOMPARE(stored.CodeBarres, QString(20, 'C'));

    Borrower b;
    b.EmpNom = QString(25, 'B');
    b.NumINE = QString(20, '1');
    const Borrower back = *BorrowerStore::find(t.db, BorrowerStore::insert(t.db, b));
    QCOMPARE(back.EmpNom.size(), 20);
    QCOMPARE(back.NumINE.size(), 15);
    // The table and column names are given in lower case, so the width look-up in Schema::cut must
    // ignore case.
    QCOMPARE(Schema::cut("table1", "titre", QString(90, 'x')).size(), 80);
}

void TestDb::emptyTextIsStoredAsEmptyNotNull() {
    TestLibrary t;
    ItemStore::insert(t.db, book("Sans emprunteur", "123"));
    // EmpNom was never set, yet the row must match = '', so the empty name is stored as '' and not
    // as NULL, which would not match.
    QCOMPARE(t.db.scalar("SELECT COUNT(*) FROM Table1 WHERE EmpNom = ''").toInt(), 1);
}

void TestDb::yesNoText_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("expected"); // 1 true, 0 false, -1 not a yes/no
    QTest::newRow("Vrai") << "Vrai" << 1;
    QTest::newRow("True") << "True" << 1;
    QTest::newRow("vr") << "vr" << 1;
    QTest::newRow("T") << "t" << 1;
    QTest::newRow("Faux") << "Faux" << 0;
    QTest::newRow("FALSE") << "FALSE" << 0;
    QTest::newRow("fa") << "fa" << 0;
    QTest::newRow("F") << "F" << 0;
    // Unlike Values::readYesNo in the Values tests, parseYesNo refuses "Oui".
    QTest::newRow("other") << "Oui" << -1;
    QTest::newRow("longer") << "Vraiment" << -1;
    QTest::newRow("empty") << "" << -1;
}

void TestDb::yesNoText() {
    QFETCH(QString, text);
    QFETCH(int, expected);
    const std::optional<bool> v = Values::parseYesNo(text);
    QCOMPARE(v.has_value() ? int(*v) : -1, expected);
}

void TestDb::yesNoColumnReadsVrai() {
    TestLibrary t;
    Item item = book("A", "1");
    item.MaxExemplaire = true;
    const qint64 id = ItemStore::insert(t.db, item);
    // This reads the raw column value, before any store conversion, and then turns it back into
    // the shown word.
    const QVariant raw = t.db.scalar("SELECT MaxExemplaire FROM Table1 WHERE NumLivre = ?", {id});
    QCOMPARE(Values::yesNoText(Values::readYesNo(raw)), QString("Vrai"));
    // Empruntable was never set on the item, so it must read as false.
    QCOMPARE(Values::yesNoText(ItemStore::find(t.db, id)->Empruntable), QString("Faux"));
    // Text given for a yes/no column is read the tolerant way.
    t.db.exec("UPDATE Table1 SET Empruntable = ? WHERE NumLivre = ?",
              {Schema::storable(Schema::table("Table1"), "Empruntable", "Vrai"), id});
    QVERIFY(ItemStore::find(t.db, id)->Empruntable);
}

void TestDb::loanCountIncrement() {
    QCOMPARE(Values::nextLoanCount(""), QString("00001"));
    QCOMPARE(Values::nextLoanCount("00041"), QString("00042"));
    QCOMPARE(Values::nextLoanCount("7"), QString("00008"));
    QCOMPARE(Values::loanCount(""), 0);

    TestLibrary t;
    const qint64 id = ItemStore::insert(t.db, book("A", "1"));
    Item item = *ItemStore::find(t.db, id);
    // A new item's loan count is empty text, which nextLoanCount turns into 00001.
    QVERIFY(item.NbreFoisEmprunte.isEmpty());
    item.NbreFoisEmprunte = Values::nextLoanCount(item.NbreFoisEmprunte);
    ItemStore::update(t.db, item);
    QCOMPARE(ItemStore::find(t.db, id)->NbreFoisEmprunte, QString("00001"));
}

void TestDb::missingDateIsNoDate_data() {
    QTest::addColumn<QVariant>("stored");
    QTest::addColumn<QString>("shown");
    QTest::newRow("null") << QVariant() << "";
    QTest::newRow("zero") << QVariant(0) << "";
    QTest::newRow("zero text") << QVariant("0") << "";
    QTest::newRow("empty") << QVariant("") << "";
    QTest::newRow("1899 iso") << QVariant("1899-12-30") << "";
    QTest::newRow("1899 shown") << QVariant("30/12/1899") << "";
    QTest::newRow("iso") << QVariant("2024-12-25") << "25/12/2024";
    QTest::newRow("shown form") << QVariant("05/01/2025") << "05/01/2025";
}

void TestDb::missingDateIsNoDate() {
    QFETCH(QVariant, stored);
    QFETCH(QString, shown);
    const QDate date = Values::readDate(stored);
    QCOMPARE(Values::isNoDate(date), shown.isEmpty());
    QCOMPARE(Values::dateText(date), shown);
    QCOMPARE(Values::dateForStorage(date).isNull(), shown.isEmpty());
}

void TestDb::bookViewHoldsOnlyBooksInTableOrder() {
    TestLibrary t;
    ItemStore::insert(t.db, book("B", "2"));
    ItemStore::insert(t.db, book("DVD", "00002", "DVD"));
    ItemStore::insert(t.db, book("A", "1"));
    const QList<Item> view = ItemStore::bookView(t.db);
    QCOMPARE(view.size(), 2);
    QCOMPARE(view[0].Titre, QString("B"));
    QCOMPARE(view[1].Titre, QString("A"));
    // B is inserted first and comes first, so the view follows NumLivre order, not title order;
    // the DVD inserted between them is left out.
    QVERIFY(view[0].NumLivre < view[1].NumLivre);
}

void TestDb::codesMatchWithoutRegardToCase() {
    TestLibrary t;
    ItemStore::insert(t.db, book("A", "207061204X"));
    ItemStore::insert(t.db, book("A", "207061204X"));
    // Both copies share one code, and the lower-case x must still find both.
    QCOMPARE(ItemStore::findByCode(t.db, "207061204x").size(), 2);
    // Two inserts into a fresh library leave lastNumLivre at 2.
    QCOMPARE(ItemStore::lastNumLivre(t.db), 2);
}

void TestDb::clearEveryLoan() {
    TestLibrary t;
    Item out = book("Sorti", "1");
    out.EmpNom = "DUPONT";
    out.EmpPrenom = "Léa";
    out.NumEmprunteur = 12;
    out.DateEmprunt = QDate(2024, 12, 1);
    out.DateRetour = QDate(2024, 12, 22);
    const qint64 id = ItemStore::insert(t.db, out);
    ItemStore::insert(t.db, book("En rayon", "2"));
    // Only the copy out on loan counts: clearAllLoans returns 1 although two rows exist.
    QCOMPARE(ItemStore::clearAllLoans(t.db), 1);
    const Item back = *ItemStore::find(t.db, id);
    QVERIFY(!back.isOut());
    QVERIFY(back.EmpNom.isEmpty());
    // The cleared loan and due dates must be no-date values, which dateText shows as empty.
    QCOMPARE(Values::dateText(back.DateEmprunt), QString());
    QCOMPARE(Values::dateText(back.DateRetour), QString());
}

void TestDb::frenchOrdering() {
    TestLibrary t;
    for (const char* title : {"zèbre", "École", "ecole", "Eau", "œuvre", "Ours", "abeille"})
        ItemStore::insert(t.db, book(QString::fromUtf8(title), "1"));
    QSqlQuery q = t.db.exec("SELECT Titre FROM Table1 ORDER BY Titre COLLATE FR");
    QStringList order;
    while (q.next())
        order << q.value(0).toString();
    // Letters compare first without regard to accents or case: Eau comes before ecole and œuvre
    // before Ours. Between ecole and École, which tie on letters, the lower-case, unaccented one
    // comes first.
    QCOMPARE(order, QString::fromUtf8("abeille,Eau,ecole,École,œuvre,Ours,zèbre").split(','));
    // Texts that differ only in case and accent must still compare unequal.
    QVERIFY(SortKey::compare("ecole", QString::fromUtf8("ÉCOLE")) != 0); // total order
}

void TestDb::transactionRollsBackOnFailure() {
    TestLibrary t;
    try {
        Transaction tx(t.db);
        ItemStore::insert(t.db, book("A", "1"));
        t.db.exec("UPDATE NoSuchTable SET x = 1");
        tx.commit();
        QFAIL("no error");
    } catch (const DatabaseError& e) {
        QVERIFY(!e.message().isEmpty());
    }
    QCOMPARE(t.db.scalar("SELECT COUNT(*) FROM Table1").toInt(), 0);
}

void TestDb::generatedLibraryIsConsistent() {
    TestLibrary t;
    SyntheticLibrary::Options options;
    options.copies = 600;
    options.borrowers = 60;
    // The generator takes this day as today.
    options.today = QDate(2024, 12, 25);
    const SyntheticLibrary::Result r = SyntheticLibrary::generate(t.db, options);
    QCOMPARE(t.db.scalar("SELECT COUNT(*) FROM Table1").toInt(), 600);
    QCOMPARE(t.db.scalar("SELECT COUNT(*) FROM Emprunteurs").toInt(), 60);
    // There must be fewer titles than copies, so some titles have several copies.
    QVERIFY(r.loans > 0 && r.overdue > 0 && r.titles < 600);
    // One representative copy per title; loans counted on their borrowers.
    QCOMPARE(t.db.scalar("SELECT COUNT(*) FROM Table1 WHERE MaxExemplaire = 1").toInt(), r.titles);
    // The current-loan counts of all borrowers must add up to the loans the generator reports.
    QCOMPARE(t.db.scalar("SELECT SUM(NbrEmpruntsEnCours) FROM Emprunteurs").toInt(), r.loans);
    // Every ISBN-13 carries a valid check digit.
    QSqlQuery q = t.db.exec("SELECT DISTINCT Isbn13 FROM Table1 WHERE Type = 'LIVRE'");
    while (q.next()) {
        const QString code = q.value(0).toString();
        QCOMPARE(code.size(), 13);
        int sum = 0;
        for (int i = 0; i < 13; ++i)
            sum += code.at(i).digitValue() * (i % 2 ? 3 : 1);
        QVERIFY2(sum % 10 == 0, qPrintable(code));
    }
}

PRETALIS_TEST(TestDb)
#include "tst_db.moc"
