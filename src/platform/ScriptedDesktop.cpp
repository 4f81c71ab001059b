/*
 * Records each starting font, then answers from the queue in order.
 */
#include "platform/ScriptedDesktop.h"

std::optional<QFont> ScriptedFontDialog::chooseFont(const QFont& initial) {
    shown << initial;
    return fonts.isEmpty() ? std::nullopt : fonts.dequeue();
}
