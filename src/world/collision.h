// Collision and tracing against the world: the server and every client's prediction ask the same
// questions with the same numbers and must get the same bits back, so each test below keeps its
// order of operations, its strict and inclusive comparisons and its epsilons exactly. All
// arithmetic is 32-bit float. Polygon tests read only vertices, n, d, min, max; the world
// queries skip polygons that are not valid.
#pragma once

#include "world/vector.h"
#include "world/world.h"

#include <cstddef>
#include <cstdint>
#include <span>

namespace va {

struct Sphere {
    Vector centre{};
    float radius = 0.0f;
};

static_assert(sizeof(Sphere) == 16);
static_assert(offsetof(Sphere, centre) == 0);
static_assert(offsetof(Sphere, radius) == 12);

// Where a ray or a moving sphere first meets something. t counts in lengths of the direction or
// velocity the caller passed (not normalised): the centre or ray point at contact is
// start + t * direction. t = kNoContact means nothing was hit.
constexpr float kNoContact = kFloatMax;

struct Contact {
    Vector point{};
    Vector normal{};  // unit length unless stated
    float t = kNoContact;
};

static_assert(sizeof(Contact) == 28);
static_assert(offsetof(Contact, point) == 0);
static_assert(offsetof(Contact, normal) == 12);
static_assert(offsetof(Contact, t) == 24);

// --- Polygon tests: pure functions; on false the contact argument is left as it was. ---

// The axis (0, 1, 2) of the largest |component|; ties keep the lower axis. -1 when a component
// is not a number.
int primary_axis(const Vector& n);

// Whether p, a point on the polygon's plane, lies inside it, projected along the primary axis;
// edges and the box boundary count as inside. A normal that is not a number logs
// "primary_axis returned illegal value" and answers false.
bool point_in_polygon(const Polygon& polygon, const Vector& p);

// Whether the sphere reaches the polygon's face, an edge or a vertex; both sides of the plane.
bool sphere_touches_polygon(const Polygon& polygon, const Sphere& sphere);

// The front face hit by the ray origin + t * direction with 0 <= t < t_max. Rays parallel to the
// plane or running along the normal (-dot(n, direction) <= 1e-5) never hit.
bool ray_polygon_front(const Polygon& polygon, const Vector& origin, const Vector& direction,
                       float t_max, Contact& contact);

// The back face hit by the ray (the editor picks with it); contact.normal = -n.
bool ray_polygon_back(const Polygon& polygon, const Vector& origin, const Vector& direction,
                      float t_max, Contact& contact);

// The smaller root of a t^2 + b t + c = 0 with 0 < root < bound (both strict); when the smaller
// one is out of that range, the larger one.
bool smallest_root(float a, float b, float c, float bound, float& root);

// The ray p + t * direction against the sphere, 0 < t < bound: the entry point and the unit
// normal there.
bool ray_sphere(const Vector& p, const Vector& direction, const Sphere& sphere, float bound,
                Contact& contact);

// When the moving sphere, starting at its centre and moving by t * velocity, first touches the
// resting target (0 < t < bound); contact.normal points from the target's centre to the moving
// centre then. Only t and normal are meant for use.
bool sweep_sphere_sphere(const Sphere& target, const Sphere& moving, const Vector& velocity,
                         float bound, Contact& contact);

// The moving sphere against the segment [start, end] as a capsule: 0 < t < bound, the touching
// point on the segment. contact.point is the sphere's centre at contact (not a surface point),
// contact.normal the unit vector from the segment's line towards it.
bool sweep_sphere_edge(const Sphere& sphere, const Vector& start, const Vector& end,
                       const Vector& velocity, float bound, Contact& contact);

// The moving sphere against the polygon's face, then its edges, then (when no edge was met) its
// vertices, for t in [0, t_max]. One-sided: a centre behind the plane passes through. A sphere
// that already overlaps the face or touches an edge or vertex gets t = 0, whichever way it moves.
// contact.point is on the polygon, contact.normal points from it towards the sphere.
bool sweep_sphere_polygon(const Polygon& polygon, const Sphere& sphere, const Vector& velocity,
                          float t_max, Contact& contact);

// How far a sphere known to touch the polygon must move along normal to clear the feature it
// reaches past: the face (0 while the centre is within the radius of the plane), else the first
// edge, else the first vertex; 0 with the face normal when none applies.
float sphere_polygon_depth(const Polygon& polygon, const Sphere& sphere, Vector& normal);

// --- World queries: candidates from the polygon index, valid polygons only. ---

// The nearest contact of the sphere moving by t * velocity, 0 <= t <= t_max. Face contacts at
// equal t go to the higher polygon number, edge and vertex contacts to the lower. On false the
// contact is reset to no contact.
bool sweep_sphere_world(const World& world, const Sphere& sphere, const Vector& velocity,
                        float t_max, Contact& contact);

// The nearest front face hit by the ray, 0 <= t < t_max; equal t goes to the lower polygon
// number. On false the contact is reset to no contact.
bool trace_ray_world(const World& world, const Vector& origin, const Vector& direction, float t_max,
                     Contact& contact);

// Moves the sphere out of the polygons it touches, in polygon order, each push applied at once:
// by (depth + extra) along the feature's normal when the depth is at most max_depth.
void push_sphere_out(const World& world, Sphere& sphere, float extra, float max_depth);

// The walks behind sweep_sphere_world and trace_ray_world over a given ascending list of
// polygon numbers (numbers past the end of the world are skipped). Passing every polygon number
// gives the brute-force answer the index must agree with.
bool sweep_sphere_polygons(const World& world, std::span<const uint32_t> candidates,
                           const Sphere& sphere, const Vector& velocity, float t_max,
                           Contact& contact);
bool trace_ray_polygons(const World& world, std::span<const uint32_t> candidates,
                        const Vector& origin, const Vector& direction, float t_max,
                        Contact& contact);

}  // namespace va
