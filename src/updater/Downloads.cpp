#include "updater/Downloads.h"

#include "platform/DynamicLibrary.h"
#include "platform/Errors.h"
#include "platform/PrivateFiles.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>
#include <QStringList>
#include <QUrl>
#include <curl/curl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// libcurl and the libraries it pulls in (TLS, LDAP, SSH, Kerberos...) took a third of the time
// before main, and only an update check needs them: they are opened on first use.
struct CurlApi {
    CURLcode (*globalInit)(long flags) = nullptr;
    CURL* (*easyInit)() = nullptr;
    void (*easyCleanup)(CURL* handle) = nullptr;
    CURLcode (*easySetopt)(CURL* handle, CURLoption option, ...) = nullptr;
    CURLcode (*easyPerform)(CURL* handle) = nullptr;
};

// Null when libcurl cannot be loaded; every transfer then fails as if no session could start.
const CurlApi* curlApi() {
    static const CurlApi* const api = []() -> const CurlApi* {
        void* library = DynamicLibrary::open("libcurl.so.4");
        if (!library)
            return nullptr;
        static CurlApi loaded;
        if (!DynamicLibrary::bind(library, "curl_global_init", loaded.globalInit) ||
            !DynamicLibrary::bind(library, "curl_easy_init", loaded.easyInit) ||
            !DynamicLibrary::bind(library, "curl_easy_cleanup", loaded.easyCleanup) ||
            !DynamicLibrary::bind(library, "curl_easy_setopt", loaded.easySetopt) ||
            !DynamicLibrary::bind(library, "curl_easy_perform", loaded.easyPerform))
            return nullptr;
        if (loaded.globalInit(CURL_GLOBAL_DEFAULT) != CURLE_OK)
            return nullptr;
        return &loaded;
    }();
    return api;
}

// Where the body of a transfer goes and what stops it: a file being written or memory for a
// listing, the size limit, the deadline and the cancel flag.
struct Transfer {
    QSaveFile* file = nullptr;
    QByteArray* buffer = nullptr;
    qint64 received = 0;
    qint64 maxBytes = 0;
    const TransferLimits* limits = nullptr;
    bool writeFailed = false;
    bool tooLarge = false;
    bool cancelled = false;
    bool timedOut = false;
};

size_t writeToTransfer(char* data, size_t size, size_t count, void* userData) {
    auto* transfer = static_cast<Transfer*>(userData);
    const size_t total = size * count;
    if (transfer->received + qint64(total) > transfer->maxBytes) {
        transfer->tooLarge = true;
        return 0;
    }
    transfer->received += qint64(total);
    if (transfer->buffer) {
        transfer->buffer->append(data, qsizetype(total));
        return total;
    }
    if (!transfer->file)
        return total; // a step that expects no body
    if (transfer->file->write(data, qint64(total)) != qint64(total)) {
        transfer->writeFailed = true;
        return 0;
    }
    return total;
}

// Called by libcurl about once a second, and more often while data flows.
int checkProgress(void* userData, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    auto* transfer = static_cast<Transfer*>(userData);
    if (transfer->limits->cancel && transfer->limits->cancel->load()) {
        transfer->cancelled = true;
        return 1;
    }
    if (transfer->limits->deadline.hasExpired()) {
        transfer->timedOut = true;
        return 1;
    }
    return 0;
}

// One libcurl easy handle, released on every path. Every option is checked: an option that
// libcurl refuses (an old libcurl without protocol restrictions, a build without TLS) would
// leave the transfer less safe than asked, so the handle refuses to perform at all.
class CurlHandle {
public:
    CurlHandle() {
        if (const CurlApi* api = curlApi())
            m_handle = api->easyInit();
    }
    ~CurlHandle() {
        if (m_handle)
            curlApi()->easyCleanup(m_handle);
    }
    CurlHandle(const CurlHandle&) = delete;
    CurlHandle& operator=(const CurlHandle&) = delete;

    explicit operator bool() const { return m_handle != nullptr; }

    template <typename Value> void set(CURLoption option, Value value) {
        if (m_refusedOption != 0)
            return;
        if (curlApi()->easySetopt(m_handle, option, value) != CURLE_OK) {
            m_refusedOption = int(option);
            qWarning("Snipdock: libcurl refused transfer option %d; the update transfer is not made", m_refusedOption);
        }
    }
    bool refused() const { return m_refusedOption != 0; }

