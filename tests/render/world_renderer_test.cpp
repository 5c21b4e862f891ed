// The world's polygons drawn in a real window: a wall straight ahead of the camera, textured
// from BMP files the test writes, checked by the pixels it covers; the switches, the editor's
// flags and edits, missing textures; and the flat map colours.
#include "bmp_bytes.h"

#include "render/world_renderer.h"

#include "game/random.h"
#include "render/camera.h"
#include "render/texture_cache.h"
#include "support/gl_test_window.h"
#include "support/map_builder.h"
#include "support/temp_dir.h"
#include "world/world.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

namespace va::test {
namespace {

struct Rgb {
    int r, g, b;
};

constexpr Rgb kBlack{0, 0, 0};
constexpr Rgb kWhite{255, 255, 255};
constexpr Rgb kWallColour{200, 100, 50};
constexpr Rgb kDebugColour{40, 160, 220};

// A 2 x 2 BMP in one colour (rows of 6 bytes of B, G, R and 2 of padding).
std::string plainBmp(Rgb c) {
    std::string row;
    for (int i = 0; i < 2; ++i) row += {char(c.b), char(c.g), char(c.r)};
    row += std::string(2, '\0');
    return bmpFile(BmpFields{}, row + row);
}

class WorldRendererTest : public testing::Test {
protected:
    // The camera at the origin looks along -z at a 200 x 200 wall 500 units away, which covers
    // about 20 x 20 pixels in the middle of the window; a second polygon lies behind the camera.
    void SetUp() override {
        VA_SKIP_WITHOUT_GL(window);
        dir.write("wall.bmp", plainBmp(kWallColour));
        dir.write("debug.bmp", plainBmp(kDebugColour));
        world =
            MapBuilder()
                .poly({{-100, -100, -500}, {100, -100, -500}, {100, 100, -500}, {-100, 100, -500}})
                .poly({{-100, -100, 500}, {-100, 100, 500}, {100, 100, 500}, {100, -100, 500}})
                .spawn({0, 0, 0})
                .load();
        ASSERT_NE(world, nullptr);
        for (Polygon& polygon : world->polygons()) polygon.texname = "wall.bmp";
        view.viewport[2] = window.width();
        view.viewport[3] = window.height();
    }

    Polygon& wall() { return world->polygons()[0]; }

    void drawFrame(bool notex = false, bool nolight = false) {
        clearFrame();
        beginScene(view);
        renderer.draw(*world, cache, notex, nolight);
    }

    // Every pixel well inside the wall has the colour (within rounding), none well outside it
    // is lit.
    void expectWall(Rgb colour) {
        const std::vector<uint8_t> pixels = window.pixels();
        int wrongInside = 0, litOutside = 0;
        for (int y = 0; y < window.height(); ++y) {
            for (int x = 0; x < window.width(); ++x) {
                const uint32_t p = GlTestWindow::rgbAt(pixels, window.width(), x, y);
                const Rgb got{int(p >> 16), int(p >> 8 & 0xff), int(p & 0xff)};
                if (x >= 25 && x <= 38 && y >= 25 && y <= 38) {
                    if (std::abs(got.r - colour.r) > 2 || std::abs(got.g - colour.g) > 2 ||
                        std::abs(got.b - colour.b) > 2) {
                        ++wrongInside;
                    }
                } else if ((x < 19 || x > 44 || y < 19 || y > 44) && p != 0) {
                    ++litOutside;
                }
            }
        }
        EXPECT_EQ(wrongInside, 0) << "expected " << colour.r << " " << colour.g << " " << colour.b;
        EXPECT_EQ(litOutside, 0);
    }

