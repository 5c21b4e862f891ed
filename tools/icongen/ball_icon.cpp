/*
 * Renders a shaded ball with one eye and a soft floor shadow as a square RGBA picture of four
 * bytes a pixel. Each pixel averages a 4x4 grid of samples, and each sample is a lit point of the
 * sphere, a translucent shadow point or transparent.
 */
#include "icongen/ball_icon.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace va::icongen {
namespace {

using Rgb = std::array<double, 3>;
struct Rgba {
    Rgb color{0, 0, 0};
    double alpha = 0;
};

// Unit coordinates: x right, y down, the picture from 0 to 1.
constexpr double kCentreX = 0.5, kCentreY = 0.45, kRadius = 0.40;
constexpr Rgb kBody = {0.93, 0.36, 0.10};
constexpr Rgb kEyeWhite = {0.96, 0.96, 1.0};
constexpr Rgb kPupil = {0.08, 0.12, 0.38};
constexpr int kSamples = 4;  // per pixel and axis: smooth edges at every size

double dot(const Rgb& a, const Rgb& b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

Rgb normalised(Rgb v) {
    const double length = std::sqrt(dot(v, v));
    return {v[0] / length, v[1] / length, v[2] / length};
}

// The ball's colour at a point of its surface with normal n (z towards the viewer).
Rgb surfaceColor(const Rgb& n) {
    // These are static, so each direction is normalised only once; halfway adds the view direction
    // (0,0,1) to the light direction, for the highlight.
    static const Rgb eye = normalised({0.38, -0.12, 0.92});
    static const Rgb light = normalised({-0.5, -0.65, 0.6});
    static const Rgb halfway = normalised({light[0], light[1], light[2] + 1.0});
    // The angle between the normal and the eye direction picks the colour: under 0.17 radians is
    // pupil, under 0.36 is eye white, the rest is body.
    const double fromEye = std::acos(std::clamp(dot(n, eye), -1.0, 1.0));
    const Rgb base = fromEye < 0.17 ? kPupil : fromEye < 0.36 ? kEyeWhite : kBody;
    const double diffuse = std::max(0.0, dot(n, light));
    const double shine = std::pow(std::max(0.0, dot(n, halfway)), 40.0) * 0.8;
    Rgb color;
    // 0.22 is the light that reaches even the unlit side; the highlight is added uncoloured, and
    // each channel is clamped to 1.
    for (int c = 0; c < 3; ++c) color[c] = std::min(1.0, base[c] * (0.22 + 0.78 * diffuse) + shine);
    return color;
}

Rgba sample(double x, double y) {
    const double dx = (x - kCentreX) / kRadius, dy = (y - kCentreY) / kRadius;
    const double r2 = dx * dx + dy * dy;
    if (r2 < 1.0) {
        // Inside the unit disc, z = sqrt(1 - r2) lifts the point onto the sphere's front half; at
        // the centre the normal is (0,0,1).
        Rgb color = surfaceColor({dx, dy, std::sqrt(1.0 - r2)});
        if (r2 > 0.93) color = {color[0] * 0.45, color[1] * 0.45, color[2] * 0.45};  // outline
        return {color, 1.0};
    }
    // The shadow on the floor below the ball.
    const double sx = (x - 0.5) / 0.34, sy = (y - 0.91) / 0.07;
    const double s2 = sx * sx + sy * sy;
    // The shadow's alpha fades from 0.45 at its centre to 0 at its edge.
    return s2 < 1.0 ? Rgba{{0, 0, 0}, 0.45 * (1.0 - s2)} : Rgba{};
}

}  // namespace

std::vector<uint8_t> drawBallIcon(int size) {
    std::vector<uint8_t> pixels(size_t(size) * size_t(size) * 4);
    for (int row = 0; row < size; ++row) {
        for (int column = 0; column < size; ++column) {
            Rgb sum{0, 0, 0};  // premultiplied, so that edges blend with transparency
            double alpha = 0;
            for (int sy = 0; sy < kSamples; ++sy) {
                for (int sx = 0; sx < kSamples; ++sx) {
                    const Rgba s = sample((column + (sx + 0.5) / kSamples) / size,
                                          (row + (sy + 0.5) / kSamples) / size);
                    for (int c = 0; c < 3; ++c) sum[c] += s.color[c] * s.alpha;
                    alpha += s.alpha;
                }
            }
            uint8_t* out = &pixels[(size_t(row) * size_t(size) + size_t(column)) * 4];
            for (int c = 0; c < 3; ++c)
                out[c] = alpha > 0 ? uint8_t(std::lround(255.0 * sum[c] / alpha)) : 0;
            // The alpha is the average coverage: 8 of 16 samples on the opaque ball give 255 *
            // 0.5, rounded to 128.
            out[3] = uint8_t(std::lround(255.0 * alpha / (kSamples * kSamples)));
        }
    }
    return pixels;
}

}  // namespace va::icongen
