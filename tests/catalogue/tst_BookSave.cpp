/*
 * Tests BookSave, which turns a NewBook entry into one Table1 row per copy and fills the derived
 * fields: codes, barcode, image name, pages and descriptors. It also renames a waiting cover,
 * appends one line to Journal.csv and clears the entry for the next book. Shelf is a TestLibrary
 * with the French texts and a keyword table loaded; it reads back rows by code, the row count and
 * the journal bytes. Successful saves are checked field by field. Refused ones are checked by
 * showing that the row count, the journal and the entry are all as they were before.
 */
#include "catalogue/BookSave.h"
#include "core/TextIds.h"
#include "db/Database.h"
#include "db/ItemStore.h"
#include "support/Files.h"
#include "support/TestLibrary.h"
#include "support/TestRegistry.h"

#include <QtTest>

class TestBookSave : public QObject {
    Q_OBJECT
private slots:
    void copiesOfANewTitle();
    void oneMoreCopyBecomesTheRepresentative();
    void codesOfEveryKind_data();
    void codesOfEveryKind();
    void placeholderCopiesGetTheirOwnNumbers();
    void placeholderSkipsANumberTypedByHand();
    void waitingCoversAreRenamed();
    void refusedSavesChangeNothing_data();
    void refusedSavesChangeNothing();
    void journalLineWaitsWhileTheJournalCannotBeWritten();
};

namespace {
struct Shelf : TestLibrary {
    Shelf() {
        library.texts().load(paths.path("Languages/francais.txt"));
        // CHAT and JARDIN occur in the summary used by copiesOfANewTitle and ZZZZZ does not, so
        // only the first two reach Descripteur.
        library.setKeywordTable({"CHAT", "JARDIN", "ZZZZZ"});
    }
    QList<Item> rows(const QString& code) { return ItemStore::findByCode(db, code); }
    int count() { return db.scalar("SELECT COUNT(*) FROM Table1").toInt(); }
    QByteArray journal() { return TestFiles::read(paths.path("Journal.csv")); }
};

NewBook book(const QString& code, const QString& title) {
    NewBook b;
    b.code = code;
    b.title = title;
    return b;
}
} // namespace

// Five copies of one title are numbered 1 to 5, and only the fifth is marked MaxExemplaire.
void TestBookSave::copiesOfANewTitle() {
    Shelf t;
    NewBook b = book("9782070612758", "Le Petit Prince");
    b.isbn10 = "2070612759";
    b.author = QString::fromUtf8("Saint-Exupéry");
    b.publisher = "Gallimard";
    b.genre = "Roman";
    b.place = "Salle 1";
    b.copies = "5";
    b.price = "12.50";
    b.binding = QString::fromUtf8("Broché");
    b.pages = "120";
    b.dewey = "843";
    b.summary = QString::fromUtf8("Un chat; dans un jardin\r\nPrésentation de l'éditeur");
    BookSave::Result r;
    QVERIFY(BookSave(t.library).save(b, &r));
    // The notice puts the copy count between texts A85 and A86.
    QCOMPARE(r.notice, t.library.texts().a(A85) + "5" + t.library.texts().a(A86));
    const QList<Item> rows = t.rows("9782070612758");
    QCOMPARE(rows.size(), 5);
    for (int i = 0; i < 5; ++i) {
        QCOMPARE(rows[i].NbrExemplaire, i + 1);
        QCOMPARE(rows[i].MaxExemplaire, i == 4);
    }
    const Item& last = rows.last();
    QCOMPARE(last.Isbn10, QString("2070612759"));
    QCOMPARE(last.CodeBarres, QString("9HSMARA*gbchfi+"));
    QCOMPARE(last.Images, QString("9782070612758.jpg"));
    // Binding and pages are joined with a blank, and "12.50" is stored as the number 12.5.
    QCOMPARE(last.Pages, QString::fromUtf8("Broché 120"));
    QCOMPARE(last.Prix_Client, 12.5);
    // The Dewey number and each keyword of the table found in the summary are joined with dots.
    QCOMPARE(last.Descripteur, QString(".Dewey 843.CHAT.JARDIN"));
    // The summary is cut at its first line break, and its semicolon becomes a blank.
    QCOMPARE(last.Resume, QString("Un chat  dans un jardin"));
    QCOMPARE(last.Type, QString("LIVRE"));
    QCOMPARE(last.Langue, t.library.settings().language.left(30));
    QVERIFY(!last.IMP_CodeBarres && last.Empruntable && !last.Emprunte);
    QCOMPARE(last.LieuRangement, QString("Salle 1"));
    // The journal line writes the author's é as a single byte rather than in UTF-8, and blanks
    // fill the empty fields.
    QCOMPARE(t.journal().split('\n').at(1),
             QByteArray("NouveauLivre;25/12/2024;9782070612758;Le Petit Prince;Saint-Exup\xe9ry;"
                        "Gallimard; ; ; ;Roman\r"));
    QCOMPARE(t.journal().count('\n'), 2); // the heading and one line for the five copies
    // The entry is ready for the next book; the persistent fields stay.
    QCOMPARE(b.title, QString());
    QCOMPARE(b.copies, QString("1"));
    QCOMPARE(b.place, QString("Salle 1"));
}

