/*
 * Main window that turns the workbench's command table into menus and toolbar buttons and shows
 * one panel at a time in a stack. Menu and toolbar entries are separate actions, made once by
 * buildMenus() and shown or hidden by applyRole() whenever the role changes. run() checks the
 * guard and the role again before it opens a panel or calls an action. Panels are made on first
 * use and cached by caption. startUp() runs the start sequence and watches the arrival copy, which
 * closeEvent() and endWithoutClosing() wait for before running their last work under a waiting
 * message.
 */
#include "app/MainWindow.h"

#include "app/Access.h"
#include "app/Commands.h"
#include "app/HomePanel.h"
#include "app/LanguageWindow.h"
#include "app/Shutdown.h"
#include "app/Startup.h"
#include "app/TipsWindow.h"
#include "app/WindowCommands.h"
#include "core/AppPaths.h"
#include "core/Library.h"
#include "core/Prompter.h"
#include "core/TextIds.h"
#include "ui/CaptionTable.h"
#include "ui/Guarded.h"
#include "ui/Panel.h"
#include "ui/UiHelpers.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDialog>
#include <QGuiApplication>
#include <QLabel>
#include <QMenuBar>
#include <QScreen>
#include <QStackedWidget>
#include <QStyle>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>
#include <cstdio>

MainWindow::MainWindow(Library& library, QWidget* parent)
    : QMainWindow(parent), m_library(library) {
    setWindowTitle(QStringLiteral("Pretalis"));
    setObjectName(QStringLiteral("MainWindow"));
    m_panels = new QStackedWidget(this);
    m_home = new HomePanel(library.paths().dataDir(), m_panels);
    m_panels->addWidget(m_home);
    setCentralWidget(m_panels);
    m_tips = new TipsWindow(library, this);
    m_language = new LanguageWindow(library, this);
    registerWindowCommands(m_workbench, *this, library);
    registerAllCommands(m_workbench);
    buildMenus();
    connect(&library, &Library::roleChanged, this, &MainWindow::applyRole);
    // Commands that would conflict wait while one runs in a nested event loop.
    CommandGuard::setListener(this, [this](bool busy) {
        // While a guarded command is busy every menu and toolbar action is disabled, and each is
        // enabled again when it ends.
        for (QAction* a : m_menuActions)
            a->setEnabled(!busy);
        for (QAction* a : m_toolbarActions)
            a->setEnabled(!busy);
    });
    resize(1024, 720);
}

MainWindow::~MainWindow() {
    // The listener captures this window, so it is removed before the window is destroyed.
    CommandGuard::clearListener(this);
}

