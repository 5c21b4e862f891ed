// Text clipboard for pasting into the console's input line. The window layer installs the
// system's clipboard; without one the paste key does nothing.
#pragma once

#include <string>

namespace va {

class Clipboard {
public:
    virtual ~Clipboard() = default;
    // True and the text when the clipboard holds text.
    virtual bool getText(std::string& text) = 0;
};

// The process's clipboard, or nullptr when none is installed.
Clipboard* systemClipboard();
void setSystemClipboard(Clipboard* clipboard);

}  // namespace va
