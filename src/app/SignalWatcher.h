#pragma once

#include <QObject>

class QSocketNotifier;

// Turns SIGTERM, SIGHUP and SIGINT (workstation shutdown, logout, Ctrl+C) into a Qt signal
// delivered in the event loop, so the program closes the way the window does.
class SignalWatcher : public QObject {
    Q_OBJECT
public:
    // Catches the signals from now on; call first thing in main, before any Qt object. A
    // signal that arrives before the watcher exists is kept and reported by it.
    static void catchSignals();

    explicit SignalWatcher(QObject* parent = nullptr);
    ~SignalWatcher() override;

    // True once a signal has arrived, even before the event loop has seen it.
    bool requested() const;

signals:
    void terminationRequested();

private:
    QSocketNotifier* m_notifier = nullptr;
};
