#include "updater/AutoUpdater.h"

#include "instance/SingleInstance.h"
#include "updater/Signature.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QMutex>
#include <QUrl>
#include <QWidget>

AutoUpdater::AutoUpdater(CreationEventOwner& owner)
    : QObject(owner.FormWidget())
    , OwnerForm(&owner) {
    setObjectName(QStringLiteral("AutoUpdater1"));
    if (QCoreApplication::instance())
        ExecutablePath = QCoreApplication::applicationFilePath();
    SavedOnCreate = owner.OnCreate;
    owner.OnCreate = [this](QObject* sender) { OwnerFormCreate(sender); };
}

// The settings groups are members and go with the component; the owner's creation handler
// is deliberately left as it is.
AutoUpdater::~AutoUpdater() = default;

QMutex& AutoUpdater::UpdateLock() {
    static QMutex lock;
    return lock;
}

QString AutoUpdater::ExecutableName() const {
    return QFileInfo(ExecutablePath).fileName();
}

bool AutoUpdater::HasUpdateSource() const {
    switch (UpdateType) {
    case UpdateSourceType::UseWeb:
        return !QUrl(m_web.HttpFile).host().isEmpty() && !QUrl(m_web.HttpUpdateFile).host().isEmpty();
    case UpdateSourceType::UseFTP:
        return !m_ftp.Server.trimmed().isEmpty();
    case UpdateSourceType::UseFile:
        return !m_file.CheckFile.isEmpty() || !m_file.UpdatedFile.isEmpty();
    case UpdateSourceType::UseSql:
        return !m_sql.ConnectiontoUse.isEmpty() && !m_sql.TableToUse.isEmpty();
    }
    return false;
}

bool AutoUpdater::HasTrustAnchor() const {
    return IsValidPublicKey(SignaturePublicKey);
}

void AutoUpdater::OwnerFormCreate(QObject* sender) {
    QWidget* form = OwnerForm ? OwnerForm->FormWidget() : nullptr;
    if (form)
        form->hide();
    if (SavedOnCreate)
        SavedOnCreate(sender);
    if (DoCreateMutex && !takeSingleInstanceGuard()) {
        // The running instance has been asked to come forward; this one ends, showing nothing.
        endProgram();
        return;
    }
    if (RunUpdate()) {
        // The owner stays hidden; the program ends as soon as its message loop runs.
        endProgram();
        return;
    }
    if (OnAfterRun)
        OnAfterRun(sender);
    if (form) {
        form->show();
        m_ownerShown = true;
    }
}

void AutoUpdater::endProgram() {
    if (OwnerForm)
        OwnerForm->TerminateRequested = true;
    if (QCoreApplication::instance())
        QMetaObject::invokeMethod(QCoreApplication::instance(), &QCoreApplication::quit, Qt::QueuedConnection);
}

bool AutoUpdater::takeSingleInstanceGuard() {
    const QString title = QCoreApplication::applicationName();
    switch (SingleInstanceGuard::acquire(title, RaiseRunningInstance)) {
    case SingleInstanceGuard::Outcome::OtherInstance:
        return false;
    case SingleInstanceGuard::Outcome::Unavailable:
        // Better two instances than none at all.
        qWarning("Snipdock: no private directory for the single-instance guard in %s",
                 qPrintable(SingleInstanceGuard::directory()));
        return true;
    case SingleInstanceGuard::Outcome::Acquired:
        break;
    }
    MutexHandle = SingleInstanceGuard::current();
    if (MutexHandle)
        connect(MutexHandle, &SingleInstanceGuard::raiseRequested, this, &AutoUpdater::raiseOwner,
                Qt::UniqueConnection);
    return true;
}

void AutoUpdater::raiseOwner() {
    QWidget* form = OwnerForm ? OwnerForm->FormWidget() : nullptr;
    // A window still hidden for the update run is not shown early; it comes up on top anyway.
    if (form && m_ownerShown) {
        form->showNormal();
        form->raise();
        form->activateWindow();
    }
    Q_EMIT RaiseRequested();
}
