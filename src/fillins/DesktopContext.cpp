/*
 * Gathers a fill-in Context from the running desktop; the clipboard is read only when the stored
 * callback runs, the user name and the formats at once.
 */
#include "fillins/DesktopContext.h"

#include "editor/Placement.h"
#include "platform/Platform.h"
#include "store/DateTimeText.h"

#include <QClipboard>
#include <QGuiApplication>

namespace FillIns {

Context desktopContext() {
    Context context;
    context.clock = &Platform::clock();
    context.locale = QLocale();
    context.dateFormat = DateTimeText::shortDateFormat();
    context.clipboardText = [] { return QGuiApplication::clipboard()->text(); };
    context.userName = Placement::loggedOnUser();
    return context;
}

} // namespace FillIns
