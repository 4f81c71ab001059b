// The editor's clipboard, formatting, link and scrambling commands, driven through the real window
// against a temporary data directory, the real (offscreen) clipboard and the scripted dialogs.

#include "MainWindowTestAccess.h"
#include "TestSkip.h"
#include "WindowTestSupport.h"
#include "app/ListBox.h"
#include "platform/Scripted.h"
#include "store/AppDir.h"
#include "store/IniFile.h"
#include "texttools/EditorText.h"
#include "texttools/EnDeCrypt.h"
#include "texttools/Formatting.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QFile>
#include <QFontComboBox>
#include <QImage>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextEdit>
#include <QToolButton>

#include <memory>

namespace {

// Two text shortcuts, a picture, a file that only pretends to be one, and a scrambled shortcut
// (filled in by the test).
const QString kSample =
    kCopyIniHead + QStringLiteral("[ShortcutItems]\r\nbeta=Second~~\r\nAlpha=First~~\r\nPicture=%1~~\r\n"
                                  "Broken=%2~~\r\nHidden=%3~~\r\n"
                                  "[Reminder]\r\n");

// Stored only in its scrambled form: openSample() passes it through EnDeCrypt() for the Hidden
// entry, and the decrypt test expects this readable form on the clipboard.
const QString kSecret = QStringLiteral("Open sesame");

// Gives an empty string both for a clipboard without text and for empty text, so a test that must
// tell a picture from no text reads the mime data itself.
QString clipboardText() {
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    return data != nullptr && data->hasText() ? data->text() : QString();
}

// Puts a marker on the clipboard, so a command that copies nothing is seen to leave it alone.
void markClipboard() {
    // setText() replaces the whole clipboard content, so a picture or rich text left by an earlier
    // command goes too.
    QGuiApplication::clipboard()->setText(QStringLiteral("marker"));
}

// Positions count characters from 0 and must stay below the text's length. On "First", position 2
// puts a temporary cursor at 3 and reads the format of the "r". The editor's own cursor and
// selection are not touched.
QTextCharFormat formatAt(const QTextEdit* editor, int position) {
    QTextCursor cursor(editor->document());
    cursor.setPosition(position + 1); // the format of the character before the cursor
    return cursor.charFormat();
}

// Selects [from, to) of the editor's text.
void selectRange(QTextEdit* editor, int from, int to) {
    // The first setPosition() moves anchor and cursor together, the second moves the cursor alone.
    // The editor takes over the selection only with setTextCursor(), as this cursor is a separate
    // object. On "First", 1 to 4 selects "irs".
    QTextCursor cursor(editor->document());
    cursor.setPosition(from);
    cursor.setPosition(to, QTextCursor::KeepAnchor);
    editor->setTextCursor(cursor);
}

} // namespace

// The tests share one path: write copy.ini, open a window on it, select a row, press the real
// controls, then read the editor, the clipboard and what m_platform recorded. Dialog records pile
// up over a test, so they are cleared just before the step whose messages count.
class TextCommandTests : public WindowTest {
    Q_OBJECT

    QString m_picture;
    // Set anew by init(), like m_picture, because both files lie in the fixture's directory. They
    // fill %1 and %2 of kSample, so openSample() needs init() to have run.
    QString m_broken;

    // The file is written before the window opens, so the window finds the five entries when it
    // loads. The caller owns the window and must keep the pointer as long as it uses the controls.
    std::unique_ptr<MainWindowTestAccess> openSample() {
        // One arg() call with three values replaces all markers in a single pass, so a percent
        // sign inside a path or the scrambled text is not taken for another marker.
        writeBytes(copyIni(), kSample.arg(m_picture, m_broken, EnDeCrypt(kSecret)).toUtf8());
        return openWindow();
    }

    // A right-click on a row, as before the list's menu opens.
    static void rightClick(ListBox* list, int row) {
        // The click goes to the viewport, which is the widget that receives an item view's mouse
        // events. No menu is run here: the test triggers the menu's action itself afterwards.
        QTest::mouseClick(list->viewport(), Qt::RightButton, {}, rowCentre(list, list->model()->index(row, 0)));
    }

