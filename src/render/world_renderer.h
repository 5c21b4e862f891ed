// The world's polygons, drawn by the client's 3D pass right after the camera: textured in white
// or in their flat map colours, with their vertex colours unless a switch is on, the editor's
// selection in its highlight colour. The world is static between edits, so the polygons are
// compiled once into one vertex buffer of triangles; each frame draws them front to back (see
// draw_order.h) in a few runs of one texture each. Needs the current GL context the buffer was
// made in (destruction too).
#pragma once

#include "render/draw_order.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace va {

class TextureCache;
class World;

class WorldRenderer {
public:
    WorldRenderer() = default;
    ~WorldRenderer();
    WorldRenderer(const WorldRenderer&) = delete;
    WorldRenderer& operator=(const WorldRenderer&) = delete;

    // Draws every visible polygon; notex draws flat colours without textures or vertex colours,
    // nolight draws without vertex colours. Compiles again first when invalidated, or when the
    // world, the cache, the switches, the number of polygons or of their vertices, a visible or
    // highlighted flag, a highlight colour, a texture name or a flat colour changed since the
    // last compile. Every texture is looked up while compiling: an empty name becomes
    // "debug.bmp", a file that fails to load is reported on standard error and its polygon
    // then names "debug.bmp"; either is drawn untextured until the next compile, which the new
    // name brings on the next frame.
    void draw(World& world, TextureCache& textures, bool notex, bool nolight);

    // Vertex positions, texture coordinates, vertex colours or normals changed (the editor):
    // the next draw compiles again.
    void invalidate() { m_valid = false; }

private:
    // What a compile depends on beyond the geometry, per polygon.
    struct PolygonKey {
        std::string texname;
        float highlight[3];
        float flat[3];
        size_t vertexCount;
        uint8_t visible, highlighted;
        bool operator==(const PolygonKey&) const = default;
    };
    // One vertex as the buffer holds it: GL_T2F_C4F_N3F_V3F, as glInterleavedArrays reads it.
    struct DrawVertex {
        float s, t;
        float colour[4];
        float normal[3];
        float position[3];
    };
    // Polygons of one texture in a row of the drawing order, as one draw.
    struct Run {
        uint32_t group;
        size_t first, count;  // in m_indices
    };

    bool upToDate(const World& world, const TextureCache& textures, bool notex, bool nolight) const;
    void compile(World& world, TextureCache& textures, bool notex, bool nolight);
    void appendPolygon(const World& world, size_t index);
    void clusterTies(const World& world, const std::vector<size_t>& polygons);
    void orderRuns();
    void bindGroup(uint32_t group, TextureCache& textures) const;
    void deleteBuffer();

    bool m_valid = false;
    const World* m_world = nullptr;
    const TextureCache* m_textures = nullptr;
    bool m_notex = false, m_nolight = false;
    std::vector<PolygonKey> m_keys;
    std::vector<std::string> m_groupTextures;  // by group: the texture, "" for none
    std::vector<DrawVertex> m_vertices;        // every drawn polygon's triangles
    std::vector<uint32_t> m_firstVertex;       // by drawn polygon, and one more: where they start
    std::vector<DrawnPolygon> m_drawn;  // in the map's drawing order: by texture name, then map
    unsigned int m_buffer = 0;          // m_vertices in GL; 0: drawn from memory
    FrontToBack m_frontToBack;
    std::vector<uint32_t> m_indices;  // this frame's triangles, run after run
    std::vector<Run> m_runs;
};

// The flat polygon colours from vid_mapcolors ("base r g b, range r g b"): for every polygon and
// channel (r, g, b in turn) base + range * r / 32767, r drawn from the game's generator. Numbers
// missing from the text count as 0. Makes one colour per polygon.
void recomputeMapColours(World& world, const std::string& vidMapColours);

}  // namespace va
