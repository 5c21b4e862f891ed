#include "render/world_renderer.h"

#include "console/number_text.h"
#include "game/random.h"
#include "render/texture_cache.h"
#include "world/world.h"

#include <GL/gl.h>

#include <iostream>
#include <map>

namespace va {
namespace {

const std::string kDebugTexture = "debug.bmp";
const float kWhite[4] = {1.0f, 1.0f, 1.0f, 1.0f};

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

WorldRenderer::~WorldRenderer() { deleteLists(); }

void WorldRenderer::draw(World& world, TextureCache& textures, bool notex, bool nolight) {
    glShadeModel(GL_SMOOTH);
    glHint(GL_PERSPECTIVE_CORRECTION_HINT, GL_NICEST);
    if (!upToDate(world, textures, notex, nolight)) compile(world, textures, notex, nolight);
    for (const Group& group : m_groups) {
        if (group.texture.empty()) {
            glDisable(GL_TEXTURE_2D);
        } else if (textures.bind(group.texture)) {
            glEnable(GL_TEXTURE_2D);
        } else {
            textures.clearError();
            glDisable(GL_TEXTURE_2D);
        }
        if (group.list != 0) {
            glCallList(group.list);
        } else {
            emitGroup(world, group);
        }
    }
    glDisable(GL_TEXTURE_2D);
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
    deleteLists();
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

    for (auto& [texture, members] : byTexture) {
        Group group{texture, std::move(members), glGenLists(1)};
        if (group.list != 0) {
            glNewList(group.list, GL_COMPILE);
            emitGroup(world, group);
            glEndList();
        }
        m_groups.push_back(std::move(group));
    }
}

// One GL_TRIANGLES primitive for the whole group, each polygon as a fan around its first
// vertex: the same triangles a GL_POLYGON of a convex polygon is drawn as, without a begin and
// end per polygon.
void WorldRenderer::emitGroup(const World& world, const Group& group) const {
    const auto& polygons = world.polygons();
    const auto& flats = world.flatColours();
    glBegin(GL_TRIANGLES);
    for (const size_t index : group.polygons) {
        if (index >= polygons.size()) continue;
        const Polygon& polygon = polygons[index];
        const auto& vertices = polygon.vertices;
        if (vertices.size() < 3) continue;
        const bool vertexColours = !m_notex && !m_nolight && !polygon.highlighted;
        if (polygon.highlighted) {
            glColor4f(polygon.highlightColour[0], polygon.highlightColour[1],
                      polygon.highlightColour[2], 1.0f);
        } else if (m_notex) {
            const FlatColour flat = index < flats.size() ? flats[index] : FlatColour{};
            glColor4f(flat.r, flat.g, flat.b, 1.0f);
        } else {
            glColor4fv(kWhite);
        }
        glNormal3f(polygon.n.x, polygon.n.y, polygon.n.z);
        const auto emit = [vertexColours](const Vertex& vertex) {
            if (vertexColours) glColor4fv(vertex.colour);
            glTexCoord2f(vertex.s, vertex.t);
            glVertex3f(vertex.position.x, vertex.position.y, vertex.position.z);
        };
        for (size_t k = 1; k + 1 < vertices.size(); ++k) {
            emit(vertices[0]);
            emit(vertices[k]);
            emit(vertices[k + 1]);
        }
    }
    glEnd();
}

void WorldRenderer::deleteLists() {
    for (const Group& group : m_groups) {
        if (group.list != 0) glDeleteLists(group.list, 1);
    }
    m_groups.clear();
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
