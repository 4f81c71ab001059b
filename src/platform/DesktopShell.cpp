/*
 * Hands both requests straight to Qt; true from startProgram means started, not finished or
 * successful.
 */
#include "platform/DesktopShell.h"

#include <QDesktopServices>
#include <QProcess>

bool DesktopShell::openUrl(const QUrl& url) {
    return QDesktopServices::openUrl(url);
}

bool DesktopShell::startProgram(const QString& program, const QStringList& arguments) {
    return QProcess::startDetached(program, arguments);
}
