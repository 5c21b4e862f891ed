// The map editor's host on the client's World: the view ray comes from the camera the client
// sets each frame, every change keeps the polygon's derived data, the flat colours and the
// polygon index current, and the overlay draws through the renderer's editor shapes. The client
// reads takeChanged() each frame to compile the world geometry again.
#pragma once

#include "editor/host.h"
#include "world/world.h"

namespace va {

class Editor;

class ClientEditorHost : public EditorHost {
public:
    explicit ClientEditorHost(World& world) : m_world(world) {}

    // Where the view ray starts and where it goes (a unit vector).
    void setCamera(const Vector& eye, const Vector& direction) {
        m_eye = eye;
        m_direction = direction;
    }
    // True once after anything in the world changed.
    bool takeChanged() {
        const bool changed = m_changed;
        m_changed = false;
        return changed;
    }

    bool pick(Vector& eye, Vector& direction, int& polygon, Vector& point) override;
    int polygonCount() const override;
    int newPolygon(const Polygon& templatePolygon) override;
    void deletePolygons(const std::set<int>& numbers) override;
    void addVertex(int polygon, const Vector& point) override;
    int vertexCount(int polygon) const override;
    Vector getVertex(int polygon, int vertex) const override;
    void setVertex(int polygon, int vertex, const Vector& point) override;
    void deleteVertices(const std::set<VertexRef>& vertices) override;
    void removeVertex(int polygon, int vertex) override;
    void drawLine(const EditorColour& colour, const Vector& a, const Vector& b) override;
    void drawSphere(const EditorColour& colour, const Vector& centre, float radius) override;
    World& world() override { return m_world; }
    void worldChanged() override { m_changed = true; }

private:
    // A bad number here is a fault in the editor, never the user's: the process ends.
    void checkPolygon(int polygon) const;
    void checkVertex(int polygon, int vertex) const;
    // After a polygon's vertices changed.
    void polygonChanged(int polygon);
    void removePolygons(const std::set<int>& numbers);

    World& m_world;
    Vector m_eye{}, m_direction{};
    bool m_changed = false;
};

// The polygons' visible and highlighted flags and highlight colours from the editor's hidden
// set and selection, or, with editor nullptr, every polygon visible and none highlighted.
void markEditorPolygons(World& world, const Editor* editor);

}  // namespace va
