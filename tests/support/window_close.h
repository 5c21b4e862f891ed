// Closing a window the way a window manager does: a WM_DELETE_WINDOW message to every window
// whose title matches caption (a regular expression).
#pragma once

#include "support/xvfb.h"

#include <string>

namespace va::test {

bool closeWindows(const XvfbDisplay& display, const std::string& caption);

}  // namespace va::test
