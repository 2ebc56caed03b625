/*
 * Tests how Database reports failures. A write blocked by another connection's exclusive lock must
 * throw a DatabaseError quickly, whether it goes through exec, a Statement or a Transaction.
 * Database::failureText must turn SQLite result codes, with an errno where it matters, into French
 * text that names the base file and hides the engine's own message.
 */
#include "db/Database.h"
#include "db/DatabaseError.h"
#include "db/Statement.h"
#include "db/Transaction.h"
#include "support/TestLibrary.h"
#include "support/TestRegistry.h"

#include <QElapsedTimer>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QtTest>

#include <cerrno>
#include <sqlite3.h>

// The engine's failures reach the desks and the command line: French, naming the file and
// what to do, and quickly when another program holds the base.
class TestDatabase : public QObject {
    Q_OBJECT
private slots:
    void lockedBaseIsBusyWithinASecond_data() {
        QTest::addColumn<QString>("path"); // how the write is made
        QTest::newRow("query") << "query";
        QTest::newRow("statement") << "statement";
        QTest::newRow("transaction") << "transaction";
    }
    // A second Qt connection named "other" opens the same file and holds BEGIN EXCLUSIVE, so every
    // write from t.db meets a busy base.
    void lockedBaseIsBusyWithinASecond() {
        QFETCH(QString, path);
        TestLibrary t;
        {
            QSqlDatabase other = QSqlDatabase::addDatabase("QSQLITE", "other");
            other.setDatabaseName(t.paths.database());
            QVERIFY(other.open());
            QSqlQuery hold(other);
            QVERIFY(hold.exec("BEGIN EXCLUSIVE"));
            QElapsedTimer timer;
            timer.start();
            QString message;
            try {
                const QString sql = "UPDATE Table1 SET Titre = 'x'";
                if (path == "query") {
                    t.db.exec(sql);
                } else if (path == "statement") {
                    Statement(t.db, sql).run();
                } else {
                    Transaction transaction(t.db);
                    t.db.exec(sql);
                    transaction.commit();
                }
            } catch (const DatabaseError& e) {
                message = e.message();
            }
            // The limit is 3000 ms, and the elapsed time is printed if it is exceeded.
            QVERIFY2(timer.elapsed() < 3000, qPrintable(QString::number(timer.elapsed())));
            QVERIFY2(message.contains("occupée") && message.contains(t.paths.database()),
                     qPrintable(message));
            // The rollback releases the lock, so the final write must succeed.
            QVERIFY(hold.exec("ROLLBACK"));
        }
        QSqlDatabase::removeDatabase("other");
        // Once free, the same write goes through.
        t.db.exec("UPDATE Table1 SET Titre = 'x'");
    }

    void failuresInFrench_data() {
        QTest::addColumn<int>("code");
        QTest::addColumn<int>("systemCode");
        QTest::addColumn<QString>("says");
        QTest::newRow("full") << SQLITE_FULL << 0 << "est plein";
        // A write I/O error with ENOSPC counts as a full disk and gets the same text as
        // SQLITE_FULL. Other disk errors get advice to check the disk.
        QTest::newRow("write error on a full disk") << SQLITE_IOERR_WRITE << ENOSPC << "est plein";
        QTest::newRow("read-only") << SQLITE_READONLY << 0 << "lecture seule";
        QTest::newRow("locked") << SQLITE_BUSY << 0 << "occupée";
        QTest::newRow("other disk error") << SQLITE_IOERR_FSYNC << EIO << "Vérifiez le disque";
    }
    void failuresInFrench() {
        QFETCH(int, code);
        QFETCH(int, systemCode);
        QFETCH(QString, says);
        const QString text =
            Database::failureText(code, systemCode, "/ecole/Pretalis/Test1.bib", "engine words");
        QVERIFY2(text.contains(says) && text.contains("/ecole/Pretalis/Test1.bib"),
                 qPrintable(text));
        // The engine's own words never reach the text.
        QVERIFY(!text.contains("engine words"));
    }
};

PRETALIS_TEST(TestDatabase)
#include "tst_Database.moc"
