#pragma once

#include <QByteArray>
#include <QHash>
#include <QLockFile>
#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

class QSocketNotifier;
class QTimer;

// The per-user guard that lets only one instance of a program run: a lock file and a local
// socket, both named after the application title, in a private directory of the user's
// ($SNIPDOCK_INSTANCE_DIR, else $XDG_RUNTIME_DIR, else ~/.cache/snipdock/instance-<host>, made
// 0700). A lock left by a crashed instance is taken over, since its process no longer exists.
class SingleInstanceGuard : public QObject {
    Q_OBJECT
public:
    enum class Outcome {
        Acquired,      // this process holds the guard (perhaps already did)
        OtherInstance, // another process holds it and has been asked to come forward
        Unavailable,   // no private directory for the guard: run without one
    };

    // Takes the guard for title, once per process; a process that holds it already gets
    // Acquired again. With OtherInstance the holder has been sent a request to raise its window,
    // unless raiseHolder is false (a start that is to show nothing).
    static Outcome acquire(const QString& title, bool raiseHolder = true);
    // Lets go of the guard (lock and socket), so a program about to start can take it.
    static void release();
    // The guard this process holds, or nullptr.
    static SingleInstanceGuard* current();

    static QString directory();
    // A later start waits at most this long for the holder to take its request.
    static constexpr int RaiseTimeoutMs = 3000;
    // The holder keeps at most this many connections, each for at most ClientTimeoutMs without
    // progress (a client that sends nothing, or does not read its reply, is dropped).
    static constexpr int MaxClients = 16;
    static constexpr int ClientTimeoutMs = 2000;
    static QString lockPath(const QString& title);
    static QString socketPath(const QString& title);

    ~SingleInstanceGuard() override;

    // Requests from later starts (the command line). Both ways a message is a 4-byte big-endian
    // length and that many bytes. A request longer than MaxRequestBytes, empty, cut short or
    // left unfinished is refused: logged, the connection closed, nothing run. The bare raise
    // line of a plain second start is still understood.
    static constexpr qint32 MaxRequestBytes = 64 * 1024;
    // A reply may be long (every name); the asking side stops reading beyond this.
    static constexpr qint32 MaxReplyBytes = 64 * 1024 * 1024;
    using RequestHandler = std::function<QByteArray(const QByteArray& request)>;
    // Answers each whole request with what the handler returns. The reply goes out as the client
    // reads it: the event loop never waits for a client.
    void setRequestHandler(RequestHandler handler) { m_handler = std::move(handler); }
    struct Exchange {
        bool connected = false;          // some instance listened
        std::optional<QByteArray> reply; // what it answered, whole
    };
    // Sends one request to the instance holding the guard for title and waits for its reply.
    static Exchange sendRequest(const QString& title, const QByteArray& request, int timeoutMs);
    // The framing, for tests that speak the protocol by hand.
    static QByteArray frame(const QByteArray& body);

Q_SIGNALS:
    // Another start asked this instance to show its window.
    void raiseRequested();

private:
    // One open connection: what it sent so far, and the reply on its way out.
    struct Client {
        QByteArray request;
        QByteArray reply;
        qsizetype sent = 0;
        QSocketNotifier* reader = nullptr;
        QSocketNotifier* writer = nullptr;
        QTimer* deadline = nullptr;
    };

    SingleInstanceGuard(const QString& title, std::unique_ptr<QLockFile> lock);
    bool listen();
    void acceptConnections();
    void readClient(int client);
    void dropClient(int client);
    void answer(int client, const QByteArray& request);
    // Sends what the client's socket takes now; drops the client once all is out or it failed.
    void writeClient(int client);

    QString m_title;
    std::unique_ptr<QLockFile> m_lock;
    int m_serverFd = -1;
    QHash<int, Client> m_clients;
    RequestHandler m_handler;
};
