#pragma once

// What the copy-path tests share: the clipboard as it stands, and a pick in the quick picker.

#include "app/QuickAccess.h"
#include "app/QuickPicker.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMimeData>
#include <QString>
#include <QTest>

struct Copied {
    QString plain;
    QString html;
    bool operator==(const Copied&) const = default;
};

inline Copied clipboardNow() {
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    return data == nullptr ? Copied{} : Copied{data->text(), data->html()};
}

// Opens the picker, types the name and presses Enter.
inline void pickIn(QuickAccess& access, const QString& name) {
    access.openPicker();
    QuickPicker* picker = access.picker();
    QTest::keyClicks(picker->queryField(), name);
    QTest::keyClick(picker->queryField(), Qt::Key_Return);
}
