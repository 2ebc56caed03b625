#include "app/MainWindow.h"

#include "app/Access.h"
#include "app/CommandMap.h"
#include "app/ConfigPanel.h"
#include "app/HomePanel.h"
#include "app/LanguageWindow.h"
#include "app/SchoolPanel.h"
#include "app/Shutdown.h"
#include "app/Startup.h"
#include "app/TipsWindow.h"
#include "core/AppPaths.h"
#include "core/Library.h"
#include "core/Opener.h"
#include "core/Prompter.h"
#include "ui/CaptionTable.h"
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

#ifndef PRETALIS_VERSION
#define PRETALIS_VERSION "0"
#endif

MainWindow::MainWindow(Library& library, QWidget* parent)
    : QMainWindow(parent), m_library(library) {
    setWindowTitle(QStringLiteral("Pretalis"));
    setObjectName(QStringLiteral("MainWindow"));
    m_panels = new QStackedWidget(this);
    m_home = new HomePanel(library.paths().dataDir(), m_panels);
    m_panels->addWidget(m_home);
    m_config = new ConfigPanel(library, m_panels);
    m_panels->addWidget(m_config);
    connect(m_config, &ConfigPanel::closed, this, &MainWindow::showHome);
    m_school = new SchoolPanel(library, m_panels);
    m_panels->addWidget(m_school);
    connect(m_school, &SchoolPanel::closed, this, &MainWindow::showHome);
    setCentralWidget(m_panels);
    m_tips = new TipsWindow(library, this);
    m_language = new LanguageWindow(library, this);
    buildMenus();
    resize(1024, 720);
}

void MainWindow::buildMenus() {
    for (const CommandMap::Menu& m : CommandMap::menus()) {
        const QString name = QString::fromUtf8(m.title);
        QMenu* menu = menuBar()->addMenu(name);
        menu->setObjectName(name);
        m_menus.insert(name, menu);
        m_menuLines.insert(m.line, menu->menuAction());
    }
    m_toolbar = addToolBar(QStringLiteral("Outils"));
    m_toolbar->setObjectName(QStringLiteral("ToolBar"));
    m_toolbar->setMovable(false);

    for (const CommandMap::Command& c : CommandMap::commands()) {
        if (!c.slot)
            continue; // the feature is not built yet
        auto* action = new QAction(QString::fromUtf8(c.caption), this);
        action->setObjectName(QString::fromUtf8(c.caption));
        const CommandMap::Slot slot = c.slot;
        const CommandMap::Command* command = &c;
        connect(action, &QAction::triggered, this, [this, slot, command] {
            // A command whose role has gone (or was never there) does nothing.
            if (!CommandMap::allowed(*command, m_library.role)) {
                if (command->role == Role::Administrator)
                    Access(m_library).requireAdministrator();
                return;
            }
            (this->*slot)();
        });
        if (c.menu)
            m_menus.value(QString::fromUtf8(c.menu))->addAction(action);
        if (c.line)
            m_menuLines.insert(c.line, action);
        if (c.hint) {
            action->setIcon(style()->standardIcon(c.icon));
            action->setToolTip(QString::fromUtf8(c.hint));
            m_toolbar->addAction(action);
            if (c.hintIndex >= 0)
                m_library.captions().addHint(c.hintIndex, action);
        }
        m_commands.append({&c, action});
    }
    m_quit = command("&Quitter");
    m_toolbarExit = command("Pour quitter");
    applyRole();
}

QAction* MainWindow::command(const QString& caption) const {
    for (const auto& [c, action] : m_commands)
        if (QString::fromUtf8(c->caption) == caption)
            return action;
    return nullptr;
}

void MainWindow::applyRole() {
    const Role role = m_library.role;
    for (const CommandMap::Menu& m : CommandMap::menus())
        m_menus.value(QString::fromUtf8(m.title))
            ->menuAction()
            ->setVisible(int(role) >= int(m.role));
    const bool server = m_library.settings().server.configured();
    for (const auto& [c, action] : m_commands) {
        const bool needsServer = action == m_menuLines.value(55);
        action->setVisible(CommandMap::allowed(*c, role) && (!needsServer || server));
    }
}

void MainWindow::login() {
    if (!Access(m_library).login())
        return; // wrong or cancelled: nothing changes, no message
    slideAway(m_home);
    applyRole();
    // The reference lists are read again at every login; the boxes they fill arrive with the
    // books, other-media and storage panels.
    QString error;
    const std::optional<ReferenceLists::Lists> lists =
        ReferenceLists::load(m_library.paths(), &error);
    if (!lists) {
        m_library.prompter().error(error);
        return;
    }
    m_referenceLists = *lists;
    showBooksAfterLogin();
    m_tips->prepare(false);
    m_tips->open();
}

