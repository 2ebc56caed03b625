/*
 * Tests TextFile: lines written as Windows-1252 with CR LF endings, decoding that takes UTF-8 with
 * or without a byte order mark and otherwise Windows-1252 and reports which, encoding back in the
 * reported form, characters Windows-1252 lacks, and how readLines splits lines.
 */
#include "core/TextFile.h"
#include "support/Files.h"
#include "support/TestRegistry.h"

#include <QTemporaryDir>
#include <QtTest>

class TestTextFile : public QObject {
    Q_OBJECT
private slots:
    void cp1252RoundTripWithCrLf();
    void readsUtf8WithAndWithoutBomElseCp1252_data();
    void readsUtf8WithAndWithoutBomElseCp1252();
    void unmappableCharacters();
    void readLinesDropsOneTrailingCr();
};

void TestTextFile::cp1252RoundTripWithCrLf() {
    QTemporaryDir dir;
    const QString path = dir.path() + "/t.txt";
    const QString text = QString::fromUtf8("é€œ’");
    // One byte per character and CR LF after every line, the last one included, as the expected
    // bytes show.
    QVERIFY(TextFile::writeLines(path, {text, "L'école"}));
    const QByteArray bytes = TestFiles::read(path);
    QCOMPARE(bytes, QByteArray("\xE9\x80\x9C\x92\r\nL'\xE9"
                               "cole\r\n"));
    QCOMPARE(TextFile::readLines(path), QStringList({text, QString::fromUtf8("L'école")}));
}

void TestTextFile::readsUtf8WithAndWithoutBomElseCp1252_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<TextFile::Encoding>("encoding");
    const QString word = QString::fromUtf8("Élève €");
    QTest::newRow("utf8 bom") << QByteArray("\xEF\xBB\xBF") + word.toUtf8() << word
                              << TextFile::Encoding::Utf8Bom;
    QTest::newRow("utf8") << word.toUtf8() << word << TextFile::Encoding::Utf8;
    QTest::newRow("cp1252") << QByteArray("\xC9l\xE8ve \x80") << word
                            << TextFile::Encoding::Windows1252;
    QTest::newRow("ascii") << QByteArray("abc") << QString("abc")
                           << TextFile::Encoding::Windows1252;
}

void TestTextFile::readsUtf8WithAndWithoutBomElseCp1252() {
    QFETCH(QByteArray, bytes);
    QFETCH(QString, expected);
    QFETCH(TextFile::Encoding, encoding);
    // found starts as Utf8Bom, so in every row but the first a decode that never sets it fails.
    TextFile::Encoding found = TextFile::Encoding::Utf8Bom;
    QCOMPARE(TextFile::decode(bytes, &found), expected);
    QCOMPARE(found, encoding);
    // Written back the way it was read, byte for byte.
    QCOMPARE(TextFile::encode(expected, found), bytes);
}

void TestTextFile::unmappableCharacters() {
    const QString text = QString::fromUtf8("a\u4E2Db");
    // A character outside Windows-1252 becomes one question mark by default, or with HtmlEntity a
    // decimal reference to its code point.
    QCOMPARE(TextFile::encodeCp1252(text), QByteArray("a?b"));
    QCOMPARE(TextFile::encodeCp1252(text, TextFile::Unmappable::HtmlEntity),
             QByteArray("a&#20013;b"));
}

void TestTextFile::readLinesDropsOneTrailingCr() {
    QTemporaryDir dir;
    const QString path = dir.path() + "/l.txt";
    QVERIFY(TestFiles::write(path, "A\r\n\r\nB\r\r\nC"));
    // Each LF ends a line and only one CR before it is dropped, so B CR CR LF gives B with one CR;
    // the last C has no LF and is still a line.
    QCOMPARE(TextFile::readLines(path), QStringList({"A", "", "B\r", "C"}));
    QVERIFY(TestFiles::write(path, "A\r\nB\r\n\r\n"));
    // A final CR LF adds no empty line: the empty line here comes from the first of the two at the
    // end.
    QCOMPARE(TextFile::readLines(path), QStringList({"A", "B", ""}));
    bool ok = true;
    // ok starts true, so this shows a missing file sets it to false.
    QVERIFY(TextFile::readLines(dir.path() + "/missing.txt", &ok).isEmpty());
    QVERIFY(!ok);
}

PRETALIS_TEST(TestTextFile)
#include "tst_TextFile.moc"
