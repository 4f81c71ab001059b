/*
 * Checks how links are found in a text, shown in an editor and opened. findLinks and linkUrl are
 * tested on plain strings, LinkOpener with simulated mouse clicks on a visible editor, and
 * openLink with URLs and texts directly. What gets opened is read from the shell of a
 * ScopedPlatform, which has to exist before the first click or call. Clicks are aimed by document
 * position, so the numbers in those tests depend on the exact wording of their texts.
 */
#include "TestSupport.h"

#include "platform/Scripted.h"
#include "texttools/EditorText.h"
#include "texttools/LinkOpener.h"
#include "texttools/Links.h"

#include <QTextBlock>
#include <QTextLayout>
#include <QtTest>

namespace {

// "start:length url" for each link, easy to read in a failure.
QStringList describe(const QList<Link>& links) {
    QStringList out;
    for (const Link& link : links) {
        // The URL goes in last. Inserted earlier, a percent sign and digit in it, as in "%20",
        // could be taken for a placeholder by the next arg.
        out << QStringLiteral("%1:%2 %3").arg(link.start).arg(link.length).arg(link.url.toString());
    }
    return out;
}

// The centre of the character at a position, in viewport coordinates.
QPoint pointOn(QTextEdit* editor, int position) {
    // cursorRect gives the caret in front of a position, so the middle between this caret and the
    // next one lies on the character. Carets at x 10 and 18 give 14. Both must be on the same line
    // of the view.
    QTextCursor cursor(editor->document());
    cursor.setPosition(position);
    const QRect left = editor->cursorRect(cursor);
    cursor.setPosition(position + 1);
    const QRect right = editor->cursorRect(cursor);
    return QPoint((left.center().x() + right.center().x()) / 2, left.center().y());
}

// An editor of fixed size that is already visible when the constructor ends, so its text has a
// layout and positions can be turned into points to click.
struct ShownEditor {
    QTextEdit editor;
    explicit ShownEditor(const QString& text) {
        editor.resize(400, 200);
        EditorText::setText(&editor, text);
        editor.show();
    }
};

} // namespace

class LinkTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void findsLinksInText_data();
    void findsLinksInText();
    void linksShowAsLinksWithoutChangingTheDocument();
    void clickOpensExactlyTheLinksUrl();
    void otherClicksOpenNothing();
    void onlyRecognisedSchemesReachTheShell();
    void fileAndMailLinksOpenSafely_data();
    void fileAndMailLinksOpenSafely();
    void withoutShellOnlyTheSignalFires();
};

// Start and length count the characters as written, while the URL is the normalised one. In the
// first row "see " takes 4 characters and the link 26, with the sentence's full stop left out.
void LinkTest::findsLinksInText_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("links");
    QTest::newRow("http with query, sentence full stop")
        << QStringLiteral("see http://example.com/a?b=c#d.")
        << QStringList{QStringLiteral("4:26 http://example.com/a?b=c#d")};
    // QUrl lowers the case of the scheme and host but keeps that of the path, so the "X" stays.
    QTest::newRow("https upper case") << QStringLiteral("HTTPS://Example.com/X")
                                      << QStringList{QStringLiteral("0:21 https://example.com/X")};
    QTest::newRow("ftp") << QStringLiteral("ftp://files.example.org/pub/")
                         << QStringList{QStringLiteral("0:28 ftp://files.example.org/pub/")};
    QTest::newRow("mailto before comma") << QStringLiteral("mail mailto:someone@example.com, thanks")
                                         << QStringList{QStringLiteral("5:26 mailto:someone@example.com")};
    QTest::newRow("file") << QStringLiteral("notes at file:///home/me/notes.txt")
                          << QStringList{QStringLiteral("9:25 file:///home/me/notes.txt")};
    QTest::newRow("www in brackets") << QStringLiteral("(www.example.com/path)")
                                     << QStringList{QStringLiteral("1:20 http://www.example.com/path")};
    // Here the opening bracket lies inside the link, so the closing one belongs to it and the
    // length is the full 39.
    QTest::newRow("balanced brackets belong to the link")
        << QStringLiteral("https://en.wikipedia.org/wiki/Foo_(bar)")
        << QStringList{QStringLiteral("0:39 https://en.wikipedia.org/wiki/Foo_(bar)")};
    QTest::newRow("angle brackets") << QStringLiteral("<http://a.example>")
                                    << QStringList{QStringLiteral("1:16 http://a.example")};
    // The tab is position 16 and the line break 33, so the next links start at 17 and 34.
    QTest::newRow("two, tab and line break between")
        << QStringLiteral("http://a.example\thttp://b.example\nwww.c.example")
        << QStringList{QStringLiteral("0:16 http://a.example"), QStringLiteral("17:16 http://b.example"),
                       QStringLiteral("34:13 http://www.c.example")};
    QTest::newRow("zero character ends a link")
        << (QStringLiteral("http://a.example") + QChar(0) + QStringLiteral("rest"))
        << QStringList{QStringLiteral("0:16 http://a.example")};
    // These cover schemes that are not recognised, a known prefix in the middle of a word or after
    // "@", and prefixes with nothing behind them.
    QTest::newRow("not links") << QStringLiteral("example.com javascript:alert(1) xhttp://no a@www.no.example "
                                                 "data:text/html,x http:// www. mailto: smb://host/share")
                               << QStringList{};
}

