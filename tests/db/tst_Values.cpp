#include "db/Values.h"
#include "support/TestRegistry.h"

#include <QtTest>

class TestValues : public QObject {
    Q_OBJECT
private slots:
    void yesNoText_data();
    void yesNoText();
    void loanCountIncrement();
    void missingDateIsNoDate_data();
    void missingDateIsNoDate();
};

void TestValues::yesNoText_data() {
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
    QTest::newRow("other") << "Oui" << -1;
    QTest::newRow("longer") << "Vraiment" << -1;
    QTest::newRow("empty") << "" << -1;
}

void TestValues::yesNoText() {
    QFETCH(QString, text);
    QFETCH(int, expected);
    const std::optional<bool> v = Values::parseYesNo(text);
    QCOMPARE(v.has_value() ? int(*v) : -1, expected);
}

void TestValues::loanCountIncrement() {
    QCOMPARE(Values::nextLoanCount(""), QString("00001"));
    QCOMPARE(Values::nextLoanCount("00041"), QString("00042"));
    QCOMPARE(Values::nextLoanCount("7"), QString("00008"));
    QCOMPARE(Values::loanCount(""), 0);
}

void TestValues::missingDateIsNoDate_data() {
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
    const QDate date = Values::readDate(stored);
    QCOMPARE(Values::isNoDate(date), shown.isEmpty());
    QCOMPARE(Values::dateText(date), shown);
    QCOMPARE(Values::dateForStorage(date).isNull(), shown.isEmpty());
}

PRETALIS_TEST(TestValues)
#include "tst_Values.moc"
