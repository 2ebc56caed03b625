/*
 * Checks LanguageWindow, which lists the language files under Languages, shows the current choice
 * in its label and on confirm writes it to fichier.ini. refresh() must run before the label or the
 * list is read, and again after files change on disk.
 */
#include "AppTests.h"
#include "app/Access.h"
#include "app/ConfigPanel.h"
#include "app/Configuration.h"
#include "app/HomePanel.h"
#include "app/LanguageWindow.h"
#include "app/MainWindow.h"
#include "app/SchoolDetails.h"
#include "app/SchoolPanel.h"
#include "app/Shutdown.h"
#include "app/Startup.h"
#include "app/TipsWindow.h"
#include "core/ProfileFile.h"
#include "core/TextFile.h"
#include "db/ItemStore.h"
#include "support/Files.h"
#include "support/TestRegistry.h"
#include "support/UiTestLibrary.h"
#include "ui/Workbench.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QProcess>
#include <QPushButton>
#include <QStackedWidget>
#include <QTextEdit>
#include <QToolBar>
#include <QtTest>
#include <csignal>
#include <zip.h>

#include <csignal>

using namespace AppTests;

class TestLanguageWindow : public QObject {
    Q_OBJECT
private slots:
    void languageWindowAcceptsOnlyTxt();
};

void TestLanguageWindow::languageWindowAcceptsOnlyTxt() {
    UiTestLibrary t;
    start(t);
    // A non-.txt file, which must not be offered.
    QVERIFY(TextFile::writeLines(t.paths.path("Languages/notes.doc"), {"x"}));
    LanguageWindow window(t.library);
    window.refresh();
    QCOMPARE(window.label()->text(), QString("Language francais.txt"));
    QStringList offered;
    for (int i = 0; i < window.choice()->count(); ++i)
        offered << window.choice()->itemText(i);
    // Only the two .txt files present are offered, in this order.
    QCOMPARE(offered, (QStringList{"francais.txt", "info_francais.txt"}));
    window.choice()->setCurrentText("info_francais.txt");
    window.confirm();
    QCOMPARE(iniValue(t, "Language", "Language"), QString("info_francais.txt"));
    // A saved choice shows one prompt and updates the label at once.
    QCOMPARE(t.prompter.texts(), QStringList{"Restart Pretalis"});
    QCOMPARE(window.label()->text(), QString("Language info_francais.txt"));

    // Offered but refused: OK does nothing, says nothing, writes nothing.
    t.prompter.clear();
    // An upper-case extension is still offered.
    QVERIFY(TextFile::writeLines(t.paths.path("Languages/ANGLAIS.TXT"), {"File"}));
    // A directory whose name ends in .txt, which refresh must skip.
    QVERIFY(QDir().mkpath(t.paths.path("Languages/dossier.txt")));
    window.refresh();
    QVERIFY(window.choice()->findText("dossier.txt") < 0); // folders are not offered
    const QByteArray before = TestFiles::read(t.paths.path("fichier.ini"));
    window.choice()->setCurrentText("ANGLAIS.TXT");
    // The selection is accepted by the combo box, so the refusal happens in confirm.
    QCOMPARE(window.choice()->currentText(), QString("ANGLAIS.TXT"));
    window.confirm();
    QCOMPARE(TestFiles::read(t.paths.path("fichier.ini")), before);
    QVERIFY(t.prompter.texts().isEmpty());
}

PRETALIS_TEST(TestLanguageWindow)
#include "tst_LanguageWindow.moc"
