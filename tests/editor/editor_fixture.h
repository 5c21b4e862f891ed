// The editor on a world loaded from a small test map, with the client's own host and a camera
// the test places: a floor, a low blocker above the floor's middle with a small tile under it,
// two spawns and two items. Console lines and the editor's traces are collected.
#pragma once

#include "client/editor_host.h"
#include "console/console.h"
#include "console/var_store.h"
#include "editor/editor.h"
#include "support/map_builder.h"
#include "world/world.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace va::test {

using Strings = std::vector<std::string>;

// Polygon numbers of the test map.
constexpr int kFloor = 0;    // y = 0, x and z from -2000 to 2000, facing up
constexpr int kTile = 1;     // y = 0, x and z from -50 to 50, facing up, under the blocker
constexpr int kBlocker = 2;  // y = 50, x and z from -100 to 100, facing up
constexpr int kWall = 3;     // x = 1500, z from -500 to 500, y 0 to 1000, facing +x

inline MapBuilder editorTestMap() {
    MapBuilder map;
    map.floor(0, -2000, -2000, 2000, 2000);
    map.floor(0, -50, -50, 50, 50);
    map.floor(50, -100, -100, 100, 100);
    map.poly({{1500, 0, -500}, {1500, 1000, -500}, {1500, 1000, 500}, {1500, 0, 500}});
    map.spawn({-512, 400, -512}, 90).spawn({512, 400, 512}, -90);
    map.item("item_health", {100, 160, 0}, 20000, 25);
    map.item("item_armor", {-1000, 160, 0}, 25000, 50);
    return map;
}

class EditorFixture : public ::testing::Test {
protected:
    void SetUp() override {
        std::istringstream in(editorTestMap().text());
        ASSERT_TRUE(world.load(in)) << world.errorText();
        console.setVariables(&vars);
        editor.setLog(log);
    }

    // Places the camera and runs the editor's frame, as the client does before drawing.
    void look(const Vector& eye, const Vector& towards) {
        host.setCamera(eye, normalize(towards - eye));
        markEditorPolygons(world, &editor);  // the pick looks through hidden polygons
        editor.update();
        markEditorPolygons(world, &editor);
    }
    void lookAlong(const Vector& eye, const Vector& direction) { look(eye, eye + direction); }

    void click(int button) {
        editor.button(button, true);
        editor.button(button, false);
    }

    // One edit line, pressed (or released); what it printed on the console, oldest first.
    Strings edit(const std::string& line, bool down = true) {
        const uint64_t before = console.linesAdded();
        editor.command(tokenize("edit " + line), down);
        Strings lines;
        const size_t added =
            size_t(std::min<uint64_t>(console.linesAdded() - before, console.lineCount()));
        for (size_t i = added; i-- > 0;) lines.push_back(console.line(i).text);
        return lines;
    }

    std::string traces() {
        const std::string text = log.str();
        log.str("");
        return text;
    }

    std::string mapText() const {
        std::ostringstream out;
        world.write(out);
        return out.str();
    }

    Vector vertex(int polygon, int index) const {
        return world.polygons()[size_t(polygon)].vertices[size_t(index)].position;
    }

    World world;
    ClientEditorHost host{world};
    VarStore vars;
    Console console;
    Editor editor{host, console};
    std::ostringstream log;
};

inline void expectNear(const Vector& actual, const Vector& expected, const char* what = "") {
    EXPECT_NEAR(actual.x, expected.x, 0.01f) << what;
    EXPECT_NEAR(actual.y, expected.y, 0.01f) << what;
    EXPECT_NEAR(actual.z, expected.z, 0.01f) << what;
}

}  // namespace va::test