// Saving again under a stored code adds a third copy numbered 3, which takes MaxExemplaire from
// the earlier copies. The print flag marks only the new row for barcode printing.
void TestBookSave::oneMoreCopyBecomesTheRepresentative() {
    Shelf t;
    NewBook b = book("9782070612758", "Le Petit Prince");
    b.copies = "2";
    QVERIFY(BookSave(t.library).save(b));
    b = book("9782070612758", "Le Petit Prince");
    b.print = true;
    QVERIFY(BookSave(t.library).save(b));
    const QList<Item> rows = t.rows("9782070612758");
    QCOMPARE(rows.size(), 3);
    QCOMPARE(rows[2].NbrExemplaire, 3);
    QVERIFY(!rows[0].MaxExemplaire && !rows[1].MaxExemplaire && rows[2].MaxExemplaire);
    QVERIFY(rows[2].IMP_CodeBarres && !rows[1].IMP_CodeBarres);
}

// The rows cover a manual number, a 979 code, a periodical with its issue and an article code. The
// last six columns give what the stored row must hold.
void TestBookSave::codesOfEveryKind_data() {
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("isbn10");
    QTest::addColumn<QString>("issue");
    QTest::addColumn<QString>("binding");
    QTest::addColumn<bool>("manual");
    QTest::addColumn<QString>("isbn13"); // as stored
    QTest::addColumn<QString>("storedIsbn10");
    QTest::addColumn<QString>("codeBarres");
    QTest::addColumn<QString>("images");
    QTest::addColumn<QString>("pages");
    QTest::addColumn<bool>("print");
    // A manual number is padded to five digits and then used for the code, for the barcode between
    // stars and for the image name.
    QTest::newRow("manual 42") << "42"
                               << ""
                               << ""
                               << "" << true << "00042"
                               << ""
                               << "*00042*"
                               << "00042.jpg"
                               << "120" << true;
    QTest::newRow("979") << "9791032400001"
                         << ""
                         << ""
                         << "" << false << "9791032400001"
                         << ""
                         << "*9791032400001*"
                         << "9791032400001.jpg"
                         << "120" << false;
    // For a periodical, the issue padded to five digits becomes the barcode and is also stored in
    // Isbn10; the image name joins the code and the issue.
    QTest::newRow("periodical issue 7") << "3781234567893"
                                        << ""
                                        << "7"
                                        << "" << false << "3781234567893"
                                        << "*00007*"
                                        << "*00007*"
                                        << "3781234567893_00007.jpg"
                                        << "120" << true;
    // The binding EBOOK goes before the pages, and the article code fills Isbn10 as given.
    QTest::newRow("article code") << "B00EXAMPLE"
                                  << "B00EXAMPLE"
                                  << ""
                                  << "EBOOK" << false << "B00EXAMPLE"
                                  << "B00EXAMPLE"
                                  << "*B00EXAMPLE*"
                                  << "B00EXAMPLE.jpg"
                                  << "EBOOK 120" << true;
}

void TestBookSave::codesOfEveryKind() {
    QFETCH(QString, code);
    QFETCH(QString, isbn10);
    QFETCH(QString, issue);
    QFETCH(QString, binding);
    QFETCH(bool, manual);
    Shelf t;
    NewBook b = book(code, "Un titre");
    b.isbn10 = isbn10;
    b.issue = issue;
    b.binding = binding;
    b.pages = "120";
    b.manual = manual;
    BookSave::Result r;
    QVERIFY(BookSave(t.library).save(b, &r));
    // No copy count is set, so one row is stored whatever the code.
    QCOMPARE(r.stored.size(), 1);
    const Item& row = r.stored.first();
    QFETCH(QString, isbn13);
    QFETCH(QString, storedIsbn10);
    QFETCH(QString, codeBarres);
    QFETCH(QString, images);
    QFETCH(QString, pages);
    QFETCH(bool, print);
    QCOMPARE(row.Isbn13, isbn13);
    QCOMPARE(row.Isbn10, storedIsbn10);
    QCOMPARE(row.CodeBarres, codeBarres);
    QCOMPARE(row.Images, images);
    QCOMPARE(row.Pages, pages);
    QCOMPARE(row.IMP_CodeBarres, print);
    QCOMPARE(row.NbrExemplaire, 1);
}

