/*
 * The filter is installed on the whole application and watches key events. Once discardRestOfScan
 * arms it, it swallows key presses, releases and shortcut overrides as long as keys keep coming
 * within QuietMs of each other. Each swallowed press restarts the timer. A non-repeated Return or
 * Enter is swallowed and disarms the filter, and the first key after a quiet gap disarms it and
 * passes through.
 */
#include "ui/ScanBurstFilter.h"

#include <QCoreApplication>
#include <QKeyEvent>

ScanBurstFilter::ScanBurstFilter(QObject* parent) : QObject(parent) {
    QCoreApplication::instance()->installEventFilter(this);
}

void ScanBurstFilter::discardRestOfScan() {
    m_armed = true;
    m_lastKey.start();
}

bool ScanBurstFilter::isDiscarding() const {
    // isValid covers a timer that was never started, which would otherwise report a meaningless
    // elapsed time.
    return m_armed && m_lastKey.isValid() && m_lastKey.elapsed() < QuietMs;
}

bool ScanBurstFilter::eventFilter(QObject* watched, QEvent* event) {
    if (!m_armed || (event->type() != QEvent::KeyPress && event->type() != QEvent::KeyRelease &&
                     event->type() != QEvent::ShortcutOverride))
        return QObject::eventFilter(watched, event);
    if (!isDiscarding()) {
        m_armed = false; // the burst is over: this key is a person's
        return QObject::eventFilter(watched, event);
    }
    auto* key = static_cast<QKeyEvent*>(event);
    if (event->type() == QEvent::ShortcutOverride) {
        key->accept(); // claimed, so no shortcut fires; the key press that follows is swallowed
        return true;
    }
    if (event->type() == QEvent::KeyPress) {
        m_lastKey.restart();
        // The Return or Enter that ends the burst is still swallowed by the return below; only the
        // keys after it pass. Key releases are swallowed without restarting the timer.
        if (!key->isAutoRepeat() && (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter))
            m_armed = false;
    }
    return true;
}
