// Draws every entity of the held game state in one frame's 3D pass, after the world: player
// balls with their eyes, rail trails, lightning beams, rockets, explosions and items, with the
// particles of the effects batched and drawn last. The scene renderer owns one and calls draw
// with the frame's view; nothing in the state is changed.
#pragma once

#include "render/effect_settings.h"
#include "render/particle_batch.h"
#include "render/scene_view.h"
#include "render/solid_shapes.h"

#include <cstddef>

namespace va {

struct EffectFrame;

class EntityRenderer {
public:
    EntityRenderer() = default;
    EntityRenderer(const EntityRenderer&) = delete;
    EntityRenderer& operator=(const EntityRenderer&) = delete;

    // Needs a current GL context with the scene's camera set (the same one for every call and
    // for the destruction).
    SceneReadouts draw(const SceneView& view);

    // The particles the last draw emitted.
    size_t lastParticleCount() const { return m_particles.count(); }

private:
    void drawSlot(const SceneView& view, int slot, const EffectFrame& frame);

    ParticleBatch m_particles;
    SolidShapes m_shapes;
};

}  // namespace va
