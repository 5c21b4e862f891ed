/*
 * Reads the clipboard's text through SDL's X connection. getText asks the clipboard's owner to
 * convert it to UTF-8 text into a property on the game's window, then polls for the owner's
 * SelectionNotify before reading that property. The X lock is held around each use of the
 * connection but released while sleeping, so SDL can go on using it.
 */
#include "window/x11_clipboard.h"

#include <SDL/SDL.h>
#include <SDL/SDL_syswm.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <chrono>
#include <thread>

namespace va {
namespace {

// What another program's clipboard may hand us: a console line's worth, with room to spare.
constexpr long kMaxPasteBytes = 4096;
constexpr int kAnswerWaitMillis = 250;

// SDL asks everyone who uses its X connection to hold its lock.
class XLock {
public:
    explicit XLock(const SDL_SysWMinfo& info) : m_info(info) { m_info.info.x11.lock_func(); }
    ~XLock() { m_info.info.x11.unlock_func(); }

private:
    const SDL_SysWMinfo& m_info;
};

bool waitForAnswer(const SDL_SysWMinfo& info, XEvent& answer) {
    Display* display = info.info.x11.display;
    // Checks every 5 ms, about 50 tries in the 250 ms, and drops the lock before each sleep.
    for (int waited = 0; waited < kAnswerWaitMillis; waited += 5) {
        {
            XLock lock(info);
            if (XCheckTypedWindowEvent(display, info.info.x11.window, SelectionNotify, &answer))
                return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return false;
}

}  // namespace

bool X11Clipboard::getText(std::string& text) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    // Only SDL running on X11 gives a paste; any other window system returns false.
    if (SDL_GetWMInfo(&info) <= 0 || info.subsystem != SDL_SYSWM_X11) return false;
    Display* display = info.info.x11.display;
    const Window window = info.info.x11.window;
    Atom property = None;
    {
        XLock lock(info);
        const Atom clipboard = XInternAtom(display, "CLIPBOARD", False);
        if (XGetSelectionOwner(display, clipboard) == None) return false;
        property = XInternAtom(display, "VARENA_PASTE", False);
        XConvertSelection(display, clipboard, XInternAtom(display, "UTF8_STRING", False), property,
                          window, CurrentTime);
        XFlush(display);
    }
    XEvent answer;
    // A property of None in the answer means the owner could not give the text in that form.
    if (!waitForAnswer(info, answer) || answer.xselection.property == None) return false;

    XLock lock(info);
    Atom type = None;
    int format = 0;
    unsigned long items = 0, remaining = 0;
    unsigned char* data = nullptr;
    const int status =
        XGetWindowProperty(display, window, property, 0, kMaxPasteBytes / 4, True, AnyPropertyType,
                           &type, &format, &items, &remaining, &data);
    const bool ok = status == Success && data && format == 8;
    if (ok) text.assign(reinterpret_cast<const char*>(data), items);
    if (data) XFree(data);
    return ok;
}

}  // namespace va
