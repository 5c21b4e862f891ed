// The map of a match: polygons to collide with and draw, spawn points, item placements and
// triggers, read from and written to the tag-based map file. The server and the client each own
// one World; the editor changes it in place. Collision queries against it are in collision.h.
#pragma once

#include "world/polygon_index.h"
#include "world/vector.h"

#include <cstdint>
#include <iosfwd>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace va {

// Angles are 16-bit, 65535 units per turn; files carry them in degrees.
constexpr float kAngleUnitsPerDegree = 182.04167f;    // 65535 / 360
constexpr float kDegreesPerAngleUnit = 0.005493248f;  // 360 / 65535

// The largest float: the start of every box and the t of "nothing hit".
constexpr float kFloatMax = 3.4028235e38f;

// What a polygon whose texture cannot be used shows: the missing-texture pattern.
inline constexpr const char* kMissingTextureName = "debug.bmp";

// A texture name a polygon may carry: one word that reads back from the map file as it was
// written and names a file inside the game directory. Nothing the console language gives a
// meaning to (quotes, ";", "$"), since the editor shows the name in a console variable; no
// blanks or control characters. Maps come from strangers: the reader and the editor both ask.
bool usableTextureName(const std::string& name);

struct Vertex {
    Vector position{};
    float s = 0.0f, t = 0.0f;                    // texture coordinates
    float colour[4] = {1.0f, 1.0f, 1.0f, 1.0f};  // r, g, b, a
};

struct Polygon {
    std::vector<Vertex> vertices;  // counter-clockwise about n
    std::string texname = kMissingTextureName;
    float texscale = 512.0f;  // world units per texture repeat
    float texscales = 1.0f;   // extra scale along s
    float texscalet = 1.0f;   // extra scale along t
    float texangle = 0.0f;    // degrees
    uint8_t visible = 1;
    uint8_t highlighted = 0;
    uint8_t valid = 0;    // derived: the polygon has a usable plane; collision skips it otherwise
    uint8_t forceuv = 0;  // keep the texture coordinates as they are
    float highlightColour[3] = {0.0f, 0.0f, 0.0f};
    // Derived by World::updatePolygon.
    Vector n{};           // unit normal, (v1 - v0) x (v2 - v0) normalised
    Vector min{}, max{};  // bounding box of the vertices
    float d = 0.0f;       // plane constant: dot(n, x) + d = 0 on the plane
};

struct SpawnPoint {
    Vector position{};
    uint16_t yaw = 0;
};

struct ItemRecord {
    std::string name;  // the kind, by name ("item_health", ...)
    Vector position{};
    int32_t rt = 0;    // respawn time, milliseconds
    float val = 0.0f;  // amount given
};

struct TriggerRecord {
    std::string name;  // the kind, by name ("trigger_teleport", ...)
    Polygon polygon;   // the surface that fires it
    Vector p{};        // from px, py, pz
    Vector v{};        // from vx, vy, vz
    uint16_t yaw = 0;
    uint16_t pitch = 0;
};

struct FlatColour {
    float r = 0.0f, g = 0.0f, b = 0.0f;
};

// Item and trigger kinds by name; a kind's number is its place in its list.
inline constexpr std::string_view kItemNames[] = {
    "item_health", "item_ammo_rockets", "item_ammo_slugs", "item_ammo_cells", "item_armor"};
inline constexpr std::string_view kTriggerNames[] = {"trigger_teleport", "trigger_kill",
                                                     "trigger_push"};

// The text `newmap` writes: a 2048 x 2048 floor at height 0 and four spawns above it.
std::string_view startingMapText();

class World {
public:
    // Reads a map file, replacing the contents. On failure appends one message to the error text
    // ("map tag not found", "only one map tag allowed", "one and only one world allowed",
    // "no spawns found", "unmatched field tag"), leaves the world empty and returns false.
    bool load(std::istream& in);
    // Writes the map file: polygons, items, spawns and triggers in their order.
    void write(std::ostream& out) const;
    // Empties everything (the index too); not loaded.
    void clear();

    // Recomputes valid, n, d, min, max and (without forceuv) the texture coordinates; reports a
    // polygon that is not flat within 1 unit on standard error. The reader calls it; the editor
    // calls it after each change.
    static void updatePolygon(Polygon& polygon);

    // Rebuilds the polygon index from all polygons (the editor calls it after moving polygons).
    void buildIndex();
    // Appends, each once and in ascending order, at least every polygon number whose box meets
    // the box [min, max], boundaries included.
    void queryBox(const Vector& min, const Vector& max, PolygonList& list) const;
    // queryBox for the box a moving box covers: per axis the maximum grows by t * direction when
    // that component is positive, the minimum when it is negative.
    void querySweep(const Vector& min, const Vector& max, const Vector& direction, float t,
                    PolygonList& list) const;

    std::vector<Polygon>& polygons() { return m_polygons; }
    const std::vector<Polygon>& polygons() const { return m_polygons; }
    std::vector<SpawnPoint>& spawns() { return m_spawns; }
    const std::vector<SpawnPoint>& spawns() const { return m_spawns; }
    std::vector<ItemRecord>& items() { return m_items; }
    const std::vector<ItemRecord>& items() const { return m_items; }
    std::vector<TriggerRecord>& triggers() { return m_triggers; }
    const std::vector<TriggerRecord>& triggers() const { return m_triggers; }
    // One per polygon, 0, 0, 0 after loading; the client fills them.
    std::vector<FlatColour>& flatColours() { return m_flatColours; }
    const std::vector<FlatColour>& flatColours() const { return m_flatColours; }
    const PolygonIndex& index() const { return m_index; }

    bool loaded() const { return m_loaded; }
    std::string errorText() const { return m_error.str(); }
    void clearError() { m_error.str(""); }

private:
    std::ostringstream m_error;
    std::vector<Polygon> m_polygons;
    std::vector<SpawnPoint> m_spawns;
    std::vector<ItemRecord> m_items;
    std::vector<TriggerRecord> m_triggers;
    std::vector<FlatColour> m_flatColours;
    PolygonIndex m_index;
    bool m_loaded = false;
};

}  // namespace va
