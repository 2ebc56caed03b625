/*
 * Data-driven tests of the Values text conversions: each _data slot fills a table of rows, and its
 * twin slot fetches one row at a time and compares a Values call against it. The rows cover yes/no
 * words, plain numbers and four-decimal currency, dates with a "no date" result, cutting text to a
 * width in whole characters, and the zero-padded loan counter.
 */
#include "db/Values.h"
#include "support/TestRegistry.h"

#include <QtTest>

class TestValues : public QObject {
    Q_OBJECT
private slots:
    void yesNoText_data();
    void yesNoText();
    void numberText_data();
    void numberText();
    void dateText_data();
    void dateText();
    void cutKeepsWholeCharacters_data();
    void cutKeepsWholeCharacters();
    void loanCountIncrement();
    void missingDateIsNoDate_data();
    void missingDateIsNoDate();
};

void TestValues::yesNoText_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("expected"); // 1 true, 0 false, -1 not a yes/no
    QTest::newRow("Vrai") << "Vrai" << 1;
    QTest::newRow("True") << "True" << 1;
    // Prefixes such as "vr", "fa", "ou", "n" and "t" count as the full word, and case and
    // surrounding blanks do not matter, but a longer word such as "Vraiment" or "Ouich" is
    // refused.
    QTest::newRow("vr") << "vr" << 1;
    QTest::newRow("T") << "t" << 1;
    QTest::newRow("Faux") << "Faux" << 0;
    QTest::newRow("FALSE") << "FALSE" << 0;
    QTest::newRow("fa") << "fa" << 0;
    QTest::newRow("F") << "F" << 0;
    QTest::newRow("Oui") << "Oui" << 1;
    QTest::newRow("ou") << "ou" << 1;
    QTest::newRow("NON with blanks") << " NON " << 0;
    QTest::newRow("n") << "n" << 0;
    // Numeric yes/no values are read too: "-1" is true and "0" is false.
    QTest::newRow("minus one") << "-1" << 1;
    QTest::newRow("zero") << "0" << 0;
    QTest::newRow("other") << "Peut-être" << -1;
    QTest::newRow("longer") << "Vraiment" << -1;
    QTest::newRow("Ouich") << "Ouich" << -1;
    QTest::newRow("empty") << "" << -1;
}

void TestValues::yesNoText() {
    QFETCH(QString, text);
    QFETCH(int, expected);
    const std::optional<bool> v = Values::readYesNo(text);
    // The optional becomes one int, the bool as 0 or 1 or -1 when empty, so an unreadable text
    // only matches rows that expect -1.
    QCOMPARE(v.has_value() ? int(*v) : -1, expected);
}

void TestValues::numberText_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("readable");
    QTest::addColumn<double>("number");
    QTest::addColumn<double>("currency"); // four decimals
    QTest::newRow("whole") << "12" << true << 12.0 << 12.0;
    QTest::newRow("decimal comma") << "12,50" << true << 12.5 << 12.5;
    QTest::newRow("decimal point") << "12.50" << true << 12.5 << 12.5;
    QTest::newRow("blanks around") << " \t7,25 " << true << 7.25 << 7.25;
    QTest::newRow("signs") << "-3,5" << true << -3.5 << -3.5;
    QTest::newRow("plus") << "+4" << true << 4.0 << 4.0;
    // The readers differ here: readCurrency keeps four decimals, so 0.12345 becomes 0.1235, while
    // readNumber keeps all five.
    QTest::newRow("fifth decimal") << "0,12345" << true << 0.12345 << 0.1235;
    QTest::newRow("no digit before") << ",5" << true << 0.5 << 0.5;
    QTest::newRow("letters") << "12,5x" << false << 0.0 << 0.0;
    QTest::newRow("word") << "douze" << false << 0.0 << 0.0;
    // From here on both readers must refuse the text: grouping blanks, two different separators, a
    // lone separator, a currency sign and blank text.
    QTest::newRow("grouped") << "1 234,50" << false << 0.0 << 0.0;
    QTest::newRow("two separators") << "1.234,50" << false << 0.0 << 0.0;
    QTest::newRow("separator only") << "," << false << 0.0 << 0.0;
    QTest::newRow("currency sign") << "12 €" << false << 0.0 << 0.0;
    QTest::newRow("blank") << "  " << false << 0.0 << 0.0;
}

void TestValues::numberText() {
    QFETCH(QString, text);
    QFETCH(bool, readable);
    QFETCH(double, number);
    QFETCH(double, currency);
    const std::optional<double> n = Values::readNumber(text);
    const std::optional<double> c = Values::readCurrency(text);
    // Both readers must agree on readability. Values are compared only for readable rows, since
    // the optionals are empty otherwise.
    QCOMPARE(n.has_value(), readable);
    QCOMPARE(c.has_value(), readable);
    if (readable) {
        QCOMPARE(*n, number);
        QCOMPARE(*c, currency);
    }
}

