/*
 * Creates, runs and destroys one test object at a time under a shared QApplication, adding up
 * their failures.
 */
#include "TestRegistry.h"

#include <QApplication>
#include <QTest>
#include <memory>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    int failures = 0;
    for (const auto& make : testRegistry()) {
        std::unique_ptr<QObject> test(make());
        failures += QTest::qExec(test.get(), argc, argv);
    }
    return failures;
}
