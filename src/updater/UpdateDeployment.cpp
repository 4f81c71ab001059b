/*
 * Turns build-time defaults and the [Update] section of an INI file into one settings object,
 * together with a verdict on whether it can be used. Values from the file are laid over the
 * defaults key by key, the host is checked, and only if reading went well is the chosen source
 * examined for what it needs. Mistakes are not thrown: the first one found ends up as a readable
 * sentence in the result's problem field. A caller should therefore look at configured and problem
 * before using the rest.
 */
#include "updater/UpdateDeployment.h"

#include "updater/Signature.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QSqlDatabase>

#include <arpa/inet.h>

namespace {

// ASCII only, unlike QChar's own letter test, so accented letters are refused in host names and
// SQL names alike.
bool isLetterOrDigit(QChar c) {
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9');
}

// A DNS name: 1 to 253 characters, labels of 1 to 63 letters, digits and inner hyphens.
bool isDnsName(const QString& host) {
    if (host.isEmpty() || host.size() > 253)
        return false;
    qsizetype labelStart = 0;
    // Runs one step past the last character, so the end of the text closes the last label just as
    // a dot does. For "a.bc" the labels end at i = 1 (length 1) and i = 4 (length 2).
    for (qsizetype i = 0; i <= host.size(); ++i) {
        if (i < host.size() && host.at(i) != u'.') {
            if (!isLetterOrDigit(host.at(i)) && host.at(i) != u'-')
                return false;
            continue;
        }
        const qsizetype length = i - labelStart;
        // The length test must come first: after a trailing dot, as in "a.", labelStart equals the
        // size and at(labelStart) would be out of range. The empty label is refused before that.
        if (length < 1 || length > 63 || !isLetterOrDigit(host.at(labelStart)) || !isLetterOrDigit(host.at(i - 1)))
            return false;
        labelStart = i + 1;
    }
    return true;
}

bool isHostName(const QString& host) {
    // An IPv6 address; IPv4 ones pass as names.
    const QByteArray bytes = host.toLatin1();
    unsigned char address[16];
    // inet_pton stops at the first NUL, so text with one inside could pass on its beginning alone.
    // Characters outside Latin-1 have become "?", which no address contains. An address in square
    // brackets is refused here and by the name check.
    if (!bytes.contains('\0') && inet_pton(AF_INET6, bytes.constData(), address) == 1)
        return true;
    return isDnsName(host);
}

// A table or column name: letters, digits and "_", not starting with a digit.
bool isIdentifier(const QString& name) {
    // A name qualified with a schema, such as public.builds, is refused too, because of its dot.
    if (name.isEmpty() || name.size() > 128 || (name.at(0) >= u'0' && name.at(0) <= u'9'))
        return false;
    for (const QChar c : name) {
        if (!isLetterOrDigit(c) && c != u'_')
            return false;
    }
    return true;
}

// A file name inside one folder: no folder part, nothing that climbs out.
bool isPlainFileName(const QString& name) {
    return !name.isEmpty() && !name.contains(u'/') && name != QLatin1String(".") && name != QLatin1String("..");
}

// The [Update] section, read key by key; the first unusable value is remembered.
class Section {
public:
    explicit Section(const QString& path)
        : m_file(path, QSettings::IniFormat) {
        // The group stays open for the object's whole life, so the keys passed to the methods
        // below are bare names such as "Host".
        m_file.beginGroup(QStringLiteral("Update"));
    }

    bool has(const char* key) const { return m_file.contains(QLatin1String(key)); }

