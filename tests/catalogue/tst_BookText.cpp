/*
 * Checks the text helpers a book record passes through before it is stored. The table-driven
 * descriptors test feeds a title, a summary, a Dewey number and a thesaurus list to
 * BookText::descriptors and compares the dotted string it returns. A second test runs the same
 * call over the thesaurus file shipped in the data folder. A last test checks how title, field and
 * summary rewrite raw text before storage.
 */
#include "catalogue/BookText.h"
#include "support/TestRegistry.h"

#include <QFile>
#include <QtTest>

class TestBookText : public QObject {
    Q_OBJECT
private slots:
    void descriptors_data();
    void descriptors();
    void shippedThesaurus();
    void fieldsBeforeStoring();
};

namespace {
// ZZZZZ sits before ZEBRE on purpose: the sentinel row expects ZEBRE never to be reached.
const QStringList kThesaurus = {"CHAT", "ECOLE", "JARDIN", "LOUP", "ZZZZZ", "ZEBRE"};
}

void TestBookText::descriptors_data() {
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("summary");
    QTest::addColumn<QString>("dewey");
    QTest::addColumn<QStringList>("thesaurus");
    QTest::addColumn<QString>("expected");
    // The result follows thesaurus order, each found entry after a dot; an empty string means
    // nothing was found.
    QTest::newRow("two entries") << "Le chat et le jardin"
                                 << ""
                                 << "" << kThesaurus << ".CHAT.JARDIN";
    // The Dewey number comes first, trimmed: " 843 " gives ".Dewey 843" before the entries.
    QTest::newRow("with Dewey") << "Le chat et le jardin"
                                << ""
                                << " 843 " << kThesaurus << ".Dewey 843.CHAT.JARDIN";
    QTest::newRow("the first word is never looked up") << "Loup"
                                                       << ""
                                                       << "" << kThesaurus << "";
    // École matches ECOLE, so accents are dropped and the apostrophe splits l' from the word.
    QTest::newRow("accented capitals") << QString::fromUtf8("Vive l'École") << ""
                                       << "" << kThesaurus << ".ECOLE";
    // CHAT and JARDIN each appear twice in the summary but once in the result, and CHAT comes
    // first even though the title names the garden first.
    QTest::newRow("a word once, thesaurus order") << "Le jardin du chat"
                                                  << "Un chat, un jardin, un chat."
                                                  << "" << kThesaurus << ".CHAT.JARDIN";
    // "chats" does not match CHAT, so the result stays empty.
    QTest::newRow("one-letter words and digits") << "Le 3 chats a b"
                                                 << ""
                                                 << "" << kThesaurus << "";
    QTest::newRow("the publisher's cut")
        << QString::fromUtf8("Un loup à l'école")
        << QString::fromUtf8("Chez un éditeur, le chat du jardin") << "" << kThesaurus << ".CHAT";
    QTest::newRow("entries after the sentinel are not read") << "Le zebre"
                                                             << ""
                                                             << "" << kThesaurus << "";
    // Without ZZZZZ the whole list is read and its own order is kept, even when it is not
    // alphabetical.
    QTest::newRow("no sentinel, unsorted") << "Le loup et le chat"
                                           << ""
                                           << "" << QStringList{"LOUP", "CHAT"} << ".LOUP.CHAT";
}

void TestBookText::descriptors() {
    QFETCH(QString, title);
    QFETCH(QString, summary);
    QFETCH(QString, dewey);
    QFETCH(QStringList, thesaurus);
    QFETCH(QString, expected);
    QCOMPARE(BookText::descriptors(title, summary, dewey, thesaurus), expected);
}

void TestBookText::shippedThesaurus() {
    QFile file(QString(TESTS_DIR) + "/../data/Thesaurus.txt");
    QVERIFY(file.open(QIODevice::ReadOnly));
    QStringList thesaurus;
    // Lines are trimmed and blank ones skipped, then read as Latin-1 and cut to 20 characters, so
    // the count below pins the shipped file.
    for (const QByteArray& line : file.readAll().split('\n'))
        if (!line.trimmed().isEmpty())
            thesaurus << QString::fromLatin1(line.trimmed()).left(20);
    QCOMPARE(thesaurus.size(), 484);
    QCOMPARE(BookText::descriptors("Une abeille et un accident", "", "", thesaurus),
             ".ABEILLE.ACCIDENT");
    // A long résumé is read in one pass.
    const QString summary = QString("le chat abeille ").repeated(160).left(2500);
    QCOMPARE(BookText::descriptors("Titre", summary, "", thesaurus), ".ABEILLE.CHAT");
}

void TestBookText::fieldsBeforeStoring() {
    // ", ; and ~ become spaces, tags are removed and the doubly encoded été is restored.
    QCOMPARE(BookText::title(QString::fromUtf8("L\"or; la mer~, <b>Ã©tÃ©</b>")),
             QString::fromUtf8("L or  la mer    été "));
    // Tab becomes a space like ; ~ and ", while the comma is kept.
    QCOMPARE(BookText::field("A;B~C\"D\tE,F"), QString("A B C D E,F"));
    // The lead-in before the text and the trailing Amazon.fr are dropped, and the separators
    // become spaces.
    QCOMPARE(BookText::summary(QString::fromUtf8("Présentation de l'éditeurUn Ã©tÃ©: "
                                                 "chaud;\r\nlong~ Amazon.fr")),
             QString::fromUtf8("Un été  chaud  long  "));
    QCOMPARE(BookText::summary(QString(3000, 'x')).size(), 2500);
}

PRETALIS_TEST(TestBookText)
#include "tst_BookText.moc"
