/*
 * Turns starting at login on and off through one desktop entry in the user's autostart folder. The
 * entry file is the only state: enabling writes it whole, disabling removes it, and the enabled
 * check reads it afresh each time. The program path passes through quoting, then percent doubling,
 * before it lands in the Exec line. Failures to write or remove are thrown as errors, while an
 * entry that cannot be read counts as disabled.
 */
#include "platform/Autostart.h"

#include "platform/Errors.h"
#include "platform/PrivateFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace {

const QString kEntryName = QStringLiteral("snipdock.desktop");

// A desktop entry's text lines: "key=value" in the [Desktop Entry] group.
QString keyValue(const QString& text, const QString& key) {
    bool inGroup = false;
    for (const QString& raw : text.split(QLatin1Char('\n'))) {
        const QString line = raw.trimmed();
        if (line.startsWith(QLatin1Char('[')))
            inGroup = line == QLatin1String("[Desktop Entry]");
        else if (inGroup && line.startsWith(key + QLatin1Char('=')))
            return line.mid(key.size() + 1).trimmed();
    }
    return {};
}

} // namespace

namespace Autostart {

QString directory() {
    // Only an absolute XDG_CONFIG_HOME counts; a relative one is to be ignored.
    QString base = qEnvironmentVariable("XDG_CONFIG_HOME");
    if (base.isEmpty() || !QDir::isAbsolutePath(base))
        base = QDir::homePath() + QStringLiteral("/.config");
    return QDir::cleanPath(base + QStringLiteral("/autostart"));
}

QString entryPath() {
    return directory() + QLatin1Char('/') + kEntryName;
}

// Two layers of escaping, innermost first. For /opt/a$b the dollar sign gets a backslash and the
// whole is quoted, giving "/opt/a\$b"; doubling the backslashes then gives "/opt/a\\$b". An empty
// argument is not plain, so it comes out as a pair of quotes.
QString quoteExecArgument(const QString& argument) {
    static const QString reserved = QStringLiteral(" \t\n\"'\\><~|&;$*?#()`");
    bool plain = !argument.isEmpty();
    for (const QChar c : argument)
        plain = plain && !reserved.contains(c);
    if (plain)
        return argument;
    QString quoted;
    for (const QChar c : argument) {
        if (c == QLatin1Char('"') || c == QLatin1Char('`') || c == QLatin1Char('$') || c == QLatin1Char('\\'))
            quoted += QLatin1Char('\\');
        quoted += c;
    }
    quoted = QLatin1Char('"') + quoted + QLatin1Char('"');
    // The key's value is itself a string with escapes: each backslash is written twice.
    quoted.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
    return quoted;
}

QString entryText(const QString& program) {
    QString exec = quoteExecArgument(program);
    // A literal percent sign is written twice in an Exec key.
    exec.replace(QLatin1Char('%'), QStringLiteral("%%"));
    return QStringLiteral("[Desktop Entry]\n"
                          "Type=Application\n"
                          "Name=Snipdock\n"
                          "Comment=Start Snipdock at login so no reminder is missed\n"
                          "Exec=%1 --hidden\n"
                          "Icon=snipdock\n"
                          "Terminal=false\n"
                          "X-GNOME-Autostart-enabled=true\n")
        .arg(exec);
}

bool isEnabled() {
    QFile file(entryPath());
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QString text = QString::fromUtf8(file.readAll());
    // Both tests look for the value that turns the entry off, so an entry lacking either key still
    // counts as enabled.
    return keyValue(text, QStringLiteral("Hidden")).compare(QLatin1String("true"), Qt::CaseInsensitive) != 0 &&
           keyValue(text, QStringLiteral("X-GNOME-Autostart-enabled"))
                   .compare(QLatin1String("false"), Qt::CaseInsensitive) != 0;
}

void enable(const QString& program) {
    QString shown = program;
    bool control = false;
    // A line break in the path would end the Exec line early. The copy with question marks serves
    // only the message; the entry is built from the untouched path.
    for (QChar& c : shown) {
        if (c.category() == QChar::Other_Control) {
            c = u'?';
            control = true;
        }
    }
    if (control)
        throw SnipdockError(QStringLiteral("Snipdock cannot start at login from %1: the path holds a control "
                                           "character. Move Snipdock to a folder whose name has none.")
                                .arg(shown));
    const QString path = entryPath();
    if (!PrivateFiles::makePath(directory()))
        throw WriteError(path);
    // QSaveFile replaces the entry only on commit, so a failed write leaves an earlier one as it
    // was.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        throw WriteError(path);
    const QByteArray bytes = entryText(program).toUtf8();
    if (file.write(bytes) != bytes.size() || !file.flush() || !file.commit())
        throw WriteError(path);
}

void disable() {
    const QString path = entryPath();
    // An entry that is already gone counts as success.
    if (QFileInfo::exists(path) && !QFile::remove(path))
        throw WriteError(path);
}

} // namespace Autostart
