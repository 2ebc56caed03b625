/*
 * Checks the text routines of Codes: ISBN-10/13 conversion, EAN-13 font text, keyboard-layout
 * repair and filters, number padding, scan preparation and stored barcode texts. It then checks
 * that Barcode draws what those texts describe. Each data-driven slot pairs a _data table with a
 * body that fetches the columns and compares the result of one call. Optional results that fail
 * are turned into the string "failed" with value_or, so a failure shows up as a plain mismatch.
 * The last two slots feed texts through Barcode::fromStoredText, so Codes and the drawing code
 * must agree on one text format.
 */
#include "catalogue/Codes.h"
#include "core/Barcode.h"
#include "core/BarcodeText.h"
#include "support/TestRegistry.h"

#include <QtTest>

using Codes::Kind;

// QtTest runs each slot pair once for every row its _data half adds; only the private slots are
// taken as test functions.
class TestCodes : public QObject {
    Q_OBJECT
private slots:
    void conversions_data();
    void conversions();
    void fontTexts_data();
    void fontTexts();
    void filtersAndRepair_data();
    void filtersAndRepair();
    void numbers();
    void nonDigitsFail();
    void preparedScans_data();
    void preparedScans();
    void storedBarcodeTexts_data();
    void storedBarcodeTexts();
    void drawingTheFontTextDrawsTheCode();
    void undrawableTextsGiveAFrame();
};

// Each row gives an ISBN-13, the ISBN-10 it must become, and the ISBN-13 that ISBN-10 turns back
// into. Worked check for the first row: weights 10 down to 2 over 207061275 sum to 156, 156 mod 11
// is 2, and 11 − 2 gives the check digit 9.
void TestCodes::conversions_data() {
    QTest::addColumn<QString>("isbn13");
    QTest::addColumn<QString>("isbn10");
    QTest::addColumn<QString>("back"); // ISBN-10 to ISBN-13 of isbn10
    QTest::newRow("978") << "9782070612758"
                         << "2070612759"
                         << "9782070612758";
    // Here 207061204 sums to 133, the remainder is 1, and 11 − 1 = 10 is written X.
    QTest::newRow("remainder 1 gives X") << "9782070612048"
                                         << "207061204X"
                                         << "9782070612048";
    // Here the sum is 143 and the remainder 0, so 11 − 0 = 11 wraps to the digit 0.
    QTest::newRow("remainder 0 gives 0") << "9782070612093"
                                         << "2070612090"
                                         << "9782070612093";
    // The 979 prefix is dropped on the way to ten digits, but the way back always prefixes 978.
    // With weights 1,3,1,3… the digits 978103230286 sum to 93, so the check digit is 10 − 3 = 7
    // and the round trip does not give the input.
    QTest::newRow("979 is never converted back") << "9791032302866"
                                                 << "1032302860"
                                                 << "9781032302867";
    // The last digit of the input is never read: both directions compute the check digit again, so
    // a wrong one comes back corrected.
    QTest::newRow("wrong last digit corrected") << "9782070612750"
                                                << "2070612759"
                                                << "9782070612758";
    QTest::newRow("X ISBN-10") << "9780804429573"
                               << "080442957X"
                               << "9780804429573";
}

// The second call takes the expected ISBN-10 column rather than the first call's result, so a
// wrong first conversion cannot hide a fault in the second.
void TestCodes::conversions() {
    QFETCH(QString, isbn13);
    QFETCH(QString, isbn10);
    QFETCH(QString, back);
    QCOMPARE(Codes::isbn13To10(isbn13).value_or("failed"), isbn10);
    QCOMPARE(Codes::isbn10To13(isbn10).value_or("failed"), back);
}

// The twelve-digit row and the wrong-check row show that only the first twelve digits are read and
// the check digit is computed again. The rows with a leading 3 and a leading 0 cover first digits
// other than 9.
void TestCodes::fontTexts_data() {
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("text");
    QTest::newRow("9782070612758") << "9782070612758"
                                   << "9HSMARA*gbchfi+";
    QTest::newRow("design text") << "9781111111113"
                                 << "9HSLBLB*bbbbbd+";
    QTest::newRow("check digit recomputed") << "9781111111110"
                                            << "9HSLBLB*bbbbbd+";
    QTest::newRow("twelve digits") << "978207061275"
                                   << "9HSMARA*gbchfi+";
    QTest::newRow("leading 3") << "3771234567890"
                               << "3HHLMNE*fghije+";
    QTest::newRow("leading 0") << "0123456789012"
                               << "0BCDEFG*hijabc+";
}