    // Puts text into the editor as an Add does, in edit mode.
    void addText(MainWindowTestAccess& w, const QString& name, const QString& text) {
        // The name is typed key by key, but the text is set directly, so that line breaks and
        // control characters arrive as they are. Nothing is saved yet: the caller presses
        // SaveButton.
        w.ext1->trigger();
        QTest::keyClicks(w.ShortcutName, name);
        EditorText::setText(w.CopyText, text);
    }

private Q_SLOTS:
    // Set once before the first window exists, so that default-constructed locales do not depend
    // on the machine's settings.
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }

    // startFixture() comes first because the picture paths are built from m_dir. Qt Test calls
    // this before each data row as well, so every row starts with new files and the marker on the
    // clipboard.
    void init() {
        startFixture();
        m_picture = m_dir->filePath("pic.png");
        // The odd size is the picture's identity: the copy test looks for exactly 8 by 6 in the
        // clipboard image.
        QImage image(8, 6, QImage::Format_RGB32);
        image.fill(Qt::blue);
        QVERIFY(image.save(m_picture));
        m_broken = m_dir->filePath("broken.png");
        // The name ends in .png but the content cannot be decoded, which leads the copy command
        // into its error path.
        writeBytes(m_broken, "this is no picture");
        markClipboard();
    }

    // Runs after a failed test too. The window is a local of the test function, so it is already
    // destroyed when the fixture ends.
    void cleanup() { endFixture(); }

    // ---- Copy All ------------------------------------------------------------------------------

    void copyAllCopiesTheItemOnScreen_data() {
        // "text" is the plain text expected on the clipboard. It is not compared in the picture
        // rows, where the test asks for no text at all.
        QTest::addColumn<QString>("row");
        QTest::addColumn<bool>("admin"); // switch to the admin view before copying
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("image");
        QTest::addColumn<bool>("error");
        QTest::newRow("text") << "Alpha" << false << "First" << false << false;
        QTest::newRow("text in the admin view") << "Alpha" << true << "First" << false << false;
        QTest::newRow("picture") << "Picture" << false << "" << true << false;
        QTest::newRow("picture in the admin view") << "Picture" << true << "" << true << false;
        // Expecting "marker" shows that a failed copy leaves the former clipboard content in
        // place.
        QTest::newRow("unreadable picture") << "Broken" << false << "marker" << false << true;
    }

    void copyAllCopiesTheItemOnScreen() {
        QFETCH(QString, row);
        QFETCH(bool, admin);
        QFETCH(QString, text);
        QFETCH(bool, image);
        QFETCH(bool, error);

        auto window = openSample();
        MainWindowTestAccess& w = *window;
        select(w.Shortcut, row);
        if (admin) {
            // The two checks after the click make sure the view really changed, so the copy is
            // tested with the panel hidden and Memo1 filled, not with the normal view still up.
            w.AdminButton->click();
            QVERIFY(w.Panel3->isHidden());
            QVERIFY(!w.Memo1->toPlainText().isEmpty());
        }
        // Drops whatever selecting the row or switching the view recorded, so that the error count
        // below belongs to the copy alone.
        m_platform->dialogs.clear();
        w.CopyButton->click();

        const QMimeData* data = QGuiApplication::clipboard()->mimeData();
        QVERIFY(data != nullptr);
        QCOMPARE(data->hasImage(), image);
        if (image) {
            QVERIFY(!data->hasText());
            QCOMPARE(qvariant_cast<QImage>(data->imageData()).size(), QSize(8, 6));
        } else {
            QCOMPARE(data->text(), text);
        }
        QCOMPARE(m_platform->dialogs.errors().size(), error ? 1 : 0);
        if (error) {
            QVERIFY(m_platform->dialogs.errors().first().contains("broken.png"));
            // The clipboard still holds the marker here, so the rich text and selection checks
            // below do not apply.
            return;
        }
        if (!image) {
            // Rich text beside the plain text, and the editor's whole text left selected.
            QVERIFY(data->hasHtml());
            QVERIFY(data->html().contains(text));
            // selectedText() gives line breaks as paragraph separators, so this direct comparison
            // works only because the sample text is a single line.
            QCOMPARE(w.CopyText->textCursor().selectedText(), text);
        }
    }

    void shortcutMenuCopiesWhatIsOnScreenWhicheverRowWasRightClicked() {
        auto window = openSample();
        MainWindowTestAccess& w = *window;
        select(w.Shortcut, "Alpha");
        QCOMPARE(EditorText::text(w.CopyText), QStringLiteral("First"));
        QCOMPARE(w.PopupMenu2->actions().first()->text(), QStringLiteral("&Copy To Clipboard"));
        // The loop includes Alpha's own row. The marker is put back for each row, or a command
        // that copied nothing would pass on the text left from the row before.
        for (int row = 0; row < rows(w.Shortcut).size(); ++row) {
            markClipboard();
            rightClick(w.Shortcut, row);
            w.PopupMenu2->actions().first()->trigger();
            QCOMPARE(clipboardText(), QStringLiteral("First"));
            QCOMPARE(EditorText::text(w.CopyText), QStringLiteral("First"));
        }
    }

    // ---- Scrambling ------------------------------------------------------------------------------

    void decryptAndCopyFromEitherMenuCopiesTheReadableText_data() {
        QTest::addColumn<QString>("action");
        QTest::newRow("shortcut list menu") << "DecryptandCopy1";
        QTest::newRow("editor menu") << "DecryptandCopy2";
    }

    void decryptAndCopyFromEitherMenuCopiesTheReadableText() {
        QFETCH(QString, action);
        auto window = openSample();
        MainWindowTestAccess& w = *window;
        select(w.Shortcut, "Hidden");
        // Makes sure the starting point is the scrambled text outside edit mode; otherwise the
        // readable text on the clipboard would prove nothing.
        QCOMPARE(EditorText::text(w.CopyText), EnDeCrypt(kSecret));
        QVERIFY(!w.editMode);
        m_platform->dialogs.clear();

        auto* entry = w.findChild<QAction*>(action);
        QVERIFY(entry != nullptr);
        // findChild() searches the whole window, so this ties the action to the menu the data row
        // names.
        QVERIFY((action == "DecryptandCopy1" ? w.PopupMenu2 : w.PopupMenu1)->actions().contains(entry));
        entry->trigger();
        QCOMPARE(clipboardText(), kSecret);
        // The editor goes on showing the scrambled text; no edit mode was needed.
        QCOMPARE(EditorText::text(w.CopyText), EnDeCrypt(kSecret));
        QVERIFY(m_platform->dialogs.records.isEmpty());
    }

    // One button serves both directions, because EnDeCrypt() applied twice gives the text back:
    // the first click scrambles "First", the second restores it. Outside edit mode the click only
    // brings the message.
    void encryptDecryptOnlyInEditMode() {
        auto window = openSample();
        MainWindowTestAccess& w = *window;
        select(w.Shortcut, "Alpha");
        m_platform->dialogs.clear();
        w.SecurityButton->click();
        QCOMPARE(m_platform->dialogs.messages(), QStringList{"You are not in Edit Mode"});
        QCOMPARE(EditorText::text(w.CopyText), QStringLiteral("First"));

        m_platform->dialogs.clear();
        w.EditButton->click();
        w.SecurityButton->click();
        QCOMPARE(EditorText::text(w.CopyText), EnDeCrypt("First"));
        w.SecurityButton->click();
        QCOMPARE(EditorText::text(w.CopyText), QStringLiteral("First"));
        QVERIFY(m_platform->dialogs.records.isEmpty());
    }

    // Every scrambled character, the zero character from 0xFF included, must come back after Save,
    // copy.ini and a new load.
    void scrambledTextSurvivesSaveAndLoad_data() {
        QTest::addColumn<QString>("plain");
        QTest::newRow("0xFF") << QStringLiteral("Pass\u00FFword");
        QTest::newRow("0xFF at both ends") << QStringLiteral("\u00FFmiddle\u00FF");
        // "_" scrambles to the no-break space, which the editor's own plain text turns into a blank.
        QTest::newRow("line breaks and underscores") << QStringLiteral("Dear Sir,\nline_two\n");
        // These scramble to the file's own marks: CR, LF, "^" and "~".
        QTest::newRow("characters that scramble to the file's marks")
            << QString::fromUtf16(u"Se\u00f1or \u00f2\u00f5 \u00a1Hola! \u0081\u00f2\u00f2");
        QString every;
        // Zero is left out of the plain text, but the last code, 255, brings it into the scrambled
        // one. CR, LF and the other control characters are part of the row.
        for (char16_t c = 1; c < 256; ++c)
            every += QChar(c);
        QTest::newRow("every 8-bit character") << every;
    }

    void scrambledTextSurvivesSaveAndLoad() {
        QFETCH(QString, plain);
        // In the pairs the rows rely on, a code and its partner add up to 0xFF: "_" is 0x5F and
        // becomes 0xA0, 0xF2 becomes CR (0x0D), 0xF5 becomes LF (0x0A), 0x81 becomes "~" (0x7E).
        const QString scrambled = EnDeCrypt(plain);
        {
            // The block ends this window's life before the second one opens, so the text checked
            // below can only come from copy.ini.
            auto window = openSample();
            MainWindowTestAccess& w = *window;
            addText(w, "Vault", plain);
            w.SecurityButton->click();
            QCOMPARE(EditorText::text(w.CopyText), scrambled);
            w.SaveButton->click();
            QVERIFY2(m_platform->dialogs.errors().isEmpty(), qPrintable(m_platform->dialogs.errors().join('\n')));
        }
        // Confirms that rows with 0xFF do carry a zero character through the file.
        if (plain.contains(QChar(0xFF)))
            QVERIFY(scrambled.contains(QChar(0)));

        auto window = openWindow();
        MainWindowTestAccess& w = *window;
        select(w.Shortcut, "Vault");
        // Checked before decrypting, so that a character lost in saving or loading shows up here
        // and not as a fault of the decrypt command.
        QCOMPARE(EditorText::text(w.CopyText), scrambled);
        w.DecryptandCopy2->trigger();
        QCOMPARE(clipboardText(), plain);
        QVERIFY(m_platform->dialogs.errors().isEmpty());
    }

    // ---- Editor menu ------------------------------------------------------------------------------

    void editorMenuCommands() {
        auto window = openSample();
        MainWindowTestAccess& w = *window;
        select(w.Shortcut, "Alpha");
        m_platform->dialogs.clear();

        w.SelectAll1->trigger();
        QCOMPARE(w.CopyText->textCursor().selectedText(), QStringLiteral("First"));
        selectRange(w.CopyText, 1, 4);
        w.CopySelectedtoClipboard1->trigger();
        // This text stays on the clipboard and is what both Paste commands below work with.
        QCOMPARE(clipboardText(), QStringLiteral("irs"));

        // Read-only: Paste is refused silently and Delete All says why.
        w.Paste1->trigger();
        w.DeleteAll1->trigger();
        QCOMPARE(EditorText::text(w.CopyText), QStringLiteral("First"));
        // The exact one-entry list also proves that the refused Paste before it gave no message.
        QCOMPARE(m_platform->dialogs.messages(), QStringList{"Can Not Delete.  You are Not In Edit Mode."});

        m_platform->dialogs.clear();
        w.EditButton->click();
        // With the cursor at the end and nothing selected, Paste appends: "First" and "irs" make
        // "Firstirs".
        QTextCursor end(w.CopyText->document());
        end.movePosition(QTextCursor::End);
        w.CopyText->setTextCursor(end);
        w.Paste1->trigger();
        QCOMPARE(EditorText::text(w.CopyText), QStringLiteral("Firstirs"));
        w.DeleteAll1->trigger();
        QCOMPARE(EditorText::text(w.CopyText), QString());
        QVERIFY(m_platform->dialogs.records.isEmpty());
    }

    // ---- Formatting bar ------------------------------------------------------------------------------

    void boldTwiceRestoresTheStyleSet() {
        auto window = openSample();
        MainWindowTestAccess& w = *window;
        select(w.Shortcut, "Alpha");
        w.EditButton->click();
        selectRange(w.CopyText, 0, 5);
        const int before = styleSet(w.CopyText);
        w.BitBtn1->click();
        // The exclusive or asks for the bold bit alone to change, whatever styles the text started
        // with.
        QCOMPARE(styleSet(w.CopyText), before ^ fsBold);
        w.BitBtn1->click();
        QCOMPARE(styleSet(w.CopyText), before);
    }

    void styleButtonsWriteTheWholeSetReadFromTheSelection_data() {
        QTest::addColumn<QString>("button");
        QTest::addColumn<int>("bit");
        QTest::newRow("B") << "BitBtn1" << int(fsBold);
        QTest::newRow("I") << "BitBtn2" << int(fsItalic);
        QTest::newRow("U") << "BitBtn3" << int(fsUnderline);
        QTest::newRow("abc") << "BitBtn4" << int(fsStrikeOut);
    }

    // "abc" is italic, "def" is not: a toggle writes one set, the first character's with the bit
    // flipped, over the whole selection.
    void styleButtonsWriteTheWholeSetReadFromTheSelection() {
        QFETCH(QString, button);
        QFETCH(int, bit);
        auto window = openSample();
        MainWindowTestAccess& w = *window;
        select(w.Shortcut, "Alpha");
        w.EditButton->click();
        EditorText::setText(w.CopyText, "abcdef");
        selectRange(w.CopyText, 0, 3);
        writeStyleSet(w.CopyText, fsItalic);
        selectRange(w.CopyText, 3, 6);
        writeStyleSet(w.CopyText, 0);
        // Must come last: the helper calls above moved the selection, and the button works on the
        // selection it finds.
        selectRange(w.CopyText, 0, 6);

        w.findChild<QToolButton*>(button)->click();
        // For "I" this is 0, so italic goes from "abc" and is not added to "def". For "B" it is
        // italic with bold, so "def" becomes italic as well.
        const int expected = fsItalic ^ bit;
        // Looks at one character at a time, since reading the set over a mixed selection would not
        // show a character that was missed.
        for (int position = 0; position < 6; ++position) {
            selectRange(w.CopyText, position, position + 1);
            QCOMPARE(styleSet(w.CopyText), expected);
        }
        QCOMPARE(EditorText::text(w.CopyText), QStringLiteral("abcdef"));
        QVERIFY(w.CopyText->hasFocus());
    }

    void colourBoxColoursTheSelection() {
        auto window = openSample();
        MainWindowTestAccess& w = *window;
        select(w.Shortcut, "Alpha");
        w.EditButton->click();
        selectRange(w.CopyText, 0, 2);
        const int red = w.ColorBox1->findText("Red");
        QVERIFY(red >= 0);
        w.ColorBox1->setCurrentIndex(red);
        QCOMPARE(formatAt(w.CopyText, 0).foreground().color(), QColor(255, 0, 0));
        QCOMPARE(formatAt(w.CopyText, 1).foreground().color(), QColor(255, 0, 0));
        // Asks for the property and not for a colour: the third character, outside the selection,
        // must have no foreground of its own.
        QVERIFY(!formatAt(w.CopyText, 2).hasProperty(QTextFormat::ForegroundBrush));

        // The automatic colour takes the foreground away again.
        w.ColorBox1->setCurrentIndex(w.ColorBox1->findText("Default"));
        QVERIFY(!formatAt(w.CopyText, 0).hasProperty(QTextFormat::ForegroundBrush));
        QVERIFY(m_platform->dialogs.errors().isEmpty());
    }

    void sizeBoxAppliesEachKeystrokeAndRefusesANonNumber() {
        auto window = openSample();
        MainWindowTestAccess& w = *window;
        select(w.Shortcut, "Alpha");
        w.EditButton->click();
        selectRange(w.CopyText, 0, 5);
        QLineEdit* edit = w.ComboBox1->lineEdit();
        // Selects the old size so that the first digit replaces it instead of being added to it.
        edit->selectAll();
        // Digits no list entry starts with, so the box's completion adds nothing.
        QTest::keyClicks(edit, "5");
        QCOMPARE(formatAt(w.CopyText, 0).fontPointSize(), 5.0);
        QTest::keyClicks(edit, "0");
        // The "0" makes the box read "50", and the size follows at once, without Enter. Looking at
        // the last character here and the first above covers both ends of the selection.
        QCOMPARE(formatAt(w.CopyText, 4).fontPointSize(), 50.0);
        QVERIFY(m_platform->dialogs.errors().isEmpty());

        QTest::keyClicks(edit, "x");
        QCOMPARE(m_platform->dialogs.errors(), QStringList{"'50x' is not a valid integer value"});
        // The refused entry changes nothing: the last valid size stays on the text.
        QCOMPARE(formatAt(w.CopyText, 0).fontPointSize(), 50.0);

        // Choosing an entry from the list applies it too.
        m_platform->dialogs.clear();
        w.ComboBox1->setCurrentIndex(w.ComboBox1->findText("12"));
        QCOMPARE(formatAt(w.CopyText, 0).fontPointSize(), 12.0);
        QVERIFY(m_platform->dialogs.errors().isEmpty());
    }

    void fontBoxNamesTheSelectionsFont() {
        auto window = openSample();
        MainWindowTestAccess& w = *window;
        select(w.Shortcut, "Alpha");
        w.EditButton->click();
        selectRange(w.CopyText, 0, 3);
        // Any installed family other than the current one.
        QString family;
        for (int i = 0; i < w.fontNameBoxShown()->count() && family.isEmpty(); ++i)
            if (w.fontNameBoxShown()->itemText(i) != w.fontNameBoxShown()->currentText())
                family = w.fontNameBoxShown()->itemText(i);
        if (family.isEmpty())
            SNIPDOCK_SKIP(QStringLiteral("only one font family installed"));
        w.fontNameBoxShown()->setCurrentFont(QFont(family));
        // Read back from the box, so the text is compared with the family the box settled on and
        // not with the name asked for.
        const QString chosen = w.fontNameBoxShown()->currentFont().family();
        QCOMPARE(formatAt(w.CopyText, 0).fontFamilies().toStringList(), QStringList{chosen});
        QVERIFY(!formatAt(w.CopyText, 3).fontFamilies().toStringList().contains(chosen));
        QVERIFY(w.CopyText->hasFocus());
    }

    // ---- Links ------------------------------------------------------------------------------------

    void linkClickOpensExactlyItsUrlOnce() {
        // The comma after the first link and the full stop after the second are there on purpose:
        // neither may end up in the opened address.
        const QString text = QStringLiteral("see https://example.org/a?b=1&c=2, or www.example.com.");
        writeBytes(copyIni(), QStringLiteral("[ShortcutItems]\r\nLinks=%1~~\r\n").arg(text).toUtf8());
        auto window = openWindow();
        MainWindowTestAccess& w = *window;
        select(w.Shortcut, "Links");
        QCOMPARE(EditorText::text(w.CopyText), text);

        // cursorRect() is the narrow caret in front of the character, in viewport coordinates.
        // Three pixels to its right the click lands on the character itself and not on the border
        // with the one before.
        const auto pointAt = [&](int position) {
            QTextCursor cursor(w.CopyText->document());
            cursor.setPosition(position);
            const QRect box = w.CopyText->cursorRect(cursor);
            return QPoint(box.right() + 3, box.center().y());
        };
        const auto click = [&](int position) {
            QTest::mouseClick(w.CopyText->viewport(), Qt::LeftButton, {}, pointAt(position));
        };

        click(static_cast<int>(text.indexOf("example.org") + 3));
        // Comparing the whole list proves both the address and that one click opened it just once.
        QCOMPARE(m_platform->shell.opened, QList<QUrl>{QUrl("https://example.org/a?b=1&c=2")});
        click(static_cast<int>(text.indexOf("www.") + 5));
        QCOMPARE(m_platform->shell.opened.size(), 2);
        QCOMPARE(m_platform->shell.opened.last(), QUrl("http://www.example.com"));
        // Plain words open nothing.
        click(1);
        QCOMPARE(m_platform->shell.opened.size(), 2);
        QVERIFY(m_platform->shell.started.isEmpty());
    }
};

QTEST_MAIN(TextCommandTests)
#include "tst_textcommands.moc"
