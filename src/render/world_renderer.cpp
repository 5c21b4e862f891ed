// The buffer's functions are OpenGL 1.5, which Mesa's libGL exports: declared here, before the
// first header that includes GL's.
#define GL_GLEXT_PROTOTYPES
#include "render/world_renderer.h"

#include "console/number_text.h"
#include "game/random.h"
#include "render/texture_cache.h"
#include "world/world.h"

#include <GL/gl.h>

#include <algorithm>
#include <cmath>
#include <iostream>
#include <map>

namespace va {
namespace {

const std::string kDebugTexture = "debug.bmp";

// The texture the polygon is drawn with until the next compile, "" for none. A missing name
// is replaced for good, so the next compile loads "debug.bmp" instead and a failing file is
// reported once per polygon.
std::string resolveTexture(Polygon& polygon, TextureCache& textures) {
    if (textures.isLoaded(polygon.texname)) return polygon.texname;
    if (polygon.texname.empty()) {
        polygon.texname = kDebugTexture;
        return "";
    }
    if (textures.load(polygon.texname, polygon.texname, false)) return polygon.texname;
    std::cerr << "couldn't load texture '" << polygon.texname << "':" << textures.errorText()
              << '\n';
    textures.clearError();
    polygon.texname = kDebugTexture;
    return "";
}

}  // namespace

WorldRenderer::~WorldRenderer() { deleteBuffer(); }

void WorldRenderer::draw(World& world, TextureCache& textures, bool notex, bool nolight) {
    glShadeModel(GL_SMOOTH);
    glHint(GL_PERSPECTIVE_CORRECTION_HINT, GL_NICEST);
    if (!upToDate(world, textures, notex, nolight)) compile(world, textures, notex, nolight);
    if (m_drawn.empty()) return;
    orderRuns();
    glPushClientAttrib(GL_CLIENT_VERTEX_ARRAY_BIT);
    if (m_buffer != 0) glBindBuffer(GL_ARRAY_BUFFER, m_buffer);
    glInterleavedArrays(GL_T2F_C4F_N3F_V3F, sizeof(DrawVertex),
                        m_buffer != 0 ? nullptr : m_vertices.data());
    for (const Run& run : m_runs) {
        bindGroup(run.group, textures);
        glDrawElements(GL_TRIANGLES, GLsizei(run.count), GL_UNSIGNED_INT,
                       m_indices.data() + run.first);
    }
    if (m_buffer != 0) glBindBuffer(GL_ARRAY_BUFFER, 0);
    glPopClientAttrib();
    glDisable(GL_TEXTURE_2D);
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);  // a colour array leaves the current colour undefined
}

void WorldRenderer::bindGroup(uint32_t group, TextureCache& textures) const {
    const std::string& texture = m_groupTextures[group];
    if (texture.empty()) {
        glDisable(GL_TEXTURE_2D);
    } else if (textures.bind(texture)) {
        glEnable(GL_TEXTURE_2D);
    } else {
        textures.clearError();
        glDisable(GL_TEXTURE_2D);
    }
}

// This frame's drawing order: each polygon's depth is that of its nearest corner in front of
// the eye (eye space looks along -z).
void WorldRenderer::orderRuns() {
    GLfloat m[16];
    glGetFloatv(GL_MODELVIEW_MATRIX, m);
    for (size_t i = 0; i < m_drawn.size(); ++i) {
        float nearest = INFINITY;
        for (uint32_t v = m_firstVertex[i]; v < m_firstVertex[i + 1]; ++v) {
            const float* p = m_vertices[v].position;
            nearest = std::min(nearest, -(m[2] * p[0] + m[6] * p[1] + m[10] * p[2] + m[14]));
        }
        m_drawn[i].depth = nearest;
    }
    m_indices.clear();
    m_runs.clear();
    for (const uint32_t polygon : m_frontToBack.order(m_drawn)) {
        const uint32_t group = m_drawn[polygon].group;
        if (m_runs.empty() || m_runs.back().group != group)
            m_runs.push_back({group, m_indices.size(), 0});
        for (uint32_t v = m_firstVertex[polygon]; v < m_firstVertex[polygon + 1]; ++v)
            m_indices.push_back(v);
        m_runs.back().count = m_indices.size() - m_runs.back().first;
    }
}

// Called every frame: one pass over small per-polygon records, far cheaper than drawing them,
// so the editor's selection and hiding need no explicit invalidate.
bool WorldRenderer::upToDate(const World& world, const TextureCache& textures, bool notex,
                             bool nolight) const {
    if (!m_valid || m_world != &world || m_textures != &textures || m_notex != notex ||
        m_nolight != nolight) {
        return false;
    }
    const auto& polygons = world.polygons();
    const auto& flats = world.flatColours();
    if (polygons.size() != m_keys.size()) return false;
    for (size_t i = 0; i < polygons.size(); ++i) {
        const Polygon& polygon = polygons[i];
        const PolygonKey& key = m_keys[i];
        if (polygon.visible != key.visible || polygon.highlighted != key.highlighted ||
            polygon.vertices.size() != key.vertexCount || polygon.texname != key.texname) {
            return false;
        }
        for (int c = 0; c < 3; ++c) {
            if (polygon.highlightColour[c] != key.highlight[c]) return false;
        }
        const FlatColour flat = i < flats.size() ? flats[i] : FlatColour{};
        if (flat.r != key.flat[0] || flat.g != key.flat[1] || flat.b != key.flat[2]) return false;
    }
    return true;
}

