/*
 * Checks what assistive technology is told about the program's widgets and Qt's own dialogs, by
 * querying QAccessible directly instead of running a screen reader. Combo boxes go through hear(),
 * which copies the accessible tree of a box into a plain record, so a test can compare it field by
 * field before and after a change. Modal dialogs block their caller, so those tests first queue a
 * zero-delay timer, whose callback runs inside the dialog's event loop, collects names and roles,
 * then rejects the dialog to let the test go on.
 */
#include "platform/AccessibleBoxes.h"
#include "platform/AccessibleRoles.h"
#include "platform/FontDialog.h"
#include "platform/QtDialogs.h"

#include <QAbstractItemView>
#include <QAccessible>
#include <QApplication>
#include <QComboBox>
#include <QFileDialog>
#include <QFontComboBox>
#include <QFontDialog>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMessageBox>
#include <QtTest>

#include <functional>
#include <memory>

namespace {

// What a screen reader reads of a box: its value as text, the entries of its list and the one
// marked selected there, and the typing field of an editable box.
struct Heard {
    QString name;
    QString value;
    QStringList entries;
    // A list rather than one string, so that two entries marked at once, or none, fail the
    // comparison.
    QStringList selected;
    // The field's own name, a colon and its text, as in "Colour: 13"; stays empty when the box has
    // no typing field.
    QString typed;
};

// Takes a snapshot, not a live view: call it again after changing the box. Without an interface,
// or with a role other than ComboBox, it returns an empty record, so the caller's comparison of
// the name fails instead of a null pointer being followed.
Heard hear(QComboBox* box) {
    Heard heard;
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(box);
    if (face == nullptr || face->role() != QAccessible::ComboBox)
        return heard;
    heard.name = face->text(QAccessible::Name);
    if (QAccessibleTextInterface* text = face->textInterface())
        heard.value = text->text(0, text->characterCount());
    // The tree is expected to hold the list as child 0 and, for an editable box, the typing field
    // as child 1. The list's role is checked too, so a different child leaves the entries empty.
    QAccessibleInterface* list = face->childCount() > 0 ? face->child(0) : nullptr;
    if (list != nullptr && list->role() == QAccessible::List) {
        for (int i = 0; i < list->childCount(); ++i) {
            QAccessibleInterface* entry = list->child(i);
            heard.entries << entry->text(QAccessible::Name);
            if (entry->state().selected)
                heard.selected << entry->text(QAccessible::Name);
        }
    }
    // A box that is not editable adds nothing here, which the tests match with an empty string.
    // The name is put in front so that an unnamed field, which would read ": Red", does not pass.
    if (face->childCount() > 1) {
        QAccessibleInterface* field = face->child(1);
        if (QAccessibleTextInterface* text = field != nullptr ? field->textInterface() : nullptr)
            heard.typed = field->text(QAccessible::Name) + QStringLiteral(": ") + text->text(0, text->characterCount());
    }
    return heard;
}

} // namespace

class AccessibilityTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Qt Test pairs this with the slot of the same name without "_data" and runs that slot once
    // for each row, so the two must be renamed together.
    void aBoxIsHeardByItsNameWithItsValueAndEntries_data();
    void aBoxIsHeardByItsNameWithItsValueAndEntries();
    void theMenuActionOpensTheList();
    void aWindowIsAnnouncedInItsRoleByItsTitle();
    void aMessageBoxIconIsNamedForItsKind();
    void qtsOwnDialogsNameTheirControls();
};

// Each row gives the way the box is built, one change to it, and what must be heard afterwards.
// The entries are Default, Navy and Red, so index 2 is Red and index 1 is Navy.
void AccessibilityTest::aBoxIsHeardByItsNameWithItsValueAndEntries_data() {
    using Change = std::function<void(QComboBox*)>;
    QTest::addColumn<bool>("editable");
    QTest::addColumn<bool>("fillFirst");
    // QFETCH looks a column up by its name and type, so the test has to fetch "change" as this
    // same std::function type.
    QTest::addColumn<Change>("change");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QStringList>("selected");
    QTest::addColumn<QString>("typed");
    const Change pickRed = [](QComboBox* box) { box->setCurrentIndex(2); };
    // The window loads a box's value with its signals blocked.
    const Change quietly = [](QComboBox* box) {
        // No currentIndexChanged reaches listeners while this lives, so the row passes only if the
        // value heard does not depend on that signal.
        const QSignalBlocker blocker(box);
        box->setCurrentIndex(1);
    };
    const Change typeOff = [](QComboBox* box) { box->setEditText(QStringLiteral("13")); };
    const Change typeEntry = [](QComboBox* box) { box->setEditText(QStringLiteral("Red")); };
    const QStringList red{QStringLiteral("Red")};
    QTest::newRow("picked") << false << true << pickRed << "Red" << red << "";
    QTest::newRow("named before it is filled") << false << false << pickRed << "Red" << red << "";
    QTest::newRow("set with signals blocked") << false << true << quietly << "Navy" << QStringList{"Navy"} << "";
    QTest::newRow("editable, picked") << true << true << pickRed << "Red" << red << "Colour: Red";
    // What is typed is the value, and the entry that reads so is marked, whichever is current.
    QTest::newRow("editable, an entry typed") << true << true << typeEntry << "Red" << red << "Colour: Red";
    // A typed value that is no entry is the value; no entry is marked.
    QTest::newRow("editable, typed") << true << true << typeOff << "13" << QStringList{} << "Colour: 13";
}

