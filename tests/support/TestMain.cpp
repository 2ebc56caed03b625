#include "support/TestRegistry.h"

#include <QApplication>
#include <QtTest>
#include <memory>

std::vector<TestRegistry::Factory>& TestRegistry::all() {
    static std::vector<Factory> factories;
    return factories;
}

int TestRegistry::runAll(int argc, char** argv) {
    int status = 0;
    for (const Factory& make : all()) {
        std::unique_ptr<QObject> test(make());
        status |= QTest::qExec(test.get(), argc, argv);
    }
    return status;
}

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QTEST_SET_MAIN_SOURCE_PATH
    return TestRegistry::runAll(argc, argv);
}
