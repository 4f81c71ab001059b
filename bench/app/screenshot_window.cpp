// Not a benchmark: shows the main window on the data directory in SNIPDOCK_APPDIR with the
// shortcut named by the first argument chosen, for the screenshot under docs/. A second argument
// "edit" then presses Edit, to show the editing look with its formatting bar. The controls are
// found by their object names, as accessibility tools find them.

#include "app/ListBox.h"
#include "app/MainWindow.h"
#include "platform/DesktopPlatform.h"

#include <QApplication>
#include <QIcon>
#include <QTimer>
#include <QToolButton>

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QApplication::setApplicationDisplayName(QStringLiteral("Snipdock"));
    QIcon::setFallbackThemeName(QStringLiteral("Adwaita"));
    const QString chosen = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString();
    const bool edit = argc > 2 && qstrcmp(argv[2], "edit") == 0;
    DesktopPlatform::makeDefault();
    MainWindow window;
    auto* shortcuts = window.findChild<ListBox*>(QStringLiteral("Shortcut"));
    auto* editButton = window.findChild<QToolButton*>(QStringLiteral("EditButton"));
    if (shortcuts == nullptr || editButton == nullptr)
        return 1;
    QObject::connect(&window, &MainWindow::loaded, &window, [shortcuts, editButton, chosen, edit] {
        for (int row = 0; row < shortcuts->model()->rowCount(); ++row) {
            const QModelIndex index = shortcuts->model()->index(row, 0);
            if (index.data().toString() != chosen)
                continue;
            // As a click on the row chooses it.
            shortcuts->setCurrentIndex(index);
            Q_EMIT shortcuts->rowChosen();
        }
        if (edit)
            QTimer::singleShot(0, editButton, &QToolButton::click);
    });
    window.show();
    return QApplication::exec();
}
