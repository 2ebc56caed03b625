/*
 * Keeps, for each index of list C, the setters that push a text into registered controls, then
 * applies a language's texts through them. The addCaption and addHint overloads wrap each control
 * in a QPointer, so a control deleted before apply() is skipped rather than touched.
 */
#include "ui/CaptionTable.h"

#include "core/Texts.h"

#include <QAbstractButton>
#include <QAction>
#include <QGroupBox>
#include <QLabel>
#include <QPointer>

// The number of registrations each index must end with, which a test compares to count(). For
// example, index 127 needs six setters, 140 needs three, and an unlisted index needs one.
int CaptionTable::expectedCount(int index) {
    switch (index) {
    case 0:
    case 1:
    case 2:
    case 136:
    case 137:
    case 138:
    case 139:
    case 228:
    case 229:
        return 2;
    case 140:
        return 3;
    case 127:
        return 6;
    default:
        return 1;
    }
}

// Setters accumulate: registering an index twice keeps both, and apply() calls each of them.
void CaptionTable::add(int index, Setter setter) {
    m_setters[index] << std::move(setter);
}

void CaptionTable::addCaption(int index, QWidget* control) {
    QPointer<QWidget> guarded(control);
    add(index, [guarded](const QString& text) {
        // The first matching type decides: a button gets its text, a label plain text, a group box
        // its title, and any other live widget its window title.
        if (auto* button = qobject_cast<QAbstractButton*>(guarded.data()))
            button->setText(text);
        else if (auto* label = qobject_cast<QLabel*>(guarded.data())) {
            label->setTextFormat(Qt::PlainText); // a language file is text, never markup
            label->setText(text);
        } else if (auto* group = qobject_cast<QGroupBox*>(guarded.data()))
            group->setTitle(text);
        else if (guarded)
            guarded->setWindowTitle(text);
    });
}

void CaptionTable::addCaption(int index, QAction* action) {
    QPointer<QAction> guarded(action);
    add(index, [guarded](const QString& text) {
        if (guarded)
            guarded->setText(text);
    });
}

void CaptionTable::addHint(int index, QWidget* control) {
    QPointer<QWidget> guarded(control);
    add(index, [guarded](const QString& text) {
        if (guarded)
            guarded->setToolTip(text);
    });
}

void CaptionTable::addHint(int index, QAction* action) {
    QPointer<QAction> guarded(action);
    add(index, [guarded](const QString& text) {
        if (guarded)
            guarded->setToolTip(text);
    });
}

void CaptionTable::apply(const Texts& texts) const {
    for (auto it = m_setters.begin(); it != m_setters.end(); ++it) {
        // An index the language does not supply leaves its controls' built-in text as it is.
        if (!texts.suppliesC(it.key()))
            continue;
        for (const Setter& set : it.value())
            set(texts.c(it.key()));
    }
}
