/*
 * Tests access rights. A table-driven test checks which role Access::roleFor gives for a typed
 * password, against set administrator and teacher passwords. A window test checks that
 * Configuration, triggered without the administrator role, shows exactly one refusal and leaves
 * its panel hidden. It then checks that requireAdministrator follows the library's role.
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

class TestAccess : public QObject {
    Q_OBJECT
private slots:
    void passwordGivesRole_data();
    void passwordGivesRole();
    void administratorCommandsNeedTheRole();
};

void TestAccess::passwordGivesRole_data() {
    QTest::addColumn<QString>("admin");
    QTest::addColumn<QString>("teacher");
    QTest::addColumn<QString>("typed");
    // The int value of a Role, or -1 when no role is given.
    QTest::addColumn<int>("role"); // -1: no login
    QTest::newRow("administrator") << "chouette"
                                   << "hibou"
                                   << "chouette" << int(Role::Administrator);
    QTest::newRow("teacher") << "chouette"
                             << "hibou"
                             << "hibou" << int(Role::Teacher);
    // Matching is case-sensitive: "Hibou" does not match "hibou".
    QTest::newRow("case counts") << "chouette"
                                 << "hibou"
                                 << "Hibou" << -1;
    QTest::newRow("wrong") << "chouette"
                           << "hibou"
                           << "merle" << -1;
    // When both passwords are equal, the administrator role wins.
    QTest::newRow("equal passwords") << "pareil"
                                     << "pareil"
                                     << "pareil" << int(Role::Administrator);
    // An empty typed text matches an empty administrator password and gives Administrator.
    QTest::newRow("both empty") << ""
                                << ""
                                << "" << int(Role::Administrator);
    // With only the teacher password empty, an empty typed text gives Teacher.
    QTest::newRow("empty teacher") << "chouette"
                                   << ""
                                   << "" << int(Role::Teacher);
    // A space is not trimmed to empty, so it matches neither empty password.
    QTest::newRow("blank is not empty") << ""
                                        << ""
                                        << " " << -1;
}

void TestAccess::passwordGivesRole() {
    QFETCH(QString, admin);
    QFETCH(QString, teacher);
    QFETCH(QString, typed);
    QFETCH(int, role);
    const std::optional<Role> r = Access::roleFor(typed, admin, teacher);
    // nullopt is mapped to -1 so both outcomes compare in one column.
    QCOMPARE(r ? int(*r) : -1, role);
}

void TestAccess::administratorCommandsNeedTheRole() {
    UiTestLibrary t;
    setPasswords(t, "chouette", "hibou");
    MainWindow window(t.library);
    window.show();
    // Triggered while the library has not been given the administrator role.
    window.command("Configuration")->trigger();
    QCOMPARE(t.prompter.texts(),
             QStringList{QString::fromUtf8("Vous devez être administrateur pour cette manip !")});
    QVERIFY(!window.panel("Configuration")->isVisible());
    // Cleared so the count below covers only the two requireAdministrator calls.
    t.prompter.clear();
    QVERIFY(!Access(t.library).requireAdministrator());
    t.library.setRole(Role::Administrator);
    QVERIFY(Access(t.library).requireAdministrator());
    // One message across both calls: the refused call adds it, the granted call adds none.
    QCOMPARE(t.prompter.texts().size(), 1);
}

PRETALIS_TEST(TestAccess)
#include "tst_Access.moc"
