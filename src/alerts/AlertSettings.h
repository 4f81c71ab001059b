#pragma once

#include "alerts/AlertTypes.h"

#include <QRect>
#include <QString>

#include <optional>

class IniFile;

// How the desktop alerts look and behave, and the header and message of the next one: what the
// presenter's settings window shows. The defaults are those of a new window.
struct AlertSettings {
    QString header = QStringLiteral("Information");
    QString message = QStringLiteral("Put the text of the message here");
    QString pictureFileName; // the last picture chosen; kept, not loaded again at the next start
    int customButtons = 0;   // along the bottom edge of each pop-up
    int windowCount = 1;     // pop-ups per alert
    bool clickable = true;
    bool movable = false;
    bool closable = true;
    bool showDropDown = false;
    AlertStyle style = AlertStyle::Fade;
    int startInterval = 25; // ms per step of the way in
    int startSteps = 10;
    int displayTime = 6000; // ms; 0 keeps a pop-up until it is closed
    int endInterval = 50;   // ms per step of the way out
    int endSteps = 10;
    AlertPlacement placement = AlertPlacement::BottomRight;
    int width = 0; // 0 or less: the standard size
    int height = 0;

    AlertOptions options() const;
    bool operator==(const AlertSettings&) const = default;
};

// Settings.ini, beside copy.ini: the settings the presenter keeps from one run to the next (all
// but the style and the pop-up size) and its window's placement, in one section.
namespace SettingsIni {

inline const QString FileName = QStringLiteral("Settings.ini");
inline const QString Section = QStringLiteral("JvDesktopAlertDemoFrm");

inline const QString LocationKey = QStringLiteral("cbLocation_ItemIndex");
inline const QString ClickableKey = QStringLiteral("chkClickable_Checked");
inline const QString CloseKey = QStringLiteral("chkClose_Checked");
inline const QString MovableKey = QStringLiteral("chkMovable_Checked");
inline const QString ShowDropDownKey = QStringLiteral("chkShowDropDown_Checked");
inline const QString HeaderKey = QStringLiteral("edHeader_Text");
inline const QString MessageKey = QStringLiteral("edMessage_Text");
inline const QString PictureFileKey = QStringLiteral("OpenPictureDialog1_FileName");
inline const QString ButtonsKey = QStringLiteral("udButtons_Position");
inline const QString FadeInKey = QStringLiteral("udFadeIn_Position");
inline const QString FadeOutKey = QStringLiteral("udFadeOut_Position");
inline const QString WaitKey = QStringLiteral("udWait_Position");
inline const QString WindowCountKey = QStringLiteral("udWindowCount_Position");
inline const QString EndStepsKey = QStringLiteral("udEndSteps_Position");
inline const QString StartStepsKey = QStringLiteral("udStartSteps_Position");

// The window's placement, in the form storage's key names.
inline const QString FormVersionKey = QStringLiteral("FormVersion");
inline const QString ShowCmdKey = QStringLiteral("ShowCmd");
inline const QString FlagsKey = QStringLiteral("Flags");
inline const QString PixelsPerInchKey = QStringLiteral("PixelsPerInch");
inline const QString MinMaxPosKey = QStringLiteral("MinMaxPos");
inline const QString NormPosKey = QStringLiteral("NormPos");

struct WindowPlacement {
    bool minimized = false;
    int pixelsPerInch = 96;
    QRect normalFrame; // the frame of the window in its normal state
};

struct Stored {
    AlertSettings settings;
    std::optional<QRect> normalFrame; // where the window was, when stored and readable
};

// The stored settings over `current`: a key that is missing or cannot be read leaves the value
// in current (a message not stored stays the one given, so it shows no alert).
Stored read(const IniFile& ini, const AlertSettings& current);

// Writes the kept settings and the placement, saved at once (or with the caller's batch).
void write(IniFile& ini, const AlertSettings& settings, const WindowPlacement& placement);

// What every end of the program leaves in the file, whether or not the window was used.
void markFormVersion(IniFile& ini);

} // namespace SettingsIni
