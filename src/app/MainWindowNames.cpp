// The one table of object names: every control of the program's own windows is named here after
// its name in the design, and nowhere else. Accessibility tools, the screenshot tool and the tests
// find the controls by these names. The accessible names (what a screen reader announces) follow.

#include "app/DateTimePicker.h"
#include "app/ListBox.h"
#include "app/MainWindow.h"
#include "app/RecurrenceDialog.h"
#include "platform/AccessibleBoxes.h"
#include "store/DateTimeText.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFontComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QSplitter>
#include <QSystemTrayIcon>
#include <QTextEdit>
#include <QTimer>
#include <QToolButton>

#include <utility>

namespace {

using Names = std::initializer_list<std::pair<QObject*, const char*>>;

// Controls made later (the font name box) are still null and are named when they are made.
void applyNames(Names names) {
    // Skipping null lets the same table be applied again once a late control exists. Setting a
    // name an object already has does no harm. The names are read as Latin-1, so they must stay
    // within that character set.
    for (const auto& [object, name] : names)
        if (object != nullptr)
            object->setObjectName(QLatin1String(name));
}

} // namespace

// May run more than once: fontNameBox() calls it again after making its box, and the controls
// already named simply get the same names. The central widget and both date and time pickers must
// exist at the first call, since the pickers are dereferenced further down to reach their inner
// parts.
void MainWindow::nameControls() {
    // The pointers are read at the moment of the call, so a control made or replaced afterwards
    // stays unnamed until the next one. Each class must be fully declared, hence the many
    // includes: a pointer converts to QObject* only when the compiler knows the base class.
    // Lookups go by the string, not by the caption or the member; the Reminder menu's "&Delete"
    // entry, for one, is found as "Snoozefor1Hour1".
    applyNames({
        {this, "fmCopy"},
        {centralWidget(), "fmCopyClient"},
        {m_toolbar, "Panel1"},
        {m_saveButton, "SaveButton"},
        {m_addButton, "NewButton"},
        {m_editButton, "EditButton"},
        {m_deleteButton, "DeleteButton"},
        {m_undoButton, "UndoButton"},
        {m_copyAllButton, "CopyButton"},
        {m_spellCheckButton, "SpellCheck"},
        {m_cancelButton, "CancelButton"},
        {m_adminButton, "AdminButton"},
        {m_fontButton, "FontButton"},
        {m_scrambleButton, "SecurityButton"},
        {m_changeViewButton, "ViewButton"},
        {m_settingsButton, "SettingsButton"},
        {m_settingsMenu, "SettingsMenu"},
        {m_toolbarRule, "ToolbarRule"},
        {m_views, "Views"},

        {m_itemView, "Panel3"},
        {m_adminView, "Panel7"},
        {m_columnSplitter, "Splitter1"},
        {m_leftColumn, "Panel2"},
        {m_listSplitter, "Splitter2"},
        {m_shortcutsBlock, "Panel12"},
        {m_shortcutsHeader, "Panel9"},
        {m_shortcutsLabel, "Label4"},
        {m_shortcutList, "Shortcut"},
        {m_remindersBlock, "Panel13"},
        {m_remindersHeader, "Panel10"},
        {m_remindersLabel, "Label5"},
        {m_reminderList, "Reminder"},

        {m_rightPane, "Panel4"},
        {m_modeRow, "Panel5"},
        {m_modeLabel, "Label1"},
        {m_dueLine, "DueLine"},
        {m_nameRow, "Panel6"},
        {m_nameLabel, "Label2"},
        {m_nameField, "ShortcutName"},
        {m_dueRow, "Panel8"},
        {m_dueLabel, "Label3"},
        {m_dueDate, "Expire"},
        {m_dueTime, "ExpTime"},
        {m_recurrenceRow, "Panel11"},
        {m_recurrenceLabel, "Label7"},
        {m_dailyBox, "DailyCheck"},
        {m_monthlyBox, "MonthlyCheck"},
        {m_yearlyBox, "YearlyCheck"},
        {m_paneSplitter, "Splitter3"},
        {m_textPane, "Panel14"},
        {m_formatBar, "Panel18"},
        {m_fontNameBox, "JvFontComboBox1"},
        {m_sizeBox, "ComboBox1"},
        {m_boldButton, "BitBtn1"},
        {m_italicButton, "BitBtn2"},
        {m_underlineButton, "BitBtn3"},
        {m_strikeOutButton, "BitBtn4"},
        {m_colourBox, "ColorBox1"},
        {m_textCell, "TextCell"},
        {m_textEdit, "CopyText"},
        {m_hiddenMemo, "CopyText2"},
        {m_sortingList, "ListBox1"},
        {m_imagePane, "Panel15"},
        {m_imagesHeader, "Panel16"},
        {m_imagesLabel, "Label6"},
        {m_pictureScroller, "ScrollBox1"},
        {m_picture, "Image4"},
        {m_dueMark, "Image1"},
        {m_notDueMark, "Image2"},

        {m_cautionHeader, "Panel17"},
        {m_cautionTitle, "Label9"},
        {m_cautionText, "Label8"},
        {m_adminMemo, "Memo1"},

        {m_textMenu, "PopupMenu1"},
        {m_copySelectedAction, "CopySelectedtoClipboard1"},
        {m_deleteAllAction, "DeleteAll1"},
        {m_pasteAction, "Paste1"},
        {m_selectAllAction, "SelectAll1"},
        {m_decryptTextAction, "DecryptandCopy2"},
        {m_shortcutMenu, "PopupMenu2"},
        {m_copyShortcutAction, "CopytoClipboard1"},
        {m_decryptShortcutAction, "DecryptandCopy1"},
        {m_trayMenu, "PopupMenu3"},
        {m_reminderMenu, "PopupMenu4"},
        {m_snoozeMenu, "Snooze1"},
        {m_snooze15MinutesAction, "N15Minutes1"},
        {m_snooze1HourAction, "N1Hour1"},
        {m_snooze1DayAction, "N1Day1"},
        {m_reminderDeleteAction, "Snoozefor1Hour1"},
        {m_addMenu, "PopupMenu5"},
        {m_addShortcutMenu, "Shortcut1"},
        {m_addTextAction, "ext1"},
        {m_addImageAction, "Image5"},
        {m_addReminderAction, "Reminder1"},
        {m_deleteMenu, "PopupMenu6"},
        {m_deleteSeriesAction, "Delete1"},
        {m_deleteOccurrenceAction, "DeleteOccurrence1"},

        {m_dueTimer, "Timer1"},
        // One icon stands for both tray icons of the design.
        {m_trayIcon, "TrayIcon2"},
    });

    // What a screen reader announces for the controls that are not named by a caption: the label
    // that stands for them.
    const std::pair<QWidget*, const char*> spoken[] = {
        {m_shortcutList, "Shortcuts"},
        {m_reminderList, "Reminders"},
        {m_nameField, "Name"},
        {m_dueDate, "Expiration Date"},
        {m_dueDate->editor(), "Expiration Date"},
        {m_dueDate->checkBox(), "Expiration Date"},
        {m_dueTime, "Expiration Time"},
        {m_dueTime->editor(), "Expiration Time"},
        {m_dueTime->checkBox(), "Expiration Time"},
        {m_textEdit, "Item Text"},
        {m_hiddenMemo, "Item Text"},
        {m_picture, "Image"},
        {m_adminMemo, "Admin File"},
    };
    // A picker appears three times because the focus can sit in its editor or its check box, and a
    // screen reader announces the widget that has it. The null test covers an inner part that is
    // absent, but not a missing picker: its editor() and checkBox() are called while the array is
    // being filled.
    for (const auto& [widget, name] : spoken)
        if (widget != nullptr)
            widget->setAccessibleName(QString::fromLatin1(name));
    // The formatting bar's boxes are named for what they set, not by the entry they show.
    const std::pair<QComboBox*, const char*> boxes[] = {
        {m_fontNameBox, "Font Name"},
        {m_sizeBox, "Font Size"},
        {m_colourBox, "Font Colour"},
    };
    // On a run before fontNameBox() has made its box, the first entry is null and is skipped; the
    // run that fontNameBox() starts then names it. The size and colour boxes pass through here on
    // each run, so naming a box twice has to be harmless.
    for (const auto& [box, name] : boxes)
        if (box != nullptr)
            AccessibleBoxes::name(box, QString::fromLatin1(name));
}

