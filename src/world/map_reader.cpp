// World::load: the map file reader.
//
//   <map>
//     <world> <poly> <point><x>..</x><y>..</y><z>..</z> [<r>..</r><g>..</g><b>..</b><a>..</a>]
//                    </point> ... [<texname>..</texname>] [<texscale>..</texscale>] ...
//             </poly> ...
//     </world>
//     <item> <name>..</name> <x>..</x><y>..</y><z>..</z> <rt>..</rt> <val>..</val> </item> ...
//     <spawn> <x>..</x><y>..</y><z>..</z> <yaw>..</yaw> </spawn> ...       (at least one)
//     <trigger> <name>..</name> <yaw>..</yaw><pitch>..</pitch> <px>..</px> ... <vz>..</vz>
//               <point>..</point> ... texture fields </trigger> ...
//   </map>
//
// "#" starts a comment up to the end of the line; line breaks are dropped, so they mean nothing.
// Unknown elements are ignored, and where one value is wanted the first element counts.
#include "world/world.h"

#include "console/number_text.h"
#include "world/element_search.h"

#include <cmath>
#include <cstdint>
#include <istream>
#include <limits>
#include <sstream>
#include <string>

namespace va {
namespace {

constexpr Tag kMap{"map"}, kWorld{"world"}, kPoly{"poly"}, kPoint{"point"}, kItem{"item"},
    kSpawn{"spawn"}, kTrigger{"trigger"};
constexpr Tag kX{"x"}, kY{"y"}, kZ{"z"}, kR{"r"}, kG{"g"}, kB{"b"}, kA{"a"};
constexpr Tag kTexname{"texname"}, kTexscale{"texscale"}, kTexscales{"texscales"},
    kTexscalet{"texscalet"}, kTexangle{"texangle"}, kForceuv{"forceuv"};
constexpr Tag kName{"name"}, kRt{"rt"}, kVal{"val"}, kYaw{"yaw"}, kPitch{"pitch"};
constexpr Tag kPx{"px"}, kPy{"py"}, kPz{"pz"}, kVx{"vx"}, kVy{"vy"}, kVz{"vz"};

// Truncates toward zero and keeps the low 16 bits; values that are not numbers give 0.
uint16_t wrapToAngle(double units) {
    const double whole = std::trunc(units);
    if (!std::isfinite(whole)) return 0;
    return uint16_t(int32_t(std::fmod(whole, 65536.0)));
}

// Truncates toward zero, saturating at the int32 range; values that are not numbers give 0.
int32_t truncateToInt32(double value) {
    if (std::isnan(value)) return 0;
    if (value >= 2147483647.0) return std::numeric_limits<int32_t>::max();
    if (value <= -2147483648.0) return std::numeric_limits<int32_t>::min();
    return int32_t(value);
}

std::string readJoinedLines(std::istream& in) {
    std::string text, line;
    while (in.good()) {
        std::getline(in, line);
        const size_t comment = line.find('#');
        if (comment != std::string::npos) line.resize(comment);
        text += line;
    }
    return text;
}

class MapReader {
public:
    explicit MapReader(World& world) : m_world(world) {}

    // Fills the (cleared) world; false with the message of the first failure.
    bool read(std::string_view text, const char*& message);

private:
    bool readPolygon(std::string_view content, Polygon& polygon);
    bool readVertex(std::string_view content, Vertex& vertex);
    bool readPosition(std::string_view content, Vector& position);
    bool readItem(std::string_view content);
    bool readSpawn(std::string_view content);
    bool readTrigger(std::string_view content);

    // Stream extraction from the first element of the tag, when there is one: the target keeps
    // its value when the content is blank, and becomes 0 when it does not start with a number.
    template <class T>
    bool extract(std::string_view content, const Tag& tag, T& target);
    template <class T>
    void extractFrom(std::string_view content, T& target);
    // The first element converted like atof; 0 when absent.
    bool number(std::string_view content, const Tag& tag, double& value);
    bool number(std::string_view content, const Tag& tag, float& value);
    bool angle(std::string_view content, const Tag& tag, uint16_t& value);