    GlTestWindow window{64, 64};
    TempDir dir;
    TextureCache cache{dir.path()};
    std::unique_ptr<World> world;
    CameraView view;
    WorldRenderer renderer;
};

TEST_F(WorldRendererTest, ATexturedPolygonCoversItsPixelsInTheTextureColour) {
    drawFrame();
    expectWall(kWallColour);
    EXPECT_FALSE(glIsEnabled(GL_TEXTURE_2D));
    drawFrame();  // drawn again from the compiled buffer
    expectWall(kWallColour);
}

TEST_F(WorldRendererTest, SwitchesChooseTexturesFlatColoursAndVertexColours) {
    for (Vertex& vertex : wall().vertices) {
        for (int c = 0; c < 3; ++c) vertex.colour[c] = 0.5f;
    }
    recomputeMapColours(*world, "0.2 0.4 0.8 0 0 0");
    const struct {
        bool notex, nolight;
        Rgb expected;
    } cases[] = {
        {false, false, {100, 50, 25}},  // the texture times the vertex colours
        {false, true, kWallColour},     // the texture in full white
        {true, false, {51, 102, 204}},  // the flat colour
        {true, true, {51, 102, 204}},  {false, false, {100, 50, 25}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "notex " << c.notex << ", nolight " << c.nolight);
        drawFrame(c.notex, c.nolight);
        expectWall(c.expected);
    }
}

TEST_F(WorldRendererTest, AHighlightedPolygonTakesTheHighlightColourInsteadOfVertexColours) {
    for (Vertex& vertex : wall().vertices) vertex.colour[0] = 0.0f;
    drawFrame();
    expectWall({0, 100, 50});
    wall().highlighted = 1;
    wall().highlightColour[1] = 1.0f;
    drawFrame();
    expectWall({0, 100, 0});
    drawFrame(true, false);
    expectWall({0, 255, 0});
    wall().highlighted = 0;
    drawFrame();
    expectWall({0, 100, 50});
}

TEST_F(WorldRendererTest, AFailingTextureIsReportedOncePerPolygonAndThenNamesDebugBmp) {
    TextureCache probe(dir.path());
    ASSERT_FALSE(probe.load("missing.bmp", "missing.bmp", false));
    const std::string message = "couldn't load texture 'missing.bmp':" + probe.errorText() + "\n";
    for (Polygon& polygon : world->polygons()) polygon.texname = "missing.bmp";

    testing::internal::CaptureStderr();
    drawFrame();
    EXPECT_EQ(testing::internal::GetCapturedStderr(), message + message);
    EXPECT_EQ(cache.errorText(), "");
    for (const Polygon& polygon : world->polygons()) EXPECT_EQ(polygon.texname, "debug.bmp");
    expectWall(kWhite);

    testing::internal::CaptureStderr();
    drawFrame();
    drawFrame();
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    expectWall(kDebugColour);
}

TEST_F(WorldRendererTest, AnEmptyTextureNameDrawsUntexturedOnceAndThenDebugBmp) {
    wall().texname = "";
    testing::internal::CaptureStderr();
    drawFrame();
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(wall().texname, "debug.bmp");
    expectWall(kWhite);
    drawFrame();
    expectWall(kDebugColour);
}

TEST_F(WorldRendererTest, EditsChangeThePicture) {
    drawFrame();
    expectWall(kWallColour);

    wall().visible = 0;
    drawFrame();
    expectWall(kBlack);
    wall().visible = 1;
    drawFrame();
    expectWall(kWallColour);

    wall().texname = "debug.bmp";
    drawFrame();
    expectWall(kDebugColour);

    for (Vertex& vertex : wall().vertices) vertex.position.x += 1000.0f;
    renderer.invalidate();
    drawFrame();
    expectWall(kBlack);
}

TEST_F(WorldRendererTest, NewFlatColoursReachTheNextFrame) {
    recomputeMapColours(*world, "1 0 0 0 0 0");
    drawFrame(true, false);
    expectWall({255, 0, 0});
    recomputeMapColours(*world, "0 0 1 0 0 0");
    drawFrame(true, false);
    expectWall({0, 0, 255});
}

// Polygons are drawn front to back, but where two tie in depth the one later in the map's order
// must still show. On one plane to the left, a wall of b.bmp reaches from near the camera to 3000
// units away and a wall of a.bmp from 1500 to 6000: front to back alone would draw b first, the
// map's order (a.bmp, then b.bmp) draws a first. The picture is compared with the map's order
// pixel for pixel.
TEST_F(WorldRendererTest, TiesAcrossDepthSlicesAreDrawnAsInTheMapsOrder) {
    dir.write("a.bmp", plainBmp(kWallColour));
    dir.write("b.bmp", plainBmp(kDebugColour));
    const auto wallAlong = [](float z0, float z1) {
        return std::vector<Vec3>{
            {-400, -500, z0}, {-400, -500, z1}, {-400, 500, z1}, {-400, 500, z0}};
    };
    world = MapBuilder()
                .poly(wallAlong(-1500, -6000))
                .poly(wallAlong(-200, -3000))
                .spawn({0, 0, 0})
                .load();
    ASSERT_NE(world, nullptr);
    world->polygons()[0].texname = "a.bmp";
    world->polygons()[1].texname = "b.bmp";
    drawFrame();
    const std::vector<uint8_t> sorted = window.pixels();

    // The same polygons as plain triangles in the map's order.
    clearFrame();
    beginScene(view);
    glEnable(GL_TEXTURE_2D);
    for (const Polygon& polygon : world->polygons()) {
        ASSERT_TRUE(cache.bind(polygon.texname));
        glBegin(GL_TRIANGLES);
        glColor4f(1, 1, 1, 1);
        const auto& v = polygon.vertices;
        for (size_t k = 1; k + 1 < v.size(); ++k) {
            for (const Vertex* corner : {&v[0], &v[k], &v[k + 1]}) {
                glTexCoord2f(corner->s, corner->t);
                glVertex3f(corner->position.x, corner->position.y, corner->position.z);
            }
        }
        glEnd();
    }
    glDisable(GL_TEXTURE_2D);
    const std::vector<uint8_t> mapOrder = window.pixels();

    int a = 0, b = 0;
    for (int y = 0; y < window.height(); ++y)
        for (int x = 0; x < window.width(); ++x) {
            const uint32_t p = GlTestWindow::rgbAt(sorted, window.width(), x, y);
            a += p == 0xc86432u;
            b += p == 0x28a0dcu;
        }
    EXPECT_GT(a, 0);
    EXPECT_GT(b, 0);
    EXPECT_TRUE(sorted == mapOrder);
}

TEST(MapColours, StayBetweenBaseAndBasePlusRangeAndFollowTheSeed) {
    std::unique_ptr<World> world =
        MapBuilder().room({0, 0, 0}, {512, 512, 512}).spawn({256, 1, 256}).load();
    ASSERT_NE(world, nullptr);
    const float base[3] = {0.1f, 0.2f, 0.3f}, range[3] = {0.4f, 0.5f, 0.6f};

    va::srand(7);
    recomputeMapColours(*world, "0.1 0.2 0.3 0.4 0.5 0.6");
    const std::vector<FlatColour> first = world->flatColours();
    ASSERT_EQ(first.size(), world->polygons().size());
    bool varied = false;
    for (const FlatColour& flat : first) {
        const float channels[3] = {flat.r, flat.g, flat.b};
        for (int c = 0; c < 3; ++c) {
            EXPECT_GE(channels[c], base[c]);
            EXPECT_LE(channels[c], base[c] + range[c]);
        }
        varied = varied || flat.r != first[0].r;
    }
    EXPECT_TRUE(varied);

    va::srand(7);
    recomputeMapColours(*world, "0.1 0.2 0.3 0.4 0.5 0.6");
    for (size_t i = 0; i < first.size(); ++i) {
        EXPECT_EQ(world->flatColours()[i].r, first[i].r);
        EXPECT_EQ(world->flatColours()[i].g, first[i].g);
        EXPECT_EQ(world->flatColours()[i].b, first[i].b);
    }
}

TEST(MapColours, MissingNumbersCountAsZero) {
    std::unique_ptr<World> world =
        MapBuilder().room({0, 0, 0}, {512, 512, 512}).spawn({256, 1, 256}).load();
    ASSERT_NE(world, nullptr);
    recomputeMapColours(*world, "0.5 0.25");
    for (const FlatColour& flat : world->flatColours()) {
        EXPECT_EQ(flat.r, 0.5f);
        EXPECT_EQ(flat.g, 0.25f);
        EXPECT_EQ(flat.b, 0.0f);
    }
}

}  // namespace
}  // namespace va::test
