// Builds small fixture maps as map-file text, the same text the loader reads from disk.
// Polygons are given counter-clockwise about the normal they should have.
#pragma once

#include "console/number_text.h"
#include "game/vec3.h"
#include "world/world.h"

#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace va::test {

// Polygons collect in m_world and spawns, items and triggers in m_rest; text() wraps both in the
// map element. Each call only appends, so repeated calls add duplicates.
class MapBuilder {
public:
    MapBuilder& poly(const std::vector<Vec3>& points) {
        m_world += "<poly>" + body(points) + "</poly>\n";
        return *this;
    }
    // Horizontal floor at height y, facing up.
    MapBuilder& floor(float y, float x0, float z0, float x1, float z1) {
        // For x1 > x0 and z1 > z0, the first two edges are (0, 0, dz) then (dx, 0, 0), whose cross
        // product is (0, dz*dx, 0): facing up. Swapping only one pair of bounds turns it down.
        return poly({{x0, y, z0}, {x0, y, z1}, {x1, y, z1}, {x1, y, z0}});
    }
    // A closed box whose six faces look inwards.
    MapBuilder& room(Vec3 lo, Vec3 hi) { return box(lo, hi, true); }
    // A solid block standing in a room: its faces look outwards.
    MapBuilder& pillar(Vec3 lo, Vec3 hi) { return box(lo, hi, false); }
    MapBuilder& spawn(Vec3 at, float yawDegrees = 0.0f) {
        m_rest += "<spawn>" + position(at) + tag("yaw", yawDegrees) + "</spawn>\n";
        return *this;
    }
    // rt is written through the float tag like every other number.
    MapBuilder& item(const std::string& name, Vec3 at, int rt, float val) {
        m_rest += "<item><name>" + name + "</name>" + position(at) + tag("rt", float(rt)) +
                  tag("val", val) + "</item>\n";
        return *this;
    }
    MapBuilder& trigger(const std::string& name, const std::vector<Vec3>& surface, Vec3 p = {},
                        Vec3 v = {}, float yawDegrees = 0.0f) {
        m_rest += "<trigger><name>" + name + "</name>" + tag("yaw", yawDegrees) + tag("px", p.x) +
                  tag("py", p.y) + tag("pz", p.z) + tag("vx", v.x) + tag("vy", v.y) +
                  tag("vz", v.z) + body(surface) + "</trigger>\n";
        return *this;
    }

    std::string text() const {
        return "<map><world>\n" + m_world + "</world>\n" + m_rest + "</map>\n";
    }

    // nullptr when the loader rejects the text.
    std::unique_ptr<World> load() const {
        auto world = std::make_unique<World>();
        std::istringstream in(text());
        if (!world->load(in)) return nullptr;
        return world;
    }

private:
    MapBuilder& box(Vec3 lo, Vec3 hi, bool inward) {
        // Each face is wound so its normal points into the box. The first, at lo.y, follows
        // floor's order and faces up, toward the inside.
        const std::vector<std::vector<Vec3>> faces = {
            {{lo.x, lo.y, lo.z}, {lo.x, lo.y, hi.z}, {hi.x, lo.y, hi.z}, {hi.x, lo.y, lo.z}},
            {{lo.x, hi.y, lo.z}, {hi.x, hi.y, lo.z}, {hi.x, hi.y, hi.z}, {lo.x, hi.y, hi.z}},
            {{lo.x, lo.y, lo.z}, {lo.x, hi.y, lo.z}, {lo.x, hi.y, hi.z}, {lo.x, lo.y, hi.z}},
            {{hi.x, lo.y, lo.z}, {hi.x, lo.y, hi.z}, {hi.x, hi.y, hi.z}, {hi.x, hi.y, lo.z}},
            {{lo.x, lo.y, lo.z}, {hi.x, lo.y, lo.z}, {hi.x, hi.y, lo.z}, {lo.x, hi.y, lo.z}},
            {{lo.x, lo.y, hi.z}, {lo.x, hi.y, hi.z}, {hi.x, hi.y, hi.z}, {hi.x, lo.y, hi.z}},
        };
        // Reversing a face's points reverses its normal, turning the room's faces outwards for a
        // pillar.
        for (const auto& face : faces)
            poly(inward ? face : std::vector<Vec3>(face.rbegin(), face.rend()));
        return *this;
    }

    static std::string tag(const char* name, float value) {
        // Numbers go through formatFloat, the number text the map loader reads.
        return std::string("<") + name + ">" + formatFloat(value) + "</" + name + ">";
    }
    static std::string position(Vec3 p) { return tag("x", p.x) + tag("y", p.y) + tag("z", p.z); }
    static std::string body(const std::vector<Vec3>& points) {
        std::string text;
        for (const Vec3& p : points) text += "<point>" + position(p) + "</point>";
        return text;
    }

    std::string m_world, m_rest;
};

}  // namespace va::test
