// The editor's state, its buttons in the three modes, the grid cursor and the vertex moves.
// Every change to the world goes through the host, which keeps the polygons' derived data and
// the polygon index current; the editor keeps its own selections valid when polygons go away.
#include "editor/editor.h"

#include "console/console.h"

#include <algorithm>
#include <cmath>
#include <iostream>
#include <map>

namespace va {
namespace {

// Grid sizes outside this range make the cursor useless; coordinates are capped so that a view
// ray nearly parallel to the grid plane cannot push the cursor out of the int range.
constexpr float kMinGridSize = 1.0f;
constexpr float kMaxGridSize = 65536.0f;
constexpr int kMaxGridCoordinate = 1 << 20;
// Views steeper than this (45 degrees) up or down home the cursor on the y axis.
constexpr float kSteepViewElevation = 0.7853982f;
// Quarter turns per radian (2 / pi): the horizontal view direction rounded to one of four axes.
constexpr float kQuarterTurnsPerRadian = 0.63661975f;

float component(const Vector& v, int axis) { return v[axis]; }

void setComponent(Vector& v, int axis, float value) {
    if (axis == 0)
        v.x = value;
    else if (axis == 1)
        v.y = value;
    else
        v.z = value;
}

Vector unit(int axis, float length) {
    Vector v{};
    setComponent(v, axis, length);
    return v;
}

int snapCoordinate(float coordinate, float gridSize) {
    const double g = std::floor(double(coordinate) / double(gridSize) + 0.5);
    if (!(g > -kMaxGridCoordinate)) return -kMaxGridCoordinate;  // NaN lands here too
    if (g > kMaxGridCoordinate) return kMaxGridCoordinate;
    return int(g);
}

bool isZero(const Vector& v) { return v.x == 0.0f && v.y == 0.0f && v.z == 0.0f; }

}  // namespace

Editor::Editor(EditorHost& host, Console& console)
    : m_host(host), m_console(console), m_log(&std::cerr) {
    World::updatePolygon(m_template);  // texture "debug.bmp", the default scales
}

// --- Grid ---

void Editor::recomputeGridPoint() {
    m_gridPoint = {float(m_grid[0]) * m_gridSize, float(m_grid[1]) * m_gridSize,
                   float(m_grid[2]) * m_gridSize};
}

void Editor::setGridPoint(const Vector& point) {
    for (int axis = 0; axis < 3; ++axis) m_grid[axis] = snapCoordinate(point[axis], m_gridSize);
    recomputeGridPoint();
}

void Editor::setParameter(int which, int intValue, float floatValue) {
    if (which == kGridSize) {
        if (!(floatValue > 0.0f)) floatValue = kDefaultGridSize;  // negative, zero or NaN
        m_gridSize = std::clamp(floatValue, kMinGridSize, kMaxGridSize);
        setGridPoint(m_gridPoint);
    } else if (which == kMode) {
        if (intValue < kCreate || intValue > kVertex) return;
        if (m_mode == kVertex && intValue != kVertex && m_moving) endMove();
        m_mode = Mode(intValue);
    }
}

// --- Update ---

void Editor::update() {
    dropStale();
    int polygon = -1;
    Vector point{};
    m_pickValid = m_host.pick(m_eye, m_direction, polygon, point);
    m_pickedPolygon = m_pickValid ? polygon : -1;
    m_pickedPoint = point;
    m_pickedVertex = -1;
    if (m_pickValid) {
        float nearest = 0.0f;
        const int count = m_host.vertexCount(polygon);
        for (int v = 0; v < count; ++v) {
            const Vector d = m_host.getVertex(polygon, v) - point;
            const float squared = dot(d, d);
            if (m_pickedVertex < 0 || squared < nearest) {
                nearest = squared;
                m_pickedVertex = v;
            }
        }
        if (m_pickedVertex < 0) m_pickValid = false;  // a polygon without vertices
    }

    const float along = component(m_direction, m_axis);
    if (along > 0.0f) m_step = 1;
    if (along < 0.0f) m_step = -1;
    // The cursor slides in its plane to where the view ray crosses it, when that is ahead.
    if (along != 0.0f) {
        const float ahead = component(m_gridPoint, m_axis) - component(m_eye, m_axis);
        if ((along > 0.0f && ahead > 0.0f) || (along < 0.0f && ahead < 0.0f))
            setGridPoint(m_eye + m_direction * (ahead / along));
    }

    if (m_moving && (m_gridPoint.x != m_moveLast.x || m_gridPoint.y != m_moveLast.y ||
                     m_gridPoint.z != m_moveLast.z)) {
        *m_log << "updating vert move" << std::endl;
        moveSelectedVertices(m_gridPoint - m_moveLast);
        m_moveLast = m_gridPoint;
    }
}

// --- Buttons ---

void Editor::button(int number, bool pressed) {
    if (number < 0 || number >= kButtonCount) return;
    dropStale();
    if (number == kAllGrids) {
        m_allGrids = pressed;
    } else if (pressed) {
        if (number == kPush || number == kPull || number == kNext || number == kHome)
            gridButton(number);
        else if (m_mode == kCreate)
            createButton(number);
        else if (m_mode == kModify)
            modifyButton(number);
        else
            vertexButton(number);
    }
    m_buttons[size_t(number)] = pressed;
}

void Editor::gridButton(int number) {
    switch (number) {
    case kPush:
        m_grid[size_t(m_axis)] =
            std::clamp(m_grid[size_t(m_axis)] + m_step, -kMaxGridCoordinate, kMaxGridCoordinate);
        recomputeGridPoint();
        break;
    case kPull:
        *m_log << m_grid[0] << " " << m_grid[1] << " " << m_grid[2];
        m_grid[size_t(m_axis)] =
            std::clamp(m_grid[size_t(m_axis)] - m_step, -kMaxGridCoordinate, kMaxGridCoordinate);
        recomputeGridPoint();
        *m_log << " " << m_grid[0] << " " << m_grid[1] << " " << m_grid[2] << std::endl;
        break;
    case kNext:
        m_axis = (m_axis + 1) % 3;
        break;
    case kHome:
        chooseHomeAxis();
        setGridPoint(m_eye + unit(m_axis, float(m_step) * m_gridSize));
        break;
    default:
        break;
    }
}

// Above or below 45 degrees the cursor works on the y axis; otherwise on the horizontal axis
// closest to the view, in the direction the view looks along it.
void Editor::chooseHomeAxis() {
    const Vector& d = m_direction;
    const float elevation = std::atan2(d.y, std::sqrt(d.x * d.x + d.z * d.z));
    if (elevation > kSteepViewElevation) {
        m_axis = 1;
        m_step = 1;
        return;
    }
    if (elevation < -kSteepViewElevation) {
        m_axis = 1;
        m_step = -1;
        return;
    }
    const int quadrant = int(std::floor(std::atan2(d.x, d.z) * kQuarterTurnsPerRadian + 0.5f)) & 3;
    m_axis = (quadrant & 1) ? 0 : 2;
    m_step = quadrant < 2 ? 1 : -1;
}

void Editor::createButton(int number) {
    if (number == kFire1) {
        m_placed.push_back(m_gridPoint);
        *m_log << "placed vertex at " << m_gridPoint.x << " " << m_gridPoint.y << " "
               << m_gridPoint.z << std::endl;
    } else if (number == kFire2) {
        if (m_placed.size() < 3) return;
        const int polygon = m_host.newPolygon(m_template);
        for (const Vector& point : m_placed) m_host.addVertex(polygon, point);
        m_placed.clear();
    } else if (number == kFire3) {
        if (!m_placed.empty()) m_placed.pop_back();
    }
}

void Editor::modifyButton(int number) {
    Vector by{};
    switch (number) {
    case kFire1:
        if (!m_pickValid) return;
        if (m_selected.erase(m_pickedPolygon)) {
            *m_log << "de-selected polygon " << m_pickedPolygon << std::endl;
        } else {
            m_selected.insert(m_pickedPolygon);
            *m_log << "selected polygon " << m_pickedPolygon << std::endl;
        }
        break;
    case kFire2:
        m_hidden.insert(m_selected.begin(), m_selected.end());
        m_selected.clear();
        break;
    case kFire3:
        m_selected.clear();
        m_hidden.clear();
        break;
    case kDelete:
        deleteSelectedPolygons();
        break;
    case kFlip:
        flipSelectedPolygons();
        break;
    case kUp:
    case kDown:
    case kLeft:
    case kRight:
    case kForward:
    case kBack:
        if (moveStep(number, by)) moveSelectedPolygons(by);
        break;
    default:
        break;
    }
}

void Editor::vertexButton(int number) {
    Vector by{};
    switch (number) {
    case kFire1: {
        // The selection holds still during a move, so that cancelling returns every vertex.
        if (!m_pickValid || m_moving) return;
        const VertexRef ref{m_pickedPolygon, m_pickedVertex};
        if (m_selectedVertices.erase(ref)) {
            *m_log << "de-selected vertex " << ref.second << " of polygon " << ref.first
                   << std::endl;
        } else {
            m_selectedVertices.insert(ref);
            *m_log << "selected vertex " << ref.second << " of polygon " << ref.first << std::endl;
        }
        break;
    }
    case kFire2:
        if (m_moving)
            endMove();
        else
            beginMove();
        break;
    case kFire3:
        if (m_moving)
            cancelMove();
        else
            m_selectedVertices.clear();
        break;
    case kDelete:
        deleteSelectedVertices();
        break;
    case kUp:
    case kDown:
    case kLeft:
    case kRight:
    case kForward:
    case kBack:
        if (moveStep(number, by)) moveSelectedVertices(by);
        break;
    default:
        break;
    }
}

// Up and down move straight along y; the others along the axis that dominates the view's
// direction (left and right: the horizontal direction across it).
bool Editor::moveStep(int number, Vector& by) const {
    if (number == kUp || number == kDown) {
        by = {0.0f, number == kUp ? m_gridSize : -m_gridSize, 0.0f};
        return true;
    }
    const Vector& d = m_direction;
    Vector v{};
    if (number == kLeft)
        v = {d.z, 0.0f, -d.x};
    else if (number == kRight)
        v = {-d.z, 0.0f, d.x};
    else if (number == kForward)
        v = d;
    else
        v = -d;
    int best = 0;
    for (int axis = 1; axis < 3; ++axis)
        if (std::fabs(v[axis]) > std::fabs(v[best])) best = axis;
    const float largest = std::fabs(v[best]);
    if (!(largest > 0.0f)) return false;
    for (int axis = 0; axis < 3; ++axis)
        if (axis != best && std::fabs(v[axis]) == largest) return false;  // a diagonal view
    by = unit(best, v[best] > 0.0f ? m_gridSize : -m_gridSize);
    return true;
}

// --- Moving and deleting ---

void Editor::moveVertex(int polygon, int vertex, const Vector& by) {
    *m_log << "moving poly " << polygon << " vert " << vertex << std::endl;
    m_host.setVertex(polygon, vertex, m_host.getVertex(polygon, vertex) + by);
}

void Editor::moveSelectedVertices(const Vector& by) {
    if (isZero(by)) return;
    for (const VertexRef& ref : m_selectedVertices) moveVertex(ref.first, ref.second, by);
}

void Editor::moveSelectedPolygons(const Vector& by) {
    for (const int polygon : m_selected) {
        const int count = m_host.vertexCount(polygon);
        for (int v = 0; v < count; ++v) moveVertex(polygon, v, by);
    }
}

void Editor::beginMove() {
    *m_log << "beginning vert move" << std::endl;
    m_moveStart = m_moveLast = m_gridPoint;
    m_moving = true;
}

void Editor::endMove() {
    *m_log << "ending vert move" << std::endl;
    moveSelectedVertices(m_gridPoint - m_moveLast);
    m_moveLast = m_gridPoint;
    m_moving = false;
}

// The vertices went by move last - move start so far; they go back by the opposite.
void Editor::cancelMove() {
    *m_log << "cancelling vert move" << std::endl;
    moveSelectedVertices(m_moveStart - m_moveLast);
    m_moving = false;
}

void Editor::flipSelectedPolygons() {
    const std::set<int> flipping = m_selected;
    for (const int polygon : flipping) {
        const int count = m_host.vertexCount(polygon);
        std::vector<Vector> points;
        for (int v = 0; v < count; ++v) points.push_back(m_host.getVertex(polygon, v));
        for (int v = 0; v < count; ++v) m_host.setVertex(polygon, v, points[size_t(count - 1 - v)]);
        m_selected.erase(polygon);
    }
}

void Editor::deleteSelectedPolygons() {
    const std::set<int> removed = m_selected;
    if (!removed.empty()) m_host.deletePolygons(removed);
    m_selected.clear();
    m_hidden.clear();
    renumber(removed);
}

void Editor::deleteSelectedVertices() {
    // The host removes a polygon once it would keep fewer than 3 vertices; the editor works out
    // which ones go, to renumber what it still holds.
    std::map<int, int> perPolygon;
    for (const VertexRef& ref : m_selectedVertices) ++perPolygon[ref.first];
    std::set<int> removed;
    for (const auto& [polygon, count] : perPolygon)
        if (m_host.vertexCount(polygon) - count < 3) removed.insert(polygon);
    if (!m_selectedVertices.empty()) m_host.deleteVertices(m_selectedVertices);
    m_selectedVertices.clear();
    m_moving = false;
    renumber(removed);
}

void Editor::renumber(const std::set<int>& removed) {
    m_pickValid = false;  // the next update picks again
    m_pickedPolygon = m_pickedVertex = -1;
    if (removed.empty()) return;
    const auto newNumber = [&removed](int polygon) {
        return polygon - int(std::distance(removed.begin(), removed.lower_bound(polygon)));
    };
    const auto renumberSet = [&](std::set<int>& numbers) {
        std::set<int> kept;
        for (const int polygon : numbers)
            if (!removed.count(polygon)) kept.insert(newNumber(polygon));
        numbers = std::move(kept);
    };
    renumberSet(m_selected);
    renumberSet(m_hidden);
    std::set<VertexRef> kept;
    for (const VertexRef& ref : m_selectedVertices)
        if (!removed.count(ref.first)) kept.insert({newNumber(ref.first), ref.second});
    m_selectedVertices = std::move(kept);
}

void Editor::dropStale() {
    const int count = m_host.polygonCount();
    std::erase_if(m_selected, [count](int p) { return p < 0 || p >= count; });
    std::erase_if(m_hidden, [count](int p) { return p < 0 || p >= count; });
    std::erase_if(m_selectedVertices, [this, count](const VertexRef& ref) {
        return ref.first < 0 || ref.first >= count || ref.second < 0 ||
               ref.second >= m_host.vertexCount(ref.first);
    });
    if (m_pickValid &&
        (m_pickedPolygon >= count || m_pickedVertex >= m_host.vertexCount(m_pickedPolygon))) {
        m_pickValid = false;
        m_pickedPolygon = m_pickedVertex = -1;
    }
}

// --- What the world drawing asks ---

bool Editor::isHidden(int polygon) const { return m_hidden.count(polygon) != 0; }

bool Editor::isHighlighted(int polygon) const {
    if (isHidden(polygon)) return true;
    if (m_mode != kModify) return false;
    return m_selected.count(polygon) != 0 || (m_pickValid && polygon == m_pickedPolygon);
}

EditorColour Editor::highlightColour(int polygon) const {
    return {0.0f, m_selected.count(polygon) ? 1.0f : 0.0f,
            m_pickValid && polygon == m_pickedPolygon ? 1.0f : 0.0f};
}

// --- Overlay ---

void Editor::draw() {
    dropStale();
    const float marker = std::clamp(m_gridSize * 0.05f, 4.0f, 64.0f);
    const EditorColour axisColours[3] = {{1, 0, 0}, {0, 1, 0}, {0.3f, 0.3f, 1}};
    // The cursor, with a line along the axis push and pull move it on.
    m_host.drawSphere({1, 1, 1}, m_gridPoint, marker * 2.0f);
    m_host.drawLine(axisColours[m_axis], m_gridPoint - unit(m_axis, m_gridSize),
                    m_gridPoint + unit(m_axis, m_gridSize));
    if (m_allGrids) {
        // The grid plane through the cursor, 10 cells each way.
        const int u = (m_axis + 1) % 3, w = (m_axis + 2) % 3;
        const float reach = 10.0f * m_gridSize;
        for (int i = -10; i <= 10; ++i) {
            const float offset = float(i) * m_gridSize;
            m_host.drawLine({0.4f, 0.4f, 0.4f}, m_gridPoint + unit(u, offset) - unit(w, reach),
                            m_gridPoint + unit(u, offset) + unit(w, reach));
            m_host.drawLine({0.4f, 0.4f, 0.4f}, m_gridPoint + unit(w, offset) - unit(u, reach),
                            m_gridPoint + unit(w, offset) + unit(u, reach));
        }
    }
    // The polygon being placed, closed by a line to the cursor.
    for (size_t i = 0; i < m_placed.size(); ++i) {
        m_host.drawSphere({1, 1, 0}, m_placed[i], marker);
        const Vector& next = i + 1 < m_placed.size() ? m_placed[i + 1] : m_gridPoint;
        m_host.drawLine({1, 1, 0}, m_placed[i], next);
    }
    for (const VertexRef& ref : m_selectedVertices)
        m_host.drawSphere({1, 0, 1}, m_host.getVertex(ref.first, ref.second), marker);
    if (m_mode == kVertex && m_pickValid)
        m_host.drawSphere({0, 1, 1}, m_host.getVertex(m_pickedPolygon, m_pickedVertex),
                          marker * 1.5f);
}

}  // namespace va
