#pragma once

#include "ui/ScanBurstFilter.h"

#include <QApplication>
#include <QTest>
#include <QWidget>

// Types as a handheld scanner does: each key goes to whatever widget has the focus at the
// moment it arrives, so a desk that moves the focus while a code comes in is tested as it is
// used. The event loop runs between keys, as it does between a scanner's key events, so a
// queued press may run in the middle of a scan.
namespace ScanTyping {

inline void settle() {
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents();
}

// One key to the focused widget; false when no widget has the focus.
inline bool key(Qt::Key code, const QString& text = QString()) {
    QWidget* focused = QApplication::focusWidget();
    if (!focused)
        return false;
    QTest::sendKeyEvent(QTest::Click, focused, code, text, Qt::NoModifier);
    QCoreApplication::processEvents();
    return true;
}

inline bool scan(const QString& code, int returns = 1) {
    for (const QChar c : code) {
        const QChar upper = c.toUpper();
        const Qt::Key k =
            upper.isDigit() ? Qt::Key(Qt::Key_0 + upper.digitValue()) : Qt::Key(upper.unicode());
        if (!key(k, QString(c)))
            return false;
    }
    for (int i = 0; i < returns; ++i)
        if (!key(Qt::Key_Return, QStringLiteral("\r")))
            return false;
    settle();
    return true;
}

// A person's key, once the scanner has been quiet for a while.
inline bool press(Qt::Key code) {
    QTest::qWait(ScanBurstFilter::QuietMs + 50);
    const bool sent = key(code, code == Qt::Key_Return ? QStringLiteral("\r") : QString());
    settle();
    return sent;
}

} // namespace ScanTyping
