// The texture cache in a real OpenGL context: the pictures that reach OpenGL, the texture
// parameters, every message a failing load or bind leaves, and every texture the shipped maps
// name, read from the game directory the build assembled.
#include "bmp_bytes.h"

#include "render/texture_cache.h"

#include "mapgen/arenas.h"
#include "support/gl_test_window.h"
#include "support/temp_dir.h"
#include "world/world.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <sstream>
#include <string>

namespace va::test {
namespace {

// Set by the build; the shipped maps and floor_tiles.jpg are read from there.
const std::string kGameDir = VARENA_GAME_DIR;

// A 2 x 2, 24-bit BMP: bottom row red, green; top row blue, white. Its rows are 6 bytes of
// pixels and 2 of padding.
std::string fourColourBmp(uint16_t bitCount = 24) {
    // Only the bit count changes between callers; with 8 the header disagrees with the 24-bit rows
    // and the cache refuses any count but 24.
    BmpFields fields;
    fields.bitCount = bitCount;
    const unsigned char rows[] = {0,   0, 255, 0,   255, 0,   0, 0,  // B, G, R: red, green
                                  255, 0, 0,   255, 255, 255, 0, 0};
    return bmpFile(fields, std::string(reinterpret_cast<const char*>(rows), sizeof rows));
}

// Gives an empty string when the file can't be opened, so a missing game file shows up as a failed
// load in the test rather than here.
std::string fileContent(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream content;
    content << in.rdbuf();
    return content.str();
}

class TextureCacheTest : public testing::Test {
protected:
    void SetUp() override {
        VA_SKIP_WITHOUT_GL(window);
        // Names differ only in case or ending so extension matching can be tested, and FOUR.BMP
        // holds the same picture as four.bmp so a name can be loaded twice.
        dir.write("four.bmp", fourColourBmp());
        dir.write("FOUR.BMP", fourColourBmp());
        dir.write("eight_bits.bmp", fourColourBmp(8));
        dir.write("garbage.jpg", "no picture here");
        dir.write("FLOOR.JPG", fileContent(kGameDir + "/floor_tiles.jpg"));
        dir.write("floor.Jpeg", fileContent(kGameDir + "/floor_tiles.jpg"));
    }

    // The bound texture over the whole window, in full white.
    void drawBoundTexture() {
        // Identity matrices make the quad fill clip space, so texture coordinate (0, 0) lands at
        // the bottom-left corner and each of the four texels covers a 32 x 32 quarter of the 64 x
        // 64 window.
        glViewport(0, 0, window.width(), window.height());
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        glEnable(GL_TEXTURE_2D);
        // White under GL_MODULATE leaves each texel's colour as it is.
        glColor3f(1, 1, 1);
        glBegin(GL_QUADS);
        glTexCoord2f(0, 0), glVertex2f(-1, -1);
        glTexCoord2f(1, 0), glVertex2f(1, -1);
        glTexCoord2f(1, 1), glVertex2f(1, 1);
        glTexCoord2f(0, 1), glVertex2f(-1, 1);
        glEnd();
        glDisable(GL_TEXTURE_2D);
    }

    GlTestWindow window{64, 64};
    TempDir dir;
};

TEST_F(TextureCacheTest, ALoadedBmpReachesOpenGlRowForRow) {
    TextureCache cache(dir.path());
    ASSERT_TRUE(cache.load("four", "four.bmp", true)) << cache.errorText();
    EXPECT_TRUE(cache.isLoaded("four"));
    // The cache is keyed by the name, not by the path it was loaded from.
    EXPECT_FALSE(cache.isLoaded("four.bmp"));
    // Unbinding first makes sure the texture in place comes from bind, not from what load left
    // bound.
    glBindTexture(GL_TEXTURE_2D, 0);
    ASSERT_TRUE(cache.bind("four"));
    drawBoundTexture();
    // y counts from the bottom here, so y = 16 lies in the lower half, where the BMP's bottom row
    // (red, green) must appear.
    const std::vector<uint8_t> pixels = window.pixels();
    // The centre of each texel's quarter; linear filtering blends in a little of its neighbours.
    const struct {
        int x, y;
        int rgb[3];
    } quarters[] = {{16, 16, {255, 0, 0}},
                    {48, 16, {0, 255, 0}},
                    {16, 48, {0, 0, 255}},
                    {48, 48, {255, 255, 255}}};
    for (const auto& quarter : quarters) {
        const uint32_t rgb = GlTestWindow::rgbAt(pixels, window.width(), quarter.x, quarter.y);
        for (int c = 0; c < 3; ++c)
            EXPECT_NEAR(int(rgb >> (16 - 8 * c) & 0xff), quarter.rgb[c], 12)
                << "at " << quarter.x << "," << quarter.y << " channel " << c;
    }
    EXPECT_EQ(cache.errorText(), "");
}

TEST_F(TextureCacheTest, TexturesAreMipmappedAndClampOrRepeat) {
    for (const bool clamp : {true, false}) {
        TextureCache cache(dir.path());
        ASSERT_TRUE(cache.load("four", "four.bmp", clamp)) << cache.errorText();
        ASSERT_TRUE(cache.bind("four"));
        GLint value = 0;
        glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, &value);
        EXPECT_EQ(value, clamp ? GL_CLAMP : GL_REPEAT);
        glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, &value);
        EXPECT_EQ(value, clamp ? GL_CLAMP : GL_REPEAT);
        glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, &value);
        EXPECT_EQ(value, GL_LINEAR_MIPMAP_LINEAR);
        glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, &value);
        EXPECT_EQ(value, GL_LINEAR);
        glGetTexEnviv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, &value);
        EXPECT_EQ(value, GL_MODULATE);
        glGetTexLevelParameteriv(GL_TEXTURE_2D, 1, GL_TEXTURE_WIDTH, &value);
        EXPECT_EQ(value, 1) << "the 1 x 1 mipmap level";
    }
}

