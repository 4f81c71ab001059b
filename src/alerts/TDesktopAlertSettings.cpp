// Settings.ini: the presenter's kept settings and its window placement.
#include "alerts/TDesktopAlert.h"

#include "store/IniFile.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDebug>
#include <QDir>
#include <QGuiApplication>
#include <QLineEdit>
#include <QScreen>
#include <QSpinBox>

#include <optional>

namespace {

// Every key in this unit is read and written under this one section, so changing the name would
// leave the values already on disk unread.
const QString Section = QStringLiteral("JvDesktopAlertDemoFrm");

// Trims the text and ignores its case before comparing. Other words, the empty text and digits
// such as "1" give no value, which readCheck takes as "leave the box as it is".
std::optional<bool> storedBool(const QString& text) {
    const QString word = text.trimmed().toUpper();
    if (word == QLatin1String("TRUE") || word == QLatin1String("YES") || word == QLatin1String("Y"))
        return true;
    if (word == QLatin1String("FALSE") || word == QLatin1String("NO") || word == QLatin1String("N"))
        return false;
    return std::nullopt;
}

// Writes just the two words that storedBool reads back.
QString boolText(bool value) {
    return value ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
}

// "%d,%d,%d,%d"
std::optional<QRect> storedRect(const QString& text) {
    // Empty parts are kept by the split, so "1,2,3," still has four parts and is refused by the
    // number check below instead.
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
    // The text gives the right and bottom edges as the first pixel outside, while QRect built from
    // two points includes both. "10,20,110,70" becomes right 109 and bottom 69, a rectangle of 100
    // by 50.
    return QRect(QPoint(numbers[0], numbers[1]), QPoint(numbers[2] - 1, numbers[3] - 1));
}

QString rectText(const QRect& rect) {
    // The inverse of storedRect: adding 1 turns QRect's inclusive edges into the stored outer
    // ones, so 109 and 69 are written as 110 and 70.
    return QStringLiteral("%1,%2,%3,%4").arg(rect.left()).arg(rect.top()).arg(rect.right() + 1).arg(rect.bottom() + 1);
}

} // namespace

QString TDesktopAlert::settingsPath() const {
    return QDir(m_settingsDir).filePath(QStringLiteral("Settings.ini"));
}

// Each key is optional and is handled by itself, so a partial or damaged file still restores what
// it can. The order matters at the end: the message has to follow all the other settings, because
// setting it can show pop-ups that use them.
void TDesktopAlert::restoreSettings() {
    const IniFile ini(settingsPath());
    auto has = [&ini](const QString& key) { return ini.hasKey(Section, key); };
    auto text = [&ini](const QString& key) { return ini.readString(Section, key); };
    // A value that is missing or cannot be read leaves the window's own value in place.
    auto readCheck = [&](const QString& key, QCheckBox* box) {
        if (!has(key))
            return;
        if (const auto value = storedBool(text(key)))
            box->setChecked(*value);
    };
    // The box's present value is the fallback for unreadable text, and QSpinBox pulls a number
    // outside its range to the nearest limit.
    auto readPosition = [&](const QString& key, QSpinBox* box) {
        if (has(key))
            box->setValue(IniFile::toIntegerLenient(text(key), box->value()));
    };

    if (has(QStringLiteral("cbLocation_ItemIndex"))) {
        // The fallback -1 fails the range test below, so unreadable text keeps the present choice,
        // as does an index beyond the end of the list.
        const int index = IniFile::toIntegerLenient(text(QStringLiteral("cbLocation_ItemIndex")), -1);
        if (index >= 0 && index < cbLocation->count())
            cbLocation->setCurrentIndex(index);
    }
    readCheck(QStringLiteral("chkClickable_Checked"), chkClickable);
    readCheck(QStringLiteral("chkClose_Checked"), chkClose);
    readCheck(QStringLiteral("chkMovable_Checked"), chkMovable);
    readCheck(QStringLiteral("chkShowDropDown_Checked"), chkShowDropDown);
    if (has(QStringLiteral("edHeader_Text")))
        edHeader->setText(text(QStringLiteral("edHeader_Text")));
    if (has(QStringLiteral("OpenPictureDialog1_FileName")))
        m_pictureFileName = text(QStringLiteral("OpenPictureDialog1_FileName"));
    readPosition(QStringLiteral("udButtons_Position"), udButtons);
    readPosition(QStringLiteral("udFadeIn_Position"), udFadeIn);
    readPosition(QStringLiteral("udFadeOut_Position"), udFadeOut);
    readPosition(QStringLiteral("udWait_Position"), udWait);
    readPosition(QStringLiteral("udWindowCount_Position"), udWindowCount);
    readPosition(QStringLiteral("udEndSteps_Position"), udEndSteps);
    readPosition(QStringLiteral("udStartSteps_Position"), udStartSteps);

    if (has(QStringLiteral("NormPos"))) {
        if (const auto rect = storedRect(text(QStringLiteral("NormPos")))) {
            // Only where a screen can show it: a stored place on a monitor that is gone is ignored.
            for (const QScreen* screen : QGuiApplication::screens()) {
                // A partial overlap is enough. Only the position is taken from the rectangle; its
                // size serves this test alone.
                if (screen->availableGeometry().intersects(*rect)) {
                    move(rect->topLeft());
                    break;
                }
            }
        }
    }
    // Allows saveSettingsAtEnd to store the controls. Without this mark, a run that never restored
    // them would replace the kept settings with the controls' starting values.
    m_settingsRead = true;

    // Last, so that a restored message previews with every other restored setting in place.
    if (has(QStringLiteral("edMessage_Text")))
        edMessage->setText(text(QStringLiteral("edMessage_Text")));
}

