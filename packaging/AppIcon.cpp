#include "packaging/AppIcon.h"

#include <QSize>

// Outside any namespace: Q_INIT_RESOURCE declares a global function.
static void initIconResources() {
    // The resources live in a static library; this reference keeps the linker from dropping them.
    Q_INIT_RESOURCE(snipdock);
}

QIcon snipdockAppIcon() {
    initIconResources();
    QIcon icon;
    for (const int size : {16, 24, 32, 48, 64, 128, 256})
        icon.addFile(QStringLiteral(":/icons/snipdock-%1.png").arg(size), QSize(size, size));
    return icon;
}
