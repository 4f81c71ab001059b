/*
 * Copies one settings group into another through the common base class. Each Assign tests the
 * source's real type: a group of the same kind is copied field by field, while another kind goes
 * to SettingsGroup::Assign before any field here is touched. A field added to a group must be
 * added to its Assign too, or copies silently lack it.
 */
#include "updater/UpdaterSettings.h"

// Each group copies only a group of its own kind; the base refuses the rest.

void SqlSourceSettings::Assign(const SettingsGroup& source) {
    const auto* other = dynamic_cast<const SqlSourceSettings*>(&source);
    if (!other) {
        SettingsGroup::Assign(source);
        return;
    }
    TableToUse = other->TableToUse;
    DownloadField = other->DownloadField;
    FileNameField = other->FileNameField;
    VersionField = other->VersionField;
    UploadDateField = other->UploadDateField;
    // Only the connection's name is copied, so both groups then refer to the same connection.
    ConnectiontoUse = other->ConnectiontoUse;
    SignatureField = other->SignatureField;
}

void FileSourceSettings::Assign(const SettingsGroup& source) {
    const auto* other = dynamic_cast<const FileSourceSettings*>(&source);
    if (!other) {
        SettingsGroup::Assign(source);
        return;
    }
    CheckFile = other->CheckFile;
    UpdatedFile = other->UpdatedFile;
}

void WebSourceSettings::Assign(const SettingsGroup& source) {
    const auto* other = dynamic_cast<const WebSourceSettings*>(&source);
    if (!other) {
        SettingsGroup::Assign(source);
        return;
    }
    HttpFile = other->HttpFile;
    HttpUpdateFile = other->HttpUpdateFile;
}

void FtpSourceSettings::Assign(const SettingsGroup& source) {
    const auto* other = dynamic_cast<const FtpSourceSettings*>(&source);
    if (!other) {
        SettingsGroup::Assign(source);
        return;
    }
    Server = other->Server;
    Port = other->Port;
    Username = other->Username;
    // The password goes along with the copy.
    Password = other->Password;
    Dir = other->Dir;
    FTPFile = other->FTPFile;
    TargetFile = other->TargetFile;
    UseTls = other->UseTls;
}
