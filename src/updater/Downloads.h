#pragma once

#include <QString>

// The working directory of the updater (downloads and the update time stamp), always ending
// in "/": a private per-user directory (mode 0700) under the user's cache directory
// ($XDG_CACHE_HOME or ~/.cache), "snipdock/update/". Created when missing; a directory that
// is a symbolic link or belongs to another user is refused with a SnipdockError.
QString GetTempDirPath();

// The part of text after its last "/", the whole text when it holds none.
QString ExtractUrlFileName(const QString& text);

// Downloads an http(s) url into path; true on success. HTTP errors (4xx, 5xx) are failures.
// A failed download leaves no file behind and keeps any earlier file at path.
bool DownloadUrlToFile(const QString& url, const QString& path);

// One FTP download of remoteName in dir into localPath, step by step so each failure can be
// told apart. The password, when empty, comes from ~/.netrc for that host and account.
enum class FtpResult {
    Ok,
    NoSession,       // the client library could not be started
    HostUnavailable, // no connection or the login was refused
    NoDirectory,     // the directory cannot be entered
    NoFile,          // the file is not in the directory
    OpenFailed,      // the file cannot be opened for reading
    LocalFailed,     // the local file cannot be created
    ReadFailed,      // the transfer broke off
};

struct FtpRequest {
    QString server;
    quint16 port = 21;
    QString user;
    QString password;
    QString dir;
    QString remoteName;
    QString localPath;
};

// Throws WriteError when writing the local file fails.
FtpResult FtpDownload(const FtpRequest& request);
