// The floor for the start-up figure: a minimal Qt Widgets program that shows one window of the
// main window's size and reports the moment it is shown, as snipdock does.
//
// With the argument "text" the window also holds one label, so the floor includes what any
// window with text pays before it can show: reading the font configuration, matching and loading
// a font, and shaping a line.

#include <QApplication>
#include <QLabel>
#include <QTimer>
#include <QWidget>

#include <cstdio>
#include <ctime>

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QWidget window;
    window.resize(890, 565);
    if (argc > 1 && qstrcmp(argv[1], "text") == 0)
        (new QLabel(QStringLiteral("Copy To Clipboard Shortcuts"), &window))->move(8, 8);
    window.show();
    QTimer::singleShot(0, &app, [] {
        timespec now{};
        clock_gettime(CLOCK_MONOTONIC, &now);
        std::printf("shown %lld\n", static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec);
        std::fflush(stdout);
        QApplication::quit();
    });
    return QApplication::exec();
}
