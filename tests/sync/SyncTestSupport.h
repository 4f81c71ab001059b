#pragma once

#include <QByteArray>
#include <QSaveFile>
#include <QString>
#include <QTest>

// As a sync engine replaces a file: a temporary file renamed over the old one.
inline void replaceByRename(const QString& path, const QByteArray& bytes) {
    QSaveFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    QVERIFY(file.commit());
}
