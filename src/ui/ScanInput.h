#pragma once

#include <QHash>
#include <QObject>
#include <QString>
#include <functional>

class Prompter;
class QLineEdit;
class QPushButton;
class QWidget;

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
    // The focus to `widget`, as a desk moves it between scans. A field that still holds text
    // gets it selected, so the next scan replaces the old code instead of being glued to it.
    static void giveFocus(QWidget* widget);

    // `handler` for every change of `field`, the program's own changes included, but never
    // while a handler or the panel showing its state is already rewriting fields.
    void onChange(QLineEdit* field, std::function<void()> handler);
    // `handler` for Return or Enter in `field`.
    void onEnter(QLineEdit* field, std::function<void()> handler);
    // `confirm` when `button` is pressed, with the keys a scanner typed while it had the focus
    // (empty for a click or a person's Enter): a second scan there is read, not lost.
    void onConfirm(QPushButton* button, std::function<void(const QString& typed)> confirm);

    // One step of a desk: `work` while the commands that would conflict wait, a failure told
    // through `prompter`; then `show` with the change handlers quiet.
    void runStep(Prompter& prompter, const std::function<void()>& work,
                 const std::function<void()>& show);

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

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Confirm {
        std::function<void(const QString&)> confirm;
        QString typed;
    };
    bool m_busy = false;
    QHash<QObject*, Confirm> m_confirms;
};
