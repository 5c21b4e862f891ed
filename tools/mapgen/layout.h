// A map drawn as a floor plan. Rectangles of open space are painted in order, a later one
// replacing what it covers; each has a floor and a ceiling that are flat or slope along one
// axis. Spawns, items, teleporters, jump pads and kill zones stand on those floors. build()
// turns the plan into a World whose polygons all face into the open space: floors, ceilings,
// and wherever two neighbouring columns' open heights differ, the walls that close the
// difference. Every ray from inside therefore meets a front face: the arena is closed by
// construction. The map generator and the map tests use it.
#pragma once

#include "world/world.h"

#include <string>
#include <vector>

namespace va {

struct Rect {
    float x0, z0, x1, z1;  // x0 < x1, z0 < z1

    bool contains(float x, float z) const { return x >= x0 && x <= x1 && z >= z0 && z <= z1; }
    float midX() const { return 0.5f * (x0 + x1); }
    float midZ() const { return 0.5f * (z0 + z1); }
};

// A height over the floor plan: flat, or rising linearly from `from` at `lo` to `to` at `hi`
// along x or z (and held beyond them).
struct Height {
    float from = 0.0f, to = 0.0f;
    char axis = 'x';
    float lo = 0.0f, hi = 1.0f;

    static Height flat(float y) { return {y, y}; }
    static Height alongX(float x0, float y0, float x1, float y1) { return {y0, y1, 'x', x0, x1}; }
    static Height alongZ(float z0, float y0, float z1, float y1) { return {y0, y1, 'z', z0, z1}; }

    float at(float x, float z) const;
};

// Texture names of a region's surfaces. `step` dresses the walls that rise from its floor to a
// higher neighbouring floor (stair risers, ledge faces); empty means `wall`.
struct Look {
    std::string floor = "debug.bmp";
    std::string wall = "debug.bmp";
    std::string ceiling = "debug.bmp";
    std::string step;
};

// A way through the map that the movement rules must manage: a ball starting at (x, z) on the
// floor, looking along yaw, running forward or standing still (jump pads, teleporters), has to
// come to rest within `radius` of the goal on the goal's floor within `seconds`, or, when
// `deadly`, die there (a pit).
struct Route {
    std::string what;
    float x, z, yawDegrees;
    bool runs;
    float goalX, goalZ, radius;
    float seconds;
    bool deadly = false;
};

// A light of the plan, baked into the vertex colours as the editor's light command does:
// intensity / distance added to every vertex it reaches.
struct PointLight {
    Vector position;
    float intensity;
};

class Layout {
public:
    // Ball centres above the floor: spawns and teleport arrivals stand clear of it (a ball of
    // radius 200 touching nothing), items float at about the height of a rolling ball's centre.
    static constexpr float kStandHeight = 216.0f;
    static constexpr float kItemHeight = 160.0f;
    // Trigger pads lie this far above their floor, inside the reach of a rolling ball.
    static constexpr float kPadHeight = 4.0f;

    void open(const Rect& area, const Height& floor, const Height& ceiling, const Look& look);
    void solid(const Rect& area);
    // `count` equal steps splitting the area along axis ('x' or 'z'): the first, at the `start`
    // end (the area's low or high edge on that axis), one step height above yStart, the last
    // at yEnd.
    void stairs(const Rect& area, char axis, float start, float yStart, float yEnd, int count,
                const Height& ceiling, const Look& look);

    // Looking towards (faceX, faceZ).
    void spawn(float x, float z, float faceX, float faceZ);
    void item(const std::string& name, float x, float z, int respawnMs, float value);
    // A pad that sends a ball to (toX, toZ), looking and moving towards (faceX, faceZ).
    void teleporter(const Rect& pad, float toX, float toZ, float faceX, float faceZ,
                    float exitSpeed);
    // A pad that sets a ball's velocity.
    void jumpPad(const Rect& pad, float vx, float vy, float vz);
    // A kill surface over the area, this high above its floor.
    void killZone(const Rect& area, float height);
    void route(const Route& route) { m_routes.push_back(route); }

    // Resolves the plan and fills the world (polygons, spawns, items, triggers, index) for
    // World::write. False with a message when the plan is inconsistent: a thing placed in solid
    // space, a column too low for a ball, a polygon without a plane.
    bool build(World& world);
    const std::string& error() const { return m_error; }

    // After build: the floor height under a point of open space (false in solid space).
    bool floorAt(float x, float z, float& y) const;
    const std::vector<Route>& routes() const { return m_routes; }
    // After build: the plan's lights. Lamps spread over every open area and stairway where no
    // later area covers it, one over each jump pad and teleporter, a small one over each item.
    std::vector<PointLight> lights() const;

private:
    struct Region {
        Rect area;
        bool open;
        Height floor, ceiling;
        Look look;
    };
    // A rectangle of the resolved plan, all of one region.
    struct Column {
        Rect area;
        int region;
    };
    // An area lamps are spread over: the regions [first, end) painted by one open or stairs.
    struct LitArea {
        Rect area;
        size_t first, end;
    };
    struct Placed {  // something put on the floor at (x, z), resolved by build
        float x, z;
        float yawDegrees;
    };
    struct ItemPlan {
        std::string name;
        Placed at;
        int respawnMs;
        float value;
    };
    struct TriggerPlan {
        std::string name;
        Rect pad;
        float height;  // above the floor at the pad's centre
        Placed destination;
        Vector velocity{};
    };

    void resolveColumns();
    void addFloorsAndCeilings();
    void addWalls();
    void addPolygon(std::vector<Vector> points, const Vector& facing, const std::string& texname);
    bool placeOnFloor(const Placed& at, float height, Vector& position);
    // After build: the region of the column over (x, z), and its open height there (false in
    // solid space).
    bool openAt(float x, float z, float& floor, float& ceiling, size_t* region = nullptr) const;
    void addLamps(const LitArea& lit, std::vector<PointLight>& lights) const;
    bool fail(const std::string& message);

    std::vector<Region> m_regions;
    std::vector<LitArea> m_litAreas;
    std::vector<Column> m_columns;
    std::vector<Placed> m_spawns;
    std::vector<ItemPlan> m_items;
    std::vector<TriggerPlan> m_triggers;
    std::vector<Route> m_routes;
    World* m_world = nullptr;
    std::string m_error;
};

}  // namespace va
