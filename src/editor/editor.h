// The in-game map editor: builds polygons vertex by vertex on a snapping grid (CREATE), selects,
// hides, flips, moves and deletes polygons (MODIFY), selects and drags vertices (VERTEX), and
// runs the `edit` subcommands (edit_commands.cpp). The client owns one for its lifetime, calls
// update and draw every frame while debugedit is set, and routes fire1 to fire3 to buttons 0
// to 2. It works through its EditorHost only; user messages go to the console, traces to the
// log stream (standard error).
#pragma once

#include "console/line_parser.h"
#include "editor/host.h"
#include "world/vector.h"
#include "world/world.h"

#include <array>
#include <iosfwd>
#include <set>
#include <vector>

namespace va {

class Console;

class Editor {
public:
    enum Mode { kCreate = 0, kModify = 1, kVertex = 2 };
    enum Button {
        kFire1 = 0,
        kFire2,
        kFire3,
        kPush,
        kPull,
        kNext,
        kAllGrids,
        kHome,
        kDelete,
        kFlip,
        kUp,
        kDown,
        kLeft,
        kRight,
        kForward,
        kBack,
        kButtonCount
    };
    enum Parameter { kGridSize = 0, kMode = 1 };
    static constexpr float kDefaultGridSize = 500.0f;
    static constexpr float kPickRange = 100000.0f;

    Editor(EditorHost& host, Console& console);
    Editor(const Editor&) = delete;
    Editor& operator=(const Editor&) = delete;

    void button(int number, bool pressed);
    void setParameter(int which, int intValue, float floatValue);
    // Every frame while the editor is active: pick, grid cursor, the vertex move in progress.
    void update();
    // The overlay: grid cursor, all-grids, placed and selected vertices.
    void draw();
    bool isHidden(int polygon) const;
    bool isHighlighted(int polygon) const;
    EditorColour highlightColour(int polygon) const;

    // One `edit` line, tokens[0] being "edit" and tokens[1] the subcommand (at least 2 tokens);
    // down is false for a key release.
    void command(const Tokens& tokens, bool down);

    // Where traces go (standard error unless a test replaces it).
    void setLog(std::ostream& log) { m_log = &log; }

    // What the tests and the client read.
    Mode mode() const { return m_mode; }
    int axis() const { return m_axis; }
    int step() const { return m_step; }
    float gridSize() const { return m_gridSize; }
    const std::array<int, 3>& gridCoordinates() const { return m_grid; }
    Vector gridPoint() const { return m_gridPoint; }
    bool pickValid() const { return m_pickValid; }
    int pickedPolygon() const { return m_pickedPolygon; }
    int pickedVertex() const { return m_pickedVertex; }
    const std::vector<Vector>& placedVertices() const { return m_placed; }
    const std::set<int>& selectedPolygons() const { return m_selected; }
    const std::set<int>& hiddenPolygons() const { return m_hidden; }
    const std::set<VertexRef>& selectedVertices() const { return m_selectedVertices; }
    bool allGrids() const { return m_allGrids; }
    bool moving() const { return m_moving; }

private:
    // Buttons by mode.
    void createButton(int number);
    void modifyButton(int number);
    void vertexButton(int number);
    void gridButton(int number);  // push, pull, next and home work the same in every mode

    void beginMove();
    void endMove();
    void cancelMove();
    void moveVertex(int polygon, int vertex, const Vector& by);
    void moveSelectedVertices(const Vector& by);
    void moveSelectedPolygons(const Vector& by);
    void flipSelectedPolygons();
    void deleteSelectedPolygons();
    void deleteSelectedVertices();
    void chooseHomeAxis();
    // The unit grid step of buttons 10 to 15, or false when the view gives no direction.
    bool moveStep(int number, Vector& by) const;

    void setGridPoint(const Vector& point);  // snapped
    void recomputeGridPoint();
    // Selections and the pick that name polygons or vertices the world no longer has are
    // dropped: another map may have been loaded, or polygons removed.
    void dropStale();
    // After polygons were removed: numbers above them move down, removed ones are dropped.
    void renumber(const std::set<int>& removed);

    // edit_commands.cpp
    // False for a word that is no subcommand, or an addspawn that is not four numbers.
    bool runCommand(const Tokens& tokens);
    void unknownCommand(const std::string& word);
    void commandMode(const Tokens& tokens);
    void commandGrid(const Tokens& tokens);
    void commandList();
    bool commandAddSpawn(const Tokens& tokens);
    void commandGetSpawn();
    void commandGetItem();
    void commandTex(const Tokens& tokens);
    void commandTexField(const Tokens& tokens);
    void commandGetIndex();
    void commandLight(const Tokens& tokens);
    void commandLightMul(const Tokens& tokens);
    void commandLightClamp(const Tokens& tokens);
    void commandUniqueTex();
    bool parseIndex(const std::string& text, int& index);
    Vector cameraPosition();

    EditorHost& m_host;
    Console& m_console;
    std::ostream* m_log;

    std::array<bool, kButtonCount> m_buttons{};
    bool m_pickValid = false;
    Vector m_eye{}, m_direction{};
    int m_pickedPolygon = -1;
    Vector m_pickedPoint{};
    int m_pickedVertex = -1;
    std::vector<Vector> m_placed;
    Mode m_mode = kCreate;
    int m_axis = 0;
    int m_step = 1;
    float m_gridSize = kDefaultGridSize;
    std::array<int, 3> m_grid{};
    Vector m_gridPoint{};
    std::set<int> m_selected;
    std::set<int> m_hidden;
    std::set<VertexRef> m_selectedVertices;
    bool m_allGrids = false;
    bool m_moving = false;
    Vector m_moveStart{}, m_moveLast{};
    Polygon m_template;  // the fields of polygons built in CREATE mode
};

}  // namespace va