    // The deadline, the size limit, the cancel flag and certificate checks for the next perform.
    void limit(Transfer& transfer, const TransferLimits& limits) {
        transfer.limits = &limits;
        if (transfer.maxBytes == 0)
            transfer.maxBytes = limits.maxBytes;
        const qint64 remaining = limits.deadline.remainingTime();
        if (remaining >= 0) {
            set(CURLOPT_TIMEOUT_MS, long(std::max<qint64>(remaining, 1)));
            set(CURLOPT_CONNECTTIMEOUT_MS, long(std::clamp<qint64>(remaining, 1, 20000)));
        } else {
            set(CURLOPT_CONNECTTIMEOUT_MS, 20000L);
        }
        set(CURLOPT_MAXFILESIZE_LARGE, curl_off_t(transfer.maxBytes));
        set(CURLOPT_NOPROGRESS, 0L);
        set(CURLOPT_XFERINFOFUNCTION, checkProgress);
        set(CURLOPT_XFERINFODATA, &transfer);
        set(CURLOPT_WRITEFUNCTION, writeToTransfer);
        set(CURLOPT_WRITEDATA, &transfer);
        set(CURLOPT_SSL_VERIFYPEER, 1L);
        set(CURLOPT_SSL_VERIFYHOST, 2L);
        if (!limits.caFile.isEmpty()) {
            // The deployment's certificates, and only those: the system's folder of them is not read.
            m_caFile = QFile::encodeName(limits.caFile);
            set(CURLOPT_CAINFO, m_caFile.constData());
            set(CURLOPT_CAPATH, static_cast<const char*>(nullptr));
        }
    }

    // Performs the transfer unless an option was refused, the run is over or cancelled.
    TransferResult perform(Transfer& transfer) {
        if (refused())
            return TransferResult::SetupRefused;
        if (transfer.limits->cancel && transfer.limits->cancel->load())
            return TransferResult::Cancelled;
        if (transfer.limits->deadline.hasExpired())
            return TransferResult::TimedOut;
        const CURLcode code = curlApi()->easyPerform(m_handle);
        if (code == CURLE_OK && !transfer.writeFailed)
            return TransferResult::Ok;
        if (transfer.cancelled)
            return TransferResult::Cancelled;
        if (transfer.timedOut || transfer.limits->deadline.hasExpired())
            return TransferResult::TimedOut;
        if (transfer.tooLarge || code == CURLE_FILESIZE_EXCEEDED)
            return TransferResult::TooLarge;
        m_lastCode = code;
        return TransferResult::Failed;
    }
    CURLcode lastCode() const { return m_lastCode; }

private:
    CURL* m_handle = nullptr;
    int m_refusedOption = 0;
    CURLcode m_lastCode = CURLE_OK;
    QByteArray m_caFile;
};

void setCommonOptions(CurlHandle& curl) {
    curl.set(CURLOPT_NOSIGNAL, 1L);
    // Give up on a transfer that stalls for a minute.
    curl.set(CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl.set(CURLOPT_LOW_SPEED_TIME, 60L);
    curl.set(CURLOPT_USERAGENT, "Snipdock-Updater");
}

// Only names a host: a name, an IPv4 or an IPv6 address; nothing that could change the URL.
bool isPlainHost(const QString& host) {
    if (host.isEmpty() || host.size() > 253)
        return false;
    for (const QChar c : host) {
        const bool ok = (c >= QLatin1Char('a') && c <= QLatin1Char('z')) ||
                        (c >= QLatin1Char('A') && c <= QLatin1Char('Z')) ||
                        (c >= QLatin1Char('0') && c <= QLatin1Char('9')) || c == QLatin1Char('.') ||
                        c == QLatin1Char('-') || c == QLatin1Char(':') || c == QLatin1Char('_');
        if (!ok)
            return false;
    }
    return true;
}

QByteArray encodedPath(const QString& path) {
    QByteArray result;
    const QStringList segments = path.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    if (path.startsWith(QLatin1Char('/')))
        result += "%2F"; // an absolute directory, not one below the login directory
    for (qsizetype i = 0; i < segments.size(); ++i) {
        if (i > 0)
            result += '/';
        result += QUrl::toPercentEncoding(segments.at(i));
    }
    return result;
}

FtpResult ftpResultOf(TransferResult result, FtpResult failure) {
    switch (result) {
    case TransferResult::Ok:
        return FtpResult::Ok;
    case TransferResult::SetupRefused:
        return FtpResult::SetupRefused;
    case TransferResult::TimedOut:
        return FtpResult::TimedOut;
    case TransferResult::TooLarge:
        return FtpResult::TooLarge;
    case TransferResult::Cancelled:
        return FtpResult::Cancelled;
    case TransferResult::Failed:
        break;
    }
    return failure;
}

} // namespace

