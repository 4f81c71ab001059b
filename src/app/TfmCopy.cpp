#include "app/TfmCopy.h"

TfmCopy::TfmCopy(QWidget* parent)
    : QMainWindow(parent) {
    setObjectName(QStringLiteral("fmCopy"));
    setWindowTitle(QStringLiteral("Copy To Clipboard Shortcuts"));
    resize(905, 630);
}
