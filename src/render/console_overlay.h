// The console over the 3D view: dropped down over the top half (scroll-back rows, a cyan rule
// and the input line), or, while it is up, the few newest lines as notify lines and the msgmode
// prompt. Drawn in the 2D overlay projection from a view the client fills.
#pragma once

#include "render/console_text.h"

#include <string>
#include <vector>

namespace va {

struct ConsoleEntry {
    std::string text;  // one scroll-back line, as printed
    LineKind kind = LineKind::Text;
};

struct ConsoleView {
    std::vector<ConsoleEntry> lines;  // newest first; at least as many as can be shown
    int scrollOffset = 0;             // lines scrolled back from the newest
    std::string input;
    size_t cursor = 0;
    bool insertMode = true;
    bool down = false;        // ui_condown
    bool noPrint = false;     // ui_noprint: no notify lines (a msgmode prompt still shows)
    double notifyLevel = 0;   // notify lines still shown
    bool promptOpen = false;  // a msgmode prompt has the keyboard
    ConsoleColors colors;
};

// At most this many notify lines show while the console is up.
constexpr int kMaxNotifyLines = 4;

struct DisplayRow {
    std::string text;
    LineKind kind;
};

// The newest count display rows (lines cut at 76 columns, one row more for a line of exactly a
// multiple of 76) after skipping the skip newest lines, oldest first, as they go top-down.
std::vector<DisplayRow> lastDisplayRows(const std::vector<ConsoleEntry>& lines, int count,
                                        int skip);
// Rows of text the dropped console shows above its input line for a viewport centre.
int consoleTextRows(int centreY);
// Notify rows shown for a notify level.
int notifyRows(double level);

// viewport: x, y, width, height in pixels; centreY the viewport centre's y.
void drawConsoleOverlay(const ConsoleView& view, const int viewport[4], int centreY);

}  // namespace va
