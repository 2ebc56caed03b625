#pragma once

#include <QObject>
#include <functional>

class QLineEdit;
class QPushButton;

// The small toolkit every scan-driven panel shares (with ScanBurstFilter): a scanner types a
// code and Return into whatever field has the focus, and the desks move the focus while it
// types.
class ScanInput : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // Return or Enter on the focused button clicks it, as a pupil confirms with Enter.
    static void enterClicks(QPushButton* button);
    // `press` once the current step, and any message box it opened, is over: the automatic
    // press of a button is queued last.
    static void queue(QObject* context, std::function<void()> press);

    // `handler` for every change of `field`, the program's own changes included, but never
    // while a handler or the panel showing its state is already rewriting fields.
    void onChange(QLineEdit* field, std::function<void()> handler);
    // `handler` for Return or Enter in `field`.
    void onEnter(QLineEdit* field, std::function<void()> handler);

    // While one lives, the change handlers stay quiet.
    class Quiet {
    public:
        explicit Quiet(ScanInput& input) : m_input(input), m_was(input.m_busy) {
            input.m_busy = true;
        }
        ~Quiet() { m_input.m_busy = m_was; }
        Quiet(const Quiet&) = delete;
        Quiet& operator=(const Quiet&) = delete;

    private:
        ScanInput& m_input;
        bool m_was;
    };

private:
    bool m_busy = false;
};
