// Every copy path puts one and the same clipboard: Copy All, the one-action copy of a row, the quick
// picker and the command line's --copy, in the real window and quick access on the real
// (offscreen) clipboard; and a clipboard that refuses is said so on each path, never taken for done.

#include "CopyPathSupport.h"
#include "MainWindowTestAccess.h"
#include "WindowTestSupport.h"
#include "app/CommandLine.h"
#include "app/QuickAccess.h"
#include "app/QuickPicker.h"
#include "editor/Placement.h"
#include "texttools/ClipboardWriter.h"

#include <QApplication>
#include <QClipboard>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLocale>
#include <QMimeData>
#include <QSignalSpy>
#include <QTest>

#include <functional>

namespace {

// A rich text (what html must escape and keep: tags, ampersands, quotes, tabs, runs of blanks,
// accents, an empty line), a linked one, a plain one and one with fill-ins (filled in without
// asking), on a base font of the file's own.
const QByteArray kCopyIni =
    "[Placement]\r\nFont=DejaVu Serif\r\nFontSize=12\r\n"
    "[ShortcutItems]\r\n"
    "Rich=<b>not bold</b> & \"quoted\"\ttab  two blanks^Caf\xc3\xa9 \xc3\xbcml\xc3\xa4ut^^last~~\r\n"
    "Linked=See https://example.org/a?b=1&c=2 or www.example.com.~~\r\n"
    "Plain=12 Main Street^Springfield~~\r\n"
    "Weekly order=Order of {{date:yyyy-MM-dd}} by {{user}} & co, {{snippet:Plain}}~~\r\n";

QByteArray request(const QString& command, const QString& name) {
    QJsonObject object{{QStringLiteral("command"), command}, {QStringLiteral("name"), name}};
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

} // namespace

class QuickAccessCopyTests : public WindowTest {
    Q_OBJECT

    std::unique_ptr<MainWindowTestAccess> m_window;
    std::unique_ptr<QuickAccess> m_access;

    void pick(const QString& name) { pickIn(*m_access, name); }

    CommandLine::Reply copyFromCommandLine(const QString& name) {
        return CommandLine::decodeReply(m_access->serve(request(QStringLiteral("copy"), name))).value();
    }

    // The four paths, each copying the shortcut of that name.
    QList<std::pair<const char*, std::function<void(const QString&)>>> paths() {
        MainWindowTestAccess& w = *m_window;
        return {
            {"Copy All",
             [&w](const QString& name) {
                 select(w.Shortcut, name);
                 w.CopyButton->click();
             }},
            {"one-action copy", [&w](const QString& name) { doubleClickRow(w.Shortcut, name); }},
            {"quick picker", [this](const QString& name) { pick(name); }},
            {"--copy", [this](const QString& name) { QCOMPARE(copyFromCommandLine(name).exitCode, 0); }},
        };
    }

private Q_SLOTS:
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }

    void init() {
        startFixture();
        writeBytes(copyIni(), kCopyIni);
        m_window = openWindow();
        m_access = std::make_unique<QuickAccess>(*m_window);
    }

    void cleanup() {
        ClipboardWriter::setBackend(nullptr);
        m_access.reset();
        m_window.reset();
        endFixture();
    }

