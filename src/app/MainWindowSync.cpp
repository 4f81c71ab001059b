// The data folder shared through a file-sync engine: changes from outside, merged conflict copies,
// and moving the data to another folder.

#include "app/ListBox.h"
#include "app/MainWindow.h"
#include "editor/ItemListModel.h"
#include "platform/Guard.h"
#include "platform/Platform.h"
#include "store/AppDir.h"
#include "store/CopyIniLayout.h"
#include "store/UserSettings.h"
#include "sync/DataFolderMove.h"
#include "sync/FolderSync.h"

#include <QAction>
#include <QDir>
#include <QLabel>
#include <QMenu>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QStatusBar>
#include <QTimer>

#include <algorithm>

void MainWindow::enableFolderSync() {
    if (m_folderSync != nullptr)
        return;
    m_folderSync = new FolderSync(this);
    connect(m_folderSync, &FolderSync::changedOutside, this,
            [this](const QStringList& merges) { guarded([&] { refreshFromDisk(merges); }); });
    // Every load looks at the folder again: it may be another one, or have changed meanwhile. Queued,
    // so the window and its lists are up before the folder is read.
    connect(this, &MainWindow::loaded, this, [this] {
        const QString folder = AppDir::path();
        const QByteArray asLoaded = FolderSync::stamp(folder + CopyIni::FileName);
        QTimer::singleShot(0, m_folderSync,
                           [this, folder, asLoaded] { guarded([&] { m_folderSync->setFolder(folder, asLoaded); }); });
    });
    // copy.ini removed, emptied or cut short from outside: the user says whether it comes back.
    connect(m_folderSync, &FolderSync::lostOutside, this, [this](const QString& line) {
        guarded([&] {
            const Dialogs::Answer answer =
                Platform::dialogs().ask(line + QStringLiteral("\n\nRestore the items it had?"),
                                        Dialogs::Answer::Yes | Dialogs::Answer::No, Dialogs::Answer::Yes);
            if (answer == Dialogs::Answer::Yes)
                m_folderSync->restoreLost();
            else
                m_folderSync->keepAsItIs();
        });
    });
    m_dataFolderAction = settingsMenu()->addAction(QStringLiteral("Data Folder…"));
    m_dataFolderAction->setObjectName(QStringLiteral("DataFolderAction"));
    m_dataFolderAction->setToolTip(QStringLiteral("Move copy.ini and Settings.ini to another folder"));
    connect(m_dataFolderAction, &QAction::triggered, this, [this] { guarded([this] { chooseDataFolder(); }); });
    QAction* restore = settingsMenu()->addAction(QStringLiteral("Restore an earlier version…"));
    restore->setObjectName(QStringLiteral("RestoreVersionAction"));
    restore->setToolTip(QStringLiteral("Go back to copy.ini as it was before a merge or a change from outside"));
    connect(restore, &QAction::triggered, this, [this] {
        guarded([this] {
            if (m_editor.editMode()) {
                Platform::dialogs().showMessage(
                    QStringLiteral("Save or cancel the edit before restoring an earlier version."));
                return;
            }
            if (const QString line = m_folderSync->restoreEarlierVersion(); !line.isEmpty())
                refreshFromDisk({line});
        });
    });
    if (m_activation.once)
        m_folderSync->setFolder(AppDir::path());
}

void MainWindow::showSyncLine(const QString& line) {
    if (m_syncLine == nullptr) {
        m_syncLine = new QLabel(this);
        m_syncLine->setObjectName(QStringLiteral("SyncLine"));
        m_syncLine->setAccessibleName(QStringLiteral("Sync"));
        m_syncLine->setTextInteractionFlags(Qt::TextSelectableByMouse);
        statusBar()->addWidget(m_syncLine, 1);
    }
    m_syncLine->setText(line);
    m_syncLine->setToolTip(line);
}

