// World::write: the map file as the reader takes it, one element per line where that helps a
// person reading it. Numbers in default stream form (6 significant digits: -1024, 0.741588),
// angles in degrees between -180 and 180.
//
//   <map>
//   <world>
//   <poly>
//   <index>0</index>
//   <point><x>..</x><y>..</y><z>..</z><s>..</s><t>..</t><r>..</r><g>..</g><b>..</b><a>..</a>
//   </point>   (one line per point)
//   <texname>..</texname>   (then texscale, texscales, texscalet, texangle, one per line)
//   </poly>
//   </world>
//   <item> .. </item>  <spawn> .. </spawn>  <trigger> .. </trigger>
//   </map>
#include "world/world.h"

#include <ostream>
#include <sstream>

namespace va {
namespace {

float angleDegrees(uint16_t angle) { return float(int16_t(angle)) * kDegreesPerAngleUnit; }

void writeXyz(std::ostream& out, const Vector& v) {
    out << "<x>" << v.x << "</x><y>" << v.y << "</y><z>" << v.z << "</z>";
}

void writePolygonBody(std::ostream& out, const Polygon& p) {
    for (const Vertex& v : p.vertices) {
        out << "<point>";
        writeXyz(out, v.position);
        out << "<s>" << v.s << "</s><t>" << v.t << "</t><r>" << v.colour[0] << "</r><g>"
            << v.colour[1] << "</g><b>" << v.colour[2] << "</b><a>" << v.colour[3]
            << "</a></point>\n";
    }
    out << "<texname>" << p.texname << "</texname>\n<texscale>" << p.texscale
        << "</texscale>\n<texscales>" << p.texscales << "</texscales>\n<texscalet>" << p.texscalet
        << "</texscalet>\n<texangle>" << p.texangle << "</texangle>\n";
}

}  // namespace

void World::write(std::ostream& stream) const {
    // Formatted here with default settings, whatever the caller's stream was set to.
    std::ostringstream out;
    out << "<map>\n<world>\n";
    for (size_t i = 0; i < m_polygons.size(); ++i) {
        out << "<poly>\n<index>" << i << "</index>\n";
        writePolygonBody(out, m_polygons[i]);
        out << "</poly>\n";
    }
    out << "</world>\n";
    for (const ItemRecord& item : m_items) {
        out << "<item>\n<name>" << item.name << "</name>";
        writeXyz(out, item.position);
        out << "<rt>" << item.rt << "</rt><val>" << item.val << "</val>\n</item>\n";
    }
    for (const SpawnPoint& spawn : m_spawns) {
        out << "<spawn>\n";
        writeXyz(out, spawn.position);
        out << "<yaw>" << angleDegrees(spawn.yaw) << "</yaw>\n</spawn>\n";
    }
    for (const TriggerRecord& t : m_triggers) {
        out << "<trigger>\n<name>" << t.name << "</name>\n<yaw>" << angleDegrees(t.yaw)
            << "</yaw><pitch>" << angleDegrees(t.pitch) << "</pitch>\n<px>" << t.p.x << "</px><py>"
            << t.p.y << "</py><pz>" << t.p.z << "</pz>\n<vx>" << t.v.x << "</vx><vy>" << t.v.y
            << "</vy><vz>" << t.v.z << "</vz>\n";
        writePolygonBody(out, t.polygon);
        out << "</trigger>\n";
    }
    out << "</map>\n";
    stream << out.str();
}

}  // namespace va
