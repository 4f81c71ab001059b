#include "fillins/FillInMemory.h"

#include "platform/PrivateFiles.h"
#include "store/IniFile.h"
#include "store/UserSettings.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <exception>

namespace FillInMemory {

namespace {

const QString kSection = QStringLiteral("FillIns");

// A key of the settings file ends at its first "=", so such a name (which no saved shortcut has)
// could never be found again.
bool keepable(const QString& snippetName) {
    return !snippetName.trimmed().isEmpty() && !snippetName.contains(u'=');
}

} // namespace

QMap<QString, QString> recall(const QString& snippetName) {
    QMap<QString, QString> values;
    if (!keepable(snippetName))
        return values;
    try {
        const QString kept = IniFile(UserSettings::path()).readString(kSection, snippetName);
        const QJsonObject object = QJsonDocument::fromJson(kept.toUtf8()).object();
        for (auto it = object.begin(); it != object.end(); ++it) {
            if (it.value().isString())
                values.insert(it.key(), it.value().toString());
        }
    } catch (const std::exception& error) {
        qWarning("Snipdock: the fill-ins last used could not be read: %s", error.what());
    }
    return values;
}

void remember(const QString& snippetName, const QMap<QString, QString>& values) {
    if (!keepable(snippetName))
        return;
    QJsonObject object;
    for (auto it = values.cbegin(); it != values.cend(); ++it) {
        if (it.value().size() <= MaxValue)
            object.insert(it.key(), it.value());
    }
    // Compact JSON holds no line break, so the entry stays one line of the settings file.
    const QString kept = QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact));
    try {
        PrivateFiles::makePath(UserSettings::directory());
        IniFile settings(UserSettings::path());
        if (settings.readString(kSection, snippetName) != kept)
            settings.writeString(kSection, snippetName, kept);
    } catch (const std::exception& error) {
        qWarning("Snipdock: the fill-ins could not be kept for next time: %s", error.what());
    }
}

} // namespace FillInMemory