// Compares the full record twice, before and after the row's change, so a value that was right
// only at the start is caught.
void AccessibilityTest::aBoxIsHeardByItsNameWithItsValueAndEntries() {
    QFETCH(bool, editable);
    QFETCH(bool, fillFirst);
    QFETCH(std::function<void(QComboBox*)>, change);
    QFETCH(QString, value);
    QFETCH(QStringList, selected);
    QFETCH(QString, typed);
    QWidget window;
    auto* box = new QComboBox(&window);
    box->setEditable(editable);
    const QStringList entries{QStringLiteral("Default"), QStringLiteral("Navy"), QStringLiteral("Red")};
    if (fillFirst)
        box->addItems(entries);
    // Naming comes before or after filling, depending on the row: entries added later must be
    // heard just like those already there.
    AccessibleBoxes::name(box, QStringLiteral("Colour"));
    if (!fillFirst)
        box->addItems(entries);
    window.show();

    // Qt makes the first entry current when an empty box is filled, so every row starts at
    // Default.
    Heard heard = hear(box);
    QCOMPARE(heard.name, QStringLiteral("Colour"));
    QCOMPARE(heard.value, QStringLiteral("Default"));
    QCOMPARE(heard.entries, entries);
    QCOMPARE(heard.selected, QStringList{QStringLiteral("Default")});
    QCOMPARE(heard.typed, editable ? QStringLiteral("Colour: Default") : QString());

    change(box);
    heard = hear(box);
    QCOMPARE(heard.name, QStringLiteral("Colour"));
    QCOMPARE(heard.value, value);
    QCOMPARE(heard.entries, entries);
    QCOMPARE(heard.selected, selected);
    QCOMPARE(heard.typed, typed);
}

void AccessibilityTest::theMenuActionOpensTheList() {
    // The font box is one of Qt's own kinds of box: it is announced the same way.
    QWidget window;
    auto* box = new QFontComboBox(&window);
    AccessibleBoxes::name(box, QStringLiteral("Font Name"));
    window.show();
    // The list is a popup of this window, so the window has to be on screen before the action
    // opens it.
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    const Heard heard = hear(box);
    QCOMPARE(heard.name, QStringLiteral("Font Name"));
    QCOMPARE(heard.entries.size(), box->count());
    QVERIFY(heard.entries.contains(box->currentText()));
    QCOMPARE(heard.selected, QStringList{box->currentText()});

    // The same interface is kept through both actions, so its state must follow the list as it
    // opens and closes.
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(box);
    QVERIFY(face->state().expandable);
    QVERIFY(!face->state().expanded);
    QAccessibleActionInterface* actions = face->actionInterface();
    QVERIFY(actions != nullptr);
    QVERIFY(actions->actionNames().contains(QAccessibleActionInterface::showMenuAction()));
    actions->doAction(QAccessibleActionInterface::showMenuAction());
    // The popup may take a few turns of the event loop to appear, so this polls instead of
    // checking once.
    QTRY_VERIFY(box->view()->isVisible());
    QVERIFY(face->state().expanded);
    // The action toggles: done a second time, it closes the list it opened.
    actions->doAction(QAccessibleActionInterface::showMenuAction());
    QTRY_VERIFY(!box->view()->isVisible());
}

void AccessibilityTest::aWindowIsAnnouncedInItsRoleByItsTitle() {
    QWidget window;
    window.setWindowTitle(QStringLiteral("Settings"));
    // Qt's interface made first (as showing the window makes it) gives way to the role.
    QCOMPARE(QAccessible::queryAccessibleInterface(&window)->role(), QAccessible::Client);
    AccessibleRoles::announceAs(&window, QAccessible::Window);
    // Here the role is given before anything has asked for an interface, the opposite order to the
    // window's.
    auto* line = new QFrame(&window);
    AccessibleRoles::announceAs(line, QAccessible::Separator);
    window.show();
    // Asked for again instead of reusing the first interface, which the new role has replaced.
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(&window);
    QCOMPARE(face->role(), QAccessible::Window);
    QCOMPARE(face->text(QAccessible::Name), QStringLiteral("Settings"));
    QCOMPARE(QAccessible::queryAccessibleInterface(line)->role(), QAccessible::Separator);
    // Other widgets keep Qt's roles.
    QCOMPARE(QAccessible::queryAccessibleInterface(new QLabel(QStringLiteral("x"), &window))->role(),
             QAccessible::StaticText);
}