void WorldRenderer::compile(World& world, TextureCache& textures, bool notex, bool nolight) {
    deleteBuffer();
    m_groupTextures.clear();
    m_vertices.clear();
    m_firstVertex.clear();
    m_drawn.clear();
    m_valid = true;
    m_world = &world;
    m_textures = &textures;
    m_notex = notex;
    m_nolight = nolight;

    auto& polygons = world.polygons();
    const auto& flats = world.flatColours();
    // Keys are taken before any name is replaced: the new name differs, so the next frame
    // compiles again and draws "debug.bmp".
    m_keys.clear();
    m_keys.reserve(polygons.size());
    for (size_t i = 0; i < polygons.size(); ++i) {
        const Polygon& polygon = polygons[i];
        const FlatColour flat = i < flats.size() ? flats[i] : FlatColour{};
        m_keys.push_back(
            {polygon.texname,
             {polygon.highlightColour[0], polygon.highlightColour[1], polygon.highlightColour[2]},
             {flat.r, flat.g, flat.b},
             polygon.vertices.size(),
             polygon.visible,
             polygon.highlighted});
    }

    // Every texture is loaded before anything is compiled; a load may bind textures itself.
    std::map<std::string, std::vector<size_t>> byTexture;
    for (size_t i = 0; i < polygons.size(); ++i) {
        Polygon& polygon = polygons[i];
        if (!polygon.visible) continue;
        const std::string texture = notex ? "" : resolveTexture(polygon, textures);
        byTexture[texture].push_back(i);
    }

    std::vector<size_t> drawnPolygons;  // by drawn polygon: its index in the world
    for (auto& [texture, members] : byTexture) {
        m_groupTextures.push_back(texture);
        for (const size_t index : members) {
            if (polygons[index].vertices.size() < 3) continue;
            m_drawn.push_back({uint32_t(m_groupTextures.size() - 1), 0, 0.0f});
            m_firstVertex.push_back(uint32_t(m_vertices.size()));
            appendPolygon(world, index);
            drawnPolygons.push_back(index);
        }
    }
    m_firstVertex.push_back(uint32_t(m_vertices.size()));
    clusterTies(world, drawnPolygons);
    if (m_vertices.empty()) return;
    glGenBuffers(1, &m_buffer);
    if (m_buffer == 0) return;  // drawn from memory
    glBindBuffer(GL_ARRAY_BUFFER, m_buffer);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(m_vertices.size() * sizeof(DrawVertex)),
                 m_vertices.data(), GL_STATIC_DRAW);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
}

// The polygon as triangles fanned around its first vertex, the triangles a GL_POLYGON of a
// convex polygon is drawn as, in the colour the switches choose: the highlight colour, the flat
// map colour (notex), white (nolight) or the vertex colours.
void WorldRenderer::appendPolygon(const World& world, size_t index) {
    // The layout GL_T2F_C4F_N3F_V3F names, with no padding.
    static_assert(offsetof(DrawVertex, s) == 0 && offsetof(DrawVertex, t) == 4);
    static_assert(offsetof(DrawVertex, colour) == 8 && offsetof(DrawVertex, normal) == 24);
    static_assert(offsetof(DrawVertex, position) == 36 && sizeof(DrawVertex) == 48);
    const Polygon& polygon = world.polygons()[index];
    const auto& flats = world.flatColours();
    float colour[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    if (polygon.highlighted) {
        std::copy(polygon.highlightColour, polygon.highlightColour + 3, colour);
    } else if (m_notex) {
        const FlatColour flat = index < flats.size() ? flats[index] : FlatColour{};
        colour[0] = flat.r, colour[1] = flat.g, colour[2] = flat.b;
    }
    const bool vertexColours = !m_notex && !m_nolight && !polygon.highlighted;
    const auto append = [&](const Vertex& vertex) {
        DrawVertex drawn{vertex.s,
                         vertex.t,
                         {},
                         {polygon.n.x, polygon.n.y, polygon.n.z},
                         {vertex.position.x, vertex.position.y, vertex.position.z}};
        const float* source = vertexColours ? vertex.colour : colour;
        std::copy(source, source + 4, drawn.colour);
        m_vertices.push_back(drawn);
    };
    const auto& vertices = polygon.vertices;
    for (size_t k = 1; k + 1 < vertices.size(); ++k) {
        append(vertices[0]);
        append(vertices[k]);
        append(vertices[k + 1]);
    }
}

// Polygons without a usable plane tie with nobody; a world whose ties take too long to work out
// is drawn in the map's order.
void WorldRenderer::clusterTies(const World& world, const std::vector<size_t>& drawnPolygons) {
    std::vector<PlaneBox> planes;
    for (const size_t index : drawnPolygons) {
        const Polygon& p = world.polygons()[index];
        planes.push_back({{p.valid ? p.n.x : NAN, p.n.y, p.n.z},
                          p.d,
                          {p.min.x, p.min.y, p.min.z},
                          {p.max.x, p.max.y, p.max.z}});
    }
    std::vector<uint32_t> clusters;
    if (!tieClusters(planes, clusters)) clusters.assign(planes.size(), 0);  // the map's order
    for (size_t i = 0; i < m_drawn.size(); ++i) m_drawn[i].cluster = clusters[i];
}

void WorldRenderer::deleteBuffer() {
    if (m_buffer != 0) glDeleteBuffers(1, &m_buffer);
    m_buffer = 0;
}

void recomputeMapColours(World& world, const std::string& vidMapColours) {
    float numbers[6] = {0, 0, 0, 0, 0, 0};
    parseNumbers(vidMapColours.c_str(), numbers, 6);
    auto& flats = world.flatColours();
    flats.resize(world.polygons().size());
    const auto channel = [&numbers](int c) {
        return numbers[c] + numbers[3 + c] * float(va::rand()) / float(kRandMax);
    };
    for (FlatColour& flat : flats) {
        flat.r = channel(0);
        flat.g = channel(1);
        flat.b = channel(2);
    }
}

}  // namespace va
