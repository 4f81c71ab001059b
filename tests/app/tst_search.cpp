// The search field, one-action copy and the quick picker, in the real widgets against a temporary
// data folder, the real (offscreen) clipboard and the scripted dialogs.

#include "MainWindowTestAccess.h"
#include "WindowTestSupport.h"
#include "app/QuickAccess.h"
#include "app/QuickPicker.h"
#include "editor/ItemFilterProxy.h"
#include "store/IniFile.h"
#include "store/UserSettings.h"
#include "texttools/EditorText.h"
#include "texttools/EnDeCrypt.h"

#include <QApplication>
#include <QClipboard>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QListView>
#include <QLocale>
#include <QMimeData>
#include <QSignalSpy>
#include <QTest>

namespace {

// Shortcuts with accents in names and texts, a scrambled text, a picture; reminders to filter too.
const QString kSample =
    kCopyIniHead + QStringLiteral("[ShortcutItems]\r\n"
                                  "Address=12 Main Street^Springfield~~\r\n"
                                  "Café order=Latte, no sugar~~\r\n"
                                  "Résumé=https://example.org/cv~~\r\n"
                                  "Vault=%1~~\r\n"
                                  "Logo=%2~~\r\n"
                                  "[Reminder]\r\n"
                                  "Dentist=Call the dentist about the crown~3/2/2030 9:00:00 AM~\r\n"
                                  "Renew café licence=Papers at the town hall~4/2/2030 9:00:00 AM~\r\n");

// The plain text behind Vault. The sample holds only EnDeCrypt of it, so a search for "safe code"
// that found Vault would mean the search had unscrambled the text.
const QString kSecret = QStringLiteral("the safe code is 1234");

// Empty both when the clipboard holds no text and when it holds a picture, so a test that expects
// nothing to be copied first puts a known text there and looks for that instead of for an empty
// string.
QString clipboardText() {
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    return data != nullptr && data->hasText() ? data->text() : QString();
}

// The HTML form that a copy carries beside its plain text, or empty when there is none.
QString clipboardHtml() {
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    return data != nullptr && data->hasHtml() ? data->html() : QString();
}

// Types text as key presses; characters beyond ASCII come as the text of a key with no code, as an
// input method gives them.
void typeInto(QWidget* widget, const QString& text) {
    // Goes by UTF-16 unit: a character beyond U+FFFF would arrive as two halves, so queries should
    // stay below that, as the accented letters here do.
    for (const QChar c : text) {
        // "café" takes both ways: c, a and f are ordinary key clicks, while é is U+00E9, above
        // 0x80, and goes as the bare event pair below.
        if (c.unicode() < 0x80) {
            QTest::keyClick(widget, c.toLatin1());
            continue;
        }
        // sendEvent delivers at once and does not take ownership, so both events can live on the
        // stack.
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QApplication::sendEvent(widget, &press);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QApplication::sendEvent(widget, &release);
    }
}

} // namespace

// Each test, and each data row of one, runs between init() and cleanup() with a fixture of its
// own. The window tests start from openSample() or write their own copy.ini; the picker tests need
// no main window, only a copy.ini written before the picker opens.
class SearchWindowTests : public WindowTest {
    Q_OBJECT

    QString m_picture;

    // The data is written first because the window reads it when it opens. arg() with two strings
    // fills %1 and %2 in one pass, so a percent sign that the scrambled text might contain is not
    // taken for the second placeholder.
    std::unique_ptr<MainWindowTestAccess> openSample() {
        writeBytes(copyIni(), kSample.arg(EnDeCrypt(kSecret), m_picture).toUtf8());
        return openWindow();
    }

