#include "wayland/PortalRequest.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QRandomGenerator>

namespace {

const QString RequestInterface = QStringLiteral("org.freedesktop.portal.Request");

// The part of a request's path the portal makes of this connection's unique name.
QString senderPart() {
    QString name = QDBusConnection::sessionBus().baseService();
    if (name.startsWith(QLatin1Char(':')))
        name.remove(0, 1);
    return name.replace(QLatin1Char('.'), QLatin1Char('_'));
}

} // namespace

PortalRequest::PortalRequest(QObject* owner)
    : QObject(owner) {}

QString PortalRequest::newToken() {
    // Unique and not guessable, as the portal asks: another library of this program may make
    // requests too.
    static int count = 0;
    return QStringLiteral("snipdock%1_%2").arg(++count).arg(QRandomGenerator::global()->generate());
}

QString PortalRequest::pathOf(const QVariant& value) {
    if (value.userType() == qMetaTypeId<QDBusObjectPath>())
        return value.value<QDBusObjectPath>().path();
    return value.toString();
}

PortalRequest* PortalRequest::send(const QString& interface, const QString& method, QList<QVariant> arguments,
                                   QVariantMap options, QObject* owner) {
    auto* request = new PortalRequest(owner);
    const QString token = newToken();
    options.insert(QStringLiteral("handle_token"), token);
    // Listen before asking: the answer may come before the call returns.
    request->listen(QStringLiteral("%1/request/%2/%3").arg(Path, senderPart(), token));
    QDBusMessage call = QDBusMessage::createMethodCall(Service, Path, interface, method);
    arguments.append(options);
    call.setArguments(arguments);
    // Not waited for: the portal may take its time (a person answers it), and the window must not
    // freeze meanwhile.
    auto* watcher = new QDBusPendingCallWatcher(QDBusConnection::sessionBus().asyncCall(call, 10000), request);
    connect(watcher, &QDBusPendingCallWatcher::finished, request, [request](QDBusPendingCallWatcher* done) {
        done->deleteLater();
        if (request->m_done)
            return;
        const QDBusPendingReply<QDBusObjectPath> reply = *done;
        if (reply.isError()) {
            request->m_done = true;
            request->stopListening();
            Q_EMIT request->failed(reply.error().message());
            request->deleteLater();
            return;
        }
        if (reply.value().path() != request->m_path) {
            request->stopListening();
            request->listen(reply.value().path());
        }
    });
    return request;
}

void PortalRequest::listen(const QString& path) {
    m_path = path;
    QDBusConnection::sessionBus().connect(Service, m_path, RequestInterface, QStringLiteral("Response"), this,
                                          SLOT(onResponse(uint, QVariantMap)));
}

void PortalRequest::stopListening() {
    QDBusConnection::sessionBus().disconnect(Service, m_path, RequestInterface, QStringLiteral("Response"), this,
                                             SLOT(onResponse(uint, QVariantMap)));
}

void PortalRequest::abandon() {
    if (m_done)
        return;
    m_done = true;
    stopListening();
    deleteLater();
}

void PortalRequest::close() {
    if (m_done)
        return;
    QDBusMessage closing = QDBusMessage::createMethodCall(Service, m_path, RequestInterface, QStringLiteral("Close"));
    QDBusConnection::sessionBus().call(closing, QDBus::NoBlock);
    abandon();
}

void PortalRequest::onResponse(uint response, const QVariantMap& results) {
    if (m_done)
        return;
    m_done = true;
    stopListening();
    Q_EMIT answered(response, results);
    deleteLater();
}
