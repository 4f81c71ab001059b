#pragma once

#include "updater/CreationEventOwner.h"
#include "updater/UpdateDeployment.h"

class QWidget;
class AutoUpdater;

// The main window's creation event, which its updater takes over: the entry point raises it once
// the window is built and the updater is attached, before the window is first shown.
class MainWindowCreation : public CreationEventOwner {
public:
    explicit MainWindowCreation(QWidget& window);
    QWidget* FormWidget() override;

private:
    QWidget& m_window;
};

// Gives the main window's updater its settings for this deployment: the chosen source (web on
// <scheme>://<host>/downloads/ by default), five hours between checks, one instance only, the
// signing key, the time limit and whether to ask before installing. An unusable deployment is
// handed over as DeploymentProblem, which the update run reports.
void configureUpdater(AutoUpdater& updater, const UpdateDeployment& deployment);
