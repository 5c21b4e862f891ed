// The map editor in the client: the editor and its host on the connection's world, the pick
// that follows the camera, the marks on hidden and selected polygons, the read-outs (x_mycoords,
// x_curpoly...) and the commands that edit and write maps.
#pragma once

#include "client/command_table.h"
#include "client/connection.h"
#include "client/editor_host.h"
#include "editor/editor.h"
#include "game/vec3.h"

namespace va {

class EditorBridge {
public:
    EditorBridge(Console& console, VarStore& vars, Connection& connection);

    void start(FileSystem& files) { m_files = &files; }
    void registerCommands();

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
    VarStore& m_vars;
    Connection& m_connection;
    FileSystem* m_files = nullptr;
    ClientEditorHost m_host;
    Editor m_editor;
    bool m_marked = false;  // polygons carry the editor's hidden and highlighted marks
    CommandSet m_commands;
};

}  // namespace va
