/*
 * Turns a FreeType outline into thinned polygons. FT_Outline_Decompose walks the outline and calls
 * the four callbacks with a Flattener as user data, which scales and offsets each point into the
 * current contour and cuts every Bezier curve into a fixed number of straight pieces.
 * flattenOutline then thins each contour and keeps only those left with three or more points.
 */
#include "fontgen/glyph_outline.h"

#include FT_OUTLINE_H

#include <cmath>

namespace va {

namespace {

struct Point {
    double x, y;
};

Point toPoint(const FT_Vector* v) { return {double(v->x), double(v->y)}; }

// Collects FreeType's outline walk: every move starts a contour, curves become segments.
struct Flattener {
    const GlyphTransform& transform;
    int segments;
    std::vector<Contour> contours;
    // Kept in font units, before the transform, because each curve callback starts its curve from
    // this point.
    Point last{0, 0};

    void add(Point p) {
        // A line or curve that comes before any move still gets a contour to go into.
        if (contours.empty()) contours.emplace_back();
        contours.back().push_back(
            {float(p.x * transform.scale), float(p.y * transform.scale + transform.offsetY)});
        last = p;
    }
};

Flattener& flattener(void* user) { return *static_cast<Flattener*>(user); }

int moveTo(const FT_Vector* to, void* user) {
    flattener(user).contours.emplace_back();
    flattener(user).add(toPoint(to));
    return 0;
}

int lineTo(const FT_Vector* to, void* user) {
    flattener(user).add(toPoint(to));
    return 0;
}

int conicTo(const FT_Vector* control, const FT_Vector* to, void* user) {
    Flattener& f = flattener(user);
    const Point p0 = f.last, c = toPoint(control), p1 = toPoint(to);
    // Only t = 1/segments up to 1 is added, because the start p0 was added by the previous call;
    // with 4 segments, t runs 0.25, 0.5, 0.75, 1.
    for (int i = 1; i <= f.segments; ++i) {
        const double t = double(i) / f.segments, u = 1 - t;
        f.add({u * u * p0.x + 2 * u * t * c.x + t * t * p1.x,
               u * u * p0.y + 2 * u * t * c.y + t * t * p1.y});
    }
    return 0;
}

int cubicTo(const FT_Vector* control1, const FT_Vector* control2, const FT_Vector* to, void* user) {
    Flattener& f = flattener(user);
    const Point p0 = f.last, c1 = toPoint(control1), c2 = toPoint(control2), p1 = toPoint(to);
    for (int i = 1; i <= f.segments; ++i) {
        const double t = double(i) / f.segments, u = 1 - t;
        const double a = u * u * u, b = 3 * u * u * t, c = 3 * u * t * t, d = t * t * t;
        f.add(
            {a * p0.x + b * c1.x + c * c2.x + d * p1.x, a * p0.y + b * c1.y + c * c2.y + d * p1.y});
    }
    return 0;
}

// How far p lies from the line through a and b (from a itself when a and b coincide).
float offLine(GlfVertex a, GlfVertex b, GlfVertex p) {
    const float dx = b.x - a.x, dy = b.y - a.y;
    const float length = std::hypot(dx, dy);
    if (length < 1e-6f) return std::hypot(p.x - a.x, p.y - a.y);
    // The cross product's magnitude divided by the base length is the perpendicular distance.
    return std::fabs(dx * (p.y - a.y) - dy * (p.x - a.x)) / length;
}

bool samePoint(GlfVertex a, GlfVertex b) {
    return std::fabs(a.x - b.x) < 1e-6f && std::fabs(a.y - b.y) < 1e-6f;
}

}  // namespace

void thinContour(Contour& contour, float tolerance) {
    Contour kept;
    for (GlfVertex p : contour) {
        if (!kept.empty() && samePoint(kept.back(), p)) continue;
        // Each new point may make the last kept point redundant, and repeated popping lets a run
        // of nearly straight points collapse to its two ends.
        while (kept.size() >= 2 && offLine(kept[kept.size() - 2], p, kept.back()) < tolerance)
            kept.pop_back();
        kept.push_back(p);
    }
    // The contour is closed: the points around the join get the same test.
    while (kept.size() >= 2 && samePoint(kept.back(), kept.front())) kept.pop_back();
    bool dropped = true;
    // Repeats until neither the last point (between its predecessor and the first) nor the first
    // (between the last and the second) lies within tolerance, or fewer than three points remain.
    while (dropped && kept.size() >= 3) {
        dropped = false;
        if (offLine(kept[kept.size() - 2], kept.front(), kept.back()) < tolerance) {
            kept.pop_back();
            dropped = true;
        } else if (offLine(kept.back(), kept[1], kept.front()) < tolerance) {
            kept.erase(kept.begin());
            dropped = true;
        }
    }
    contour = std::move(kept);
}

std::vector<Contour> flattenOutline(FT_Outline& outline, const GlyphTransform& transform,
                                    const OutlineDetail& detail) {
    FT_Outline_Funcs funcs{};
    funcs.move_to = moveTo;
    funcs.line_to = lineTo;
    funcs.conic_to = conicTo;
    funcs.cubic_to = cubicTo;
    Flattener f{transform, detail.curveSegments, {}, {0, 0}};
    // An error from the walk gives an empty result.
    if (FT_Outline_Decompose(&outline, &funcs, &f) != 0) return {};
    std::vector<Contour> contours;
    for (Contour& contour : f.contours) {
        thinContour(contour, detail.collinearTolerance);
        if (contour.size() >= 3) contours.push_back(std::move(contour));
    }
    return contours;
}

}  // namespace va
