#pragma once

#include <QMainWindow>

// The main window, "Copy To Clipboard Shortcuts".
class TfmCopy : public QMainWindow {
    Q_OBJECT
public:
    explicit TfmCopy(QWidget* parent = nullptr);
};
