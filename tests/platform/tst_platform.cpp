/*
 * Exercises the layer between the program and the desktop: guarded() turning exceptions into error
 * boxes, the scripted dialogs used by tests, the real Qt message boxes, and the way Platform
 * chooses which of them answers. Code reaches dialogs and shell through Platform's global
 * accessors; a ScopedPlatform swaps in scripted ones for its lifetime, and otherwise the defaults
 * that were set apply. Real boxes are modal, so those tests queue a timer that inspects and closes
 * the box from inside its own event loop.
 */
#include "platform/Guard.h"
#include "platform/QtDialogs.h"
#include "platform/Scripted.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

class PlatformTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void guardShowsTheExactMessageAndStops();
    void scriptedDialogsAnswerInOrderThenDefault();
    void boxesShowTheirTextAsPlainText();
    void questionsOfferTheirButtonsAndAnswerWithTheOnePressed_data();
    void questionsOfferTheirButtonsAndAnswerWithTheOnePressed();
    void withoutADesktopQuestionsGetTheirDefault();
};

// guarded() reports through Platform::dialogs(), so the scripted dialogs put in place here record
// the message instead of opening a box.
void PlatformTest::guardShowsTheExactMessageAndStops() {
    ScopedPlatform platform;
    struct Case {
        std::function<void()> body;
        QString shown;
    };
    // The typed errors carry only the offending value, and the sentence is built around it: "abc"
    // becomes "'abc' is not a valid integer value". A plain std::runtime_error is shown with its
    // own text.
    const QList<Case> cases = {
        {[] { throw InvalidDateTimeError(QStringLiteral("13/45/2025")); },
         QStringLiteral("'13/45/2025' is not a valid date and time")},
        {[] { throw InvalidIntegerError(QStringLiteral("abc")); },
         QStringLiteral("'abc' is not a valid integer value")},
        {[] { throw WriteError(QStringLiteral("/x/copy.ini")); }, QStringLiteral("Unable to write to /x/copy.ini")},
        {[] { throw std::runtime_error("boom"); }, QStringLiteral("boom")},
    };
    for (const Case& c : cases) {
        // Errors pile up across cases, and each is compared with a list of exactly one, so the
        // record starts empty every time.
        platform.dialogs.clear();
        // Stays false only if the exception left the body at once; a true value would mean work
        // went on after the failure.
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
    // A body that finishes gives true and leaves no record of any kind, not just no error.
    QVERIFY(guarded([] {}));
    QVERIFY(platform.dialogs.records.isEmpty());
}

void PlatformTest::scriptedDialogsAnswerInOrderThenDefault() {
    ScopedPlatform platform;
    using Answer = Dialogs::Answer;
    // Each scripted answer is the opposite of the default its question passes, so the two can't be
    // confused: "a" defaults to Yes and gets No, "b" defaults to No and gets Yes. By "c" the
    // script is used up, and the default No comes back.
    platform.dialogs.answers << Answer::No << Answer::Yes;
    // Asked through the global accessor, as program code does, which also shows that the scripted
    // dialogs are the ones in place.
    auto& d = Platform::dialogs();
    QCOMPARE(d.ask(QStringLiteral("a"), Answer::Yes | Answer::No, Answer::Yes), Answer::No);
    QCOMPARE(d.ask(QStringLiteral("b"), Answer::Yes | Answer::No, Answer::No), Answer::Yes);
    QCOMPARE(d.ask(QStringLiteral("c"), Answer::Yes | Answer::No, Answer::No), Answer::No);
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
        [&] { dialogs.ask(text, Dialogs::Answer::Yes | Dialogs::Answer::No, Dialogs::Answer::No); },
    };
    for (qsizetype i = 0; i < boxes.size(); ++i) {
        bool seen = false;
        // Starts as a value the test does not accept, so a callback that never reached the box
        // can't pass for plain text.
        Qt::TextFormat boxFormat = Qt::AutoText;
        QString shown;
        QList<Qt::TextFormat> labelFormats;
        // Must be queued before the box opens, since the call that opens it does not return until
        // the box is closed.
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
            box->reject();
        });
        boxes.at(i)();
        QVERIFY2(seen, qPrintable(QString::number(i)));
        // The format has to be checked as well as the text: text() returns the same string whether
        // or not its markup is rendered.
        QCOMPARE(boxFormat, Qt::PlainText);
        QCOMPARE(shown, text);
        // Exactly one label may carry the full text, and it must be plain too, since the label
        // does the drawing.
        QCOMPARE(labelFormats, QList<Qt::TextFormat>{Qt::PlainText});
    }
}