void TestValues::dateText_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("readable");
    QTest::addColumn<QDate>("date"); // invalid: "no date"
    QTest::newRow("shown form") << "25/12/2024" << true << QDate(2024, 12, 25);
    QTest::newRow("short day and month") << "5/1/2025" << true << QDate(2025, 1, 5);
    QTest::newRow("iso") << "2024-12-25" << true << QDate(2024, 12, 25);
    QTest::newRow("blanks around") << " 29/02/2024 " << true << QDate(2024, 2, 29);
    // A readable text can still mean no date: "0" and 30/12/1899 are accepted but give an invalid
    // QDate.
    QTest::newRow("zero is no date") << "0" << true << QDate();
    QTest::newRow("1899 is no date") << "30/12/1899" << true << QDate();
    // Impossible days are refused rather than rolled over, in both the shown and ISO forms.
    // Two-digit years, dots and a trailing time are refused too.
    QTest::newRow("no such day") << "31/02/2024" << false << QDate();
    QTest::newRow("no such iso day") << "2023-02-29" << false << QDate();
    QTest::newRow("two-digit year") << "25/12/24" << false << QDate();
    QTest::newRow("dots") << "25.12.2024" << false << QDate();
    QTest::newRow("with a time") << "25/12/2024 10:00" << false << QDate();
    QTest::newRow("blank") << "" << false << QDate();
}

void TestValues::dateText() {
    QFETCH(QString, text);
    QFETCH(bool, readable);
    QFETCH(QDate, date);
    const std::optional<QDate> read = Values::readDate(text);
    QCOMPARE(read.has_value(), readable);
    if (readable)
        QCOMPARE(*read, date);
}

void TestValues::cutKeepsWholeCharacters_data() {
    const QString smile = QString::fromUtf8("😀"); // two UTF-16 units, one character
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("width");
    QTest::addColumn<QString>("expected");
    QTest::newRow("fits") << "abc" << 3 << "abc";
    QTest::newRow("plain cut") << "abcdef" << 4 << "abcd";
    // Width counts characters, not UTF-16 units: "ab" plus the emoji is four units but three
    // characters, so at width 3 it is kept whole.
    QTest::newRow("emoji counts once") << "ab" + smile << 3 << "ab" + smile;
    QTest::newRow("emoji at the edge") << "ab" + smile + "c" << 3 << "ab" + smile;
    // At width 3 the emoji is the fourth character, so both of its units go and "abc" is left.
    QTest::newRow("emoji past the edge") << "abc" + smile << 3 << "abc";
    QTest::newRow("only emoji") << smile + smile + smile << 2 << smile + smile;
    QTest::newRow("accents") << QString::fromUtf8("éèêë") << 2 << QString::fromUtf8("éè");
}

void TestValues::cutKeepsWholeCharacters() {
    QFETCH(QString, text);
    QFETCH(int, width);
    QFETCH(QString, expected);
    const QString cut = Values::cutToWidth(text, width);
    QCOMPARE(cut, expected);
    // A second check beyond equality: the cut must never end on a high surrogate, which would
    // leave half a character.
    QVERIFY(cut.isEmpty() || !cut.back().isHighSurrogate());
}

void TestValues::loanCountIncrement() {
    // The counter is padded to five digits. Empty text reads as 0, so the first loan gives 00001,
    // and "7" becomes 00008.
    QCOMPARE(Values::nextLoanCount(""), QString("00001"));
    QCOMPARE(Values::nextLoanCount("00041"), QString("00042"));
    QCOMPARE(Values::nextLoanCount("7"), QString("00008"));
    QCOMPARE(Values::loanCount(""), 0);
}

void TestValues::missingDateIsNoDate_data() {
    // A QVariant column, so rows can hold null, integer and text values as they come from storage.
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

void TestValues::missingDateIsNoDate() {
    QFETCH(QVariant, stored);
    QFETCH(QString, shown);
    // storedDate turns the raw value into a QDate, and the three checks agree with each other: a
    // no-date shows as empty text and is stored as null, while a real date shows as dd/MM/yyyy.
    const QDate date = Values::storedDate(stored);
    QCOMPARE(Values::isNoDate(date), shown.isEmpty());
    QCOMPARE(Values::dateText(date), shown);
    QCOMPARE(Values::dateForStorage(date).isNull(), shown.isEmpty());
}

PRETALIS_TEST(TestValues)
#include "tst_Values.moc"
