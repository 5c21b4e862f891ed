// The tests' own OpenGL window draws and reads back what it drew.
#include "support/gl_test_window.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

namespace va::test {
namespace {

TEST(GlTestWindow, ReadsBackWhatWasDrawn) {
    GlTestWindow window(64, 32);
    VA_SKIP_WITHOUT_GL(window);
    glClearColor(1.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    glScissor(0, 0, 8, 4);  // the bottom-left corner green
    glEnable(GL_SCISSOR_TEST);
    glClearColor(0.0f, 1.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    glDisable(GL_SCISSOR_TEST);
    const std::vector<uint8_t> pixels = window.pixels();
    EXPECT_EQ(GlTestWindow::rgbAt(pixels, 64, 0, 0), 0x00ff00u);
    EXPECT_EQ(GlTestWindow::rgbAt(pixels, 64, 7, 3), 0x00ff00u);
    EXPECT_EQ(GlTestWindow::rgbAt(pixels, 64, 8, 3), 0xff0000u);
    EXPECT_EQ(GlTestWindow::rgbAt(pixels, 64, 63, 31), 0xff0000u);
}

}  // namespace
}  // namespace va::test
