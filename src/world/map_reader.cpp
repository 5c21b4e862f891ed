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
    bool readItem(std::string_view content);
    bool readSpawn(std::string_view content);
    bool readTrigger(std::string_view content);

    // All three coordinates from the fields at first, first + 1, first + 2, or none: a point
    // without z stays at 0, 0, 0.
    void position(const FirstElements& fields, size_t first, Vector& target);
    // Stream extraction of the field, when present: the target keeps its value when the content
    // is blank, and becomes 0 when it does not start with a number.
    template <class T> void extract(const FirstElements& fields, size_t k, T& target);
    // The field converted like atof; 0 when absent.
    static double number(const FirstElements& fields, size_t k);
    static uint16_t angle(const FirstElements& fields, size_t k);

    World& m_world;
    FirstElements m_pointFields, m_polygonFields, m_recordFields;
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
    FirstElements& f = m_polygonFields;
    if (!pointsRead ||
        !f.scan(content, {&kTexname, &kTexscale, &kTexscales, &kTexscalet, &kTexangle, &kForceuv}))
        return false;
    extract(f, 0, polygon.texname);  // the first word
    if (!usableTextureName(polygon.texname)) polygon.texname = kMissingTextureName;
    extract(f, 1, polygon.texscale);
    extract(f, 2, polygon.texscales);
    extract(f, 3, polygon.texscalet);
    extract(f, 4, polygon.texangle);
    polygon.forceuv = f.present(5) ? 1 : 0;
    polygon.visible = 1;
    polygon.highlighted = 0;
    World::updatePolygon(polygon);
    return true;
}

bool MapReader::readVertex(std::string_view content, Vertex& vertex) {
    FirstElements& f = m_pointFields;
    if (!f.scan(content, {&kX, &kY, &kZ, &kR, &kG, &kB, &kA})) return false;
    position(f, 0, vertex.position);
    // All four colour parts or the default white.
    if (f.present(3) && f.present(4) && f.present(5) && f.present(6))
        for (int i = 0; i < 4; ++i) extract(f, size_t(3 + i), vertex.colour[i]);
    return true;
}

bool MapReader::readItem(std::string_view content) {
    FirstElements& f = m_recordFields;
    if (!f.scan(content, {&kName, &kX, &kY, &kZ, &kRt, &kVal})) return false;
    ItemRecord item;
    item.name = std::string(f.content(0));
    position(f, 1, item.position);
    item.rt = truncateToInt32(number(f, 4));
    item.val = float(number(f, 5));
    m_world.items().push_back(std::move(item));
    return true;
}

bool MapReader::readSpawn(std::string_view content) {
    FirstElements& f = m_recordFields;
    if (!f.scan(content, {&kX, &kY, &kZ, &kYaw})) return false;
    SpawnPoint spawn;
    position(f, 0, spawn.position);
    spawn.yaw = angle(f, 3);
    m_world.spawns().push_back(spawn);
    return true;
}

bool MapReader::readTrigger(std::string_view content) {
    FirstElements& f = m_recordFields;
    if (!f.scan(content, {&kName, &kYaw, &kPitch, &kPx, &kPy, &kPz, &kVx, &kVy, &kVz}))
        return false;
    TriggerRecord trigger;
    trigger.name = std::string(f.content(0));
    trigger.yaw = angle(f, 1);
    trigger.pitch = angle(f, 2);
    trigger.p = {float(number(f, 3)), float(number(f, 4)), float(number(f, 5))};
    trigger.v = {float(number(f, 6)), float(number(f, 7)), float(number(f, 8))};
    if (!readPolygon(content, trigger.polygon)) return false;
    m_world.triggers().push_back(std::move(trigger));
    return true;
}

void MapReader::position(const FirstElements& fields, size_t first, Vector& target) {
    if (!fields.present(first) || !fields.present(first + 1) || !fields.present(first + 2)) return;
    extract(fields, first, target.x);
    extract(fields, first + 1, target.y);
    extract(fields, first + 2, target.z);
}

template <class T> void MapReader::extract(const FirstElements& fields, size_t k, T& target) {
    if (!fields.present(k)) return;
    m_stream.clear();
    m_stream.str(std::string(fields.content(k)));
    m_stream >> target;
}

double MapReader::number(const FirstElements& fields, size_t k) {
    return fields.present(k) ? parseFloatPrefix(fields.content(k)) : 0.0;
}

uint16_t MapReader::angle(const FirstElements& fields, size_t k) {
    return wrapToAngle(number(fields, k) * kAngleUnitsPerDegree);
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
