// The 3D pass of a client frame: the world's polygons, then every entity and effect, drawn from
// the SceneView the client fills. Owns what lives on the GL side for one loaded world: the
// texture cache and the compiled world geometry. Made at the first frame that draws, so a client
// without a window never touches GL.
#pragma once

#include "render/entity_renderer.h"
#include "render/scene_view.h"
#include "render/texture_cache.h"
#include "render/world_renderer.h"

#include <cstdint>
#include <memory>
#include <utility>

namespace va {

class SceneRenderer {
public:
    // Textures are read from the game folders (none: the working directory).
    explicit SceneRenderer(GameFolders folders = {}) : m_folders(std::move(folders)) {}
    // worldGeneration changes whenever another world was loaded: its textures and geometry are
    // then made anew.
    SceneReadouts draw(const SceneView& view, uint64_t worldGeneration);
    // The editor moved polygons: the geometry is compiled again.
    void invalidateWorld() { m_world.invalidate(); }

private:
    GameFolders m_folders;
    std::unique_ptr<TextureCache> m_textures;
    uint64_t m_generation = ~uint64_t(0);
    WorldRenderer m_world;
    EntityRenderer m_entities;
};

}  // namespace va
