/*
 * Runs the test classes in turn under one QApplication and returns their summed failures.
 */
#include "TestSupport.h"

#include <QApplication>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    int failed = 0;
    for (auto run : {runScramblingTests, runClipboardTests, runFormattingTests, runLinkTests, runStoreRoundTripTests}) {
        failed += run(argc, argv);
    }
    return failed;
}