// Writes under the same keys that restoreSettings reads, so a key renamed in one has to be renamed
// in the other. The caller supplies the file object, and an exception from a write passes through
// to it.
void TDesktopAlert::storeSettings(IniFile& ini) {
    ini.writeInteger(Section, QStringLiteral("cbLocation_ItemIndex"), cbLocation->currentIndex());
    ini.writeString(Section, QStringLiteral("chkClickable_Checked"), boolText(chkClickable->isChecked()));
    ini.writeString(Section, QStringLiteral("chkClose_Checked"), boolText(chkClose->isChecked()));
    ini.writeString(Section, QStringLiteral("chkMovable_Checked"), boolText(chkMovable->isChecked()));
    ini.writeString(Section, QStringLiteral("chkShowDropDown_Checked"), boolText(chkShowDropDown->isChecked()));
    ini.writeString(Section, QStringLiteral("edHeader_Text"), edHeader->text());
    ini.writeString(Section, QStringLiteral("edMessage_Text"), edMessage->text());
    ini.writeString(Section, QStringLiteral("OpenPictureDialog1_FileName"), m_pictureFileName);
    ini.writeInteger(Section, QStringLiteral("udButtons_Position"), udButtons->value());
    ini.writeInteger(Section, QStringLiteral("udFadeIn_Position"), udFadeIn->value());
    ini.writeInteger(Section, QStringLiteral("udFadeOut_Position"), udFadeOut->value());
    ini.writeInteger(Section, QStringLiteral("udWait_Position"), udWait->value());
    ini.writeInteger(Section, QStringLiteral("udWindowCount_Position"), udWindowCount->value());
    ini.writeInteger(Section, QStringLiteral("udEndSteps_Position"), udEndSteps->value());
    ini.writeInteger(Section, QStringLiteral("udStartSteps_Position"), udStartSteps->value());

    // The window's placement, in the form storage's key names: show state 1 normal / 2 minimised,
    // no flags, the screen's dots per inch, no min/max position, the normal frame rectangle.
    ini.writeInteger(Section, QStringLiteral("FormVersion"), 0);
    ini.writeInteger(Section, QStringLiteral("ShowCmd"), isMinimized() ? 2 : 1);
    ini.writeInteger(Section, QStringLiteral("Flags"), 0);
    ini.writeInteger(Section, QStringLiteral("PixelsPerInch"), logicalDpiY());
    ini.writeString(Section, QStringLiteral("MinMaxPos"), QStringLiteral("-1,-1,-1,-1"));
    // The frame's corner is stored, not the client area's, because move() places a window by its
    // frame. Storing the inner corner would shift the window by the frame's thickness at each
    // restart.
    ini.writeString(Section, QStringLiteral("NormPos"), rectText(frameGeometry()));
    // Reached only when all the writes above went through; it keeps saveSettingsAtEnd from storing
    // a second time.
    m_settingsWritten = true;
}

void TDesktopAlert::saveSettingsAtEnd() {
    if (m_endDone)
        return;
    // Set before the attempt, so a failed save is not tried again when the destructor calls in.
    m_endDone = true;
    // The program is ending: a failure can only be logged, there is no window left to show it in.
    try {
        // The file object is made inside the try block, so a failure to open it is caught as well;
        // an exception leaving the destructor would end the program abruptly.
        IniFile ini(settingsPath());
        if (m_settingsRead && !m_settingsWritten)
            storeSettings(ini);
        // storeSettings has already written this key, so the test matters when storing was
        // skipped. Comparing first avoids a write when the value is already there.
        if (ini.readString(Section, QStringLiteral("FormVersion")) != QLatin1String("0"))
            ini.writeInteger(Section, QStringLiteral("FormVersion"), 0);
    } catch (const std::exception& error) {
        qWarning("Snipdock: the alert settings were not saved: %s", error.what());
    }
}
