#pragma once

#include <QObject>

class QSocketNotifier;

// Turns SIGTERM, SIGHUP and SIGINT (workstation shutdown, logout, Ctrl+C) into a Qt signal
// delivered in the event loop, so the program closes the way the window does.
class SignalWatcher : public QObject {
    Q_OBJECT
public:
    // Installs the handlers; call once, as early as possible.
    explicit SignalWatcher(QObject* parent = nullptr);
    ~SignalWatcher() override;

    // True once a signal has arrived, for a window created after it.
    bool requested() const { return m_requested; }

signals:
    void terminationRequested();

private:
    bool m_requested = false;
    QSocketNotifier* m_notifier = nullptr;
};
