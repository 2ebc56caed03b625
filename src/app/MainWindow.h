#pragma once

#include "app/CommandMap.h"
#include "core/ReferenceLists.h"

#include <QHash>
#include <QMainWindow>
#include <QPointer>
#include <QStringList>
#include <functional>

class ConfigPanel;
class HomePanel;
class LanguageWindow;
class SchoolPanel;
class TipsWindow;
class Library;
class QAction;
class QMenu;
class QStackedWidget;
class QToolBar;

class MainWindow : public QMainWindow {
    Q_OBJECT
public:
    explicit MainWindow(Library& library, QWidget* parent = nullptr);

    // The start-up sequence: the data steps, then the home panel.
    void startUp();
    // Whether a close ends the program (the program's own window) or only the window (tests).
    void setQuitOnClose(bool quit) { m_quitOnClose = quit; }
    // A way out has run: the program has nothing left to do.
    bool hasEnded() const { return m_ended; }

    QMenu* menu(const QString& title) const { return m_menus.value(title); }
    QStackedWidget* panels() const { return m_panels; }
    HomePanel* homePanel() const { return m_home; }
    ConfigPanel* configPanel() const { return m_config; }
    SchoolPanel* schoolPanel() const { return m_school; }
    TipsWindow* tipsWindow() const { return m_tips; }
    LanguageWindow* languageWindow() const { return m_language; }
    // The menu entry of a line of the language file (1-56), when it exists.
    QAction* menuLine(int line) const { return m_menuLines.value(line); }
    QAction* quitAction() const { return m_quit; }
    // The action of a command of the menu and toolbar map, by its built-in caption; null when
    // its feature is not built yet.
    QAction* command(const QString& caption) const;
    // The panel switch: hides every panel and floating box, then shows `panel`.
    void showPanel(QWidget* panel);
    // A page of Documentation/ in the browser ("Astuce_recherche_livre.htm"...).
    void openHelpPage(const QString& name);
    // Floating boxes the panel switch hides.
    void addFloatingBox(QWidget* box);
    // The reference lists read at the last login.
    const ReferenceLists::Lists& referenceLists() const { return m_referenceLists; }
    QAction* toolbarExitAction() const { return m_toolbarExit; }

public slots:
    void quitProgram(); // "&Quitter"
    void toolbarExit(); // "Pour quitter"
    void showHelp();    // "&Aide"
    void showAbout();   // "A propos"
    void showConfiguration();
    void showSchool();
    void chooseLanguage();
    void showVideos();
    void login(); // "Administrateur", "Enseignant", "Pour commencer"

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void buildMenus();
    void showHome();
    void applyLanguage();
    void applyRole();
    void showBooksAfterLogin();
    void slideAway(QWidget* panel);
    void slideIn(QWidget* panel);
    void checkScreenSize();
    // Shows the waiting message while `work` runs, then any failure for a few seconds.
    void withWaitingMessage(const std::function<QStringList()>& work);

    Library& m_library;
    QHash<QString, QMenu*> m_menus;
    QToolBar* m_toolbar = nullptr;
    QStackedWidget* m_panels = nullptr;
    HomePanel* m_home = nullptr;
    ConfigPanel* m_config = nullptr;
    SchoolPanel* m_school = nullptr;
    TipsWindow* m_tips = nullptr;
    LanguageWindow* m_language = nullptr;
    QHash<int, QAction*> m_menuLines;
    QList<std::pair<const CommandMap::Command*, QAction*>> m_commands;
    QList<QPointer<QWidget>> m_floating;
    ReferenceLists::Lists m_referenceLists;
    QAction* m_quit = nullptr;
    QAction* m_toolbarExit = nullptr;
    QStringList m_pendingErrors; // from the quit sequence, shown with the close sequence's
    bool m_ended = false;        // a way out has run; nothing more on close
    bool m_quitOnClose = false;
};
