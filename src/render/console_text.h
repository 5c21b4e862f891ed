// The console's text: GLUT's fixed 8 x 13 bitmap font, rows 16 pixels apart from the top of the
// viewport, the input line with its cursor, and the colours of the kinds of line. Drawn in the
// 2D overlay projection (pixels, origin bottom left).
#pragma once

#include "render/color.h"

#include <cstddef>
#include <string>
#include <string_view>

namespace va {

enum class LineKind { Text, Chat, Input, Prompt, Other };

// The colours of the console variables vid_textcolor, vid_chatcolor, vid_inputcolor and
// vid_promptcolor; any other kind of line is magenta.
struct ConsoleColors {
    Color3 text, chat, input, prompt;
    Color3 of(LineKind kind) const;
};

// Row n's text starts at x 4, y = viewport top - 16 n, in the current colour. A tab is four
// blanks.
void drawConsoleLine(int viewportTop, int row, const std::string& text);
// "> " and the text, and the cursor glyph at the cursor's column: "_" inserting, "#" overwriting.
void drawInputLine(int viewportTop, int row, const std::string& text, size_t cursor,
                   bool insertMode);

// Pixels from one character to the next; the left margin of every row.
constexpr int kConsoleCharWidth = 8;
constexpr int kConsoleTextX = 4;
// What the input line shows before its text.
constexpr std::string_view kPromptText = "> ";
constexpr int kConsoleRowHeight = 16;

}  // namespace va
