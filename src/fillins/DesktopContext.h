#pragma once

#include "fillins/FillInExpansion.h"

namespace FillIns {

// What a copy on this desktop fills in: "now" from the program's clock, the user's regional date
// form (as the program writes dates, with a four-digit year) and short time, the clipboard's text
// when the snippet is used, and the login name. The shortcuts to take in and the values typed are
// the caller's.
Context desktopContext();

} // namespace FillIns
