#include "app/CommandLine.h"
#include "app/Program.h"
#include "app/SignalWatcher.h"

#include <QApplication>
#include <QGuiApplication>
#include <cstdio>

#ifndef PRETALIS_VERSION
#define PRETALIS_VERSION "0"
#endif

int main(int argc, char* argv[]) {
    // A shutdown during start-up is seen however early it comes.
    SignalWatcher::catchSignals();
    QStringList args;
    for (int i = 1; i < argc; ++i)
        args << QString::fromLocal8Bit(argv[i]);
    const CommandLine line = CommandLine::parse(args);
    if (!line.error.isEmpty()) {
        std::fprintf(stderr, "%s\n%s\n", line.error.toLocal8Bit().constData(),
                     CommandLine::usage().toLocal8Bit().constData());
        return 2;
    }
    if (line.help) {
        std::printf("%s\n", CommandLine::usage().toLocal8Bit().constData());
        return 0;
    }
    if (line.version) {
        std::printf("Pretalis %s\n", PRETALIS_VERSION);
        return 0;
    }
    if (!line.command.isEmpty()) {
        // Commands never open a window; barcodes still need fonts, hence a headless GUI.
        qputenv("QT_QPA_PLATFORM", "offscreen");
        QGuiApplication app(argc, argv);
        return line.run();
    }

    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Pretalis"));
    QApplication::setApplicationDisplayName(QStringLiteral("Pretalis"));
    return runWindow(line.dataDir);
}
