// edit lines come from the console, key bindings and configuration files: any sequence of them,
// mixed with camera moves, frames and button presses, must leave the editor and the world
// consistent. The client's own host ends the program on a bad polygon or vertex number, so a
// selection left stale by any path shows up here as a crash.
#include "client/editor_host.h"
#include "console/console.h"
#include "console/line_parser.h"
#include "console/number_text.h"
#include "console/var_store.h"
#include "editor/editor.h"
#include "world/world.h"

#include <sstream>
#include <string>

namespace {

// A floor, a block with a tile under it and a wall.
constexpr const char* kMap =
    "<map><world>"
    "<poly><point><x>-2000</x><y>0</y><z>-2000</z></point><point><x>-2000</x><y>0</y><z>2000</z>"
    "</point><point><x>2000</x><y>0</y><z>2000</z></point><point><x>2000</x><y>0</y><z>-2000</z>"
    "</point></poly>"
    "<poly><point><x>-50</x><y>0</y><z>-50</z></point><point><x>-50</x><y>0</y><z>50</z></point>"
    "<point><x>50</x><y>0</y><z>50</z></point><point><x>50</x><y>0</y><z>-50</z></point></poly>"
    "<poly><point><x>-100</x><y>50</y><z>-100</z></point><point><x>-100</x><y>50</y><z>100</z>"
    "</point><point><x>100</x><y>50</y><z>100</z></point><point><x>100</x><y>50</y><z>-100</z>"
    "</point></poly>"
    "<poly><point><x>1500</x><y>0</y><z>-500</z></point><point><x>1500</x><y>1000</y><z>-500</z>"
    "</point><point><x>1500</x><y>1000</y><z>500</z></point><point><x>1500</x><y>0</y><z>500</z>"
    "</point></poly>"
    "</world><spawn><x>0</x><y>400</y><z>0</z><yaw>0</yaw></spawn>"
    "<item><name>item_health</name><x>0</x><y>160</y><z>0</z><rt>1</rt><val>25</val></item>"
    "</map>";

// The client's host without a window: the overlay's shapes are dropped, its vertex reads kept.
class WindowlessHost : public va::ClientEditorHost {
public:
    using ClientEditorHost::ClientEditorHost;
    void drawLine(const va::EditorColour&, const va::Vector&, const va::Vector&) override {}
    void drawSphere(const va::EditorColour&, const va::Vector&, float) override {}
};

}  // namespace

// Lines: "look x y z dx dy dz" places the camera and runs a frame; "button n p" presses or
// releases a button; "up ..." releases an edit line; anything else is an edit line pressed.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    va::World world;
    std::istringstream map(kMap);
    if (!world.load(map)) return 0;
    WindowlessHost host(world);
    va::VarStore vars;
    va::Console console(64);
    console.setVariables(&vars);
    va::Editor editor(host, console);
    std::ostringstream log;
    editor.setLog(log);

    std::istringstream lines(std::string(reinterpret_cast<const char*>(data), size));
    std::string line;
    for (int count = 0; count < 200 && std::getline(lines, line); ++count) {
        const va::Tokens tokens = va::tokenize(line);
        if (tokens.empty()) continue;
        if (tokens[0] == "look") {
            float numbers[6] = {0, 0, 0, 0, 0, -1};
            va::parseNumbers(line.c_str() + 4, numbers, 6);
            host.setCamera({numbers[0], numbers[1], numbers[2]},
                           va::normalize({numbers[3], numbers[4], numbers[5]}));
            va::markEditorPolygons(world, &editor);
            editor.update();
            va::markEditorPolygons(world, &editor);
            editor.draw();
        } else if (tokens[0] == "button" && tokens.size() == 3) {
            editor.button(va::parseIntPrefix(tokens[1]), tokens[2] != "0");
        } else {
            const bool down = tokens[0] != "up";
            va::Tokens edit = tokens;
            edit[0] = "edit";
            if (down) edit.insert(edit.begin(), "edit");
            if (edit.size() >= 2) editor.command(edit, down);
        }
    }
    // What the editor holds must still name things the world has.
    for (const int polygon : editor.selectedPolygons())
        if (polygon >= int(world.polygons().size())) __builtin_trap();
    for (const va::VertexRef& ref : editor.selectedVertices())
        if (ref.first >= int(world.polygons().size())) __builtin_trap();
    return 0;
}
