#pragma once

#include <QWidget>

// A work panel of the main window. The window shows one at a time; prepare() fills it each
// time it is shown, and closed() asks for the home panel again ("Annuler", a finished task).
class Panel : public QWidget {
    Q_OBJECT
public:
    using QWidget::QWidget;
    virtual void prepare() {}

signals:
    void closed();
};
