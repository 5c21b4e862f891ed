#include "world/collision.h"

#include "world_fixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace va::test {
namespace {

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

// The square [-1, 1]^2 on the plane through the origin across `axis`, facing +axis or -axis,
// its corners counter-clockwise about that normal.
Polygon axisSquare(int axis, bool positive) {
    auto corner = [axis](float a, float b) {
        Vector v{};
        const int u = (axis + 1) % 3, w = (axis + 2) % 3;
        float* parts[3] = {&v.x, &v.y, &v.z};
        *parts[u] = a;
        *parts[w] = b;
        return v;
    };
    return positive ? makePolygon({corner(-1, -1), corner(1, -1), corner(1, 1), corner(-1, 1)})
                    : makePolygon({corner(-1, -1), corner(-1, 1), corner(1, 1), corner(1, -1)});
}

Vector onAxes(int axis, float a, float b) {
    Vector v{};
    float* parts[3] = {&v.x, &v.y, &v.z};
    parts[(axis + 1) % 3][0] = a;
    parts[(axis + 2) % 3][0] = b;
    return v;
}

TEST(PrimaryAxis, LargestComponentLowerAxisOnTies) {
    const struct {
        Vector n;
        int axis;
    } cases[] = {
        {{1, 0, 0}, 0},  {{0, -1, 0}, 1}, {{0.1f, 0.2f, -0.9f}, 2}, {{1, -1, 0}, 0},
        {{0, 1, -1}, 1}, {{0, 0, 0}, 0},  {{0, kNaN, 0}, -1},
    };
    for (const auto& c : cases) EXPECT_EQ(primary_axis(c.n), c.axis) << c.n.x << c.n.y << c.n.z;
}

TEST(PointInPolygon, BothSignsOfEveryAxis) {
    for (int axis = 0; axis < 3; ++axis) {
        for (bool positive : {true, false}) {
            const Polygon square = axisSquare(axis, positive);
            ASSERT_EQ(square.n[axis], positive ? 1.0f : -1.0f);
            const struct {
                float a, b;
                bool inside;
            } cases[] = {
                {0, 0, true},       {1, 0, true},       {-1, 1, true}, {0.999f, -0.999f, true},
                {1.001f, 0, false}, {0, -1.01f, false}, {2, 2, false},
            };
            for (const auto& c : cases)
                EXPECT_EQ(point_in_polygon(square, onAxes(axis, c.a, c.b)), c.inside)
                    << axis << positive << " " << c.a << "," << c.b;
        }
    }
}

TEST(PointInPolygon, EdgesInsideTheBoxCount) {
    // A triangle: points inside its box but beyond the slanted edge are outside.
    const Polygon triangle = makePolygon({{0, 0, 0}, {0, 0, 2}, {2, 0, 0}});
    ASSERT_EQ(triangle.n.y, 1.0f);
    EXPECT_TRUE(point_in_polygon(triangle, {1, 0, 1}));  // on the slanted edge
    EXPECT_FALSE(point_in_polygon(triangle, {1.5f, 0, 1.5f}));
    EXPECT_TRUE(point_in_polygon(triangle, {0.5f, 0, 0.5f}));
}

TEST(PointInPolygon, NormalThatIsNotANumberIsLoggedAndOutside) {
    Polygon square = axisSquare(1, true);
    square.n.y = kNaN;
    testing::internal::CaptureStderr();
    EXPECT_FALSE(point_in_polygon(square, {0, 0, 0}));
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "primary_axis returned illegal value\n");
    EXPECT_FALSE(point_in_polygon(makePolygon({{0, 0, 0}, {1, 0, 0}}), {0, 0, 0}));
}

