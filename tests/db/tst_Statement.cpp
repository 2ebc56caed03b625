/*
 * Exercises Statement, which runs one SQL text and reads its rows by column index. Texts must come
 * back right for every row, with NULL kept apart from empty, and bound values must round-trip with
 * their types. A bad query or a duplicate key must throw DatabaseError.
 */
#include "db/Database.h"
#include "db/DatabaseError.h"
#include "db/Statement.h"
#include "support/TestLibrary.h"
#include "support/TestRegistry.h"

#include <QtTest>

class TestStatement : public QObject {
    Q_OBJECT
private slots:
    void sharedTextsStayTheirRowsOwn();
    void boundValuesAndFailures();
};

void TestStatement::sharedTextsStayTheirRowsOwn() {
    TestLibrary t;
    // Repeats next to each other, repeats far apart, NULL and empty, and past the number of
    // distinct values a column is looked up for.
    Statement rows(t.db, "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n "
                         "WHERE i < 6000) SELECT i, CASE WHEN i % 7 = 0 THEN NULL "
                         "WHEN i % 5 = 0 THEN '' WHEN i % 3 = 0 THEN 'même' "
                         "ELSE 'v' || (i / 2) END FROM n");
    int count = 0;
    while (rows.next()) {
        const qint64 i = rows.integer(0);
        const QString text = rows.text(1);
        // Integer division makes neighbours repeat: i = 16 and i = 17 both give "v8", while
        // multiples of 3 share "même" across the whole run.
        const QString expected = i % 7 == 0   ? QString()
                                 : i % 5 == 0 ? QString("")
                                 : i % 3 == 0 ? QString("même")
                                              : QString("v%1").arg(i / 2);
        QCOMPARE(text, expected);
        // QString() and QString("") compare equal, so only isNull tells a SQL NULL from an empty
        // text.
        QCOMPARE(text.isNull(), i % 7 == 0);
        QCOMPARE(rows.isNull(1), i % 7 == 0);
        ++count;
    }
    QCOMPARE(count, 6000);
}

void TestStatement::boundValuesAndFailures() {
    TestLibrary t;
    Statement echo(t.db, "SELECT ?, ?, ?, ?, typeof(?)");
    echo.bind(
        {QString::fromUtf8("L'école 😀"), qint64(1) << 40, 2.5, QDate(2024, 12, 25), QVariant()});
    QVERIFY(echo.next());
    QCOMPARE(echo.text(0), QString::fromUtf8("L'école 😀"));
    QCOMPARE(echo.integer(1), qint64(1) << 40);
    QCOMPARE(echo.real(2), 2.5);
    QCOMPARE(echo.text(3), QString("2024-12-25"));
    QCOMPARE(echo.text(4), QString("null"));
    QVERIFY(!echo.next());
    // An unknown table already throws in the constructor, before any row is stepped.
    QVERIFY_THROWS_EXCEPTION(DatabaseError, Statement(t.db, "SELECT * FROM NoSuchTable"));
    Statement twice(t.db, "INSERT INTO Emprunteurs (NumEmprunteur) VALUES (?)");
    // Reusing the same statement with the same key breaks the primary key, so the second run
    // throws.
    QCOMPARE(twice.run({7}), 1);
    QCOMPARE(twice.lastInsertId(), 7);
    QVERIFY_THROWS_EXCEPTION(DatabaseError, twice.run({7})); // the same number twice
}

PRETALIS_TEST(TestStatement)
#include "tst_Statement.moc"