void MainWindow::buildMenus() {
    for (const Workbench::Menu& m : m_workbench.menus()) {
        QMenu* menu = menuBar()->addMenu(m.title);
        menu->setToolTipsVisible(true); // the hints some entries carry
        menu->setObjectName(m.title);
        m_menus.insert(m.title, menu);
        // Menus are also keyed by their language line, so applyLanguage() can rename them.
        m_menuLines.insert(m.line, menu->menuAction());
    }
    m_toolbar = addToolBar(QStringLiteral("Outils"));
    m_toolbar->setObjectName(QStringLiteral("ToolBar"));
    m_toolbar->setMovable(false);

    // Menu entries and toolbar buttons are separate actions: each follows its own rule.
    QList<const Workbench::Command*> toolbar;
    for (const Workbench::Command& c : m_workbench.commands()) {
        // A command that names a menu no menu declares is reported on stderr and skipped entirely,
        // its toolbar button included.
        if (!c.menu.isEmpty() && !m_menus.contains(c.menu)) {
            std::fprintf(stderr, "Menu inconnu pour la commande %s\n", qPrintable(c.caption));
            continue;
        }
        if (!c.menu.isEmpty()) {
            auto* action = new QAction(c.caption, this);
            action->setObjectName(c.caption);
            if (!c.menuHint.isEmpty()) {
                action->setToolTip(c.menuHint);
                action->setStatusTip(c.menuHint);
            }
            // The lambda holds c by reference into the workbench's command list, so that list must
            // keep its elements in place while the actions live.
            connect(action, &QAction::triggered, this, [this, &c] { run(c, false); });
            m_menus.value(c.menu)->addAction(action);
            m_menuActions.insert(c.caption, action);
            // A zero line leaves the menu text as given.
            if (c.line)
                m_menuLines.insert(c.line, action);
        }
        if (c.toolbar != Workbench::Toolbar::None)
            toolbar << &c;
    }
    // The stable sort keeps declaration order among equal toolbarOrder values, so two commands
    // both at order 2 stay in the order commands() lists them.
    std::stable_sort(toolbar.begin(), toolbar.end(), [](const auto* a, const auto* b) {
        return a->toolbarOrder < b->toolbarOrder;
    });
    for (const Workbench::Command* c : toolbar) {
        // Toolbar actions are keyed and named by their hint, not by their caption.
        auto* action = new QAction(style()->standardIcon(c->icon), c->hint, this);
        action->setObjectName(QStringLiteral("toolbar:") + c->hint);
        action->setToolTip(c->hint);
        connect(action, &QAction::triggered, this, [this, c] { run(*c, true); });
        m_toolbar->addAction(action);
        m_toolbarActions.insert(c->hint, action);
        // A negative hintIndex leaves the hint out of the caption table.
        if (c->hintIndex >= 0)
            m_library.captions().addHint(c->hintIndex, action);
    }
    applyRole();
}

QAction* MainWindow::command(const QString& caption) const {
    // A menu action is returned first; a toolbar action is found only when the caption matches a
    // hint, since m_toolbarActions is keyed by hint.
    if (QAction* a = menuAction(caption))
        return a;
    return toolbarAction(caption);
}

void MainWindow::applyRole() {
    const Role role = m_library.role();
    for (const Workbench::Menu& m : m_workbench.menus())
        m_menus.value(m.title)->menuAction()->setVisible(int(role) >= int(m.role));
    const bool server = m_library.settings().server.configured();
    for (const Workbench::Command& c : m_workbench.commands()) {
        // A command that needs a server stays hidden until a server is configured, whatever the
        // role.
        const bool reachable = !c.needsServer || server;
        if (QAction* a = m_menuActions.value(c.caption); a && !c.menu.isEmpty())
            a->setVisible(reachable && m_workbench.menuVisible(c, role));
        if (QAction* a = m_toolbarActions.value(c.hint); a && !c.hint.isEmpty())
            a->setVisible(reachable && Workbench::toolbarVisible(c, role));
    }
}

void MainWindow::run(const Workbench::Command& c, bool fromToolbar) {
    if (CommandGuard::active())
        return; // another command waits in a message box
    const Role role = m_library.role();
    // Visibility is checked again here, so a trigger that arrives for an entry the role does not
    // allow does nothing.
    const bool allowed =
        fromToolbar ? Workbench::toolbarVisible(c, role) : m_workbench.menuVisible(c, role);
    if (!allowed) {
        // A command whose role has gone (or was never there) does nothing.
        if (c.role == Role::Administrator)
            Access(m_library).requireAdministrator();
        return;
    }
    // The guard marks a command as running for the whole block, so the menus stay disabled through
    // any nested event loop it opens.
    CommandGuard guard;
    runGuarded(m_library.prompter(), [&] {
        if (c.panel) {
            open(panelFor(c));
        } else if (c.action) {
            c.action(*this);
        }
    });
}

QWidget* MainWindow::panelFor(const Workbench::Command& c) {
    // Each panel is made once per caption and then reused, so it keeps its state between openings.
    if (QWidget* made = m_commandPanels.value(c.caption))
        return made;
    QWidget* panel = c.panel(m_library, *this, m_panels);
    m_panels->addWidget(panel);
    // A widget that is not a Panel gets no closed connection, so nothing here returns home when it
    // finishes.
    if (auto* p = qobject_cast<Panel*>(panel))
        connect(p, &Panel::closed, this, &MainWindow::showHome);
    m_commandPanels.insert(c.caption, panel);
    // Captions of a panel made after start-up come from the language now.
    m_library.captions().apply(m_library.texts());
    return panel;
}