QString GetTempDirPath() {
    const QString cache = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation);
    if (cache.isEmpty())
        throw SnipdockError(QStringLiteral("There is no cache directory for the update files."));
    const QString parent = cache + QStringLiteral("/snipdock");
    const QString dir = parent + QStringLiteral("/update");
    const QByteArray dirPath = dir.toLocal8Bit();
    const QString refused = QStringLiteral("The update directory %1 is not private to this user.").arg(dir);

    // The parents may be shared with other programs; only the last directory has to be private.
    if (!QFileInfo::exists(parent))
        PrivateFiles::makePath(parent);
    ::mkdir(dirPath.constData(), 0700);

    struct stat info {};
    if (::lstat(dirPath.constData(), &info) != 0)
        throw SnipdockError(QStringLiteral("Cannot create the update directory %1.").arg(dir));
    if (!S_ISDIR(info.st_mode) || info.st_uid != ::geteuid())
        throw SnipdockError(refused);
    if ((info.st_mode & 0777) != 0700 && ::chmod(dirPath.constData(), 0700) != 0)
        throw SnipdockError(refused);
    return dir + QLatin1Char('/');
}

void ClearTempDir(const QString& keep) {
    const QDir dir(GetTempDirPath());
    const QStringList entries =
        dir.entryList(QDir::Files | QDir::Dirs | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QString& name : entries) {
        if (name == keep)
            continue;
        const QByteArray path = QFile::encodeName(dir.filePath(name));
        // Entries themselves, never what a link points to.
        if (::unlink(path.constData()) != 0)
            QDir(dir.filePath(name)).removeRecursively();
    }
}

QString ExtractUrlFileName(const QString& text) {
    const qsizetype slash = text.lastIndexOf(QLatin1Char('/'));
    return slash < 0 ? text : text.mid(slash + 1);
}

TransferResult DownloadUrl(const QString& url, const QString& path, const TransferLimits& limits) {
    try {
        CurlHandle curl;
        if (!curl)
            return TransferResult::Failed;
        const QUrl parsed(url);
        const QString scheme = parsed.scheme().toLower();
        if (scheme != QLatin1String("http") && scheme != QLatin1String("https"))
            return TransferResult::Failed;
        QSaveFile file(path);
        if (!file.open(QIODevice::WriteOnly))
            return TransferResult::Failed;
        Transfer transfer;
        transfer.file = &file;
        const QByteArray encodedUrl = parsed.toEncoded();
        // What starts encrypted stays encrypted: https is never redirected to plain http.
        const char* protocols = scheme == QLatin1String("https") ? "https" : "http,https";
        setCommonOptions(curl);
        curl.set(CURLOPT_URL, encodedUrl.constData());
        curl.set(CURLOPT_PROTOCOLS_STR, protocols);
        curl.set(CURLOPT_REDIR_PROTOCOLS_STR, protocols);
        curl.set(CURLOPT_FOLLOWLOCATION, 1L);
        curl.set(CURLOPT_MAXREDIRS, 5L);
        curl.set(CURLOPT_FAILONERROR, 1L);
        curl.limit(transfer, limits);
        const TransferResult result = curl.perform(transfer);
        if (result != TransferResult::Ok) {
            file.cancelWriting();
            return result;
        }
        return file.commit() ? TransferResult::Ok : TransferResult::Failed;
    } catch (...) {
        return TransferResult::Failed;
    }
}

bool SendsPasswordInClear(const FtpRequest& request) {
    if (request.tls)
        return false;
    const bool anonymous = request.user.isEmpty() || request.user == QLatin1String("anonymous");
    return !anonymous || !request.password.isEmpty();
}

