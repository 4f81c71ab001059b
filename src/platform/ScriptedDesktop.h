#pragma once

// The scripted seams of the desktop library, for window tests.

#include "platform/DesktopPlatform.h"
#include "platform/FontDialog.h"
#include "platform/Scripted.h"

class ScriptedFontDialog : public FontDialog {
public:
    std::optional<QFont> chooseFont(const QFont& initial) override;

    // Answers, used in order; an empty queue cancels.
    QQueue<std::optional<QFont>> fonts;
    // The font each showing started from.
    QList<QFont> shown;
};

// ScopedPlatform with the font dialog scripted too.
class ScopedDesktopPlatform : public ScopedPlatform {
public:
    ScopedDesktopPlatform() { DesktopPlatform::installFontDialog(&fontDialog); }
    ~ScopedDesktopPlatform() { DesktopPlatform::installFontDialog(nullptr); }
    ScopedDesktopPlatform(const ScopedDesktopPlatform&) = delete;
    ScopedDesktopPlatform& operator=(const ScopedDesktopPlatform&) = delete;

    ScriptedFontDialog fontDialog;
};
