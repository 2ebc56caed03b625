/*
 * Checks how the login role (visitor, teacher, administrator) decides which menus, toolbar
 * buttons, panels and commands the main window offers. The pure checks call Access::roleFor and
 * the Workbench visibility rules directly. The window checks first write passwords into
 * fichier.ini with setPasswords and load them through Startup. They then build a MainWindow on a
 * UiTestLibrary and drive it by triggering commands, while the scripted prompter supplies the
 * typed answers and records every question and message. Each test builds its own UiTestLibrary, so
 * no role or file state carries over between tests.
 */
#include "WindowProbe.h"
#include "app/Access.h"
#include "app/ConfigPanel.h"
#include "app/HomePanel.h"
#include "app/MainWindow.h"
#include "app/SchoolPanel.h"
#include "app/Startup.h"
#include "app/TipsWindow.h"
#include "core/ProfileFile.h"
#include "core/TextFile.h"
#include "support/TestRegistry.h"
#include "support/UiTestLibrary.h"
#include "ui/Workbench.h"

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QStackedWidget>
#include <QToolBar>
#include <QtTest>

namespace {

// Tooltips of the toolbar actions that are visible right now, in toolbar order. The window must
// already have a toolbar named "ToolBar", because the findChild result is dereferenced at once.
QStringList visibleToolbar(MainWindow& w) {
    QStringList hints;
    for (QAction* a : w.findChild<QToolBar*>("ToolBar")->actions())
        if (a->isVisible())
            hints << a->toolTip();
    return hints;
}

// Replaces fichier.ini with only the password section, then reloads the settings so that later
// logins compare against these two passwords. Call it before building the MainWindow.
void setPasswords(UiTestLibrary& t, const QString& admin, const QString& teacher) {
    QVERIFY(TextFile::writeLines(
        t.paths.path("fichier.ini"),
        {"[Mots de passe]", "MDP_Administrateur=" + admin, "MDP_Enseignant=" + teacher}));
    Startup(t.library).loadSettings();
}

// Visible pages of the panel stack; each true isVisible adds one, so a result of 1 means exactly
// one panel shows.
int visiblePanels(MainWindow& w) {
    int n = 0;
    for (int i = 0; i < w.panels()->count(); ++i)
        n += w.panels()->widget(i)->isVisible();
    return n;
}
} // namespace

class TestRoles : public QObject {
    Q_OBJECT
private slots:
    void passwordGivesRole_data();
    void passwordGivesRole();
    void menusFollowTheRole();
    void toolbarAndMenuFollowTheirOwnRules();
    void loginShowsMenusToolbarAndTips();
    void wrongPasswordChangesNothing();
    void panelCommandsLeaveOnePanel();
    void administratorCommandsNeedTheRole();
};

// The role column holds the expected role as an int, with -1 meaning roleFor returns no role. The
// rows show that matching is exact and case-sensitive, that a blank is a real character, and that
// an empty password matches an empty answer.
void TestRoles::passwordGivesRole_data() {
    QTest::addColumn<QString>("admin");
    QTest::addColumn<QString>("teacher");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("role"); // -1: no login
    QTest::newRow("administrator") << "chouette"
                                   << "hibou"
                                   << "chouette" << int(Role::Administrator);
    QTest::newRow("teacher") << "chouette"
                             << "hibou"
                             << "hibou" << int(Role::Teacher);
    QTest::newRow("case counts") << "chouette"
                                 << "hibou"
                                 << "Hibou" << -1;
    QTest::newRow("wrong") << "chouette"
                           << "hibou"
                           << "merle" << -1;
    // When both passwords are the same, the administrator role is the one given.
    QTest::newRow("equal passwords") << "pareil"
                                     << "pareil"
                                     << "pareil" << int(Role::Administrator);
    QTest::newRow("both empty") << ""
                                << ""
                                << "" << int(Role::Administrator);
    // With the teacher password empty, an empty answer logs in as teacher even though an
    // administrator password is set.
    QTest::newRow("empty teacher") << "chouette"
                                   << ""
                                   << "" << int(Role::Teacher);
    QTest::newRow("blank is not empty") << ""
                                        << ""
                                        << " " << -1;
}

