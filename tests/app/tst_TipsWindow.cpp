/*
 * Checks how TipsWindow picks and shows tips from Languages/info_francais.txt. setRandom installs
 * a stub that receives each bound and returns the index, so both the draws and the line chosen are
 * known in advance. prepare(true) shows the stock-take text instead of a random tip.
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

class TestTipsWindow : public QObject {
    Q_OBJECT
private slots:
    void tipsAreDrawnFromTheFile();
    void tipsShowStockTakeInstructions();
};

void TestTipsWindow::tipsAreDrawnFromTheFile() {
    UiTestLibrary t;
    start(t);
    const QStringList lines = TextFile::readLines(t.paths.path("Languages/info_francais.txt"));
    TipsWindow tips(t.library);
    QList<int> draws;
    // Records each bound and returns bound - 1, the highest index allowed.
    tips.setRandom([&](int bound) {
        draws << bound;
        return bound - 1;
    });
    // Setting the clock fixes the seconds value, and the number of draws depends on it.
    t.clock.set(QDateTime(QDate(2024, 12, 25), QTime(10, 0, 5)));
    tips.prepare(false);
    QCOMPARE(draws.size(), 7);           // the second (5) plus two
    QCOMPARE(tips.text(), lines.at(29)); // last draw 23: line 30 of the file
    QCOMPARE(tips.windowTitle(), lines.at(0));
    QCOMPARE(tips.nextButton()->text(), QString("Suivant"));

    // Returning 0 makes nextTip pick the file's first line, the same line that gives the window
    // title.
    tips.setRandom([](int) { return 0; });
    tips.nextTip();
    QCOMPARE(tips.text(), lines.at(0));

    // Shown, "Terminer" has the focus: Return closes the window.
    tips.prepare(false);
    // Re-prepared before showing so that the focus test starts from a fresh tip.
    tips.show();
    QVERIFY(QTest::qWaitForWindowActive(&tips));
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(tips.closeButton()));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QVERIFY(!tips.isVisible());
}

// Stock-take mode starts the text with "Inventaire annuel" whatever the random stub would pick.
void TestTipsWindow::tipsShowStockTakeInstructions() {
    UiTestLibrary t;
    start(t);
    TipsWindow tips(t.library);
    tips.prepare(true);
    QVERIFY(tips.text().startsWith("Inventaire annuel"));
    QVERIFY(!tips.text().contains("ZZZZZZZZZZ"));

    // A tips file of empty lines: "Suivant" does nothing and never loops.
    QVERIFY(TextFile::writeLines(t.paths.path("Languages/info_francais.txt"), {"", "", ""}));
    tips.nextTip();
    // nextTip must return and keep the stock-take text that was already shown.
    QVERIFY(tips.text().startsWith("Inventaire annuel"));
}

// Meta-object code for the Q_OBJECT class declared in this file.
PRETALIS_TEST(TestTipsWindow)
#include "tst_TipsWindow.moc"
