/*
 * Draws the world, then the entities. The texture cache is remade and the world geometry
 * invalidated whenever the generation changes or no cache exists yet.
 */
#include "render/scene_renderer.h"

namespace va {

SceneReadouts SceneRenderer::draw(const SceneView& view, uint64_t worldGeneration) {
    if (!view.world || !view.state) return {};
    if (worldGeneration != m_generation || !m_textures) {
        m_textures = std::make_unique<TextureCache>(m_folders);  // the old world's go with it
        m_world.invalidate();
        m_generation = worldGeneration;
    }
    m_world.draw(*view.world, *m_textures, view.noTextures, view.noLighting);
    return m_entities.draw(view);
}

}  // namespace va
