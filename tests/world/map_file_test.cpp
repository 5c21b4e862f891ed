/*
 * Exercises World::load, World::write and the error text through the fixture's loadText and
 * writeText, using small maps built by mapWith. The cases cover how tags must pair up, which
 * failure is reported first, how a failed load empties a world that held a map before, how "#"
 * comments and line breaks are stripped, which texture names are refused, and how each field of
 * polygons, items, spawns and triggers is parsed. Written text is checked word for word and read
 * back to show it reproduces itself. Edge cases include angles losing a unit per write and read,
 * coordinates past the float range, and a very long run of spawns.
 */
#include "world/world.h"

#include "world_fixture.h"

#include <gtest/gtest.h>

#include <string>

namespace va::test {
namespace {

// A map whose only content is what the case puts into its world element and after it.
std::string mapWith(const std::string& world, const std::string& rest = "<spawn></spawn>") {
    // The default rest is a single empty spawn, which is enough to get past the "no spawns found"
    // check; pass an empty rest to test that check.
    return "<map><world>" + world + "</world>" + rest + "</map>";
}

// Three corners in the y = 0 plane, so anything that takes them gets a valid flat triangle facing
// up.
const std::string kTriangle = "<point><x>0</x><y>0</y><z>0</z></point>"
                              "<point><x>0</x><y>0</y><z>512</z></point>"
                              "<point><x>512</x><y>0</y><z>512</z></point>";

TEST(MapFile, StartingMapLoads) {
    World world;
    ASSERT_TRUE(loadText(world, std::string(startingMapText()))) << world.errorText();
    EXPECT_TRUE(world.loaded());
    ASSERT_EQ(world.polygons().size(), 1u);
    const Polygon& floor = world.polygons()[0];
    EXPECT_EQ(floor.valid, 1);
    EXPECT_EQ(floor.vertices.size(), 4u);
    EXPECT_EQ(floor.n.x, 0.0f);
    EXPECT_EQ(floor.n.y, 1.0f);
    EXPECT_EQ(floor.n.z, 0.0f);
    EXPECT_EQ(floor.d, 0.0f);
    EXPECT_EQ(floor.texname, "debug.bmp");
    EXPECT_EQ(floor.min.x, -1024.0f);
    EXPECT_EQ(floor.max.z, 1024.0f);
    EXPECT_EQ(floor.visible, 1);
    EXPECT_EQ(floor.highlighted, 0);
    const struct {
        float x, z;
        uint16_t yaw;
    } spawns[] = {{-512, -512, 134}, {512, -512, 224}, {512, 512, 314}, {-512, 512, 44}};
    ASSERT_EQ(world.spawns().size(), 4u);
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(world.spawns()[i].position.x, spawns[i].x);
        EXPECT_EQ(world.spawns()[i].position.y, 400.0f);
        EXPECT_EQ(world.spawns()[i].position.z, spawns[i].z);
        EXPECT_EQ(world.spawns()[i].yaw, spawns[i].yaw) << i;
    }
    EXPECT_TRUE(world.items().empty());
    EXPECT_TRUE(world.triggers().empty());
    ASSERT_EQ(world.flatColours().size(), 1u);
    EXPECT_EQ(world.flatColours()[0].r, 0.0f);
}

TEST(MapFile, FailuresLeaveTheWorldEmptyWithOneMessage) {
    const struct {
        std::string text, message;
    } cases[] = {
        {"", "map tag not found"},
        {"<world></world><spawn></spawn>", "map tag not found"},
        {"<map><world></world><spawn></spawn></map><map></map>", "only one map tag allowed"},
        {"<map><spawn></spawn></map>", "one and only one world allowed"},
        {mapWith("</world><world>"), "one and only one world allowed"},
        {mapWith("", ""), "no spawns found"},
        {mapWith("", "<spawn>"), "unmatched field tag"},
        {"</map><map>", "unmatched field tag"},
        {"<map>", "unmatched field tag"},
        {mapWith("<poly>"), "unmatched field tag"},
        {mapWith("<poly><point><x>1</point></poly>"), "unmatched field tag"},
        // Only the first x counts, but every later one still needs its closing tag.
        {mapWith("<poly><point><x>1</x><x></point></poly>"), "unmatched field tag"},
        {mapWith("<poly><texname>a</texname><texname></poly>"), "unmatched field tag"},
        {mapWith("", "<spawn></spawn><item><name>a</item>"), "unmatched field tag"},
        {mapWith("", "<spawn></spawn><trigger><point><r></point></trigger>"),
         "unmatched field tag"},
        // The spawns are looked for before the triggers.
        {mapWith("", "<trigger><name></trigger>"), "no spawns found"},
        // "#" cuts the closing tag off the item's line.
        {mapWith("", "<spawn></spawn><item><name>a#b</name></item>"), "unmatched field tag"},
    };
    for (const auto& c : cases) {
        World world;
        // The starting map is loaded first, so each case also shows that a failed load drops the
        // map that was there before.
        ASSERT_TRUE(loadText(world, std::string(startingMapText())));
        EXPECT_FALSE(loadText(world, c.text)) << c.text;
        // Each case uses a fresh World, so the text holds exactly one message; messages from
        // further loads would be added to it, as the next test shows.
        EXPECT_EQ(world.errorText(), c.message) << c.text;
        EXPECT_FALSE(world.loaded());
        EXPECT_TRUE(world.polygons().empty() && world.spawns().empty() && world.items().empty() &&
                    world.triggers().empty() && world.flatColours().empty());
    }
}

TEST(MapFile, ErrorTextCollectsUntilCleared) {
    World world;
    EXPECT_FALSE(loadText(world, ""));
    EXPECT_FALSE(loadText(world, "<map></map>"));
    // Messages are joined with no separator. "<map></map>" has a map tag but no world element, so
    // it fails on the world count before spawns are looked at.
    EXPECT_EQ(world.errorText(), "map tag not foundone and only one world allowed");
    world.clearError();
    EXPECT_EQ(world.errorText(), "");
}

TEST(MapFile, CommentsAndLineBreaks) {
    World world;
    // The name goes on after the "#" line's break; the comment's text is gone.
    ASSERT_TRUE(loadText(world, "<map><world></world>#c\n<spawn></spawn>"
                                "<item><name>a#b\nc</name><x>1\n2</x><y>0</y><z>0</z></item>"
                                "</map>"));
    ASSERT_EQ(world.items().size(), 1u);
    EXPECT_EQ(world.items()[0].name, "ac");
    // The line break inside "1\n2" is removed before the number is read, so the value is 12 rather
    // than 1.
    EXPECT_EQ(world.items()[0].position.x, 12.0f);
}

// A shared map is a stranger's file: its texture names end up in file paths and in the
// editor's console read-outs. Names that could leave the game directory or mean something to
// the console language are drawn as the missing texture.
TEST(MapFile, TextureNamesThatAreNotPlainFileNamesBecomeTheMissingTexture) {
    const struct {
        std::string name;
        bool kept;
    } cases[] = {
        {"textures/brick.jpg", true},
        {"textures\\brick.bmp", true},
        {"it's.bmp", true},
        {"\";writecfg\"/abs/path\";\"/t.bmp", false},
        {"a;b.bmp", false},
        {"$name.bmp", false},
        {"/etc/passwd", false},
        {"../../secret.bmp", false},
        {"textures/../../x.bmp", false},
        {"bell\a.bmp", false},
        {"esc\x1b[2J.bmp", false},
    };
    for (const auto& c : cases) {
        World world;
        // Each name is put into a one-polygon map, and the load must succeed even when the name is
        // refused.
        ASSERT_TRUE(loadText(world, mapWith("<poly><texname>" + c.name + "</texname></poly>")))
            << c.name;
        // A refused name gets the same "debug.bmp" that a polygon with no texname gets.
        // Backslashes and apostrophes are still kept.
        EXPECT_EQ(world.polygons()[0].texname, c.kept ? c.name : "debug.bmp") << c.name;
    }
}

TEST(MapFile, PointsAndTextureFields) {
    World world;
    const std::string polys =
        // 0: z missing, so no coordinate is read; a missing, so the colour stays white.
        "<poly><point><x>5</x><y>6</y><r>0.5</r><g>0.5</g><b>0.5</b></point>"
        "<texname>wall 2.bmp</texname><texname>second.bmp</texname></poly>"
        // 1: all colour parts; texture fields; blank texscale keeps its default; forceuv.
        "<poly><point><x>1</x><y>2</y><z>3</z><r>0.25</r><g>0.5</g><b>0.75</b><a>0</a></point>"
        "<texscale> </texscale><texscales>2</texscales><texscalet>3</texscalet>"
        "<texangle>90</texangle><forceuv></forceuv></poly>"
        // 2: a texscale that is not a number becomes 0; an empty texname keeps debug.bmp.
        "<poly><texscale>abc</texscale><texname></texname></poly>";
    ASSERT_TRUE(loadText(world, mapWith(polys)));
    ASSERT_EQ(world.polygons().size(), 3u);
    const Polygon& p0 = world.polygons()[0];
    ASSERT_EQ(p0.vertices.size(), 1u);
    // Without a z, the point takes none of its coordinates, so x and y stay 0 even though they
    // were given.
    EXPECT_EQ(p0.vertices[0].position.x, 0.0f);
    EXPECT_EQ(p0.vertices[0].position.y, 0.0f);
    EXPECT_EQ(p0.vertices[0].colour[0], 1.0f);
    EXPECT_EQ(p0.vertices[0].colour[3], 1.0f);
    // The texture name stops at the space, so "wall 2.bmp" becomes "wall". Only the first texname
    // counts, so "second.bmp" is ignored.
    EXPECT_EQ(p0.texname, "wall");
    // With a single vertex the polygon cannot be valid, yet it is still loaded.
    EXPECT_EQ(p0.valid, 0);

    const Polygon& p1 = world.polygons()[1];
    EXPECT_EQ(p1.vertices[0].position.z, 3.0f);
    EXPECT_EQ(p1.vertices[0].colour[0], 0.25f);
    EXPECT_EQ(p1.vertices[0].colour[2], 0.75f);
    EXPECT_EQ(p1.vertices[0].colour[3], 0.0f);
    EXPECT_EQ(p1.texscale, 512.0f);
    EXPECT_EQ(p1.texscales, 2.0f);
    EXPECT_EQ(p1.texscalet, 3.0f);
    EXPECT_EQ(p1.texangle, 90.0f);
    EXPECT_EQ(p1.forceuv, 1);

    EXPECT_EQ(world.polygons()[2].texscale, 0.0f);
    EXPECT_EQ(world.polygons()[2].texname, "debug.bmp");
}

TEST(MapFile, ItemsSpawnsAndTriggers) {
    World world;
    const std::string rest =
        "<item><name> item health </name><x>1</x><y>2</y><z>3</z><rt>1500.9</rt>"
        "<val>25.5</val></item>"
        "<item><rt>-2.7</rt></item>"
        "<spawn><x>1</x><y>2</y><z>3</z><yaw>-90</yaw></spawn>"
        "<spawn><yaw>1e999</yaw></spawn>"
        "<spawn><yaw>450</yaw></spawn>"
        "<trigger><name>trigger_push</name><yaw>45</yaw><pitch>-30</pitch>"
        "<px>1</px><py>2</py><pz>3</pz><vx>4</vx><vy>5x</vy><vz>abc</vz>" +
        kTriangle + "<texname>t.bmp</texname></trigger>";
    ASSERT_TRUE(loadText(world, mapWith("", rest))) << world.errorText();
    ASSERT_EQ(world.items().size(), 2u);
    const ItemRecord& item = world.items()[0];
    // Unlike a texture name, an item name keeps its spaces, including those at either end.
    EXPECT_EQ(item.name, " item health ");
    EXPECT_EQ(item.position.z, 3.0f);
    // rt is cut toward zero: 1500.9 becomes 1500, and -2.7 becomes -2 in the second item.
    EXPECT_EQ(item.rt, 1500);
    EXPECT_EQ(item.val, 25.5f);
    EXPECT_EQ(world.items()[1].name, "");
    EXPECT_EQ(world.items()[1].rt, -2);

    ASSERT_EQ(world.spawns().size(), 3u);
    // Seen as signed, -90 degrees reads as -16383, one short of a quarter of the 16-bit range.
    EXPECT_EQ(int16_t(world.spawns()[0].yaw), -16383);
    EXPECT_EQ(world.spawns()[1].yaw, 0);                // not a finite number
    EXPECT_EQ(world.spawns()[2].yaw, uint16_t(81918));  // 450 degrees wrap past a full turn

    ASSERT_EQ(world.triggers().size(), 1u);
    const TriggerRecord& trigger = world.triggers()[0];
    EXPECT_EQ(trigger.name, "trigger_push");
    // 45 degrees gives 8191 and -30 gives -5461, the same one-short pattern as the spawn's -90.
    EXPECT_EQ(trigger.yaw, 8191);
    EXPECT_EQ(int16_t(trigger.pitch), -5461);
    EXPECT_EQ(trigger.p.y, 2.0f);
    EXPECT_EQ(trigger.v.x, 4.0f);
    // "5x" keeps its leading 5, and "abc" gives 0.
    EXPECT_EQ(trigger.v.y, 5.0f);
    EXPECT_EQ(trigger.v.z, 0.0f);
    EXPECT_EQ(trigger.polygon.vertices.size(), 3u);
    // The trigger's points are made into a polygon the same way as world polygons, with validity,
    // a plane normal and a texture name.
    EXPECT_EQ(trigger.polygon.valid, 1);
    EXPECT_EQ(trigger.polygon.texname, "t.bmp");
    EXPECT_EQ(trigger.polygon.n.y, 1.0f);
}

TEST(MapFile, WritesTheFileForm) {
    World world;
    const std::string text = mapWith(
        "<poly><point><x>0</x><y>0</y><z>0</z><r>0.5</r><g>0.25</g><b>1</b><a>1</a></point>"
        "<point><x>0</x><y>0</y><z>512</z></point><point><x>512</x><y>0</y><z>512</z></point>"
        "<texname>wall.bmp</texname><texscale>256</texscale></poly>",
        "<item><name>item_health</name><x>1</x><y>2</y><z>3</z><rt>15000</rt><val>25</val></item>"
        "<spawn><x>-512</x><y>400</y><z>-512</z><yaw>-90</yaw></spawn>"
        "<trigger><name>trigger_push</name><yaw>45</yaw><pitch>-30</pitch><px>1</px>"
        "<vy>800</vy>" +
            kTriangle + "</trigger>");
    ASSERT_TRUE(loadText(world, text));
    // Each record begins on its own line. Polygons get an index. Fields left out are written with
    // their defaults: white colour, scales of 1, texscale 512, angle 0 and zero trigger vectors.
    // Here s follows z and t follows x over texscale: 512 / 256 = 2 on the poly, and 512 / 512 = 1
    // on the trigger. Angles come back in degrees to six significant digits.
    EXPECT_EQ(writeText(world),
              "<map>\n<world>\n<poly>\n<index>0</index>\n"
              "<point><x>0</x><y>0</y><z>0</z><s>0</s><t>0</t><r>0.5</r><g>0.25</g><b>1</b>"
              "<a>1</a></point>\n"
              "<point><x>0</x><y>0</y><z>512</z><s>2</s><t>0</t><r>1</r><g>1</g><b>1</b>"
              "<a>1</a></point>\n"
              "<point><x>512</x><y>0</y><z>512</z><s>2</s><t>2</t><r>1</r><g>1</g><b>1</b>"
              "<a>1</a></point>\n"
              "<texname>wall.bmp</texname>\n<texscale>256</texscale>\n<texscales>1</texscales>\n"
              "<texscalet>1</texscalet>\n<texangle>0</texangle>\n</poly>\n</world>\n"
              "<item>\n<name>item_health</name><x>1</x><y>2</y><z>3</z><rt>15000</rt>"
              "<val>25</val>\n</item>\n"
              "<spawn>\n<x>-512</x><y>400</y><z>-512</z><yaw>-89.9959</yaw>\n</spawn>\n"
              "<trigger>\n<name>trigger_push</name>\n<yaw>44.9952</yaw><pitch>-29.9986</pitch>\n"
              "<px>1</px><py>0</py><pz>0</pz>\n<vx>0</vx><vy>800</vy><vz>0</vz>\n"
              "<point><x>0</x><y>0</y><z>0</z><s>0</s><t>0</t><r>1</r><g>1</g><b>1</b>"
              "<a>1</a></point>\n"
              "<point><x>0</x><y>0</y><z>512</z><s>1</s><t>0</t><r>1</r><g>1</g><b>1</b>"
              "<a>1</a></point>\n"
              "<point><x>512</x><y>0</y><z>512</z><s>1</s><t>1</t><r>1</r><g>1</g><b>1</b>"
              "<a>1</a></point>\n"
              "<texname>debug.bmp</texname>\n<texscale>512</texscale>\n<texscales>1</texscales>\n"
              "<texscalet>1</texscalet>\n<texangle>0</texangle>\n</trigger>\n</map>\n");
}

TEST(MapFile, WriteAndReadKeepOrderAndNumbers) {
    World world;
    std::string polys, rest;
    for (int i = 0; i < 5; ++i) {
        const std::string h = std::to_string(i * 100);
        polys += "<poly><point><x>0</x><y>" + h + "</y><z>0</z></point><point><x>0</x><y>" + h +
                 "</y><z>64</z></point><point><x>64</x><y>" + h + "</y><z>64</z></point>" +
                 "<texname>t" + std::to_string(i) + ".bmp</texname></poly>";
        rest += "<item><name>item " + std::to_string(i) + "</name><rt>" + std::to_string(i) +
                "</rt></item><spawn><x>" + h + "</x><y>0</y><z>0</z><yaw>-90</yaw></spawn>" +
                "<trigger><name>trigger " + std::to_string(i) + "</name></trigger>";
    }
    ASSERT_TRUE(loadText(world, mapWith(polys, rest)));
    // Read and write must reach a fixed point: writing the reloaded copy gives back the same text.
    const std::string first = writeText(world);
    World copy;
    ASSERT_TRUE(loadText(copy, first)) << copy.errorText();
    EXPECT_EQ(writeText(copy), first);
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(copy.polygons()[i].texname, "t" + std::to_string(i) + ".bmp");
        EXPECT_EQ(copy.polygons()[i].vertices[0].position.y, float(i * 100));
        EXPECT_EQ(copy.items()[i].name, "item " + std::to_string(i));
        EXPECT_EQ(copy.items()[i].rt, i);
        EXPECT_EQ(copy.spawns()[i].position.x, float(i * 100));
        EXPECT_EQ(int16_t(copy.spawns()[i].yaw), -16383);  // -89.9959 reads back the same
        EXPECT_EQ(copy.triggers()[i].name, "trigger " + std::to_string(i));
    }
}

