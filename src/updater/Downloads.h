#pragma once

#include <QDeadlineTimer>
#include <QString>
#include <atomic>

// The working directory of the updater (downloads and the update time stamp), always ending
// in "/": a private per-user directory (mode 0700) under the user's cache directory
// ($XDG_CACHE_HOME or ~/.cache), "snipdock/update/". Created when missing; a directory that
// is a symbolic link or belongs to another user is refused with a SnipdockError.
QString GetTempDirPath();

// Removes everything in the working directory except the entry named keep (the time stamp):
// downloads, and whatever a run that was killed left behind.
void ClearTempDir(const QString& keep);

// The part of text after its last "/", the whole text when it holds none.
QString ExtractUrlFileName(const QString& text);

// What bounds every transfer of an update run.
struct TransferLimits {
    // The largest body accepted; a longer one is broken off.
    qint64 maxBytes = 256LL * 1024 * 1024;
    // When the whole run has to be over.
    QDeadlineTimer deadline{QDeadlineTimer::Forever};
    // Set from the progress window's Cancel button; breaks off the transfer.
    const std::atomic<bool>* cancel = nullptr;
    // A PEM file of the certificates to trust instead of the system's (an internal update server).
    QString caFile;
};

enum class TransferResult {
    Ok,
    Failed,       // no connection, an HTTP error, a broken transfer, a certificate that does not verify
    SetupRefused, // libcurl refused one of the options that make the transfer safe: nothing was sent
    TimedOut,     // the deadline passed
    TooLarge,     // more than maxBytes
    Cancelled,    // the cancel flag was set
};

// Downloads an http or https url into path. A transfer that starts on https is only redirected
// to https. HTTP errors (4xx, 5xx) are failures. A failed download leaves no file behind and keeps
// any earlier file at path.
TransferResult DownloadUrl(const QString& url, const QString& path, const TransferLimits& limits);

// One FTP download of remoteName in dir into localPath, step by step so each failure can be
// told apart. With tls the session is FTPS (explicit, AUTH TLS, on control and data connection)
// and the password, when empty, comes from ~/.netrc for that host and account. Without tls no
// password is ever sent: only an anonymous login is made.
enum class FtpResult {
    Ok,
    NoSession,        // the client library could not be started
    HostUnavailable,  // no connection, no TLS, or the login was refused
    NoDirectory,      // the directory cannot be entered
    NoFile,           // the file is not in the directory
    OpenFailed,       // the file cannot be opened for reading
    LocalFailed,      // the local file cannot be created
    ReadFailed,       // the transfer broke off
    PlainTextRefused, // a login with a password over FTP without TLS
    SetupRefused,     // as TransferResult::SetupRefused
    TimedOut,         // as TransferResult::TimedOut
    TooLarge,         // as TransferResult::TooLarge
    Cancelled,        // as TransferResult::Cancelled
};

struct FtpRequest {
    QString server;
    quint16 port = 21;
    QString user;
    QString password;
    QString dir;
    QString remoteName;
    QString localPath;
    bool tls = true;
    TransferLimits limits;
};

// True when the request would log in with an account over FTP without TLS.
bool SendsPasswordInClear(const FtpRequest& request);

// Throws WriteError when writing the local file fails.
FtpResult FtpDownload(const FtpRequest& request);
