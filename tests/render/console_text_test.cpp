// The console's bitmap text drawn in a real window: where the rows and the cursor land, and the
// colours of the kinds of line.
#include "render/console_text.h"
#include "support/gl_test_window.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

namespace va::test {
namespace {

constexpr int kWidth = 320, kHeight = 120;

class ConsoleText : public ::testing::Test {
protected:
    void SetUp() override {
        VA_SKIP_WITHOUT_GL(window);
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glOrtho(0, kWidth, 0, kHeight, -1, 1);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        glColor3f(1, 1, 1);
    }

    // Lit pixels inside the box [x0, x1) x [y0, y1), and outside it.
    std::pair<int, int> lit(int x0, int y0, int x1, int y1) {
        const std::vector<uint8_t> pixels = window.pixels();
        int inside = 0, outside = 0;
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x) {
                if (GlTestWindow::rgbAt(pixels, kWidth, x, y) == 0) continue;
                (x >= x0 && x < x1 && y >= y0 && y < y1 ? inside : outside)++;
            }
        return {inside, outside};
    }

    GlTestWindow window{kWidth, kHeight};
};

TEST_F(ConsoleText, RowsRunDownFromTheTopSixteenPixelsApart) {
    drawConsoleLine(kHeight, 2, "HHHH\tH");  // the tab is four blanks
    // Glyphs of 8 x 13 stand on y = 120 - 32, with descenders a few pixels below.
    const auto [inside, outside] = lit(4, 88 - 3, 4 + 9 * 8, 88 + 13);
    EXPECT_GT(inside, 40);
    EXPECT_EQ(outside, 0);
    // The fifth H sits after the four blanks of the tab.
    EXPECT_EQ(lit(4 + 4 * 8, 80, 4 + 8 * 8, 110).first, 0);
    EXPECT_GT(lit(4 + 8 * 8, 80, 4 + 9 * 8, 110).first, 5);
}

TEST_F(ConsoleText, TheCursorGlyphStandsAtTheCursorColumn) {
    // Ink in one column of the input line "> " + text, drawn with the cursor at cursor.
    const auto columnInk = [&](const std::string& text, size_t cursor, bool insert, int column) {
        glClear(GL_COLOR_BUFFER_BIT);
        drawInputLine(kHeight, 1, text, cursor, insert);
        return lit(4 + column * 8, 0, 4 + (column + 1) * 8, kHeight).first;
    };
    // With the cursor at 1 its glyph joins the "b" in column 3; moved on, the b stands alone.
    EXPECT_GT(columnInk("abc", 1, true, 3), columnInk("abc", 3, true, 3));
    // Inserting shows "_", overwriting "#", which has more ink.
    const int underscore = columnInk("", 0, true, 2), hash = columnInk("", 0, false, 2);
    EXPECT_GT(underscore, 3);
    EXPECT_GT(hash, underscore);
}

TEST(ConsoleColors, KindsOfLineTakeTheirVariablesColourAndOthersMagenta) {
    const ConsoleColors colors{parseColor("0.8 0.8 0.8"), parseColor("0 1 0"),
                               parseColor("0.7 0.7 0"), parseColor("1 1")};
    EXPECT_EQ(colors.of(LineKind::Chat).g, 1.0f);
    EXPECT_EQ(colors.of(LineKind::Input).r, 0.7f);
    EXPECT_EQ(colors.of(LineKind::Prompt).b, 0.0f);  // a missing number is 0
    const Color3 other = colors.of(LineKind::Other);
    EXPECT_TRUE(other.r == 1.0f && other.g == 0.0f && other.b == 1.0f);
}

}  // namespace
}  // namespace va::test
