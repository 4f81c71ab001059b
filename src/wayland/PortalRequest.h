#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <QVariant>
#include <QVariantMap>

// One call of a desktop portal method whose answer comes later, as the Response signal of a
// request object (org.freedesktop.portal.Request). The answer is listened for before the call
// goes out, on the path the portal makes of this connection's name and the call's handle_token,
// and on the path the portal returns should that differ (older portals). Exactly one of answered
// or failed follows; then the request deletes itself.
class PortalRequest : public QObject {
    Q_OBJECT
public:
    static inline const QString Service = QStringLiteral("org.freedesktop.portal.Desktop");
    static inline const QString Path = QStringLiteral("/org/freedesktop/portal/desktop");

    // The Response codes.
    static constexpr uint Granted = 0;
    static constexpr uint Cancelled = 1; // the person said no
    static constexpr uint Ended = 2;     // the interaction ended some other way

    // Calls the method on the session bus's portal with the arguments and then the options (with a
    // handle_token of its own added). Owned by owner, so never answered once owner has gone.
    static PortalRequest* send(const QString& interface, const QString& method, QList<QVariant> arguments,
                               QVariantMap options, QObject* owner);

    // A token for a handle the portal makes (a session's): unique to this program's run.
    static QString newToken();
    // An object path as the portal gave it, typed as a path (o) or as a string (s).
    static QString pathOf(const QVariant& value);

    // Stops listening: neither answered nor failed follows. The portal is not told.
    void abandon();
    // Tells the portal to end the request (and a question it puts to the person), then abandons it.
    void close();

Q_SIGNALS:
    void answered(uint response, const QVariantMap& results);
    // The call itself failed (no portal, no such method): the error's message.
    void failed(const QString& message);

private Q_SLOTS:
    void onResponse(uint response, const QVariantMap& results);

private:
    explicit PortalRequest(QObject* owner);
    void listen(const QString& path);
    void stopListening();

    QString m_path;
    bool m_done = false;
};
