#include "render/entity_renderer.h"

#include "render/body_drawing.h"
#include "render/weapon_effects.h"

namespace va {

SceneReadouts EntityRenderer::draw(const SceneView& view) {
    SceneReadouts readouts;
    if (!view.state) return readouts;
    const GameState& state = *view.state;
    // Particles shrink with their distance from the followed player.
    Vec3 viewer = view.eye;
    if (view.followedSlot >= 0 && view.followedSlot < kMaxPlayers)
        viewer = state.ent[view.followedSlot].pl.pos;
    m_particles.begin(viewer);
    const float playerRadius = state.vars.g_player_radius;
    m_shapes.prepare(playerRadius);
    const EffectFrame frame{view, view.effects, m_particles, playerRadius, m_shapes, readouts};
    for (int slot = 0; slot < kMaxEntities; ++slot) drawSlot(view, slot, frame);
    m_particles.flush();
    return readouts;
}

void EntityRenderer::drawSlot(const SceneView& view, int slot, const EffectFrame& frame) {
    const gent_t& ent = view.state->ent[slot];
    // The camera sits inside the followed player's ball: only his dying ball is drawn.
    if (slot == view.followedSlot && !(ent.head.type == kEntPlayer && ent.pl.dead)) return;
    switch (ent.head.type) {
    case kEntPlayer:
        drawPlayer(frame, slot);
        break;
    case kEntRailTrail:
        drawRailTrail(frame, ent.tr);
        break;
    case kEntBeam:
        drawBeam(frame, ent.tr);
        break;
    case kEntRocket:
        drawRocket(frame, ent.rk);
        break;
    case kEntExplosion:
        drawExplosion(frame, ent.ex);
        break;
    case kEntItem:
        drawItem(frame, ent.it);
        break;
    default:
        break;  // events, triggers, spectators and unknown types draw nothing
    }
}

}  // namespace va