TEST(MapFile, AnglesCanLoseOneUnitPerWriteAndRead) {
    World world;
    ASSERT_TRUE(loadText(world, std::string(startingMapText())));
    // Setting the raw yaw bypasses the reader, so the write path converts 3 units to degrees by
    // itself.
    world.spawns()[0].yaw = 3;
    World copy;
    ASSERT_TRUE(loadText(copy, writeText(world)));
    EXPECT_NE(writeText(world).find("<yaw>0.0164797</yaw>"), std::string::npos);
    // Reading "0.0164797" back gives 2, one unit below the 3 that was written.
    EXPECT_EQ(copy.spawns()[0].yaw, 2);
}

TEST(MapFile, ReportsPolygonsThatAreNotFlat) {
    World world;
    const std::string bent = "<poly><point><x>0</x><y>0</y><z>0</z></point>"
                             "<point><x>0</x><y>0</y><z>512</z></point>"
                             "<point><x>512</x><y>0</y><z>512</z></point>"
                             "<point><x>512</x><y>3</y><z>0</z></point></poly>";
    const std::string slightlyBent = "<poly><point><x>0</x><y>0</y><z>0</z></point>"
                                     "<point><x>0</x><y>0</y><z>512</z></point>"
                                     "<point><x>512</x><y>0</y><z>512</z></point>"
                                     "<point><x>512</x><y>1</y><z>0</z></point></poly>";
    testing::internal::CaptureStderr();
    ASSERT_TRUE(loadText(world, mapWith(bent + slightlyBent)));
    // Only one report appears. The quad with a corner 3 units off its plane is reported, while the
    // one 1 unit off passes.
    EXPECT_EQ(testing::internal::GetCapturedStderr(), ": [0, 3\n");
    EXPECT_EQ(world.polygons()[0].valid, 1);  // kept as it is
}