void LinkTest::findsLinksInText() {
    QFETCH(QString, text);
    QFETCH(QStringList, links);
    const QList<Link> found = findLinks(text);
    QCOMPARE(describe(found), links);
    for (const Link& link : found) {
        QCOMPARE(link.text, text.mid(link.start, link.length));
        // The link's text alone must lead to the same URL, because a click hands over just that
        // text. linkUrl returns an optional, and QCOMPARE needs the same type on both sides.
        QCOMPARE(linkUrl(link.text), std::optional<QUrl>(link.url));
    }
}

void LinkTest::linksShowAsLinksWithoutChangingTheDocument() {
    QTextEdit editor;
    LinkOpener::attach(&editor);
    // The text is set after attaching, so the links must be marked when the content changes later.
    EditorText::setText(&editor, QStringLiteral("go to https://example.com now"));
    const QTextBlock block = editor.document()->firstBlock();
    bool underlined = false;
    // The formats of a block's layout are only laid over the text for display and are not part of
    // the document's own character formats.
    for (const QTextLayout::FormatRange& range : block.layout()->formats()) {
        // "go to " is 6 characters long and the link 19.
        if (range.start == 6 && range.length == 19) {
            underlined = range.format.fontUnderline();
        }
    }
    QVERIFY(underlined);
    // The document itself carries no link formatting, so neither Save nor a copy sees any.
    QVERIFY(!formatAt(&editor, 10).fontUnderline());
    QVERIFY(!editor.toHtml().contains(QStringLiteral("underline")));
    QCOMPARE(EditorText::text(&editor), QStringLiteral("go to https://example.com now"));
}

void LinkTest::clickOpensExactlyTheLinksUrl() {
    ScopedPlatform platform;
    ShownEditor shown(QStringLiteral("Open https://example.com/a?q=1&r=%20x or\r\nmailto:me@example.com"));
    LinkOpener::attach(&shown.editor);
    shown.editor.setReadOnly(true);
    // The link starts at 5, after "Open ", so position 8 is inside it. The URL must arrive whole,
    // with its query and the encoded "%20".
    QTest::mouseClick(shown.editor.viewport(), Qt::LeftButton, {}, pointOn(&shown.editor, 8));
    QCOMPARE(platform.shell.opened, QList<QUrl>{QUrl(QStringLiteral("https://example.com/a?q=1&r=%20x"))});

    // Also while editing, and on the link's last character.
    shown.editor.setReadOnly(false);
    // The first line has 40 characters and the break is position 40, so the mail link covers 41 to
    // 61.
    QTest::mouseClick(shown.editor.viewport(), Qt::LeftButton, {}, pointOn(&shown.editor, 61));
    QCOMPARE(platform.shell.opened.size(), 2);
    QCOMPARE(platform.shell.opened.constLast(), QUrl(QStringLiteral("mailto:me@example.com")));
    // Opening a link must not start a program through the shell's other list.
    QVERIFY(platform.shell.started.isEmpty());
}

