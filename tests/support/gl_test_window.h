// An OpenGL context of a test's own: an SDL window on the test program's Xvfb display, for tests
// that draw with our code and read the pixels back; a second one reuses the first. Programs
// that use it register with varena_test(... GL), so that leaks inside the graphics libraries
// don't fail them.
#pragma once

#include "support/xvfb.h"

#include <cstdint>
#include <string>
#include <vector>

namespace va::test {

class GlTestWindow {
public:
    GlTestWindow(int width = 256, int height = 256);
    ~GlTestWindow();
    GlTestWindow(const GlTestWindow&) = delete;
    GlTestWindow& operator=(const GlTestWindow&) = delete;

    // Empty when the window is open; otherwise why not (the test should skip).
    const std::string& missing() const { return m_missing; }
    int width() const { return m_width; }
    int height() const { return m_height; }
    // The back buffer as drawn so far: rows bottom-up, RGB.
    std::vector<uint8_t> pixels() const;
    // The pixel at (x, y), origin bottom left.
    static uint32_t rgbAt(const std::vector<uint8_t>& pixels, int width, int x, int y);

private:
    std::string m_missing;
    int m_width, m_height;
};

#define VA_SKIP_WITHOUT_GL(window)                                                                 \
    do {                                                                                           \
        if (!(window).missing().empty()) GTEST_SKIP() << (window).missing();                       \
    } while (false)

}  // namespace va::test
