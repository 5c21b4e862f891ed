/*
 * Draws console rows in GLUT's 8 x 13 bitmap font at raster positions counted down from the
 * viewport top, and picks each line kind's colour. drawConsoleLine and drawInputLine both go
 * through drawText, which sets GLUT up before the first bitmap call; the input line draws its
 * cursor as a second string at the cursor's pixel column.
 */
#include "render/console_text.h"

#include "render/glut_init.h"

#include <GL/freeglut.h>
#include <GL/gl.h>

#include <algorithm>

namespace va {
namespace {

void drawText(int x, int y, const std::string& text) {
    initGlutOnce();
    glRasterPos2i(x, y);
    for (const char c : text) {
        if (c == '\t') {
            for (int i = 0; i < 4; ++i) glutBitmapCharacter(GLUT_BITMAP_8_BY_13, ' ');
        } else {
            glutBitmapCharacter(GLUT_BITMAP_8_BY_13, static_cast<unsigned char>(c));
        }
    }
}

// Row 0 sits at the viewport top; row 2 lies 32 pixels below it.
int rowY(int viewportTop, int row) { return viewportTop - kConsoleRowHeight * row; }

}  // namespace

Color3 ConsoleColors::of(LineKind kind) const {
    switch (kind) {
    case LineKind::Text:
        return text;
    case LineKind::Chat:
        return chat;
    case LineKind::Input:
        return input;
    case LineKind::Prompt:
        return prompt;
    // LineKind::Other, and any value outside the enum, lands here.
    default:
        return Color3{1, 0, 1};
    }
}

void drawConsoleLine(int viewportTop, int row, const std::string& text) {
    drawText(kConsoleTextX, rowY(viewportTop, row), text);
}

void drawInputLine(int viewportTop, int row, const std::string& text, size_t cursor,
                   bool insertMode) {
    const int y = rowY(viewportTop, row);
    drawText(kConsoleTextX, y, std::string(kPromptText) + text);
    // The cursor is clamped to the text's end; with "> " and cursor 3 the glyph goes at column 5,
    // x = 4 + 8 * 5 = 44.
    const size_t column = kPromptText.size() + std::min(cursor, text.size());
    drawText(kConsoleTextX + kConsoleCharWidth * int(column), y, insertMode ? "_" : "#");
}

}  // namespace va
