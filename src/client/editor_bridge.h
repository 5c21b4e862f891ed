// The map editor in the client: the editor and its host on the connection's world, the pick
// that follows the camera, the marks on hidden and selected polygons, the read-outs (x_mycoords,
// x_curpoly...) and the commands that edit and write maps.
#pragma once

#include "client/connection.h"
#include "client/editor_host.h"
#include "console/command_table.h"
#include "editor/editor.h"
#include "game/vec3.h"

namespace va {

class EditorBridge : public ClientComponent {
public:
    EditorBridge(Console& console, Connection& connection);

    void start(const ClientStart& start) override { m_files = &start.files; }
    VarTable* varTable() override { return &m_table; }
    void registerCommands(HelpTable& help) override;

    const Editor& editor() const { return m_editor; }
    // debugedit is set and a world is loaded.
    bool editing() const;
    // Before the world is drawn: the pick follows the view and the polygons carry the editor's
    // marks (cleared once the editor is off). True when the world's geometry changed.
    bool update(Vec3 eye, uint16_t yaw, uint16_t pitch);
    void draw() { m_editor.draw(); }
    // Where the player is and which polygon the crosshair rests on, for the editor's commands.
    void updateReadouts(Vec3 eye, uint16_t yaw, uint16_t pitch);
    // The editor's mouse buttons 0 to 2.
    void button(int number, bool down) { m_editor.button(number, down); }

private:
    void cmdEdit(const Tokens& tokens, bool down);
    void cmdWriteMap(const Tokens& tokens);
    void cmdNewMap(const Tokens& tokens);

    Console& m_console;
    Connection& m_connection;
    FileSystem* m_files = nullptr;
    ClientEditorHost m_host;
    Editor m_editor;
    bool m_marked = false;  // polygons carry the editor's hidden and highlighted marks

    VarTable m_table;
    const IntVar& m_on =
        m_table.add<IntVar>({"debugedit", "0", var_flags::kNotSaved,
                             "1: the map editor is on; fire1 to fire3 are its buttons."});
    // The read-outs, set each frame the world is drawn.
    const TextVar& m_myCoords =
        m_table.add<TextVar>({"x_mycoords", "", var_flags::kNotSaved, "Where you are: x y z."});
    const IntVar& m_polygon = m_table.add<IntVar>(
        {"x_curpoly", "", var_flags::kNotSaved, "The number of the polygon under the crosshair."});
    const TextVar& m_texture = m_table.add<TextVar>(
        {"x_curpolytexname", "", var_flags::kNotSaved, "That polygon's texture."});
    const FloatVar& m_textureScale = m_table.add<FloatVar>(
        {"x_curpolytexscale", "", var_flags::kNotSaved, "That polygon's texture scale."});
    const FloatVar& m_textureScaleS = m_table.add<FloatVar>(
        {"x_curpolytexscales", "", var_flags::kNotSaved, "That polygon's texture scale across."});
    const FloatVar& m_textureScaleT = m_table.add<FloatVar>(
        {"x_curpolytexscalet", "", var_flags::kNotSaved, "That polygon's texture scale upward."});
    const FloatVar& m_textureAngle = m_table.add<FloatVar>(
        {"x_curpolytexangle", "", var_flags::kNotSaved, "That polygon's texture angle."});
    CommandSet m_commands;
};

}  // namespace va
