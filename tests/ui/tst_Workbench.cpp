#include "support/TestRegistry.h"
#include "ui/Workbench.h"

#include <QtTest>

class TestWorkbench : public QObject {
    Q_OBJECT
private slots:
    void toolbarAndMenuFollowTheirOwnRules();
};

void TestWorkbench::toolbarAndMenuFollowTheirOwnRules() {
    // A toolbar button may show where its menu entry does not ("Livres en retard" before login,
    // while "Retours en retard" is for teachers): each has its own action and rule.
    Workbench w;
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
    c.caption = "Ajouter des livres";
    c.toolbar = Workbench::Toolbar::AfterLogin;
    QVERIFY(!Workbench::toolbarVisible(c, Role::Visitor));
    QVERIFY(Workbench::toolbarVisible(c, Role::Teacher));
}

PRETALIS_TEST(TestWorkbench)
#include "tst_Workbench.moc"
