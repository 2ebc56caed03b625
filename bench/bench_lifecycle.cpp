// Start to a usable window, and the close sequence (untitled items, daily copy, ZIP), on a
// generated library, as the program does them. Usage:
//   bench_lifecycle --data-dir DIR [--copies N] [--runs R]
// The library is generated in DIR when it is empty. Prints the best and median times.
#include "BenchOptions.h"
#include "app/MainWindow.h"
#include "app/Session.h"
#include "app/Shutdown.h"
#include "core/AppPaths.h"
#include "core/BatchPrompter.h"
#include "core/Library.h"
#include "db/Database.h"
#include "db/ItemStore.h"
#include "db/SyntheticLibrary.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

namespace {
struct Figures {
    double best;
    double median;
};

Figures summary(std::vector<double> ms) {
    std::sort(ms.begin(), ms.end());
    return {ms.front(), ms[ms.size() / 2]};
}
} // namespace

int main(int argc, char* argv[]) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    const QString dir = benchOption(args, "--data-dir", QString());
    const int runs = benchOption(args, "--runs", "5").toInt();
    if (dir.isEmpty()) {
        std::fprintf(stderr, "usage: bench_lifecycle --data-dir DIR [--copies N] [--runs R]\n");
        return 2;
    }
    {
        Session session(dir, std::make_unique<BatchPrompter>());
        QString error;
        if (!session.open(&error)) {
            std::fprintf(stderr, "%s\n", error.toLocal8Bit().constData());
            return 1;
        }
        std::printf("library of %d copies\n", fillWhenEmpty(session.db(), args));
    }

    std::vector<double> starts, closes;
    for (int run = 0; run < runs; ++run) {
        QElapsedTimer timer;
        timer.start();
        Session session(dir, std::make_unique<BatchPrompter>());
        QString error;
        if (!session.open(&error))
            return 1;
        MainWindow window(session.library());
        window.startUp();
        window.show();
        QApplication::processEvents();
        starts.push_back(timer.nsecsElapsed() / 1e6);
        // A second of use before closing: the arrival copy, made beside the window, ends.
        QElapsedTimer using_;
        using_.start();
        while (using_.elapsed() < 1000)
            QApplication::processEvents(QEventLoop::AllEvents, 50);

        timer.restart();
        const QStringList failures = Shutdown(session.library()).closeSequence();
        closes.push_back(timer.nsecsElapsed() / 1e6);
        if (!failures.isEmpty()) {
            std::fprintf(stderr, "%s\n", failures.join('\n').toLocal8Bit().constData());
            return 1;
        }
        window.hide();
    }
    const Figures start = summary(starts), close = summary(closes);
    std::printf("start to window        best %7.1f ms  median %7.1f ms\n", start.best,
                start.median);
    std::printf("close (copy, ZIP)      best %7.1f ms  median %7.1f ms\n", close.best,
                close.median);
    return 0;
}
