/*
 * Checks that attachBalloon sets an escaped tool tip only on its first call, and that pause
 * processes pending events while waiting about the time asked.
 */
#include "support/TestRegistry.h"
#include "ui/UiHelpers.h"

#include <QElapsedTimer>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

class TestUiHelpers : public QObject {
    Q_OBJECT
private slots:
    void balloonAttachedOnce();
    void pauseHandlesEvents();
};

void TestUiHelpers::balloonAttachedOnce() {
    QPushButton button;
    UiHelpers::attachBalloon(&button, "Titre", "Texte <b>brut</b>");
    const QString first = button.toolTip();
    QVERIFY(first.contains("Titre"));
    QVERIFY(first.contains("&lt;b&gt;brut")); // the text stays plain
    UiHelpers::attachBalloon(&button, "Autre", "Autre");
    QCOMPARE(button.toolTip(), first);
}

void TestUiHelpers::pauseHandlesEvents() {
    bool fired = false;
    // A zero-delay timer fires only when events are processed, so fired shows that pause(0) runs
    // the event loop.
    QTimer::singleShot(0, [&] { fired = true; });
    UiHelpers::pause(0);
    QVERIFY(fired);
    QElapsedTimer timer;
    timer.start();
    UiHelpers::pause(30);
    // Checking for 25 rather than 30 allows for timer slack.
    QVERIFY(timer.elapsed() >= 25);
}

PRETALIS_TEST(TestUiHelpers)
#include "tst_UiHelpers.moc"
