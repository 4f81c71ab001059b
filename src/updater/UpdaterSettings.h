#pragma once

#include "updater/SettingsGroup.h"

#include <QString>

// Where a new build comes from.
enum class UpdateSourceType : quint8 { UseSql = 0, UseFile = 1, UseWeb = 2, UseFTP = 3 };

// The database source: a table of published builds, read through a named QSqlDatabase
// connection; the newest row for the running executable's file name wins.
class SqlSourceSettings : public SettingsGroup {
public:
    void Assign(const SettingsGroup& source) override;
    QString ClassName() const override { return QStringLiteral("SqlSourceSettings"); }

    QString TableToUse;
    QString DownloadField;
    QString FileNameField;
    QString VersionField;
    QString UploadDateField;
    // Name of the QSqlDatabase connection both queries run on; referenced, not owned.
    QString ConnectiontoUse;
    // Column holding the build's minisign signature (the text of its .minisig file).
    QString SignatureField;
};

// The file source; the web and FTP sources overwrite both paths with their downloads.
class FileSourceSettings : public SettingsGroup {
public:
    void Assign(const SettingsGroup& source) override;
    QString ClassName() const override { return QStringLiteral("FileSourceSettings"); }

    QString CheckFile;
    QString UpdatedFile;
};

class WebSourceSettings : public SettingsGroup {
public:
    void Assign(const SettingsGroup& source) override;
    QString ClassName() const override { return QStringLiteral("WebSourceSettings"); }

    QString HttpFile;
    QString HttpUpdateFile;
};

class FtpSourceSettings : public SettingsGroup {
public:
    void Assign(const SettingsGroup& source) override;
    QString ClassName() const override { return QStringLiteral("FtpSourceSettings"); }

    QString Server;
    qint32 Port = 0;
    QString Username;
    // Never read from or written to any file of ours; the password normally comes from ~/.netrc.
    QString Password;
    QString Dir;
    QString FTPFile;
    QString TargetFile;
    // FTPS (explicit TLS on control and data connection). Without it no password is sent.
    bool UseTls = true;
};
