// The weapon effects of the held state: rail trails, lightning beams, rockets and explosions.
// Each drawer reads one entity and the frame; its particles go into the frame's batch, its
// solid parts (rocket spheres, the beam's core line) are drawn at once.
#pragma once

#include "game/game_state.h"
#include "render/effect_settings.h"
#include "render/particle_batch.h"
#include "render/scene_view.h"
#include "render/solid_shapes.h"

namespace va {

struct EffectFrame {
    const SceneView& view;
    const EffectSettings& settings;
    ParticleBatch& particles;
    float playerRadius;
    const SolidShapes& shapes;
    SceneReadouts& readouts;
};

void drawRailTrail(const EffectFrame& frame, const TraceEnt& trail);
void drawBeam(const EffectFrame& frame, const TraceEnt& beam);
void drawRocket(const EffectFrame& frame, const RocketEnt& rocket);
void drawExplosion(const EffectFrame& frame, const ExplosionEnt& explosion);

}  // namespace va
