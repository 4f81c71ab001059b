/*
 * Installs the build tree into a temporary prefix with cmake, then checks what landed there: the
 * files themselves, the launcher and metainfo under external validators, and the names that tie
 * those two to the program. initTestCase fills m_prefix before any other slot or data function
 * runs, and Qt Test runs none of them if it fails. The two readers at the top return empty values
 * on failure, so a missing file shows up in the comparisons. The icon drawing test leaves the
 * prefix alone: it compares the source tree's bitmaps with the drawing and with the icon built
 * into the program.
 */
#include "PackagingSupport.h"
#include "packaging/AppIcon.h"

#include <QtTest>

#include <QImageReader>
#include <QXmlStreamReader>

using namespace packaging;

namespace {

// Keys of the [Desktop Entry] group.
QMap<QString, QString> readDesktopEntry(const QString& path) {
    // Stays empty if the file cannot be opened, which the caller treats as a failure.
    QMap<QString, QString> keys;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return keys;
    // Keys are kept just while inside the main group. A launcher may hold further groups with
    // their own Exec or Icon, and those would overwrite the main ones in the map.
    bool inEntry = false;
    while (!file.atEnd()) {
        const QString line = QString::fromUtf8(file.readLine()).trimmed();
        if (line.startsWith(QLatin1Char('['))) {
            // Assigned at each header rather than switched on once, so the next group ends the
            // collecting.
            inEntry = line == QLatin1String("[Desktop Entry]");
            continue;
        }
        // The first '=' splits the line, so "Exec=app --x=1" gives "Exec" and "app --x=1". Testing
        // for more than 0 drops lines without '=' (-1) and lines with an empty key (0).
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        if (inEntry && eq > 0)
            keys.insert(line.left(eq).trimmed(), line.mid(eq + 1).trimmed());
    }
    return keys;
}

// A field whose element is absent stays empty and then fails its comparison in
// namesAgreeAcrossFiles.
struct Metainfo {
    QString id;
    QString launchable;
    QString binary;
    QString newestRelease;
};

// Elements are matched by name at any depth. For id, launchable and binary a later element
// replaces an earlier one, while for release the first with a version wins, so the file must list
// its newest release first. A parse error also ends the loop and leaves what was read so far.
Metainfo readMetainfo(const QString& path) {
    Metainfo info;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return info;
    QXmlStreamReader xml(&file);
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        // The name is a view into the reader, so it must not be used once readElementText has
        // moved the stream on.
        const auto name = xml.name();
        if (name == QLatin1String("id"))
            info.id = xml.readElementText();
        else if (name == QLatin1String("launchable"))
            info.launchable = xml.readElementText();
        else if (name == QLatin1String("binary"))
            info.binary = xml.readElementText();
        else if (name == QLatin1String("release") && info.newestRelease.isEmpty())
            info.newestRelease = xml.attributes().value(QLatin1String("version")).toString();
    }
    return info;
}

} // namespace

class PackagingInstallTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void installedFiles_data();
    void installedFiles();
    void launcherAndMetainfoPassValidators_data();
    void launcherAndMetainfoPassValidators();
    void namesAgreeAcrossFiles();
    void iconBitmapsMatchTheDrawing_data();
    void iconBitmapsMatchTheDrawing();

private:
    QString installed(const QString& relative) const { return m_prefix.filePath(relative); }
    // The directory and everything installed in it are removed when the test object goes.
    QTemporaryDir m_prefix;
};

void PackagingInstallTest::initTestCase() {
    QVERIFY(m_prefix.isValid());
    const ProcessResult r =
        runProcess(QStringLiteral("cmake"), {QStringLiteral("--install"), QStringLiteral(SNIPDOCK_BUILD_DIR),
                                             QStringLiteral("--prefix"), m_prefix.path()});
    QVERIFY2(succeeded(r), describe(QStringLiteral("cmake --install"), r).constData());
}

void PackagingInstallTest::installedFiles_data() {
    QTest::addColumn<QString>("path");
    // One row per path: a missing file fails under its own name and the other paths are still
    // checked.
    for (const QString& path : expectedInstallPaths())
        QTest::newRow(qPrintable(path)) << path;
}

void PackagingInstallTest::installedFiles() {
    QFETCH(QString, path);
    const QString file = installed(path);
    QVERIFY2(QFileInfo::exists(file), qPrintable(file + QStringLiteral(" is missing")));

    // The path decides which further checks apply. A file that is no program, SVG or PNG just has
    // to exist.
    if (path.startsWith(QLatin1String("bin/"))) {
        QVERIFY(QFileInfo(file).isExecutable());
        QFile exe(file);
        QVERIFY(exe.open(QIODevice::ReadOnly));
        // The literal is in two pieces because E is a hex digit: "\x7fELF" would read 7fE as one
        // escape.
        QCOMPARE(exe.read(4), QByteArray("\x7f"
                                         "ELF"));
    } else if (path.endsWith(QLatin1String(".svg"))) {
        QImageReader reader(file);
        // Reading renders the drawing, so a file that exists but does not parse as SVG fails here.
        QVERIFY2(!reader.read().isNull(), qPrintable(reader.errorString()));
    } else if (path.endsWith(QLatin1String(".png"))) {
        // The theme folder promises the size; desktops do not rescale a wrong one.
        const int size = path.section(QLatin1Char('/'), 3, 3).section(QLatin1Char('x'), 0, 0).toInt();
        // In "share/icons/hicolor/48x48/apps/..." part 3, counted from 0, is "48x48", and the
        // piece before the x gives 48.
        const QImage image(file);
        QCOMPARE(image.size(), QSize(size, size));
        QVERIFY2(image.hasAlphaChannel() && qAlpha(image.pixel(0, image.height() - 1)) == 0,
                 "the icon must have a transparent background, not a painted one");
        // An entirely transparent bitmap would pass the corner check above; the opaque centre
        // rules that out.
        QVERIFY(qAlpha(image.pixel(size / 2, size / 2)) == 255);
    }
}

