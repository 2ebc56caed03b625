/*
 * Checks that with nothing to open with, each of SystemOpener's three calls fails and leaves one
 * message with the prompter, in call order, the first a warning, each naming the file or address
 * that was asked for.
 */
#include "core/SystemOpener.h"
#include "support/FakePrompter.h"
#include "support/TestRegistry.h"

#include <QTemporaryDir>
#include <QtTest>

// A workstation without any desktop program: what was asked for is said, never dropped.
class TestSystemOpener : public QObject {
    Q_OBJECT
private slots:
    void nothingToOpenWithIsSaidWithThePath() {
        QTemporaryDir emptyPath;
        // An empty temporary directory as PATH leaves no program to be found along it, and the
        // three variables are cleared as well.
        qputenv("PATH", emptyPath.path().toLocal8Bit());
        qunsetenv("BROWSER");
        qunsetenv("DEFAULT_BROWSER");
        qunsetenv("PRETALIS_TEXT_EDITOR");
        FakePrompter prompter;
        SystemOpener opener;
        opener.setPrompter(&prompter);
        const QString file = emptyPath.path() + "/Listes/Retards.csv";
        QVERIFY(!opener.openFile(file));
        QVERIFY(!opener.openInTextEditor(file));
        QVERIFY(!opener.openUrl(QUrl("https://exemple.fr/page")));
        QCOMPARE(prompter.messages().size(), 3);
        QCOMPARE(prompter.messages().at(0).kind, QString("warn"));
        QVERIFY(prompter.messages().at(0).text.contains(file));
        QVERIFY(prompter.messages().at(1).text.contains(file));
        QVERIFY(prompter.messages().at(2).text.contains("https://exemple.fr/page"));
    }
};

PRETALIS_TEST(TestSystemOpener)
#include "tst_SystemOpener.moc"
