// Fill-ins in the window: on its copy paths (Copy All, the one-action copy of a row, Decrypt and
// Copy, the quick picker and the command line's --copy with --set and --ask in quick access), with
// the real fill-in window and the real (offscreen) clipboard: what each path asks, what it copies,
// what it says about fill-ins left as typed, and what using a snippet leaves untouched; and
// "Insert Fill-in" while editing.

#include "CopyPathSupport.h"
#include "MainWindowTestAccess.h"
#include "WindowTestSupport.h"
#include "alerts/AlertPresenter.h"
#include "alerts/DesktopAlertPopup.h"
#include "app/CommandLine.h"
#include "app/QuickAccess.h"
#include "app/QuickPicker.h"
#include "app/ReminderAlertActions.h"
#include "fillins/FillInForm.h"
#include "fillins/FillInMarks.h"
#include "fillins/FillInWindow.h"
#include "store/UserSettings.h"
#include "texttools/ClipboardWriter.h"
#include "texttools/EditorText.h"
#include "texttools/EnDeCrypt.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QMimeData>
#include <QPushButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTest>
#include <QTextCursor>

#include <functional>

namespace {

const QString kReply = QStringLiteral("Reply");
const QString kSecretText = QStringLiteral("PIN for {{input:Customer name}}: 4711");

QString fixture() {
    return copyIniWith(
        {
            // The same label in the shortcut it takes in is one field; the caret mark is no text.
            QStringLiteral("Reply=Dear {{input:Customer name}},^{{choice:Greeting|Hi|Hello}} from "
                           "{{snippet:Signature}}{{cursor}}.~~"),
            QStringLiteral("Signature=the {{input:customer NAME}} desk~~"),
            QStringLiteral("Typo=On {{dat}} ask {{snippet:Nobody}}~~"),
            QStringLiteral("Loop=Again {{snippet:Loop}}~~"),
            QStringLiteral("Secret=") + EnDeCrypt(kSecretText) + QStringLiteral("~~"),
        },
        {QStringLiteral("Call=Call {{input:Customer name}} on {{date:dddd}} at {{snippet:Signature}}~3/2/2026 "
                        "9:00:00 AM~")});
}

const QString kFilled = QStringLiteral("Dear ACME,\nHello from the ACME desk.");

// The fill-in window on screen, if one is.
FillInWindow* fillInWindow() {
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (auto* window = qobject_cast<FillInWindow*>(widget); window != nullptr && window->isVisible())
            return window;
    }
    return nullptr;
}

// Answers the fill-in window as a user does: the name typed over what was there, the greeting
// chosen (where there is one), Enter.
void answer(const QString& name, int greeting = -1) {
    QTRY_VERIFY(fillInWindow() != nullptr);
    FillInWindow* window = fillInWindow();
    auto* line = window->findChild<QLineEdit*>(QStringLiteral("FillInField0"));
    QVERIFY(line != nullptr);
    line->selectAll();
    QTest::keyClicks(line, name);
    if (greeting >= 0)
        window->findChild<QComboBox*>(QStringLiteral("FillInField1"))->setCurrentIndex(greeting);
    QTest::keyClick(line, Qt::Key_Return);
    QTRY_VERIFY(fillInWindow() == nullptr);
}

void cancel() {
    QTRY_VERIFY(fillInWindow() != nullptr);
    // Pressed once the window has come up in front; until then the key is the main window's.
    QVERIFY(QTest::qWaitForWindowActive(fillInWindow()));
    QTest::keyClick(fillInWindow(), Qt::Key_Escape);
    QTRY_VERIFY(fillInWindow() == nullptr);
}

QByteArray request(const QJsonObject& object) {
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

} // namespace

class FillInCopyTests : public WindowTest {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_config;
    std::unique_ptr<MainWindowTestAccess> m_window;
    std::unique_ptr<QuickAccess> m_access;

    void pick(const QString& name) { pickIn(*m_access, name); }

    CommandLine::Reply serve(const QJsonObject& object) {
        return CommandLine::decodeReply(m_access->serve(request(object))).value();
    }

    CommandLine::Reply copyFromCommandLine(const QString& name, const QJsonObject& values, bool ask = false) {
        QJsonObject object{{"command", "copy"}, {"name", name}, {"values", values}};
        if (ask)
            object.insert("ask", true);
        return serve(object);
    }