void MainWindow::showBooksAfterLogin() {
    // The books panel comes with the new-book entry; until then the home panel stands in.
    showPanel(m_home);
}

void MainWindow::slideAway(QWidget* panel) {
    if (!m_library.settings().animation() || !panel->isVisible())
        return;
    for (int top = panel->y(); top > -800; top -= 14) {
        panel->move(panel->x(), top);
        UiHelpers::pause(1);
    }
    panel->move(panel->x(), 0);
}

void MainWindow::slideIn(QWidget* panel) {
    if (!m_library.settings().animation())
        return;
    for (int top = -800; top < 0; top += 14) {
        panel->move(panel->x(), top);
        UiHelpers::pause(1);
    }
    panel->move(panel->x(), 0);
}

void MainWindow::addFloatingBox(QWidget* box) {
    m_floating.append(box);
}

void MainWindow::startUp() {
    // The start jingle and the update check join this sequence with the sound device and the
    // maker's server (skipped while no server is configured).
    const Startup::Report report = Startup(m_library).run();
    applyLanguage();
    checkScreenSize();
    if (m_ended)
        return; // closed while the message was open
    applyRole();
    showHome();
    if (!report.arrivalError.isEmpty())
        m_library.prompter().warn(
            QStringLiteral("La copie de la base à l'ouverture n'a pas pu être faite : %1")
                .arg(report.arrivalError));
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
    if (size.width() < 1024 || size.height() < 768) {
        const Texts& t = m_library.texts();
        m_library.prompter().info(t.a(231) + QString::number(size.width()) + t.a(232) +
                                  QString::number(size.height()) + t.a(233));
    }
}

void MainWindow::showConfiguration() {
    m_config->fill();
    showPanel(m_config);
}

void MainWindow::showSchool() {
    m_school->open();
    showPanel(m_school);
}

void MainWindow::chooseLanguage() {
    m_language->refresh();
    m_language->exec();
}

void MainWindow::showVideos() {
    const QString site = m_library.settings().server.webAddress;
    if (!site.isEmpty())
        m_library.opener().openUrl(QUrl(site + QStringLiteral("/articles.php?lng=fr&pg=23")));
}

void MainWindow::withWaitingMessage(const std::function<QStringList()>& work) {
    QDialog waiting(this, Qt::Dialog | Qt::FramelessWindowHint);
    waiting.setObjectName(QStringLiteral("WaitingMessage"));
    auto* layout = new QVBoxLayout(&waiting);
    auto* label =
        new QLabel(QStringLiteral("Patientez pendant la sauvegarde avant fermeture"), &waiting);
    label->setMargin(24);
    layout->addWidget(label);
    waiting.show();
    QApplication::processEvents();
    const QStringList errors = m_pendingErrors + work();
    m_pendingErrors.clear();
    if (!errors.isEmpty()) {
        for (const QString& e : errors)
            std::fprintf(stderr, "%s\n", e.toLocal8Bit().constData());
        label->setText(errors.join(QLatin1Char('\n')));
        UiHelpers::pause(3000);
    }
    waiting.close();
}

void MainWindow::closeEvent(QCloseEvent* event) {
    if (!m_ended) {
        m_ended = true;
        withWaitingMessage([this] { return Shutdown(m_library).closeSequence(); });
    }
    event->accept();
    if (m_quitOnClose)
        QTimer::singleShot(0, qApp, &QCoreApplication::quit);
}

void MainWindow::quitProgram() {
    if (m_ended)
        return;
    m_pendingErrors = Shutdown(m_library).quitSequence();
    // The message naming the full export joins here when Sauvegarde.csv is written.
    close();
}

void MainWindow::toolbarExit() {
    if (m_ended)
        return;
    m_ended = true; // this way out has no close sequence
    withWaitingMessage([this] { return Shutdown(m_library).toolbarExitSequence(); });
    if (m_quitOnClose)
        QCoreApplication::exit(0);
    else
        hide();
}

void MainWindow::showHelp() {
    openHelpPage(QStringLiteral("index.html"));
}

void MainWindow::openHelpPage(const QString& name) {
    m_library.opener().openFile(
        m_library.paths().path(QStringLiteral("%1/%2").arg(AppPaths::DocumentationDir, name)));
}

void MainWindow::showAbout() {
    showHome();
    m_library.prompter().info(m_library.texts().a(127) + QLatin1Char('\n') +
                              QStringLiteral("Pretalis version %1, par l'équipe Pretalis.")
                                  .arg(QStringLiteral(PRETALIS_VERSION)));
}
