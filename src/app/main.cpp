#include "app/CommandLine.h"
#include "app/Commands.h"
#include "app/FrenchLocale.h"
#include "app/Program.h"
#include "app/SignalWatcher.h"
#include "ui/Workbench.h"

#include <QApplication>
#include <QGuiApplication>
#include <cstdio>

namespace {
// A command run from cron or a service has stderr for its own French messages only: Qt's
// notes (no XDG_RUNTIME_DIR, no display, fonts) mean nothing to whoever reads the mail.
void keepQtQuiet(QtMsgType type, const QMessageLogContext&, const QString& text) {
    if (type == QtFatalMsg)
        std::fprintf(stderr, "%s\n", text.toLocal8Bit().constData());
}
} // namespace

int main(int argc, char* argv[]) {
    FrenchLocale::use();
    QStringList args;
    for (int i = 1; i < argc; ++i)
        args << QString::fromLocal8Bit(argv[i]);
    Workbench workbench;
    registerAllCommands(workbench);
    CommandLine line(workbench, args);
    if (!line.opensWindow()) {
        // Commands never open a window; barcodes still need fonts, hence a headless GUI.
        qputenv("QT_QPA_PLATFORM", "offscreen");
        qInstallMessageHandler(keepQtQuiet);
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
    FrenchLocale::installTranslations();
    return runWindow(line.dataDir());
}