    // A value as written, commas included (QSettings would split it into a list).
    QString text(const char* key) const {
        const QVariant value = m_file.value(QLatin1String(key));
        if (value.userType() == QMetaType::QStringList)
            return value.toStringList().join(QLatin1Char(',')).trimmed();
        return value.toString().trimmed();
    }
    // An absent key keeps the default, but a key with nothing after the equals sign overwrites it
    // with an empty string. "Host=" thus removes a host set at build time.
    void readText(const char* key, QString& into) const {
        if (has(key))
            into = text(key);
    }
    // Both limits are allowed values. On a bad number the default stays in place and the problem
    // is recorded: HttpPort=70000 leaves httpPort as it was. A key with an empty value counts as
    // bad, not as absent.
    void readNumber(const char* key, int lowest, int highest, int& into) {
        if (!has(key))
            return;
        bool ok = false;
        const int value = text(key).toInt(&ok);
        if (ok && value >= lowest && value <= highest)
            into = value;
        else
            fail(QStringLiteral("%1=%2 is not a number from %3 to %4.")
                     .arg(QLatin1String(key), text(key))
                     .arg(lowest)
                     .arg(highest));
    }
    // Case does not matter. Other words, "on" and "off" among them, record a problem and leave the
    // default unchanged.
    void readSwitch(const char* key, bool& into) {
        if (!has(key))
            return;
        const QString value = text(key).toLower();
        if (value == QLatin1String("true") || value == QLatin1String("yes") || value == QLatin1String("1"))
            into = true;
        else if (value == QLatin1String("false") || value == QLatin1String("no") || value == QLatin1String("0"))
            into = false;
        else
            fail(QStringLiteral("%1=%2 is neither true nor false.").arg(QLatin1String(key), text(key)));
    }

