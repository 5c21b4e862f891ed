// A map edited in every way the editor offers is written, read back and written again: the
// edited polygons, their textures and vertex colours, and the added spawn come back unchanged.
#include "editor_fixture.h"

namespace va::test {
namespace {

using EditorRoundTrip = EditorFixture;

TEST_F(EditorRoundTrip, WrittenMapLoadsAgainUnchanged) {
    // A new polygon at height 500.
    lookAlong({0, 1000, 0}, {0, -1, 0});
    click(Editor::kHome);
    for (const Vector& corner : {Vector{500, 500, 0}, Vector{0, 500, 500}, Vector{500, 500, 500}}) {
        look({0, 1000, 0}, corner);
        click(Editor::kFire1);
    }
    click(Editor::kFire2);
    // The wall moved, the blocker deleted, textures and light set, a spawn added.
    edit("mode 1");
    lookAlong({0, 500, 0}, {1, 0, 0});
    click(Editor::kFire1);
    click(Editor::kUp);
    click(Editor::kFire3);
    lookAlong({0, 1000, 0}, {0, -1, 0});
    click(Editor::kFire1);
    edit("delete");
    edit("tex 3 wall_brick.bmp");
    edit("texangle 3 30");
    edit("resetlights");
    edit("light 0 1000 0 100 0");
    edit("light 0 400 300 900 -200");
    edit("addspawn 0 300 0 16383");
    const std::vector<Polygon> edited = world.polygons();

    const std::string written = mapText();
    World reread;
    std::istringstream in(written);
    ASSERT_TRUE(reread.load(in)) << reread.errorText();
    std::ostringstream again;
    reread.write(again);
    EXPECT_EQ(again.str(), written);

    ASSERT_EQ(reread.polygons().size(), edited.size());
    EXPECT_EQ(reread.spawns().size(), 3u);
    EXPECT_EQ(reread.polygons()[3].texname, "wall_brick.bmp");
    for (size_t p = 0; p < edited.size(); ++p) {
        const Polygon& a = edited[p];
        const Polygon& b = reread.polygons()[p];
        ASSERT_EQ(a.vertices.size(), b.vertices.size()) << p;
        EXPECT_EQ(a.texangle, b.texangle);
        for (size_t v = 0; v < a.vertices.size(); ++v) {
            EXPECT_EQ(a.vertices[v].position.y, b.vertices[v].position.y);
            for (int c = 0; c < 4; ++c)
                EXPECT_NEAR(a.vertices[v].colour[c], b.vertices[v].colour[c],
                            1e-5f * std::max(1.0f, a.vertices[v].colour[c]));
        }
    }
    EXPECT_EQ(reread.polygons().back().vertices[1].position.z, 500.0f);
}

}  // namespace
}  // namespace va::test
