#include "app/TfmCopy.h"

#include <QApplication>

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Snipdock"));
    QApplication::setApplicationDisplayName(QStringLiteral("Snipdock"));

    TfmCopy fmCopy;
    fmCopy.show();
    return QApplication::exec();
}
