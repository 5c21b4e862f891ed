/*
 * Holds a map plan as ordered lists of painted regions, lit areas, spawns, items and triggers, and
 * build() turns it into World data in a fixed order. resolveColumns runs first because every later
 * step reads m_columns. Floors, ceilings and walls are then emitted through addPolygon, which
 * writes into the world that m_world points at only while build runs. Things are placed on the
 * resolved floors, and the flat colours and index are reset last. A failure records the first
 * message but does not stop the build, so build still fills the world and returns false.
 */
#include "mapgen/layout.h"

#include "mapgen/column_walls.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <sstream>

namespace va {
namespace {

// A ball is 400 units tall; a column must leave room to jump.
constexpr float kLowestCeiling = 600.0f;

// Degrees of yaw looking from (x, z) towards (faceX, faceZ): yaw 0 looks along -z, a quarter
// turn along +x.
float yawTowards(float x, float z, float faceX, float faceZ) {
    // Yaw 0 looks along -z, a quarter turn along +x. Facing from (0, 0) to (0, -1) gives atan2(0,
    // 1) = 0 degrees; facing (1, 0) gives atan2(1, 0) = 90.
    return std::atan2(faceX - x, -(faceZ - z)) * 180.0f / std::numbers::pi_v<float>;
}

// Duplicates are dropped by exact float equality, so regions that share a coordinate share one
// grid edge.
void sortUnique(std::vector<float>& values) {
    std::sort(values.begin(), values.end());
    values.erase(std::unique(values.begin(), values.end()), values.end());
}

}  // namespace

// The position is clamped between lo and hi in either order, so a height may run backwards. For
// alongX(1000, 0, 0, 500) at x = 250, the factor is (250 - 1000) / (0 - 1000) = 0.75, giving 375.
// At x = 2000 the position clamps to 1000, giving 0.
float Height::at(float x, float z) const {
    if (from == to) return from;
    const float c = std::clamp(axis == 'x' ? x : z, std::min(lo, hi), std::max(lo, hi));
    return from + (to - from) * ((c - lo) / (hi - lo));
}

void Layout::open(const Rect& area, const Height& floor, const Height& ceiling, const Look& look) {
    m_regions.push_back({area, true, floor, ceiling, look});
    // Each open area lights only its own region, the range [size - 1, size).
    m_litAreas.push_back({area, m_regions.size() - 1, m_regions.size()});
}

// A solid region is painted like an open one. Cells whose last painter is solid end with no owner.
void Layout::solid(const Rect& area) { m_regions.push_back({area, false, {}, {}, {}}); }

void Layout::stairs(const Rect& area, char axis, float start, float yStart, float yEnd, int count,
                    const Height& ceiling, const Look& look) {
    const float lo = axis == 'x' ? area.x0 : area.z0, hi = axis == 'x' ? area.x1 : area.z1;
    const size_t first = m_regions.size();
    std::vector<float> edges;
    // This gives count + 1 edges from lo to hi. The last edge is pushed as hi exactly rather than
    // computed, so the final step ends on the area's edge.
    for (int j = 0; j < count; ++j) edges.push_back(lo + (hi - lo) * float(j) / float(count));
    edges.push_back(hi);
    for (int i = 0; i < count; ++i) {
        const float y = yStart + (yEnd - yStart) * float(i + 1) / float(count);
        // Any start other than lo counts as the high end. For z 0 to 1000, count 4, yStart 0, yEnd
        // 200 and start 1000, step 0 takes edges[3..4] = [750, 1000] at y 50, and step 3 takes [0,
        // 250] at y 200.
        const size_t edge = start == lo ? size_t(i) : size_t(count - 1 - i);
        const float a = edges[edge], b = edges[edge + 1];
        const Rect step = axis == 'x' ? Rect{a, area.z0, b, area.z1} : Rect{area.x0, a, area.x1, b};
        m_regions.push_back({step, true, Height::flat(y), ceiling, look});
    }
    // One lit area covers all of the steps, through the regions [first, end).
    m_litAreas.push_back({area, first, m_regions.size()});
}

void Layout::spawn(float x, float z, float faceX, float faceZ) {
    m_spawns.push_back({x, z, yawTowards(x, z, faceX, faceZ)});
}

void Layout::item(const std::string& name, float x, float z, int respawnMs, float value) {
    m_items.push_back({name, {x, z, 0.0f}, respawnMs, value});
}

void Layout::teleporter(const Rect& pad, float toX, float toZ, float faceX, float faceZ,
                        float exitSpeed) {
    const float yaw = yawTowards(toX, toZ, faceX, faceZ);
    const float radians = yaw * std::numbers::pi_v<float> / 180.0f;
    // The exit velocity follows the yawTowards convention. Yaw 0 gives (0, 0, -exitSpeed), and yaw
    // 90 gives roughly (exitSpeed, 0, 0).
    const Vector exit{std::sin(radians) * exitSpeed, 0.0f, -std::cos(radians) * exitSpeed};
    m_triggers.push_back({"trigger_teleport", pad, kPadHeight, {toX, toZ, yaw}, exit});
}

void Layout::jumpPad(const Rect& pad, float vx, float vy, float vz) {
    m_triggers.push_back({"trigger_push", pad, kPadHeight, {}, {vx, vy, vz}});
}

void Layout::killZone(const Rect& area, float height) {
    m_triggers.push_back({"trigger_kill", area, height, {}, {}});
}

bool Layout::fail(const std::string& message) {
    // Only the first message is kept, and false is returned so that callers can write return
    // fail(...).
    if (m_error.empty()) m_error = message;
    return false;
}

// The plan's edges cut the floor plan into cells; each cell belongs to the last region painted
// over it. Cells of one region are merged into as few rectangles as a greedy sweep finds.
void Layout::resolveColumns() {
    std::vector<float> xs, zs;
    for (const Region& r : m_regions) {
        xs.insert(xs.end(), {r.area.x0, r.area.x1});
        zs.insert(zs.end(), {r.area.z0, r.area.z1});
    }
    sortUnique(xs);
    sortUnique(zs);
    // Every region's edges lie on this grid, so each cell is wholly inside or outside each region.
    // With no regions there are no cells.
    const size_t nx = xs.empty() ? 0 : xs.size() - 1, nz = zs.empty() ? 0 : zs.size() - 1;
    std::vector<int> owner(nx * nz, -1);
    for (size_t k = 0; k < nz; ++k) {
        for (size_t i = 0; i < nx; ++i) {
            const float cx = 0.5f * (xs[i] + xs[i + 1]), cz = 0.5f * (zs[k] + zs[k + 1]);
            // The scan runs from the last painted region backwards. The first region that contains
            // the cell's centre decides the owner, and if that region is solid the owner stays -1.
            for (size_t r = m_regions.size(); r-- > 0;) {
                if (!m_regions[r].area.contains(cx, cz)) continue;
                if (m_regions[r].open) owner[k * nx + i] = int(r);
                break;
            }
        }
    }
    std::vector<bool> taken(nx * nz, false);
    auto free = [&](size_t i, size_t k, int region) {
        return owner[k * nx + i] == region && !taken[k * nx + i];
    };
    m_columns.clear();
    for (size_t k = 0; k < nz; ++k) {
        for (size_t i = 0; i < nx; ++i) {
            const int region = owner[k * nx + i];
            if (region < 0 || taken[k * nx + i]) continue;
            // This is a greedy step. The rectangle first widens along row k while cells have the
            // same region and are untaken, then grows down by whole rows while the full span stays
            // free. For an L of row 0 cells 0..2 and row 1 cell 0, row 1 fails rowFree, so the
            // result is two columns: cells 0..2 of row 0, then cell 0 of row 1.
            size_t i1 = i, k1 = k;
            while (i1 + 1 < nx && free(i1 + 1, k, region)) ++i1;
            auto rowFree = [&](size_t row) {
                for (size_t c = i; c <= i1; ++c)
                    if (!free(c, row, region)) return false;
                return true;
            };
            while (k1 + 1 < nz && rowFree(k1 + 1)) ++k1;
            for (size_t row = k; row <= k1; ++row)
                for (size_t c = i; c <= i1; ++c) taken[row * nx + c] = true;
            // The cell indices map back to coordinates through the grid edges i..i1 + 1 and k..k1
            // + 1.
            m_columns.push_back({{xs[i], zs[k], xs[i1 + 1], zs[k1 + 1]}, region});
        }
    }
}

void Layout::addPolygon(std::vector<Vector> points, const Vector& facing,
                        const std::string& texname) {
    // Corners run counter-clockwise about the normal: turn them round when they face away.
    const Vector n = cross(points[1] - points[0], points[2] - points[0]);
    if (dot(n, facing) < 0.0f) std::reverse(points.begin(), points.end());
    Polygon polygon;
    for (const Vector& p : points) polygon.vertices.push_back(Vertex{p});
    polygon.texname = texname;
    // The polygon is appended even when it has no plane; only the message records that.
    World::updatePolygon(polygon);
    if (!polygon.valid) {
        std::ostringstream message;
        const Vector& at = points[0];
        message << "polygon without a plane at " << at.x << " " << at.y << " " << at.z;
        fail(message.str());
    }
    m_world->polygons().push_back(std::move(polygon));
}

void Layout::addFloorsAndCeilings() {
    for (const Column& c : m_columns) {
        const Region& r = m_regions[size_t(c.region)];
        const Rect& a = c.area;
        auto corners = [&](const Height& h) {
            // The corners run (x0,z0), (x0,z1), (x1,z1), (x1,z0), each with its own height, so
            // sloped regions give sloped quads. addPolygon orders them to face up for the floor
            // and down for the ceiling.
            return std::vector<Vector>{{a.x0, h.at(a.x0, a.z0), a.z0},
                                       {a.x0, h.at(a.x0, a.z1), a.z1},
                                       {a.x1, h.at(a.x1, a.z1), a.z1},
                                       {a.x1, h.at(a.x1, a.z0), a.z0}};
        };
        // The open height is tested only at the four corners. Each low corner calls fail, but only
        // the first message survives.
        for (const float x : {a.x0, a.x1})
            for (const float z : {a.z0, a.z1})
                if (r.ceiling.at(x, z) - r.floor.at(x, z) < kLowestCeiling) {
                    std::ostringstream message;
                    message << "column too low at " << x << " " << z;
                    fail(message.str());
                }
        addPolygon(corners(r.floor), {0, 1, 0}, r.look.floor);
        addPolygon(corners(r.ceiling), {0, -1, 0}, r.look.ceiling);
    }
}

void Layout::addWalls() {
    std::vector<OpenColumn> open;
    for (const Column& c : m_columns) {
        const Region& r = m_regions[size_t(c.region)];
        // These are pointers into m_regions, which stays unchanged while the walls are built.
        open.push_back({c.area, &r.floor, &r.ceiling, &r.look});
    }
    std::vector<WallPiece> pieces;
    // All wall pieces are gathered before any polygon is added.
    for (size_t i = 0; i < open.size(); ++i) closeSides(open, i, pieces);
    for (WallPiece& piece : pieces)
        addPolygon(std::move(piece.points), piece.facing, *piece.texname);
}

bool Layout::floorAt(float x, float z, float& y) const {
    float ceiling = 0.0f;
    return openAt(x, z, y, ceiling);
}

bool Layout::openAt(float x, float z, float& floor, float& ceiling, size_t* region) const {
    // This is a linear search in which the first containing column wins. contains is inclusive, so
    // a point on a shared edge goes to the column that comes earlier. Before build, m_columns is
    // empty and the result is false.
    for (const Column& c : m_columns) {
        if (!c.area.contains(x, z)) continue;
        const Region& r = m_regions[size_t(c.region)];
        floor = r.floor.at(x, z);
        ceiling = r.ceiling.at(x, z);
        if (region) *region = size_t(c.region);
        return true;
    }
    return false;
}

bool Layout::placeOnFloor(const Placed& at, float height, Vector& position) {
    float y = 0.0f;
    if (!floorAt(at.x, at.z, y)) {
        std::ostringstream message;
        message << "nothing to stand on at " << at.x << " " << at.z;
        // On failure, position is left untouched.
        return fail(message.str());
    }
    position = {at.x, y + height, at.z};
    return true;
}

bool Layout::build(World& world) {
    m_error.clear();
    world.clear();
    // addPolygon writes through m_world, which is set here and cleared at the end.
    m_world = &world;
    resolveColumns();
    addFloorsAndCeilings();
    addWalls();

    auto toAngle = [](float degrees) {
        // The value is truncated towards zero, then masked to 16 bits, so negative yaws wrap into
        // the top of the range.
        return uint16_t(int32_t(std::trunc(degrees * kAngleUnitsPerDegree)) & 0xffff);
    };
    for (const Placed& p : m_spawns) {
        SpawnPoint spawn;
        // The result is ignored. A failure is already stored in m_error and makes build return
        // false.
        placeOnFloor(p, kStandHeight, spawn.position);
        spawn.yaw = toAngle(p.yawDegrees);
        world.spawns().push_back(spawn);
    }
    for (const ItemPlan& plan : m_items) {
        ItemRecord item{plan.name, {}, plan.respawnMs, plan.value};
        placeOnFloor(plan.at, kItemHeight, item.position);
        world.items().push_back(item);
    }
    for (const TriggerPlan& plan : m_triggers) {
        TriggerRecord trigger;
        trigger.name = plan.name;
        Vector centre{};
        // All four pad corners take the floor height under the pad's centre plus plan.height, so
        // the pad is level even over a sloped floor.
        placeOnFloor({plan.pad.midX(), plan.pad.midZ(), 0.0f}, plan.height, centre);
        const Rect& r = plan.pad;
        for (const Vector& p : {Vector{r.x0, centre.y, r.z0}, Vector{r.x0, centre.y, r.z1},
                                Vector{r.x1, centre.y, r.z1}, Vector{r.x1, centre.y, r.z0}})
            trigger.polygon.vertices.push_back(Vertex{p});
        trigger.polygon.texname = plan.name == "trigger_teleport" ? "pad_teleport.bmp"
                                  : plan.name == "trigger_push"   ? "pad_jump.bmp"
                                                                  : "pit_dark.jpg";
        World::updatePolygon(trigger.polygon);
        // Only teleporters place a destination. Jump pads and kill zones keep the default p and
        // yaw.
        if (plan.name == "trigger_teleport") {
            placeOnFloor(plan.destination, kStandHeight, trigger.p);
            trigger.yaw = toAngle(plan.destination.yawDegrees);
        }
        trigger.v = plan.velocity;
        world.triggers().push_back(std::move(trigger));
    }
    if (m_spawns.empty()) fail("no spawns");

    // There is one flat colour per polygon, and the index is rebuilt over the final polygon list.
    world.flatColours().assign(world.polygons().size(), FlatColour{});
    world.buildIndex();
    m_world = nullptr;
    return m_error.empty();
}

}  // namespace va
