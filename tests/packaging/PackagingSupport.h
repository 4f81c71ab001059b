#pragma once

#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QStringList>

#include <array>

// Shared by the install-tree and the Debian package checks.
namespace packaging {

inline constexpr std::array<int, 7> iconSizes{16, 24, 32, 48, 64, 128, 256};
inline const QString appId = QStringLiteral("io.snipdock.Snipdock");

struct ProcessResult {
    bool finished = false;
    int exitCode = -1;
    QByteArray output; // stdout and stderr together
};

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
    for (const int size : iconSizes)
        paths << QStringLiteral("share/icons/hicolor/%1x%1/apps/%2.png").arg(size).arg(appId);
    return paths;
}

} // namespace packaging
