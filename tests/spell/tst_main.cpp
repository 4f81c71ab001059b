/*
 * Runs three groups of spell tests under one QApplication; the exit code is 0 only if none fails.
 */
#include "SpellTests.h"

#include <QApplication>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    int failures = 0;
    failures += runPieceWalkTests(argc, argv);
    failures += runSpellServiceTests(argc, argv);
    failures += runSpellWindowTests(argc, argv);
    return failures == 0 ? 0 : 1;
}
