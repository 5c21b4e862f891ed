/*
 * Answers collision questions for spheres and rays against polygons, segments and other spheres,
 * and builds the world queries on top of them. Each polygon test finds a point on the polygon's
 * plane and then asks point_in_polygon whether the point is inside. sweep_sphere_polygon tries the
 * face first, then the edges, then the vertices. The world queries take candidate polygon numbers
 * from the world's index and keep the nearest contact with a shrinking bound. They all fill one
 * thread_local candidate list, so a list obtained on a thread is emptied by the next query on that
 * thread.
 */
#include "world/collision.h"

#include <algorithm>
#include <cmath>
#include <iostream>

namespace va {
namespace {

// With lo <= hi this pins x into [lo, hi]; for example clampTo(-0.3, 0, 1) gives 0 and
// clampTo(1.7, 0, 1) gives 1.
float clampTo(float x, float lo, float hi) { return std::min(std::max(x, lo), hi); }

// The candidate list of the world queries, reused so that a query allocates nothing once the
// list has grown to its working size.
PolygonList& candidateList() {
    // One list per thread, so queries on different threads never share it. clear() keeps the
    // capacity, which is what stops a warmed-up query from allocating.
    thread_local PolygonList list;
    list.clear();
    return list;
}

const Vector& vertexAt(const Polygon& p, size_t i) { return p.vertices[i].position; }
const Vector& nextVertex(const Polygon& p, size_t i) {
    // The last vertex pairs with vertex 0, which closes the outline; with 4 vertices, i = 3 gives
    // the edge from vertex 3 to vertex 0.
    return p.vertices[i + 1 == p.vertices.size() ? 0 : i + 1].position;
}

}  // namespace

// Example: n = (0.2, -0.9, 0.4) compares |0.2|, |-0.9| and |0.4| and returns 1, so the polygon is
// projected onto the x-z plane.
int primary_axis(const Vector& n) {
    if (std::isnan(n.x) || std::isnan(n.y) || std::isnan(n.z)) return -1;
    int axis = 0;
    float best = std::fabs(n.x);
    if (std::fabs(n.y) > best) {
        axis = 1;
        best = std::fabs(n.y);
    }
    if (std::fabs(n.z) > best) axis = 2;
    return axis;
}

bool point_in_polygon(const Polygon& poly, const Vector& p) {
    if (poly.vertices.size() < 3) return false;
    const int axis = primary_axis(poly.n);
    if (axis < 0) {
        std::cerr << "primary_axis returned illegal value\n";
        return false;
    }
    // The two axes of the projection, by primary axis and sign of the normal along it: a polygon
    // running counter-clockwise about its normal runs counter-clockwise in the projection too.
    static constexpr int kU[3][2] = {{2, 1}, {0, 2}, {1, 0}};
    static constexpr int kV[3][2] = {{1, 2}, {2, 0}, {0, 1}};
    // Example: for axis 2 with n.z > 0, u = 0 and v = 1 (x then y); with n.z < 0 the pair swaps to
    // u = 1, v = 0, so the winding seen in the projection keeps its sense.
    const int positive = poly.n[axis] > 0.0f ? 1 : 0;
    const int u = kU[axis][positive], v = kV[axis][positive];
    if (p[u] < poly.min[u] || p[v] < poly.min[v] || p[u] > poly.max[u] || p[v] > poly.max[v])
        return false;
    for (size_t i = 0; i < poly.vertices.size(); ++i) {
        const Vector a = p - vertexAt(poly, i);
        const Vector b = p - nextVertex(poly, i);
        // The test is the 2D cross product of a and b in (u, v). A negative cross product means p
        // lies strictly to the right of edge i, and zero counts as inside. This describes the
        // inside only for a convex outline wound counter-clockwise about n.
        if (a[v] * b[u] > b[v] * a[u]) return false;
    }
    return true;
}

bool sphere_touches_polygon(const Polygon& poly, const Sphere& s) {
    if (poly.vertices.size() < 3) return false;
    const Vector& c = s.centre;
    const float r = s.radius;
    // The signed distance of the centre from the plane through vertex 0, exact when n has unit
    // length.
    const float dist = dot(c - vertexAt(poly, 0), poly.n);
    if (std::fabs(dist) > r) return false;
    // c - n * dist is the centre's foot on the plane, so a face hit means the sphere reaches the
    // plane inside the outline.
    if (point_in_polygon(poly, c - poly.n * dist)) return true;
    for (size_t i = 0; i < poly.vertices.size(); ++i) {
        const Vector w = c - vertexAt(poly, i);
        const float ww = dot(w, w);
        if (ww <= r * r) return true;
        const Vector e = nextVertex(poly, i) - vertexAt(poly, i);
        const float k = dot(w, e);
        const float ee = dot(e, e);
        // k / ee is the foot's position along the edge, and ww - k²/ee is the squared distance to
        // the edge's line. Example: e = (2, 0, 0) and w = (1, 1, 0) give k = 2, ee = 4 and 2 - 4/4
        // = 1.
        if (0.0f <= k && k <= ee && ww - k * k * (1.0f / ee) <= r * r) return true;
    }
    return false;
}

bool ray_polygon_front(const Polygon& poly, const Vector& o, const Vector& dir, float t_max,
                       Contact& contact) {
    if (poly.vertices.size() < 3) return false;
    // denom is positive only when the ray runs against the normal, towards the front face.
    const float denom = -dot(poly.n, dir);
    if (denom <= 1e-5f) return false;
    // The plane is n·x + d = 0. Example: n = (0, 0, 1), d = 0, o = (0, 0, 5), dir = (0, 0, -1)
    // gives denom 1 and t 5.
    const float t = (dot(poly.n, o) + poly.d) / denom;
    // Written negated so that a NaN t fails too.
    if (!(t >= 0.0f && t < t_max)) return false;
    const Vector hit = o + dir * t;
    if (!point_in_polygon(poly, hit)) return false;
    contact = {hit, poly.n, t};
    return true;
}

bool ray_polygon_back(const Polygon& poly, const Vector& o, const Vector& dir, float t_max,
                      Contact& contact) {
    if (poly.vertices.size() < 3) return false;
    const float denom = -dot(poly.n, dir);
    // Only rays with a positive component along n pass, with no epsilon.
    if (denom == 0.0f || denom > 0.0f) return false;
    const float t = (-1.0f / denom) * dot(vertexAt(poly, 0) - o, poly.n);
    if (!(t >= 0.0f && t < t_max)) return false;
    const Vector hit = o + dir * t;
    if (!point_in_polygon(poly, hit)) return false;
    contact = {hit, -poly.n, t};
    return true;
}

bool smallest_root(float a, float b, float c, float bound, float& root) {
    const float disc = b * b - 4.0f * a * c;
    if (disc < 0.0f) return false;
    // The roots are q·b ± sqrt(disc)·q. Example: a = 1, b = -6, c = 8 gives disc 4, q = -0.5 and
    // roots 2 and 4. With a = 1, b = -2, c = -3 the roots are -1 and 3; -1 fails 0 < x, so 3 is
    // returned.
    const float q = -0.5f / a;
    float x1 = q * b, x2 = q * b;
    // When disc is 0, both roots stay -b/(2a) and the sqrt is skipped.
    if (disc > 0.0f) {
        const float s = std::sqrt(disc) * q;
        x1 = q * b + s;
        x2 = q * b - s;
    }
    const float first = x1 < x2 ? x1 : x2;
    const float second = x1 < x2 ? x2 : x1;
    for (float x : {first, second}) {
        if (0.0f < x && x < bound) {
            root = x;
            return true;
        }
    }
    return false;
}

bool ray_sphere(const Vector& p, const Vector& dir, const Sphere& s, float bound,
                Contact& contact) {
    const Vector w = p - s.centre;
    float t;
    // The quadratic comes from |w + t·dir|² = r².
    if (!smallest_root(dot(dir, dir), 2.0f * dot(w, dir), dot(w, w) - s.radius * s.radius, bound,
                       t))
        return false;
    const Vector point = p + dir * t;
    // The point lies on the sphere, so dividing by the radius gives a unit normal.
    contact = {point, (point - s.centre) * (1.0f / s.radius), t};
    return true;
}

bool sweep_sphere_sphere(const Sphere& target, const Sphere& moving, const Vector& velocity,
                         float bound, Contact& contact) {
    // The moving sphere is treated as a point against the target grown by its radius. The returned
    // point therefore lies on that grown sphere.
    return ray_sphere(moving.centre, velocity, Sphere{target.centre, target.radius + moving.radius},
                      bound, contact);
}

bool sweep_sphere_edge(const Sphere& s, const Vector& start, const Vector& end, const Vector& vel,
                       float bound, Contact& contact) {
    const Vector e = end - start;
    const Vector w = s.centre - start;
    const Vector a = cross(vel, e);
    const Vector b = cross(w, e);
    const float ee = dot(e, e);
    float t;
    // The squared distance from the moving centre to the edge's line is |b + a·t|² / ee. Setting
    // it equal to r² gives this quadratic in t.
    if (!smallest_root(dot(a, a), 2.0f * dot(a, b), dot(b, b) - s.radius * s.radius * ee, bound, t))
        return false;
    const Vector moved = w + vel * t;
    const float k = dot(moved, e);
    // The foot of the centre must lie between start and end; otherwise the first touch is on the
    // infinite line beyond the segment.
    if (!(0.0f <= k && k <= ee)) return false;
    // cross(e, cross(moved, e)) equals moved·ee - e·(e·moved), the part of moved perpendicular to
    // the edge.
    contact = {s.centre + vel * t, normalize(cross(e, cross(moved, e))), t};
    return true;
}

namespace {

// Step 6 of the polygon sweep: an edge the sphere already touches gives t = 0 at once;
// otherwise the earliest edge sweep within bound. Returns 1 for a touch, 2 for a sweep, 0 none.
int sweepEdges(const Polygon& poly, const Sphere& s, const Vector& vel, float& bound,
               Contact& best) {
    const Vector& c = s.centre;
    const float r = s.radius;
    int found = 0;
    for (size_t i = 0; i < poly.vertices.size(); ++i) {
        const Vector& vi = vertexAt(poly, i);
        const Vector e = nextVertex(poly, i) - vi;
        const float ee = dot(e, e);
        // A zero-length edge is skipped, since every division below is by ee.
        if (ee == 0.0f) continue;
        const Vector w = c - vi;
        const float k = dot(w, e);
        // The same touch test as sphere_touches_polygon. A touching edge ends the loop at once,
        // even after an earlier edge gave a sweep.
        if (0.0f <= k && k <= ee && dot(w, w) - k * k * (1.0f / ee) <= r * r) {
            const Vector perp = w - e * (k / ee);
            best = {c - perp, normalize(perp), 0.0f};
            return 1;
        }
        Contact hit;
        if (sweep_sphere_edge(s, vi, nextVertex(poly, i), vel, bound, hit)) {
            best = hit;
            // smallest_root needs x < bound, so a later edge replaces the best only with a
            // strictly smaller t.
            bound = hit.t;
            found = 2;
        }
    }
    return found;
}

// Step 8: the vertices, as points moving against the sphere. Same return values.
int sweepVertices(const Polygon& poly, const Sphere& s, const Vector& vel, float& bound,
                  Contact& best) {
    int found = 0;
    for (size_t i = 0; i < poly.vertices.size(); ++i) {
        const Vector& vi = vertexAt(poly, i);
        const Vector toCentre = s.centre - vi;
        if (dot(toCentre, toCentre) <= s.radius * s.radius) {
            best = {vi, normalize(s.centre - vi), 0.0f};
            return 1;
        }
        Contact hit;
        // The sphere is held still and the vertex runs along -vel. The hit normal then points from
        // the sphere's centre to the vertex's relative position.
        if (ray_sphere(vi, -vel, s, bound, hit)) {
            best = hit;
            bound = hit.t;
            found = 2;
        }
    }
    return found;
}

}  // namespace

bool sweep_sphere_polygon(const Polygon& poly, const Sphere& s, const Vector& vel, float t_max,
                          Contact& contact) {
    if (poly.vertices.size() < 3) return false;
    const Vector& c = s.centre;
    const float r = s.radius;
    const Vector& n = poly.n;
    const float dist = dot(c - vertexAt(poly, 0), n);
    // A centre behind the plane, even by rounding, gives no contact at all.
    if (dist < 0.0f) return false;
    const float nv = dot(n, vel);
    float t0, t1;
    bool testFace = true;
    // When the sphere moves parallel to the plane it can only meet the outline while it already
    // lies within r of the plane. The face step is skipped in that case.
    if (std::fabs(nv) < 1e-5f) {
        if (dist > r || dot(vel, vel) < 1e-5f) return false;
        t0 = 0.0f;
        t1 = t_max;
        testFace = false;
    } else {
        // These are the times at which the signed distance dist + nv·t reaches r and -r. Example:
        // dist = 5, r = 1, nv = -2 gives t0 = 2 and t1 = 3. Moving away with nv = 2 gives -2 and
        // -3, which are swapped, and then t1 < 0 rejects them.
        t0 = (r - dist) / nv;
        t1 = (-dist - r) / nv;
        if (t0 > t1) std::swap(t0, t1);
    }
    if (t0 > t_max || t1 < 0.0f) return false;
    if (testFace) {
        const float tc = clampTo(t0, 0.0f, t_max);
        // At tc = t0 ≥ 0 this is the sphere's point nearest the plane, which then lies on the
        // plane.
        const Vector p = c + vel * tc - n * r;
        if (point_in_polygon(poly, p)) {
            contact = {p, n, tc};
            return true;
        }
    }
    // After t1 the sphere lies wholly behind the plane, so edges and vertices are swept only up to
    // there.
    float bound = clampTo(t1, 0.0f, t_max);
    Contact best;
    switch (sweepEdges(poly, s, vel, bound, best)) {
    case 1:
        contact = best;
        return true;
    case 2:
        // best.point is the centre at contact; stepping back by r along the normal lands on the
        // edge.
        contact = {best.point - best.normal * r, best.normal, best.t};
        return true;
    }
    switch (sweepVertices(poly, s, vel, bound, best)) {
    case 1:
        contact = best;
        return true;
    case 2: {
        const Vector normal = -best.normal;
        // -best.normal points from the vertex to the sphere, and this point is the vertex's
        // position at contact.
        contact = {c + vel * best.t - normal * r, normal, best.t};
        return true;
    }
    }
    return false;
}

float sphere_polygon_depth(const Polygon& poly, const Sphere& s, Vector& normal) {
    normal = poly.n;
    if (poly.vertices.size() < 3) return 0.0f;
    const Vector& c = s.centre;
    const float r = s.radius;
    const float e = r - dot(c - vertexAt(poly, 0), poly.n);
    if (e > 0.0f) return 0.0f;
    if (point_in_polygon(poly, c - poly.n * e)) return e;
    for (size_t i = 0; i < poly.vertices.size(); ++i) {
        const Vector edge = nextVertex(poly, i) - vertexAt(poly, i);
        const Vector w = c - vertexAt(poly, i);
        const float k = dot(w, edge);
        const float ee = dot(edge, edge);
        if (!(0.0f <= k && k <= ee)) continue;
        const float dd = dot(w, w) - k * k / ee;
        if (dd <= r * r) {
            normal = normalize(cross(edge, cross(w, edge)));
            // Example: r = 1 and dd = 0.25 give a depth of 0.5 along the normal from the edge's
            // line to the centre.
            return r - std::sqrt(dd);
        }
    }
    for (size_t i = 0; i < poly.vertices.size(); ++i) {
        const Vector toCentre = c - vertexAt(poly, i);
        if (dot(toCentre, toCentre) < r * r) {
            normal = normalize(toCentre);
            return r - length(toCentre);
        }
    }
    return 0.0f;
}

namespace {

// The walk over candidates in ascending order with a shrinking bound: each contact found within
// the current bound becomes the best, and its t the new bound.
template <class Test>
bool nearestContact(const World& world, std::span<const uint32_t> candidates, float t_max,
                    Contact& contact, Test&& test) {
    const std::vector<Polygon>& polygons = world.polygons();
    Contact best;
    float bound = t_max;
    for (uint32_t i : candidates) {
        if (i >= polygons.size() || !polygons[i].valid) continue;
        Contact hit;
        // An equal t replaces the best only when the test accepts t == bound. ray_polygon_front
        // needs t < bound, so the earlier polygon keeps the tie. sweep_sphere_polygon's face step
        // accepts t0 equal to the bound, so a later polygon takes the tie.
        if (test(polygons[i], bound, hit)) {
            best = hit;
            bound = hit.t;
        }
    }
    contact = best;
    // With no hit, best stays default-constructed, so the contact is reset to no contact.
    return best.t < kNoContact;
}

}  // namespace

bool sweep_sphere_polygons(const World& world, std::span<const uint32_t> candidates,
                           const Sphere& sphere, const Vector& velocity, float t_max,
                           Contact& contact) {
    return nearestContact(world, candidates, t_max, contact,
                          [&](const Polygon& p, float bound, Contact& hit) {
                              return sweep_sphere_polygon(p, sphere, velocity, bound, hit);
                          });
}

bool trace_ray_polygons(const World& world, std::span<const uint32_t> candidates,
                        const Vector& origin, const Vector& direction, float t_max,
                        Contact& contact) {
    return nearestContact(world, candidates, t_max, contact,
                          [&](const Polygon& p, float bound, Contact& hit) {
                              return ray_polygon_front(p, origin, direction, bound, hit);
                          });
}

bool sweep_sphere_world(const World& world, const Sphere& sphere, const Vector& velocity,
                        float t_max, Contact& contact) {
    PolygonList& candidates = candidateList();
    // The query starts from the box around the sphere at its start, together with the motion.
    world.querySweep(sphere.centre - sphere.radius, sphere.centre + sphere.radius, velocity, t_max,
                     candidates);
    return sweep_sphere_polygons(world, candidates, sphere, velocity, t_max, contact);
}

namespace {

// The box of the ray between two parameters, widened by margin: the hit point computed on a
// polygon's plane can stray from the plane by rounding, so its box is met with some room.
void rayPieceBox(const Vector& o, const Vector& dir, float ta, float tb, float margin, Vector& lo,
                 Vector& hi) {
    const Vector a = o + dir * ta, b = o + dir * tb;
    lo = Vector{std::min(a.x, b.x), std::min(a.y, b.y), std::min(a.z, b.z)} - margin;
    hi = Vector{std::max(a.x, b.x), std::max(a.y, b.y), std::max(a.z, b.z)} + margin;
}

// A ray much longer than a cell would query a box over most of the map. It is walked instead in
// pieces about one cell long, nearest first, until a hit lies within the pieces done. Every
// candidate is tested against the whole ray (a hit does not depend on the bound it is tested
// with), and the best hit is the lowest t, then the lowest polygon number: what the walk over
// all candidates in ascending order with a shrinking bound returns. Returns false (and leaves
// the contact alone) when the ray is short enough for one query.
bool traceLongRay(const World& world, const Vector& o, const Vector& dir, float t_max,
                  Contact& contact) {
    const PolygonIndex& index = world.index();
    const Vector extent = index.hi() - index.lo();
    float step = kFloatMax;
    int cellsAlong = 0;
    for (int a = 0; a < 3; ++a) {
        const float along = std::fabs(dir[a]);
        const float cell = extent[a] / float(index.cells(a));
        // step is the smallest t that crosses one cell along any axis. Example: an extent of 100
        // over 10 cells with dir.x = 5 gives 10 / 5 = 2.
        if (along > 0.0f && cell / along < step) step = cell / along;
        cellsAlong += index.cells(a);
    }
    // Short rays, and rays so long that the pieces would outnumber the cells, take one query.
    if (!(step > 0.0f && step < kFloatMax) || !(t_max > 2.0f * step) ||
        t_max / step > 4.0f * float(cellsAlong))
        return false;
    const float reach =
        std::max({std::fabs(index.lo().x), std::fabs(index.lo().y), std::fabs(index.lo().z),
                  std::fabs(index.hi().x), std::fabs(index.hi().y), std::fabs(index.hi().z)});
    // Example: a reach of 1000 gives a margin of 1.01.
    const float margin = 1.0f + reach * 1e-5f;
    const std::vector<Polygon>& polygons = world.polygons();
    Contact best;
    uint32_t bestNumber = 0;
    PolygonList& candidates = candidateList();
    for (float ta = 0.0f; ta < t_max;) {
        const float tb = std::min(ta + step, t_max);
        Vector lo{}, hi{};
        rayPieceBox(o, dir, ta, tb, margin, lo, hi);
        candidates.clear();
        world.index().collect(lo, hi, candidates);
        for (uint32_t i : candidates) {
            if (i >= polygons.size() || !polygons[i].valid) continue;
            Contact hit;
            // Testing against the whole t_max makes each hit independent of the piece it was found
            // in. Polygons met again in later pieces repeat the same t, and the number comparison
            // keeps the lowest.
            if (ray_polygon_front(polygons[i], o, dir, t_max, hit) &&
                (hit.t < best.t || (hit.t == best.t && i < bestNumber))) {
                best = hit;
                bestNumber = i;
            }
        }
        // Once the best t lies within the pieces walked, later pieces are not queried.
        if (best.t <= tb) break;
        ta = tb;
    }
    contact = best;
    return true;
}

}  // namespace

bool trace_ray_world(const World& world, const Vector& origin, const Vector& direction, float t_max,
                     Contact& contact) {
    // The long path fills the contact even when nothing was hit, so the answer is read from
    // contact.t.
    if (traceLongRay(world, origin, direction, t_max, contact)) return contact.t < kNoContact;
    PolygonList& candidates = candidateList();
    // For a ray the start box collapses to the origin point.
    world.querySweep(origin, origin, direction, t_max, candidates);
    return trace_ray_polygons(world, candidates, origin, direction, t_max, contact);
}

void push_sphere_out(const World& world, Sphere& sphere, float extra, float max_depth) {
    PolygonList& candidates = candidateList();
    // Candidates are gathered once, around the sphere before any push.
    world.queryBox(sphere.centre - sphere.radius, sphere.centre + sphere.radius, candidates);
    const std::vector<Polygon>& polygons = world.polygons();
    for (uint32_t i : candidates) {
        if (i >= polygons.size() || !polygons[i].valid) continue;
        if (!sphere_touches_polygon(polygons[i], sphere)) continue;
        Vector normal{};
        const float depth = sphere_polygon_depth(polygons[i], sphere, normal);
        // Each push moves the centre at once, so later polygons are tested against the moved
        // sphere.
        if (depth <= max_depth) sphere.centre = sphere.centre + normal * (depth + extra);
    }
}

}  // namespace va
