#include "HardeningSupport.h"

#include <QApplication>

int runBadFilesTests(int argc, char** argv);
int runDiskFullTests(int argc, char** argv);
int runFileModesTests(int argc, char** argv);
int runHostileTests(int argc, char** argv);

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    app.setAttribute(Qt::AA_Use96Dpi, true);
    // The child that runs one full-disk case under a file size limit runs nothing else.
    if (hardening::FullDisk::inLimitedChild())
        return runDiskFullTests(argc, argv);
    int failures = 0;
    failures += runBadFilesTests(argc, argv);
    failures += runDiskFullTests(argc, argv);
    failures += runFileModesTests(argc, argv);
    failures += runHostileTests(argc, argv);
    return failures;
}
