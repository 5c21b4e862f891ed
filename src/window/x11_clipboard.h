// The system clipboard under X11, read through the window's own X connection. The window installs
// it once it is open; Ctrl+V in the console line pastes from it.
#pragma once

#include "platform/clipboard.h"

namespace va {

class X11Clipboard : public Clipboard {
public:
    // False when no window is open, nobody owns the clipboard, or the owner does not answer
    // with text in time.
    bool getText(std::string& text) override;
};

}  // namespace va
