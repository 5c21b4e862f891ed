// The edit words that read and change the map directly: listings, spawns, items, texture fields,
// polygon numbers, and a table of malformed lines that must change nothing.
#include "editor_fixture.h"

namespace va::test {
namespace {

using EditCommands = EditorFixture;

// The map builder's yaws of 90 and -90 are listed raw as 16383 and 49153, which sum to 65536. Each
// item shows its name and position, then the rt and val numbers given to the builder.
TEST_F(EditCommands, ListShowsSpawnsWithRawAnglesAndItems) {
    EXPECT_EQ(edit("list"),
              (Strings{"spawns (2):", "0: -512 400 -512 16383", "1: 512 400 512 49153",
                       "items (2):", "0: item_health 100 160 0 20000 25",
                       "1: item_armor -1000 160 0 25000 50"}));
}

TEST_F(EditCommands, GetSpawnAndGetItemPrintTheNearestInMapFileForm) {
    // The camera at (600, 400, 600) is nearest spawn 1. Its yaw is printed in degrees, in the map
    // file's tag form, not raw.
    lookAlong({600, 400, 600}, {1, 0, 0});
    EXPECT_EQ(edit("getspawn"), Strings{"<x>512</x><y>400</y><z>512</z><yaw>-89.9959</yaw>"});
    lookAlong({-900, 0, 0}, {1, 0, 0});
    EXPECT_EQ(edit("getitem"),
              Strings{"<name>item_armor</name><x>-1000</x><y>160</y><z>0</z><rt>25000</rt>"
                      "<val>50</val>"});
    // With no items left, getitem prints nothing.
    world.items().clear();
    EXPECT_TRUE(edit("getitem").empty());
}

TEST_F(EditCommands, AddSpawnAppendsOncePerKeyStroke) {
    EXPECT_TRUE(edit("addspawn 1.5 2 -3 100").empty());
    // The same line released adds nothing, so one keystroke gives one spawn. Fractional
    // coordinates are kept.
    EXPECT_TRUE(edit("addspawn 1.5 2 -3 100", false).empty());
    ASSERT_EQ(world.spawns().size(), 3u);
    EXPECT_EQ(world.spawns()[2].position.x, 1.5f);
    EXPECT_EQ(world.spawns()[2].position.z, -3.0f);
    EXPECT_EQ(world.spawns()[2].yaw, 100);
    EXPECT_EQ(edit("list")[3], "2: 1.5 2 -3 100");
}

TEST_F(EditCommands, TextureFieldsChangeThePolygonByNumber) {
    // Texture fields address polygons by their number in the map, here the wall.
    EXPECT_EQ(edit("tex 3 wall_brick.bmp"), Strings{"Set surface '3' to texture 'wall_brick.bmp"});
    EXPECT_EQ(world.polygons()[kWall].texname, "wall_brick.bmp");
    edit("texscale 3 256");
    edit("texscales 3 2");
    edit("texscalet 3 0.5");
    edit("texangle 3 90");
    const Polygon& wall = world.polygons()[kWall];
    EXPECT_EQ(wall.texscale, 256.0f);
    EXPECT_EQ(wall.texscales, 2.0f);
    EXPECT_EQ(wall.texscalet, 0.5f);
    EXPECT_EQ(wall.texangle, 90.0f);
    // The texture coordinates follow: the wall's primary axis is x, so s and t run along y and z.
    Polygon expected = wall;
    // Recomputing a copy with updatePolygon must change nothing, and a nonzero s shows the
    // coordinates were really set.
    World::updatePolygon(expected);
    EXPECT_EQ(wall.vertices[1].s, expected.vertices[1].s);
    EXPECT_NE(wall.vertices[1].s, 0.0f);
}

TEST_F(EditCommands, GetIndexNamesThePolygonInView) {
    // From above the blocker, looking along +x, the view meets the wall at x = 1500; looking along
    // -x, it meets nothing.
    lookAlong({0, 500, 0}, {1, 0, 0});
    EXPECT_EQ(edit("getindex"), Strings{"index: 3"});
    lookAlong({0, 500, 0}, {-1, 0, 0});
    EXPECT_EQ(edit("getindex"), Strings{"index: none"});
}

TEST_F(EditCommands, UniqueTexWritesEachNameOnceInByteOrder) {
    edit("tex 1 b.bmp");
    edit("tex 2 a.bmp");
    // Discards traces left by earlier edits.
    traces();
    edit("uniquetex");
    // Names are sorted and deduplicated; the polygons left alone share debug.bmp, which is listed
    // once.
    EXPECT_EQ(traces(), "a.bmp\nb.bmp\ndebug.bmp\n");
}

TEST_F(EditCommands, MalformedLinesAreRefusedAndChangeNothing) {
    const std::string before = mapText();
    const struct {
        const char* line;
        Strings printed;
    } cases[] = {
        {"frobnicate", {"unknown editing command 'frobnicate'."}},
        {"Push", {"unknown editing command 'Push'."}},
        {"grid", {"unknown editing command 'grid'."}},
        {"grid wide", {"Invalid value 'wide'."}},
        {"mode", {"unknown editing command 'mode'."}},
        {"mode 3", {"Unknown mode '3'."}},
        {"mode -1", {"Unknown mode '-1'."}},
        {"mode one", {"Unknown mode 'one'."}},
        {"mode 1x", {"Unknown mode '1x'."}},
        {"tex 0", {"unknown editing command 'tex'."}},
        {"tex 4 a.bmp", {"Invalid index '4'."}},
        {"tex -1 a.bmp", {"Invalid index '-1'."}},
        {"tex x a.bmp", {"Invalid index 'x'."}},
        {"tex 99999999999 a.bmp", {"Invalid index '99999999999'."}},
        {"tex 0 a<b.bmp", {"Invalid texture name 'a<b.bmp'."}},
        {"tex 0 ../a.bmp", {"Invalid texture name '../a.bmp'."}},
        {"tex 0 \"a b.bmp\"", {"Invalid texture name 'a b.bmp'."}},
        {"tex 0 \"\"", {"Invalid texture name ''."}},
        {"texscale 0", {"unknown editing command 'texscale'."}},
        {"texscale 4 2", {"Invalid index '4'."}},
        {"texscale -2 2", {"Invalid index '-2'."}},
        {"texscale 0 big", {"Invalid value 'big'."}},
        {"texscale 0 0", {"Invalid value '0'."}},
        {"texscales 0 nan", {"Invalid value 'nan'."}},
        {"texscalet 0 1e99", {"Invalid value '1e99'."}},
        {"texangle 0 ", {"unknown editing command 'texangle'."}},
        {"texangle 0 9z", {"Invalid value '9z'."}},
        {"light 0 1000 0 100", {"unknown editing command 'light'."}},
        {"light 0 bright 0 100 0", {"Invalid value 'bright'."}},
        {"light 0 1000 0 up 0", {"Invalid value 'up'."}},
        {"lightmul", {"unknown editing command 'lightmul'."}},
        {"lightmul twice", {"Invalid value 'twice'."}},
        {"lightclamp 0", {"unknown editing command 'lightclamp'."}},
        {"lightclamp 1 0", {"Invalid value '0'."}},
        {"lightclamp low 1", {"Invalid value 'low'."}},
        {"addspawn 1 2 3", {"unknown editing command 'addspawn'."}},
        {"addspawn 1 2 3 4 5", {"unknown editing command 'addspawn'."}},
        {"addspawn 1 2 3 70000", {"unknown editing command 'addspawn'."}},
        {"addspawn 1 2 3 -1", {"unknown editing command 'addspawn'."}},
        {"addspawn x 2 3 4", {"unknown editing command 'addspawn'."}},
        {"setitem 0", {}},
        {"gettrig", {}},
        {"settrig", {}},
    };
    // Each line is tried pressed and released. Too few or too many words, or a spawn yaw of 70000
    // or -1, make an unknown command. A bad number or texture name is reported by the offending
    // word. Overflowing, nan, huge and zero values, trailing letters and quoted spaces are all
    // refused. Releases print nothing.
    for (const auto& c : cases) {
        EXPECT_EQ(edit(c.line), c.printed) << c.line;
        EXPECT_TRUE(edit(c.line, false).empty()) << c.line << " released";
    }
    // After every refusal, the map text, mode and grid size are as loaded.
    EXPECT_EQ(mapText(), before);
    EXPECT_EQ(editor.mode(), Editor::kCreate);
    EXPECT_EQ(editor.gridSize(), Editor::kDefaultGridSize);
}

TEST_F(EditCommands, ModeWordsNameTheMode) {
    EXPECT_EQ(edit("mode 2"), Strings{"Edit mode: 'VERTEX'."});
    EXPECT_EQ(edit("mode 0"), Strings{"Edit mode: 'CREATE'."});
    EXPECT_EQ(edit("mode 1"), Strings{"Edit mode: 'MODIFY'."});
    EXPECT_EQ(editor.mode(), Editor::kModify);
    // A released mode word changes nothing.
    EXPECT_TRUE(edit("mode 2", false).empty());
    EXPECT_EQ(editor.mode(), Editor::kModify);
}

TEST_F(EditCommands, SelectionsNamingPolygonsThatAreGoneAreDropped) {
    edit("mode 1");
    lookAlong({0, 500, 0}, {1, 0, 0});
    click(Editor::kFire1);
    ASSERT_EQ(editor.selectedPolygons(), std::set<int>{kWall});
    // Another, smaller map is loaded under the editor.
    std::istringstream in(MapBuilder().floor(0, -10, -10, 10, 10).spawn({0, 100, 0}).text());
    // The newly loaded map has a single polygon, so the selected number 3 no longer exists.
    ASSERT_TRUE(world.load(in));
    // Each button that acts on the selection must drop the stale number rather than reach for
    // polygon 3.
    for (int b : {Editor::kUp, Editor::kFlip, Editor::kDelete, Editor::kLeft}) click(b);
    EXPECT_TRUE(editor.selectedPolygons().empty());
    EXPECT_EQ(world.polygons().size(), 1u);
}

using EditorHostDeathTest = EditorFixture;

TEST_F(EditorHostDeathTest, ABadNumberFromTheEditorEndsTheProgram) {
    // The test map has polygons 0 to 3 and the wall has four vertices, so 4 is out of range in
    // both calls and must end the program with this message.
    EXPECT_DEATH(host.setVertex(4, 0, {}), "fatal programming error");
    EXPECT_DEATH(host.getVertex(kWall, 4), "fatal programming error");
}

}  // namespace
}  // namespace va::test
