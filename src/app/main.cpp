#include "app/CommandLine.h"
#include "app/Commands.h"
#include "app/MainWindow.h"
#include "app/Session.h"
#include "app/SignalWatcher.h"
#include "app/Splash.h"
#include "ui/QtPrompter.h"
#include "ui/Workbench.h"

#include <QApplication>
#include <QDir>
#include <QGuiApplication>
#include <QLockFile>
#include <QTimer>

int main(int argc, char* argv[]) {
    QStringList args;
    for (int i = 1; i < argc; ++i)
        args << QString::fromLocal8Bit(argv[i]);
    Workbench workbench;
    registerAllCommands(workbench);
    CommandLine line(workbench, args);
    if (!line.opensWindow()) {
        // Commands never open a window; barcodes still need fonts, hence a headless GUI.
        qputenv("QT_QPA_PLATFORM", "offscreen");
        QGuiApplication app(argc, argv);
        return line.run();
    }

    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Pretalis"));
    QApplication::setApplicationDisplayName(QStringLiteral("Pretalis"));
    // Signals are caught from the start so a shutdown during start-up still closes cleanly.
    SignalWatcher signalWatcher;

    // One program per data folder: a second start ends at once, without window or message.
    QDir().mkpath(line.dataDir());
    QLockFile lock(line.dataDir() + QStringLiteral("/pretalis.lock"));
    if (!lock.tryLock(0))
        return 0;

    Splash splash;
    splash.show();
    QApplication::processEvents();

    auto prompter = std::make_unique<QtPrompter>();
    QtPrompter* qtPrompter = prompter.get();
    Session session(line.dataDir(), std::move(prompter));
    QString error;
    if (!session.open(&error)) {
        splash.close();
        qtPrompter->error(error);
        return 1;
    }
    MainWindow window(session.library());
    qtPrompter->setParent(&window);
    window.setQuitOnClose(true);
    // A shutdown may come while a message is open: close it, then close as the window does.
    QObject::connect(&signalWatcher, &SignalWatcher::terminationRequested, &window, [&window] {
        for (int i = 0; i < 10 && QApplication::activeModalWidget(); ++i)
            QApplication::activeModalWidget()->close();
        window.close();
    });
    window.startUp();
    if (window.hasEnded())
        return 0;
    window.show();
    splash.finish(&window);
    if (signalWatcher.requested())
        QTimer::singleShot(0, &window, &QWidget::close);
    return app.exec();
}
