// Vector text drawn in a real OpenGL window from the shipped fonts, checked by where its pixels
// fall against the string bounds (never against a stored picture).
#include "render/font_set.h"

#include "support/gl_test_window.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>

namespace va::test {
namespace {

constexpr uint32_t kTextColour = 0xFFC800;  // drawn as bytes, so read back exactly

struct PixelBox {
    int left, bottom, right, top;
};

struct Coverage {
    int inside = 0, outside = 0;
    int leftmost = 1 << 30, rightmost = -1;
};

Coverage coverage(const GlTestWindow& window, const PixelBox& box, int margin) {
    const std::vector<uint8_t> pixels = window.pixels();
    Coverage c;
    for (int y = 0; y < window.height(); ++y) {
        for (int x = 0; x < window.width(); ++x) {
            if (GlTestWindow::rgbAt(pixels, window.width(), x, y) != kTextColour) continue;
            const bool in = x >= box.left - margin && x <= box.right + margin &&
                            y >= box.bottom - margin && y <= box.top + margin;
            ++(in ? c.inside : c.outside);
            c.leftmost = std::min(c.leftmost, x);
            c.rightmost = std::max(c.rightmost, x);
        }
    }
    return c;
}

// One line in slot 10, scaled to fill most of the window's width: filled glyphs cover a good
// part of their bounds and nothing outside; outlines cover less than the fill, also inside.
TEST(TextWindow, VectorTextCoversItsBoundsAndNothingElse) {
    GlTestWindow window(320, 160);
    VA_SKIP_WITHOUT_GL(window);
    std::ostringstream messages;
    FontSet fonts(VARENA_GAME_DIR, messages);
    fonts.select(10);
    ASSERT_EQ(fonts.current(), 10);

    const std::string text = "Frag42";
    const GlfBounds b = fonts.stringBounds(text);
    const float scale = 280.0f / (b.maxX - b.minX);
    const float originX = 20 - b.minX * scale, originY = 80;
    const PixelBox box{int(originX + b.minX * scale), int(originY + b.minY * scale),
                       int(originX + b.maxX * scale), int(originY + b.maxY * scale)};
    ASSERT_GT(box.top - box.bottom, 30);

    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(0, window.width(), 0, window.height(), -1, 1);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glTranslatef(originX, originY, 0);
    glScalef(scale, scale, 1);

    int filledPixels = 0;
    for (bool filled : {true, false}) {
        SCOPED_TRACE(filled ? "filled" : "outline");
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        glColor3ub(0xFF, 0xC8, 0x00);
        fonts.drawString(text, filled);
        ASSERT_EQ(glGetError(), GLenum(GL_NO_ERROR));
        const Coverage c = coverage(window, box, 2);
        const int area = (box.right - box.left) * (box.top - box.bottom);
        EXPECT_EQ(c.outside, 0);
        EXPECT_GT(c.inside, area / (filled ? 8 : 40));
        // The first glyph starts at the left edge; the last ends one symbol spacing before the
        // right edge (the bounds count the spacing after the last character).
        EXPECT_LE(c.leftmost, box.left + 2);
        EXPECT_GE(c.rightmost, box.right - int(kGlfSymbolSpacing * scale) - 2);
        if (filled)
            filledPixels = c.inside;
        else
            EXPECT_LT(c.inside, filledPixels);
    }
    // The drawing left the matrix where it found it.
    GLfloat matrix[16];
    glGetFloatv(GL_MODELVIEW_MATRIX, matrix);
    EXPECT_FLOAT_EQ(matrix[0], scale);
    EXPECT_FLOAT_EQ(matrix[12], originX);
}

}  // namespace
}  // namespace va::test
