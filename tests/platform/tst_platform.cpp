#include "platform/Guard.h"
#include "platform/Scripted.h"

#include <QtTest>

class PlatformTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void guardShowsTheExactMessageAndStops();
    void scriptedDialogsAnswerInOrderThenDefault();
};

void PlatformTest::guardShowsTheExactMessageAndStops() {
    ScopedPlatform platform;
    struct Case {
        std::function<void()> body;
        QString shown;
    };
    const QList<Case> cases = {
        {[] { throw InvalidDateTimeError(QStringLiteral("13/45/2025")); },
         QStringLiteral("'13/45/2025' is not a valid date and time")},
        {[] { throw InvalidIntegerError(QStringLiteral("abc")); },
         QStringLiteral("'abc' is not a valid integer value")},
        {[] { throw WriteError(QStringLiteral("/x/copy.ini")); }, QStringLiteral("Unable to write to /x/copy.ini")},
        {[] { throw std::runtime_error("boom"); }, QStringLiteral("boom")},
    };
    for (const Case& c : cases) {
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
    QVERIFY(guarded([] {}));
    QVERIFY(platform.dialogs.records.isEmpty());
}

void PlatformTest::scriptedDialogsAnswerInOrderThenDefault() {
    ScopedPlatform platform;
    platform.dialogs.answers << QMessageBox::No << QMessageBox::Yes;
    auto& d = Platform::dialogs();
    QCOMPARE(d.ask(QStringLiteral("a"), QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes), QMessageBox::No);
    QCOMPARE(d.ask(QStringLiteral("b"), QMessageBox::Yes | QMessageBox::No, QMessageBox::No), QMessageBox::Yes);
    QCOMPARE(d.ask(QStringLiteral("c"), QMessageBox::Yes | QMessageBox::No, QMessageBox::No), QMessageBox::No);
    QCOMPARE(platform.dialogs.questions(),
             (QStringList{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")}));
}

QTEST_MAIN(PlatformTest)
#include "tst_platform.moc"