TEST(SphereTouchesPolygon, FaceEdgeAndVertexOnBothSides) {
    const Polygon floor = floorSquare(-1, -1, 1, 1, 0);
    const struct {
        Vector centre;
        float radius;
        bool touches;
    } cases[] = {
        {{0, 0.5f, 0}, 0.5f, true},        {{0, -0.5f, 0}, 0.5f, true},  // face, either side
        {{0, 0.51f, 0}, 0.5f, false},      {{1.5f, 0, 0}, 0.5f, true},   // edge
        {{1.4f, 0.1f, 0}, 0.5f, true},     {{1.6f, 0, 0}, 0.5f, false},
        {{1.3f, 0.3f, 1.3f}, 0.6f, true},  // vertex
        {{1.3f, 0.3f, 1.3f}, 0.5f, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(sphere_touches_polygon(floor, {c.centre, c.radius}), c.touches)
            << c.centre.x << " " << c.centre.y << " " << c.radius;
}

TEST(RayPolygon, FrontFacesOnlyWithinTheBound) {
    const Polygon floor = floorSquare(-1, -1, 1, 1, 0);
    const struct {
        Vector origin, direction;
        float tMax;
        bool hit;
        float t;
    } cases[] = {
        {{0, 2, 0}, {0, -1, 0}, 10, true, 2},
        {{0, 2, 0}, {0, -4, 0}, 10, true, 0.5f},  // t in lengths of the direction
        {{0, 2, 0}, {0, -1, 0}, 2, false, 0},     // t = t_max is no hit
        {{0, 2, 0}, {0, -1, 0}, 2.0001f, true, 2},
        {{0, -2, 0}, {0, 1, 0}, 10, false, 0},        // from behind
        {{0, 2, 0}, {1, 0, 0}, 10, false, 0},         // parallel
        {{0, 2, 0}, {0, -1e-5f, 0}, 1e9f, false, 0},  // -n.dir not above 1e-5
        {{0, 2, 0}, {0, -2e-5f, 0}, 1e9f, true, 1e5f},
        {{0, 2, 0}, {0, 1, 0}, 10, false, 0},   // away from the face
        {{0, 0, 0}, {0, -1, 0}, 10, true, 0},   // starting on the face
        {{2, 2, 0}, {0, -1, 0}, 10, false, 0},  // past the edge
    };
    for (const auto& c : cases) {
        Contact contact;
        EXPECT_EQ(ray_polygon_front(floor, c.origin, c.direction, c.tMax, contact), c.hit)
            << c.origin.y << " " << c.direction.y << " " << c.tMax;
        if (c.hit) {
            EXPECT_EQ(contact.t, c.t);
            EXPECT_EQ(contact.normal.y, 1.0f);
        }
    }
}

TEST(RayPolygon, BackFacesForPicking) {
    const Polygon floor = floorSquare(-1, -1, 1, 1, 0);
    Contact contact;
    EXPECT_FALSE(ray_polygon_back(floor, {0, 2, 0}, {0, -1, 0}, 10, contact));
    ASSERT_TRUE(ray_polygon_back(floor, {0, -2, 0}, {0, 1, 0}, 10, contact));
    EXPECT_EQ(contact.t, 2.0f);
    EXPECT_EQ(contact.normal.y, -1.0f);
    EXPECT_EQ(contact.point.y, 0.0f);
    EXPECT_FALSE(ray_polygon_back(floor, {0, -2, 0}, {1, 0, 0}, 10, contact));
}

TEST(SmallestRoot, TakesTheSmallerRootStrictlyInsideTheBound) {
    const struct {
        float a, b, c, bound;
        bool found;
        float root;
    } cases[] = {
        {1, -3, 2, 10, true, 1},  // roots 1 and 2
        {1, -3, 2, 1, false, 0},  // 1 is not below the bound, 2 neither
        {1, -3, 2, 1.5f, true, 1}, {1, -3, 2, 2.5f, true, 1},
        {1, 3, 2, 10, false, 0},                             // both negative
        {1, -2, 0, 10, true, 2},                             // the smaller root 0 does not count
        {1, -2, 0, 2, false, 0},   {1, 1, -2, 10, true, 1},  // -2 and 1
        {1, -2, 1, 10, true, 1},                             // one double root
        {1, 0, 1, 10, false, 0},                             // no real root
        {-1, 3, -2, 10, true, 1},  // a negative a swaps the order of the two formulas
    };
    for (const auto& c : cases) {
        float root = -1;
        EXPECT_EQ(smallest_root(c.a, c.b, c.c, c.bound, root), c.found)
            << c.a << " " << c.b << " " << c.c << " " << c.bound;
        if (c.found) EXPECT_EQ(root, c.root);
    }
}

TEST(SphereQueries, RayAndSweepAgainstASphere) {
    Contact contact;
    ASSERT_TRUE(ray_sphere({-10, 0, 0}, {2, 0, 0}, {{0, 0, 0}, 2}, 100, contact));
    EXPECT_EQ(contact.t, 4.0f);
    EXPECT_EQ(contact.point.x, -2.0f);
    EXPECT_EQ(contact.normal.x, -1.0f);
    EXPECT_FALSE(ray_sphere({-10, 0, 0}, {2, 0, 0}, {{0, 0, 0}, 2}, 4, contact));
    EXPECT_FALSE(ray_sphere({-10, 3, 0}, {2, 0, 0}, {{0, 0, 0}, 2}, 100, contact));

    ASSERT_TRUE(sweep_sphere_sphere({{0, 0, 0}, 1}, {{10, 0, 0}, 1}, {-1, 0, 0}, 100, contact));
    EXPECT_EQ(contact.t, 8.0f);
    EXPECT_EQ(contact.normal.x, 1.0f);  // from the target towards the mover
}

TEST(SweepSphereEdge, TouchesTheSegmentOnly) {
    Contact contact;
    // Falling onto the segment from x = 0 to x = 10 along the x axis.
    ASSERT_TRUE(sweep_sphere_edge({{5, 3, 0}, 1}, {0, 0, 0}, {10, 0, 0}, {0, -1, 0}, 10, contact));
    EXPECT_EQ(contact.t, 2.0f);
    EXPECT_EQ(contact.point.y, 1.0f);  // the centre at contact
    EXPECT_EQ(contact.normal.y, 1.0f);
    EXPECT_FALSE(
        sweep_sphere_edge({{12, 3, 0}, 1}, {0, 0, 0}, {10, 0, 0}, {0, -1, 0}, 10, contact));
    EXPECT_FALSE(sweep_sphere_edge({{5, 3, 0}, 1}, {0, 0, 0}, {10, 0, 0}, {0, -1, 0}, 2, contact));
}

class SweepSpherePolygon : public ::testing::Test {
protected:
    Polygon floor = floorSquare(-10, -10, 10, 10, 0);
    Contact contact;
};

TEST_F(SweepSpherePolygon, FaceContact) {
    ASSERT_TRUE(sweep_sphere_polygon(floor, {{0, 5, 0}, 1}, {0, -2, 0}, 10, contact));
    EXPECT_EQ(contact.t, 2.0f);
    EXPECT_EQ(contact.point.y, 0.0f);
    EXPECT_EQ(contact.normal.y, 1.0f);
    EXPECT_FALSE(sweep_sphere_polygon(floor, {{0, 5, 0}, 1}, {0, -2, 0}, 1.9f, contact));
}

TEST_F(SweepSpherePolygon, OneSided) {
    EXPECT_FALSE(sweep_sphere_polygon(floor, {{0, -5, 0}, 1}, {0, 2, 0}, 10, contact));
    EXPECT_FALSE(sweep_sphere_polygon(floor, {{0, -0.5f, 0}, 1}, {0, 1, 0}, 10, contact));
    // Behind the plane, yet touching it: still no sweep contact, but a static touch.
    EXPECT_TRUE(sphere_touches_polygon(floor, {{0, -0.5f, 0}, 1}));
}

TEST_F(SweepSpherePolygon, OverlappingFaceAtTheStartGivesTimeZero) {
    for (const Vector& velocity : {Vector{0, 1, 0}, Vector{0, -1, 0}, Vector{1, 0.5f, 0}}) {
        ASSERT_TRUE(sweep_sphere_polygon(floor, {{0, 0.5f, 0}, 1}, velocity, 10, contact));
        EXPECT_EQ(contact.t, 0.0f);
        EXPECT_EQ(contact.normal.y, 1.0f);
        EXPECT_EQ(contact.point.y, -0.5f);
    }
}

TEST_F(SweepSpherePolygon, ParallelMotionSkipsTheFace) {
    // Within the radius of the plane and sliding along it: the face is not a contact, only an
    // edge ahead is.
    EXPECT_FALSE(sweep_sphere_polygon(floor, {{0, 0.5f, 0}, 1}, {1, 0, 0}, 5, contact));
    EXPECT_FALSE(sweep_sphere_polygon(floor, {{0, 0.5f, 0}, 1}, {0, 0, 0}, 5, contact));
    ASSERT_TRUE(sweep_sphere_polygon(floor, {{-13, 0.5f, 0}, 1}, {1, 0, 0}, 5, contact));
    const float reach = std::sqrt(0.75f);  // horizontal distance from the edge at contact
    EXPECT_NEAR(contact.t, 3.0f - reach, 1e-5f);
    EXPECT_NEAR(contact.normal.x, -reach, 1e-5f);  // from the edge line towards the centre
    EXPECT_NEAR(contact.normal.y, 0.5f, 1e-5f);
    EXPECT_NEAR(contact.point.x, -10.0f, 1e-5f);
}

TEST_F(SweepSpherePolygon, TouchingAnEdgeAtTheStart) {
    ASSERT_TRUE(sweep_sphere_polygon(floor, {{10.5f, 0.5f, 0}, 1}, {0, 5, 0}, 10, contact));
    EXPECT_EQ(contact.t, 0.0f);
    EXPECT_FLOAT_EQ(contact.normal.x, std::sqrt(0.5f));
    EXPECT_FLOAT_EQ(contact.normal.y, std::sqrt(0.5f));
    EXPECT_EQ(contact.point.x, 10.0f);  // the foot on the edge line
    EXPECT_EQ(contact.point.y, 0.0f);
}

TEST_F(SweepSpherePolygon, TouchingAVertexAtTheStart) {
    ASSERT_TRUE(sweep_sphere_polygon(floor, {{10.5f, 0.5f, 10.5f}, 1}, {0, 5, 0}, 10, contact));
    EXPECT_EQ(contact.t, 0.0f);
    EXPECT_EQ(contact.point.x, 10.0f);
    EXPECT_EQ(contact.point.z, 10.0f);
    EXPECT_FLOAT_EQ(contact.normal.y, 1.0f / std::sqrt(3.0f));
}

TEST_F(SweepSpherePolygon, VertexWhenNoEdgeIsMet) {
    // Dropping onto the corner from outside both edges' ends.
    ASSERT_TRUE(sweep_sphere_polygon(floor, {{10.6f, 5, 10.6f}, 1}, {0, -1, 0}, 10, contact));
    EXPECT_EQ(contact.point.x, 10.6f - contact.normal.x);
    EXPECT_GT(contact.normal.x, 0.0f);
    EXPECT_GT(contact.normal.y, 0.0f);
    const float expected = 5.0f - std::sqrt(1.0f - 2 * 0.6f * 0.6f);
    EXPECT_NEAR(contact.t, expected, 1e-5f);
}

TEST_F(SweepSpherePolygon, AnEdgeContactHidesAnEarlierVertex) {
    // The sphere starts inside the line of the edge from (0,0,0) to (10,0,0), beyond its end; it
    // passes the vertex at the origin at t = 0.355 and leaves the line's cylinder over the
    // segment at t = 0.866. The edge answers, and then the vertices are not looked at.
    const Polygon triangle = makePolygon({{0, 0, 0}, {10, 0, 0}, {10, 0, -10}});
    ASSERT_EQ(triangle.n.y, 1.0f);
    const Sphere sphere{{-1.5f, 0.5f, 0}, 1};
    const Vector velocity{2, 0, 1};
    Contact vertex;
    ASSERT_TRUE(ray_sphere({0, 0, 0}, -velocity, sphere, 1, vertex));
    EXPECT_NEAR(vertex.t, 0.355f, 1e-3f);
    ASSERT_TRUE(sweep_sphere_polygon(triangle, sphere, velocity, 1, contact));
    EXPECT_NEAR(contact.t, std::sqrt(0.75f), 1e-5f);
}

TEST(SpherePolygonDepth, FaceFirst) {
    const Polygon floor = floorSquare(-10, -10, 10, 10, 0);
    Vector normal{};
    // Within the radius of the plane, on either side: depth 0 with the face normal.
    EXPECT_EQ(sphere_polygon_depth(floor, {{0, 0.5f, 0}, 1}, normal), 0.0f);
    EXPECT_EQ(normal.y, 1.0f);
    EXPECT_EQ(sphere_polygon_depth(floor, {{0, -0.5f, 0}, 1}, normal), 0.0f);
    // Farther than the radius in front of the face: the (negative) gap, along the face normal.
    normal = {};
    EXPECT_EQ(sphere_polygon_depth(floor, {{0, 3, 0}, 1}, normal), -2.0f);
    EXPECT_EQ(normal.y, 1.0f);
    // Clear of the face plane and of every feature.
    EXPECT_EQ(sphere_polygon_depth(floor, {{30, 3, 0}, 1}, normal), 0.0f);
    EXPECT_EQ(normal.y, 1.0f);
}

TEST(PushSphereOut, MovesByDepthPlusExtraOncePerTouchedPolygon) {
    World world;
    // Two floors at the same height: the first push lifts the sphere off the second.
    setPolygons(world, {floorSquare(-10, -10, 10, 10, 0), floorSquare(-10, -10, 10, 10, 0),
                        floorSquare(-10, -10, 10, 10, 4.2f)});
    Sphere sphere{{0, 0.5f, 0}, 1};
    push_sphere_out(world, sphere, 4, 0.99f);
    // Depth 0 within the radius, so extra alone; the floor at 4.2 was not a candidate of the
    // sphere before it moved.
    EXPECT_EQ(sphere.centre.y, 4.5f);
    Sphere limited{{0, 0.5f, 0}, 1};
    push_sphere_out(world, limited, 4, -1.0f);  // a depth above max_depth is not pushed
    EXPECT_EQ(limited.centre.y, 0.5f);
    Sphere farAway{{100, 100, 100}, 1};
    push_sphere_out(world, farAway, 4, 0.99f);
    EXPECT_EQ(farAway.centre.y, 100.0f);
}

// Two copies of one floor whose normals differ only in the sign of their zero x component, so
// the contact tells which polygon answered.
class WorldTies : public ::testing::Test {
protected:
    static Polygon plusZero() { return floorSquare(-1024, -1024, 1024, 1024, 0); }
    static Polygon minusZero() {
        return makePolygon(
            {{-1024, 0, 1024}, {1024, 0, 1024}, {1024, 0, -1024}, {-1024, 0, -1024}});
    }
    void SetUp() override {
        ASSERT_FALSE(std::signbit(plusZero().n.x));
        ASSERT_TRUE(std::signbit(minusZero().n.x));
    }
    World world;
    Contact contact;
};

TEST_F(WorldTies, SweepsGoToTheHigherPolygonRaysToTheLower) {
    for (bool plusFirst : {true, false}) {
        setPolygons(world, plusFirst ? std::vector{plusZero(), minusZero()}
                                     : std::vector{minusZero(), plusZero()});
        ASSERT_TRUE(sweep_sphere_world(world, {{0, 10, 0}, 1}, {0, -1, 0}, 20, contact));
        EXPECT_EQ(contact.t, 9.0f);
        EXPECT_EQ(std::signbit(contact.normal.x), plusFirst) << "sweep, higher number wins";
        ASSERT_TRUE(trace_ray_world(world, {0, 10, 0}, {0, -1, 0}, 20, contact));
        EXPECT_EQ(contact.t, 10.0f);
        EXPECT_EQ(std::signbit(contact.normal.x), !plusFirst) << "ray, lower number wins";
    }
}

TEST_F(WorldTies, NearestContactAndInvalidPolygonsSkipped) {
    Polygon invalid = floorSquare(-10, -10, 10, 10, 5);
    invalid.valid = 0;
    setPolygons(world, {plusZero(), floorSquare(-10, -10, 10, 10, 3), invalid});
    ASSERT_TRUE(sweep_sphere_world(world, {{0, 10, 0}, 1}, {0, -1, 0}, 20, contact));
    EXPECT_EQ(contact.t, 6.0f);
    ASSERT_TRUE(trace_ray_world(world, {0, 10, 0}, {0, -2, 0}, 20, contact));
    EXPECT_EQ(contact.t, 3.5f);
    EXPECT_FALSE(trace_ray_world(world, {0, 10, 0}, {0, 1, 0}, 20, contact));
    EXPECT_EQ(contact.t, kNoContact);
    EXPECT_FALSE(sweep_sphere_world(world, {{0, 10, 0}, 1}, {0, -1, 0}, 5, contact));
}

}  // namespace
}  // namespace va::test
