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

class TestShutdown : public QObject {
    Q_OBJECT
private slots:
    void closeRemovesUntitledAndArchives();
    void quitRenumbersThenCloses();
};

void TestShutdown::closeRemovesUntitledAndArchives() {
    UiTestLibrary t;
    add(t.db, "");
    add(t.db, "");
    add(t.db, "Le Petit Prince");
    QVERIFY(Shutdown(t.library).closeSequence().isEmpty());
    QCOMPARE(t.db.scalar("SELECT COUNT(*) FROM Table1").toInt(), 1);
    add(t.db, "Un autre");
    QVERIFY(Shutdown(t.library).closeSequence().isEmpty()); // same day: replaces both files
    QCOMPARE(backups(t), (QStringList{"Test1_25-12-2024_.ZIP", "Test1_25-12-2024_.bib"}));
    const QString copy = t.paths.dailyBackupsDir() + "/Test1_25-12-2024_.bib";
    const auto entry = onlyEntry(t.paths.dailyBackupsDir() + "/Test1_25-12-2024_.ZIP");
    QCOMPARE(entry.first, QString("Test1_25-12-2024_.bib"));
    QCOMPARE(entry.second, TestFiles::read(copy));
}

void TestShutdown::quitRenumbersThenCloses() {
    UiTestLibrary t;
    const qint64 a = add(t.db, "Zorro");
    const qint64 b = add(t.db, "Zorro");
    const qint64 c = add(t.db, "Zorro");
    add(t.db, "");
    MainWindow window(t.library);
    window.show();
    window.menuAction("&Quitter")->trigger();
    QVERIFY(!window.isVisible());
    for (const auto& [id, n] : {std::pair{a, 1}, {b, 2}, {c, 3}}) {
        const Item item = *ItemStore::find(t.db, id);
        QCOMPARE(item.NbrExemplaire, n);
        QCOMPARE(item.MaxExemplaire, n == 3);
    }
    QCOMPARE(t.db.scalar("SELECT COUNT(*) FROM Table1").toInt(), 3); // close sequence ran
    QCOMPARE(backups(t).size(), 2);
}

PRETALIS_TEST(TestShutdown)
#include "tst_Shutdown.moc"
