// What a user sees of the main window: the first start like every later one, due marks and the
// due line, reminders that cannot be read, the column widths, the exit question, Copy All's rich
// text and what a screen reader is told. Driven through the real (offscreen) window.

#include "MainWindowTestAccess.h"
#include "WindowTestSupport.h"
#include "platform/QtDialogs.h"
#include "platform/Scripted.h"
#include "reminders/DueCheck.h"
#include "store/IniFile.h"
#include "texttools/EditorText.h"

#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QLocale>
#include <QMessageBox>
#include <QMimeData>
#include <QRegularExpression>
#include <QTest>
#include <QTextCursor>
#include <QTimer>

namespace {

void writeText(const QString& path, const QString& text) {
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(text.toUtf8());
}

QString spokenName(QObject* object) {
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(object);
    return face != nullptr ? face->text(QAccessible::Name) : QStringLiteral("<none>");
}

// What the due check hands over, in order.
class RecordingTarget : public DueAlertTarget {
public:
    void setAlertHeader(const QString& header) override { m_header = header; }
    void clearAlertMessage() override {}
    void setAlertMessage(const QString& message) override {
        if (!message.isEmpty())
            alerts << m_header + QStringLiteral(": ") + message;
    }
    QStringList alerts;

private:
    QString m_header;
};

// One style value of the first element whose style attribute holds it, e.g. "font-size".
QString styleValue(const QString& html, const QString& element, const QString& property) {
    const QRegularExpression pattern(QStringLiteral("<%1[^>]*style=\"([^\"]*)\"").arg(element));
    const QRegularExpressionMatch match = pattern.match(html);
    const QRegularExpression value(QStringLiteral("%1:\\s*([^;]+);").arg(property));
    return value.match(match.captured(1)).captured(1).trimmed();
}

} // namespace

