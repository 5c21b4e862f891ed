#include "mapgen/column_walls.h"

#include <algorithm>

namespace va {
namespace {

// Stretches and pieces thinner than this are left out: they only arise where two sloped
// heights cross, and a ray cannot slip through a gap this small between exact neighbours.
constexpr float kSliver = 0.5f;

// One side of a column: the line where the fixed axis equals `at`, running along t (the other
// horizontal axis) from t0 to t1, and the direction into the column.
struct Side {
    char fixed;
    float at;
    float t0, t1;
    Vector facing{};

    Vector point(float t, float y) const {
        return fixed == 'x' ? Vector{at, y, t} : Vector{t, y, at};
    }
    float height(const Height& h, float t) const {
        return fixed == 'x' ? h.at(at, t) : h.at(t, at);
    }
};

// A part of a side that faces one neighbour, or none (other = nullptr).
struct Stretch {
    float t0, t1;
    const OpenColumn* other;
};

// The wall on a stretch, as lower and upper bounds along t: with no neighbour the whole open
// height; else the part below the neighbour's floor or the part above its ceiling.
struct PieceBounds {
    const Side& side;
    const OpenColumn& own;
    const OpenColumn* other;
    bool below;

    float lower(float t) const {
        const float floor = side.height(*own.floor, t);
        if (!other || below) return floor;
        return std::max(floor, side.height(*other->ceiling, t));
    }
    float upper(float t) const {
        const float ceiling = side.height(*own.ceiling, t);
        if (!other || !below) return ceiling;
        return std::min(ceiling, side.height(*other->floor, t));
    }
};

// Where the difference of two heights along the side changes sign strictly inside (t0, t1).
void addCrossing(const Side& side, const Height& a, const Height& b, float t0, float t1,
                 std::vector<float>& cuts) {
    const float d0 = side.height(a, t0) - side.height(b, t0);
    const float d1 = side.height(a, t1) - side.height(b, t1);
    if ((d0 < 0.0f && d1 > 0.0f) || (d0 > 0.0f && d1 < 0.0f))
        cuts.push_back(t0 + (t1 - t0) * (d0 / (d0 - d1)));
}

// The side cut into the stretches where other columns touch it from outside and the gaps
// between them, in order along t.
std::vector<Stretch> stretchesAlong(std::span<const OpenColumn> columns, const OpenColumn& own,
                                    const Side& side) {
    const Rect& a = own.area;
    const bool lowSide = side.at == (side.fixed == 'x' ? a.x0 : a.z0);
    std::vector<Stretch> touching;
    for (const OpenColumn& c : columns) {
        const Rect& b = c.area;
        const float face = side.fixed == 'x' ? (lowSide ? b.x1 : b.x0) : (lowSide ? b.z1 : b.z0);
        if (&c == &own || face != side.at) continue;
        const float t0 = std::max(side.t0, side.fixed == 'x' ? b.z0 : b.x0);
        const float t1 = std::min(side.t1, side.fixed == 'x' ? b.z1 : b.x1);
        if (t1 > t0) touching.push_back({t0, t1, &c});
    }
    std::sort(touching.begin(), touching.end(),
              [](const Stretch& p, const Stretch& q) { return p.t0 < q.t0; });
    std::vector<Stretch> stretches;
    float t = side.t0;
    for (const Stretch& s : touching) {
        if (s.t0 > t) stretches.push_back({t, s.t0, nullptr});
        stretches.push_back(s);
        t = s.t1;
    }
    if (t < side.t1) stretches.push_back({t, side.t1, nullptr});
    return stretches;
}

// The pieces of one stretch. The stretch is cut wherever two of the four heights cross, so
// that on each cut both bounds are straight; a bound is taken from the same min or max at a
// shared cut by both pieces, so neighbouring pieces share their corners exactly.
void closeStretch(const OpenColumn& own, const Side& side, const Stretch& s,
                  std::vector<WallPiece>& out) {
    std::vector<float> cuts{s.t0, s.t1};
    if (s.other) {
        for (const Height* mine : {own.floor, own.ceiling})
            for (const Height* theirs : {s.other->floor, s.other->ceiling})
                addCrossing(side, *mine, *theirs, s.t0, s.t1, cuts);
    }
    std::sort(cuts.begin(), cuts.end());
    cuts.erase(std::unique(cuts.begin(), cuts.end()), cuts.end());
    for (const bool below : {true, false}) {
        if (!s.other && !below) continue;
        const PieceBounds bounds{side, own, s.other, below};
        const bool riser = s.other && below && !own.look->step.empty();
        const std::string* texname = riser ? &own.look->step : &own.look->wall;
        for (size_t i = 0; i + 1 < cuts.size(); ++i) {
            const float ta = cuts[i], tb = cuts[i + 1];
            if (tb - ta < kSliver) continue;
            const float loA = bounds.lower(ta), loB = bounds.lower(tb);
            const float upA = std::max(loA, bounds.upper(ta));
            const float upB = std::max(loB, bounds.upper(tb));
            if (std::max(upA - loA, upB - loB) < kSliver) continue;
            std::vector<Vector> points{side.point(ta, loA), side.point(tb, loB)};
            if (upB > loB) points.push_back(side.point(tb, upB));
            if (upA > loA) points.push_back(side.point(ta, upA));
            out.push_back({std::move(points), side.facing, texname});
        }
    }
}

}  // namespace

void closeSides(std::span<const OpenColumn> columns, size_t index, std::vector<WallPiece>& out) {
    const OpenColumn& own = columns[index];
    const Rect& a = own.area;
    const Side sides[] = {
        {'x', a.x0, a.z0, a.z1, {1, 0, 0}},
        {'x', a.x1, a.z0, a.z1, {-1, 0, 0}},
        {'z', a.z0, a.x0, a.x1, {0, 0, 1}},
        {'z', a.z1, a.x0, a.x1, {0, 0, -1}},
    };
    for (const Side& side : sides)
        for (const Stretch& s : stretchesAlong(columns, own, side)) closeStretch(own, side, s, out);
}

}  // namespace va