    static QLineEdit* searchField(MainWindowTestAccess& w) { return w.control<QLineEdit>("SearchField"); }

private Q_SLOTS:
    // The sample's reminder times are written the US way, with AM, so the default locale must not
    // depend on the machine. It is set before any window exists, since only QLocale objects made
    // afterwards follow it.
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }

    // startFixture() has to come first: the picture is saved into m_dir. The picture must exist
    // before a window or picker reads the sample that names its path.
    void init() {
        startFixture();
        m_picture = m_dir->filePath(QStringLiteral("logo.png"));
        // doubleClickAndEnterCopyARow compares this size and colour with what reaches the
        // clipboard, so change them together.
        QImage image(8, 6, QImage::Format_RGB32);
        image.fill(Qt::darkGreen);
        QVERIFY(image.save(m_picture));
        // Clears away what the previous test copied; pickerReportsAPictureItCannotRead looks for
        // this very text to show that nothing was copied.
        QGuiApplication::clipboard()->setText(QStringLiteral("marker"));
    }

    // Runs after failed tests too. The window is local to the test function, so it is already
    // destroyed when the fixture ends, even if a check returned early.
    void cleanup() { endFixture(); }

    // ---- Filtering -----------------------------------------------------------------------------

    void typingFiltersBothLists_data() {
        // The two lists are the names expected in sight, in the order shown; an empty list means
        // that the query hides every row there.
        QTest::addColumn<QString>("query");
        QTest::addColumn<QStringList>("shortcuts");
        QTest::addColumn<QStringList>("reminders");
        // In order of name, as the list shows them; in copy.ini Logo comes last.
        const QStringList allShortcuts{"Address", QStringLiteral("Café order"), "Logo", QStringLiteral("Résumé"),
                                       "Vault"};
        QTest::newRow("name, other case") << "ADDRESS" << QStringList{"Address"} << QStringList{};
        // One query works on both lists: it finds the shortcut and the reminder by their names,
        // each written with é.
        QTest::newRow("name without its accents")
            << "cafe" << QStringList{QStringLiteral("Café order")} << QStringList{QStringLiteral("Renew café licence")};
        // Accents are ignored on both sides: here the query has one and the name has none, the
        // reverse of the row above.
        QTest::newRow("accented query, plain name")
            << QStringLiteral("dëntist") << QStringList{} << QStringList{"Dentist"};
        // The ^ in copy.ini stands for a line break, so Springfield is the second line of Address.
        QTest::newRow("text, second line") << "springfield" << QStringList{"Address"} << QStringList{};
        QTest::newRow("reminder text") << "town hall" << QStringList{}
                                       << QStringList{QStringLiteral("Renew café licence")};
        QTest::newRow("scrambled text is not searched") << "safe code" << QStringList{} << QStringList{};
        QTest::newRow("nor is its scrambled form")
            << EnDeCrypt(QStringLiteral("safe")) << QStringList{} << QStringList{};
        QTest::newRow("but its name is") << "vault" << QStringList{"Vault"} << QStringList{};
        // Logo's stored text is a path ending in logo.png, while its name alone does not contain
        // the query, so a hit could only come from the path.
        QTest::newRow("a picture's path is not its text") << "logo.png" << QStringList{} << QStringList{};
        QTest::newRow("nothing") << "zebra" << QStringList{} << QStringList{};
        // No sample name or text has two blanks in a row, so a literal search would show nothing;
        // a query of blanks alone has to count as no query.
        QTest::newRow("blanks show all") << "  " << allShortcuts
                                         << QStringList{"Dentist", QStringLiteral("Renew café licence")};
    }

    void typingFiltersBothLists() {
        QFETCH(QString, query);
        QFETCH(QStringList, shortcuts);
        QFETCH(QStringList, reminders);
        auto window = openSample();
        MainWindowTestAccess& w = *window;
        typeInto(searchField(w), query);
        // Makes sure that each key arrived, accented ones included, before the lists are judged by
        // the query.
        QCOMPARE(searchField(w)->text(), query);
        QCOMPARE(shownRows(w.Shortcut), shortcuts);
        QCOMPARE(shownRows(w.Reminder), reminders);
        // Escape clears the search and every row comes back.
        QTest::keyClick(searchField(w), Qt::Key_Escape);
        QVERIFY(searchField(w)->text().isEmpty());
        QCOMPARE(shownRows(w.Shortcut), rows(w.Shortcut));
        QCOMPARE(shownRows(w.Reminder), rows(w.Reminder));
    }

    // The two ways into the search: letters typed on a list are handed to the field, and Ctrl+F
    // works from wherever the focus is.
    void searchStartsFromCtrlFAndFromTypingInAList() {
        auto window = openSample();
        MainWindowTestAccess& w = *window;
        w.Shortcut->setFocus();
        QTest::keyClicks(w.Shortcut, "lat");
        // All three keys are sent to the list, even after the first has moved the focus, so the
        // list must pass on each one and not just the first. "lat" is found in the text "Latte, no
        // sugar".
        QCOMPARE(searchField(w)->text(), QStringLiteral("lat"));
        QVERIFY(searchField(w)->hasFocus());
        QCOMPARE(shownRows(w.Shortcut), QStringList{QStringLiteral("Café order")});

        // Takes the focus away from the field again; otherwise the check after Ctrl+F would hold
        // without the shortcut doing anything.
        w.Reminder->setFocus();
        QTest::keyClick(&w, Qt::Key_F, Qt::ControlModifier);
        QVERIFY(searchField(w)->hasFocus());
        // Ctrl+F selects what is there, so typing replaces it.
        QTest::keyClicks(searchField(w), "crown");
        // The field still held "lat" from above; without the selection it would now read
        // "latcrown".
        QCOMPARE(searchField(w)->text(), QStringLiteral("crown"));
        QCOMPARE(shownRows(w.Reminder), QStringList{"Dentist"});
        QCOMPARE(shownRows(w.Shortcut), QStringList{});
    }

    void downMovesIntoTheListAndShowsTheFirstMatch() {
        auto window = openSample();
        MainWindowTestAccess& w = *window;
        QTest::keyClicks(searchField(w), "licence");
        QTest::keyClick(searchField(w), Qt::Key_Down);
        // No shortcut matches: the reminder list takes the focus, its match on screen.
        QVERIFY(w.Reminder->hasFocus());
        // Choosing the match also loads it: its name and text appear in the item view, as after a
        // click on the row.
        QCOMPARE(selectedText(w.Reminder), QStringLiteral("Renew café licence"));
        QCOMPARE(w.ShortcutName->text(), QStringLiteral("Renew café licence"));
        QCOMPARE(EditorText::text(w.CopyText), QStringLiteral("Papers at the town hall"));
    }

    void rowsLoadedAgainAreFiltered() {
        auto window = openSample();
        MainWindowTestAccess& w = *window;
        QTest::keyClicks(searchField(w), "resume");
        QCOMPARE(shownRows(w.Shortcut), QStringList{QStringLiteral("Résumé")});
        // A new shortcut saved while the search is on is filtered like the rest.
        w.ext1->trigger();
        // The name does not match the running search "resume", so saving has to cope with a row
        // that the filter may hide.
        QTest::keyClicks(w.ShortcutName, "Zip code");
        EditorText::setText(w.CopyText, QStringLiteral("12345"));
        w.SaveButton->click();
        // rows() is checked apart from shownRows(): the new shortcut must be in the list whether
        // or not the filter shows it.
        QVERIFY(rows(w.Shortcut).contains("Zip code"));
        // Waits, as the filter may be applied only after the save returns. Address does not match
        // "resume", so seeing it would mean the reloaded rows were left unfiltered.
        QTRY_VERIFY(!shownRows(w.Shortcut).contains(QStringLiteral("Address")));
        QVERIFY(shownRows(w.Shortcut).contains(QStringLiteral("Résumé")));
        // The text just saved is searched too.
        searchField(w)->setText(QStringLiteral("12345"));
        // Only the new shortcut's text contains 12345; "12 Main Street" shares just the first two
        // digits.
        QCOMPARE(shownRows(w.Shortcut), QStringList{"Zip code"});
    }

    // Filtering never touches the edit in progress: the item stays in sight and Save stores the edit.
    void anEditInProgressOutlivesFiltering() {
        auto window = openSample();
        MainWindowTestAccess& w = *window;
        select(w.Shortcut, QStringLiteral("Address"));
        w.EditButton->click();
        QVERIFY(w.editMode);
        EditorText::setText(w.CopyText, QStringLiteral("34 Side Road"));
        QTest::keyClick(&w, Qt::Key_F, Qt::ControlModifier);
        // No shortcut matches "dentist", so Address is in sight below only because it is being
        // edited.
        QTest::keyClicks(searchField(w), "dentist");
        QVERIFY(w.editMode);
        QCOMPARE(EditorText::text(w.CopyText), QStringLiteral("34 Side Road"));
        QCOMPARE(shownRows(w.Shortcut), QStringList{"Address"});
        QCOMPARE(selectedText(w.Shortcut), QStringLiteral("Address"));
        QTest::keyClick(searchField(w), Qt::Key_Escape);
        w.SaveButton->click();
        // Read back from the file, not from the window: the ~~ closes the stored text, and the old
        // second line, Springfield, is gone.
        QCOMPARE(IniFile(copyIni()).readString(QStringLiteral("ShortcutItems"), QStringLiteral("Address")),
                 QStringLiteral("34 Side Road~~"));
    }

    // The search keys against what the lists show and what reaches the clipboard: a row in sight
    // is a match (only the item being edited stays, marked), Enter copies the first match, Down
    // chooses it, Escape empties the search and then leaves an edit.
    void searchKeysAgainstTheRowsShownAndTheClipboard_data() {
        // Every row starts with Address selected, so it is the item on screen unless a key chooses
        // another.
        QTest::addColumn<bool>("editing"); // Address is being edited (its text changed) first
        QTest::addColumn<QString>("query");
        // Key names separated by blanks. Only Enter and Down are told apart; any other word is
        // sent as Escape.
        QTest::addColumn<QString>("keys");
        QTest::addColumn<QStringList>("shortcuts"); // the Shortcut rows in sight afterwards
        QTest::addColumn<QStringList>("reminders");
        QTest::addColumn<QString>("selected");  // the selected row afterwards, of either list
        QTest::addColumn<QString>("onScreen");  // the name the item view shows
        QTest::addColumn<QString>("clipboard"); // empty: nothing copied
        QTest::addColumn<bool>("noMatch");      // the line "No match" under the field
        const QString cafe = QStringLiteral("Café order");
        const QString renew = QStringLiteral("Renew café licence");
        const QStringList all{"Address", cafe, "Logo", QStringLiteral("Résumé"), "Vault"};
        const QStringList reminders{"Dentist", renew};
        // Selection and item view part here: the hidden row is no longer selected, but its item
        // stays on screen.
        QTest::newRow("typing hides the selected row that does not match")
            << false << "café"
            << "" << QStringList{cafe} << QStringList{renew} << ""
            << "Address"
            << "" << false;
        QTest::newRow("Enter copies the first match and shows it")
            << false << "café"
            << "Enter" << QStringList{cafe} << QStringList{renew} << cafe << cafe << "Latte, no sugar" << false;
        QTest::newRow("Down chooses the first match, nothing copied")
            << false << "café"
            << "Down" << QStringList{cafe} << QStringList{renew} << cafe << cafe << "" << false;
        // The shortcuts are tried first; as none matches, the first match is taken from the
        // reminders.
        QTest::newRow("Enter with only a reminder matching copies the reminder")
            << false << "licence"
            << "Enter" << QStringList{} << QStringList{renew} << renew << renew << "Papers at the town hall" << false;
        QTest::newRow("no match: nothing in sight, Enter copies nothing")
            << false << "zzzz"
            << "Enter" << QStringList{} << QStringList{} << ""
            << "Address"
            << "" << true;
        QTest::newRow("Escape empties the search, the row on screen selected again")
            << false << "café"
            << "Escape" << all << reminders << "Address"
            << "Address"
            << "" << false;
        // All rows are in sight, yet none is a match the person asked for, so Enter must not copy
        // the first one.
        QTest::newRow("Enter with nothing typed copies nothing") << false << ""
                                                                 << "Enter" << all << reminders << "Address"
                                                                 << "Address"
                                                                 << "" << false;
        QTest::newRow("the item being edited stays in sight")
            << true << "café"
            << "" << QStringList{"Address", cafe} << QStringList{renew} << "Address"
            << "Address"
            << "" << false;
        // Address stands first in the list but is only kept there for the edit; Enter has to pass
        // over it to the first row that really matches.
        QTest::newRow("Enter during an edit copies the match as stored, the edit stays")
            << true << "café"
            << "Enter" << QStringList{"Address", cafe} << QStringList{renew} << "Address"
            << "Address"
            << "Latte, no sugar" << false;
        // Address is found by its stored text, "12 Main Street", though the editor already holds
        // "34 Side Road", which has no "street" in it. The copy takes the editor's text.
        QTest::newRow("Enter on the item being edited copies what its editor holds, the edit stays")
            << true << "street"
            << "Enter" << QStringList{"Address"} << QStringList{} << "Address"
            << "Address"
            << "34 Side Road" << false;
        QTest::newRow("Escape during an edit empties the search; a second one cancels the edit")
            << true << "café"
            << "Escape Escape" << all << reminders << "Address"
            << "Address"
            << "" << false;
    }

    void searchKeysAgainstTheRowsShownAndTheClipboard() {
        QFETCH(bool, editing);
        QFETCH(QString, query);
        QFETCH(QString, keys);
        QFETCH(QStringList, shortcuts);
        QFETCH(QStringList, reminders);
        QFETCH(QString, selected);
        QFETCH(QString, onScreen);
        QFETCH(QString, clipboard);
        QFETCH(bool, noMatch);
        auto window = openSample();
        MainWindowTestAccess& w = *window;
        select(w.Shortcut, QStringLiteral("Address"));
        if (editing) {
            w.EditButton->click();
            EditorText::setText(w.CopyText, QStringLiteral("34 Side Road"));
        }
        // Set after the window is open and Address is selected, so the check below concerns only
        // the search and its keys.
        QGuiApplication::clipboard()->setText(QStringLiteral("before"));
        QTest::keyClick(&w, Qt::Key_F, Qt::ControlModifier);
        typeInto(searchField(w), query);
        // Skipping empty parts turns "" into no keys at all, where a plain split would give one
        // empty word, sent as Escape.
        const QStringList pressed = keys.split(' ', Qt::SkipEmptyParts);
        // Each key goes to the widget that has the focus at that moment, as a person's would,
        // since the key before it may have moved the focus.
        for (const QString& key : pressed)
            QTest::keyClick(QApplication::focusWidget(), key == "Enter"  ? Qt::Key_Return
                                                         : key == "Down" ? Qt::Key_Down
                                                                         : Qt::Key_Escape);
        // Lets queued work finish, so that the checks below see the final rows and would also
        // catch a late copy.
        QCoreApplication::processEvents();

        QCOMPARE(shownRows(w.Shortcut), shortcuts);
        QCOMPARE(shownRows(w.Reminder), reminders);
        // A selected shortcut counts first; the reminder list is looked at only when no shortcut
        // is selected.
        QCOMPARE(selectedText(w.Shortcut).isEmpty() ? selectedText(w.Reminder) : selectedText(w.Shortcut), selected);
        QCOMPARE(w.ShortcutName->text(), onScreen);
        QCOMPARE(clipboardText(), clipboard.isEmpty() ? QStringLiteral("before") : clipboard);
        QCOMPARE(w.control<QLabel>("SearchStatus")->isVisible(), noMatch);
        if (noMatch)
            QCOMPARE(w.control<QLabel>("SearchStatus")->text(), QStringLiteral("No match"));
        // An edit ends only by the second Escape; until then it keeps what was typed.
        const bool stillEditing = editing && pressed.size() < 2;
        // Counts keys instead of reading them: "Enter" gives 1, still editing; "Escape Escape"
        // gives 2, ended. An editing row with two other keys would need a different rule.
        QCOMPARE(bool(w.editMode), stillEditing);
        if (stillEditing)
            QCOMPARE(EditorText::text(w.CopyText), QStringLiteral("34 Side Road"));
        // Applies when an item is being edited and no key followed the query: Address does not
        // match "café", so its row must carry the mark that tells a kept row from a match.
        if (editing && shownRows(w.Shortcut).contains("Address") && !query.isEmpty() && pressed.isEmpty())
            QVERIFY(shownRow(w.Shortcut, "Address").data(ItemFilterProxy::KeptRole).toBool());
    }

    // ---- Copy in one action --------------------------------------------------------------------

    void doubleClickAndEnterCopyARow_data() {
        // For pictures the text column is empty and not compared; the image itself is checked
        // instead.
        QTest::addColumn<QString>("row");
        QTest::addColumn<bool>("enter");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("image");
        QTest::newRow("double click, text") << "Address" << false << "12 Main Street\nSpringfield" << false;
        QTest::newRow("Enter, text") << QStringLiteral("Café order") << true << "Latte, no sugar" << false;
        // As Copy All: what the editor shows, the scrambled form.
        QTest::newRow("double click, scrambled") << "Vault" << false << EnDeCrypt(kSecret) << false;
        QTest::newRow("double click, picture") << "Logo" << false << "" << true;
        QTest::newRow("Enter, picture") << "Logo" << true << "" << true;
    }

    void doubleClickAndEnterCopyARow() {
        QFETCH(QString, row);
        QFETCH(bool, enter);
        QFETCH(QString, text);
        QFETCH(bool, image);
        auto window = openSample();
        MainWindowTestAccess& w = *window;
        QSignalSpy copied(&w, &MainWindow::copiedFromList);
        if (enter) {
            select(w.Shortcut, row);
            QTest::keyClick(w.Shortcut, Qt::Key_Return);
        } else {
            doubleClickRow(w.Shortcut, row);
        }
        // Exactly one: a double click is several mouse events, and together they must copy once.
        QCOMPARE(copied.size(), 1);
        QCOMPARE(copied.at(0).at(0).toString(), row);
        const QMimeData* data = QGuiApplication::clipboard()->mimeData();
        QVERIFY(data != nullptr);
        if (image) {
            QVERIFY(data->hasImage());
            const QImage copiedImage = qvariant_cast<QImage>(data->imageData());
            // Size and a pixel from the middle show that the picture itself was copied, not its
            // path.
            QCOMPARE(copiedImage.size(), QSize(8, 6));
            QCOMPARE(copiedImage.pixelColor(3, 3), QColor(Qt::darkGreen));
        } else {
            QCOMPARE(clipboardText(), text);
            // Only the first line is looked for, "12 Main Street" of Address, as a line break
            // becomes markup in HTML. It is escaped first because characters such as & or < are
            // written differently there.
            QVERIFY2(clipboardHtml().contains(text.section(QLatin1Char('\n'), 0, 0).toHtmlEscaped()),
                     qPrintable(clipboardHtml()));
        }
        const auto* status = w.control<QLabel>("CopiedStatus");
        QVERIFY(status->isVisible());
        QCOMPARE(status->text(), QStringLiteral("Copied \u201C%1\u201D").arg(row));
        // Hiding after a copy is a setting, tested on its own below; here it has not been switched
        // on.
        QVERIFY(!w.isMinimized());
    }

    // A shortcut with no text puts nothing on the clipboard, as Copy All does, and the line under
    // the search does not say it copied.
    void anEmptyShortcutCopiesNothing_data() {
        // The four ways to copy a row; the last two both press Enter in the search field, "edit"
        // while Address is being edited.
        QTest::addColumn<QString>("how");
        QTest::newRow("double click") << "double click";
        QTest::newRow("Enter on the row") << "row";
        QTest::newRow("Enter in the search") << "search";
        QTest::newRow("Enter in the search during another edit") << "edit";
    }
    void anEmptyShortcutCopiesNothing() {
        QFETCH(QString, how);
        // Blank has a name but nothing before its ~~, so it can be found and chosen while there is
        // nothing to copy.
        writeBytes(copyIni(), (kCopyIniHead + QStringLiteral("[ShortcutItems]\r\nAddress=12 Main Street~~\r\n"
                                                             "Blank=~~\r\n[Reminder]\r\n"))
                                  .toUtf8());
        auto window = openWindow();
        MainWindowTestAccess& w = *window;
        QSignalSpy copied(&w, &MainWindow::copiedFromList);
        QGuiApplication::clipboard()->setText(QStringLiteral("before"));
        if (how == "double click") {
            doubleClickRow(w.Shortcut, "Blank");
        } else if (how == "row") {
            select(w.Shortcut, "Blank");
            QTest::keyClick(w.Shortcut, Qt::Key_Return);
        } else {
            if (how == "edit") {
                select(w.Shortcut, "Address");
                w.EditButton->click();
            }
            // The name is the only thing that can match, as the shortcut has no text.
            typeInto(searchField(w), QStringLiteral("blank"));
            QTest::keyClick(searchField(w), Qt::Key_Return);
        }
        // What must not happen could still be queued; it gets its chance before the checks.
        QCoreApplication::processEvents();
        QCOMPARE(clipboardText(), QStringLiteral("before"));
        QCOMPARE(copied.size(), 0);
        QVERIFY(!w.control<QLabel>("CopiedStatus")->isVisible());
    }

    void aFilteredRowCopiesWithEnterFromTheSearch() {
        auto window = openSample();
        MainWindowTestAccess& w = *window;
        QTest::keyClicks(searchField(w), "street");
        QTest::keyClick(searchField(w), Qt::Key_Down);
        QVERIFY(w.Shortcut->hasFocus());
        // Key_Enter is the one on the number pad; the other list tests press Key_Return, and both
        // have to copy.
        QTest::keyClick(w.Shortcut, Qt::Key_Enter);
        QCOMPARE(clipboardText(), QStringLiteral("12 Main Street\nSpringfield"));
    }

    void hideAfterCopyingSendsTheWindowAway() {
        auto window = openSample();
        MainWindowTestAccess& w = *window;
        auto* hide = w.control<QAction>("HideAfterCopying");
        QVERIFY(!hide->isChecked());
        QVERIFY(w.control<QMenu>("SettingsMenu")->actions().contains(hide));
        hide->setChecked(true);
        // Kept in the user's settings, not in copy.ini.
        QVERIFY(UserSettings::readBool(MainWindow::HideAfterCopyingKey, false));
        QVERIFY(!readBytes(copyIni()).contains("HideAfterCopying"));
        doubleClickRow(w.Shortcut, QStringLiteral("Address"));
        QCOMPARE(clipboardText(), QStringLiteral("12 Main Street\nSpringfield"));
        // Either way of going away will do, and it may happen only after the copy is finished.
        QTRY_VERIFY(w.isMinimized() || !w.isVisible());
        hide->setChecked(false);
        QVERIFY(!UserSettings::readBool(MainWindow::HideAfterCopyingKey, true));
    }

    // ---- The quick picker ----------------------------------------------------------------------

    void pickerKeyboardFlow() {
        // No main window is opened: the picker gets its shortcuts from copy.ini, which must be
        // there before open().
        writeBytes(copyIni(), kSample.arg(EnDeCrypt(kSecret), m_picture).toUtf8());
        QuickPicker picker;
        QSignalSpy picked(&picker, &QuickPicker::picked);
        QSignalSpy dismissed(&picker, &QuickPicker::dismissed);
        picker.open();
        QVERIFY(QTest::qWaitForWindowExposed(&picker));
        QVERIFY(picker.windowFlags() & Qt::FramelessWindowHint);
        QVERIFY(picker.windowFlags() & Qt::WindowStaysOnTopHint);
        QLineEdit* query = picker.queryField();
        QListView* results = picker.resultList();
        // Shortcuts only, in list order, the first chosen.
        QCOMPARE(shownRows(results),
                 (QStringList{"Address", QStringLiteral("Café order"), "Logo", QStringLiteral("Résumé"), "Vault"}));
        QCOMPARE(results->currentIndex().row(), 0);

        // "é" matches "e"; a picture's path is no text to search.
        QTest::keyClicks(query, "e");
        // Logo and Vault have no "e" in their names; Vault's scrambled text is left out of the
        // search as well.
        QCOMPARE(shownRows(results), (QStringList{"Address", QStringLiteral("Café order"), QStringLiteral("Résumé")}));
        QTest::keyClick(query, Qt::Key_Down);
        QTest::keyClick(query, Qt::Key_Down);
        QTest::keyClick(query, Qt::Key_Down); // stops at the last
        // From row 0 the three presses lead to 1, 2 and again 2, the last of the three rows.
        QCOMPARE(results->currentIndex().data().toString(), QStringLiteral("Résumé"));
        QTest::keyClick(query, Qt::Key_Up);
        QCOMPARE(results->currentIndex().data().toString(), QStringLiteral("Café order"));
        QTest::keyClicks(query, "s");
        // The query is now "es": it is in "Address" and in "Résumé" read without accents, but not
        // in "Café order" or its text.
        QCOMPARE(shownRows(results), (QStringList{"Address", QStringLiteral("Résumé")}));
        // Café order was chosen and is now hidden, so the choice goes back to the first row; one
        // Down from there reaches Résumé.
        QCOMPARE(results->currentIndex().row(), 0);
        QTest::keyClick(query, Qt::Key_Down);
        QTest::keyClick(query, Qt::Key_Return);
        QCOMPARE(picked.size(), 1);
        QCOMPARE(picked.at(0).at(0).toString(), QStringLiteral("Résumé"));
        QCOMPARE(clipboardText(), QStringLiteral("https://example.org/cv"));
        // Picking closes the picker by itself, without counting as dismissed; the totals at the
        // end rely on that.
        QVERIFY(!picker.isVisible());

        // Open again: the query starts empty; a picture is copied as one; Escape closes.
        picker.open();
        QVERIFY(query->text().isEmpty());
        QTest::keyClicks(query, "LOGO");
        QTest::keyClick(query, Qt::Key_Enter);
        QVERIFY(QGuiApplication::clipboard()->mimeData()->hasImage());
        picker.open();
        QTest::keyClicks(query, "safe code");
        // Vault holds these words only in scrambled form, so the list is empty and Enter has
        // nothing to act on.
        QCOMPARE(results->model()->rowCount(), 0);
        QTest::keyClick(query, Qt::Key_Return); // nothing to pick: stays open
        QVERIFY(picker.isVisible());
        QTest::keyClick(query, Qt::Key_Escape);
        QVERIFY(!picker.isVisible());
        // Only Escape dismissed the picker. The two picks, Résumé and Logo, are reported by the
        // other signal, and Enter on the empty list by neither.
        QCOMPARE(dismissed.size(), 1);
        QCOMPARE(picked.size(), 2);
    }

    void pickerReportsAPictureItCannotRead() {
        // The path has a picture's ending and the file exists, but its bytes are no image, so it
        // is the reading that fails.
        writeBytes(copyIni(), "[ShortcutItems]\r\nBroken=" + m_dir->filePath("broken.png").toUtf8() + "~~\r\n");
        writeBytes(m_dir->filePath("broken.png"), "no picture");
        QuickPicker picker;
        picker.open();
        QTest::keyClick(picker.queryField(), Qt::Key_Return);
        // It stays open so that the message can be read, and the clipboard keeps the text from
        // init().
        QVERIFY(picker.isVisible());
        QCOMPARE(clipboardText(), QStringLiteral("marker"));
        QVERIFY(picker.findChild<QLabel*>("PickerStatus")->text().contains(QStringLiteral("not a readable picture")));
    }
};

// Makes the QApplication that the widgets and the clipboard need before any test runs. The moc
// output is included below because the Q_OBJECT class is defined in a source file, not a header.
QTEST_MAIN(SearchWindowTests)
#include "tst_search.moc"
