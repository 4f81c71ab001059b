#include "updater/Downloads.h"

#include "platform/DynamicLibrary.h"
#include "platform/Errors.h"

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
        loaded.globalInit(CURL_GLOBAL_DEFAULT);
        return &loaded;
    }();
    return api;
}

template <typename Value> void setOption(CURL* handle, CURLoption option, Value value) {
    curlApi()->easySetopt(handle, option, value);
}

CURLcode perform(CURL* handle) {
    return curlApi()->easyPerform(handle);
}

// One libcurl easy handle, released on every path.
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
    CURL* get() const { return m_handle; }

private:
    CURL* m_handle = nullptr;
};

// Where the body of a transfer goes: a file being written, or memory for a listing.
struct Sink {
    QSaveFile* file = nullptr;
    QByteArray* buffer = nullptr;
    bool writeFailed = false;
};

size_t writeToSink(char* data, size_t size, size_t count, void* userData) {
    auto* sink = static_cast<Sink*>(userData);
    const size_t total = size * count;
    if (sink->buffer) {
        // A directory listing is small; a huge one is not worth reading.
        if (sink->buffer->size() + qsizetype(total) > 4 * 1024 * 1024)
            return 0;
        sink->buffer->append(data, qsizetype(total));
        return total;
    }
    if (sink->file->write(data, qint64(total)) != qint64(total)) {
        sink->writeFailed = true;
        return 0;
    }
    return total;
}

void setCommonOptions(CURL* curl) {
    setOption(curl, CURLOPT_NOSIGNAL, 1L);
    setOption(curl, CURLOPT_CONNECTTIMEOUT, 20L);
    // Give up on a transfer that stalls for a minute.
    setOption(curl, CURLOPT_LOW_SPEED_LIMIT, 1L);
    setOption(curl, CURLOPT_LOW_SPEED_TIME, 60L);
    setOption(curl, CURLOPT_USERAGENT, "Snipdock-Updater");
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
        QDir().mkpath(parent);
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

QString ExtractUrlFileName(const QString& text) {
    const qsizetype slash = text.lastIndexOf(QLatin1Char('/'));
    return slash < 0 ? text : text.mid(slash + 1);
}

bool DownloadUrlToFile(const QString& url, const QString& path) {
    try {
        CurlHandle curl;
        if (!curl)
            return false;
        QSaveFile file(path);
        if (!file.open(QIODevice::WriteOnly))
            return false;
        Sink sink;
        sink.file = &file;
        const QByteArray encodedUrl = QUrl(url).toEncoded();
        setCommonOptions(curl.get());
        setOption(curl.get(), CURLOPT_URL, encodedUrl.constData());
        setOption(curl.get(), CURLOPT_PROTOCOLS_STR, "http,https");
        setOption(curl.get(), CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
        setOption(curl.get(), CURLOPT_FOLLOWLOCATION, 1L);
        setOption(curl.get(), CURLOPT_MAXREDIRS, 5L);
        setOption(curl.get(), CURLOPT_FAILONERROR, 1L);
        setOption(curl.get(), CURLOPT_WRITEFUNCTION, writeToSink);
        setOption(curl.get(), CURLOPT_WRITEDATA, &sink);
        if (perform(curl.get()) != CURLE_OK || sink.writeFailed) {
            file.cancelWriting();
            return false;
        }
        return file.commit();
    } catch (...) {
        return false;
    }
}

FtpResult FtpDownload(const FtpRequest& request) {
    CurlHandle curl;
    if (!curl)
        return FtpResult::NoSession;
    if (!isPlainHost(request.server))
        return FtpResult::HostUnavailable;

    CURL* handle = curl.get();
    setCommonOptions(handle);
    setOption(handle, CURLOPT_PROTOCOLS_STR, "ftp");
    setOption(handle, CURLOPT_SERVER_RESPONSE_TIMEOUT, 30L);
    setOption(handle, CURLOPT_FTP_FILEMETHOD, long(CURLFTPMETHOD_SINGLECWD));
    // The password is never stored by us: unless the caller hands one over, libcurl looks it up
    // in ~/.netrc for this host and account (the account goes into the URL for that match).
    const QByteArray password = request.password.toUtf8();
    const QByteArray account = request.user.toUtf8();
    QByteArray user;
    if (password.isEmpty()) {
        setOption(handle, CURLOPT_NETRC, long(CURL_NETRC_OPTIONAL));
        user = QUrl::toPercentEncoding(request.user);
    } else {
        setOption(handle, CURLOPT_NETRC, long(CURL_NETRC_IGNORED));
        setOption(handle, CURLOPT_USERNAME, account.constData());
        setOption(handle, CURLOPT_PASSWORD, password.constData());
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
    url = root;
    setOption(handle, CURLOPT_URL, url.constData());
    setOption(handle, CURLOPT_NOBODY, 1L);
    if (perform(handle) != CURLE_OK)
        return FtpResult::HostUnavailable;

    // Enter the directory.
    url = dirUrl;
    setOption(handle, CURLOPT_URL, url.constData());
    if (perform(handle) != CURLE_OK)
        return FtpResult::NoDirectory;

    // Look the file up.
    QByteArray listing;
    Sink listSink;
    listSink.buffer = &listing;
    setOption(handle, CURLOPT_NOBODY, 0L);
    setOption(handle, CURLOPT_DIRLISTONLY, 1L);
    setOption(handle, CURLOPT_WRITEFUNCTION, writeToSink);
    setOption(handle, CURLOPT_WRITEDATA, &listSink);
    if (perform(handle) != CURLE_OK)
        return FtpResult::NoFile;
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
    Sink fileSink;
    fileSink.file = &file;
    url = dirUrl + QUrl::toPercentEncoding(request.remoteName);
    setOption(handle, CURLOPT_DIRLISTONLY, 0L);
    setOption(handle, CURLOPT_TRANSFERTEXT, 0L);
    setOption(handle, CURLOPT_BUFFERSIZE, 4096L);
    setOption(handle, CURLOPT_URL, url.constData());
    setOption(handle, CURLOPT_WRITEDATA, &fileSink);
    const CURLcode result = perform(handle);
    if (fileSink.writeFailed) {
        file.cancelWriting();
        throw WriteError(request.localPath);
    }
    if (result != CURLE_OK) {
        file.cancelWriting();
        switch (result) {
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
