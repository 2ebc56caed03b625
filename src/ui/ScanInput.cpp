#include "ui/ScanInput.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

void ScanInput::enterClicks(QPushButton* button) {
    button->setAutoDefault(true); // outside a dialog a button only clicks on Space otherwise
}

void ScanInput::queue(QObject* context, std::function<void()> press) {
    QTimer::singleShot(0, context, std::move(press));
}

void ScanInput::onChange(QLineEdit* field, std::function<void()> handler) {
    connect(field, &QLineEdit::textChanged, this, [this, handler = std::move(handler)] {
        if (m_busy)
            return;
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
