/*
 * Checks guarded(), which turns an exception into one error box and a false result, and two kinds
 * of dialogs. The first two tests work through a ScopedPlatform, whose scripted dialogs record
 * what they are asked to show and answer from a queue. The last one opens real boxes through
 * QtDialogs and looks at them from a timer while they block.
 */
#include "platform/Guard.h"
#include "platform/Scripted.h"

#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QTimer>
#include <QtTest>

class PlatformTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void guardShowsTheExactMessageAndStops();
    void scriptedDialogsAnswerInOrderThenDefault();
    void boxesShowTheirTextAsPlainText();
};

void PlatformTest::guardShowsTheExactMessageAndStops() {
    ScopedPlatform platform;
    struct Case {
        std::function<void()> body;
        QString shown;
    };
    // The first three errors build their sentence around the value given; a plain
    // std::runtime_error is shown with its own text unchanged.
    const QList<Case> cases = {
        {[] { throw InvalidDateTimeError(QStringLiteral("13/45/2025")); },
         QStringLiteral("'13/45/2025' is not a valid date and time")},
        {[] { throw InvalidIntegerError(QStringLiteral("abc")); },
         QStringLiteral("'abc' is not a valid integer value")},
        {[] { throw WriteError(QStringLiteral("/x/copy.ini")); }, QStringLiteral("Unable to write to /x/copy.ini")},
        {[] { throw std::runtime_error("boom"); }, QStringLiteral("boom")},
    };
    for (const Case& c : cases) {
        // Drops the record of the previous case, so errors() must hold exactly one text.
        platform.dialogs.clear();
        bool after = false;
        const bool ok = guarded([&] {
            c.body();
            after = true;
        });
        QVERIFY(!ok);
        QVERIFY(!after);
        QCOMPARE(platform.dialogs.errors(), QStringList{c.shown});
    }
    platform.dialogs.clear();
    // A body that returns normally gives true and shows nothing.
    QVERIFY(guarded([] {}));
    QVERIFY(platform.dialogs.records.isEmpty());
}

void PlatformTest::scriptedDialogsAnswerInOrderThenDefault() {
    ScopedPlatform platform;
    // Both queued answers are the opposite of the default their question passes, so dialogs that
    // ignored the queue would fail. The third question finds it empty and gets its default, No.
    platform.dialogs.answers << QMessageBox::No << QMessageBox::Yes;
    auto& d = Platform::dialogs();
    QCOMPARE(d.ask(QStringLiteral("a"), QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes), QMessageBox::No);
    QCOMPARE(d.ask(QStringLiteral("b"), QMessageBox::Yes | QMessageBox::No, QMessageBox::No), QMessageBox::Yes);
    QCOMPARE(d.ask(QStringLiteral("c"), QMessageBox::Yes | QMessageBox::No, QMessageBox::No), QMessageBox::No);
    QCOMPARE(platform.dialogs.questions(),
             (QStringList{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")}));
}

void PlatformTest::boxesShowTheirTextAsPlainText() {
    // A reminder's text or a server's message is shown as written: markup stays text, and a link
    // in it is no link.
    const QString text = QStringLiteral("Due: <a href=\"x-evil://run\">click</a> <b>now</b> &amp; <img src=x>");
    QtDialogs dialogs;
    const QList<std::function<void()>> boxes = {
        [&] { dialogs.showMessage(text); },
        [&] { dialogs.showError(text); },
        [&] { dialogs.ask(text, QMessageBox::Yes | QMessageBox::No, QMessageBox::No); },
    };
    for (qsizetype i = 0; i < boxes.size(); ++i) {
        bool seen = false;
        // Starts at a value other than the expected one, so a format that was not read cannot
        // pass.
        Qt::TextFormat boxFormat = Qt::AutoText;
        QString shown;
        QList<Qt::TextFormat> labelFormats;
        // Has to be queued before the box opens: the call below blocks in the box's own event
        // loop, and the timer fires inside that loop.
        QTimer::singleShot(0, this, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box)
                return;
            seen = true;
            boxFormat = box->textFormat();
            shown = box->text();
            // The label that shows it renders no markup either.
            for (const QLabel* label : box->findChildren<QLabel*>()) {
                if (label->text() == text)
                    labelFormats << label->textFormat();
            }
            // Closes the box, which lets the blocked call return; without it the test would hang.
            box->reject();
        });
        boxes.at(i)();
        // The number tells which box failed: 0 message, 1 error, 2 question.
        QVERIFY2(seen, qPrintable(QString::number(i)));
        QCOMPARE(boxFormat, Qt::PlainText);
        QCOMPARE(shown, text);
        QCOMPARE(labelFormats, QList<Qt::TextFormat>{Qt::PlainText});
    }
}

QTEST_MAIN(PlatformTest)
#include "tst_platform.moc"