FtpResult FtpDownload(const FtpRequest& request) {
    // Refused before anything is sent.
    if (SendsPasswordInClear(request))
        return FtpResult::PlainTextRefused;
    CurlHandle curl;
    if (!curl)
        return FtpResult::NoSession;
    if (!isPlainHost(request.server))
        return FtpResult::HostUnavailable;

    setCommonOptions(curl);
    curl.set(CURLOPT_PROTOCOLS_STR, "ftp");
    curl.set(CURLOPT_SERVER_RESPONSE_TIMEOUT, 30L);
    curl.set(CURLOPT_FTP_FILEMETHOD, long(CURLFTPMETHOD_SINGLECWD));
    // The password is never stored by us: unless the caller hands one over, libcurl looks it up
    // in ~/.netrc for this host and account (the account goes into the URL for that match). It
    // only ever travels inside TLS.
    const QByteArray password = request.password.toUtf8();
    const QByteArray account = request.user.toUtf8();
    QByteArray user;
    if (request.tls) {
        curl.set(CURLOPT_USE_SSL, long(CURLUSESSL_ALL));
        if (password.isEmpty()) {
            curl.set(CURLOPT_NETRC, long(CURL_NETRC_OPTIONAL));
            user = QUrl::toPercentEncoding(request.user);
        } else {
            curl.set(CURLOPT_NETRC, long(CURL_NETRC_IGNORED));
            curl.set(CURLOPT_USERNAME, account.constData());
            curl.set(CURLOPT_PASSWORD, password.constData());
        }
    } else {
        curl.set(CURLOPT_NETRC, long(CURL_NETRC_IGNORED));
    }

    const QString host =
        request.server.contains(QLatin1Char(':')) ? QStringLiteral("[%1]").arg(request.server) : request.server;
    const QByteArray root = "ftp://" + (user.isEmpty() ? QByteArray() : user + '@') + host.toUtf8() + ':' +
                            QByteArray::number(request.port) + '/';
    QByteArray dirUrl = root + encodedPath(request.dir);
    if (!dirUrl.endsWith('/'))
        dirUrl += '/';
    QByteArray url;

    // Log in.
    Transfer nothing;
    url = root;
    curl.set(CURLOPT_URL, url.constData());
    curl.set(CURLOPT_NOBODY, 1L);
    curl.limit(nothing, request.limits);
    if (const TransferResult result = curl.perform(nothing); result != TransferResult::Ok)
        return ftpResultOf(result, FtpResult::HostUnavailable);

    // Enter the directory.
    url = dirUrl;
    curl.set(CURLOPT_URL, url.constData());
    curl.limit(nothing, request.limits);
    if (const TransferResult result = curl.perform(nothing); result != TransferResult::Ok)
        return ftpResultOf(result, FtpResult::NoDirectory);

    // Look the file up; a listing is small, a huge one is not worth reading.
    QByteArray listing;
    Transfer listTransfer;
    listTransfer.buffer = &listing;
    listTransfer.maxBytes = qint64{4} * 1024 * 1024;
    curl.set(CURLOPT_NOBODY, 0L);
    curl.set(CURLOPT_DIRLISTONLY, 1L);
    curl.limit(listTransfer, request.limits);
    if (const TransferResult result = curl.perform(listTransfer); result != TransferResult::Ok)
        return ftpResultOf(result, FtpResult::NoFile);
    bool found = false;
    for (QByteArray name : listing.split('\n')) {
        name = name.trimmed();
        const qsizetype slash = name.lastIndexOf('/');
        if (slash >= 0)
            name = name.mid(slash + 1);
        if (QString::fromUtf8(name) == request.remoteName) {
            found = true;
            break;
        }
    }
    if (!found)
        return FtpResult::NoFile;

    // Fetch it, in binary mode and blocks of 4096 bytes.
    QSaveFile file(request.localPath);
    if (!file.open(QIODevice::WriteOnly))
        return FtpResult::LocalFailed;
    Transfer fileTransfer;
    fileTransfer.file = &file;
    url = dirUrl + QUrl::toPercentEncoding(request.remoteName);
    curl.set(CURLOPT_DIRLISTONLY, 0L);
    curl.set(CURLOPT_TRANSFERTEXT, 0L);
    curl.set(CURLOPT_BUFFERSIZE, 4096L);
    curl.set(CURLOPT_URL, url.constData());
    curl.limit(fileTransfer, request.limits);
    const TransferResult result = curl.perform(fileTransfer);
    if (fileTransfer.writeFailed) {
        file.cancelWriting();
        throw WriteError(request.localPath);
    }
    if (result != TransferResult::Ok) {
        file.cancelWriting();
        if (result != TransferResult::Failed)
            return ftpResultOf(result, FtpResult::ReadFailed);
        switch (curl.lastCode()) {
        case CURLE_REMOTE_FILE_NOT_FOUND:
        case CURLE_FTP_COULDNT_RETR_FILE:
        case CURLE_REMOTE_ACCESS_DENIED:
            return FtpResult::OpenFailed;
        default:
            return FtpResult::ReadFailed;
        }
    }
    if (!file.commit())
        throw WriteError(request.localPath);
    return FtpResult::Ok;
}
