/*
 * Runs the store's test classes in one process with one exit code.
 */
#include "StoreTests.h"

#include <QCoreApplication>
#include <QTest>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    int status = 0;
    for (auto make : {makeItemValueTests, makeDateTimeTextTests, makeDueFormatTests, makeIniFileTests,
                      makeIniDocumentTests, makeFileSafetyTests, makeCrashSafetyTests, makeCodePageTests}) {
        const std::unique_ptr<QObject> tests = make();
        // Or-ing keeps an earlier failure: counts 1, 0 and 3 give 3, not a total.
        status |= QTest::qExec(tests.get(), argc, argv);
    }
    return status;
}
