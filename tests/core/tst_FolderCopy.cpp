#include "core/FolderCopy.h"
#include "support/FakePrompter.h"
#include "support/Files.h"
#include "support/TestRegistry.h"

#include <QTemporaryDir>
#include <QtTest>

class TestFolderCopy : public QObject {
    Q_OBJECT
private slots:
    void replacesAndCreates();
};

void TestFolderCopy::replacesAndCreates() {
    QTemporaryDir dir;
    QVERIFY(TestFiles::write(dir.path() + "/saved/livres/Jaquettes/a.jpg", "new"));
    QVERIFY(TestFiles::write(dir.path() + "/saved/livres/Biblio.html", "page"));
    QVERIFY(TestFiles::write(dir.path() + "/app/livres/Jaquettes/a.jpg", "old"));
    QVERIFY(TestFiles::write(dir.path() + "/app/livres/Jaquettes/b.jpg", "kept"));
    FakePrompter prompter;
    QVERIFY(FolderCopy::copy(" " + dir.path() + "/saved/livres/ ", dir.path() + "/app/livres/",
                             &prompter));
    QCOMPARE(prompter.texts(), QStringList{dir.path() + "/app/livres"});
    QCOMPARE(TestFiles::read(dir.path() + "/app/livres/Jaquettes/a.jpg"), QByteArray("new"));
    QCOMPARE(TestFiles::read(dir.path() + "/app/livres/Jaquettes/b.jpg"), QByteArray("kept"));
    QCOMPARE(TestFiles::read(dir.path() + "/app/livres/Biblio.html"), QByteArray("page"));
    QVERIFY(!FolderCopy::copy(dir.path() + "/nothing", dir.path() + "/app/x"));
}

PRETALIS_TEST(TestFolderCopy)
#include "tst_FolderCopy.moc"