QWidget* MainWindow::panel(const QString& caption) {
    const Workbench::Command* c = m_workbench.command(caption);
    return c && c->panel ? panelFor(*c) : nullptr;
}

void MainWindow::slideAway(QWidget* panel) {
    // Skipped when animation is off or the panel is not on screen; afterwards the panel is put
    // back at 0 for its next showing.
    if (!m_library.settings().animation() || !panel->isVisible())
        return;
    // Moves up 14 pixels per step with pause(1) between steps until it passes -800; starting from
    // 0 that is 58 steps, the last at -798.
    for (int top = panel->y(); top > -800; top -= 14) {
        panel->move(panel->x(), top);
        UiHelpers::pause(1);
    }
    panel->move(panel->x(), 0);
}

void MainWindow::slideIn(QWidget* panel) {
    if (!m_library.settings().animation())
        return;
    // Starts 800 pixels above and moves down 14 per step, -800, -786 … -2, which is 58 steps, then
    // settles at 0.
    for (int top = -800; top < 0; top += 14) {
        panel->move(panel->x(), top);
        UiHelpers::pause(1);
    }
    panel->move(panel->x(), 0);
}

void MainWindow::addFloatingBox(QWidget* box) {
    // Boxes are only remembered here; showPanel() hides each of them at every panel switch.
    m_floating.append(box);
}

void MainWindow::startUp() {
    // The start jingle and the update check join this sequence with the sound device and the
    // maker's server (skipped while no server is configured).
    const Startup::Report report = Startup(m_library).run();
    // The future of the arrival copy is kept so it can be watched now and waited for at the end.
    m_arrival = report.arrival;
    applyLanguage();
    checkScreenSize();
    // Checked after the screen-size message, because the window may be closed while that message
    // is open.
    if (m_ended)
        return; // closed while the message was open
    applyRole();
    showHome();
    if (!report.clockWarning.isEmpty())
        m_library.prompter().warn(report.clockWarning);
    if (const QStringList& unread = m_library.settings().unreadableValues(); !unread.isEmpty())
        m_library.prompter().warn(unread.join(QLatin1Char('\n')));
    if (m_ended)
        return;
    // A future that was never set is not valid, so no watch starts when no copy was launched.
    if (m_arrival.valid())
        watchArrivalCopy();
}

void MainWindow::watchArrivalCopy() {
    // The copy runs beside the window; its failure is told once it is known.
    if (m_arrival.wait_for(std::chrono::seconds(0)) != std::future_status::ready) {
        QTimer::singleShot(100, this, &MainWindow::watchArrivalCopy);
        return;
    }
    // get() consumes the future, so valid() becomes false and a later waitForArrivalCopy() returns
    // at once.
    const Backup::Result arrival = m_arrival.get();
    // A failure is not reported once the window has ended.
    if (!arrival.outcome && !m_ended)
        m_library.prompter().warn(
            QStringLiteral("La copie de la base à l'ouverture n'a pas pu être faite : %1")
                .arg(arrival.outcome.text()));
}

void MainWindow::waitForArrivalCopy() {
    // Blocks until the copy ends; a future already consumed by get() fails valid() and is skipped.
    if (m_arrival.valid())
        m_arrival.wait();
}

void MainWindow::showHome() {
    showPanel(m_home);
}

void MainWindow::showPanel(QWidget* panel) {
    // The panel switch: one panel at a time (the stack hides the others), no floating box left.
    for (QWidget* box : m_floating)
        if (box)
            box->hide();
    m_panels->setCurrentWidget(panel);
    // The geometry is set before the slide, so the panel fills the stack's content area when it
    // moves in.
    panel->setGeometry(m_panels->contentsRect());
    panel->show(); // a panel closed by its own "Annuler" hid itself
    slideIn(panel);
}

