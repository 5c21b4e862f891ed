/*
 * Carries out the editor host's work on the client's World. Each edit changes the polygon list in
 * place, refreshes the derived data, rebuilds the polygon index and sets m_changed, which the
 * client reads once through takeChanged(). Polygon and vertex numbers from the editor are checked
 * first, and a bad one ends the process. The flat-colour list is kept in step with the polygon
 * list. markEditorPolygons copies the editor's hidden set and selection into per-polygon flags,
 * and pick() reads those flags to look through hidden polygons.
 */
#include "client/editor_host.h"

#include "editor/editor.h"
#include "render/editor_shapes.h"
#include "world/collision.h"

#include <cstdlib>
#include <iostream>
#include <map>

namespace va {
namespace {

// Polygons the editor builds get this flat colour until the map colours are drawn again.
constexpr FlatColour kNewFlatColour{0.4f, 0.4f, 0.4f};

}  // namespace

// Valid numbers run from 0 to polygonCount()-1: with 5 polygons, 5 aborts.
void ClientEditorHost::checkPolygon(int polygon) const {
    if (polygon >= 0 && polygon < polygonCount()) return;
    std::cerr << "editor host: polygon " << polygon << " does not exist "
              << "(fatal programming error)" << std::endl;
    std::abort();
}

void ClientEditorHost::checkVertex(int polygon, int vertex) const {
    checkPolygon(polygon);
    if (vertex >= 0 && vertex < vertexCount(polygon)) return;
    std::cerr << "editor host: polygon " << polygon << " has no vertex " << vertex
              << " (fatal programming error)" << std::endl;
    std::abort();
}

void ClientEditorHost::polygonChanged(int polygon) {
    World::updatePolygon(m_world.polygons()[size_t(polygon)]);
    // The whole index is rebuilt, so even a change to a single vertex costs a full rebuild.
    m_world.buildIndex();
    m_changed = true;
}

// Both faces count, so that a polygon built the wrong way round can still be picked and
// flipped; hidden polygons are looked through.
bool ClientEditorHost::pick(Vector& eye, Vector& direction, int& polygon, Vector& point) {
    // eye and direction are outputs too, copied from the last setCamera call; before any call they
    // are zero vectors.
    eye = m_eye;
    direction = m_direction;
    PolygonList candidates;
    m_world.querySweep(eye, eye, direction, Editor::kPickRange, candidates);
    Contact best;
    int hit = -1;
    const auto& polygons = m_world.polygons();
    for (const uint32_t number : candidates) {
        // A candidate number past the polygon list is skipped rather than read.
        if (number >= polygons.size()) continue;
        const Polygon& candidate = polygons[number];
        // Hidden polygons have visible cleared by markEditorPolygons, so the pick goes through
        // them.
        if (!candidate.valid || !candidate.visible) continue;
        Contact contact;
        // The bound shrinks to the best hit so far, so the last hit kept is the nearest:
        // candidates at t=20 and then t=8 keep 8. The back face is tried only when the front face
        // misses.
        const float bound = hit < 0 ? Editor::kPickRange : best.t;
        if (ray_polygon_front(candidate, eye, direction, bound, contact) ||
            ray_polygon_back(candidate, eye, direction, bound, contact)) {
            best = contact;
            hit = int(number);
        }
    }
    if (hit < 0) return false;
    polygon = hit;
    point = best.point;
    return true;
}

int ClientEditorHost::polygonCount() const { return int(m_world.polygons().size()); }

int ClientEditorHost::newPolygon(const Polygon& templatePolygon) {
    Polygon polygon = templatePolygon;
    // The new polygon is visible and unhighlighted whatever the template says.
    polygon.visible = 1;
    polygon.highlighted = 0;
    m_world.polygons().push_back(std::move(polygon));
    auto& flats = m_world.flatColours();
    // Resizing to the polygon count minus one first puts the new colour at the new polygon's
    // index, whatever the list's length was: with 10 polygons and 7 flats, it grows to 9 and the
    // push makes 10.
    flats.resize(m_world.polygons().size() - 1);
    flats.push_back(kNewFlatColour);
    const int number = polygonCount() - 1;
    polygonChanged(number);
    return number;
}

void ClientEditorHost::removePolygons(const std::set<int>& numbers) {
    auto& polygons = m_world.polygons();
    auto& flats = m_world.flatColours();
    // Going from the highest number down keeps the lower numbers pointing at the same polygons; a
    // flat colour is erased only where one exists. The callers check the numbers.
    for (auto it = numbers.rbegin(); it != numbers.rend(); ++it) {
        polygons.erase(polygons.begin() + *it);
        if (size_t(*it) < flats.size()) flats.erase(flats.begin() + *it);
    }
}

void ClientEditorHost::deletePolygons(const std::set<int>& numbers) {
    // Every number is checked before anything is erased, so a bad number aborts with the world
    // unchanged.
    for (const int number : numbers) checkPolygon(number);
    removePolygons(numbers);
    m_world.buildIndex();
    m_changed = true;
}

void ClientEditorHost::addVertex(int polygon, const Vector& point) {
    checkPolygon(polygon);
    // Only the position is set; the other vertex fields keep their defaults.
    Vertex vertex;
    vertex.position = point;
    m_world.polygons()[size_t(polygon)].vertices.push_back(vertex);
    polygonChanged(polygon);
}

int ClientEditorHost::vertexCount(int polygon) const {
    checkPolygon(polygon);
    return int(m_world.polygons()[size_t(polygon)].vertices.size());
}

Vector ClientEditorHost::getVertex(int polygon, int vertex) const {
    checkVertex(polygon, vertex);
    return m_world.polygons()[size_t(polygon)].vertices[size_t(vertex)].position;
}

void ClientEditorHost::setVertex(int polygon, int vertex, const Vector& point) {
    checkVertex(polygon, vertex);
    m_world.polygons()[size_t(polygon)].vertices[size_t(vertex)].position = point;
    polygonChanged(polygon);
}

// Vertices go from the highest index down so that the indices still to come stay right; a
// polygon that would be left with fewer than 3 goes as a whole.
void ClientEditorHost::deleteVertices(const std::set<VertexRef>& vertices) {
    std::map<int, std::set<int>> perPolygon;
    // All references are checked and grouped by polygon before anything is erased.
    for (const VertexRef& ref : vertices) {
        checkVertex(ref.first, ref.second);
        perPolygon[ref.first].insert(ref.second);
    }
    std::set<int> emptied;
    auto& polygons = m_world.polygons();
    for (const auto& [number, indices] : perPolygon) {
        auto& points = polygons[size_t(number)].vertices;
        for (auto it = indices.rbegin(); it != indices.rend(); ++it) {
            // With 5 vertices and 3 to delete, two erasures leave 3 and the third marks the
            // polygon for removal as a whole; with 4 vertices and 1 to delete, 3 remain.
            if (points.size() <= 3) {
                emptied.insert(number);
                break;
            }
            points.erase(points.begin() + *it);
        }
        World::updatePolygon(polygons[size_t(number)]);
    }
    // Removed only after the loop, because removing shifts the polygon numbers that perPolygon
    // still uses.
    removePolygons(emptied);
    m_world.buildIndex();
    m_changed = true;
}

void ClientEditorHost::removeVertex(int polygon, int vertex) {
    checkVertex(polygon, vertex);
    auto& points = m_world.polygons()[size_t(polygon)].vertices;
    // Unlike deleteVertices, no minimum vertex count is kept here.
    points.erase(points.begin() + vertex);
    polygonChanged(polygon);
}

void ClientEditorHost::drawLine(const EditorColour& colour, const Vector& a, const Vector& b) {
    // The colour is passed on as the float triple that the renderer's editor shapes take.
    const float rgb[3] = {colour.r, colour.g, colour.b};
    drawEditorLine(rgb, a, b);
}

void ClientEditorHost::drawSphere(const EditorColour& colour, const Vector& centre, float radius) {
    const float rgb[3] = {colour.r, colour.g, colour.b};
    drawEditorSphere(rgb, centre, radius);
}

void markEditorPolygons(World& world, const Editor* editor) {
    auto& polygons = world.polygons();
    for (size_t i = 0; i < polygons.size(); ++i) {
        Polygon& polygon = polygons[i];
        const int number = int(i);
        // Without an editor, every polygon becomes visible, unhighlighted and black; the editor is
        // asked for a colour only for highlighted polygons.
        polygon.visible = editor && editor->isHidden(number) ? 0 : 1;
        polygon.highlighted = editor && editor->isHighlighted(number) ? 1 : 0;
        const EditorColour colour = editor && polygon.highlighted ? editor->highlightColour(number)
                                                                  : EditorColour{0.0f, 0.0f, 0.0f};
        polygon.highlightColour[0] = colour.r;
        polygon.highlightColour[1] = colour.g;
        polygon.highlightColour[2] = colour.b;
    }
}

}  // namespace va
