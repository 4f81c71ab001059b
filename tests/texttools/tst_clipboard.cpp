/*
 * Checks the copy, paste and delete commands of a text editor against the application's real
 * clipboard. Known text is placed on the clipboard first, so a test shows that nothing was copied
 * by finding that text still there. Where a command may report something, a ScopedPlatform is
 * created before the call and its recorded dialogs are read afterwards. Editor texts go in and out
 * through EditorText, which keeps a CR LF pair as it was set.
 */
#include "TestSupport.h"

#include "platform/Guard.h"
#include "platform/Scripted.h"
#include "texttools/ClipboardCommands.h"
#include "texttools/EditorText.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QMimeData>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// The clipboard belongs to the application object, so this works only once a QGuiApplication
// exists.
QClipboard* clipboard() {
    return QGuiApplication::clipboard();
}

// A failed check in here returns from this helper only. The test is marked as failed, but its
// calling function goes on.
void writeFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(bytes), bytes.size());
}

} // namespace

class ClipboardTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Qt Test calls this before each test function and again before each data row, so no row sees
    // what the previous one copied.
    void init() { clipboard()->setText(QStringLiteral("what was there before")); }

    void copyAllGivesHtmlAndPlainTextAndSelectsAll();
    void copyAllWithPictureGivesImageAndNoText();
    void copyAllWithUnreadablePictureCopiesNothing_data();
    void copyAllWithUnreadablePictureCopiesNothing();
    void copySelectedCopiesExactlyTheSelection();
    void pasteIsRefusedWhileReadOnly();
    void pasteReplacesSelectionWithRichText();
    void deleteAllOnlyInEditMode_data();
    void deleteAllOnlyInEditMode();
};

void ClipboardTest::copyAllGivesHtmlAndPlainTextAndSelectsAll() {
    QTextEdit editor;
    editor.setReadOnly(true); // a shortcut shown in Read Only Mode
    const QString text = QStringLiteral("Hello <you> & co_\r\nline two");
    EditorText::setText(&editor, text);
    // Only "Hello" becomes bold, then the caret is left at position 2 with nothing selected.
    // copyAll therefore has to cover the whole text by itself.
    selectRange(&editor, 0, 5);
    QTextCharFormat bold;
    bold.setFontWeight(QFont::Bold);
    editor.mergeCurrentCharFormat(bold);
    selectRange(&editor, 2, 2);

    copyAll(&editor);

    const QMimeData* copied = clipboard()->mimeData();
    QVERIFY(copied != nullptr);
    // The list is compared as a whole, so an extra format or another order fails too.
    QCOMPARE(copied->formats(), (QStringList{QStringLiteral("text/html"), QStringLiteral("text/plain")}));
    QCOMPARE(copied->text(), text);
    // The rich text carries the formatting and the text, escaped.
    QVERIFY(copied->html().contains(QStringLiteral("font-weight:700")));
    QVERIFY(copied->html().contains(QStringLiteral("&lt;you&gt; &amp; co_")));
    const QTextCursor cursor = editor.textCursor();
    QCOMPARE(cursor.selectionStart(), 0);
    // characterCount includes the closing paragraph mark. Here it is 17 characters, one break, 8
    // characters and that mark, 27 in all, so the selection must end at 26.
    QCOMPARE(cursor.selectionEnd(), editor.document()->characterCount() - 1);
    QCOMPARE(EditorText::text(&editor), text);
}

void ClipboardTest::copyAllWithPictureGivesImageAndNoText() {
    QTemporaryDir dir;
    QImage picture(3, 2, QImage::Format_RGB32);
    picture.fill(Qt::white);
    // One odd pixel in the far corner tells this picture from a blank or mirrored one. PNG is
    // lossless, so the colour can be compared exactly.
    picture.setPixel(2, 1, qRgb(200, 10, 20));
    const QString path = dir.filePath(QStringLiteral("logo.png"));
    QVERIFY(picture.save(path));
    QTextEdit editor;
    EditorText::setText(&editor, path); // an image shortcut's editor holds the file's path

    // guarded returns true when the call ends without an error and false when it reported one.
    QVERIFY(guarded([&] { copyAll(&editor, path); }));

    const QMimeData* copied = clipboard()->mimeData();
    QVERIFY(copied->hasImage());
    // The editor's text is the file's path, and it must not travel along with the picture.
    QVERIFY(!copied->hasText());
    QVERIFY(!copied->hasHtml());
    const QImage pasted = clipboard()->image();
    QCOMPARE(pasted.size(), QSize(3, 2));
    QCOMPARE(pasted.pixel(2, 1), qRgb(200, 10, 20));
}

void ClipboardTest::copyAllWithUnreadablePictureCopiesNothing_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<bool>("create");
    QTest::newRow("text file named .png") << QStringLiteral("note.png") << QByteArray("not a picture\n") << true;
    QTest::newRow("empty file") << QStringLiteral("empty.bmp") << QByteArray() << true;
    // The length 16 has to be given because the bytes contain zeros. Without it QByteArray would
    // stop at the first one and keep only 8 bytes.
    QTest::newRow("truncated PNG") << QStringLiteral("cut.png") << QByteArray("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16)
                                   << true;
    QTest::newRow("missing file") << QStringLiteral("gone.png") << QByteArray() << false;
}

