#include "core/AppPaths.h"
#include "core/Journal.h"
#include "db/JournalQueue.h"
#include "db/Transaction.h"
#include "support/Files.h"
#include "support/TestLibrary.h"
#include "support/TestRegistry.h"

#include <QtTest>

namespace {
QStringList line(const QString& code) {
    return {"Sortie", "05/03/2024", code,  "Titre []", "Auteur",
            "NOM",    "Prenom",     "CM1", "1",        "Roman"};
}

// Lines queued as a change's transaction queues them, then committed without being appended:
// what a program killed right after its commit leaves.
void queue(TestLibrary& t, const QList<QStringList>& lines) {
    JournalQueue q(t.db, t.paths.path(AppPaths::Journal));
    Transaction transaction(t.db);
    for (const QStringList& l : lines)
        q.add(l);
    transaction.commit();
}

QByteArray journalOf(const QList<QStringList>& lines) {
    QByteArray bytes = Journal::bytes(QString::fromUtf8(Journal::Heading));
    for (const QStringList& l : lines)
        bytes += Journal::bytes(Journal::line(l));
    return bytes;
}
} // namespace

class TestJournalQueue : public QObject {
    Q_OBJECT
private slots:
    void lineAppendedBeforeAKillIsNotWrittenTwice();
    void waitingLinesWaitForAJournalThatCanBeWritten();
};

void TestJournalQueue::lineAppendedBeforeAKillIsNotWrittenTwice() {
    TestLibrary t;
    const QString path = t.paths.path(AppPaths::Journal);
    queue(t, {line("A")});
    // Killed after the append, before the line left the database.
    QVERIFY(Journal(path).append(line("A")));
    queue(t, {line("B")});
    QVERIFY(JournalQueue(t.db, path).flush());
    QCOMPARE(TestFiles::read(path), journalOf({line("A"), line("B")}));
    QCOMPARE(t.db.scalar("SELECT COUNT(*) FROM JournalEnAttente").toInt(), 0);
}

void TestJournalQueue::waitingLinesWaitForAJournalThatCanBeWritten() {
    TestLibrary t;
    const QString path = t.paths.path(AppPaths::Journal);
    QVERIFY(Journal(path).append(line("A")));
    // A journal that cannot be opened for writing (a folder in its place, even for root).
    QVERIFY(QFile::rename(path, path + ".kept"));
    QVERIFY(QDir().mkdir(path));
    // Two loans of copies of one title by one pupil: the same line twice, both kept.
    queue(t, {line("B")});
    queue(t, {line("B")});
    const Outcome refused = JournalQueue(t.db, path).flush();
    QVERIFY(!refused);
    QVERIFY(refused.text().contains(QString::fromUtf8("Impossible d'écrire dans le journal.")));
    QCOMPARE(t.db.scalar("SELECT COUNT(*) FROM JournalEnAttente").toInt(), 2);

    QVERIFY(QDir().rmdir(path));
    QVERIFY(QFile::rename(path + ".kept", path));
    QVERIFY(JournalQueue(t.db, path).flush());
    QCOMPARE(TestFiles::read(path), journalOf({line("A"), line("B"), line("B")}));
    QCOMPARE(t.db.scalar("SELECT COUNT(*) FROM JournalEnAttente").toInt(), 0);
}

PRETALIS_TEST(TestJournalQueue)
#include "tst_JournalQueue.moc"
