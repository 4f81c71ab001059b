/*
 * Turns alert settings and a window's placement into text under the keys of one ini section, and
 * back again. Reading starts from a copy of the caller's settings and replaces a value only when
 * its key is present and its text makes sense, so a partial file changes just what it holds.
 * Writing uses text forms that the reading helpers accept, so the two helpers for booleans and the
 * two for rectangles have to be changed together. Style, width and height take no part in either
 * direction.
 */
#include "alerts/AlertSettings.h"

#include "store/IniFile.h"

#include <QStringList>

// Starts from no flags and adds one for each switch that is on, so the default settings give
// CanClick and CanClose. showDropDown has no flag here and must be looked at separately.
AlertOptions AlertSettings::options() const {
    AlertOptions result;
    if (clickable)
        result |= AlertOption::CanClick;
    if (movable)
        result |= AlertOption::CanMove;
    if (closable)
        result |= AlertOption::CanClose;
    return result;
}

namespace SettingsIni {

namespace {

// Case and outer spaces don't matter: " yes " counts as true. Other text, such as "1", gives no
// value, which lets readBool keep the current setting instead of taking it for false.
std::optional<bool> storedBool(const QString& text) {
    const QString word = text.trimmed().toUpper();
    if (word == QLatin1String("TRUE") || word == QLatin1String("YES") || word == QLatin1String("Y"))
        return true;
    if (word == QLatin1String("FALSE") || word == QLatin1String("NO") || word == QLatin1String("N"))
        return false;
    return std::nullopt;
}

QString boolText(bool value) {
    return value ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
}

// "%d,%d,%d,%d": left, top, right and bottom, the last two one past the frame.
std::optional<QRect> storedRect(const QString& text) {
    // Empty parts are kept by the split, so "1,2,3," has four parts and fails only at the number
    // check below.
    const QStringList parts = text.split(QLatin1Char(','));
    if (parts.size() != 4)
        return std::nullopt;
    int numbers[4];
    for (int i = 0; i < 4; ++i) {
        bool ok = false;
        numbers[i] = parts.at(i).trimmed().toInt(&ok);
        if (!ok)
            return std::nullopt;
    }
    // QRect's corner points are inclusive, hence the minus one: "10,20,110,220" becomes the
    // corners (10,20) and (109,219), a frame 100 wide and 200 high.
    return QRect(QPoint(numbers[0], numbers[1]), QPoint(numbers[2] - 1, numbers[3] - 1));
}

// Undoes the minus one of storedRect, so a frame survives being written and read. A default QRect,
// whose right and bottom are -1, is written as "0,0,0,0".
QString rectText(const QRect& rect) {
    return QStringLiteral("%1,%2,%3,%4").arg(rect.left()).arg(rect.top()).arg(rect.right() + 1).arg(rect.bottom() + 1);
}

} // namespace

Stored read(const IniFile& ini, const AlertSettings& current) {
    Stored stored{current, std::nullopt};
    AlertSettings& settings = stored.settings;
    auto has = [&ini](const QString& key) { return ini.hasKey(Section, key); };
    auto text = [&ini](const QString& key) { return ini.readString(Section, key); };
    auto readBool = [&](const QString& key, bool& value) {
        if (!has(key))
            return;
        if (const auto storedValue = storedBool(text(key)))
            value = *storedValue;
    };
    // The value already held doubles as the fallback for text that is no number. No range is
    // applied here; the controls that show the settings do that.
    auto readNumber = [&](const QString& key, int& value) {
        if (has(key))
            value = IniFile::toIntegerLenient(text(key), value);
    };
    auto readText = [&](const QString& key, QString& value) {
        if (has(key))
            value = text(key);
    };

    if (has(LocationKey)) {
        // The fallback of -1 lies outside the accepted range, so unreadable text is dropped by the
        // same test that keeps a bad index from being cast to AlertPlacement.
        const int index = IniFile::toIntegerLenient(text(LocationKey), -1);
        if (index >= 0 && index < AlertPlacementCount)
            settings.placement = static_cast<AlertPlacement>(index);
    }
    readBool(ClickableKey, settings.clickable);
    readBool(CloseKey, settings.closable);
    readBool(MovableKey, settings.movable);
    readBool(ShowDropDownKey, settings.showDropDown);
    readText(HeaderKey, settings.header);
    readText(MessageKey, settings.message);
    readText(PictureFileKey, settings.pictureFileName);
    readNumber(ButtonsKey, settings.customButtons);
    readNumber(FadeInKey, settings.startInterval);
    readNumber(FadeOutKey, settings.endInterval);
    readNumber(WaitKey, settings.displayTime);
    readNumber(WindowCountKey, settings.windowCount);
    readNumber(EndStepsKey, settings.endSteps);
    readNumber(StartStepsKey, settings.startSteps);
    if (has(NormPosKey))
        stored.normalFrame = storedRect(text(NormPosKey));
    return stored;
}

void write(IniFile& ini, const AlertSettings& settings, const WindowPlacement& placement) {
    IniFile::Batch batch(ini);
    // The placement is stored as its number, so reordering AlertPlacement would change the meaning
    // of files already written.
    ini.writeInteger(Section, LocationKey, static_cast<int>(settings.placement));
    ini.writeString(Section, ClickableKey, boolText(settings.clickable));
    ini.writeString(Section, CloseKey, boolText(settings.closable));
    ini.writeString(Section, MovableKey, boolText(settings.movable));
    ini.writeString(Section, ShowDropDownKey, boolText(settings.showDropDown));
    ini.writeString(Section, HeaderKey, settings.header);
    ini.writeString(Section, MessageKey, settings.message);
    ini.writeString(Section, PictureFileKey, settings.pictureFileName);
    ini.writeInteger(Section, ButtonsKey, settings.customButtons);
    ini.writeInteger(Section, FadeInKey, settings.startInterval);
    ini.writeInteger(Section, FadeOutKey, settings.endInterval);
    ini.writeInteger(Section, WaitKey, settings.displayTime);
    ini.writeInteger(Section, WindowCountKey, settings.windowCount);
    ini.writeInteger(Section, EndStepsKey, settings.endSteps);
    ini.writeInteger(Section, StartStepsKey, settings.startSteps);

    // Show state 1 normal / 2 minimised, no flags, the screen's dots per inch, no min/max
    // position, the normal frame rectangle.
    ini.writeInteger(Section, FormVersionKey, 0);
    ini.writeInteger(Section, ShowCmdKey, placement.minimized ? 2 : 1);
    ini.writeInteger(Section, FlagsKey, 0);
    ini.writeInteger(Section, PixelsPerInchKey, placement.pixelsPerInch);
    ini.writeString(Section, MinMaxPosKey, QStringLiteral("-1,-1,-1,-1"));
    ini.writeString(Section, NormPosKey, rectText(placement.normalFrame));
    batch.commit();
}

void markFormVersion(IniFile& ini) {
    // Writes only when the stored text differs, so a file already marked is not written again.
    if (ini.readString(Section, FormVersionKey) != QLatin1String("0"))
        ini.writeInteger(Section, FormVersionKey, 0);
}

} // namespace SettingsIni