    void markClipboard() { QGuiApplication::clipboard()->setText(QStringLiteral("marker")); }

private Q_SLOTS:
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }

    void init() {
        // The values last filled in, in settings of each test's own.
        m_config = std::make_unique<QTemporaryDir>();
        qputenv("SNIPDOCK_CONFIG_DIR", m_config->path().toUtf8());
        startFixture();
        writeBytes(copyIni(), fixture().toUtf8());
        m_window = openWindow();
        m_access = std::make_unique<QuickAccess>(*m_window);
        markClipboard();
    }

    void cleanup() {
        while (FillInWindow* left = fillInWindow())
            left->reject();
        ClipboardWriter::setBackend(nullptr);
        m_access.reset();
        m_window.reset();
        endFixture();
        m_config.reset();
    }

    // Each path asks in the fill-in window (the command line with --ask, or takes --set) and
    // puts the same clipboard; the window's paths start with what was filled in last.
    void everyPathAsksAndCopiesTheSame() {
        MainWindowTestAccess& w = *m_window;
        QSignalSpy copiedFromList(m_window.get(), &MainWindow::copiedFromList);
        QSignalSpy picked(m_access->picker(), &QuickPicker::picked);
        auto* search = w.control<QLineEdit>("SearchField");
        const QList<std::pair<const char*, std::function<void()>>> paths{
            {"Copy All",
             [&] {
                 select(w.Shortcut, kReply);
                 w.CopyButton->click();
                 answer(QStringLiteral("ACME"), 1);
             }},
            {"one-action copy",
             [&] {
                 doubleClickRow(w.Shortcut, kReply);
                 QCOMPARE(copiedFromList.size(), 0); // not before the window is answered
                 answer(QStringLiteral("ACME"), 1);
                 QCOMPARE(copiedFromList.size(), 1);
             }},
            {"Enter in the search",
             [&] {
                 search->setText(QStringLiteral("reply"));
                 QTest::keyClick(search, Qt::Key_Return);
                 answer(QStringLiteral("ACME"), 1);
                 search->clear();
             }},
            {"Enter in the search during another item's edit",
             [&] {
                 select(w.Shortcut, QStringLiteral("Typo"));
                 w.EditButton->click();
                 const QString edited = EditorText::text(w.CopyText);
                 search->setText(QStringLiteral("dear"));
                 QTest::keyClick(search, Qt::Key_Return);
                 answer(QStringLiteral("ACME"), 1);
                 // Copied as stored; the edit goes on with the item it had.
                 QVERIFY(w.SaveButton->isVisible());
                 QCOMPARE(EditorText::text(w.CopyText), edited);
                 search->clear();
                 w.CancelButton->click();
             }},
            {"quick picker",
             [&] {
                 pick(kReply);
                 QVERIFY(!m_access->picker()->isVisible()); // the fill-in window took its place
                 answer(QStringLiteral("ACME"), 1);
                 QCOMPARE(picked.size(), 1);
                 // The caret goes back before the full stop.
                 QCOMPARE(picked.at(0).at(1).toInt(), 1);
             }},
            {"--copy --set",
             [&] {
                 const CommandLine::Reply reply =
                     copyFromCommandLine("reply", {{"Customer name", "ACME"}, {"greeting", "hello"}});
                 QCOMPARE(reply.exitCode, 0);
                 QCOMPARE(reply.err, QString());
             }},
            {"--copy --ask",
             [&] {
                 const CommandLine::Reply asked = copyFromCommandLine(kReply, {{"Customer name", "ACME"}}, true);
                 QVERIFY(!asked.pending.isEmpty());
                 // The window starts with the value given; only the greeting is chosen.
                 QTRY_VERIFY(fillInWindow() != nullptr);
                 QCOMPARE(fillInWindow()->values().value("Customer name"), QStringLiteral("ACME"));
                 const QJsonObject again{{"command", "asked"}, {"id", asked.pending}};
                 QCOMPARE(serve(again).pending, asked.pending);
                 answer(QStringLiteral("ACME"), 1);
                 const CommandLine::Reply reply = serve(again);
                 QCOMPARE(reply.pending, QString());
                 QCOMPARE(reply.exitCode, 0);
                 // Collected once.
                 QCOMPARE(serve(again).exitCode, CommandLine::Failed);
             }},
        };
        QList<std::pair<const char*, Copied>> results;
        for (const auto& [path, copy] : paths) {
            markClipboard();
            copy();
            results.append({path, clipboardNow()});
        }
        const Copied& first = results.constFirst().second;
        QCOMPARE(first.plain, kFilled);
        QVERIFY2(first.html.contains(QStringLiteral("<p style=\"margin:0;\">Dear ACME,</p><p style=\"margin:0;\">Hello "
                                                    "from the ACME desk.</p>")),
                 qPrintable(first.html));
        for (const auto& [path, copied] : results) {
            QVERIFY2(copied.plain == first.plain, qPrintable(QStringLiteral("%1: %2").arg(path, copied.plain)));
            QVERIFY2(copied.html == first.html, path);
        }

        // What was filled in last comes back in the window, for this shortcut only.
        select(w.Shortcut, kReply);
        w.CopyButton->click();
        QTRY_VERIFY(fillInWindow() != nullptr);
        QCOMPARE(fillInWindow()->values(), (QMap<QString, QString>{{"Customer name", "ACME"}, {"Greeting", "Hello"}}));
        fillInWindow()->reject();
    }

    // Escape copies nothing on any path, and the one-action copy does not count as done.
    void escapeCopiesNothing() {
        MainWindowTestAccess& w = *m_window;
        QSignalSpy copiedFromList(m_window.get(), &MainWindow::copiedFromList);
        QSignalSpy picked(m_access->picker(), &QuickPicker::picked);
        QSignalSpy dismissed(m_access->picker(), &QuickPicker::dismissed);

        select(w.Shortcut, kReply);
        w.CopyButton->click();
        cancel();
        doubleClickRow(w.Shortcut, kReply);
        cancel();
        pick(kReply);
        cancel();
        const CommandLine::Reply asked = copyFromCommandLine(kReply, {}, true);
        cancel();
        const CommandLine::Reply reply = serve({{"command", "asked"}, {"id", asked.pending}});
        QCOMPARE(reply.exitCode, CommandLine::Failed);
        QVERIFY2(reply.err.contains(QStringLiteral("cancelled")), qPrintable(reply.err));

        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("marker"));
        QCOMPARE(copiedFromList.size(), 0);
        QCOMPARE(picked.size(), 0);
        QCOMPARE(dismissed.size(), 1);
        QVERIFY(m_platform->dialogs.records.isEmpty());
    }

    // Without --ask, a fill-in without a value ends with 2 and the labels, and copies nothing; so
    // does a choice that is not offered.
    void theCommandLineNamesWhatIsMissing() {
        const CommandLine::Reply none = copyFromCommandLine(kReply, {});
        QCOMPARE(none.exitCode, CommandLine::NoSuchName);
        QVERIFY2(none.err.startsWith(QStringLiteral("snipdock: nothing was copied: \u201CReply\u201D has fill-ins "
                                                    "without a value")),
                 qPrintable(none.err));
        QVERIFY2(none.err.endsWith(QStringLiteral(":\nCustomer name\nGreeting")), qPrintable(none.err));

        const CommandLine::Reply some = copyFromCommandLine(kReply, {{"customer name", "ACME"}});
        QCOMPARE(some.exitCode, CommandLine::NoSuchName);
        QVERIFY2(some.err.endsWith(QStringLiteral(":\nGreeting")), qPrintable(some.err));

        const CommandLine::Reply wrong = copyFromCommandLine(kReply, {{"Customer name", "ACME"}, {"Greeting", "Yo"}});
        QCOMPARE(wrong.exitCode, CommandLine::Failed);
        QCOMPARE(wrong.err, QStringLiteral("snipdock: Nothing was copied. \u201CYo\u201D is none of the choices for "
                                           "\u201CGreeting\u201D: Hi, Hello."));
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("marker"));
        QVERIFY(fillInWindow() == nullptr);
    }

    // Fill-ins left as typed are copied as typed and named: in a line under the editor, on the
    // command line's stderr; a copy without any clears the line.
    void unknownFillInsAreNamed() {
        MainWindowTestAccess& w = *m_window;
        auto* line = w.control<QLabel>("FillInLine");
        select(w.Shortcut, QStringLiteral("Typo"));
        QVERIFY(!line->isVisible());
        w.CopyButton->click();
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("On {{dat}} ask {{snippet:Nobody}}"));
        const QString notice = QStringLiteral("Not filled in, left as typed: {{dat}}, {{snippet:Nobody}}");
        QVERIFY(line->isVisible());
        QCOMPARE(line->text(), notice);
        // A line, not a box.
        QVERIFY(m_platform->dialogs.records.isEmpty());
        select(w.Shortcut, QStringLiteral("Signature"));
        QVERIFY(!line->isVisible());

        const CommandLine::Reply reply = copyFromCommandLine(QStringLiteral("Typo"), {});
        QCOMPARE(reply.exitCode, 0);
        QCOMPARE(reply.err, QStringLiteral("snipdock: ") + notice);
    }

    // Shortcuts that take each other in are refused, with the chain named, on every path.
    void aLoopIsRefused() {
        MainWindowTestAccess& w = *m_window;
        const QString refusal =
            QStringLiteral("Nothing was copied. The shortcuts take each other in without end: Loop \u2192 Loop.");
        select(w.Shortcut, QStringLiteral("Loop"));
        w.CopyButton->click();
        QCOMPARE(m_platform->dialogs.errors(), QStringList{refusal});
        pick(QStringLiteral("Loop"));
        QCOMPARE(m_access->picker()->findChild<QLabel*>(QStringLiteral("PickerStatus"))->text(), refusal);
        QVERIFY(m_access->picker()->isVisible());
        m_access->picker()->hide();
        const CommandLine::Reply reply = copyFromCommandLine(QStringLiteral("Loop"), {});
        QCOMPARE(reply.exitCode, CommandLine::Failed);
        QCOMPARE(reply.err, QStringLiteral("snipdock: ") + refusal);
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("marker"));
    }

    // A scrambled text is copied as it stands by Copy All and filled in by Decrypt and Copy, once
    // readable; the editor shows it scrambled all along, also when the copy fails.
    void aScrambledTextIsFilledInOnlyOnceReadable() {
        MainWindowTestAccess& w = *m_window;
        const QString scrambled = EnDeCrypt(kSecretText);
        select(w.Shortcut, QStringLiteral("Secret"));
        w.CopyButton->click();
        QVERIFY(fillInWindow() == nullptr);
        QCOMPARE(QGuiApplication::clipboard()->text(), scrambled);

        w.DecryptandCopy2->trigger();
        QCOMPARE(EditorText::text(w.CopyText), scrambled);
        answer(QStringLiteral("ACME"));
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("PIN for ACME: 4711"));
        QCOMPARE(EditorText::text(w.CopyText), scrambled);

        // A loop found in the readable text: the error, and the text scrambled again on screen.
        QVERIFY(w.EditButton->isEnabled());
        w.EditButton->click();
        EditorText::setText(w.CopyText, EnDeCrypt(QStringLiteral("Me {{snippet:Loop}}")));
        m_platform->dialogs.clear();
        w.DecryptandCopy2->trigger();
        QCOMPARE(m_platform->dialogs.errors().size(), 1);
        QCOMPARE(EditorText::text(w.CopyText), EnDeCrypt(QStringLiteral("Me {{snippet:Loop}}")));

        // So with a clipboard that refuses (left readable, the next Save would store it so).
        EditorText::setText(w.CopyText, EnDeCrypt(QStringLiteral("Open sesame")));
        RefusingClipboard refusing;
        ClipboardWriter::setBackend(&refusing);
        m_platform->dialogs.clear();
        w.DecryptandCopy2->trigger();
        QCOMPARE(refusing.offers, 1);
        QCOMPARE(m_platform->dialogs.errors().size(), 1);
        QCOMPARE(EditorText::text(w.CopyText), EnDeCrypt(QStringLiteral("Open sesame")));
    }

    // A formatted text keeps its formatting around the value; the stored text stays as it was,
    // on screen and in the file, and the search goes on matching it.
    void usingASnippetChangesNothingStored() {
        MainWindowTestAccess& w = *m_window;
        const QByteArray before = readBytes(copyIni());
        select(w.Shortcut, kReply);
        w.EditButton->click();
        const QString stored = EditorText::text(w.CopyText);
        const qsizetype at = w.CopyText->document()->toRawText().indexOf(QStringLiteral("{{input:Customer name}}"));
        QTextCursor cursor(w.CopyText->document());
        cursor.setPosition(int(at));
        cursor.setPosition(int(at + 23), QTextCursor::KeepAnchor);
        QTextCharFormat italic;
        italic.setFontItalic(true);
        cursor.mergeCharFormat(italic);
        w.CopyButton->click();
        answer(QStringLiteral("R&D <b>"), 0);
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("Dear R&D <b>,\nHi from the R&D <b> desk."));
        const QString html = QGuiApplication::clipboard()->mimeData()->html();
        QVERIFY2(html.contains(QStringLiteral("Dear <span style=\"font-style:italic;\">R&amp;D &lt;b&gt;</span>,")),
                 qPrintable(html));
        QCOMPARE(EditorText::text(w.CopyText), stored);
        w.CancelButton->click();
        QCOMPARE(readBytes(copyIni()), before);

        auto* search = w.control<QLineEdit>("SearchField");
        const std::pair<const char*, QStringList> searches[] = {
            {"customer name", {kReply, QStringLiteral("Signature")}},
            {"ACME", {}},
            {"R&D", {}},
        };
        for (const auto& [query, found] : searches) {
            search->clear();
            search->setText(QString::fromLatin1(query));
            QCOMPARE(shownRows(w.Shortcut).join(","), found.join(","));
        }
    }

    // A reminder's text is filled in when its alert shows, inputs left as typed since nobody is
    // asked there; copied, it asks as a shortcut does.
    void aReminderIsFilledInWhenItsAlertShowsAndWhenCopied() {
        MainWindowTestAccess& w = *m_window;
        w.Timer1->stop();
        const ReminderAlerts alerts(w, m_dir->path());
        w.checkDue();
        const QList<DesktopAlertPopup*> shown = alerts.presenter().alertsOf(QStringLiteral("Call"));
        QVERIFY(!shown.isEmpty());
        // 2 March 2026, the scripted clock's day, is a Monday.
        QCOMPARE(shown.constLast()->messageText(),
                 QStringLiteral("Call {{input:Customer name}} on Monday at the {{input:customer NAME}} desk"));

        select(w.Reminder, QStringLiteral("Call"));
        w.CopyButton->click();
        answer(QStringLiteral("ACME"));
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("Call ACME on Monday at the ACME desk"));
        for (DesktopAlertPopup* popup : alerts.presenter().openAlerts())
            popup->closeNow();
    }

    // "Insert Fill-in" writes at the caret while editing, through its short form or at once; read,
    // the text takes none. Save stores the fill-in as written, and it is drawn as one.
    void insertFillInWritesAtTheCaretWhileEditing() {
        MainWindowTestAccess& w = *m_window;
        auto* menu = w.control<QMenu>("InsertFillIn");
        QVERIFY(w.PopupMenu1->actions().contains(menu->menuAction()));
        select(w.Shortcut, QStringLiteral("Signature"));
        Q_EMIT w.PopupMenu1->aboutToShow();
        QVERIFY(!menu->isEnabled());

        w.EditButton->click();
        Q_EMIT w.PopupMenu1->aboutToShow();
        QVERIFY(menu->isEnabled());
        QTextCursor caret = w.CopyText->textCursor();
        caret.setPosition(4); // after "the "
        w.CopyText->setTextCursor(caret);
        QSignalSpy loaded(&w, &MainWindow::loaded);
        w.control<QAction>("InsertFillInDate")->trigger();
        FillInForm* form = nullptr;
        QTRY_VERIFY((form = qobject_cast<FillInForm*>(QApplication::activeModalWidget())) != nullptr);
        QVERIFY(QTest::qWaitForWindowActive(form));
        form->findChild<QSpinBox*>(QStringLiteral("FillInFormOffset"))->setValue(14);
        form->findChild<QPushButton*>(QStringLiteral("FillInFormInsert"))->click();
        QCOMPARE(EditorText::text(w.CopyText), QStringLiteral("the {{date+14d}}{{input:customer NAME}} desk"));
        // The window active again (as a window manager makes it) goes on with the edit: copy.ini
        // is not loaded again, as it is when another window of the program's own hands back.
        w.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        QCOMPARE(loaded.size(), 0);
        QCOMPARE(selectedText(w.Shortcut), QStringLiteral("Signature"));
        QVERIFY(w.editMode);
        w.control<QAction>("InsertFillInUser")->trigger();
        QCOMPARE(EditorText::text(w.CopyText), QStringLiteral("the {{date+14d}}{{user}}{{input:customer NAME}} desk"));
        // A form cancelled writes nothing.
        w.control<QAction>("InsertFillInInput")->trigger();
        QTRY_VERIFY((form = qobject_cast<FillInForm*>(QApplication::activeModalWidget())) != nullptr);
        form->reject();
        QTRY_COMPARE(FillInMarks::attach(w.CopyText)->marks().size(), 3);

        w.SaveButton->click();
        QVERIFY(readBytes(copyIni()).contains("Signature=the {{date+14d}}{{user}}{{input:customer NAME}} desk~~"));
    }
};

QTEST_MAIN(FillInCopyTests)
#include "tst_fillincopy.moc"