class WindowFaultTests : public WindowTest {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }
    void init() { startFixture(); }
    void cleanup() { endFixture(); }

    // The stored default size (18 pt) from the first start on, and the size box says so during Add.
    void firstStartShowsTheStoredDefaults() {
        QList<QList<int>> sizes;
        for (int start = 0; start < 2; ++start) {
            auto window = openWindow();
            QVERIFY(QFile::exists(copyIni()));
            sizes << QList<int>{window->CopyText->font().pointSize(), window->Shortcut->font().pointSize(),
                                window->ShortcutName->font().pointSize()};
            window->Reminder1->trigger();
            QVERIFY(window->Panel18->isVisible());
            QCOMPARE(window->ComboBox1->currentText(), QStringLiteral("18"));
            window->CancelButton->click();
            QVERIFY(window->close());
        }
        QCOMPARE(sizes.at(0), (QList<int>{18, 18, 18}));
        QCOMPARE(sizes.at(1), sizes.at(0));
    }

    // A reminder written gets the mark of its due at once: new, or saved again with another due.
    void savedReminderTakesTheMarkOfItsDue_data() {
        QTest::addColumn<QDate>("date");
        QTest::addColumn<QTime>("time");
        QTest::addColumn<bool>("due");
        // The clock stands at 3/2/2026 9:00 AM.
        QTest::newRow("2027") << QDate(2027, 1, 24) << QTime(9, 30) << false;
        QTest::newRow("a minute ago") << QDate(2026, 3, 2) << QTime(8, 59) << true;
        QTest::newRow("exactly now") << QDate(2026, 3, 2) << QTime(9, 0) << true;
        QTest::newRow("in a minute") << QDate(2026, 3, 2) << QTime(9, 1) << false;
    }
    void savedReminderTakesTheMarkOfItsDue() {
        QFETCH(QDate, date);
        QFETCH(QTime, time);
        QFETCH(bool, due);
        writeText(copyIni(), "[Reminder]\nOld=t~1/1/2020 9:00:00 AM~\n");
        auto window = openWindow();
        window->Reminder1->trigger();
        window->ShortcutName->setText(QStringLiteral("New"));
        EditorText::setText(window->CopyText, QStringLiteral("text"));
        window->Expire->setDate(date);
        window->ExpTime->setTime(time);
        window->SaveButton->click();
        QCOMPARE(rows(window->Reminder), (QStringList{"Old", "New"}));
        QCOMPARE(window->reminderRowDue(1), due);

        // Saved again: the row that is already there changes its mark.
        select(window->Reminder, "Old");
        QVERIFY(window->reminderRowDue(0));
        window->EditButton->click();
        window->Expire->setDate(date);
        window->ExpTime->setTime(time);
        window->SaveButton->click();
        QVERIFY(m_platform->dialogs.errors().isEmpty());
        QCOMPARE(window->reminderRowDue(0), due);
    }

    // In Read Only Mode a reminder tells its due and recurrence in one line, in the user's formats.
    void dueLineInReadOnlyMode_data() {
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("line");
        QTest::newRow("once") << "t~1/24/2027 9:30:00 AM~"
                              << "Due 1/24/2027 9:30:00 AM";
        QTest::newRow("date only") << "t~1/24/2027 00:00~"
                                   << "Due 1/24/2027";
        QTest::newRow("two weekdays") << "t~1/24/2027 9:30:00 AM~Daily~Tuesday~Thursday~"
                                      << "Due 1/24/2027 9:30:00 AM, weekly on Tuesday and Thursday";
        QTest::newRow("three weekdays") << "t~1/25/2027 8:00 AM~Daily~Monday~Wednesday~Friday~"
                                        << "Due 1/25/2027 8:00:00 AM, weekly on Monday, Wednesday and Friday";
        QTest::newRow("one weekday") << "t~1/25/2027 8:00:00 AM~Daily~Monday~"
                                     << "Due 1/25/2027 8:00:00 AM, weekly on Monday";
        QTest::newRow("weekly without a day") << "t~1/25/2027 8:00:00 AM~Daily~"
                                              << "Due 1/25/2027 8:00:00 AM";
        QTest::newRow("monthly") << "t~1/31/2027 9:00:00 AM~Monthly~~"
                                 << "Due 1/31/2027 9:00:00 AM, monthly";
        QTest::newRow("yearly") << "t~2/29/2028 00:00~Yearly~~"
                                << "Due 2/29/2028, yearly";
        QTest::newRow("as the original wrote it") << "t~1/24/2027 9:30 PM~"
                                                  << "Due 1/24/2027 9:30:00 PM";
    }
    void dueLineInReadOnlyMode() {
        QFETCH(QString, value);
        QFETCH(QString, line);
        writeText(copyIni(), "[ShortcutItems]\nNote=x~~\n[Reminder]\nR=" + value + "\n");
        auto window = openWindow();
        auto* dueLine = window->control<QLabel>("DueLine");
        QVERIFY(!dueLine->isVisible());
        select(window->Reminder, "R");
        QVERIFY(dueLine->isVisible());
        QCOMPARE(dueLine->text(), line);
        // Gone while editing and for a shortcut (Cancel shows the first one), back with the reminder.
        window->EditButton->click();
        QVERIFY(!dueLine->isVisible());
        window->CancelButton->click();
        QCOMPARE(window->ShortcutName->text(), QStringLiteral("Note"));
        QVERIFY(!dueLine->isVisible());
        select(window->Reminder, "R");
        QVERIFY(dueLine->isVisible());
        QCOMPARE(dueLine->text(), line);
    }

    // A reminder whose due cannot be read is named; the others load and alert; its line stays.
    void unreadableDueIsNamedAndTheOthersStillWork() {
        const QString file = "[ShortcutItems]\nb=x~~\na=y~~\n[Reminder]\nGood=Call~3/1/2026 9:00:00 AM~\n"
                             "Bad=t~garbage~\nEmpty=t~~\nLater=Soon~3/3/2026 9:00:00 AM~\n";
        writeText(copyIni(), file);
        RecordingTarget target;
        auto window = openWindow();
        window->setAlertPresenter(&target);
        QCOMPARE(m_platform->dialogs.errors(), QStringList{"'garbage' is not a valid date and time\nReminder: Bad\n\n"
                                                           "'' is not a valid date and time\nReminder: Empty"});
        QCOMPARE(rows(window->Shortcut), (QStringList{"a", "b"}));
        QCOMPARE(rows(window->Reminder), (QStringList{"Good", "Later"}));
        QCOMPARE(window->hintHidePause(), 10000);
        window->checkDue();
        QCOMPARE(target.alerts, QStringList{"Good: Call"});
        QVERIFY(window->close());
        const QString written = QString::fromUtf8(readBytes(copyIni()));
        QVERIFY(written.contains("\nBad=t~garbage~\n"));
        QVERIFY(written.contains("\nEmpty=t~~\n"));
        window->setAlertPresenter(nullptr);
    }

    // The left column keeps its width whether reminder rows come, go or fill the list.
    void leftColumnKeepsItsWidthAsRowsComeAndGo() {
        writeText(copyIni(), "[Placement]\nShortcut_View=289\n[ShortcutItems]\nNote=x~~\n");
        auto window = openWindow();
        QTest::qWait(50);
        QCOMPARE(window->Panel2->width(), 289);
        for (int i = 0; i < 30; ++i)
            IniFile(copyIni()).writeString("Reminder", QStringLiteral("Reminder with a long name %1").arg(i),
                                           "t~3/1/2027 9:00:00 AM~");
        window->loadOrCreateStore();
        QTest::qWait(50);
        QCOMPARE(rows(window->Reminder).size(), 30);
        QCOMPARE(window->Panel2->width(), 289);
        window->Reminder1->trigger();
        window->ShortcutName->setText(QStringLiteral("One more"));
        window->Expire->setDate(QDate(2027, 1, 1));
        window->SaveButton->click();
        QTest::qWait(50);
        QCOMPARE(window->Panel2->width(), 289);
        // The name, due and recurrence rows showing on the right take no width from the left.
        select(window->Reminder, "One more");
        window->EditButton->click();
        QVERIFY(window->Panel11->isVisible());
        QTest::qWait(50);
        QCOMPARE(window->Panel2->width(), 289);
        window->CancelButton->click();
        window->Reminder1->trigger();
        QTest::qWait(50);
        QCOMPARE(window->Panel2->width(), 289);
        window->CancelButton->click();
        writeText(copyIni(), "[Placement]\nShortcut_View=289\n[ShortcutItems]\nNote=x~~\n");
        window->loadOrCreateStore();
        QTest::qWait(50);
        QCOMPARE(rows(window->Reminder).size(), 0);
        QCOMPARE(window->Panel2->width(), 289);
    }

    // The real question box: "Exit without Saving?" under the information icon; No keeps the window.
    void exitQuestionCarriesTheInformationIcon() {
        QtDialogs real;
        Platform::install(&real, &m_platform->clock, &m_platform->sound, &m_platform->shell);
        auto window = openWindow();
        window->ext1->trigger();
        QMessageBox::Icon icon = QMessageBox::NoIcon;
        QString text;
        QTimer::singleShot(0, window.get(), [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            QVERIFY(box != nullptr);
            icon = box->icon();
            text = box->text();
            box->button(QMessageBox::No)->click();
        });
        QVERIFY(!window->close());
        Platform::install(&m_platform->dialogs, &m_platform->clock, &m_platform->sound, &m_platform->shell);
        QCOMPARE(text, QStringLiteral("Exit without Saving?"));
        QCOMPARE(icon, QMessageBox::Information);
        QVERIFY(window->isVisible());
        QVERIFY(window->addPending);
    }

    // Copy All and Copy Selected carry the editor's base font and each span's own formatting, its
    // size relative to the base one (14 pt on 12 pt).
    void copiedRichTextCarriesTheBaseFontAndSpans() {
        writeText(copyIni(), "[Placement]\nFont=DejaVu Serif\nFontSize=12\n[ShortcutItems]\nNote=Hello big world~~\n");
        auto window = openWindow();
        select(window->Shortcut, "Note");
        window->EditButton->click();
        QTextCursor cursor(window->CopyText->document());
        cursor.setPosition(6);
        cursor.setPosition(9, QTextCursor::KeepAnchor);
        window->CopyText->setTextCursor(cursor);
        window->ComboBox1->setEditText(QStringLiteral("14"));
        window->CopyButton->click();
        const QString all = QGuiApplication::clipboard()->mimeData()->html();
        QCOMPARE(styleValue(all, "body", "font-family"), QStringLiteral("'DejaVu Serif'"));
        QCOMPARE(styleValue(all, "body", "font-size"), QStringLiteral("12pt"));
        QCOMPARE(styleValue(all, "body", "font-weight"), QStringLiteral("700"));
        QCOMPARE(styleValue(all, "span", "font-size"), QStringLiteral("1.167em"));
        QVERIFY(all.contains(QStringLiteral("1.167em;\">big</span>")));
        QCOMPARE(QGuiApplication::clipboard()->mimeData()->text(), QStringLiteral("Hello big world"));

        // Copy Selected: the word alone, still on the editor's base font.
        cursor.setPosition(0);
        cursor.setPosition(5, QTextCursor::KeepAnchor);
        window->CopyText->setTextCursor(cursor);
        window->CopySelectedtoClipboard1->trigger();
        const QString selected = QGuiApplication::clipboard()->mimeData()->html();
        QCOMPARE(styleValue(selected, "body", "font-family"), QStringLiteral("'DejaVu Serif'"));
        QCOMPARE(styleValue(selected, "body", "font-size"), QStringLiteral("12pt"));
        QVERIFY(!selected.contains(QStringLiteral("em;")));
        QCOMPARE(QGuiApplication::clipboard()->mimeData()->text(), QStringLiteral("Hello"));
    }

    // What a screen reader is told follows the texts on screen, and the boxes say what they set.
    void spokenNamesFollowTheScreen() {
        writeText(copyIni(), "[ShortcutItems]\nNote=x~~\n");
        auto window = openWindow();
        QCOMPARE(spokenName(window->Label1), QStringLiteral("Read Only Mode"));
        window->Reminder1->trigger();
        QCOMPARE(spokenName(window->Label1), QStringLiteral("Edit Mode"));
        QCOMPARE(spokenName(window->Label2), QStringLiteral("Reminder Name:"));
        QCOMPARE(window->ShortcutName->accessibleDescription(), QStringLiteral("Reminder Name"));
        QCOMPARE(spokenName(window->ComboBox1), QStringLiteral("Font Size"));
        QCOMPARE(spokenName(window->ColorBox1), QStringLiteral("Font Colour"));
        QCOMPARE(spokenName(window->fontNameBoxShown()), QStringLiteral("Font Name"));
        QAccessibleInterface* size = QAccessible::queryAccessibleInterface(window->ComboBox1);
        QCOMPARE(size->role(), QAccessible::ComboBox);
        QCOMPARE(size->text(QAccessible::Value), QStringLiteral("18"));
        window->CancelButton->click();
        QCOMPARE(spokenName(window->Label1), QStringLiteral("Read Only Mode"));
        window->ext1->trigger();
        QCOMPARE(spokenName(window->Label2), QStringLiteral("Shortcut Name:"));
        QCOMPARE(window->ShortcutName->accessibleDescription(), QStringLiteral("Shortcut Name"));
    }
};

QTEST_MAIN(WindowFaultTests)
#include "tst_windowfaults.moc"