// With an empty manual code, each copy takes its own NumLivre padded to five digits, while the
// journal line uses the placeholder 00000.
void TestBookSave::placeholderCopiesGetTheirOwnNumbers() {
    Shelf t;
    NewBook b = book("", "Cahier");
    b.manual = true;
    b.copies = "2";
    // This cover is already saved under the placeholder name.
    QVERIFY(TestFiles::write(t.paths.path("livres/Jaquettes/00000.jpg"), "cover"));
    BookSave::Result r;
    QVERIFY(BookSave(t.library).save(b, &r));
    QCOMPARE(r.stored.size(), 2);
    for (const Item& row : r.stored) {
        const QString own = QString::number(row.NumLivre).rightJustified(5, '0');
        QCOMPARE(row.Isbn13, own);
        QCOMPARE(row.CodeBarres, "*" + own + "*");
        QCOMPARE(row.Images, own + ".jpg");
        QVERIFY(row.IMP_CodeBarres);
    }
    QVERIFY(t.journal().contains("NouveauLivre;25/12/2024;00000;Cahier;"));
    // The cover obtained under the placeholder went to the first copy's name.
    const QString first = r.stored.first().Images;
    QCOMPARE(TestFiles::read(t.paths.path("livres/Jaquettes/" + first)), QByteArray("cover"));
    // The placeholder cover was moved, not copied.
    QVERIFY(!QFile::exists(t.paths.path("livres/Jaquettes/00000.jpg")));
}

// Setting Table1's sequence to 20 makes the next NumLivre 21, so the typed 25 is stored as 00025
// in row 21.
void TestBookSave::placeholderSkipsANumberTypedByHand() {
    Shelf t;
    t.db.exec("INSERT INTO sqlite_sequence (name, seq) VALUES ('Table1', 20)");
    NewBook typed = book("25", "Cahier de Lucie");
    typed.manual = true;
    QVERIFY(BookSave(t.library).save(typed));
    QCOMPARE(t.rows("00025").first().NumLivre, 21);
    // Rows 22 to 26 without a code: row 25 cannot be 00025, so it takes the next free
    // number, and row 26 the one after that.
    NewBook b = book("", "Classeur");
    b.manual = true;
    b.copies = "5";
    BookSave::Result r;
    QVERIFY(BookSave(t.library).save(b, &r));
    QStringList codes, barcodes;
    for (const Item& row : r.stored) {
        codes << row.Isbn13;
        barcodes << row.CodeBarres;
        QCOMPARE(row.Images, row.Isbn13 + ".jpg");
    }
    QCOMPARE(codes, (QStringList{"00022", "00023", "00024", "00026", "00027"}));
    QCOMPARE(barcodes, (QStringList{"*00022*", "*00023*", "*00024*", "*00026*", "*00027*"}));
    // Row 25 is the copy that received 00026.
    QCOMPARE(r.stored[3].NumLivre, 25);
    QCOMPARE(t.rows("00025").size(), 1);
    QCOMPARE(t.rows("00025").first().Titre, QString("Cahier de Lucie"));
    QCOMPARE(t.rows("00026").size(), 1);
}

// A cover waiting under the empty name .jpg is renamed after the code when the book is saved.
void TestBookSave::waitingCoversAreRenamed() {
    Shelf t;
    QVERIFY(TestFiles::write(t.paths.path("livres/Jaquettes/.jpg"), "waiting"));
    NewBook b = book("9782070612758", "Le Petit Prince");
    QVERIFY(BookSave(t.library).save(b));
    QCOMPARE(TestFiles::read(t.paths.path("livres/Jaquettes/9782070612758.jpg")),
             QByteArray("waiting"));
    QCOMPARE(t.rows("9782070612758").first().Images, QString("9782070612758.jpg"));
    // An existing cover is never overwritten.
    QVERIFY(TestFiles::write(t.paths.path("livres/Jaquettes/.jpg"), "other"));
    b = book("9782070612758", "Le Petit Prince");
    QVERIFY(BookSave(t.library).save(b));
    QCOMPARE(TestFiles::read(t.paths.path("livres/Jaquettes/9782070612758.jpg")),
             QByteArray("waiting"));
}