    void everyPathPutsTheSameClipboard_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("plain");
        QTest::addColumn<QStringList>("inHtml");
        QTest::newRow("rich")
            << "Rich"
            << QStringLiteral("<b>not bold</b> & \"quoted\"\ttab  two blanks\nCaf\u00e9 \u00fcml\u00e4ut\n\nlast")
            << QStringList{"&lt;b&gt;not bold&lt;/b&gt; &amp; &quot;quoted&quot;\ttab  two blanks",
                           QStringLiteral("Caf\u00e9 \u00fcml\u00e4ut"), "<p style=\"margin:0;\"><br></p>"};
        QTest::newRow("linked")
            << "Linked"
            << "See https://example.org/a?b=1&c=2 or www.example.com."
            << QStringList{"<a href=\"https://example.org/a?b=1&amp;c=2\">https://example.org/a?b=1&amp;c=2</a>",
                           "<a href=\"http://www.example.com\">www.example.com</a>."};
        QTest::newRow("plain")
            << "Plain"
            << "12 Main Street\nSpringfield"
            << QStringList{"<p style=\"margin:0;\">12 Main Street</p><p style=\"margin:0;\">Springfield</p>"};
        // The scripted clock's day, the login name, another shortcut's text.
        QTest::newRow("filled in") << "Weekly order"
                                   << QStringLiteral("Order of 2026-03-02 by %1 & co, 12 Main Street\nSpringfield")
                                          .arg(Placement::loggedOnUser())
                                   << QStringList{
                                          QStringLiteral("<p style=\"margin:0;\">Order of 2026-03-02 by %1 &amp; "
                                                         "co, 12 Main Street</p><p style=\"margin:0;\">Springfield</p>")
                                              .arg(Placement::loggedOnUser().toHtmlEscaped())};
    }

    void everyPathPutsTheSameClipboard() {
        QFETCH(QString, name);
        QFETCH(QString, plain);
        QFETCH(QStringList, inHtml);
        QList<std::pair<const char*, Copied>> results;
        for (const auto& [path, copy] : paths()) {
            QGuiApplication::clipboard()->setText(QStringLiteral("marker"));
            copy(name);
            results.append({path, clipboardNow()});
        }
        const Copied& first = results.constFirst().second;
        QCOMPARE(first.plain, plain);
        // The window's base font: the file's family and size, bold as the editor shows it.
        QVERIFY2(first.html.contains(QStringLiteral("<body style=\"font-family:'DejaVu Serif'; font-size:12pt; "
                                                    "font-weight:700; font-style:normal; white-space:pre-wrap;\">")),
                 qPrintable(first.html));
        for (const QString& part : inHtml)
            QVERIFY2(first.html.contains(part), qPrintable(first.html));
        for (const auto& [path, copied] : results) {
            QVERIFY2(copied.plain == first.plain, path);
            QVERIFY2(copied.html == first.html, qPrintable(QStringLiteral("%1:\n%2").arg(path, copied.html)));
        }
    }

    // A clipboard that takes nothing: each path says so in its own place and claims nothing.
    void aRefusingClipboardIsSaidSoOnEveryPath() {
        QGuiApplication::clipboard()->setText(QStringLiteral("marker"));
        RefusingClipboard refusing;
        ClipboardWriter::setBackend(&refusing);
        MainWindowTestAccess& w = *m_window;
        QSignalSpy copiedFromList(&w, &MainWindow::copiedFromList);
        QSignalSpy picked(m_access->picker(), &QuickPicker::picked);
        const QString refusal =
            QStringLiteral("Nothing was copied: the compositor refused. Pick it in the quick picker.");

        select(w.Shortcut, QStringLiteral("Plain"));
        w.CopyButton->click();
        QCOMPARE(m_platform->dialogs.errors(), QStringList{refusal});

        doubleClickRow(w.Shortcut, QStringLiteral("Linked"));
        QCOMPARE(m_platform->dialogs.errors(), (QStringList{refusal, refusal}));
        QCOMPARE(copiedFromList.size(), 0);
        QVERIFY(!w.control<QLabel>("CopiedStatus")->isVisible());

        pick(QStringLiteral("Rich"));
        QuickPicker* picker = m_access->picker();
        QCOMPARE(picked.size(), 0);
        QVERIFY(picker->isVisible());
        QCOMPARE(picker->findChild<QLabel*>(QStringLiteral("PickerStatus"))->text(), refusal);
        picker->hide();

        const CommandLine::Reply reply = copyFromCommandLine(QStringLiteral("Plain"));
        QCOMPARE(reply.exitCode, CommandLine::Failed);
        QCOMPARE(reply.err, QStringLiteral("snipdock: ") + refusal);
        QCOMPARE(refusing.offers, 4);
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("marker"));
    }
};

QTEST_MAIN(QuickAccessCopyTests)
#include "tst_quickaccesscopy.moc"
