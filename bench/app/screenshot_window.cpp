// Not a benchmark: shows the main window on the data directory in SNIPDOCK_APPDIR with the
// shortcut named by the first argument chosen, for the screenshot under docs/. A second argument
// "edit" then presses Edit, to show the editing look with its formatting bar.

#include "app/ListBox.h"
#include "app/TfmCopy.h"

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
    TfmCopy window;
    QObject::connect(&window, &TfmCopy::loaded, &window, [&window, chosen, edit] {
        for (int row = 0; row < window.Shortcut->count(); ++row) {
            if (window.Shortcut->item(row)->text() != chosen)
                continue;
            window.Shortcut->setCurrentRow(row);
            window.ShortcutClick(window.Shortcut);
        }
        if (edit)
            QTimer::singleShot(0, window.EditButton, &QToolButton::click);
    });
    window.show();
    return QApplication::exec();
}
