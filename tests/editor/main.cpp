/*
 * Runs the five suites one after another under a single QCoreApplication and returns their results
 * added up, so the exit code is zero only when each returned zero.
 */
#include <QCoreApplication>

int runCatalogTests(int argc, char** argv);
int runPlacementTests(int argc, char** argv);
int runSaveValueTests(int argc, char** argv);
int runItemStoreTests(int argc, char** argv);
int runModelTests(int argc, char** argv);

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    int failures = 0;
    for (auto run : {runCatalogTests, runPlacementTests, runSaveValueTests, runItemStoreTests, runModelTests})
        failures += run(argc, argv);
    return failures;
}