void LinkTest::otherClicksOpenNothing() {
    ScopedPlatform platform;
    ShownEditor shown(QStringLiteral("Plain words then https://example.com\nnext line"));
    LinkOpener::attach(&shown.editor);
    QWidget* viewport = shown.editor.viewport();
    // "Plain words then " is 17 characters, so the link covers 17 to 35 and position 20 lies on
    // it.
    const QPoint onLink = pointOn(&shown.editor, 20);

    QTest::mouseClick(viewport, Qt::LeftButton, {}, pointOn(&shown.editor, 2)); // plain word
    QTest::mouseClick(viewport, Qt::RightButton, {}, onLink);                   // context menu button
    QTest::mouseClick(viewport, Qt::LeftButton, {},
                      pointOn(&shown.editor, 35) + QPoint(40, 0)); // blank beyond the line
    // A drag that starts on the link selects text instead.
    QTest::mousePress(viewport, Qt::LeftButton, {}, onLink);
    // 60 pixels are well beyond the distance at which Qt by default takes a press and move for a
    // drag.
    QTest::mouseMove(viewport, onLink + QPoint(60, 0));
    QTest::mouseRelease(viewport, Qt::LeftButton, {}, onLink + QPoint(60, 0));
    QVERIFY(platform.shell.opened.isEmpty());

    // A plain click at the same point does open the link. This proves that the point was on it and
    // that the refusals above were not just missed clicks.
    QTest::mouseClick(viewport, Qt::LeftButton, {}, onLink);
    QCOMPARE(platform.shell.opened, QList<QUrl>{QUrl(QStringLiteral("https://example.com"))});
}

void LinkTest::onlyRecognisedSchemesReachTheShell() {
    ScopedPlatform platform;
    // Besides schemes that are not recognised, the list holds a bare path, which has no scheme at
    // all, and an empty URL.
    const QList<QUrl> refused = {QUrl(QStringLiteral("javascript:alert(1)")), QUrl(QStringLiteral("/usr/bin/xterm")),
                                 QUrl(QStringLiteral("smb://host/share")), QUrl(QStringLiteral("x-scheme:run")),
                                 QUrl()};
    for (const QUrl& url : refused) {
        openLink(url);
    }
    // By text, only a text that is exactly one link opens.
    for (const QString& text : {QStringLiteral("javascript:alert(1)"), QStringLiteral("see http://a.example"),
                                QStringLiteral("http://a.example b"), QStringLiteral("rm -rf ~"), QString()}) {
        openLink(text);
    }
    QVERIFY(platform.shell.opened.isEmpty());
    openLink(QStringLiteral("www.a.example/x"));
    QCOMPARE(platform.shell.opened, QList<QUrl>{QUrl(QStringLiteral("http://www.a.example/x"))});
    // The whole list is compared below, so the URL just opened has to go first.
    platform.shell.opened.clear();
    // file: and mailto: links are opened in their safe form (fileAndMailLinksOpenSafely).
    const QList<QUrl> accepted = {QUrl(QStringLiteral("http://a.example")), QUrl(QStringLiteral("https://a.example")),
                                  QUrl(QStringLiteral("ftp://a.example/f")), QUrl(QStringLiteral("mailto:a@b.example")),
                                  QUrl(QStringLiteral("file:///tmp"))};
    for (const QUrl& url : accepted) {
        openLink(url);
    }
    // The order counts as well. These URLs come through unchanged: the mail link has no query to
    // reduce, and the file link names a folder.
    QCOMPARE(platform.shell.opened, accepted);
}

