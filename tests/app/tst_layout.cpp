// A layout that holds: no caption, label, button or field text cut short, in every look of the main
// window at its smallest size, in the quick picker and in the key dialog. CTest runs it at each
// scale (QT_SCALE_FACTOR 1, 1.5, 2) in English and German (SNIPDOCK_LAYOUT_LOCALE); each widget's
// size hint (its height for its width, for text that wraps) is held against the room it got.

#include "LayoutCheck.h"
#include "MainWindowTestAccess.h"
#include "WindowTestSupport.h"
#include "app/MessageBar.h"
#include "app/PickerKeyDialog.h"
#include "app/QuickPicker.h"
#include "app/StartAtLogin.h"

#include <QApplication>
#include <QKeySequenceEdit>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QScreen>
#include <QTest>

namespace {

// Given to a shortcut and a reminder alike, so both lists and the name field have to cope with it.
// The ö makes the file non-ASCII, which is why openSmallest writes it as UTF-8.
const QString kLongName = QStringLiteral("Quarterly report for the regional office in Mönchengladbach");

// One reminder of each recurrence, the weekly one on six days so that its recurrence text is long.
// The earliest due, 1/10/2027, is later than the clock that init sets, so no row starts out due.
QString sample() {
    return copyIniWith({"Address=Main Street 1^Springfield~~", kLongName + "=text~~"},
                       {"Weekly planning=Room 2.14~1/26/2027 9:30:00 AM~Daily~Monday~Tuesday~Wednesday~Thursday~"
                        "Friday~Saturday~",
                        "Pay the rent=Rent~1/10/2027 8:00:00 AM~Monthly~~", kLongName + "=x~3/4/2027 00:00~Yearly~~"});
}

} // namespace

class LayoutTests : public WindowTest {
    Q_OBJECT

    QString m_locale;

    // The window at its smallest: the designed client area of 890 x 565.
    std::unique_ptr<MainWindowTestAccess> openSmallest(bool withItems = true) {
        // Without items copy.ini is left unwritten, and the window goes through its first start.
        if (withItems) {
            QString text = sample();
            // The sample's dues are in US form. Under a German default locale the file therefore
            // has to name its own date format and locale, in a section put before [User].
            if (m_locale.startsWith(QLatin1String("de")))
                text.replace(QStringLiteral("[User]"), QStringLiteral("[Snipdock]\r\nDueFormat=M/d/yyyy h:mm:ss AP\r\n"
                                                                      "DueLocale=en_US\r\n[User]"));
            // Shrinks the stored size, so that the resize below does not start from a roomy 1000 x
            // 700.
            writeBytes(copyIni(), text.replace(QStringLiteral("Width=1000"), QStringLiteral("Width=600"))
                                      .replace(QStringLiteral("Height=700"), QStringLiteral("Height=600"))
                                      .toUtf8());
        }
        auto window = openWindow();
        window->resize(890, 565);
        // Lets the resize and the layout passes it causes run before a caller measures anything.
        QTest::qWait(50);
        return window;
    }

    // A failed QVERIFY2 returns from this helper alone, so the calling test goes on and reports
    // its later looks too. The message reads like "two bars at 1.5x, de: ...".
    void expectNothingCut(QWidget* window, const char* look) {
        // A click before this call may only have posted its layout requests; measuring first would
        // compare the new texts with the old sizes.
        QApplication::processEvents();
        const QStringList cut = LayoutCheck::cutShort(window);
        QVERIFY2(cut.isEmpty(), qPrintable(QStringLiteral("%1 at %2x, %3: %4")
                                               .arg(QLatin1String(look))
                                               .arg(window->devicePixelRatioF())
                                               .arg(m_locale, cut.join(QStringLiteral("; ")))));
    }

private Q_SLOTS:
    void initTestCase() {
        m_locale = qEnvironmentVariable("SNIPDOCK_LAYOUT_LOCALE", QStringLiteral("en_US"));
        QLocale::setDefault(QLocale(m_locale));
    }
    void init() {
        startFixture();
        m_platform->clock.set(at(2027, 1, 4, 9, 0));
    }
    void cleanup() { endFixture(); }

    void everyLookOfTheWindowShowsItsTextsWhole() {
        {
            // The inner scope destroys this window before openSmallest writes the sample to the
            // same copy.ini.
            auto first = openSmallest(false);
            expectNothingCut(first.get(), "the empty first start");
        }
        auto w = openSmallest();
        MainWindowTestAccess& window = *w;
        expectNothingCut(&window, "Read Only Mode");
        select(window.Shortcut, kLongName);
        expectNothingCut(&window, "a shortcut with a long name");
        select(window.Reminder, QStringLiteral("Weekly planning"));
        expectNothingCut(&window, "a weekly reminder on six days");
        // Works on the weekly reminder selected above. Each Cancel below leaves one mode before
        // the next is entered.
        window.EditButton->click();
        expectNothingCut(&window, "Edit Mode of a reminder");
        window.CancelButton->click();
        window.Reminder1->trigger();
        expectNothingCut(&window, "Add > Reminder");
        window.CancelButton->click();
        window.Image5->trigger();
        expectNothingCut(&window, "Add > Shortcut > Image");
        window.CancelButton->click();
        window.AdminButton->click();
        expectNothingCut(&window, "the admin view");
        window.CancelButton->click();
        window.messageArea()->post(StartAtLogin::OfferTopic, MessageBar::Kind::Question, StartAtLogin::OfferText);
        MessageBar* bar = window.messageArea()->post(QStringLiteral("KeepRunningOffer"), MessageBar::Kind::Question,
                                                     MainWindow::KeepRunningOffer);
        // The answers do nothing when chosen: only the room their buttons take matters here.
        bar->addAnswer(QStringLiteral("Keep Running in Tray"), "KeepRunningYes", [] {});
        bar->addAnswer(QStringLiteral("Close Snipdock"), "KeepRunningNo", [] {});
        expectNothingCut(&window, "two bars");
        window.changeView();
        expectNothingCut(&window, "the lists alone");
    }

    void thePickerAndTheKeyDialogShowTheirTextsWhole() {
        // The returned window is destroyed at the end of this statement; the sample in copy.ini is
        // what remains.
        openSmallest();
        QuickPicker picker;
        picker.open();
        QVERIFY(QTest::qWaitForWindowExposed(&picker));
        expectNothingCut(&picker, "the quick picker");

        PickerKeyDialog dialog(QKeySequence(QStringLiteral("Ctrl+Alt+V")),
                               [](const QKeySequence&) { return QString(); });
        dialog.show();
        QVERIFY(QTest::qWaitForWindowActive(&dialog));
        QTest::keyClick(dialog.recorder(), Qt::Key_V, Qt::ControlModifier | Qt::ShiftModifier);
        // The recorder may finish a key sequence only some time after the key press, so the
        // message is polled until its first wording has gone.
        QTRY_VERIFY(!dialog.message()->text().contains(QLatin1String("now")));
        expectNothingCut(&dialog, "the key dialog's refusal");
    }
};

QTEST_MAIN(LayoutTests)
#include "tst_layout.moc"
