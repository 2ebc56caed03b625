#include "support/Files.h"
#include "support/Program.h"
#include "support/TestRegistry.h"

#include <QTemporaryDir>
#include <QtTest>

class TestBookCommands : public QObject {
    Q_OBJECT
private slots:
    void addBook();
    void exportIsbn();
};

namespace {
struct Folder {
    QTemporaryDir root;
    QString dir = root.path() + "/Pretalis";
    TestProgram::Run run(QStringList arguments) {
        return TestProgram::run(QStringList{"--data-dir", dir} + arguments);
    }
};
} // namespace

void TestBookCommands::addBook() {
    Folder f;
    // A new ISBN-10: two copies under the ISBN-13.
    TestProgram::Run r = f.run({"add-book", "--isbn", "2070612759", "--title", "Le Petit Prince",
                                "--copies", "2", "--genre", "Roman"});
    QCOMPARE(r.status, 0);
    QCOMPARE(r.out,
             QString("1;9782070612758;1;9HSMARA*gbchfi+\n2;9782070612758;2;9HSMARA*gbchfi+\n"));
    // A stored code: one more copy of that title, no title needed.
    r = f.run({"add-book", "--isbn", QString::fromUtf8("çè_éàèà-&éè(_")});
    QCOMPARE(r.status, 0);
    QCOMPARE(r.out, QString("3;9782070612758;3;9HSMARA*gbchfi+\n"));
    // Manual entries: a number of one's own, none at all.
    r = f.run({"add-book", "--isbn", "42", "--title", "Cahier"});
    QCOMPARE(r.out, QString("4;00042;1;*00042*\n"));
    r = f.run({"add-book", "--title", "Classeur"});
    QCOMPARE(r.out, QString("5;00005;1;*00005*\n"));
    // A periodical needs its issue.
    QCOMPARE(f.run({"add-book", "--isbn", "3781234567893", "--title", "Wapiti"}).status, 2);
    r = f.run({"add-book", "--isbn", "3781234567893", "--issue", "7", "--title", "Wapiti"});
    QCOMPARE(r.out, QString("6;3781234567893;1;*00007*\n"));

    // Refused: nothing is stored.
    QCOMPARE(f.run({"add-book", "--isbn", "9780000000002"}).status, 2); // a new book needs a title
    r = f.run({"add-book", "--isbn", "97820706X2758", "--title", "T"});
    QCOMPARE(r.status, 1);
    QVERIFY(r.err.contains("97820706X2758"));
    r = f.run({"add-book", "--isbn", "9780000000002", "--title", "T", "--copies", "0"});
    QCOMPARE(r.status, 1);
    QVERIFY2(r.err.contains("999"), qPrintable(r.err));
    // A number of one's own that cannot name a cover is refused as the panel refuses it, not
    // stored as what the scan preparation keeps of it ("0000X").
    for (const char* unsafe : {"B/../x", "2/5", "..\\7"}) {
        r = f.run({"add-book", "--isbn", unsafe, "--title", "T"});
        QCOMPARE(r.status, 1);
        QVERIFY2(
            r.err.contains(QString::fromUtf8("ne peut pas servir de nom de fichier : ") + unsafe),
            qPrintable(r.err));
    }
    r = f.run({"add-book", "--isbn", "9780000000002", "--title", "T"});
    QCOMPARE(r.out.section(';', 0, 0), QString("7")); // numbering went on unchanged
}

void TestBookCommands::exportIsbn() {
    Folder f;
    f.run({"add-book", "--isbn", "9782070612758", "--title", "Le Petit Prince"});
    f.run({"add-book", "--title", "Classeur"});
    const TestProgram::Run r = f.run({"export-isbn"});
    QCOMPARE(r.status, 0);
    QCOMPARE(TestFiles::read(f.dir + "/hors_connexion.csv"),
             QByteArray("9782070612758\r\n00002\r\n"));
    QCOMPARE(TestFiles::read(f.dir + "/ISBN.txt"), QByteArray("9HSMARA*gbchfi+\r\n*00002*\r\n"));
    // A list still holding codes is replaced only on request.
    QCOMPARE(f.run({"export-isbn"}).status, 1);
    QCOMPARE(f.run({"export-isbn", "--force"}).status, 0);
}

PRETALIS_TEST(TestBookCommands)
#include "tst_BookCommands.moc"