void TestRoles::passwordGivesRole() {
    QFETCH(QString, admin);
    QFETCH(QString, teacher);
    QFETCH(QString, typed);
    QFETCH(int, role);
    // No role comes back as an empty optional, which the next line maps to -1 to compare with the
    // data column.
    const std::optional<Role> r = Access::roleFor(typed, admin, teacher);
    QCOMPARE(r ? int(*r) : -1, role);
}

void TestRoles::menusFollowTheRole() {
    UiTestLibrary t;
    MainWindow window(t.library);
    const Workbench& w = window.workbench();
    // A menu counts for a role when the role's enum value is at least the menu's required one.
    // This test therefore relies on the ordering Visitor < Teacher < Administrator in the enum
    // values.
    auto menusFor = [&](Role role) {
        QStringList titles;
        for (const Workbench::Menu& m : w.menus())
            if (int(role) >= int(m.role))
                titles << m.title;
        return titles;
    };
    QCOMPARE(menusFor(Role::Visitor), (QStringList{"Fichier", "Emprunts", "Aide"}));
    QCOMPARE(menusFor(Role::Teacher),
             (QStringList{"Fichier", "Emprunts", "Livres", "Autres_supports",
                          QString::fromUtf8("Inventaire du matériel"), "Emprunteurs", "Aide"}));
    QVERIFY(menusFor(Role::Administrator).contains("Outils"));
    // The menu rule and the toolbar rule are separate: "Configuration" is an administrator-only
    // menu entry, while the "Pour commencer" button shows only before login.
    QVERIFY(!w.menuVisible(*w.command("Configuration"), Role::Teacher));
    QVERIFY(w.menuVisible(*w.command("Configuration"), Role::Administrator));
    QVERIFY(Workbench::toolbarVisible(*w.command("Pour commencer"), Role::Visitor));
    QVERIFY(!Workbench::toolbarVisible(*w.command("Pour commencer"), Role::Teacher));
    // The "Fichier" menu in the map's order, whatever order the commands were added in.
    QStringList fichier;
    for (QAction* a : window.menu("Fichier")->actions())
        fichier << a->text();
    QCOMPARE(fichier, (QStringList{"Administrateur", "Enseignant", "&Quitter", "Language"}));
}

void TestRoles::toolbarAndMenuFollowTheirOwnRules() {
    // A toolbar button may show where its menu entry does not ("Livres en retard" before login,
    // while "Retours en retard" is for teachers): each has its own action and rule.
    Workbench w;
    // A bare Workbench with one menu and one command. The menu entry follows c.role, and the
    // toolbar button follows c.toolbar; the command is later looked up by its caption.
    w.addMenu({"Livres", 10, Role::Teacher});
    Workbench::Command c;
    c.menu = "Livres";
    c.caption = "Retours en retard";
    c.line = 14;
    c.role = Role::Teacher;
    c.hint = "Livres en retard";
    c.toolbar = Workbench::Toolbar::Everyone;
    w.add(c);
    const Workbench::Command& late = *w.command("Retours en retard");
    QVERIFY(!w.menuVisible(late, Role::Visitor));
    QVERIFY(Workbench::toolbarVisible(late, Role::Visitor));
    QVERIFY(w.menuVisible(late, Role::Teacher));
    // c is only a local value here and is never added. toolbarVisible is static, so it can judge a
    // command the Workbench does not hold.
    c.caption = "Ajouter des livres";
    c.toolbar = Workbench::Toolbar::AfterLogin;
    QVERIFY(!Workbench::toolbarVisible(c, Role::Visitor));
    QVERIFY(Workbench::toolbarVisible(c, Role::Teacher));
}