    void fail(const QString& reason) {
        // Later reasons are dropped, so what is reported follows the order in which
        // ReadUpdateDeployment reads the keys, not their order in the file.
        if (m_problem.isEmpty())
            m_problem = reason;
    }
    QString problem() const { return m_problem; }

private:
    QSettings m_file;
    QString m_problem;
};

// Gives the same words the Source key accepts, so messages can quote the setting as the user would
// write it.
QString sourceName(UpdateDeployment::Source source) {
    switch (source) {
    case UpdateDeployment::Source::Web:
        return QStringLiteral("web");
    case UpdateDeployment::Source::Ftp:
        return QStringLiteral("ftp");
    case UpdateDeployment::Source::Folder:
        return QStringLiteral("folder");
    case UpdateDeployment::Source::Database:
        return QStringLiteral("database");
    }
    return {};
}

// What keeps the chosen source from working, checked without touching the network.
QString sourceProblem(const UpdateDeployment& d, const QString& rawHost) {
    using Source = UpdateDeployment::Source;
    const bool needsHost = d.source == Source::Web || d.source == Source::Ftp;
    // rawHost is the host as configured; d.host has been emptied if it was malformed. Testing this
    // pair first keeps a bad host, such as one with a port attached, from being reported as
    // missing. It applies to every source, so a malformed Host also rules out a folder or database
    // source.
    if (!rawHost.isEmpty() && d.host.isEmpty())
        return QStringLiteral("Host=%1 is not a host name or address. Write the name alone, such as "
                              "updates.example.org, without a scheme, port or path.")
            .arg(rawHost);
    if (needsHost && d.host.isEmpty())
        return QStringLiteral("Source=%1 needs Host, the update server's name or address.").arg(sourceName(d.source));
    switch (d.source) {
    case Source::Web:
        // The scheme from the file was lower-cased on reading, so "HTTPS" passes this exact
        // comparison.
        if (d.scheme != QLatin1String("https") && d.scheme != QLatin1String("http"))
            return QStringLiteral("Scheme=%1 is neither https nor http.").arg(d.scheme);
        break;
    case Source::Ftp:
        if (d.ftpFolder.isEmpty())
            return QStringLiteral("FtpFolder is empty.");
        if (!isPlainFileName(d.ftpVersionFile))
            return QStringLiteral("FtpVersionFile=%1 is not a file name.").arg(d.ftpVersionFile);
        // An empty account is let through like "anonymous". The comparison is case-sensitive, so
        // "Anonymous" without TLS is refused.
        if (!d.ftpTls && !d.ftpAccount.isEmpty() && d.ftpAccount != QLatin1String("anonymous"))
            return QStringLiteral("FtpAccount=%1 with FtpTls=false would send its password unencrypted. Snipdock "
                                  "sends FTP passwords only over TLS: set FtpTls=true and use an FTPS server, or "
                                  "log in anonymously.")
                .arg(d.ftpAccount);
        break;
    case Source::Folder: {
        if (d.folder.isEmpty())
            return QStringLiteral("Source=folder needs Folder, the folder that holds the new version.");
        const QFileInfo folder(d.folder);
        // A relative path would depend on the directory the program happens to be started from.
        if (folder.isRelative())
            return QStringLiteral("Folder=%1 is not a full path.").arg(d.folder);
        if (!folder.isDir() || !folder.isReadable())
            return QStringLiteral("Folder=%1 is not a folder that can be read.").arg(d.folder);
        break;
    }
    case Source::Database: {
        if (d.driver.isEmpty())
            return QStringLiteral("Source=database needs Driver, the Qt SQL driver (QPSQL, QSQLITE, ...).");
        if (!QSqlDatabase::isDriverAvailable(d.driver))
            return QStringLiteral("Driver=%1 is not installed; installed are: %2.")
                .arg(d.driver, QSqlDatabase::drivers().join(QStringLiteral(", ")));
        if (d.database.isEmpty())
            return QStringLiteral("Source=database needs Database, the database name (or file for QSQLITE).");
        // SQLite normally creates a missing file on opening, so a mistyped path would otherwise
        // show up only later, as an empty database without the table.
        if (d.driver == QLatin1String("QSQLITE") && !QFileInfo(d.database).isFile())
            return QStringLiteral("Database=%1 is not a database file.").arg(d.database);
        // All six names are required, the signature column included, since isIdentifier refuses an
        // empty one.
        for (const QString& name :
             {d.table, d.buildColumn, d.fileNameColumn, d.versionColumn, d.uploadDateColumn, d.signatureColumn}) {
            if (!isIdentifier(name))
                return QStringLiteral("\"%1\" is not a valid table or column name.").arg(name);
        }
        break;
    }
    }
    // Checked for every source, after its own settings, so a source mistake is reported before a
    // key mistake.
    if (d.publicKey.isEmpty())
        return QStringLiteral("PublicKey is missing: without the key that signs new versions none can be installed.");
    if (!IsValidPublicKey(d.publicKey))
        return QStringLiteral("PublicKey is not a minisign public key (the second line of the .pub file).");
    // Optional: an empty CaFile is no problem, but one that is named must exist and be readable.
    if (!d.caFile.isEmpty() && !QFileInfo(d.caFile).isReadable())
        return QStringLiteral("CaFile=%1 cannot be read.").arg(d.caFile);
    return {};
}

} // namespace

QString UpdateDeploymentFileName() {
    return QStringLiteral("snipdock-update.ini");
}

QString UpdateDatabaseConnectionName() {
    return QStringLiteral("snipdock-update");
}

