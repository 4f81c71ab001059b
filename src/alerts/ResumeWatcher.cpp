/*
 * Subscribes to one D-Bus signal and turns its flag into aboutToSleep (true) or resumed (false)
 * for listeners.
 */
#include "alerts/ResumeWatcher.h"

ResumeWatcher::ResumeWatcher(QDBusConnection bus, QObject* parent)
    : QObject(parent) {
    if (bus.isConnected())
        m_watching = bus.connect(Service, Path, Interface, Signal, this, SLOT(prepareForSleep(bool)));
}

void ResumeWatcher::prepareForSleep(bool sleeping) {
    if (sleeping)
        emit aboutToSleep();
    else
        emit resumed();
}
