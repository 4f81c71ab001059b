#pragma once

#include <QString>
#include <QStringList>
#include <QUrl>

// The desktop's "open" and program start.
class Shell {
public:
    virtual ~Shell() = default;
    // Opens a URL with the desktop's default handler; false when that failed.
    virtual bool openUrl(const QUrl& url) = 0;
    // Starts a program detached from this process; false when it could not start.
    virtual bool startProgram(const QString& program, const QStringList& arguments) = 0;
};