// Needs the toolbar and the panes complete. findChildren() searches all levels below the toolbar
// but finds only the buttons present now; one added later has to be given its name separately.
void MainWindow::announceCaptions() {
    // Buttons and boxes are announced by their caption, the labels by the text they start with.
    for (QToolButton* button : m_toolbar->findChildren<QToolButton*>())
        button->setAccessibleName(button->text());
    // The style buttons sit in the format bar, outside the toolbar, so the search above misses
    // them. Trimming matters for the italic button, whose caption " I " becomes "I".
    for (QToolButton* button : {m_boldButton, m_italicButton, m_underlineButton, m_strikeOutButton})
        button->setAccessibleName(button->text().trimmed());
    for (QCheckBox* box : {m_dailyBox, m_monthlyBox, m_yearlyBox})
        box->setAccessibleName(box->text());
    // Trimmed because some captions carry blanks: "Shortcut Name:  " is announced as "Shortcut
    // Name:". Once set, the name no longer follows the caption; a later setText() on one of these
    // labels leaves the announced name as it is until it is set again.
    for (QLabel* label : {m_modeLabel, m_nameLabel, m_dueLabel, m_shortcutsLabel, m_remindersLabel, m_imagesLabel,
                          m_recurrenceLabel, m_cautionText, m_cautionTitle})
        label->setAccessibleName(label->text().trimmed());
}

// Names are unique within a window, not across the program: "DailyCheck", "BitBtn1" and "BitBtn2"
// also occur in the main window's table. A search by name must therefore start from the right
// window.
void RecurrenceDialog::nameControls() {
    applyNames({
        {this, "Recurrence"},
        {m_groupBox, "GroupBox1"},
        {m_dailyBox, "DailyCheck"},
        {m_rule, "JvxSplitter1"},
        {m_weekdayPanel, "WeeklyPanel"},
        {m_okButton, "BitBtn1"},
        {m_cancelButton, "BitBtn2"},
    });
    // The weekday boxes carry the English names of their days, Monday first.
    for (std::size_t i = 0; i < m_weekdays.size(); ++i)
        m_weekdays.at(i)->setObjectName(DateTimeText::englishWeekdayName(static_cast<int>(i) + 1));
    // A panel has no caption to fall back on, so the group of day boxes would otherwise be
    // announced without a name.
    m_weekdayPanel->setAccessibleName(QStringLiteral("Weekdays"));
    m_okButton->setAccessibleName(QStringLiteral("OK"));
}

// Kept apart from nameControls(), so the repeat run from fontNameBox() does not touch these. The
// table would skip a null control, but the two calls after it use the search field and the status
// label directly, so both must exist by now.
void MainWindow::nameSearchControls() {
    applyNames({
        {m_searchField, "SearchField"},
        {m_copiedLabel, "CopiedStatus"},
        {m_hideAfterCopyingAction, "HideAfterCopying"},
    });
    m_searchField->setAccessibleName(QStringLiteral("Search"));
    // This fixed name takes the place of the label's own text as its accessible name.
    m_copiedLabel->setAccessibleName(QStringLiteral("Status"));
}
