// The editor's three modes on a loaded test map, driven as a player drives it: the camera is
// placed, the frame's update runs, and the fire buttons and edit words are pressed.
#include "editor_fixture.h"

#include "world/collision.h"

namespace va::test {
namespace {

class EditorModes : public EditorFixture {
protected:
    // From above: the grid cursor on the y axis, brought down to the height y = 500.
    void homeAbove() {
        lookAlong({0, 1000, 0}, {0, -1, 0});
        click(Editor::kHome);
        ASSERT_EQ(editor.axis(), 1);
        ASSERT_EQ(editor.gridPoint().y, 500.0f);
    }
};

TEST_F(EditorModes, CreateBuildsAPolygonFromThreeGridPointsInClickOrder) {
    homeAbove();
    const Vector corners[] = {{500, 500, 0}, {0, 500, 500}, {500, 500, 500}};
    const int before = int(world.polygons().size());
    for (int i = 0; i < 2; ++i) {
        look({0, 1000, 0}, corners[i]);
        expectNear(editor.gridPoint(), corners[i], "the cursor follows the view in its plane");
        click(Editor::kFire1);
    }
    EXPECT_NE(traces().find("placed vertex at 0 500 500"), std::string::npos);
    click(Editor::kFire2);  // two vertices make no polygon
    EXPECT_EQ(int(world.polygons().size()), before);
    EXPECT_EQ(editor.placedVertices().size(), 2u);
    click(Editor::kFire3);  // takes the last one back
    ASSERT_EQ(editor.placedVertices().size(), 1u);
    look({0, 1000, 0}, corners[1]);
    click(Editor::kFire1);
    look({0, 1000, 0}, corners[2]);
    click(Editor::kFire1);
    click(Editor::kFire2);

    ASSERT_EQ(int(world.polygons().size()), before + 1);
    EXPECT_TRUE(editor.placedVertices().empty());
    const Polygon& made = world.polygons().back();
    ASSERT_EQ(made.vertices.size(), 3u);
    for (int i = 0; i < 3; ++i) expectNear(made.vertices[size_t(i)].position, corners[i]);
    EXPECT_TRUE(made.valid);
    expectNear(made.n, {0, 1, 0});
    EXPECT_EQ(made.texname, "debug.bmp");
    ASSERT_EQ(world.flatColours().size(), world.polygons().size());
    EXPECT_EQ(world.flatColours().back().r, 0.4f);
    // It is part of the world: a shot from above stops on it, found through the index.
    Contact hit;
    ASSERT_TRUE(trace_ray_world(world, {400, 1000, 400}, {0, -1, 0}, 2000, hit));
    EXPECT_EQ(hit.point.y, 500.0f);
}

TEST_F(EditorModes, ModifySelectsHighlightsHidesFlipsMovesAndDeletes) {
    EXPECT_EQ(edit("mode 1"), Strings{"Edit mode: 'MODIFY'."});
    look({0, 1000, 0}, {1000, 0, 1000});
    ASSERT_TRUE(editor.pickValid());
    EXPECT_EQ(editor.pickedPolygon(), kFloor);
    click(Editor::kFire1);
    EXPECT_EQ(traces(), "selected polygon 0\n");
    look({0, 500, 0}, {1500, 500, 0});
    EXPECT_EQ(editor.pickedPolygon(), kWall);
    // Selected: green; under the crosshair: blue.
    const Polygon& floor = world.polygons()[kFloor];
    EXPECT_TRUE(floor.highlighted);
    EXPECT_EQ(floor.highlightColour[1], 1.0f);
    EXPECT_EQ(floor.highlightColour[2], 0.0f);
    EXPECT_TRUE(world.polygons()[kWall].highlighted);
    EXPECT_EQ(world.polygons()[kWall].highlightColour[2], 1.0f);
    EXPECT_FALSE(world.polygons()[kTile].highlighted);

    // Hidden polygons are not drawn and are looked through.
    click(Editor::kFire2);
    EXPECT_TRUE(editor.selectedPolygons().empty());
    look({0, 1000, 0}, {1000, 0, 1000});
    EXPECT_FALSE(world.polygons()[kFloor].visible);
    EXPECT_FALSE(editor.pickValid());
    click(Editor::kFire3);
    look({0, 1000, 0}, {1000, 0, 1000});
    EXPECT_TRUE(world.polygons()[kFloor].visible);
    EXPECT_EQ(editor.pickedPolygon(), kFloor);

    // Flip: the vertex order reversed, the normal turned over, the selection emptied.
    click(Editor::kFire1);
    const Vector first = vertex(kFloor, 0), last = vertex(kFloor, 3);
    click(Editor::kFlip);
    expectNear(vertex(kFloor, 0), last);
    expectNear(vertex(kFloor, 3), first);
    expectNear(world.polygons()[kFloor].n, {0, -1, 0});
    EXPECT_TRUE(editor.selectedPolygons().empty());

    // Moves: up by a grid step, then right of a view along -z, which is +x.
    look({0, 500, 0}, {1500, 500, 0});
    click(Editor::kFire1);
    const Vector wallCorner = vertex(kWall, 0);
    lookAlong({0, 500, 0}, {0, 0, -1});
    click(Editor::kUp);
    edit("right");
    edit("right", false);
    expectNear(vertex(kWall, 0), wallCorner + Vector{500, 500, 0});
    Contact hit;
    ASSERT_TRUE(trace_ray_world(world, {3000, 1200, 0}, {-1, 0, 0}, 2000, hit)) << "index rebuilt";
    EXPECT_EQ(hit.point.x, 2000.0f);

    // Delete the blocker from above while a wall vertex is selected in VERTEX mode: the wall's
    // number moves down and the selection follows it.
    edit("mode 2");
    look({0, 600, 0}, {2000, 700, 400});
    ASSERT_EQ(editor.pickedPolygon(), kWall);
    click(Editor::kFire1);
    ASSERT_EQ(editor.selectedVertices().size(), 1u);
    const int wallVertex = editor.selectedVertices().begin()->second;
    edit("mode 1");
    click(Editor::kFire3);
    lookAlong({0, 1000, 0}, {0, -1, 0});
    ASSERT_EQ(editor.pickedPolygon(), kBlocker);
    click(Editor::kFire1);
    edit("delete");
    ASSERT_EQ(world.polygons().size(), 3u);
    EXPECT_EQ(world.flatColours().size(), 3u);
    EXPECT_TRUE(editor.selectedPolygons().empty());
    ASSERT_EQ(editor.selectedVertices().size(), 1u);
    EXPECT_EQ(*editor.selectedVertices().begin(), VertexRef(kWall - 1, wallVertex));
    EXPECT_EQ(world.polygons()[kWall - 1].vertices.size(), 4u);
}

TEST_F(EditorModes, VertexMovesBeginEndAndCancel) {
    edit("mode 2");
    // The cursor on the plane x = 500, the view across it.
    lookAlong({0, 500, 0}, {1, 0, 0});
    edit("home");
    ASSERT_EQ(editor.axis(), 0);
    expectNear(editor.gridPoint(), {500, 500, 0});
    look({0, 500, 0}, {1500, 980, 480});  // near the wall's top corner at z = 500
    ASSERT_EQ(editor.pickedPolygon(), kWall);
    const int corner = editor.pickedVertex();
    expectNear(vertex(kWall, corner), {1500, 1000, 500});
    click(Editor::kFire1);
    EXPECT_EQ(traces(), "selected vertex " + std::to_string(corner) + " of polygon 3\n");

    look({0, 500, 0}, {500, 500, 0});
    click(Editor::kFire2);
    EXPECT_TRUE(editor.moving());
    look({0, 500, 0}, {500, 1000, 500});  // the cursor goes up and along z by a step each
    expectNear(vertex(kWall, corner), {1500, 1500, 1000});
    click(Editor::kFire2);
    EXPECT_FALSE(editor.moving());
    const std::string moved = traces();
    EXPECT_NE(moved.find("beginning vert move"), std::string::npos);
    EXPECT_NE(moved.find("updating vert move"), std::string::npos);
    EXPECT_NE(moved.find("moving poly 3 vert " + std::to_string(corner)), std::string::npos);
    EXPECT_NE(moved.find("ending vert move"), std::string::npos);
    look({0, 500, 0}, {500, 500, 0});
    expectNear(vertex(kWall, corner), {1500, 1500, 1000}, "an ended move stays");

    // A cancelled move puts the vertex back where the move began, even after a push; the
    // selection holds still meanwhile.
    click(Editor::kFire2);
    look({0, 500, 0}, {500, 0, -500});
    expectNear(vertex(kWall, corner), {1500, 1000, 500});
    look({0, 500, 0}, {1500, 980, -480});  // another corner of the wall under the crosshair
    ASSERT_TRUE(editor.pickValid());
    click(Editor::kFire1);
    EXPECT_EQ(editor.selectedVertices().size(), 1u);
    edit("push");
    click(Editor::kFire3);
    EXPECT_FALSE(editor.moving());
    EXPECT_NE(traces().find("cancelling vert move"), std::string::npos);
    expectNear(vertex(kWall, corner), {1500, 1500, 1000});
    // fire3 while not moving clears the selection.
    click(Editor::kFire3);
    EXPECT_TRUE(editor.selectedVertices().empty());
}

TEST_F(EditorModes, DeletingVerticesKeepsAtLeastATriangle) {
    edit("mode 2");
    // One vertex of the four-cornered wall: a triangle stays.
    look({0, 500, 0}, {1500, 980, 480});
    click(Editor::kFire1);
    edit("delete");
    ASSERT_EQ(world.polygons().size(), 4u);
    EXPECT_EQ(world.polygons()[kWall].vertices.size(), 3u);
    // Two corners of the blocker: fewer than three would stay, so it goes; the wall after it
    // is renumbered in what the editor holds.
    look({0, 600, 0}, {1500, 300, -100});
    ASSERT_EQ(editor.pickedPolygon(), kWall);
    click(Editor::kFire1);
    look({0, 1000, 0}, {95, 50, 95});
    ASSERT_EQ(editor.pickedPolygon(), kBlocker);
    click(Editor::kFire1);
    look({0, 1000, 0}, {-95, 50, 95});
    click(Editor::kFire1);
    ASSERT_EQ(editor.selectedVertices().size(), 3u);
    edit("delete");
    ASSERT_EQ(world.polygons().size(), 2u);  // the wall went too: it had 3 left
    EXPECT_TRUE(editor.selectedVertices().empty());
    EXPECT_EQ(world.flatColours().size(), 2u);
    look({0, 1000, 0}, {95, 50, 95});
    EXPECT_NE(editor.pickedPolygon(), kBlocker);
}

TEST_F(EditorModes, HomeChoosesTheAxisFromTheView) {
    const Vector eye{130, 260, -740};
    const struct {
        Vector direction;
        int axis, step;
        Vector grid;  // the eye moved a step along the axis, snapped to 500
    } cases[] = {
        {{0, 1, 0}, 1, 1, {0, 1000, -500}},
        {{0.2f, -1, 0.1f}, 1, -1, {0, 0, -500}},
        {{0, 0, 1}, 2, 1, {0, 500, 0}},
        {{1, 0, 0}, 0, 1, {500, 500, -500}},
        {{0, 0, -1}, 2, -1, {0, 500, -1000}},
        {{-1, 0, 0}, 0, -1, {-500, 500, -500}},
        {{1, 0.5f, 0.2f}, 0, 1, {500, 500, -500}},
        {{0.3f, 0, -1}, 2, -1, {0, 500, -1000}},
        {{-1, -0.6f, 0.3f}, 0, -1, {-500, 500, -500}},
    };
    for (const auto& c : cases) {
        lookAlong(eye, c.direction);
        click(Editor::kHome);
        const Vector& d = c.direction;
        EXPECT_EQ(editor.axis(), c.axis) << d.x << " " << d.y << " " << d.z;
        EXPECT_EQ(editor.step(), c.step) << d.x << " " << d.y << " " << d.z;
        expectNear(editor.gridPoint(), c.grid);
    }
}

TEST_F(EditorModes, PushAndPullMoveTheCursorAlongItsAxis) {
    click(Editor::kNext);
    click(Editor::kNext);
    ASSERT_EQ(editor.axis(), 2);
    lookAlong({0, 500, 0}, {0, 0, -1});
    EXPECT_EQ(editor.step(), -1);
    click(Editor::kPush);
    expectNear(editor.gridPoint(), {0, 0, -500});
    edit("pull");
    expectNear(editor.gridPoint(), {0, 0, 0});
    EXPECT_EQ(traces(), "0 0 -1 0 0 0\n");
    click(Editor::kNext);
    EXPECT_EQ(editor.axis(), 0);
    edit("allgrids");
    EXPECT_TRUE(editor.allGrids());
    edit("allgrids", false);
    EXPECT_FALSE(editor.allGrids());
    // grid: a negative size is the default; the cursor snaps to the new grid.
    edit("grid 64");
    EXPECT_EQ(editor.gridSize(), 64.0f);
    edit("grid -1");
    EXPECT_EQ(editor.gridSize(), 500.0f);
}

TEST_F(EditorModes, LightBrightensOnlyUnshadowedVertices) {
    edit("resetlights");
    for (const Polygon& polygon : world.polygons())
        for (const Vertex& v : polygon.vertices) {
            EXPECT_EQ(v.colour[0], 0.0f);
            EXPECT_EQ(v.colour[3], 1.0f);
        }
    EXPECT_TRUE(edit("light 0 1000 0 100 0").empty());
    const Vector light{0, 100, 0};
    for (size_t p = 0; p < world.polygons().size(); ++p) {
        for (const Vertex& v : world.polygons()[p].vertices) {
            // The tile lies in the blocker's shadow; everything else sees the light.
            const float expected = p == size_t(kTile) ? 0.0f : 1000.0f / length(v.position - light);
            for (int c = 0; c < 3; ++c) EXPECT_NEAR(v.colour[c], expected, 1e-4f) << p;
            EXPECT_EQ(v.colour[3], 1.0f);
        }
    }
    edit("lightmul 2");
    EXPECT_NEAR(world.polygons()[kBlocker].vertices[0].colour[0], 2000.0f / 150.0f, 1e-3f);
    EXPECT_EQ(world.polygons()[kBlocker].vertices[0].colour[3], 2.0f);
    edit("lightclamp 0 1");
    EXPECT_EQ(world.polygons()[kBlocker].vertices[0].colour[0], 1.0f);
    EXPECT_EQ(world.polygons()[kTile].vertices[0].colour[0], 0.0f);
}

}  // namespace
}  // namespace va::test

