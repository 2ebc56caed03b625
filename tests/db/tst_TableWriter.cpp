/*
 * Checks how TableWriter turns imported text into the value stored in a Table1 column, by that
 * column's kind: currency, yes/no, date, small integer, integer or plain text. One library serves
 * every data row. Each row inserts its own record and reads it back through quote(), whose output
 * shows whether a number, a quoted text or NULL was stored. Text that cannot be read must throw
 * DatabaseError naming both the column and the text, and leave the row count unchanged.
 */
#include "db/Database.h"
#include "db/DatabaseError.h"
#include "db/TableWriter.h"
#include "support/TestLibrary.h"
#include "support/TestRegistry.h"

#include <QtTest>
#include <memory>

class TestTableWriter : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { m_library = std::make_unique<TestLibrary>(); }
    void cleanupTestCase() { m_library.reset(); }
    void textIsReadByTheImportRules_data();
    void textIsReadByTheImportRules();
    void unreadableTextNamesColumnAndValue_data();
    void unreadableTextNamesColumnAndValue();

private:
    std::unique_ptr<TestLibrary> m_library; // one file for every row: each writes its own row
};

void TestTableWriter::textIsReadByTheImportRules_data() {
    QTest::addColumn<QString>("column");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("stored"); // as SQL quote() shows it
    // Comma and point both act as decimal separators and blanks around a number are dropped;
    // quote() prints 12.5 unquoted, so it was stored as a number, not as text.
    QTest::newRow("currency comma") << "Prix_Client"
                                    << "12,50"
                                    << "12.5";
    QTest::newRow("currency blanks") << "Prix_Client"
                                     << " 3.2 "
                                     << "3.2";
    QTest::newRow("yes/no Oui") << "Empruntable"
                                << "Oui"
                                << "1";
    QTest::newRow("yes/no Non") << "Empruntable"
                                << "non"
                                << "0";
    QTest::newRow("yes/no Vrai") << "Empruntable"
                                 << "Vrai"
                                 << "1";
    // A leading part of a yes/no word is enough: "f" stores 0.
    QTest::newRow("yes/no leading part") << "Empruntable"
                                         << "f"
                                         << "0";
    QTest::newRow("date shown form") << "DateEmprunt"
                                     << "25/12/2024"
                                     << "'2024-12-25'";
    QTest::newRow("date iso") << "DateEmprunt"
                              << "2024-12-25"
                              << "'2024-12-25'";
    // A zero or blank date stores NULL, whereas a blank number below stores 0.
    QTest::newRow("date zero") << "DateEmprunt"
                               << "0"
                               << "NULL";
    QTest::newRow("date blank") << "DateEmprunt"
                                << " "
                                << "NULL";
    QTest::newRow("small integer") << "NbrExemplaire"
                                   << " 3 "
                                   << "3";
    // A decimal whose fraction is zero is accepted as the whole number 12.
    QTest::newRow("whole decimal") << "NumEmprunteur"
                                   << "12,0"
                                   << "12";
    QTest::newRow("number blank") << "NumEmprunteur"
                                  << ""
                                  << "0";
    // A text column keeps the text exactly, blanks and comma included.
    QTest::newRow("text kept") << "Titre"
                               << " 12,50 "
                               << "' 12,50 '";
}

void TestTableWriter::textIsReadByTheImportRules() {
    QFETCH(QString, column);
    QFETCH(QString, text);
    QFETCH(QString, stored);
    TestLibrary& t = *m_library;
    // The writer is made for this one column; insert takes values in that order and returns the
    // new row's key, used to read it back.
    TableWriter writer(t.db, "Table1", {column});
    const qint64 id = writer.insert({text});
    QCOMPARE(
        t.db.scalar(QStringLiteral("SELECT quote(%1) FROM Table1 WHERE NumLivre = ?").arg(column),
                    {id})
            .toString(),
        stored);
}

void TestTableWriter::unreadableTextNamesColumnAndValue_data() {
    QTest::addColumn<QString>("column");
    QTest::addColumn<QString>("text");
    QTest::newRow("currency word") << "Prix_Client"
                                   << "douze";
    // Grouping blanks are refused, as are a two-digit year, an impossible day, a fraction in an
    // integer column and 40000, more than a SMALLINT holds.
    QTest::newRow("currency grouped") << "Prix_Client"
                                      << "1 234,50";
    QTest::newRow("yes/no") << "Empruntable"
                            << "Peut-être";
    QTest::newRow("no such day") << "DateEmprunt"
                                 << "31/02/2024";
    QTest::newRow("two-digit year") << "DateRetour"
                                    << "25/12/24";
    QTest::newRow("small integer not whole") << "NbrExemplaire"
                                             << "2,5";
    QTest::newRow("small integer too big") << "NbrExemplaire"
                                           << "40000";
    QTest::newRow("integer word") << "NumEmprunteur"
                                  << "douze";
}

void TestTableWriter::unreadableTextNamesColumnAndValue() {
    QFETCH(QString, column);
    QFETCH(QString, text);
    TestLibrary& t = *m_library;
    const int before = t.db.scalar("SELECT COUNT(*) FROM Table1").toInt();
    // Titre comes first with a readable value, so the failure must come from the second column,
    // and the message must name that one.
    TableWriter writer(t.db, "Table1", {"Titre", column});
    try {
        writer.insert({"Titre", text});
        QFAIL("stored without a word");
    } catch (const DatabaseError& e) {
        QVERIFY2(e.message().contains(column), qPrintable(e.message()));
        // The message quotes the text between French guillemets with a space inside each.
        QVERIFY2(e.message().contains(QString::fromUtf8("« %1 »").arg(text)),
                 qPrintable(e.message()));
    }
    // The failed insert must leave no partial row in the shared file.
    QCOMPARE(t.db.scalar("SELECT COUNT(*) FROM Table1").toInt(), before);
}

PRETALIS_TEST(TestTableWriter)
#include "tst_TableWriter.moc"