// The dereference relies on ean13Digits accepting every text in the table. Only twelve digits are
// compared back, because some inputs carry a wrong check digit or none at all.
void TestCodes::fontTexts() {
    QFETCH(QString, code);
    QFETCH(QString, text);
    QCOMPARE(Codes::ean13FontText(code).value_or("failed"), text);
    const QString digits = *BarcodeText::ean13Digits(text);
    QCOMPARE(digits.left(12), code.left(12));
}

// The operation column names the routine that filtersAndRepair calls. The repair rows use the
// unshifted digit row of a French AZERTY keyboard, where &é"'(-è_çà stand for 1 to 0.
void TestCodes::filtersAndRepair_data() {
    QTest::addColumn<QString>("operation");
    QTest::addColumn<QString>("input");
    QTest::addColumn<QString>("expected");
    QTest::newRow("repair") << "repair" << QString::fromUtf8("ç_é&éà") << "982120";
    QTest::newRow("repair isbn") << "repair" << QString::fromUtf8("çè_éàèà-&éè(_")
                                 << "9782070612758";
    // keyboardRowRepair maps only the lower-case keys: Ç stays, and è and _ become 7 and 8.
    QTest::newRow("repair capitals")
        << "repair" << QString::fromUtf8("Çè_") << QString::fromUtf8("Ç78");
    // deskRepair also maps the capitals that Caps Lock gives (É→2, È→7, À→0). A letter outside the
    // row, such as E, is kept as it is.
    QTest::newRow("desk repair, Caps Lock")
        << "desk" << QString::fromUtf8("ÇÈ_ÉÀÈÀ-&ÉÈ(_") << "9782070612758";
    QTest::newRow("desk repair, mixed") << "desk" << QString::fromUtf8("E&É") << "E12";
    // repairScan leaves a text that already holds digits untouched and repairs one that has none,
    // so é-éé gives 2622, with - read as 6.
    QTest::newRow("scan with digits kept") << "scan"
                                           << "2-07-061275-9"
                                           << "2-07-061275-9";
    QTest::newRow("scan without digits") << "scan" << QString::fromUtf8("é-éé") << "2622";
    QTest::newRow("digits hyphens") << "digits"
                                    << "978-2-07-061275-8"
                                    << "9782070612758";
    // digitFilter keeps only ASCII 0–9: the small x here and the Arabic-Indic digit in the next
    // row are both dropped.
    QTest::newRow("digits small x") << "digits"
                                    << "2-266-11156-x"
                                    << "226611156";
    QTest::newRow("digits unicode") << "digits" << QString::fromUtf8("٣12") << "12";
    // priceFilter writes a decimal comma. A lone point becomes the comma; when a comma is already
    // present, a point is taken as a thousands separator and removed.
    QTest::newRow("price euro") << "price" << QString::fromUtf8("12,50 €") << "12,50";
    QTest::newRow("price point") << "price"
                                 << "12.50"
                                 << "12,50";
    QTest::newRow("price thousands") << "price"
                                     << "1.234,50"
                                     << "1234,50";
    // trim removes tabs, spaces and line ends at both ends but keeps a no-break space.
    QTest::newRow("trim controls") << "trim"
                                   << "\t 978\r\n"
                                   << "978";
    QTest::newRow("trim keeps nbsp")
        << "trim" << QString::fromUtf8("\u00A0978") << QString::fromUtf8("\u00A0978");
    // cleanIsbn drops spaces, hyphens, slashes and dots between digits; a text with letters, as in
    // the last row, comes back unchanged, inner space included.
    QTest::newRow("clean isbn") << "clean"
                                << " 2-07-061275-9 "
                                << "2070612759";
    QTest::newRow("clean slashes") << "clean"
                                   << "978/2.07 061275 8"
                                   << "9782070612758";
    QTest::newRow("clean other") << "clean"
                                 << "ISBN 978"
                                 << "ISBN 978";
}

