#pragma once

#include <QFont>
#include <optional>

// Choosing a font waits for a person as the dialogs do, but a font is a Qt Gui type: this seam
// lives in the desktop library, beside Dialogs (DesktopPlatform::fontDialog).
class FontDialog {
public:
    virtual ~FontDialog() = default;
    // nullopt when the user cancels.
    virtual std::optional<QFont> chooseFont(const QFont& initial) = 0;
};

// Qt's font dialog, parented to the active window.
class QtFontDialog : public FontDialog {
public:
    std::optional<QFont> chooseFont(const QFont& initial) override;
};