// An empty path, or one that is not a regular file, means the build-time defaults alone are
// judged. If the result has configured set to false, the checks were skipped and its other values
// say nothing about whether they would work.
UpdateDeployment ReadUpdateDeployment(const QString& path) {
    UpdateDeployment d;
    // The defaults must be in place before the file is read, since absent keys leave them
    // untouched. The text macros have to expand to string literals, because QStringLiteral accepts
    // nothing else.
    d.host = QStringLiteral(SNIPDOCK_UPDATE_HOST);
    d.httpPort = SNIPDOCK_UPDATE_HTTP_PORT;
    d.ftpPort = SNIPDOCK_UPDATE_FTP_PORT;
    d.ftpAccount = QStringLiteral(SNIPDOCK_UPDATE_FTP_ACCOUNT);
    d.publicKey = QStringLiteral(SNIPDOCK_UPDATE_PUBLIC_KEY);

    QString problem;
    const bool fromFile = !path.isEmpty() && QFileInfo(path).isFile();
    if (fromFile) {
        Section file(path);
        // Without this key the structure's own default source stands. It also stands after an
        // unknown word, but then the recorded problem marks the settings as unusable.
        if (file.has("Source")) {
            const QString source = file.text("Source").toLower();
            if (source == QLatin1String("web"))
                d.source = UpdateDeployment::Source::Web;
            else if (source == QLatin1String("ftp"))
                d.source = UpdateDeployment::Source::Ftp;
            else if (source == QLatin1String("folder"))
                d.source = UpdateDeployment::Source::Folder;
            else if (source == QLatin1String("database"))
                d.source = UpdateDeployment::Source::Database;
            else
                file.fail(QStringLiteral("Source=%1 is not one of web, ftp, folder, database.").arg(source));
        }
        file.readText("Host", d.host);
        file.readText("Scheme", d.scheme);
        d.scheme = d.scheme.toLower();
        file.readNumber("HttpPort", 1, 65535, d.httpPort);
        file.readNumber("FtpPort", 1, 65535, d.ftpPort);
        file.readText("FtpAccount", d.ftpAccount);
        file.readText("FtpFolder", d.ftpFolder);
        file.readText("FtpVersionFile", d.ftpVersionFile);
        file.readSwitch("FtpTls", d.ftpTls);
        file.readText("Folder", d.folder);
        file.readText("Driver", d.driver);
        file.readText("Database", d.database);
        file.readNumber("DbPort", 1, 65535, d.dbPort);
        file.readText("DbUser", d.dbUser);
        file.readText("Table", d.table);
        file.readText("BuildColumn", d.buildColumn);
        file.readText("FileNameColumn", d.fileNameColumn);
        file.readText("VersionColumn", d.versionColumn);
        file.readText("UploadDateColumn", d.uploadDateColumn);
        file.readText("SignatureColumn", d.signatureColumn);
        file.readText("PublicKey", d.publicKey);
        file.readSwitch("DontAskToUpdate", d.dontAskToUpdate);
        // In seconds, from 1 up to a full day (24 * 3600 = 86400).
        file.readNumber("Timeout", 1, 24 * 3600, d.timeoutSeconds);
        file.readText("CaFile", d.caFile);
        // Passwords are not read from here, whatever the key.
        for (const char* key : {"Password", "FtpPassword", "DbPassword"}) {
            // Only logged, not recorded as a problem, so a leftover password line does not make
            // the settings unusable.
            if (file.has(key))
                qWarning("Snipdock: %s in %s is ignored; passwords come from ~/.netrc or the database driver's "
                         "own file",
                         key, qPrintable(path));
        }
        problem = file.problem();
    }
    // Kept before the host is cleared, so that the message can quote what was written and a
    // malformed host still counts as configured.
    const QString rawHost = d.host;
    if (!isHostName(d.host))
        d.host.clear();
    // The file's existence is enough, even if it is empty, so an incomplete setup is reported
    // instead of passing for none. Without a file, a host built in is what counts.
    d.configured = fromFile || !rawHost.isEmpty();
    if (!d.configured)
        return d;
    // A reading mistake takes precedence, because the failed key still holds its default and
    // sourceProblem would judge a value the user never chose.
    if (problem.isEmpty())
        problem = sourceProblem(d, rawHost);
    // Both texts are filled in by one arg call, so a "%2" that is part of the path is not replaced
    // by the problem.
    if (!problem.isEmpty())
        d.problem = QStringLiteral("The update settings in %1 cannot be used: %2 No update check is made.")
                        .arg(fromFile ? path : QStringLiteral("this build"), problem);
    return d;
}

// Looks beside the executable, not in the current directory. The application object must exist by
// then, as applicationDirPath depends on it. The file is read afresh on each call.
UpdateDeployment ReadInstalledUpdateDeployment() {
    return ReadUpdateDeployment(QDir(QCoreApplication::applicationDirPath()).filePath(UpdateDeploymentFileName()));
}
