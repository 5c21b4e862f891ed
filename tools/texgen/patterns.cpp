/*
 * Paints each game texture from a per-pixel formula: paintEach runs a lambda over every pixel of a
 * square image, shade and mix adjust colours, and hashNoise and smoothNoise add seeded variation
 * that comes out the same on every run. textureRecipes pairs each painter with its output file
 * name, and noise periods match the texture sizes so every texture repeats without a seam.
 */
#include "texgen/patterns.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace va::texgen {
namespace {

// A fixed pseudo-random value in [0, 1) for a lattice point: the same picture on every build.
float hashNoise(int x, int y, uint32_t seed) {
    // Multiplies and xor-shifts wrap in 32 bits; the low 24 bits divided by 2^24 give a value in
    // [0, 1).
    uint32_t h = uint32_t(x) * 374761393u + uint32_t(y) * 668265263u + seed * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    return float((h ^ (h >> 16)) & 0xffffff) / 16777216.0f;
}

// Smooth noise in [0, 1) over cells of `cell` pixels, wrapping every `period` pixels so the
// texture tiles without seams.
float smoothNoise(int x, int y, int cell, int period, uint32_t seed) {
    // Lattice indices wrap modulo cells, so period should be a multiple of cell; with cell 8 and
    // period 256, x = 252 lies halfway between lattice 31 and lattice 32 % 32 = 0, the same value
    // x = 0 uses.
    const int cells = period / cell;
    const int cx = x / cell, cy = y / cell;
    const float fx = float(x % cell) / float(cell), fy = float(y % cell) / float(cell);
    auto corner = [&](int i, int j) { return hashNoise((cx + i) % cells, (cy + j) % cells, seed); };
    // Smoothstep 3f² − 2f³ flattens the blend at each lattice point so the grid does not show as
    // creases.
    const float sx = fx * fx * (3 - 2 * fx), sy = fy * fy * (3 - 2 * fy);
    const float top = corner(0, 0) + (corner(1, 0) - corner(0, 0)) * sx;
    const float bottom = corner(0, 1) + (corner(1, 1) - corner(0, 1)) * sx;
    return top + (bottom - top) * sy;
}

// Clamps to 0..255 and then truncates, so 255.9 becomes 255 and any negative value 0.
uint8_t channel(float v) { return uint8_t(std::clamp(v, 0.0f, 255.0f)); }

Rgb shade(Rgb c, float factor) {
    return {channel(float(c.r) * factor), channel(float(c.g) * factor),
            channel(float(c.b) * factor)};
}

// t = 0 gives a and t = 1 gives b; a t outside that range extrapolates and is then clamped per
// channel.
Rgb mix(Rgb a, Rgb b, float t) {
    return {channel(float(a.r) + (float(b.r) - float(a.r)) * t),
            channel(float(a.g) + (float(b.g) - float(a.g)) * t),
            channel(float(a.b) + (float(b.b) - float(a.b)) * t)};
}

template <typename PixelFn> Image paintEach(int size, PixelFn pixel) {
    Image image = Image::blank(size, size);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) image.setRgb(x, y, pixel(x, y));
    return image;
}

// A grey checkerboard with a darker line every 64 pixels, a red corner at the top left and a
// green one at the bottom right, so orientation and scale can be read off any surface.
Image debugTexture() {
    return paintEach(128, [](int x, int y) -> Rgb {
        if (x < 12 && y < 12) return {220, 40, 40};
        if (x >= 116 && y >= 116) return {40, 200, 60};
        if (x % 64 == 0 || y % 64 == 0) return {60, 60, 70};
        return ((x / 16 + y / 16) % 2) ? Rgb{196, 196, 200} : Rgb{132, 132, 140};
    });
}

Image brickWall() {
    return paintEach(256, [](int x, int y) -> Rgb {
        // Bricks are 64 by 32 with odd rows shifted half a brick, and 3-pixel mortar runs along
        // each row's top and each brick's left. Brick ids wrap modulo 4: on row 1, x = 240 gives
        // shifted 272 and id 0, the brick that x = 0 (shifted 32) continues across the seam.
        const int row = y / 32, shifted = x + (row % 2) * 32;
        const int bx = (shifted / 64) % 4, by = y % 32, inRow = shifted % 64;
        if (by < 3 || inRow < 3) return shade({176, 170, 158}, 0.9f + 0.2f * hashNoise(x, y, 7));
        const float brick = 0.8f + 0.35f * hashNoise(bx, row, 3);
        const float grain = 0.85f + 0.3f * smoothNoise(x, y, 8, 256, 11);
        return shade({150, 66, 48}, brick * grain);
    });
}

Image ceilingPanels() {
    return paintEach(256, [](int x, int y) -> Rgb {
        const int px = x % 128, py = y % 128;
        const Rgb base = shade({112, 118, 126}, 0.9f + 0.15f * smoothNoise(x, y, 16, 256, 5));
        // A lighter 4-pixel band on the top and left and a darker one on the bottom and right make
        // each 128-pixel panel look bevelled.
        if (px < 4 || py < 4) return shade(base, 1.35f);
        if (px >= 124 || py >= 124) return shade(base, 0.6f);
        return base;
    });
}

