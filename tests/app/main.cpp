/*
 * Runs the main-window tests inside one QApplication.
 */
#include <QApplication>

int runMainWindowTests(int argc, char** argv);

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    // Keeps font sizes independent of the screen's DPI.
    app.setAttribute(Qt::AA_Use96Dpi, true);
    return runMainWindowTests(argc, argv);
}
