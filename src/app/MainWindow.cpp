#include "app/MainWindow.h"

#include "app/HomePanel.h"
#include "app/Shutdown.h"
#include "app/Startup.h"
#include "core/AppPaths.h"
#include "core/Library.h"
#include "core/Opener.h"
#include "core/Prompter.h"
#include "core/UiHelpers.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDialog>
#include <QLabel>
#include <QMenuBar>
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
// Menus of the menu bar in their order; only the first three show before a login.
const char* const kMenus[] = {
    "Fichier",     "Emprunts", "Livres", "Autres_supports", "Inventaire du matériel",
    "Emprunteurs", "Outils",   "Aide"};
const char* const kOpenMenus[] = {"Fichier", "Emprunts", "Aide"};
} // namespace

MainWindow::MainWindow(Library& library, QWidget* parent)
    : QMainWindow(parent), m_library(library) {
    setWindowTitle(QStringLiteral("Pretalis"));
    setObjectName(QStringLiteral("MainWindow"));
    m_panels = new QStackedWidget(this);
    m_home = new HomePanel(library.paths().dataDir(), m_panels);
    m_panels->addWidget(m_home);
    setCentralWidget(m_panels);
    buildMenus();
    resize(1024, 720);
}

void MainWindow::buildMenus() {
    for (const char* title : kMenus) {
        const QString name = QString::fromUtf8(title);
        QMenu* menu = menuBar()->addMenu(name);
        menu->setObjectName(name);
        m_menus.insert(name, menu);
        bool open = false;
        for (const char* o : kOpenMenus)
            open = open || name == QString::fromUtf8(o);
        menu->menuAction()->setVisible(open);
    }

    m_quit =
        m_menus["Fichier"]->addAction(QStringLiteral("&Quitter"), this, &MainWindow::quitProgram);
    QMenu* help = m_menus["Aide"];
    help->addAction(QStringLiteral("&Aide"), this, &MainWindow::showHelp);
    // The maker's video page needs the maker's server, a setting; shown once it is configured.
    QAction* videos = help->addAction(QStringLiteral("Vidéos"));
    videos->setObjectName(QStringLiteral("Videos"));
    videos->setVisible(false);
    help->addAction(QStringLiteral("A propos"), this, &MainWindow::showAbout);

    m_toolbar = addToolBar(QStringLiteral("Outils"));
    m_toolbar->setObjectName(QStringLiteral("ToolBar"));
    m_toolbar->setMovable(false);
    m_toolbarExit =
        m_toolbar->addAction(style()->standardIcon(QStyle::SP_DialogCloseButton),
                             QStringLiteral("Pour quitter"), this, &MainWindow::toolbarExit);
    m_toolbarExit->setToolTip(QStringLiteral("Pour quitter"));
}

void MainWindow::startUp() {
    // Settings, language, start jingle, keyword list and update check join this sequence with
    // their features; until then the program starts in French with its defaults.
    const Startup::Report report = Startup(m_library).run();
    showHome();
    if (!report.arrivalError.isEmpty())
        m_library.prompter().warn(
            QStringLiteral("La copie de la base à l'ouverture n'a pas pu être faite : %1")
                .arg(report.arrivalError));
}

void MainWindow::showHome() {
    m_panels->setCurrentWidget(m_home);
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
    // The language file's about text comes before the maker's line once languages exist.
    m_library.prompter().info(
        QStringLiteral("Pretalis version %1\nPretalis, logiciel libre de gestion de "
                       "bibliothèque scolaire.")
            .arg(QStringLiteral(PRETALIS_VERSION)));
}