void MainWindow::applyLanguage() {
    const Texts& texts = m_library.texts();
    for (auto it = m_menuLines.begin(); it != m_menuLines.end(); ++it)
        if (it.key() != 44 && texts.hasMenu(it.key()))
            it.value()->setText(texts.menu(it.key()));
    m_library.captions().apply(texts);
}

void MainWindow::checkScreenSize() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QSize size = screen->size();
    // Below 1024 pixels wide or 768 high, for example 1366×700, the user is told the size, built
    // from three language texts around the two numbers.
    if (size.width() < 1024 || size.height() < 768) {
        const Texts& t = m_library.texts();
        m_library.prompter().info(t.a(A231) + QString::number(size.width()) + t.a(A232) +
                                  QString::number(size.height()) + t.a(A233));
    }
}

void MainWindow::withWaitingMessage(const std::function<QStringList()>& work) {
    // A frameless box made on the stack, so it lives only for this call.
    QDialog waiting(this, Qt::Dialog | Qt::FramelessWindowHint);
    waiting.setObjectName(QStringLiteral("WaitingMessage"));
    auto* layout = new QVBoxLayout(&waiting);
    auto* label =
        new QLabel(QStringLiteral("Patientez pendant la sauvegarde avant fermeture"), &waiting);
    label->setMargin(24);
    label->setTextFormat(Qt::PlainText); // messages hold paths and the database's words
    // Long paths wrap inside the screen rather than push the box past its edges.
    label->setWordWrap(true);
    if (const QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen())
        waiting.setMaximumSize(screen->availableGeometry().size() * 9 / 10);
    layout->addWidget(label);
    waiting.show();
    // Lets the box paint before work() runs on this thread.
    QApplication::processEvents();
    // Errors kept from earlier calls come first, then those of this work; the kept list is emptied
    // after use.
    QStringList errors = m_pendingErrors + work();
    m_pendingErrors.clear();
    // "&Quitter" and the close both copy the base: one full disk is one message.
    errors.removeDuplicates();
    if (!errors.isEmpty()) {
        for (const QString& e : errors)
            std::fprintf(stderr, "%s\n", e.toLocal8Bit().constData());
        label->setText(errors.join(QLatin1Char('\n')));
        waiting.adjustSize();
        // Keeps the errors on screen for 3 seconds in a local loop, unless an interruption came
        // first; interruptWaiting() can end the loop early through m_waitLoop.
        if (!m_interrupted) {
            QEventLoop loop;
            m_waitLoop = &loop;
            QTimer::singleShot(3000, &loop, &QEventLoop::quit);
            loop.exec();
        }
    }
    waiting.close();
}

void MainWindow::interruptWaiting() {
    // The flag also covers a call made before the loop starts, which then skips the 3-second wait.
    m_interrupted = true;
    if (m_waitLoop)
        m_waitLoop->quit();
}

void MainWindow::closeEvent(QCloseEvent* event) {
    // m_ended makes the close sequence run at most once, even if closing is asked for again.
    if (!m_ended) {
        m_ended = true;
        waitForArrivalCopy(); // the day's copy comes after the arrival copy
        withWaitingMessage([this] { return Shutdown(m_library).closeSequence(); });
    }
    event->accept();
    // Outside the event loop (during start-up) exit() does nothing: main sees hasEnded().
    if (m_quitOnClose)
        QCoreApplication::exit(0);
}

void MainWindow::endWithoutClosing(const std::function<QStringList()>& work) {
    // Ends at most once, and not after closeEvent() has run; m_ended is set first, so a later
    // close skips its own sequence.
    if (m_ended)
        return;
    m_ended = true; // this way out has no close sequence
    waitForArrivalCopy();
    withWaitingMessage(work);
    // When the window is not set to quit on close, it is only hidden.
    if (m_quitOnClose)
        QCoreApplication::exit(0);
    else
        hide();
}
