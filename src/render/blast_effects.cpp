// Rockets (three spheres and a ring trail that fades towards the launch point) and explosions
// (a spiral of particles over a sphere that grows to the splash radius).
#include "render/effect_geometry.h"
#include "render/weapon_effects.h"

#include <GL/gl.h>

#include <cmath>

namespace va {
namespace {

// Rockets live a few seconds; a longer age only comes from a broken state and would make the
// trail's step count grow without end.
constexpr float kMaxRocketAgeMs = 60000.0f;

void drawRocketBody(const SolidShapes& shapes, Vec3 at, Vec3 along, const ColorSet& colors) {
    glPushMatrix();
    glTranslatef(at.x, at.y, at.z);
    glColor3f(colors.c1.r, colors.c1.g, colors.c1.b);
    shapes.rocketHead();
    glColor3f(colors.c2.r, colors.c2.g, colors.c2.b);
    glTranslatef(24.0f * along.x, 24.0f * along.y, 24.0f * along.z);
    shapes.rocketFin();
    glTranslatef(-48.0f * along.x, -48.0f * along.y, -48.0f * along.z);
    shapes.rocketFin();
    glPopMatrix();
}

// Rings of seven particles, radius 8, turning 3 radians per second of age, along the last
// three quarters of the path flown.
void emitRocketTrail(const EffectFrame& frame, Vec3 at, Vec3 vel, float ageSeconds, Color3 c1) {
    const Basis basis = basisOf(normalizeByReciprocal(vel));
    const float step = frame.settings.sparsity * 0.02f;
    int emitted = 0;
    for (float t = 0.0f; t < ageSeconds && emitted < kMaxEntityParticles; t += step) {
        const float back = t - ageSeconds;
        const Color3 color = (t / ageSeconds) * c1;
        const Vec3 centre = at + (0.75f * back) * vel;
        for (float phi = 0.0f; phi < 6.2832f; phi += 0.9f, ++emitted) {
            const float angle = 3.0f * back + phi;
            const Vec3 ring = std::cos(angle) * basis.p + std::sin(angle) * basis.q;
            if (!frame.particles.add(centre + 8.0f * ring, color)) return;
        }
    }
}

}  // namespace

void drawRocket(const EffectFrame& frame, const RocketEnt& rocket) {
    if (!isFinite(rocket.pos) || !isFinite(rocket.vel)) return;
    const SceneView& view = frame.view;
    const ColorSet& colors =
        rocket.full == 1 ? frame.settings.strongRocket : frame.settings.weakRocket;
    const float ahead = std::fmin(ageMs(view.clock, view.state->game_time), kMaxRocketAgeMs);
    const Vec3 at = rocket.pos + rocket.vel * (ahead * 0.001f);
    if (!isFinite(at)) return;

    glPushAttrib(GL_CURRENT_BIT | GL_LIGHTING_BIT);
    glDisable(GL_LIGHTING);
    drawRocketBody(frame.shapes, at, normalizeByReciprocal(rocket.vel), colors);
    glPopAttrib();

    const float age = std::fmin(ageMs(view.clock, rocket.time), kMaxRocketAgeMs) * 0.001f;
    if (age > 0.0f) emitRocketTrail(frame, at, rocket.vel, age, colors.c1);
}

void drawExplosion(const EffectFrame& frame, const ExplosionEnt& explosion) {
    if (!isFinite(explosion.pos)) return;
    const int64_t life = int64_t(explosion.expire) - int64_t(explosion.time);
    if (life <= 0) return;
    const SceneView& view = frame.view;
    const ColorSet& colors =
        explosion.full == 1 ? frame.settings.strongExplosion : frame.settings.weakExplosion;
    const float f = ageMs(view.clock, explosion.time) / float(life);
    const Color3 color = (1.0f - f * 0.5f) * colors.c1;
    const float radius = float(view.state->vars.g_rocketradius) * f;

    // 13 turns of 32 points each: 416 points on the sphere, whatever the particle spacing.
    float alpha = 0.0f;
    while (alpha < 6.2832f) {
        for (float beta = 0.0f; beta < 6.2832f; beta += 0.2f) {
            alpha += 0.01f;
            const float ring = std::cos(beta);
            const Vec3 on{std::cos(alpha) * ring, std::sin(beta), std::sin(alpha) * ring};
            if (!frame.particles.add(explosion.pos + radius * on, color)) return;
        }
        alpha += 0.2f;
    }
}

}  // namespace va
