/*
 * Runs the outside tools that the packaging tests call, and supplies what they compare results
 * with: the list of installed paths and a measure of how far two images differ. A test passes what
 * runProcess returns to succeeded for the verdict and to describe for the failure text, so the
 * tool's own output shows up in the report.
 */
#pragma once

#include <QByteArray>
#include <QImage>
#include <QProcess>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <array>
#include <cstdlib>

// Shared by the install-tree and the Debian package checks.
namespace packaging {

inline constexpr std::array<int, 7> iconSizes{16, 24, 32, 48, 64, 128, 256};
inline const QString appId = QStringLiteral("io.snipdock.Snipdock");

struct ProcessResult {
    bool finished = false;
    int exitCode = -1;
    QByteArray output; // stdout and stderr together
};

// Blocks until the program ends or timeoutMs has passed. A program that cannot be started comes
// back with finished false, exitCode -1 and the reason in output.
inline ProcessResult runProcess(const QString& program, const QStringList& arguments, int timeoutMs = 120000,
                                const QProcessEnvironment& environment = QProcessEnvironment::systemEnvironment()) {
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.setProcessEnvironment(environment);
    process.start(program, arguments);
    ProcessResult result;
    if (!process.waitForStarted(10000)) {
        result.output = QStringLiteral("could not start %1: %2").arg(program, process.errorString()).toUtf8();
        return result;
    }
    result.finished = process.waitForFinished(timeoutMs) && process.exitStatus() == QProcess::NormalExit;
    // A child that ran out of time is killed and waited for before its output is read, so what it
    // printed until then still reaches the report. finished stays false.
    if (!result.finished && process.state() != QProcess::NotRunning) {
        process.kill();
        process.waitForFinished(5000);
    }
    result.exitCode = process.exitCode();
    result.output += process.readAll();
    return result;
}

inline bool succeeded(const ProcessResult& r) {
    return r.finished && r.exitCode == 0;
}

inline QByteArray describe(const QString& what, const ProcessResult& r) {
    return (what + QStringLiteral(" (exit %1%2):\n").arg(r.exitCode).arg(r.finished ? "" : ", did not finish"))
               .toUtf8() +
           r.output;
}

// Every file an install puts down, relative to the prefix.
inline QStringList expectedInstallPaths() {
    QStringList paths{
        QStringLiteral("bin/snipdock"),
        QStringLiteral("share/applications/%1.desktop").arg(appId),
        QStringLiteral("share/metainfo/%1.metainfo.xml").arg(appId),
        QStringLiteral("share/icons/hicolor/scalable/apps/%1.svg").arg(appId),
    };
    // The first arg fills both %1 marks, the second fills %2: size 16 gives
    // share/icons/hicolor/16x16/apps/io.snipdock.Snipdock.png.
    for (const int size : iconSizes)
        paths << QStringLiteral("share/icons/hicolor/%1x%1/apps/%2.png").arg(size).arg(appId);
    return paths;
}

// Largest difference of one colour channel, premultiplied so fully transparent pixels compare equal;
// 255 for images of different sizes.
inline int largestDifference(const QImage& a, const QImage& b) {
    if (a.size() != b.size())
        return 255;
    const QImage x = a.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const QImage y = b.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    int worst = 0;
    for (int row = 0; row < x.height(); ++row) {
        for (int col = 0; col < x.width(); ++col) {
            const QRgb p = x.pixel(col, row);
            const QRgb q = y.pixel(col, row);
            worst = std::max({worst, std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)),
                              std::abs(qBlue(p) - qBlue(q)), std::abs(qAlpha(p) - qAlpha(q))});
        }
    }
    return worst;
}

} // namespace packaging
