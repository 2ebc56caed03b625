#pragma once

#include "db/Backup.h"
#include "ui/PanelHost.h"
#include "ui/Workbench.h"

#include <QEventLoop>
#include <QHash>
#include <QMainWindow>
#include <QPointer>
#include <QStringList>
#include <functional>
#include <future>

class HomePanel;
class LanguageWindow;
class TipsWindow;
class Library;
class QAction;
class QMenu;
class QStackedWidget;
class QToolBar;

// The main window: one panel at a time in a stack, the menus and the toolbar built from the
// command registry, and the ways out. Commands live in their feature folders.
class MainWindow : public QMainWindow, public PanelHost {
    Q_OBJECT
public:
    explicit MainWindow(Library& library, QWidget* parent = nullptr);
    ~MainWindow() override;

    // The start-up sequence: the data steps, then the home panel.
    void startUp();
    // Whether a close ends the program (the program's own window) or only the window (tests).
    void setQuitOnClose(bool quit) { m_quitOnClose = quit; }
    // A way out has run: the program has nothing left to do.
    bool hasEnded() const { return m_ended; }
    // A shutdown of the workstation: the errors of the way out are not left on screen.
    void interruptWaiting();

    // PanelHost
    void showPanel(QWidget* panel) override;
    void showHome() override;
    void addFloatingBox(QWidget* box) override;
    QWidget* window() override { return this; }
    Library& library() override { return m_library; }

    const Workbench& workbench() const { return m_workbench; }
    QMenu* menu(const QString& title) const { return m_menus.value(title); }
    QStackedWidget* panels() const { return m_panels; }
    HomePanel* homePanel() const { return m_home; }
    TipsWindow* tipsWindow() const { return m_tips; }
    LanguageWindow* languageWindow() const { return m_language; }
    // The menu entry of a command by its built-in caption, its toolbar button by its hint;
    // command() gives the menu entry, else the toolbar button. Null when not registered.
    QAction* menuAction(const QString& caption) const { return m_menuActions.value(caption); }
    QAction* toolbarAction(const QString& hint) const { return m_toolbarActions.value(hint); }
    QAction* command(const QString& caption) const;
    QWidget* panel(const QString& caption) override;
    // The menu or menu entry of a line of the language file (1-56), when it exists.
    QAction* menuLine(int line) const { return m_menuLines.value(line); }

    // Slides a visible panel up out of sight when animation is on.
    void slideAway(QWidget* panel);
    // The ways out: failures to show with the close sequence's own; then ends the program
    // without the close sequence (toolbar exit).
    void addPendingErrors(const QStringList& errors) { m_pendingErrors += errors; }
    void endWithoutClosing(const std::function<QStringList()>& work);
    // The copies of a way out come after the arrival copy, which runs beside the window.
    void waitForArrivalCopy();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void buildMenus();
    void applyRole();
    void applyLanguage();
    void checkScreenSize();
    void slideIn(QWidget* panel);
    void watchArrivalCopy();
    void run(const Workbench::Command& command, bool fromToolbar);
    QWidget* panelFor(const Workbench::Command& command);
    // Shows the waiting message while `work` runs, then any failure for a few seconds.
    void withWaitingMessage(const std::function<QStringList()>& work);

    Library& m_library;
    Workbench m_workbench;
    QHash<QString, QMenu*> m_menus;
    QToolBar* m_toolbar = nullptr;
    QStackedWidget* m_panels = nullptr;
    HomePanel* m_home = nullptr;
    TipsWindow* m_tips = nullptr;
    LanguageWindow* m_language = nullptr;
    QHash<int, QAction*> m_menuLines;
    QHash<QString, QAction*> m_menuActions;
    QHash<QString, QAction*> m_toolbarActions;
    QHash<QString, QWidget*> m_commandPanels; // by caption, made on first use
    QList<QPointer<QWidget>> m_floating;
    QStringList m_pendingErrors; // from the quit sequence, shown with the close sequence's
    bool m_interrupted = false;
    QPointer<QEventLoop> m_waitLoop;
    bool m_ended = false; // a way out has run; nothing more on close
    bool m_quitOnClose = false;
    std::shared_future<Backup::Result> m_arrival; // the arrival copy, running beside the window
};