TEST(MapFile, CoordinatesAtTheFloatLimitsLoadWithoutAPlane) {
    World world;
    // Too large for a float: stream extraction gives the largest float, and the normal
    // overflows. The polygon stays in the map without collision.
    const std::string huge = "<poly><point><x>-1e39</x><y>0</y><z>-1e39</z></point>"
                             "<point><x>-1e39</x><y>0</y><z>1e39</z></point>"
                             "<point><x>1e39</x><y>0</y><z>1e39</z></point></poly>";
    ASSERT_TRUE(loadText(world, mapWith(huge + "<poly>" + kTriangle + "</poly>")));
    const Polygon& p = world.polygons()[0];
    // kFloatMax comes from the world headers and matches the largest float that stream extraction
    // gives on overflow.
    EXPECT_EQ(p.vertices[0].position.x, -kFloatMax);
    EXPECT_EQ(p.valid, 0);
    EXPECT_EQ(p.n.y, 0.0f);
    PolygonList list;
    // Polygon 0's box covers the whole float range, so a small query box at the origin still
    // returns it along with the normal triangle.
    world.queryBox({-1, -1, -1}, {1, 1, 1}, list);
    EXPECT_EQ(list, (PolygonList{0, 1}));
}

TEST(MapFile, ManyRepeatedElementsLoad) {
    World world;
    std::string spawns;
    for (int i = 0; i < 100000; ++i) spawns += "<spawn></spawn>";
    ASSERT_TRUE(loadText(world, mapWith("", spawns)));
    // 100000 repeated elements must all load with none lost or merged.
    EXPECT_EQ(world.spawns().size(), 100000u);
}

}  // namespace
}  // namespace va::test
