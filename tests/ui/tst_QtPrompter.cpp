/*
 * Checks that QtPrompter's confirm and askYesNo, one per data row, both show their modal box with
 * the question icon.
 */
#include "support/TestRegistry.h"
#include "ui/QtPrompter.h"

#include <QApplication>
#include <QMessageBox>
#include <QTimer>
#include <QtTest>

// Questions look like questions: a box with a warning triangle reads as something gone wrong.
class TestQtPrompter : public QObject {
    Q_OBJECT
private slots:
    void questionsShowTheQuestionIcon_data() {
        QTest::addColumn<bool>("yesNo");
        QTest::newRow("OK/Annuler") << false;
        QTest::newRow("Oui/Non") << true;
    }
    void questionsShowTheQuestionIcon() {
        QFETCH(bool, yesNo);
        QtPrompter prompter;
        QMessageBox::Icon icon = QMessageBox::NoIcon;
        // The timer fires inside the box's own event loop. It reads the icon and then rejects the
        // box so that the prompt call returns. If no box is modal, icon stays NoIcon and the
        // comparison fails.
        QTimer::singleShot(50, [&icon] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box)
                return;
            icon = box->icon();
            box->reject();
        });
        if (yesNo)
            prompter.askYesNo(QStringLiteral("Continuer ?"));
        else
            prompter.confirm(QStringLiteral("Continuer ?"));
        QCOMPARE(icon, QMessageBox::Question);
    }
};

PRETALIS_TEST(TestQtPrompter)
#include "tst_QtPrompter.moc"