void TestRoles::loginShowsMenusToolbarAndTips() {
    UiTestLibrary t;
    setPasswords(t, "chouette", "hibou");
    MainWindow window(t.library);
    window.show();
    QCOMPARE(visibleMenus(window), (QStringList{"Fichier", "Emprunts", "Aide"}));
    QCOMPARE(visibleToolbar(window), (QStringList{"Pour commencer", "Pour quitter"}));

    // The scripted answer is consumed by the password question that the "Enseignant" command asks.
    t.prompter.answer(QString("hibou"));
    window.command("Enseignant")->trigger();
    QCOMPARE(t.library.role(), Role::Teacher);
    QCOMPARE(t.prompter.messages().first().kind, QString("askText"));
    QCOMPARE(t.prompter.messages().first().caption, t.library.texts().b(TextB(33)));
    QVERIFY(!visibleMenus(window).contains("Outils"));
    QVERIFY(visibleMenus(window).contains("Livres"));
    QCOMPARE(visibleToolbar(window), QStringList{"Pour quitter"});
    // A successful login opens the tips window and loads the reference lists.
    QVERIFY(window.tipsWindow()->isVisible());
    QVERIFY(t.library.referenceLists().types.contains("LIVRE"));
    window.tipsWindow()->close();

    // The disallowed "Pour commencer" asks nothing, so this answer is still queued when
    // "Administrateur" asks for a password.
    t.prompter.answer(QString("chouette"));
    window.command("Pour commencer")->trigger(); // hidden now, and not allowed any more
    QCOMPARE(t.library.role(), Role::Teacher);
    window.command("Administrateur")->trigger();
    QCOMPARE(t.library.role(), Role::Administrator);
    // The administrator sees the seven teacher menus plus "Outils".
    QCOMPARE(visibleMenus(window).size(), 8);
    QVERIFY(window.command("Configuration")->isVisible());
}

void TestRoles::wrongPasswordChangesNothing() {
    UiTestLibrary t;
    setPasswords(t, "chouette", "hibou");
    MainWindow window(t.library);
    window.show();
    // "merle" is consumed by the first login attempt. The second attempt finds no answer and is
    // treated as cancelled, so the prompter records exactly two questions and no error message.
    t.prompter.answer(QString("merle"));
    window.command("Pour commencer")->trigger();
    window.command("Enseignant")->trigger(); // cancelled: no scripted answer left
    QCOMPARE(t.library.role(), Role::Visitor);
    QCOMPARE(visibleMenus(window), (QStringList{"Fichier", "Emprunts", "Aide"}));
    for (const auto& m : t.prompter.messages())
        QCOMPARE(m.kind, QString("askText")); // nothing but the two questions
    QVERIFY(!window.tipsWindow()->isVisible());
}

void TestRoles::panelCommandsLeaveOnePanel() {
    UiTestLibrary t;
    setPasswords(t, "", "");
    MainWindow window(t.library);
    window.show();
    // A child widget registered as a floating box; every panel command must hide it while
    // switching panels.
    QWidget floating(&window);
    window.addFloatingBox(&floating);
    t.prompter.answer(QString(""));
    window.command("Pour commencer")->trigger();
    QCOMPARE(t.library.role(), Role::Administrator); // empty passwords, empty answer
    window.tipsWindow()->close();

    const std::pair<const char*, QWidget*> panels[] = {
        {"Configuration", window.panel("Configuration")},
        {"Coordonnées", window.panel(QString::fromUtf8("Coordonnées"))},
        {"A propos", window.homePanel()}};
    // floating is shown again before each command, so every panel switch is checked for hiding it,
    // not only the first one.
    for (const auto& [caption, panel] : panels) {
        floating.show();
        window.command(QString::fromUtf8(caption))->trigger();
        QVERIFY2(panel->isVisible(), caption);
        QCOMPARE(visiblePanels(window), 1);
        QVERIFY(!floating.isVisible());
    }
    // With no passwords yet, the configuration panel reminds the administrator to set them.
    window.command("Configuration")->trigger();
    QVERIFY(
        qobject_cast<ConfigPanel*>(window.panel("Configuration"))->passwordReminder->isVisible());
}

void TestRoles::administratorCommandsNeedTheRole() {
    UiTestLibrary t;
    setPasswords(t, "chouette", "hibou");
    MainWindow window(t.library);
    window.show();
    // A visitor triggering an administrator command gets one refusal message, and the panel stays
    // hidden.
    window.command("Configuration")->trigger();
    QCOMPARE(t.prompter.texts(),
             QStringList{QString::fromUtf8("Vous devez être administrateur pour cette manip !")});
    QVERIFY(!window.panel("Configuration")->isVisible());
    // After clearing, the refused requireAdministrator call adds the only message. The call made
    // as administrator returns true and adds none, which is why the count is 1.
    t.prompter.clear();
    QVERIFY(!Access(t.library).requireAdministrator());
    t.library.setRole(Role::Administrator);
    QVERIFY(Access(t.library).requireAdministrator());
    QCOMPARE(t.prompter.texts().size(), 1);
}

PRETALIS_TEST(TestRoles)
#include "tst_roles.moc"
