#include "support/gl_test_window.h"

#include <GL/gl.h>
#include <SDL/SDL.h>

#include <cstdlib>

namespace va::test {

GlTestWindow::GlTestWindow(int width, int height) : m_width(width), m_height(height) {
    const XvfbDisplay& display = XvfbDisplay::shared();
    if (!display.available()) {
        m_missing = "no X display for this test: " + display.error();
        return;
    }
    setenv("DISPLAY", display.name().c_str(), 1);
    setenv("SDL_VIDEODRIVER", "x11", 1);
    // llvmpipe draws in this thread: its worker threads, still winding down at exit, can make
    // LeakSanitizer's thread-stopping tracer crash, and a small test window gains nothing from
    // them.
    setenv("LP_NUM_THREADS", "0", 0);
    if (!SDL_WasInit(SDL_INIT_VIDEO) && SDL_Init(SDL_INIT_VIDEO) < 0) {
        m_missing = std::string("no SDL video: ") + SDL_GetError();
        return;
    }
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    if (!SDL_SetVideoMode(width, height, 0, SDL_OPENGL)) {
        m_missing = std::string("no OpenGL window: ") + SDL_GetError();
        return;
    }
    glViewport(0, 0, width, height);
}

// SDL stays up until the process ends: shutting it down unloads the GL driver, and the leak
// checker could then no longer tell the driver's own allocations from ours.
GlTestWindow::~GlTestWindow() = default;

std::vector<uint8_t> GlTestWindow::pixels() const {
    std::vector<uint8_t> rgb(size_t(m_width) * size_t(m_height) * 3);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadBuffer(GL_BACK);
    glReadPixels(0, 0, m_width, m_height, GL_RGB, GL_UNSIGNED_BYTE, rgb.data());
    return rgb;
}

uint32_t GlTestWindow::rgbAt(const std::vector<uint8_t>& pixels, int width, int x, int y) {
    const size_t at = (size_t(y) * size_t(width) + size_t(x)) * 3;
    return uint32_t(pixels[at]) << 16 | uint32_t(pixels[at + 1]) << 8 | pixels[at + 2];
}

}  // namespace va::test