void TestCodes::filtersAndRepair() {
    QFETCH(QString, operation);
    QFETCH(QString, input);
    QFETCH(QString, expected);
    QString out;
    // Any operation not named in the branches, here "clean", falls through to cleanIsbn.
    if (operation == "repair")
        out = Codes::keyboardRowRepair(input);
    else if (operation == "desk")
        out = Codes::deskRepair(input);
    else if (operation == "scan")
        out = Codes::repairScan(input);
    else if (operation == "digits")
        out = Codes::digitFilter(input);
    else if (operation == "price")
        out = Codes::priceFilter(input);
    else if (operation == "trim")
        out = Codes::trim(input);
    else
        out = Codes::cleanIsbn(input);
    QCOMPARE(out, expected);
}

// From text, internalNumber pads to five digits or keeps the last five (123456 → 23456); from an
// integer it pads but keeps a longer number whole. issueNumber keeps only the digits of its input
// (n° 12 → 12) and then pads or cuts the same way.
void TestCodes::numbers() {
    QCOMPARE(Codes::internalNumber(QString("42")), QString("00042"));
    QCOMPARE(Codes::internalNumber(QString("123456")), QString("23456"));
    QCOMPARE(Codes::internalNumber(qint64(7)), QString("00007"));
    QCOMPARE(Codes::internalNumber(qint64(123456)), QString("123456"));
    QCOMPARE(Codes::issueNumber("7"), QString("00007"));
    QCOMPARE(Codes::issueNumber("123456"), QString("23456"));
    QCOMPARE(Codes::issueNumber("n° 12"), QString("00012"));
    // code39Text wraps the number in the asterisks that start and stop a Code 39 symbol.
    QCOMPARE(Codes::code39Text("00042"), QString("*00042*"));
}

// Each call returns an empty optional, which tests false, when a place it reads is not a digit.
void TestCodes::nonDigitsFail() {
    QVERIFY(!Codes::isbn13To10("97820706A2758"));
    QVERIFY(!Codes::isbn10To13("20706A2759"));
    QVERIFY(!Codes::ean13FontText("97820706127X8"));
    QVERIFY(!Codes::isbn13To10("978"));       // too short is a failure, not a crash
    QVERIFY(Codes::isbn10To13("207061204X")); // the tenth place is never read
}

// prepareScan turns a raw scan into the code to store, its ISBN-10 and a Kind. An accepted ISBN-10
// becomes a 978 ISBN-13 with a freshly computed check digit, while a 979 code is kept as scanned.
// An article code is trimmed, upper-cased and used for both fields.
void TestCodes::preparedScans_data() {
    QTest::addColumn<QString>("raw");
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("isbn10");
    QTest::addColumn<int>("kind");
    QTest::newRow("isbn13") << "9782070612758\r"
                            << "9782070612758"
                            << "2070612759" << int(Kind::Isbn13);
    QTest::newRow("french keyboard") << QString::fromUtf8("çè_éàèà-&éè(_") << "9782070612758"
                                     << "2070612759" << int(Kind::Isbn13);
    QTest::newRow("isbn10") << "2070612759"
                            << "9782070612758"
                            << "2070612759" << int(Kind::Isbn13);
    QTest::newRow("isbn10 small x") << "080442957x"
                                    << "9780804429573"
                                    << "080442957X" << int(Kind::Isbn13);
    QTest::newRow("hyphenated by hand") << "2-07-061275-9"
                                        << "9782070612758"
                                        << "2070612759" << int(Kind::Isbn13);
    QTest::newRow("wrong check digit") << "9782070612750"
                                       << "9782070612758"
                                       << "2070612759" << int(Kind::Isbn13);
    QTest::newRow("979 kept") << "9791032302866"
                              << "9791032302866"
                              << "1032302860" << int(Kind::Isbn13);
    QTest::newRow("article") << "B00EXAMPLE"
                             << "B00EXAMPLE"
                             << "B00EXAMPLE" << int(Kind::Article);
    QTest::newRow("article in small letters") << " b00example "
                                              << "B00EXAMPLE"
                                              << "B00EXAMPLE" << int(Kind::Article);
    // A code starting 379 is a Periodical with no ISBN-10. Another thirteen-digit code such as
    // 501… is Other13 but still gets a ten-digit conversion: digits 4 to 12 give 234567890, their
    // weighted sum 244 leaves remainder 2, and the check digit is 9.
    QTest::newRow("periodical") << "3791234567890"
                                << "3791234567890"
                                << "" << int(Kind::Periodical);
    QTest::newRow("disc") << "5012345678900"
                          << "5012345678900"
                          << "2345678909" << int(Kind::Other13);
    // A five-digit code is Stored and has no ISBN-10.
    QTest::newRow("internal") << "00042"
                              << "00042"
                              << "" << int(Kind::Stored);
}

