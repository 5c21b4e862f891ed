#include "render/scene_renderer.h"

#include "console/var_store.h"

namespace va {

void SceneRenderer::draw(const SceneView& view, uint64_t worldGeneration) {
    if (!view.world || !view.state || !view.vars) return;
    if (worldGeneration != m_generation || !m_textures) {
        m_textures = std::make_unique<TextureCache>(m_folders);  // the old world's go with it
        m_world.invalidate();
        m_generation = worldGeneration;
    }
    m_world.draw(*view.world, *m_textures, view.vars->getInt("notex") != 0,
                 view.vars->getInt("nolight") != 0);
    m_entities.draw(view);
}

}  // namespace va
