// Shows two stacked alerts the way two due reminders do, for a look under Xvfb:
//   xvfb-run -a -s "-screen 0 1280x800x24" alerts_shot [--shot file.png] [--window] [--backdrop] [--buttons]
//   [--missed] (the second one missed while away: it says since when it is due)
#include "alerts/AlertPresenter.h"
#include "alerts/PlatformChoice.h"

#include <QApplication>
#include <QLinearGradient>
#include <QPainter>
#include <QPixmap>
#include <QScreen>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTimer>

namespace {

// Something like a desktop behind the alerts, so the picture shows them in place.
class Backdrop : public QWidget {
public:
    Backdrop()
        : QWidget(nullptr, Qt::FramelessWindowHint) {}

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        QLinearGradient gradient(0, 0, width(), height());
        gradient.setColorAt(0, QColor(0x3a, 0x4f, 0x6b));
        gradient.setColorAt(1, QColor(0x8a, 0x9b, 0xb0));
        painter.fillRect(rect(), gradient);
    }
};

} // namespace

int main(int argc, char* argv[]) {
    PlatformChoice::preferXcbOnWayland();
    QApplication app(argc, argv);
    const QStringList arguments = QApplication::arguments();
    const qsizetype shotIndex = arguments.indexOf(QStringLiteral("--shot"));
    const QString shot = shotIndex >= 0 ? arguments.value(shotIndex + 1) : QString();

    Backdrop backdrop;
    if (arguments.contains(QStringLiteral("--backdrop"))) {
        backdrop.setGeometry(QGuiApplication::primaryScreen()->geometry());
        backdrop.show();
    }

    QTemporaryDir dir;
    AlertPresenter presenter(dir.path());
    presenter.findChild<QSpinBox*>(QStringLiteral("udWait"))->setValue(0);
    presenter.findChild<QSpinBox*>(QStringLiteral("udButtons"))->setValue(arguments.contains("--buttons") ? 3 : 0);
    if (arguments.contains(QStringLiteral("--window")))
        presenter.show();

    presenter.setAlertHeader(QStringLiteral("Team meeting"));
    presenter.clearAlertMessage();
    presenter.setAlertMessage(QStringLiteral("Weekly planning in room 2.14. Bring the release notes."));
    presenter.setAlertHeader(QStringLiteral("Call the dentist"));
    presenter.clearAlertMessage();
    if (arguments.contains(QStringLiteral("--missed")))
        presenter.setAlertNote(QStringLiteral("due since Mon 4 Jan, 9:00 AM"));
    presenter.setAlertMessage(QStringLiteral("Move Thursday's appointment to next week."));
    presenter.clearAlertMessage();

    QTimer::singleShot(1500, &app, [&] {
        if (!shot.isEmpty())
            QGuiApplication::primaryScreen()->grabWindow(0).save(shot);
        QApplication::quit();
    });
    return QApplication::exec();
}
