/*
 * Wires the fields and buttons of a scan-driven panel to their handlers. m_busy, set by Quiet, is
 * the shared state: change and Enter handlers do nothing while it is set. onChange's handler and
 * runStep's show both run under a Quiet, so fields they rewrite do not re-enter handlers. For
 * buttons, the event filter collects printable keys typed while the button has focus and hands
 * them to confirm on Return.
 */
#include "ui/ScanInput.h"

#include "ui/Guarded.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <utility>

void ScanInput::enterClicks(QPushButton* button) {
    button->setAutoDefault(true); // outside a dialog a button only clicks on Space otherwise
}

void ScanInput::queue(QObject* context, std::function<void()> press) {
    // A zero-delay timer fires only after control is back in the event loop, so the current
    // handler and any modal box it opened finish first; deleting `context` before then drops the
    // call.
    QTimer::singleShot(0, context, std::move(press));
}

void ScanInput::giveFocus(QWidget* widget) {
    widget->setFocus();
    if (auto* field = qobject_cast<QLineEdit*>(widget); field && !field->text().isEmpty())
        field->selectAll();
}

void ScanInput::onChange(QLineEdit* field, std::function<void()> handler) {
    connect(field, &QLineEdit::textChanged, this, [this, handler = std::move(handler)] {
        if (m_busy)
            return;
        // Quiet restores the earlier value when it ends, so nested uses do not clear m_busy early.
        Quiet quiet(*this);
        handler();
    });
}

void ScanInput::onEnter(QLineEdit* field, std::function<void()> handler) {
    connect(field, &QLineEdit::returnPressed, this, [this, handler = std::move(handler)] {
        if (m_busy)
            return;
        handler();
    });
}

void ScanInput::onConfirm(QPushButton* button, std::function<void(const QString& typed)> confirm) {
    // Keyed by the button, which is the object the event filter is given as `watched`.
    m_confirms.insert(button, {confirm, QString()});
    button->installEventFilter(this);
    // A mouse click or Space carries no typed keys, so confirm gets an empty string.
    connect(button, &QPushButton::clicked, this,
            [confirm = std::move(confirm)] { confirm(QString()); });
}

bool ScanInput::eventFilter(QObject* watched, QEvent* event) {
    const auto found = m_confirms.find(watched);
    if (found == m_confirms.end())
        return QObject::eventFilter(watched, event);
    // Focus arriving on the button clears leftovers, so keys typed at an earlier visit are not
    // glued to the next scan.
    if (event->type() == QEvent::FocusIn)
        found->typed.clear();
    if (event->type() != QEvent::KeyPress)
        return QObject::eventFilter(watched, event);
    const auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
        // The buffer is emptied before confirm runs, so keys that arrive during the step start
        // afresh. Example: a scanner types "123" then Return on the focused button, and confirm
        // receives "123".
        const QString typed = std::exchange(found->typed, QString());
        const auto confirm = found->confirm; // the step may change the table
        confirm(typed);
        // Eating the Return keeps the button's own auto-default click from firing, so confirm runs
        // once.
        return true;
    }
    // Only keys whose text starts with a printable character are kept; Tab, arrows and control
    // characters add nothing.
    if (!key->text().isEmpty() && key->text().at(0).isPrint())
        found->typed += key->text();
    return QObject::eventFilter(watched, event);
}

void ScanInput::runStep(Prompter& prompter, const std::function<void()>& work,
                        const std::function<void()>& show) {
    {
        CommandGuard guard; // a menu command waits while a message of the desk is open
        runGuarded(prompter, work);
    }
    // The guard's scope has already ended, so show runs with menu commands free again but change
    // handlers quiet.
    Quiet quiet(*this);
    show();
}