void ClipboardTest::copyAllWithUnreadablePictureCopiesNothing() {
    QFETCH(QString, name);
    QFETCH(QByteArray, content);
    QFETCH(bool, create);
    ScopedPlatform platform;
    QTemporaryDir dir;
    const QString path = dir.filePath(name);
    if (create) {
        writeFile(path, content);
    }
    QTextEdit editor;

    QVERIFY(!guarded([&] { copyAll(&editor, path); }));

    QCOMPARE(platform.dialogs.errors().size(), 1);
    const QString message = platform.dialogs.errors().constFirst();
    // Only the start of the message is compared, up to the quoted path and "is not".
    QVERIFY2(message.startsWith(QStringLiteral("Nothing was copied: \"") + path + QStringLiteral("\" is not")),
             qPrintable(message));
    // Both the format list and the text must still be those set in init, so the failed copy did
    // not even clear the clipboard.
    QCOMPARE(clipboard()->mimeData()->formats(), QStringList{QStringLiteral("text/plain")});
    QCOMPARE(clipboard()->text(), QStringLiteral("what was there before"));
}

void ClipboardTest::copySelectedCopiesExactlyTheSelection() {
    QTextEdit editor;
    EditorText::setText(&editor, QStringLiteral("one two\r\nthree four"));
    // The break takes one position in the document, 7, so these are 7 positions. The copied text
    // has 8 characters because the break comes out as CR LF.
    selectRange(&editor, 4, 11); // "two", the break, "thr"
    copySelected(&editor);
    QCOMPARE(clipboard()->text(), QStringLiteral("two\r\nthr"));
    QVERIFY(clipboard()->mimeData()->hasHtml());

    // Nothing selected: nothing copied.
    clipboard()->setText(QStringLiteral("kept"));
    selectRange(&editor, 3, 3);
    copySelected(&editor);
    QCOMPARE(clipboard()->text(), QStringLiteral("kept"));

    selectAll(&editor);
    copySelected(&editor);
    QCOMPARE(clipboard()->text(), QStringLiteral("one two\r\nthree four"));
}

void ClipboardTest::pasteIsRefusedWhileReadOnly() {
    ScopedPlatform platform;
    QTextEdit editor;
    EditorText::setText(&editor, QStringLiteral("stays"));
    editor.setReadOnly(true);
    clipboard()->setText(QStringLiteral("pasted"));
    // The whole text is selected, so a paste that went through would replace all of it. The
    // refusal is silent: no dialog is recorded.
    selectRange(&editor, 0, 5);
    paste(&editor);
    QCOMPARE(EditorText::text(&editor), QStringLiteral("stays"));
    QVERIFY(platform.dialogs.records.isEmpty());
}

void ClipboardTest::pasteReplacesSelectionWithRichText() {
    QTextEdit editor;
    EditorText::setText(&editor, QStringLiteral("AABBCC"));
    auto* data = new QMimeData;
    data->setHtml(QStringLiteral("<b>bold</b>"));
    data->setText(QStringLiteral("bold"));
    // The clipboard takes ownership of the data, so it is not deleted here.
    clipboard()->setMimeData(data);
    selectRange(&editor, 2, 4);

    paste(&editor);

    QCOMPARE(EditorText::text(&editor), QStringLiteral("AAboldCC"));
    // Position 3 is the "o" of the pasted word and position 0 an "A" from before, so the bold came
    // with the paste and did not spread.
    QVERIFY(formatAt(&editor, 3).font().bold());
    QVERIFY(!formatAt(&editor, 0).font().bold());
}

// The flag handed to deleteAll decides. The editor itself stays editable in both rows.
void ClipboardTest::deleteAllOnlyInEditMode_data() {
    QTest::addColumn<bool>("editMode");
    QTest::addColumn<QString>("textAfter");
    QTest::addColumn<QStringList>("messages");
    QTest::newRow("edit mode") << true << QString() << QStringList();
    QTest::newRow("read only") << false << QStringLiteral("line one\r\nline two")
                               << QStringList{QStringLiteral("Can Not Delete.  You are Not In Edit Mode.")};
}

void ClipboardTest::deleteAllOnlyInEditMode() {
    QFETCH(bool, editMode);
    QFETCH(QString, textAfter);
    QFETCH(QStringList, messages);
    ScopedPlatform platform;
    QTextEdit editor;
    EditorText::setText(&editor, QStringLiteral("line one\r\nline two"));
    deleteAll(&editor, editMode);
    QCOMPARE(EditorText::text(&editor), textAfter);
    // toPlainText gives each break as a single "\n", so the expected text is converted first, on a
    // copy because replace changes the string in place.
    QCOMPARE(editor.toPlainText(), QString(textAfter).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
    QCOMPARE(platform.dialogs.messages(), messages);
}

int runClipboardTests(int argc, char** argv) {
    ClipboardTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_clipboard.moc"
