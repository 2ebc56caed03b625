#pragma once

#include <QString>

class Library;
class QWidget;

// What a command or a panel may ask of the main window, without knowing it.
class PanelHost {
public:
    virtual ~PanelHost() = default;
    // The panel switch: every panel and floating box hidden, then `panel` shown.
    virtual void showPanel(QWidget* panel) = 0;
    virtual void showHome() = 0;
    // The panel of a registered panel command (by caption), made on first use; null when
    // there is none. Lets one feature's command show a panel it shares with another command.
    virtual QWidget* panel(const QString& caption) = 0;
    // A box floating over the panels, hidden by the panel switch.
    virtual void addFloatingBox(QWidget* box) = 0;
    // The window that owns dialogs.
    virtual QWidget* window() = 0;
    // The running library, for commands that are not panels.
    virtual Library& library() = 0;

    // `panel` prepared and shown, as its menu entry shows it; null `panel` does nothing.
    void open(QWidget* panel);
    // The panel of a registered panel command, prepared and shown; null when there is none.
    QWidget* open(const QString& caption);
};
