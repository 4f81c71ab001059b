/*
 * Works out from the environment whether this process should try X11 before Wayland, and puts the
 * answer in QT_QPA_PLATFORM, which Qt reads when the application object is built.
 */
#include "alerts/PlatformChoice.h"

namespace PlatformChoice {

QByteArray platformFor(const QProcessEnvironment& environment) {
    if (!environment.value(QStringLiteral("QT_QPA_PLATFORM")).isEmpty())
        return {};
    // Either variable is enough here, but DISPLAY must be set too, or xcb has no server to connect
    // to.
    const bool wayland =
        !environment.value(QStringLiteral("WAYLAND_DISPLAY")).isEmpty() ||
        environment.value(QStringLiteral("XDG_SESSION_TYPE")).compare(QLatin1String("wayland"), Qt::CaseInsensitive) ==
            0;
    const bool xwayland = !environment.value(QStringLiteral("DISPLAY")).isEmpty();
    if (wayland && xwayland)
        return QByteArrayLiteral("xcb;wayland");
    return {};
}

void preferXcbOnWayland() {
    const QByteArray platform = platformFor(QProcessEnvironment::systemEnvironment());
    if (!platform.isEmpty())
        qputenv("QT_QPA_PLATFORM", platform);
}

} // namespace PlatformChoice
