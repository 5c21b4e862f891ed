/*
 * Joins the map editor to the client's connection and console. update() hands the camera to the
 * host, lets the editor pick and act, and puts the polygon marks on or takes them off.
 * updateReadouts() casts its own ray to fill the read-out variables. The edit, newmap and writemap
 * commands run editor subcommands or write map files through the file system that start() sets.
 * The host's change flag, taken at the end of update(), tells the caller whether the geometry must
 * be built again.
 */
#include "client/editor_bridge.h"

#include "client/written_files.h"
#include "console/file_system.h"
#include "console/number_text.h"
#include "game/rules.h"
#include "world/collision.h"

namespace va {
namespace {

// Farthest a polygon may lie and still count as under the crosshair; it is also the starting bound
// that each closer hit shrinks.
constexpr float kReadoutRange = 100000.0f;

}  // namespace

// m_host is declared before m_editor, so the host exists when the editor is built on it; both work
// on the connection's world.
EditorBridge::EditorBridge(Console& console, Connection& connection)
    : m_console(console), m_connection(connection), m_host(connection.world()),
      m_editor(m_host, console) {}

void EditorBridge::registerCommands(HelpTable& help) {
    // edit fills the second handler slot, whose handler also gets the key state; newmap and
    // writemap fill the first.
    static const CommandRow<EditorBridge> kRows[] = {
        {"edit", 1, nullptr, &EditorBridge::cmdEdit, "This command is currently undocumented."},
        {"newmap", 2, &EditorBridge::cmdNewMap, nullptr,
         "Usage: newmap [mapfile]\nWrites a mostly empty map to mapfile.  Used for editing."},
        {"writemap", 2, &EditorBridge::cmdWriteMap, nullptr,
         "Usage: writemap [mapfile]\nWrites the current map to mapfile."},
    };
    m_commands.add<EditorBridge>(m_console, help, this, kRows);
}

// debugedit alone is not enough: with no world loaded there is nothing to edit.
bool EditorBridge::editing() const { return m_connection.world().loaded() && m_on.on(); }

bool EditorBridge::update(Vec3 eye, uint16_t yaw, uint16_t pitch) {
    World& world = m_connection.world();
    if (editing()) {
        m_host.setCamera(eye, lookDirection(yaw, pitch));
        markEditorPolygons(world, &m_editor);  // the pick looks through hidden polygons
        m_editor.update();
        // Marked again because the editor's update may have changed the hidden set or the
        // selection, and the drawing must show the new state.
        markEditorPolygons(world, &m_editor);
        m_marked = true;
    } else if (m_marked) {
        // A single clearing pass leaves every polygon visible and unhighlighted; m_marked keeps it
        // from running again each frame.
        markEditorPolygons(world, nullptr);
        m_marked = false;
    }
    // Taken every frame, editing or not, so each change is reported exactly once.
    return m_host.takeChanged();
}

void EditorBridge::updateReadouts(Vec3 eye, uint16_t yaw, uint16_t pitch) {
    const int localId = m_connection.localId();
    // With no live local entity, no read-out changes.
    if (!m_connection.validLocalId() || m_connection.gameState().ent[localId].head.type == kEntFree)
        return;
    const Vec3 me = m_connection.gameState().ent[localId].pl.pos;
    m_myCoords.set(formatFloat(me.x) + " " + formatFloat(me.y) + " " + formatFloat(me.z));
    const Vector direction = lookDirection(yaw, pitch);
    const std::vector<Polygon>& polygons = m_connection.world().polygons();
    float nearest = kReadoutRange;
    int under = -1;
    for (size_t i = 0; i < polygons.size(); ++i) {
        Contact hit;
        // Only front faces count here, unlike the editor's pick. nearest shrinks with each hit:
        // hits at 50 and then 30 leave the one at 30, and a later one at 70 is turned down.
        if (polygons[i].valid && ray_polygon_front(polygons[i], eye, direction, nearest, hit)) {
            nearest = hit.t;
            under = int(i);
        }
    }
    // x_mycoords is already set; the polygon read-outs keep their last values.
    if (under < 0) return;
    const Polygon& polygon = polygons[size_t(under)];
    m_polygon.set(under);
    m_texture.set(polygon.texname);
    m_textureScale.set(polygon.texscale);
    m_textureScaleS.set(polygon.texscales);
    m_textureScaleT.set(polygon.texscalet);
    m_textureAngle.set(polygon.texangle);
}

// edit: the map editor's subcommands; nothing at all unless the editor is on.
void EditorBridge::cmdEdit(const Tokens& tokens, bool down) {
    if (!m_on.on()) return;
    if (tokens.size() < 2) {
        if (down) m_console.execute("help " + tokens[0], true);  // once per key stroke
        return;
    }
    m_editor.command(tokens, down);
}

void EditorBridge::cmdWriteMap(const Tokens& tokens) {
    std::ostream& out = m_console.out();
    // writemap needs a loaded world; newmap writes fixed text and does not.
    if (!m_connection.world().loaded()) {
        out << "Can't '" << tokens[0] << "', world not loaded." << std::flush;
        return;
    }
    if (refusedOutside(out, tokens[1], "error: couldn't open '" + tokens[1] + "'.")) return;
    std::unique_ptr<std::ostream> file = m_files->openWrite(tokens[1]);
    // A null stream and a failed open give the same message.
    if (!file || file->fail()) {
        out << "error: couldn't open '" << tokens[1] << "'." << std::flush;
        return;
    }
    m_connection.world().write(*file);
    out << "Wrote map to '" << tokens[1] << "'." << std::flush;
}

void EditorBridge::cmdNewMap(const Tokens& tokens) {
    std::ostream& out = m_console.out();
    if (refusedOutside(out, tokens[1], "error: couldn't open '" + tokens[1] + "'.")) return;
    std::unique_ptr<std::ostream> file = m_files->openWrite(tokens[1]);
    if (!file || file->fail()) {
        out << "error: couldn't open '" << tokens[1] << "'." << std::flush;
        return;
    }
    *file << startingMapText();
    out << "Wrote new map to '" << tokens[1] << "'." << std::flush;
}

}  // namespace va
