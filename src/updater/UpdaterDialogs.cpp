/*
 * Raises the updater's message boxes from whichever thread needs one. On the application's thread,
 * or without an application object, the call runs at once; from another thread it is queued to the
 * application's thread and the caller blocks until it has run there, so ask can hand back an
 * answer.
 */
#include "updater/UpdaterDialogs.h"

#include "platform/Errors.h"
#include "platform/Platform.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QThread>

namespace {

template <typename Body> void onUiThread(Body body) {
    QCoreApplication* app = QCoreApplication::instance();
    if (!app || QThread::currentThread() == app->thread()) {
        body();
        return;
    }
    // Blocking keeps the callers' locals, which body captures by reference, alive until it has
    // run.
    QMetaObject::invokeMethod(app, body, Qt::BlockingQueuedConnection);
}

} // namespace

namespace UpdaterDialogs {

void showMessage(const QString& text) {
    onUiThread([&text] { Platform::dialogs().showMessage(text); });
}

void showError(const QString& text) {
    onUiThread([&text] { Platform::dialogs().showError(text); });
}

void showFailure(const std::exception& error) {
    showError(QStringLiteral("The following error occured: ") + errorMessage(error));
}

Dialogs::Answer ask(const QString& text, Dialogs::Answers buttons, Dialogs::Answer defaultAnswer) {
    Dialogs::Answer answer = Dialogs::Answer::None;
    onUiThread([&] { answer = Platform::dialogs().ask(text, buttons, defaultAnswer); });
    return answer;
}

} // namespace UpdaterDialogs
