/*
 * Finds the windows whose title matches caption with an xdotool search. It then opens its own Xlib
 * connection to the same display and sends each window a WM_PROTOCOLS client message that asks for
 * WM_DELETE_WINDOW.
 */
#include "support/window_close.h"

#include <X11/Xlib.h>

#include <sstream>

namespace va::test {

bool closeWindows(const XvfbDisplay& display, const std::string& caption) {
    std::string ids;
    if (!xdotool(display, {"search", "--name", caption}, &ids)) return false;
    ::Display* xd = XOpenDisplay(display.name().c_str());
    if (!xd) return false;
    std::istringstream in(ids);
    // xdotool prints decimal window ids separated by whitespace. Reading stops at the first token
    // that is not a number.
    for (unsigned long id = 0; in >> id;) {
        XEvent event{};
        event.xclient.type = ClientMessage;
        event.xclient.window = id;
        event.xclient.message_type = XInternAtom(xd, "WM_PROTOCOLS", False);
        event.xclient.format = 32;
        event.xclient.data.l[0] = long(XInternAtom(xd, "WM_DELETE_WINDOW", False));
        event.xclient.data.l[1] = CurrentTime;
        XSendEvent(xd, id, False, NoEventMask, &event);
    }
    XFlush(xd);
    XCloseDisplay(xd);
    return true;
}

}  // namespace va::test
