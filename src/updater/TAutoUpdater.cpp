#include "updater/TAutoUpdater.h"

#include "updater/Signature.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QMutex>
#include <QUrl>
#include <QWidget>

TAutoUpdater::TAutoUpdater(TOwnerForm& owner)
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
TAutoUpdater::~TAutoUpdater() = default;

QMutex& TAutoUpdater::UpdateLock() {
    static QMutex lock;
    return lock;
}

QString TAutoUpdater::ExecutableName() const {
    return QFileInfo(ExecutablePath).fileName();
}

bool TAutoUpdater::HasUpdateSource() const {
    switch (UpdateType) {
    case tUpdateType::UseWeb:
        return !QUrl(m_web.HttpFile).host().isEmpty() && !QUrl(m_web.HttpUpdateFile).host().isEmpty();
    case tUpdateType::UseFTP:
        return !m_ftp.Server.trimmed().isEmpty();
    case tUpdateType::UseFile:
        return !m_file.CheckFile.isEmpty() || !m_file.UpdatedFile.isEmpty();
    case tUpdateType::UseSql:
        return !m_sql.ConnectiontoUse.isEmpty() && !m_sql.TableToUse.isEmpty();
    }
    return false;
}

bool TAutoUpdater::HasTrustAnchor() const {
    return IsValidPublicKey(SignaturePublicKey);
}

void TAutoUpdater::OwnerFormCreate(QObject* sender) {
    QWidget* form = OwnerForm ? OwnerForm->FormWidget() : nullptr;
    if (form)
        form->hide();
    if (SavedOnCreate)
        SavedOnCreate(sender);
    // The single-instance check belongs here, before the run.
    if (RunUpdate()) {
        // The owner stays hidden; the program ends as soon as its message loop runs.
        if (OwnerForm)
            OwnerForm->TerminateRequested = true;
        if (QCoreApplication::instance())
            QMetaObject::invokeMethod(QCoreApplication::instance(), &QCoreApplication::quit, Qt::QueuedConnection);
        return;
    }
    if (OnAfterRun)
        OnAfterRun(sender);
    if (form)
        form->show();
}

bool TAutoUpdater::RunUpdate() {
    DoUpdate = false;
    // Nothing configured, nothing to check: no progress window either.
    if (!HasUpdateSource())
        return false;
    // The scheduled run (time stamp, progress window, workers, install and restart) is not
    // built yet; until it is, a configured source is not checked at start-up either.
    return false;
}
