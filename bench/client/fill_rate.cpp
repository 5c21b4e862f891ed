// What one screen of pixels costs the software renderer here: a 1024x768 window cleared and
// covered by one quad, flat, textured with the nearest texel, or textured and filtered as the
// world is (trilinear, between two levels of a 256x256 mipmapped texture), with the depth test
// on. The client's frame cannot be cheaper than its world's pixels: these are the floor under
// bench_timedemo's figures.
#include "support/gl_test_window.h"

#include <GL/gl.h>
#include <GL/glu.h>
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

namespace {

enum Fill { kClearOnly, kFlat, kNearest, kTrilinear };

GLuint checkerTexture(bool trilinear) {
    std::vector<uint8_t> rgb;
    for (int y = 0; y < 256; ++y)
        for (int x = 0; x < 256; ++x) {
            const uint8_t shade = (x / 16 + y / 16) % 2 ? 200 : 60;
            rgb.insert(rgb.end(), {shade, uint8_t(shade / 2), uint8_t(255 - shade)});
        }
    GLuint id = 0;
    glGenTextures(1, &id);
    glBindTexture(GL_TEXTURE_2D, id);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, trilinear ? GL_LINEAR : GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER,
                    trilinear ? GL_LINEAR_MIPMAP_LINEAR : GL_NEAREST);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    gluBuild2DMipmaps(GL_TEXTURE_2D, GL_RGB, 256, 256, GL_RGB, GL_UNSIGNED_BYTE, rgb.data());
    return id;
}

void BM_FillOneScreen(benchmark::State& state) {
    // The renderer's threads, as the game has them (test windows draw on one thread).
    setenv("LP_NUM_THREADS", std::to_string(std::thread::hardware_concurrency()).c_str(), 1);
    static va::test::GlTestWindow window(1024, 768);
    if (!window.missing().empty()) {
        state.SkipWithError(window.missing().c_str());
        return;
    }
    const Fill fill = Fill(state.range(0));
    const GLuint texture = fill >= kNearest ? checkerTexture(fill == kTrilinear) : 0;
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(0, 1024, 0, 768, -1, 1);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    if (texture) glEnable(GL_TEXTURE_2D);
    // Six repeats across the screen: about 1.5 texels to a pixel, between two mipmap levels.
    const float repeats = 6.0f;
    for (auto _ : state) {
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        if (fill != kClearOnly) {
            glBegin(GL_QUADS);
            glColor3f(0.9f, 0.8f, 0.7f);
            glTexCoord2f(0, 0);
            glVertex2f(0, 0);
            glColor3f(0.7f, 0.8f, 0.9f);
            glTexCoord2f(repeats, 0);
            glVertex2f(1024, 0);
            glTexCoord2f(repeats, repeats * 0.75f);
            glVertex2f(1024, 768);
            glColor3f(0.9f, 0.8f, 0.7f);
            glTexCoord2f(0, repeats * 0.75f);
            glVertex2f(0, 768);
            glEnd();
        }
        glFinish();
    }
    glDisable(GL_TEXTURE_2D);
    glDisable(GL_DEPTH_TEST);
    if (texture) glDeleteTextures(1, &texture);
}
BENCHMARK(BM_FillOneScreen)
    ->ArgName("fill")
    ->Arg(kClearOnly)
    ->Arg(kFlat)
    ->Arg(kNearest)
    ->Arg(kTrilinear)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace
