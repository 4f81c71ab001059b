#include <QApplication>

int runLogicTests(int argc, char** argv);
int runMainWindowTests(int argc, char** argv);

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    app.setAttribute(Qt::AA_Use96Dpi, true);
    int failures = 0;
    failures += runLogicTests(argc, argv);
    failures += runMainWindowTests(argc, argv);
    return failures;
}
