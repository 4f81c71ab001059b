/*
 * Hands out each test class as a plain QObject, so its definition can stay in its own source file,
 * and gives tests raw byte access to files.
 */
#pragma once

#include <QByteArray>
#include <QFile>
#include <QObject>
#include <QString>
#include <QTest>

#include <memory>

// The store's test classes; main.cpp runs them one after another.
std::unique_ptr<QObject> makeItemValueTests();
std::unique_ptr<QObject> makeDateTimeTextTests();
std::unique_ptr<QObject> makeDueFormatTests();
std::unique_ptr<QObject> makeIniFileTests();
std::unique_ptr<QObject> makeIniDocumentTests();
std::unique_ptr<QObject> makeFileSafetyTests();
std::unique_ptr<QObject> makeCrashSafetyTests();
std::unique_ptr<QObject> makeCodePageTests();

inline QByteArray readBytes(const QString& path) {
    QFile file(path);
    // A file that cannot be opened gives the same empty result as an empty one.
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

inline void writeBytes(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    // QVERIFY returns from this function on failure, hence the void result.
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(file.write(bytes), bytes.size());
}