    World& m_world;
    std::istringstream m_stream;  // reused: a fresh stream per field costs more than the field
};

bool MapReader::read(std::string_view text, const char*& message) {
    message = "unmatched field tag";
    std::vector<std::string_view> maps, worlds, elements;
    auto collect = [](std::vector<std::string_view>& list) {
        return [&list](std::string_view content) {
            list.push_back(content);
            return true;
        };
    };
    if (!forEachElement(text, kMap, collect(maps))) return false;
    if (maps.empty()) return message = "map tag not found", false;
    if (maps.size() > 1) return message = "only one map tag allowed", false;
    const std::string_view map = maps[0];
    if (!forEachElement(map, kWorld, collect(worlds))) return false;
    if (worlds.size() != 1) return message = "one and only one world allowed", false;

    if (!forEachElement(worlds[0], kPoly, collect(elements))) return false;
    for (std::string_view content : elements) {
        Polygon polygon;
        if (!readPolygon(content, polygon)) return false;
        m_world.polygons().push_back(std::move(polygon));
    }
    elements.clear();
    if (!forEachElement(map, kItem, collect(elements))) return false;
    for (std::string_view content : elements)
        if (!readItem(content)) return false;
    elements.clear();
    if (!forEachElement(map, kSpawn, collect(elements))) return false;
    for (std::string_view content : elements)
        if (!readSpawn(content)) return false;
    if (elements.empty()) return message = "no spawns found", false;
    elements.clear();
    if (!forEachElement(map, kTrigger, collect(elements))) return false;
    for (std::string_view content : elements)
        if (!readTrigger(content)) return false;
    return true;
}

bool MapReader::readPolygon(std::string_view content, Polygon& polygon) {
    const bool pointsRead = forEachElement(content, kPoint, [&](std::string_view point) {
        polygon.vertices.emplace_back();
        return readVertex(point, polygon.vertices.back());
    });
    std::string_view texname, forceuv;
    bool hasTexname, hasForceuv;
    if (!pointsRead || !firstElement(content, kTexname, texname, hasTexname) ||
        !extract(content, kTexscale, polygon.texscale) ||
        !extract(content, kTexscales, polygon.texscales) ||
        !extract(content, kTexscalet, polygon.texscalet) ||
        !extract(content, kTexangle, polygon.texangle) ||
        !firstElement(content, kForceuv, forceuv, hasForceuv))
        return false;
    if (hasTexname) extractFrom(texname, polygon.texname);  // the first word
    polygon.forceuv = hasForceuv ? 1 : 0;
    polygon.visible = 1;
    polygon.highlighted = 0;
    World::updatePolygon(polygon);
    return true;
}

bool MapReader::readVertex(std::string_view content, Vertex& vertex) {
    if (!readPosition(content, vertex.position)) return false;
    std::string_view parts[4];
    bool present[4];
    const Tag* tags[4] = {&kR, &kG, &kB, &kA};
    for (int i = 0; i < 4; ++i)
        if (!firstElement(content, *tags[i], parts[i], present[i])) return false;
    if (present[0] && present[1] && present[2] && present[3])
        for (int i = 0; i < 4; ++i) extractFrom(parts[i], vertex.colour[i]);
    return true;
}

// All three coordinates or none: a point without z stays at 0, 0, 0.
bool MapReader::readPosition(std::string_view content, Vector& position) {
    std::string_view x, y, z;
    bool hasX, hasY, hasZ;
    if (!firstElement(content, kX, x, hasX) || !firstElement(content, kY, y, hasY) ||
        !firstElement(content, kZ, z, hasZ))
        return false;
    if (hasX && hasY && hasZ) {
        extractFrom(x, position.x);
        extractFrom(y, position.y);
        extractFrom(z, position.z);
    }
    return true;
}

bool MapReader::readItem(std::string_view content) {
    ItemRecord item;
    std::string_view name;
    bool hasName;
    double rt = 0.0;
    if (!firstElement(content, kName, name, hasName) || !readPosition(content, item.position) ||
        !number(content, kRt, rt) || !number(content, kVal, item.val))
        return false;
    if (hasName) item.name = std::string(name);
    item.rt = truncateToInt32(rt);
    m_world.items().push_back(std::move(item));
    return true;
}

bool MapReader::readSpawn(std::string_view content) {
    SpawnPoint spawn;
    if (!readPosition(content, spawn.position) || !angle(content, kYaw, spawn.yaw)) return false;
    m_world.spawns().push_back(spawn);
    return true;
}

bool MapReader::readTrigger(std::string_view content) {
    TriggerRecord trigger;
    std::string_view name;
    bool hasName;
    if (!firstElement(content, kName, name, hasName) || !angle(content, kYaw, trigger.yaw) ||
        !angle(content, kPitch, trigger.pitch) || !number(content, kPx, trigger.p.x) ||
        !number(content, kPy, trigger.p.y) || !number(content, kPz, trigger.p.z) ||
        !number(content, kVx, trigger.v.x) || !number(content, kVy, trigger.v.y) ||
        !number(content, kVz, trigger.v.z) || !readPolygon(content, trigger.polygon))
        return false;
    if (hasName) trigger.name = std::string(name);
    m_world.triggers().push_back(std::move(trigger));
    return true;
}

template <class T>
bool MapReader::extract(std::string_view content, const Tag& tag, T& target) {
    std::string_view text;
    bool present;
    if (!firstElement(content, tag, text, present)) return false;
    if (present) extractFrom(text, target);
    return true;
}

template <class T>
void MapReader::extractFrom(std::string_view content, T& target) {
    m_stream.clear();
    m_stream.str(std::string(content));
    m_stream >> target;
}

bool MapReader::number(std::string_view content, const Tag& tag, double& value) {
    std::string_view text;
    bool present;
    if (!firstElement(content, tag, text, present)) return false;
    value = present ? parseFloatPrefix(text) : 0.0;
    return true;
}

bool MapReader::number(std::string_view content, const Tag& tag, float& value) {
    double wide;
    if (!number(content, tag, wide)) return false;
    value = float(wide);
    return true;
}

bool MapReader::angle(std::string_view content, const Tag& tag, uint16_t& value) {
    double degrees;
    if (!number(content, tag, degrees)) return false;
    value = wrapToAngle(degrees * kAngleUnitsPerDegree);
    return true;
}

}  // namespace

bool World::load(std::istream& in) {
    clear();
    const std::string text = readJoinedLines(in);
    MapReader reader(*this);
    const char* message = nullptr;
    if (!reader.read(text, message)) {
        m_error << message;
        clear();
        return false;
    }
    m_flatColours.assign(m_polygons.size(), FlatColour{});
    buildIndex();
    m_loaded = true;
    return true;
}

}  // namespace va