void AccessibilityTest::aMessageBoxIconIsNamedForItsKind() {
    using Answer = Dialogs::Answer;
    QtDialogs dialogs;
    // An empty name stands for a box with no icon label at all: a label with a picture but no name
    // would give a list of one empty string, which is not equal to an empty list.
    const QList<std::pair<std::function<void()>, QString>> boxes = {
        {[&] { dialogs.showMessage(QStringLiteral("m")); }, QString()},
        {[&] { dialogs.showError(QStringLiteral("m")); }, QStringLiteral("Error")},
        {[&] { dialogs.ask(QStringLiteral("m"), Answer::Yes | Answer::No, Answer::No); }, QStringLiteral("Question")},
        {[&] { dialogs.askInformation(QStringLiteral("m"), Answer::Yes | Answer::No, Answer::No); },
         QStringLiteral("Information")},
    };
    for (const auto& [show, icon] : boxes) {
        QStringList heard;
        // Queued before show(), which returns only once the box is closed; the callback can
        // therefore use this iteration's locals by reference.
        QTimer::singleShot(0, this, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (box == nullptr)
                return;
            // The message text is a label as well; only the one holding a pixmap is the icon.
            for (QLabel* label : box->findChildren<QLabel*>())
                if (!label->pixmap().isNull())
                    heard << QAccessible::queryAccessibleInterface(label)->text(QAccessible::Name);
            box->reject();
        });
        show();
        QCOMPARE(heard, icon.isEmpty() ? QStringList{} : QStringList{icon});
    }
}

void AccessibilityTest::qtsOwnDialogsNameTheirControls() {
    // What a screen reader hears of each field, list and box of the dialog that is open.
    const auto heardInModal = [this](QStringList* heard) {
        // Captures the pointer by value, because this helper has returned by the time the timer
        // fires. The list it points to must live until the dialog closes.
        QTimer::singleShot(0, this, [heard] {
            QWidget* dialog = QApplication::activeModalWidget();
            if (dialog == nullptr)
                return;
            for (QWidget* control : dialog->findChildren<QWidget*>()) {
                if (qobject_cast<QLineEdit*>(control) == nullptr && qobject_cast<QListView*>(control) == nullptr &&
                    qobject_cast<QComboBox*>(control) == nullptr)
                    continue;
                // Hidden controls are left out as well, since a user never reaches them.
                if (qobject_cast<QComboBox*>(control->parentWidget()) != nullptr || !control->isVisible())
                    continue; // a box's own typing field and list
                QAccessibleInterface* face = QAccessible::queryAccessibleInterface(control);
                // The role is written as its number, which is why the expected strings below are
                // built with QString::number.
                heard->append(QStringLiteral("%1 %2").arg(face->role()).arg(face->text(QAccessible::Name)));
            }
            // Rejecting ends the dialog's event loop, and the chooser then reports no choice as
            // std::nullopt.
            static_cast<QDialog*>(dialog)->reject();
        });
    };
    const QString field = QString::number(QAccessible::EditableText);
    const QString list = QString::number(QAccessible::List);
    const QString box = QString::number(QAccessible::ComboBox);

    QStringList heard;
    heardInModal(&heard);
    QtFontDialog fonts;
    QCOMPARE(fonts.chooseFont(QFont(QStringLiteral("Sans Serif"), 18)), std::nullopt);
    // The whole set is compared, one box, four fields and three lists, so a visible control that
    // lost its name or was added fails the test. Both sides are sorted because findChildren
    // follows the widget tree, not this order.
    QStringList named = QStringList{box + " Writing System", field + " Font", field + " Font style", field + " Sample",
                                    field + " Size",         list + " Font",  list + " Font style",  list + " Size"};
    heard.sort();
    named.sort();
    QCOMPARE(heard, named);

    // The callback appends, so the font dialog's names have to go before the list is used again.
    heard.clear();
    heardInModal(&heard);
    QtDialogs dialogs;
    QCOMPARE(dialogs.openFile(QStringLiteral("Open"), QStringLiteral("All (*.png);;Bitmaps (*.bmp)")), std::nullopt);
    // Only these two names are required; the file dialog may have other controls. On failure, what
    // was heard is printed.
    for (const QString& name : {box + " Look in", box + " Files of type"})
        QVERIFY2(heard.contains(name), qPrintable(heard.join(u',')));
}

QTEST_MAIN(AccessibilityTest)
#include "tst_accessibility.moc"