void PackagingInstallTest::launcherAndMetainfoPassValidators_data() {
    QTest::addColumn<QString>("program");
    QTest::addColumn<QStringList>("arguments");
    QTest::newRow("desktop-file-validate")
        << QStringLiteral("desktop-file-validate")
        << QStringList{installed(QStringLiteral("share/applications/%1.desktop").arg(appId))};
    // --no-net: the validator must not try to reach any URL in the file.
    QTest::newRow("appstreamcli validate")
        << QStringLiteral("appstreamcli")
        << QStringList{QStringLiteral("validate"), QStringLiteral("--no-net"),
                       installed(QStringLiteral("share/metainfo/%1.metainfo.xml").arg(appId))};
}

void PackagingInstallTest::launcherAndMetainfoPassValidators() {
    QFETCH(QString, program);
    QFETCH(QStringList, arguments);
    // A missing validator fails the test instead of skipping it, so the files cannot go unchecked
    // unnoticed.
    if (QStandardPaths::findExecutable(program).isEmpty())
        QFAIL(qPrintable(program + QStringLiteral(" is not installed (scripts/deps.sh installs it)")));
    const ProcessResult r = runProcess(program, arguments);
    QVERIFY2(succeeded(r), describe(program, r).constData());
}

// Follows the names from file to file: appId gives the launcher's file name, its Exec the program
// in bin, its Icon the theme files, and the metainfo has to repeat id, launcher and program.
void PackagingInstallTest::namesAgreeAcrossFiles() {
    // The program announces itself under this name; launcher, theme icon and AppStream id must match it.
    QCOMPARE(QString::fromLatin1(snipdockDesktopFileName), appId);
    const QString desktopName = appId + QStringLiteral(".desktop");
    const auto entry = readDesktopEntry(installed(QStringLiteral("share/applications/") + desktopName));
    QVERIFY(!entry.isEmpty());

    // Arguments are cut off: "app %U" gives "app", which has to be a bare file name because bin/
    // is put in front.
    const QString exec = entry.value(QStringLiteral("Exec")).section(QLatin1Char(' '), 0, 0);
    QVERIFY2(QFileInfo(installed(QStringLiteral("bin/") + exec)).isExecutable(), qPrintable(exec));

    const QString icon = entry.value(QStringLiteral("Icon"));
    for (const QString& themed : {QStringLiteral("scalable/apps/%1.svg"), QStringLiteral("48x48/apps/%1.png")}) {
        const QString path = installed(QStringLiteral("share/icons/hicolor/") + themed.arg(icon));
        QVERIFY2(QFileInfo::exists(path), qPrintable(QStringLiteral("Icon=%1 does not resolve: ").arg(icon) + path));
    }

    const Metainfo meta = readMetainfo(installed(QStringLiteral("share/metainfo/%1.metainfo.xml").arg(appId)));
    QCOMPARE(meta.id, appId);
    QCOMPARE(meta.launchable, desktopName);
    QCOMPARE(meta.binary, exec);
    // Software centres show this as the installed version: a version bump needs a new <release>.
    QCOMPARE(meta.newestRelease, QStringLiteral(SNIPDOCK_VERSION));
}

void PackagingInstallTest::iconBitmapsMatchTheDrawing_data() {
    QTest::addColumn<int>("size");
    for (const int size : iconSizes)
        QTest::newRow(qPrintable(QString::number(size))) << size;
}

void PackagingInstallTest::iconBitmapsMatchTheDrawing() {
    QFETCH(int, size);
    const QString source = QStringLiteral(SNIPDOCK_SOURCE_DIR "/packaging/icons/");
    const QImage committed(source + QStringLiteral("snipdock-%1.png").arg(size));
    // A missing or unreadable PNG loads as a null image of size 0x0 and fails here, before any
    // pixels are compared.
    QCOMPARE(committed.size(), QSize(size, size));

    // A bitmap left behind after the drawing changed: re-render with the snipdock_render_icons target.
    QImageReader reader(source + QStringLiteral("snipdock.svg"), "svg");
    // Set before read() so that the drawing is rendered at the bitmap's own size, as a pixel
    // comparison needs.
    reader.setScaledSize(QSize(size, size));
    const QImage drawn = reader.read();
    QVERIFY2(!drawn.isNull(), qPrintable(reader.errorString()));
    // A fresh rendering may differ by up to 8. The built-in icon below gets no such allowance, so
    // it must hold the very bitmap that is committed.
    QVERIFY2(largestDifference(drawn, committed) <= 8, "PNG is stale; rebuild target snipdock_render_icons");

    // The icon the window and tray use is built into the program and has this size.
    const QIcon icon = snipdockAppIcon();
    // Checked first because pixmap() may shrink a larger bitmap when the size asked for is absent,
    // which would hide the gap.
    QVERIFY(icon.availableSizes().contains(QSize(size, size)));
    const QImage shown = icon.pixmap(QSize(size, size)).toImage();
    QCOMPARE(shown.size(), QSize(size, size));
    QCOMPARE(largestDifference(shown, committed), 0);
}

QTEST_MAIN(PackagingInstallTest)
#include "tst_install.moc"
