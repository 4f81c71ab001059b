#pragma once

// What the main-window tests share: a fresh data folder with scripted seams for each test
// function, the copy.ini they start from, opening the window, and reading its lists.

#include "../TestFiles.h"
#include "MainWindowTestAccess.h"
#include "app/ListBox.h"
#include "editor/Catalog.h"
#include "editor/ItemListModel.h"
#include "platform/ScriptedDesktop.h"
#include "store/AppDir.h"
#include "store/IniFile.h"
#include "texttools/ClipboardWriter.h"

#include <QAbstractItemView>
#include <QByteArray>
#include <QDateTime>
#include <QFile>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

// What a copy.ini of the tests starts with: who saved it last, and a placement that fits the
// test screen with both panes shown. Lines end in CR LF, as the Windows program wrote them.
inline const QString kCopyIniHead = QStringLiteral("[User]\r\nUsername=someone\r\n"
                                                   "[Placement]\r\nTop=100\r\nLeft=50\r\nWidth=1000\r\nHeight=700\r\n"
                                                   "Memo_Visible=True\r\n");

// That head, the counters when given ("Count=2"), and these item lines ("key=value").
inline QString copyIniWith(const QStringList& shortcuts, const QStringList& reminders, const QString& counters = {}) {
    QString text = kCopyIniHead;
    if (!counters.isEmpty())
        text += "[Shortcut]\r\n" + counters + "\r\n";
    text += "[ShortcutItems]\r\n";
    for (const QString& line : shortcuts)
        text += line + "\r\n";
    text += "[Reminder]\r\n";
    for (const QString& line : reminders)
        text += line + "\r\n";
    return text;
}

// A local date-time, 9:00 unless told.
inline QDateTime at(int year, int month, int day, int hour = 9, int minute = 0, int second = 0) {
    return QDateTime(QDate(year, month, day), QTime(hour, minute, second));
}

// Every row of a list, in list order, also those the search hides.
inline QStringList rows(const ListBox* list) {
    return list->items()->names();
}

// The reminders of a copy.ini in the order a load lists them (by when they fall due).
inline QStringList reminderLoadOrder(const QString& copyIni, const QDateTime& now) {
    QStringList names;
    for (const Catalog::ReminderRow& row :
         Catalog::orderReminders(IniFile(copyIni).sectionLines(QStringLiteral("Reminder")), now))
        names << row.name;
    return names;
}

// The rows in sight, in order.
inline QStringList shownRows(const QAbstractItemView* view) {
    QStringList shown;
    for (int row = 0; row < view->model()->rowCount(); ++row)
        shown << view->model()->index(row, 0).data().toString();
    return shown;
}

// The row of that name in sight; invalid when there is none.
inline QModelIndex shownRow(const QAbstractItemView* view, const QString& name) {
    const QModelIndexList found = view->model()->match(view->model()->index(0, 0), Qt::DisplayRole, name, 1,
                                                       Qt::MatchExactly | Qt::MatchCaseSensitive);
    return found.isEmpty() ? QModelIndex() : found.first();
}

// The text of the selected row, empty when none is selected.
inline QString selectedText(const QAbstractItemView* view) {
    const QModelIndexList selected = view->selectionModel()->selectedIndexes();
    return selected.isEmpty() ? QString() : selected.first().data().toString();
}

// The selected row among those in sight, -1 when none is selected.
inline int selectedRow(const QAbstractItemView* view) {
    const QModelIndexList selected = view->selectionModel()->selectedIndexes();
    return selected.isEmpty() ? -1 : selected.first().row();
}

// Where a row in sight is drawn, brought into sight first.
inline QPoint rowCentre(QAbstractItemView* view, const QModelIndex& row) {
    view->scrollTo(row);
    return view->visualRect(row).center();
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
    const QModelIndex found = shownRow(list, name);
    QVERIFY2(found.isValid(), qPrintable(name));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, rowCentre(list, found));
    QCOMPARE(selectedText(list), name);
}

// Copies a row in one action, as the user does: a click on it, then a double click.
inline void doubleClickRow(ListBox* list, const QString& name) {
    const QModelIndex found = shownRow(list, name);
    QVERIFY2(found.isValid(), qPrintable(name));
    const QPoint at = rowCentre(list, found);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, at);
}

// A desktop clipboard that takes nothing, as a Wayland compositor does for a program without the focus.
class RefusingClipboard : public ClipboardBackend {
public:
    QString put(const ClipboardPayload&) override {
        ++offers;
        return QStringLiteral("Nothing was copied: the compositor refused. Pick it in the quick picker.");
    }
    int offers = 0;
};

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