void LinkTest::fileAndMailLinksOpenSafely_data() {
    QTest::addColumn<QString>("link");   // @ stands for a test folder holding run.sh and sub/
    QTest::addColumn<QString>("opened"); // empty: nothing is opened
    QTest::newRow("file opens its folder") << "file://@/run.sh"
                                           << "file://@";
    QTest::newRow("missing file opens its folder") << "file://@/gone.desktop"
                                                   << "file://@";
    QTest::newRow("folder opens itself") << "file://@/sub"
                                         << "file://@/sub";
    // The folder is that of the link itself, sub, and not the one of the file it points to.
    QTest::newRow("link to a file opens the link's folder") << "file://@/sub/link"
                                                            << "file://@/sub";
    QTest::newRow("dots are resolved first") << "file://@/sub/../run.sh"
                                             << "file://@";
    // The host "localhost" means this machine, so the link is treated like one without a host, and
    // the host is gone from the result.
    QTest::newRow("localhost") << "file://localhost@/run.sh"
                               << "file://@";
    // A file on another host is not opened at all, not even its folder.
    QTest::newRow("another machine's file") << "file://server.example/share/run.sh"
                                            << "";
    QTest::newRow("mail with subject and body") << "mailto:a@b.example?subject=Hello%20you&body=Hi%26bye"
                                                << "mailto:a@b.example?subject=Hello%20you&body=Hi%26bye";
    // Only the attachment is dropped from the query, and the remaining fields keep their order and
    // encoding.
    QTest::newRow("mail with an attachment") << "mailto:a@b.example?subject=x&attach=/home/u/.ssh/id_rsa"
                                             << "mailto:a@b.example?subject=x";
    // Field names are matched without regard to case: "Attachment" goes, while "CC" and "BCC" stay
    // as they were spelled.
    QTest::newRow("mail, attachment spelled otherwise")
        << "mailto:a@b.example?Attachment=%2Fetc%2Fpasswd&CC=c@b.example&x-attach=1&BCC=d@b.example"
        << "mailto:a@b.example?CC=c@b.example&BCC=d@b.example";
    // When no field is left, the question mark goes too.
    QTest::newRow("mail with nothing but an attachment") << "mailto:a@b.example?attach=~/x"
                                                         << "mailto:a@b.example";
}

void LinkTest::fileAndMailLinksOpenSafely() {
    QFETCH(QString, link);
    QFETCH(QString, opened);
    QTemporaryDir dir;
    QVERIFY(QDir(dir.path()).mkpath(QStringLiteral("sub")));
    QFile script(dir.filePath(QStringLiteral("run.sh")));
    QVERIFY(script.open(QIODevice::WriteOnly));
    script.close();
    // The link lies in another folder than its target, so the two possible results can be told
    // apart.
    QVERIFY(QFile::link(dir.filePath(QStringLiteral("run.sh")), dir.filePath(QStringLiteral("sub/link"))));
    link.replace(QLatin1Char('@'), dir.path());
    opened.replace(QLatin1Char('@'), dir.path());

    ScopedPlatform platform;
    openLink(QUrl(link));
    // An empty expectation means an empty list, not a list holding an empty URL.
    QCOMPARE(platform.shell.opened, opened.isEmpty() ? QList<QUrl>() : QList<QUrl>{QUrl(opened)});
    // The same by the link's text, as a click hands it over.
    platform.shell.opened.clear();
    openLink(link);
    QCOMPARE(platform.shell.opened, opened.isEmpty() ? QList<QUrl>() : QList<QUrl>{QUrl(opened)});
}

void LinkTest::withoutShellOnlyTheSignalFires() {
    ScopedPlatform platform;
    ShownEditor shown(QStringLiteral("www.example.org"));
    // With false as second argument, a click is only signalled and the shell is not used.
    LinkOpener* opener = LinkOpener::attach(&shown.editor, false);
    // The second call leaves out the argument, yet the shell stays switched off, as the last check
    // of this test shows.
    QCOMPARE(LinkOpener::attach(&shown.editor), opener); // attaching twice gives the same opener
    QSignalSpy clicked(opener, &LinkOpener::linkClicked);
    QTest::mouseClick(shown.editor.viewport(), Qt::LeftButton, {}, pointOn(&shown.editor, 3));
    QCOMPARE(clicked.size(), 1);
    QCOMPARE(clicked.constFirst().at(0).toString(), QStringLiteral("www.example.org"));
    QCOMPARE(clicked.constFirst().at(1).value<Qt::MouseButton>(), Qt::LeftButton);
    QVERIFY(platform.shell.opened.isEmpty());
}

int runLinkTests(int argc, char** argv) {
    LinkTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_links.moc"
