#pragma once

// What the main-window tests share: a fresh data folder with scripted seams for each test
// function, opening the window, and reading its lists.

#include "MainWindowTestAccess.h"
#include "app/ListBox.h"
#include "platform/ScriptedDesktop.h"
#include "store/AppDir.h"

#include <QByteArray>
#include <QFile>
#include <QListWidget>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

// The rows of a list, in list order.
inline QStringList rows(const QListWidget* list) {
    QStringList result;
    for (int i = 0; i < list->count(); ++i)
        result << list->item(i)->text();
    return result;
}

// The text of the selected row, empty when none is selected.
inline QString selectedText(const QListWidget* list) {
    const auto selected = list->selectedItems();
    return selected.isEmpty() ? QString() : selected.first()->text();
}

inline QByteArray readBytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

inline void writeBytes(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

// The main window, shown and active, so its first activation has loaded (or created) copy.ini.
inline std::unique_ptr<MainWindowTestAccess> openWindow() {
    auto window = std::make_unique<MainWindowTestAccess>();
    window->show();
    if (!QTest::qWaitForWindowActive(window.get()))
        qWarning("window did not become active");
    return window;
}

// Chooses a row by name with a real click, as the user does.
inline void select(ListBox* list, const QString& name) {
    const auto found = list->findItems(name, Qt::MatchExactly);
    QVERIFY2(!found.isEmpty(), qPrintable(name));
    list->scrollToItem(found.first());
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(found.first()).center());
    QCOMPARE(selectedText(list), name);
}

// Copies a row in one action, as the user does: a click on it, then a double click.
inline void doubleClickRow(ListBox* list, const QString& name) {
    const auto found = list->findItems(name, Qt::MatchExactly);
    QVERIFY2(!found.isEmpty(), qPrintable(name));
    const QPoint at = list->visualItemRect(found.first()).center();
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, at);
}

// Base of the window test classes: their init() calls startFixture() and their cleanup()
// endFixture(), so each test function runs on its own data folder with fresh seams.
class WindowTest : public QObject {
protected:
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<ScopedDesktopPlatform> m_platform;

    QString copyIni() const { return m_dir->filePath(QStringLiteral("copy.ini")); }

    void startFixture() {
        m_dir = std::make_unique<QTemporaryDir>();
        AppDir::setOverride(m_dir->path());
        m_platform = std::make_unique<ScopedDesktopPlatform>();
    }

    void endFixture() {
        m_platform.reset();
        AppDir::setOverride({});
        m_dir.reset();
    }
};
