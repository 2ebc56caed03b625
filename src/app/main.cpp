#include "app/CommandLine.h"
#include "app/Commands.h"
#include "app/Program.h"
#include "app/SignalWatcher.h"
#include "ui/Workbench.h"

#include <QApplication>
#include <QGuiApplication>
#include <QLibraryInfo>
#include <QTranslator>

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

    // A shutdown during start-up is seen however early it comes; commands keep the
    // system's own handling (Ctrl+C stops them).
    SignalWatcher::catchSignals();
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Pretalis"));
    QApplication::setApplicationDisplayName(QStringLiteral("Pretalis"));
    // Qt's own dialogs (files, colours, printing) speak French like the rest of the program.
    QTranslator qtTexts[2];
    const char* modules[2] = {"qtbase", "qtmultimedia"};
    for (int i = 0; i < 2; ++i)
        if (qtTexts[i].load(QLocale(QLocale::French), QString::fromLatin1(modules[i]),
                            QStringLiteral("_"),
                            QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
            QApplication::installTranslator(&qtTexts[i]);
    return runWindow(line.dataDir());
}