// Each row gives the answers offered and the default, what the box must look like, which button is
// pressed, and the answer expected back.
void PlatformTest::questionsOfferTheirButtonsAndAnswerWithTheOnePressed_data() {
    using Answer = Dialogs::Answer;
    QTest::addColumn<bool>("information");
    QTest::addColumn<Dialogs::Answers>("buttons");
    QTest::addColumn<Answer>("defaultAnswer");
    QTest::addColumn<QMessageBox::StandardButton>("defaultButton");
    QTest::addColumn<QStringList>("texts");
    QTest::addColumn<QMessageBox::StandardButton>("pressed");
    QTest::addColumn<Answer>("answer");
    const Dialogs::Answers offer = Answer::Yes | Answer::No | Answer::DontAskAgain;
    const QStringList offerTexts{"&Yes", "&No", "Don't ask again"};
    QTest::newRow("yes") << false << offer << Answer::Yes << QMessageBox::Yes << offerTexts << QMessageBox::Yes
                         << Answer::Yes;
    QTest::newRow("no") << false << offer << Answer::Yes << QMessageBox::Yes << offerTexts << QMessageBox::No
                        << Answer::No;
    // QMessageBox has no button of this meaning, so NoToAll carries it under its own caption and
    // must be turned back into DontAskAgain.
    QTest::newRow("don't ask again") << false << offer << Answer::Yes << QMessageBox::Yes << offerTexts
                                     << QMessageBox::NoToAll << Answer::DontAskAgain;
    QTest::newRow("information, default no") << true << (Answer::Yes | Answer::No) << Answer::No << QMessageBox::No
                                             << QStringList{"&Yes", "&No"} << QMessageBox::No << Answer::No;
    QTest::newRow("ok or cancel") << false << (Answer::Ok | Answer::Cancel) << Answer::Cancel << QMessageBox::Cancel
                                  << QStringList{"OK", "Cancel"} << QMessageBox::Cancel << Answer::Cancel;
    // NoButton tells the test to press nothing and close the box instead; the answer must then be
    // No.
    QTest::newRow("closed") << false << (Answer::Yes | Answer::No) << Answer::No << QMessageBox::No
                            << QStringList{"&Yes", "&No"} << QMessageBox::NoButton << Answer::No;
}

void PlatformTest::questionsOfferTheirButtonsAndAnswerWithTheOnePressed() {
    QFETCH(bool, information);
    QFETCH(Dialogs::Answers, buttons);
    QFETCH(Dialogs::Answer, defaultAnswer);
    QFETCH(QMessageBox::StandardButton, defaultButton);
    QFETCH(QStringList, texts);
    QFETCH(QMessageBox::StandardButton, pressed);
    QFETCH(Dialogs::Answer, answer);
    QtDialogs dialogs;
    QStringList shownTexts;
    QMessageBox::StandardButton shownDefault = QMessageBox::NoButton;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    // Everything is read off the box before a button is pressed, because pressing ends the box.
    QTimer::singleShot(0, this, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box)
            return;
        icon = box->icon();
        for (QAbstractButton* button : box->buttons())
            shownTexts << button->text();
        // Turns the button widget back into its enum value, to compare with the row's.
        shownDefault = box->standardButton(box->defaultButton());
        if (pressed == QMessageBox::NoButton)
            box->close(); // the title bar's close: the box's escape button answers
        else
            box->button(pressed)->click();
    });
    const Dialogs::Answer given = information ? dialogs.askInformation(QStringLiteral("q"), buttons, defaultAnswer)
                                              : dialogs.ask(QStringLiteral("q"), buttons, defaultAnswer);
    QCOMPARE(given, answer);
    QCOMPARE(icon, information ? QMessageBox::Information : QMessageBox::Question);
    // Button order differs between desktops, so only the set of captions is compared, including
    // the "&" that marks a shortcut key.
    shownTexts.sort();
    texts.sort();
    QCOMPARE(shownTexts, texts);
    QCOMPARE(shownDefault, defaultButton);
}

void PlatformTest::withoutADesktopQuestionsGetTheirDefault() {
    // A run that never made the desktop's seams the default (a tool, a test without scripted
    // ones) must not wait on a box nobody sees.
    Platform::reset();
    // With no defaults set, ask returns its last argument straight away, openFile returns no file
    // and openUrl reports failure.
    QCOMPARE(
        Platform::dialogs().ask(QStringLiteral("q"), Dialogs::Answer::Yes | Dialogs::Answer::No, Dialogs::Answer::No),
        Dialogs::Answer::No);
    QCOMPARE(Platform::dialogs().openFile(QStringLiteral("t"), QString()), std::nullopt);
    QVERIFY(!Platform::shell().openUrl(QUrl(QStringLiteral("https://127.0.0.1/"))));
    // The defaults a program sets are what reset goes back to.
    ScriptedDialogs defaults;
    // The question below passes No as its default, so a Yes can only have come from this object,
    // and only if the scripted platform in between did not use it up.
    defaults.answers << Dialogs::Answer::Yes;
    RecordingShell shell;
    Platform::setDefaults(&defaults, nullptr, &shell);
    {
        // Hides the defaults inside this block only; when it is destroyed, the checks after the
        // block must find them again.
        ScopedPlatform scripted;
        QCOMPARE(&Platform::dialogs(), &scripted.dialogs);
    }
    QCOMPARE(
        Platform::dialogs().ask(QStringLiteral("q"), Dialogs::Answer::Yes | Dialogs::Answer::No, Dialogs::Answer::No),
        Dialogs::Answer::Yes);
    QVERIFY(Platform::shell().openUrl(QUrl(QStringLiteral("https://127.0.0.1/"))));
    QCOMPARE(shell.opened.size(), 1);
    // Platform was given the addresses of locals, so they are withdrawn before those objects go
    // out of scope.
    Platform::setDefaults(nullptr, nullptr, nullptr);
}

QTEST_MAIN(PlatformTest)
#include "tst_platform.moc"
