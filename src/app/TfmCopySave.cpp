// Save: writes the item on screen, or the admin file as a whole, and returns to the read-only look.

#include "app/TfmCopy.h"
#include "store/AppDir.h"
#include "store/IniFile.h"

void TfmCopy::SaveButtonClick(QObject*) {
    // Whether an item of the name exists decides whether Save asks before replacing it.
    const auto storedKey = [](const QString& section, const QString& key) -> std::optional<QString> {
        const IniFile store(AppDir::copyIni());
        if (!store.hasKey(section, key))
            return std::nullopt;
        for (const QString& stored : store.sectionKeys(section)) {
            if (stored.trimmed().compare(key.trimmed(), Qt::CaseInsensitive) == 0)
                return stored;
        }
        return key;
    };
    run(m_editor.save(editorInputs(), storedKey));
}
