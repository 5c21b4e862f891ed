/*
 * Holds the one installed clipboard in a global pointer, nullptr until set.
 */
#include "platform/clipboard.h"

namespace va {
namespace {
Clipboard* g_clipboard = nullptr;
}

Clipboard* systemClipboard() { return g_clipboard; }
void setSystemClipboard(Clipboard* clipboard) { g_clipboard = clipboard; }

}  // namespace va