TEST_F(TextureCacheTest, ExtensionsMatchInAnyCase) {
    TextureCache cache(dir.path());
    for (const char* path : {"FOUR.BMP", "FLOOR.JPG", "floor.Jpeg"}) {
        // The path doubles as the name, so each file gets its own entry.
        EXPECT_TRUE(cache.load(path, path, false)) << path << ": " << cache.errorText();
        EXPECT_TRUE(cache.bind(path)) << path;
    }
    EXPECT_EQ(cache.errorText(), "");
}

TEST_F(TextureCacheTest, FailedLoadsLeaveTheCacheAsItWasAndSayWhy) {
    // The extension is everything from the last dot, even across a slash, and a path without a dot
    // is reported as a null extension.
    const struct {
        const char* path;
        const char* message;
    } cases[] = {
        {"four", "null extension not supported."},
        {"four.png", "extension '.png' not supported."},
        {"four.BMP.Png", "extension '.Png' not supported."},
        {"textures.v2/four", "extension '.v2/four' not supported."},
        {"missing.bmp", "file 'missing.bmp' not found."},
        {"missing.jpeg", "couldn't open file 'missing.jpeg'."},
        {"../four.bmp", "file '../four.bmp' not found."},
        {"eight_bits.bmp", "biBitCount != 24 (only RGB supported)"},
        {"garbage.jpg", "decoder failed, status: %i"},
    };
    TextureCache cache(dir.path());
    for (const auto& test : cases) {
        EXPECT_FALSE(cache.load("name", test.path, false)) << test.path;
        EXPECT_FALSE(cache.isLoaded("name")) << test.path;
        EXPECT_EQ(cache.errorText(), test.message);
        // Cleared after each case because messages pile up.
        cache.clearError();
    }
    // Messages pile up until the caller clears them.
    EXPECT_FALSE(cache.load("a", "a", false));
    EXPECT_FALSE(cache.bind("name"));
    // Messages are appended with no separator.
    EXPECT_EQ(cache.errorText(), "null extension not supported.unrecognized texture name 'name'.");
    cache.clearError();
    EXPECT_EQ(cache.errorText(), "");
}

TEST_F(TextureCacheTest, BindingAnUnknownNameFailsAndLeavesTheBindingAlone) {
    TextureCache cache(dir.path());
    ASSERT_TRUE(cache.load("four", "four.bmp", false));
    GLint bound = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    EXPECT_FALSE(cache.bind("Four"));
    EXPECT_EQ(cache.errorText(), "unrecognized texture name 'Four'.");
    GLint after = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &after);
    // A failed bind leaves the previous texture bound.
    EXPECT_EQ(after, bound);
}

TEST_F(TextureCacheTest, TheCacheDeletesItsTexturesWhenItGoes) {
    GLint first = 0, second = 0;
    {
        TextureCache cache(dir.path());
        ASSERT_TRUE(cache.load("four", "four.bmp", false));
        ASSERT_TRUE(cache.bind("four"));
        glGetIntegerv(GL_TEXTURE_BINDING_2D, &first);
        // Loading a name again replaces its texture.
        ASSERT_TRUE(cache.load("four", "FOUR.BMP", false));
        ASSERT_TRUE(cache.bind("four"));
        glGetIntegerv(GL_TEXTURE_BINDING_2D, &second);
        EXPECT_NE(first, second);
        // The replaced texture is deleted at once, not when the cache goes.
        EXPECT_FALSE(glIsTexture(GLuint(first)));
        EXPECT_TRUE(glIsTexture(GLuint(second)));
    }
    // Destroying the cache deletes the textures it still holds.
    EXPECT_FALSE(glIsTexture(GLuint(second)));
}

TEST_F(TextureCacheTest, EveryTextureOfEveryShippedMapLoads) {
    // Polygons whose texture fails get this one instead.
    std::set<std::string> names = {"debug.bmp"};
    for (const Arena& arena : arenas()) {
        std::ifstream in(kGameDir + "/" + arena.name);
        World world;
        testing::internal::CaptureStderr();  // planarity reports are the map tests' business
        const bool loaded = world.load(in);
        testing::internal::GetCapturedStderr();
        ASSERT_TRUE(loaded) << arena.name << ": " << world.errorText();
        // A set, so each texture is loaded once however many maps use it.
        for (const Polygon& polygon : world.polygons()) names.insert(polygon.texname);
    }
    // More than the fallback alone, so the maps did add names.
    ASSERT_GT(names.size(), 1u);
    TextureCache cache(kGameDir);
    for (const std::string& name : names) {
        // As the world draws them: the name is also the path, and textures repeat.
        EXPECT_TRUE(cache.load(name, name, false)) << name << ": " << cache.errorText();
        EXPECT_TRUE(cache.bind(name)) << name;
        // Cleared for each name so a failure's message names only that texture.
        cache.clearError();
    }
}

}  // namespace
}  // namespace va::test