void MainWindow::reloadListsInPlace() {
    const ItemStore::Snapshot store = m_store.read();
    ListBox* shortcuts = m_lists->list(List::Shortcut);
    ListBox* reminders = m_lists->list(List::Reminder);
    const int shortcutScroll = shortcuts->verticalScrollBar()->value();
    const int reminderScroll = reminders->verticalScrollBar()->value();
    {
        const QSignalBlocker blockShortcuts(shortcuts);
        const QSignalBlocker blockReminders(reminders);
        m_lists->rows(List::Shortcut).setNames(store.shortcutNames());
        m_lists->rows(List::Reminder).setReminders(store.reminderRows(Platform::clock().now()));
    }
    shortcuts->verticalScrollBar()->setValue(shortcutScroll);
    reminders->verticalScrollBar()->setValue(reminderScroll);
}

void MainWindow::refreshFromDisk(const QStringList& merges) {
    if (!merges.isEmpty())
        showSyncLine(merges.join(u' '));
    // The admin view's text is the user's to save; its Save merges with the file as it is then.
    if (m_editor.state().adminView)
        return;
    reloadListsInPlace();

    // The item on screen shows what the file holds now, unless it is being edited: an edit stays
    // as the user left it, and its Save writes on top of the newest file. Its row need not be
    // selected (after Delete Occurrence it is not): a snooze still writes what is shown.
    const std::optional<ItemEditor::Row> onScreen = m_editor.storedOnScreen();
    const bool stillThere = onScreen && m_lists->rows(onScreen->list).contains(onScreen->name);
    if (!m_editor.editMode() && stillThere)
        run(m_editor.showAgain(m_store.item(*onScreen, onScreen->list == List::Reminder), Platform::clock().now()));
    else
        applyLook();
}

void MainWindow::chooseDataFolder() {
    if (AppDir::fixed()) {
        Platform::dialogs().showMessage(QStringLiteral("The data folder is set by SNIPDOCK_APPDIR: %1")
                                            .arg(QDir::toNativeSeparators(AppDir::path())));
        return;
    }
    if (m_editor.editMode()) {
        Platform::dialogs().showMessage(QStringLiteral("Save or cancel the edit before moving the data folder."));
        return;
    }
    const std::optional<QString> chosen =
        Platform::dialogs().chooseFolder(QStringLiteral("Data Folder"), AppDir::path());
    if (!chosen)
        return;
    const QString target = QDir::cleanPath(*chosen);
    const QString line = DataFolderMove::move(AppDir::path(), target,
                                              [&target] { UserSettings::writeString(AppDir::DataFolderKey, target); });
    // This machine's placement goes with it, then both lists come from the new folder.
    writePlacement();
    m_folderSync->setFolder(AppDir::path());
    m_lists->rows(List::Shortcut).setNames({});
    loadStore();
    showSyncLine(line);
}

bool MainWindow::runKeepingOutsideVersion(const std::function<ItemEditor::Outcome()>& command) {
    const std::optional<ItemEditor::Row> row = m_editor.storedOnScreen();
    // The selection fields hold the item as it was shown when the edit began.
    std::optional<QString> outside;
    if (m_folderSync != nullptr && m_editor.state().mode == ItemEditor::Mode::Editing && row)
        outside = m_store.outsideVersion(*row, m_editor.state().sel);
    const ItemEditor::Outcome outcome = command();
    const bool writesItem =
        std::any_of(outcome.writes.cbegin(), outcome.writes.cend(),
                    [](const ItemEditor::StoreOp& op) { return op.kind == ItemEditor::StoreOp::Kind::WriteItem; });
    const bool written = run(outcome);
    // Written over, not deleted: a Delete Occurrence that ends a one-off reminder removes it.
    if (outside && row && writesItem && !m_editor.editMode()) {
        const QString kept = m_store.keepOutsideVersion(*row, *outside);
        if (!kept.isEmpty()) {
            showSyncLine(QStringLiteral("\"%1\" was changed on another machine while you edited it; that version is "
                                        "kept as \"%2\".")
                             .arg(row->name, kept));
            // The item just written stays on screen as the command left it, as after any other Save.
            reloadListsInPlace();
            applyLook();
        }
    }
    return written;
}