void TestCodes::preparedScans() {
    QFETCH(QString, raw);
    QFETCH(QString, code);
    QFETCH(QString, isbn10);
    QFETCH(int, kind);
    const Codes::Prepared p = Codes::prepareScan(raw);
    // Every row must leave failed empty, since the table holds only scans that are accepted.
    QVERIFY(p.failed.isEmpty());
    QCOMPARE(p.code, code);
    QCOMPARE(p.isbn10, isbn10);
    QCOMPARE(int(p.kind), kind);
}

// storedBarcodeText picks the text a label is drawn from. A 978 code gets its EAN-13 font text,
// and a 979 code is wrapped in Code 39 asterisks. When the isbn10 argument is already a Code 39
// text, as in the periodical row, that text is used.
void TestCodes::storedBarcodeTexts_data() {
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("isbn10");
    QTest::addColumn<QString>("text");
    QTest::newRow("978") << "9782070612758"
                         << "2070612759"
                         << "9HSMARA*gbchfi+";
    QTest::newRow("979") << "9791032302866"
                         << "1032302860"
                         << "*9791032302866*";
    QTest::newRow("periodical") << "3791234567890"
                                << "*00007*"
                                << "*00007*";
    QTest::newRow("internal") << "00042"
                              << ""
                              << "*00042*";
    // The text is cut to 20 characters: the leading asterisk and the letters A to S fill the
    // limit, and the closing asterisk is lost.
    QTest::newRow("cut to 20") << "ABCDEFGHIJKLMNOPQRSTUV"
                               << ""
                               << "*ABCDEFGHIJKLMNOPQRS";
}

void TestCodes::storedBarcodeTexts() {
    QFETCH(QString, code);
    QFETCH(QString, isbn10);
    QFETCH(QString, text);
    QCOMPARE(Codes::storedBarcodeText(code, isbn10).value_or("failed"), text);
}

// For each first digit from 0 to 9, the font text must decode to exactly the bars Barcode::ean13
// builds from the digits. This ties the font text of Codes to the drawing code, and the check for
// more than 20 bars rules out a near-empty result.
void TestCodes::drawingTheFontTextDrawsTheCode() {
    for (int first = 0; first <= 9; ++first) {
        const QString twelve = QString::number(first) + "12345678901";
        const QString text = *Codes::ean13FontText(twelve);
        const Barcode fromText = Barcode::fromStoredText(text);
        const Barcode fromDigits = Barcode::ean13(twelve);
        QVERIFY2(fromText.isValid(), qPrintable(text));
        QCOMPARE(fromText.bars(), fromDigits.bars());
        QVERIFY(fromText.bars().size() > 20);
    }
    const Barcode label = Barcode::fromStoredText("*I00042*");
    QVERIFY(label.isValid());
    const QImage image = label.toImage(3);
    // At scale 3 each module is three pixels wide, so the width is a multiple of 3.
    QCOMPARE(image.width() % 3, 0);
    QCOMPARE(image.pixelColor(0, 0), QColor(Qt::black)); // Code 39 starts with a bar
}

// Each text must be rejected: the valid font text with one character changed, a non-ASCII Code 39
// body, an empty text, markup, and an asterisk inside a Code 39 body. An invalid barcode still
// gives a non-null image, and its SVG must never carry the raw text.
void TestCodes::undrawableTextsGiveAFrame() {
    for (const QString& text : {QString("9HSMARA*gbchfj+"), QString("*é*"), QString(),
                                QString("<script>"), QString("*A*B*")}) {
        const Barcode b = Barcode::fromStoredText(text);
        QVERIFY2(!b.isValid(), qPrintable(text));
        QVERIFY(!b.toImage(2).isNull());
        QVERIFY(!b.toSvg().contains("<script>"));
    }
    // The text goes into the SVG escaped, not dropped.
    QVERIFY(Barcode::fromStoredText("<script>").toSvg().contains("&lt;script&gt;"));
}

PRETALIS_TEST(TestCodes)
#include "tst_Codes.moc"
