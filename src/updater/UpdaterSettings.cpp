#include "updater/UpdaterSettings.h"

// Each group copies only a group of its own kind; the base refuses the rest.

void TSqlProps::Assign(const TPersistent& source) {
    const auto* other = dynamic_cast<const TSqlProps*>(&source);
    if (!other) {
        TPersistent::Assign(source);
        return;
    }
    TableToUse = other->TableToUse;
    DownloadField = other->DownloadField;
    FileNameField = other->FileNameField;
    VersionField = other->VersionField;
    UploadDateField = other->UploadDateField;
    ConnectiontoUse = other->ConnectiontoUse;
    SignatureField = other->SignatureField;
}

void tFileProps::Assign(const TPersistent& source) {
    const auto* other = dynamic_cast<const tFileProps*>(&source);
    if (!other) {
        TPersistent::Assign(source);
        return;
    }
    CheckFile = other->CheckFile;
    UpdatedFile = other->UpdatedFile;
}

void tWebProps::Assign(const TPersistent& source) {
    const auto* other = dynamic_cast<const tWebProps*>(&source);
    if (!other) {
        TPersistent::Assign(source);
        return;
    }
    HttpFile = other->HttpFile;
    HttpUpdateFile = other->HttpUpdateFile;
}

void tFTPProps::Assign(const TPersistent& source) {
    const auto* other = dynamic_cast<const tFTPProps*>(&source);
    if (!other) {
        TPersistent::Assign(source);
        return;
    }
    Server = other->Server;
    Port = other->Port;
    Username = other->Username;
    Password = other->Password;
    Dir = other->Dir;
    FTPFile = other->FTPFile;
    TargetFile = other->TargetFile;
    UseTls = other->UseTls;
}
