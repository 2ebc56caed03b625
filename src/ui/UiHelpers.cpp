/*
 * Two window helpers. pause handles pending events and then runs a local event loop that a
 * single-shot timer quits. attachBalloon marks a control with a dynamic property so it is set up
 * only once, then gives it an HTML tooltip with escaped text and a dark tooltip style.
 */
#include "ui/UiHelpers.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>
#include <QWidget>

namespace UiHelpers {

void pause(int ms) {
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    if (ms <= 0)
        return;
    QEventLoop loop;
    // The loop is the timer's context, so quit reaches this loop and exec returns after about `ms`
    // milliseconds.
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

void attachBalloon(QWidget* control, const QString& title, const QString& text) {
    static const char* const kAttached = "pretalisBalloon";
    if (!control || control->property(kAttached).toBool())
        return;
    control->setProperty(kAttached, true);
    control->setToolTip(
        QStringLiteral("<b>%1</b><br>%2")
            .arg(title.toHtmlEscaped(), text.toHtmlEscaped().replace(QLatin1Char('\n'), "<br>")));
    // Appended rather than set, so any style sheet the control already had is kept.
    control->setStyleSheet(control->styleSheet() +
                           QStringLiteral("QToolTip { color: #FFFBF0; background-color: black; "
                                          "border: 1px solid #FFFBF0; }"));
}

} // namespace UiHelpers
