#pragma once

#include <QElapsedTimer>
#include <QString>

// Long work reports through this: how far it is, and whether the user asked to stop. The
// window shows a bar with "Annuler" and keeps repainting; a command prints a line on stderr.
// The base class shows nothing and is never cancelled unless cancel() is called.
class Progress {
public:
    virtual ~Progress() = default;

    // A new stage of `total` steps (0 when unknown).
    void begin(const QString& label, qint64 total) {
        m_label = label;
        m_total = total;
        m_current = 0;
        m_shown.invalidate();
        show();
    }
    // Moves to `current`; false once the user asked to stop. Showing is throttled, so this
    // may be called for every row.
    bool advance(qint64 current) {
        m_current = current;
        if (!m_shown.isValid() || m_shown.elapsed() >= 100 || current == m_total)
            show();
        return !m_cancelled;
    }
    void finish() {
        m_current = m_total;
        show();
        done();
    }

    void cancel() { m_cancelled = true; }
    bool isCancelled() const { return m_cancelled; }
    QString label() const { return m_label; }
    qint64 current() const { return m_current; }
    qint64 total() const { return m_total; }

protected:
    // Shows the state (and lets the window answer); called at most every 100 ms.
    virtual void report() {}
    // The work is over: hide the bar, end the line.
    virtual void done() {}

private:
    void show() {
        m_shown.start();
        report();
    }

    QString m_label;
    qint64 m_total = 0;
    qint64 m_current = 0;
    bool m_cancelled = false;
    QElapsedTimer m_shown;
};
