/*
 * Draws the start-up banner in code rather than loading it from a file. It is a 751×134 pixmap
 * with a diagonal gradient from blue to teal, the program's name in 40-point bold white, and a
 * 13-point subtitle beneath it. The pixmap is handed to QSplashScreen.
 */
#include "app/Splash.h"

#include <QGuiApplication>
#include <QLinearGradient>
#include <QPainter>

namespace {
QPixmap banner() {
    QPixmap pixmap(751, 134);
    QPainter painter(&pixmap);
    QLinearGradient ground(0, 0, 751, 134);
    ground.setColorAt(0, QColor(0x1f, 0x4e, 0x79));
    ground.setColorAt(1, QColor(0x2e, 0x86, 0x8c));
    painter.fillRect(pixmap.rect(), ground);
    painter.setPen(Qt::white);
    QFont title = painter.font();
    title.setPointSize(40);
    title.setBold(true);
    painter.setFont(title);
    painter.drawText(QRect(32, 10, 700, 80), Qt::AlignLeft | Qt::AlignVCenter,
                     QStringLiteral("Pretalis"));
    QFont line = painter.font();
    line.setPointSize(13);
    line.setBold(false);
    painter.setFont(line);
    painter.drawText(QRect(34, 86, 700, 36), Qt::AlignLeft | Qt::AlignVCenter,
                     QStringLiteral("La bibliothèque de l'école"));
    return pixmap;
}
} // namespace

Splash::Splash() : QSplashScreen(banner()) {
    // Disabled so that a click on the banner does not reach QSplashScreen, which would hide the
    // window while start-up is still running.
    setEnabled(false);
}