namespace va::test {
namespace {

// The client's host with the overlay's shapes recorded instead of drawn.
class RecordingHost : public ClientEditorHost {
public:
    using ClientEditorHost::ClientEditorHost;
    void drawLine(const EditorColour&, const Vector& a, const Vector& b) override {
        lines.push_back({a, b});
    }
    void drawSphere(const EditorColour&, const Vector& centre, float) override {
        spheres.push_back(centre);
    }
    std::vector<std::pair<Vector, Vector>> lines;
    std::vector<Vector> spheres;
};

bool contains(const std::vector<Vector>& points, const Vector& p) {
    for (const Vector& q : points)
        if (q.x == p.x && q.y == p.y && q.z == p.z) return true;
    return false;
}

TEST(EditorOverlay, MarksTheCursorTheGridPlacedAndSelectedVertices) {
    World world;
    std::istringstream in(editorTestMap().text());
    ASSERT_TRUE(world.load(in));
    RecordingHost host(world);
    VarStore vars;
    Console console;
    console.setVariables(&vars);
    Editor editor(host, console);
    std::ostringstream log;
    editor.setLog(log);

    host.setCamera({0, 1000, 0}, {0, -1, 0});
    editor.update();
    editor.button(Editor::kHome, true);  // the cursor at (0, 500, 0) on the y axis
    editor.button(Editor::kFire1, true);
    editor.button(Editor::kAllGrids, true);
    editor.draw();
    EXPECT_TRUE(contains(host.spheres, {0, 500, 0}));
    // The grid lies in the cursor's plane, y = 500.
    ASSERT_GT(host.lines.size(), 40u);
    for (const auto& [a, b] : host.lines)
        if (a.y == b.y) EXPECT_EQ(a.y, 500.0f);

    host.lines.clear();
    host.spheres.clear();
    editor.button(Editor::kAllGrids, false);
    editor.setParameter(Editor::kMode, Editor::kVertex, 0.0f);
    host.setCamera({0, 500, 0}, normalize(Vector{1500, 480, 480}));
    editor.update();
    editor.button(Editor::kFire1, true);
    editor.draw();
    EXPECT_LT(host.lines.size(), 5u);
    EXPECT_TRUE(contains(host.spheres, {1500, 1000, 500})) << "the selected vertex";
    EXPECT_TRUE(contains(host.spheres, {0, 500, 0})) << "the placed vertex";
}

}  // namespace
}  // namespace va::test
