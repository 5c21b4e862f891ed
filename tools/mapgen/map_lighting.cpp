/*
 * Lights a built world in two passes. The first pass bakes a throwaway probe world in which every
 * polygon is cut by splitOnGrid, to measure how much the light varies across each polygon. The
 * second pass keeps the pieces only for polygons whose spread exceeds kLightSpread, keeps the rest
 * whole, and bakes again. setPolygons is called whenever the polygon list changes, so the flat
 * colours and the index always match the list.
 */
#include "mapgen/map_lighting.h"

#include "editor/lighting.h"
#include "mapgen/grid_split.h"

#include <algorithm>

namespace va {
namespace {

void bake(World& world, std::span<const PointLight> lights) {
    // Clamping comes last, so both the point lights and the ambient light are included before
    // colours are limited to [0, 1].
    resetLights(world);
    for (const PointLight& light : lights) bakePointLight(world, light.position, light.intensity);
    addAmbientLight(world, kAmbientLight);
    clampLights(world, 0.0f, 1.0f);
}

// How much the light differs between the vertices of the pieces.
float spread(std::span<const Polygon> pieces) {
    // The starting values are the ends of the clamped range. Brightnesses of 0.3 and 0.45 give a
    // spread of 0.15, which is above 0.1, so the polygon is cut.
    float lo = 1.0f, hi = 0.0f;
    for (const Polygon& piece : pieces) {
        for (const Vertex& v : piece.vertices) {
            lo = std::min(lo, brightness(v));
            hi = std::max(hi, brightness(v));
        }
    }
    return hi - lo;
}

void setPolygons(World& world, std::vector<Polygon> polygons) {
    world.polygons() = std::move(polygons);
    world.flatColours().assign(world.polygons().size(), FlatColour{});
    world.buildIndex();
}

}  // namespace

float brightness(const Vertex& vertex) {
    return (vertex.colour[0] + vertex.colour[1] + vertex.colour[2]) / 3.0f;
}

void lightWorld(World& world, std::span<const PointLight> lights) {
    // A probe: every large polygon cut, lit, shows where the light varies.
    std::vector<size_t> pieceCounts;
    std::vector<Polygon> allPieces;
    for (const Polygon& polygon : world.polygons()) {
        std::vector<Polygon> pieces = splitOnGrid(polygon, kLightCell);
        pieceCounts.push_back(pieces.size());
        for (Polygon& piece : pieces) allPieces.push_back(std::move(piece));
    }
    World probe;
    setPolygons(probe, std::move(allPieces));
    bake(probe, lights);

    std::vector<Polygon> chosen;
    size_t first = 0;
    for (size_t i = 0; i < pieceCounts.size(); ++i) {
        // Each polygon's pieces are contiguous in the probe because they were appended in polygon
        // order. first walks through them using pieceCounts.
        const std::span<const Polygon> pieces(probe.polygons().data() + first, pieceCounts[i]);
        if (pieces.size() > 1 && spread(pieces) > kLightSpread)
            chosen.insert(chosen.end(), pieces.begin(), pieces.end());
        else
            chosen.push_back(world.polygons()[i]);
        first += pieceCounts[i];
    }
    setPolygons(world, std::move(chosen));
    bake(world, lights);
}

}  // namespace va
