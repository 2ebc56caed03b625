/*
 * Checks that clicking the cancel button of the progress dialog WindowProgress shows makes the
 * next advance return false, so the work loop stops.
 */
#include "support/TestRegistry.h"
#include "ui/WindowProgress.h"

#include <QProgressDialog>
#include <QPushButton>
#include <QtTest>

class TestWindowProgress : public QObject {
    Q_OBJECT
private slots:
    void annulerStopsTheWork();
};

void TestWindowProgress::annulerStopsTheWork() {
    QWidget window;
    window.show();
    WindowProgress progress(&window);
    progress.begin("Renumérotation", 1000);
    int done = 0;
    for (int row = 1; row <= 1000; ++row) {
        if (!progress.advance(row))
            break;
        ++done;
        if (row == 10) {
            // The person presses "Annuler" while the work runs.
            auto* dialog = window.findChild<QProgressDialog*>();
            QVERIFY(dialog);
            // The click comes after row 10 has been counted, so advance(11) is the first call to
            // return false and done stays 10.
            dialog->findChild<QPushButton*>()->click();
        }
    }
    QCOMPARE(done, 10);
    QVERIFY(progress.isCancelled());
    progress.finish();
}

PRETALIS_TEST(TestWindowProgress)
#include "tst_WindowProgress.moc"
