// The crosshair's styles and colours drawn in a real window, through the overlay's crosshair
// layer as the game draws it: which pixels around the centre each figure lights.
#include "render/overlay_renderer.h"
#include "support/gl_test_window.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

namespace va::test {
namespace {

constexpr int kSize = 128, kCentre = 64;

class Crosshair : public ::testing::Test {
protected:
    void SetUp() override {
        VA_SKIP_WITHOUT_GL(window);
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glOrtho(0, kSize, 0, kSize, -1, 1);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
    }

    std::vector<uint8_t> draw(const CrosshairStyle& style) {
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        OverlayView view;
        view.crosshair = style;
        view.centreX = view.centreY = kCentre;
        overlay.draw(OverlayLayer::Crosshair, view);
        return window.pixels();
    }

    // The colour near (x, y): the brightest pixel within one pixel of it.
    static uint32_t near(const std::vector<uint8_t>& pixels, int x, int y) {
        uint32_t best = 0;
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx) {
                const uint32_t c = GlTestWindow::rgbAt(pixels, kSize, x + dx, y + dy);
                if (__builtin_popcount(c) > __builtin_popcount(best)) best = c;
            }
        return best;
    }

    GlTestWindow window{kSize, kSize};
    OverlayRenderer overlay;
};

TEST_F(Crosshair, EachStyleLightsItsFigure) {
    const int h = 16, q = 8;  // size 32
    const struct {
        int style;
        // Lit at (cx, cy), (cx + h, cy), (cx + h/2, cy + h/2) and (cx + q/2, cy).
        bool centre, rightEnd, diagonal, innerQuarter;
    } cases[] = {
        {0, false, false, false, false}, {1, true, true, false, true},
        {2, false, true, true, false},   {3, true, false, true, false},
        {4, true, true, false, false},   {5, true, false, true, false},
        {6, true, false, false, false},  {7, true, true, true, false},
        {9, true, true, false, true},    {-3, true, true, false, true},
    };
    for (const auto& c : cases) {
        CrosshairStyle style;
        style.style = c.style;
        const std::vector<uint8_t> pixels = draw(style);
        const auto lit = [&](int x, int y) { return near(pixels, x, y) != 0; };
        EXPECT_EQ(lit(kCentre, kCentre), c.centre) << c.style;
        EXPECT_EQ(lit(kCentre + h - 1, kCentre), c.rightEnd) << c.style;
        EXPECT_EQ(lit(kCentre + h / 2, kCentre + h / 2), c.diagonal) << c.style;
        EXPECT_EQ(lit(kCentre + q / 2, kCentre), c.innerQuarter) << c.style;
        EXPECT_FALSE(lit(kCentre + h + 6, kCentre + h + 6)) << c.style;
    }
}

TEST_F(Crosshair, ColourIsThreeBits) {
    const struct {
        int color;
        uint32_t rgb;
    } cases[] = {{1, 0xff0000}, {2, 0x00ff00}, {4, 0x0000ff}, {6, 0x00ffff}, {7, 0xffffff}};
    for (const auto& c : cases) {
        CrosshairStyle style;
        style.color = c.color;
        EXPECT_EQ(near(draw(style), kCentre, kCentre), c.rgb) << c.color;
    }
}

}  // namespace
}  // namespace va::test