Image hazardStripes() {
    return paintEach(128, [](int x, int y) -> Rgb {
        const bool yellow = ((x + y) / 16) % 2 == 0;
        const float wear = 0.85f + 0.2f * smoothNoise(x, y, 8, 128, 17);
        return shade(yellow ? Rgb{232, 190, 32} : Rgb{44, 42, 40}, wear);
    });
}

Image teleportPad() {
    return paintEach(128, [](int x, int y) -> Rgb {
        // Centring on 63.5 makes the rings symmetric over 128 pixels; cos(0.35 r) repeats about
        // every 18 pixels and the glow reaches zero at radius 90, just past the corners at about
        // 89.8.
        const float dx = float(x) - 63.5f, dy = float(y) - 63.5f;
        const float r = std::sqrt(dx * dx + dy * dy);
        const float ring = 0.5f + 0.5f * std::cos(r * 0.35f);
        const float glow = std::max(0.0f, 1.0f - r / 90.0f);
        return mix({20, 30, 90}, {90, 230, 255}, std::clamp(ring * glow + 0.15f, 0.0f, 1.0f));
    });
}

Image jumpPad() {
    return paintEach(128, [](int x, int y) -> Rgb {
        // Chevrons pointing to the top of the texture, 32 pixels apart.
        const int v = (y + std::abs(x - 64)) % 32;
        // Each chevron band is lit for 12 of every 32 pixels, and a 6-pixel border is drawn at
        // half brightness.
        const bool lit = v < 12;
        const float edge = (x < 6 || x > 121 || y < 6 || y > 121) ? 0.5f : 1.0f;
        return shade(lit ? Rgb{80, 230, 90} : Rgb{24, 70, 36}, edge);
    });
}

Image floorTiles() {
    return paintEach(256, [](int x, int y) -> Rgb {
        const int tx = x / 64, ty = y / 64;
        if (x % 64 < 2 || y % 64 < 2) return {70, 64, 56};
        const Rgb tint = (tx + ty) % 2 ? Rgb{196, 178, 140} : Rgb{172, 150, 116};
        const float tile = 0.92f + 0.12f * hashNoise(tx, ty, 23);
        return shade(tint, tile * (0.9f + 0.15f * smoothNoise(x, y, 4, 256, 29)));
    });
}

Image diamondPlate() {
    return paintEach(256, [](int x, int y) -> Rgb {
        // Raised diamonds on a 32-pixel lattice, every other row turned the other way.
        const int cx = x % 32 - 16, cy = y % 32 - 16;
        const bool flip = ((x / 32) + (y / 32)) % 2 != 0;
        // along and across are the cell offsets turned 45 degrees; a bar is raised under 12 from
        // the centre lengthways and under 3 across, lit on one side and shadowed on the other, and
        // cells alternate orientation like a checkerboard.
        const int along = flip ? cx + cy : cx - cy, across = flip ? cx - cy : cx + cy;
        const bool raised = std::abs(along) < 12 && std::abs(across) < 3;
        const float grain = 0.88f + 0.18f * smoothNoise(x, y, 4, 256, 31);
        const Rgb metal = shade({138, 144, 150}, grain);
        if (!raised) return metal;
        return shade(metal, across < 0 ? 1.3f : 0.75f);
    });
}

Image wallPanels() {
    return paintEach(256, [](int x, int y) -> Rgb {
        const int px = x % 64, py = y % 128;
        const Rgb base = shade({88, 100, 118}, 0.9f + 0.15f * smoothNoise(x, y, 8, 256, 37));
        if (px < 2 || py < 2) return {34, 38, 46};
        // rx and ry are zero 8 pixels in from each panel edge, so each 64-by-128 panel gets four
        // 5-by-5 rivets, at px 6 to 10 and 54 to 58.
        const int rx = std::min(px - 8, 56 - px), ry = std::min(py - 8, 120 - py);
        if (std::abs(rx) < 3 && std::abs(ry) < 3) return shade(base, 1.5f);  // rivets
        return base;
    });
}

Image pitCrust() {
    return paintEach(128, [](int x, int y) -> Rgb {
        const float coarse = smoothNoise(x, y, 16, 128, 41), fine = smoothNoise(x, y, 4, 128, 43);
        const float heat = coarse * 0.7f + fine * 0.3f;
        // Squaring the heat keeps most of the crust near the dark colour and brightens only the
        // hottest patches.
        return mix({16, 6, 6}, {170, 36, 12}, heat * heat);
    });
}

}  // namespace

std::span<const TextureRecipe> textureRecipes() {
    // A function-local static, so the returned span stays valid for the whole run; this order is
    // the order the files are written in.
    static const TextureRecipe list[] = {
        {"debug.bmp", debugTexture},           {"wall_brick.bmp", brickWall},
        {"ceiling_panels.bmp", ceilingPanels}, {"trim_steps.bmp", hazardStripes},
        {"pad_teleport.bmp", teleportPad},     {"pad_jump.bmp", jumpPad},
        {"floor_tiles.jpg", floorTiles},       {"floor_metal.jpg", diamondPlate},
        {"wall_panels.jpg", wallPanels},       {"pit_dark.jpg", pitCrust},
    };
    return list;
}

}  // namespace va::texgen
