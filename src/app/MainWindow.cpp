#include "app/MainWindow.h"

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
#include "core/UiHelpers.h"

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

namespace {
// Menus of the menu bar in their order, with their line in the language file; only the first
// three show before a login.
const std::pair<const char*, int> kMenus[] = {{"Fichier", 1},
                                              {"Emprunts", 7},
                                              {"Livres", 10},
                                              {"Autres_supports", 18},
                                              {"Inventaire du matériel", 23},
                                              {"Emprunteurs", 26},
                                              {"Outils", 33},
                                              {"Aide", 53}};
const char* const kOpenMenus[] = {"Fichier", "Emprunts", "Aide"};
} // namespace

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
    for (const auto& [title, line] : kMenus) {
        const QString name = QString::fromUtf8(title);
        QMenu* menu = menuBar()->addMenu(name);
        menu->setObjectName(name);
        m_menus.insert(name, menu);
        m_menuLines.insert(line, menu->menuAction());
        bool open = false;
        for (const char* o : kOpenMenus)
            open = open || name == QString::fromUtf8(o);
        menu->menuAction()->setVisible(open);
    }

    m_menuLines[6] = m_menus["Fichier"]->addAction(QStringLiteral("Language"), this,
                                                   &MainWindow::chooseLanguage);
    m_quit =
        m_menus["Fichier"]->addAction(QStringLiteral("&Quitter"), this, &MainWindow::quitProgram);
    m_menuLines[4] = m_quit;
    QMenu* tools = m_menus["Outils"];
    m_menuLines[42] =
        tools->addAction(QStringLiteral("Configuration"), this, &MainWindow::showConfiguration);
    m_menuLines[43] =
        tools->addAction(QString::fromUtf8("Coordonnées"), this, &MainWindow::showSchool);
    QMenu* help = m_menus["Aide"];
    m_menuLines[54] = help->addAction(QStringLiteral("&Aide"), this, &MainWindow::showHelp);
    // The maker's video page needs the maker's server, a setting; shown once it is configured.
    QAction* videos = help->addAction(QString::fromUtf8("Vidéos"), this, &MainWindow::showVideos);
    videos->setObjectName(QStringLiteral("Videos"));
    videos->setVisible(false);
    m_menuLines[55] = videos;
    m_menuLines[56] = help->addAction(QStringLiteral("A propos"), this, &MainWindow::showAbout);

    m_toolbar = addToolBar(QStringLiteral("Outils"));
    m_toolbar->setObjectName(QStringLiteral("ToolBar"));
    m_toolbar->setMovable(false);
    m_toolbarExit =
        m_toolbar->addAction(style()->standardIcon(QStyle::SP_DialogCloseButton),
                             QStringLiteral("Pour quitter"), this, &MainWindow::toolbarExit);
    m_toolbarExit->setToolTip(QStringLiteral("Pour quitter"));
    m_library.captions().addHint(104, m_toolbarExit);
}

void MainWindow::startUp() {
    // The start jingle and the update check join this sequence with the sound device and the
    // maker's server (skipped while no server is configured).
    const Startup::Report report = Startup(m_library).run();
    applyLanguage();
    checkScreenSize();
    if (m_ended)
        return; // closed while the message was open
    m_menuLines[55]->setVisible(m_library.settings().server.configured());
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
    panel->show();
    m_panels->setCurrentWidget(panel);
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
    m_library.opener().openFile(
        m_library.paths().path(QStringLiteral("%1/index.html").arg(AppPaths::DocumentationDir)));
}

void MainWindow::showAbout() {
    showHome();
    m_library.prompter().info(m_library.texts().a(127) + QLatin1Char('\n') +
                              QStringLiteral("Pretalis version %1, par l'équipe Pretalis.")
                                  .arg(QStringLiteral(PRETALIS_VERSION)));
}
