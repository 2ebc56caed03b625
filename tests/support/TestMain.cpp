#include "support/TestRegistry.h"

#ifdef PRETALIS_TEST_WIDGETS
#include <QApplication>
using TestApplication = QApplication;
#else
#include <QGuiApplication>
using TestApplication = QGuiApplication; // core and db tests run without a widget
#endif
#include <QtTest>
#include <memory>

std::vector<TestRegistry::Factory>& TestRegistry::all() {
    static std::vector<Factory> factories;
    return factories;
}

namespace {
// Whether `test` has one of the functions named on the command line (all when none is named).
bool selected(const QObject* test, int argc, char** argv) {
    bool named = false;
    for (int i = 1; i < argc; ++i) {
        const QByteArray arg(argv[i]);
        if (arg.startsWith('-')) {
            if (arg == "-o" || arg == "-maxwarnings" || arg == "-eventdelay" ||
                arg == "-keydelay" || arg == "-mousedelay" || arg == "-seed")
                ++i; // the option's value
            continue;
        }
        named = true;
        const QByteArray function = arg.split(':').first() + "()";
        if (test->metaObject()->indexOfMethod(function.constData()) >= 0)
            return true;
    }
    return !named;
}
} // namespace

int TestRegistry::runAll(int argc, char** argv) {
    int status = 0;
    for (const Factory& make : all()) {
        std::unique_ptr<QObject> test(make());
        if (selected(test.get(), argc, argv))
            status |= QTest::qExec(test.get(), argc, argv);
    }
    return status;
}

int main(int argc, char** argv) {
    TestApplication app(argc, argv);
    QTEST_SET_MAIN_SOURCE_PATH
    return TestRegistry::runAll(argc, argv);
}
