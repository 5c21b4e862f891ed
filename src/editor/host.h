// What the map editor needs from the application it runs in: the view ray and its hit, changes
// to the World that keep its derived data and polygon index up to date, and two drawing helpers
// for the overlay. The client implements it on its own World (client/editor_host.h). Polygon
// numbers and vertex indices handed to a host are always valid; a host may treat anything else
// as a programming error and end the process.
#pragma once

#include "world/vector.h"

#include <set>
#include <utility>

namespace va {

class World;
struct Polygon;

// A vertex of the world: (polygon number, vertex index).
using VertexRef = std::pair<int, int>;

// The overlay's colours: red, green, blue in 0..1.
struct EditorColour {
    float r = 1.0f, g = 1.0f, b = 1.0f;
};

class EditorHost {
public:
    virtual ~EditorHost() = default;

    // The camera position and view direction, and the nearest visible polygon the view ray hits
    // within 100000 units from either side, with the hit point. False when nothing is hit (eye
    // and direction are still set).
    virtual bool pick(Vector& eye, Vector& direction, int& polygon, Vector& point) = 0;
    virtual int polygonCount() const = 0;
    // Appends a polygon with the template's fields and vertices; returns its number.
    virtual int newPolygon(const Polygon& templatePolygon) = 0;
    virtual void deletePolygons(const std::set<int>& numbers) = 0;
    virtual void addVertex(int polygon, const Vector& point) = 0;
    virtual int vertexCount(int polygon) const = 0;
    virtual Vector getVertex(int polygon, int vertex) const = 0;
    virtual void setVertex(int polygon, int vertex, const Vector& point) = 0;
    // Removes each vertex from a polygon that keeps at least 3, and the whole polygon otherwise.
    virtual void deleteVertices(const std::set<VertexRef>& vertices) = 0;
    virtual void removeVertex(int polygon, int vertex) = 0;
    virtual void drawLine(const EditorColour& colour, const Vector& a, const Vector& b) = 0;
    virtual void drawSphere(const EditorColour& colour, const Vector& centre, float radius) = 0;
    virtual World& world() = 0;
    // The editor changed polygon fields or vertex colours directly through world(): derived
    // data the host keeps (compiled geometry) must be made again.
    virtual void worldChanged() = 0;
};

}  // namespace va
