#include "fontgen/glyph_tessellator.h"

#include <GL/glu.h>

#include <array>
#include <cstdint>

namespace va {

namespace {

// Tessellator vertex data is the vertex index plus one: GLU takes a null pointer from the
// combine callback for "no vertex", so index 0 must not become one.
void* dataFor(size_t index) { return reinterpret_cast<void*>(uintptr_t(index + 1)); }
size_t indexOf(void* data) { return size_t(reinterpret_cast<uintptr_t>(data)) - 1; }

struct Tessellation {
    GlfSymbol& symbol;
    std::vector<size_t> corners;  // three per triangle, not yet cut to bytes
    bool failed = false;
};

Tessellation& tessellation(void* user) { return *static_cast<Tessellation*>(user); }

void GLAPIENTRY onVertex(void* data, void* user) {
    tessellation(user).corners.push_back(indexOf(data));
}

// Registering an edge-flag callback makes GLU emit separate triangles only (no fans or strips).
void GLAPIENTRY onEdgeFlag(GLboolean, void*) {}

void GLAPIENTRY onError(GLenum, void* user) { tessellation(user).failed = true; }

// Where contours cross or touch, GLU asks for a vertex at the meeting point: reuse a vertex
// that is already there, or add one after all contour points.
void GLAPIENTRY onCombine(GLdouble coords[3], void* [4], GLfloat[4], void** out, void* user) {
    std::vector<GlfVertex>& vertices = tessellation(user).symbol.vertices;
    const GlfVertex v{float(coords[0]), float(coords[1])};
    for (size_t i = 0; i < vertices.size(); ++i) {
        if (vertices[i].x == v.x && vertices[i].y == v.y) {
            *out = dataFor(i);
            return;
        }
    }
    vertices.push_back(v);
    *out = dataFor(vertices.size() - 1);
}

using Callback = void(GLAPIENTRY*)();

}  // namespace

bool tessellateGlyph(const std::vector<Contour>& contours, bool evenOdd, GlfSymbol& symbol) {
    symbol = GlfSymbol{};
    size_t points = 0;
    for (const Contour& contour : contours) points += contour.size();
    if (points > kGlfMaxElements || contours.size() > kGlfMaxElements) return false;
    std::vector<std::array<GLdouble, 3>> coords;
    for (const Contour& contour : contours) {
        for (const GlfVertex& v : contour) {
            symbol.vertices.push_back(v);
            coords.push_back({v.x, v.y, 0});
        }
        symbol.contourEnds.push_back(uint8_t(symbol.vertices.size() - 1));
    }

    GLUtesselator* tess = gluNewTess();
    if (!tess) return false;
    Tessellation result{symbol, {}, false};
    gluTessCallback(tess, GLU_TESS_VERTEX_DATA, reinterpret_cast<Callback>(onVertex));
    gluTessCallback(tess, GLU_TESS_EDGE_FLAG_DATA, reinterpret_cast<Callback>(onEdgeFlag));
    gluTessCallback(tess, GLU_TESS_ERROR_DATA, reinterpret_cast<Callback>(onError));
    gluTessCallback(tess, GLU_TESS_COMBINE_DATA, reinterpret_cast<Callback>(onCombine));
    gluTessProperty(tess, GLU_TESS_WINDING_RULE,
                    evenOdd ? GLU_TESS_WINDING_ODD : GLU_TESS_WINDING_NONZERO);
    gluTessNormal(tess, 0, 0, 1);
    gluTessBeginPolygon(tess, &result);
    size_t index = 0;
    for (const Contour& contour : contours) {
        gluTessBeginContour(tess);
        for (size_t i = 0; i < contour.size(); ++i, ++index)
            gluTessVertex(tess, coords[index].data(), dataFor(index));
        gluTessEndContour(tess);
    }
    gluTessEndPolygon(tess);
    gluDeleteTess(tess);

    if (result.failed || result.corners.size() % 3 != 0) return false;
    for (size_t i = 0; i < result.corners.size(); i += 3) {
        const size_t a = result.corners[i], b = result.corners[i + 1], c = result.corners[i + 2];
        if (a > 255 || b > 255 || c > 255) return false;
        symbol.facets.push_back({uint8_t(a), uint8_t(b), uint8_t(c)});
    }
    for (const GlfVertex& v : symbol.vertices) symbol.widenBox(v);
    return true;
}

}  // namespace va
