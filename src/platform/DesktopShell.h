#pragma once

#include "platform/Shell.h"

// The desktop's default handlers and a detached process.
class DesktopShell : public Shell {
public:
    bool openUrl(const QUrl& url) override;
    bool startProgram(const QString& program, const QStringList& arguments) override;
};
