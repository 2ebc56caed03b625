/*
 * Tests how Texts splits a language file. The first 56 lines are menu entries, read as menu(1) to
 * menu(56). Then come list A, which ends at a line containing the XXXXXXXXXX marker, list B, which
 * ends at YYYYYYYYYY, and list C, which ends only at a line equal to ZZZZZZZZZZ. Each marker line
 * is kept as the last entry of its list. Lookups outside a list or past its end return an empty
 * string.
 */
#include "core/TextFile.h"
#include "core/Texts.h"
#include "support/TestRegistry.h"

#include <QtTest>

namespace {
// A language file: 56 menu lines, then the given A, B and C lines.
QStringList file(const QStringList& a, const QStringList& b, const QStringList& c) {
    QStringList lines;
    // Numbering from 1 makes menu(n) return "menu n", matching the 1-based menu lookup.
    for (int i = 1; i <= 56; ++i)
        lines << QStringLiteral("menu %1").arg(i);
    return lines + a + b + c;
}
} // namespace

class TestTexts : public QObject {
    Q_OBJECT
private slots:
    void listsEndAtTheirMarkers();
    void onlyTheExactLineEndsListC();
    void missingMarkersNeverCrash();
    void listsAreClampedAtTheirCapacity();
    void frenchFileHasEveryList();
};

void TestTexts::listsEndAtTheirMarkers() {
    Texts t;
    t.loadLines(file({"zéro", "un", "fin XXXXXXXXXX ici"}, {"b un", "YYYYYYYYYY"},
                     {"Titre", "Auteur", "ZZZZZZZZZZ", "après"}));
    QCOMPARE(t.menu(1), QString("menu 1"));
    QCOMPARE(t.menu(56), QString("menu 56"));
    QCOMPARE(t.a(TextA(0)), QString("zéro"));
    QCOMPARE(t.a(TextA(2)), QString("fin XXXXXXXXXX ici")); // the marker line is stored too
    QCOMPARE(t.a(TextA(3)), QString());
    QCOMPARE(t.b(TextB(1)), QString("b un"));
    QCOMPARE(t.b(TextB(2)), QString("YYYYYYYYYY"));
    // List B counts from 1, unlike A and C, so index 0 is empty.
    QCOMPARE(t.b(TextB(0)), QString());
    QCOMPARE(t.c(1), QString("Auteur"));
    QCOMPARE(t.c(2), QString("ZZZZZZZZZZ"));
    // Loading stops at the C marker, so "après" is never stored.
    QCOMPARE(t.c(3), QString());
    QVERIFY(t.suppliesC(1));
    QVERIFY(!t.suppliesC(2)); // the marker is not a caption
    QCOMPARE(t.a(TextA(-1)), QString());
    QCOMPARE(t.c(400), QString());
}

void TestTexts::onlyTheExactLineEndsListC() {
    Texts t;
    t.loadLines(file({"XXXXXXXXXX"}, {"YYYYYYYYYY"}, {"a", " ZZZZZZZZZZ", "b"}));
    // A leading blank stops the line from matching, so it is an ordinary caption.
    QCOMPARE(t.c(1), QString(" ZZZZZZZZZZ"));
    QCOMPARE(t.c(2), QString("b"));
    QVERIFY(t.suppliesC(2)); // no marker: list C goes to the end of the file
}

void TestTexts::missingMarkersNeverCrash() {
    Texts t;
    // Without an A marker, list A takes every remaining line, leaving B and C empty.
    t.loadLines(file({"a0", "a1"}, {}, {}));
    QCOMPARE(t.a(TextA(1)), QString("a1"));
    QCOMPARE(t.b(TextB(1)), QString());
    QVERIFY(!t.suppliesC(0));
    Texts shortFile;
    // Two lines fill only two menu entries, and no list is read.
    shortFile.loadLines({"Fichier", "Administrateur"});
    QVERIFY(shortFile.hasMenu(2));
    QVERIFY(!shortFile.hasMenu(3));
    QCOMPARE(shortFile.a(TextA(0)), QString());
}

void TestTexts::listsAreClampedAtTheirCapacity() {
    QStringList a;
    for (int i = 0; i < 320; ++i)
        a << QStringLiteral("a%1").arg(i);
    a << "XXXXXXXXXX";
    Texts t;
    t.loadLines(file(a, {"b1", "YYYYYYYYYY"}, {"c0"}));
    // List A holds 301 entries, indices 0 to 300; the further lines are skipped while the loader
    // still looks for the A marker.
    QCOMPARE(t.a(TextA(300)), QString("a300"));
    QCOMPARE(t.a(TextA(301)), QString());
    QCOMPARE(t.b(TextB(1)), QString("b1")); // lines past the capacity did not shift list B
    QCOMPARE(t.c(0), QString("c0"));
}

void TestTexts::frenchFileHasEveryList() {
    Texts t;
    // The file comes from the template folder named by an environment variable.
    QVERIFY(t.load(qEnvironmentVariable("PRETALIS_TEST_TEMPLATE") + "/Languages/francais.txt"));
    QCOMPARE(t.menu(1), QString("Fichier"));
    QCOMPARE(t.menu(56), QString("A propos"));
    for (int n : {4, 10, 55, 56, 65, 66, 70, 71, 76, 127, 231, 232, 233, 243})
        QVERIFY2(!t.a(TextA(n)).isEmpty(), qPrintable(QString("A%1").arg(n)));
    for (int n : {1, 2, 33, 34, 40})
        QVERIFY2(!t.b(TextB(n)).isEmpty(), qPrintable(QString("B%1").arg(n)));
    QVERIFY(t.b(TextB(1)).endsWith('?'));
    QCOMPARE(t.c(0), QString("Titre"));
    QCOMPARE(t.c(104), QString("Pour quitter"));
    QCOMPARE(t.c(289), QString("Choix Etiquettes"));
    QVERIFY(t.suppliesC(289));
    QVERIFY(!t.suppliesC(290));
    // List C of the shipped file has 290 captions, indices 0 to 289, and none is empty.
    for (int n = 0; n <= 289; ++n)
        QVERIFY2(!t.c(n).isEmpty(), qPrintable(QString("C%1").arg(n)));
}

PRETALIS_TEST(TestTexts)
#include "tst_texts.moc"