// Copy counts of 0, -1, x and 1000 are refused with A245, and a price with two commas with A246. A
// blank title is refused with no message, a manual 7 that pads to the first book's 00007 with
// A247, and a code with slashes and dots with A248.
void TestBookSave::refusedSavesChangeNothing_data() {
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("copies");
    QTest::addColumn<QString>("price");
    QTest::addColumn<bool>("manual");
    QTest::addColumn<int>("text"); // -1: no message, the title is missing
    QTest::newRow("0 copies") << "9782070612758"
                              << "T"
                              << "0"
                              << "" << false << int(A245);
    QTest::newRow("-1 copies") << "9782070612758"
                               << "T"
                               << "-1"
                               << "" << false << int(A245);
    QTest::newRow("x copies") << "9782070612758"
                              << "T"
                              << "x"
                              << "" << false << int(A245);
    QTest::newRow("1000 copies") << "9782070612758"
                                 << "T"
                                 << "1000"
                                 << "" << false << int(A245);
    QTest::newRow("price 1,2,5") << "9782070612758"
                                 << "T"
                                 << "1"
                                 << "1,2,5" << false << int(A246);
    QTest::newRow("empty title") << "9782070612758"
                                 << " "
                                 << "1"
                                 << "" << false << -1;
    QTest::newRow("another title's number") << "7"
                                            << "Autre"
                                            << "1"
                                            << "" << true << int(A247);
    QTest::newRow("not a file name") << "B/../x"
                                     << "T"
                                     << "1"
                                     << "" << true << int(A248);
}

void TestBookSave::refusedSavesChangeNothing() {
    QFETCH(QString, code);
    QFETCH(QString, title);
    QFETCH(QString, copies);
    QFETCH(QString, price);
    QFETCH(bool, manual);
    QFETCH(int, text);
    Shelf t;
    // A first book under 00007 gives the "another title's number" row a code to collide with.
    NewBook first = book("00007", "Premier");
    QVERIFY(BookSave(t.library).save(first));
    const int before = t.count();
    const QByteArray journal = t.journal();
    NewBook b = book(code, title);
    b.copies = copies;
    b.price = price;
    b.manual = manual;
    // This copy of the entry shows that a refused save leaves the entry uncleared, unlike a
    // successful one.
    const NewBook typed = b;
    BookSave::Result r;
    const Outcome done = BookSave(t.library).save(b, &r);
    QVERIFY(!done);
    if (text < 0)
        QVERIFY(r.titleMissing);
    else
        QVERIFY2(done.text().startsWith(t.library.texts().a(TextA(text))), qPrintable(done.text()));
    QCOMPARE(t.count(), before);
    QCOMPARE(t.journal(), journal);
    QCOMPARE(b.title, typed.title); // the entry is left as it was
    QCOMPARE(b.copies, typed.copies);
}

// A journal that cannot be appended to does not stop the save: the book is stored, a warning is
// returned and the line is kept in JournalEnAttente. The next save writes the pending line first,
// then its own line, and empties that table.
void TestBookSave::journalLineWaitsWhileTheJournalCannotBeWritten() {
    Shelf t;
    const QString journal = t.paths.path("Journal.csv");
    QVERIFY(QDir().mkdir(journal)); // cannot be appended to, even by root
    NewBook b = book("9782070612758", "Le Petit Prince");
    BookSave::Result r;
    QVERIFY(BookSave(t.library).save(b, &r));
    // The book is stored and the failure told; its line waits in the database.
    QCOMPARE(t.rows("9782070612758").size(), 1);
    QVERIFY(r.warnings.first().contains(QString::fromUtf8("Impossible d'écrire dans le journal.")));
    QCOMPARE(t.db.scalar("SELECT COUNT(*) FROM JournalEnAttente").toInt(), 1);

    QVERIFY(QDir().rmdir(journal));
    b = book("9782253004226", "Germinal");
    QVERIFY(BookSave(t.library).save(b, &r));
    const QList<QByteArray> lines = t.journal().split('\n');
    QCOMPARE(lines.size(), 4); // the heading, both lines in order, the last line end
    QVERIFY(lines.at(1).startsWith("NouveauLivre;25/12/2024;9782070612758;Le Petit Prince;"));
    QVERIFY(lines.at(2).startsWith("NouveauLivre;25/12/2024;9782253004226;Germinal;"));
    QCOMPARE(t.db.scalar("SELECT COUNT(*) FROM JournalEnAttente").toInt(), 0);
}

PRETALIS_TEST(TestBookSave)
#include "tst_BookSave.moc"
