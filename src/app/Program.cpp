#include "app/Program.h"

#include "app/MainWindow.h"
#include "app/Session.h"
#include "app/SignalWatcher.h"
#include "app/Splash.h"
#include "core/DataFolderLock.h"
#include "core/Outcome.h"
#include "core/PrivateFolder.h"
#include "db/DatabaseError.h"
#include "ui/QtImageSource.h"
#include "ui/QtPrompter.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <cstdio>
#include <memory>

namespace {
void closeModals() {
    for (int i = 0; i < 10 && QApplication::activeModalWidget(); ++i)
        QApplication::activeModalWidget()->close();
}
} // namespace

int runWindow(const QString& dataDir) {
    // Signals are caught from the start so a shutdown at any moment ends the program: after
    // the close sequence once the library is open, at once before.
    SignalWatcher signalWatcher;
    QPointer<MainWindow> window;
    QObject::connect(&signalWatcher, &SignalWatcher::terminationRequested, [&window] {
        if (window)
            window->interruptWaiting();
        closeModals();
        if (window && !window->hasEnded())
            window->close();
        QCoreApplication::exit(0);
    });

    QtPrompter prompter;
    const auto fail = [&](const QString& message) {
        std::fprintf(stderr, "%s\n", message.toLocal8Bit().constData());
        if (!signalWatcher.requested())
            prompter.error(message);
        return 1;
    };

    if (!PrivateFolder::make(dataDir) || !QFileInfo(dataDir).isWritable())
        return fail(QStringLiteral("Le dossier de données %1 ne peut pas être créé ou n'accepte "
                                   "pas d'écriture : Pretalis ne peut pas démarrer.")
                        .arg(dataDir));

    // One program per data folder: a second start says so and ends.
    DataFolderLock lock(dataDir);
    switch (lock.take()) {
    case DataFolderLock::State::Taken:
        break;
    case DataFolderLock::State::Held:
        return fail(lock.heldByWindow()
                        ? QStringLiteral("Pretalis est déjà ouvert sur ce dossier.")
                        : QStringLiteral("Une commande de Pretalis travaille sur ce dossier : "
                                         "attendez qu'elle finisse, puis relancez Pretalis."));
    case DataFolderLock::State::Failed:
        return fail(QStringLiteral("Le dossier de données %1 n'accepte pas le fichier de "
                                   "verrou : Pretalis ne peut pas démarrer.")
                        .arg(dataDir));
    }
    if (signalWatcher.requested())
        return 0;

    Splash splash;
    splash.show();
    QApplication::processEvents();

    // Declared before the session, whose library refers to it until the end.
    QtImageSource imageSource;
    auto sessionPrompter = std::make_unique<QtPrompter>();
    QtPrompter* qtPrompter = sessionPrompter.get();
    Session session(dataDir, std::move(sessionPrompter));
    QString error;
    if (!session.open(&error)) {
        splash.close();
        return fail(error);
    }
    if (signalWatcher.requested())
        return 0;

    MainWindow mainWindow(session.library());
    window = &mainWindow;
    qtPrompter->setParent(&mainWindow);
    prompter.setParent(&mainWindow);
    imageSource.setParent(&mainWindow);
    imageSource.setStartFolder(session.paths().dataDir());
    session.library().setImageSource(imageSource);
    mainWindow.setQuitOnClose(true);
    try {
        mainWindow.startUp();
    } catch (const DatabaseError& e) {
        // A start that failed has no close sequence: nothing is copied over the backups.
        window.clear();
        splash.close();
        return fail(QStringLiteral("Pretalis ne peut pas démarrer avec la base %1 : %2")
                        .arg(session.paths().database(), e.message()));
    } catch (const std::exception& e) {
        window.clear();
        splash.close();
        return fail(QString::fromUtf8(e.what()));
    }
    if (mainWindow.hasEnded())
        return 0;
    mainWindow.show();
    splash.finish(&mainWindow);
    if (signalWatcher.requested() && !mainWindow.hasEnded())
        mainWindow.close();
    // Nothing is handled between this check and the loop: an end asked before it is seen
    // here, one asked after it ends the loop.
    if (mainWindow.hasEnded())
        return 0;
    return QApplication::exec();
}
