/*
 * Tests an offline list of codes kept in a CSV file, read from its last line upwards. The List
 * fixture turns load() and next() into strings, with "(failed)" when the call fails and "(none)"
 * when no code comes back, so each step is one comparison. load() shows a code without consuming
 * it, and each next() consumes one, rewriting the file as it goes. Lines that are not codes are
 * moved once into a not-found file. Appending typed codes, checking for any codes and exporting
 * stored items are tested as static calls.
 */
#include "catalogue/OfflineList.h"
#include "db/ItemStore.h"
#include "support/Files.h"
#include "support/TestLibrary.h"
#include "support/TestRegistry.h"

#include <QtTest>

class TestOfflineList : public QObject {
    Q_OBJECT
private slots:
    void takenFromTheEndUpwards();
    void shortAndEmptyLists_data();
    void shortAndEmptyLists();
    void unusableLinesOnTheWay();
    void missingFile();
    void typedLinesAreAppended();
    void exportedCodesKeepOneALine();
};

namespace {
struct List : TestLibrary {
    QString file = paths.path("hors_connexion.csv");
    QString notFound = paths.path("Isbn_non_trouves.csv");
    OfflineList list{paths};
    // The pointer receives the shown code, which stays empty when the list has none. That keeps
    // "(none)" apart from a failure.
    QString load() {
        std::optional<QString> first;
        if (!list.load(&first))
            return "(failed)";
        return first.value_or("(none)");
    }
    QString next() {
        std::optional<QString> code;
        if (!list.next(&code))
            return "(failed)";
        return code.value_or("(none)");
    }
};

const char* A = "9782070612758";
const char* B = "2253004227";
const char* C = "9782211011111";
} // namespace

void TestOfflineList::takenFromTheEndUpwards() {
    List t;
    // Three CRLF-terminated lines, so C is the last line and is read first.
    QVERIFY(TestFiles::write(t.file, QByteArray(A) + "\r\n" + B + "\r\n" + C + "\r\n"));
    QCOMPARE(t.load(), QString(C)); // shown, not consumed: no look-up before Enter
    QVERIFY(t.list.hasNext());
    QCOMPARE(TestFiles::read(t.file), QByteArray(A) + "\r\n" + B + "\r\n" + C + "\r\n");
    QCOMPARE(t.next(), QString(B));
    // After B is consumed, the shown line C is gone and B's line is left blank. A still heads the
    // file.
    QCOMPARE(TestFiles::read(t.file), QByteArray(A) + "\r\n\r\n"); // the consumed line, empty
    QVERIFY(t.list.hasNext());
    QCOMPARE(t.next(), QString(A));
    // A was the first line, so consuming it leaves nothing at all, not even blank lines.
    QCOMPARE(TestFiles::read(t.file), QByteArray());
    QVERIFY(!t.list.hasNext());
    QCOMPARE(t.next(), QString("(none)"));
}

void TestOfflineList::shortAndEmptyLists_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("first");
    QTest::newRow("empty") << QByteArray() << "(none)";
    QTest::newRow("one line") << QByteArray(A) + "\r\n" << A;
    // Lines holding only spaces count as empty, the same as an empty file.
    QTest::newRow("blank lines only") << QByteArray("\r\n  \r\n") << "(none)";
}

void TestOfflineList::shortAndEmptyLists() {
    QFETCH(QByteArray, bytes);
    QFETCH(QString, first);
    List t;
    QVERIFY(TestFiles::write(t.file, bytes));
    QCOMPARE(t.load(), first);
    QVERIFY(!t.list.hasNext()); // no line above: no "ISBN Suivant"
    QCOMPARE(t.next(), QString("(none)"));
}

void TestOfflineList::unusableLinesOnTheWay() {
    List t;
    // From the end: C, then "12345" (not a code), "9791234567896" (a "979" ISBN), B.
    QVERIFY(TestFiles::write(t.file, QByteArray(B) + "\r\n9791234567896\r\n12345\r\n\r\n" + C +
                                         "\r\nxyz\r\n"));
    // The trailing "xyz" is skipped on the way to C.
    QCOMPARE(t.load(), QString(C));
    // "xyz" is not a code: set aside, and no longer in the list.
    QCOMPARE(TestFiles::read(t.notFound), QByteArray("xyz\r\n"));
    QCOMPARE(TestFiles::read(t.file),
             QByteArray(B) + "\r\n9791234567896\r\n12345\r\n\r\n" + C + "\r\n");
    // A French "979" ISBN is looked up like a "978" one.
    QCOMPARE(t.next(), QString("9791234567896"));
    // Reaching 979… also passes over "12345", which is set aside after "xyz". The blank line
    // between them is just skipped.
    QCOMPARE(TestFiles::read(t.notFound), QByteArray("xyz\r\n12345\r\n"));
    QCOMPARE(TestFiles::read(t.file), QByteArray(B) + "\r\n\r\n");
    QCOMPARE(t.next(), QString(B));
    QCOMPARE(TestFiles::read(t.file), QByteArray()); // B was the first line: the list is done
    QVERIFY(!t.list.hasNext());
    // Lines already set aside are not added again.
    QVERIFY(TestFiles::write(t.file, "xyz\r\nabc\r\n 12345\r\n"));
    // "xyz" and " 12345" are already set aside, the second once trimmed. Only "abc" is added, and
    // no code remains to show.
    QCOMPARE(t.load(), QString("(none)"));
    QCOMPARE(TestFiles::read(t.notFound), QByteArray("xyz\r\n12345\r\nabc\r\n"));
}

void TestOfflineList::missingFile() {
    List t;
    QCOMPARE(t.load(), QString("(failed)"));
    std::optional<QString> first;
    // A second call is made to read the Outcome's text, which names the missing file.
    const Outcome loaded = t.list.load(&first);
    QVERIFY(loaded.text().contains("hors_connexion.csv"));
    // The failed load must not create the file.
    QVERIFY(!QFileInfo::exists(t.file));
}

void TestOfflineList::typedLinesAreAppended() {
    List t;
    QVERIFY(OfflineList::append(t.paths, {A, B})); // created when missing
    QVERIFY(OfflineList::append(t.paths, {C}));
    QCOMPARE(TestFiles::read(t.file), QByteArray(A) + "\r\n" + B + "\r\n" + C + "\r\n");
    // holdsCodes is false when the file has only blank or whitespace lines, as the next two lines
    // check.
    QVERIFY(OfflineList::holdsCodes(t.paths));
    QVERIFY(TestFiles::write(t.file, "\r\n \r\n"));
    QVERIFY(!OfflineList::holdsCodes(t.paths));
}

void TestOfflineList::exportedCodesKeepOneALine() {
    List t;
    Item item;
    item.Titre = "T";
    item.Type = "LIVRE";
    // Both fields carry control characters, CR, LF and a NUL, which must not split an exported
    // line.
    item.Isbn13 = "97820\r\n70612758";
    item.CodeBarres = QString("*1") + QChar(0) + "*";
    ItemStore::insert(t.db, item);
    QVERIFY(OfflineList::exportCodes(t.library));
    // The ISBN goes to the CSV with CR and LF each turned into a space, giving two spaces.
    QCOMPARE(TestFiles::read(t.file), QByteArray("97820  70612758\r\n"));
    // The barcode goes to a second file, ISBN.txt, with the NUL turned into a space.
    QCOMPARE(TestFiles::read(t.paths.path("ISBN.txt")), QByteArray("*1 *\r\n"));
}

PRETALIS_TEST(TestOfflineList)
#include "tst_OfflineList.moc"
