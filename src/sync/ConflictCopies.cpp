#include "sync/ConflictCopies.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

namespace ConflictCopies {

bool isConflictOf(const QString& fileName, const QString& original) {
    const QFileInfo info(original);
    const QString stem = QRegularExpression::escape(info.completeBaseName());
    const QString suffix = info.suffix().isEmpty() ? QString() : QRegularExpression::escape(u'.' + info.suffix());
    // Names are matched whole, so "copy.ini.tmp" or "copy (2).ini" never count.
    const QString patterns[] = {
        // Syncthing: date, time, the first characters of the device ID.
        QStringLiteral("^%1\\.sync-conflict-\\d{8}-\\d{6}-[A-Z0-9]{7}%2$"),
        // Nextcloud (and ownCloud): date, time; newer clients add the user.
        QStringLiteral("^%1 \\(conflicted copy (?:[^)]* )?\\d{4}-\\d{2}-\\d{2} \\d{6}\\)%2$"),
        // Dropbox: host (or user) and date, sometimes a number after it.
        QStringLiteral("^%1 \\([^)]*'s conflicted copy \\d{4}-\\d{2}-\\d{2}(?: \\(\\d+\\))?\\)%2$"),
    };
    for (const QString& pattern : patterns) {
        const QRegularExpression expression(pattern.arg(stem, suffix), QRegularExpression::CaseInsensitiveOption);
        if (expression.match(fileName).hasMatch())
            return true;
    }
    return false;
}

QStringList find(const QString& folder, const QString& original) {
    QStringList found;
    const QDir dir(folder);
    const QStringList names =
        dir.entryList(QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
    for (const QString& name : names) {
        if (isConflictOf(name, original))
            found << dir.filePath(name);
    }
    return found;
}

} // namespace ConflictCopies
