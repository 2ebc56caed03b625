#include "core/FolderCopy.h"
#include "support/FakePrompter.h"
#include "support/Files.h"
#include "support/TestRegistry.h"

#include <QDirIterator>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/stat.h>

namespace {
int modeOf(const QString& path) {
    struct stat st;
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? int(st.st_mode & 07777) : -1;
}

// Every path under `dir` with its content, to see that nothing was written.
QStringList tree(const QString& dir) {
    QStringList all;
    QDirIterator it(dir, QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        all << path + "=" + TestFiles::read(path);
    }
    all.sort();
    return all;
}
} // namespace

class TestFolderCopy : public QObject {
    Q_OBJECT
private slots:
    void replacesAndCreates();
    void neverIntoItself_data();
    void neverIntoItself();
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
    QCOMPARE(modeOf(dir.path() + "/app/livres/Biblio.html"), 0600);     // new
    QCOMPARE(modeOf(dir.path() + "/app/livres/Jaquettes/a.jpg"), 0644); // replaced: kept
    QVERIFY(FolderCopy::copy(dir.path() + "/saved", dir.path() + "/restored"));
    QCOMPARE(modeOf(dir.path() + "/restored"), 0700);
    QCOMPARE(modeOf(dir.path() + "/restored/livres/Jaquettes"), 0700);
    QVERIFY(!FolderCopy::copy(dir.path() + "/nothing", dir.path() + "/app/x"));
}

void TestFolderCopy::neverIntoItself_data() {
    QTest::addColumn<QString>("source");
    QTest::addColumn<QString>("target");
    QTest::newRow("onto itself") << "livres"
                                 << "livres";
    QTest::newRow("onto itself, spelt otherwise") << "livres"
                                                  << " livres/Jaquettes/../ ";
    QTest::newRow("into a subfolder") << "livres"
                                      << "livres/Jaquettes";
    QTest::newRow("into a new subfolder") << "livres"
                                          << "livres/Jaquettes/copie/encore";
    QTest::newRow("into a subfolder through a link") << "livres"
                                                     << "lien/copie";
}

void TestFolderCopy::neverIntoItself() {
    QFETCH(QString, source);
    QFETCH(QString, target);
    QTemporaryDir dir;
    QVERIFY(TestFiles::write(dir.path() + "/livres/Jaquettes/a.jpg", "cover"));
    QVERIFY(TestFiles::write(dir.path() + "/livres/Biblio.html", "page"));
    QVERIFY(QFile::link(dir.path() + "/livres/Jaquettes", dir.path() + "/lien"));
    const QStringList before = tree(dir.path());
    FakePrompter prompter;
    const Outcome copied =
        FolderCopy::copy(dir.path() + "/" + source, dir.path() + "/" + target.trimmed(), &prompter);
    QVERIFY(!copied);
    QVERIFY(!copied.message().isEmpty());
    QCOMPARE(tree(dir.path()), before);
    QVERIFY(prompter.texts().isEmpty()); // refused before anything is shown or written
}

PRETALIS_TEST(TestFolderCopy)
#include "tst_FolderCopy.moc"
