// Rail trails and lightning beams: helices and four turning arms of particles along a line from
// the shooter, the beam with a thick core line. The followed player's own trail starts at his
// muzzle instead of his centre so that it is seen leaving the gun.
#include "render/effect_geometry.h"
#include "render/weapon_effects.h"

#include <GL/gl.h>

#include <algorithm>
#include <cmath>

namespace va {
namespace {

constexpr float kTwoPi = 6.28318530718f;
// The rail trail's spiral winds one and a half turns (3 pi radians) over the trail's life.
constexpr float kTrailSpiralTurn = 9.42477f;

bool isPlayerSlot(uint32_t owner, int slot) {
    return owner < uint32_t(kMaxPlayers) && int(owner) == slot;
}

}  // namespace

void drawRailTrail(const EffectFrame& frame, const TraceEnt& trail) {
    if (!isFinite(trail.start) || !isFinite(trail.dir) || !isFinite(trail.end) ||
        !std::isfinite(trail.length))
        return;
    const int64_t life = int64_t(trail.expire) - int64_t(trail.time);
    if (life <= 0) return;
    const SceneView& view = frame.view;
    const EffectSettings& settings = frame.settings;
    const ColorSet& colors = trail.full == 1 ? settings.strongRail : settings.weakRail;
    if (settings.debugRail && isPlayerSlot(trail.owner, view.localSlot)) {
        frame.readouts.railEnded = true;  // the last one drawn stands
        frame.readouts.railEnd = trail.end;
    }

    Vec3 start = trail.start;
    Vec3 dir = normalizeByReciprocal(trail.dir);
    float len = std::clamp(trail.length, 0.0f, kMaxTraceLength);
    if (isPlayerSlot(trail.owner, view.followedSlot) &&
        moveToMuzzle(start, dir, settings.railOffset)) {
        dir = normalizeByReciprocal(trail.end - start);
        len = std::min(length(trail.end - start), kMaxTraceLength);
    }

    // The trail is walked in steps of 32 units: it grows out from the shooter and, from a
    // third of its life on, is eaten away from the shooter's end.
    const float f = ageMs(view.clock, trail.time) / float(life);
    const float head = std::min(4096.0f * f, len / 32.0f);
    const float tail = std::max(frame.playerRadius / 32.0f, 384.0f * f - 128.0f);
    const Basis basis = basisOf(dir);
    const float step = settings.sparsity * 0.5f;
    const float fade = 1.0f - f * 0.5f;
    const float phase = kTrailSpiralTurn * f;
    int emitted = 0;
    for (float d = tail; d < head && emitted < kMaxEntityParticles; d += step, emitted += 2) {
        const float wave = std::cos(1.5f * (d / 2048.0f - f));
        const float bright = wave * wave * fade;
        const float k = bright * bright;
        const Vec3 axis = start + (32.0f * d) * dir;
        const float theta = d - phase;
        const float r = std::min(d, 8.0f);
        const Vec3 offset = std::sin(theta) * basis.q + std::cos(theta) * basis.p;
        if (!frame.particles.add(axis, k * colors.c2)) break;
        frame.particles.add(axis + r * offset, k * colors.c1);
    }
}

void drawBeam(const EffectFrame& frame, const TraceEnt& beam) {
    if (!isFinite(beam.start) || !isFinite(beam.end)) return;
    const SceneView& view = frame.view;
    const EffectSettings& settings = frame.settings;
    const ColorSet& colors = beam.full == 1 ? settings.strongShaft : settings.weakShaft;

    // g runs from 0 at the last re-aim to 1 one re-aim interval later.
    const int64_t interval = int64_t(beam.time) - int64_t(beam.prev_time);
    const float g = interval > 0 ? ageMs(view.clock, beam.time) / float(interval) : 1.0f;
    const bool ownerKnown = beam.owner < uint32_t(kMaxPlayers);
    const bool smooth = settings.smoothShaft && view.blendAllowed() && ownerKnown &&
                        view.state->ent[beam.owner].pl.teleported == 0;
    Vec3 start = beam.start, end = beam.end;
    if (smooth) {
        if (!isFinite(beam.prev_start) || !isFinite(beam.prev_end)) return;
        start = beam.start * g + beam.prev_start * (1.0f - g);
        end = beam.end * g + beam.prev_end * (1.0f - g);
        if (!isFinite(start) || !isFinite(end)) return;
    }
    Vec3 dir = normalizeByReciprocal(end - start);
    const float len = std::min(length(end - start), kMaxTraceLength);
    if (!std::isfinite(len)) return;
    if (isPlayerSlot(beam.owner, view.followedSlot) &&
        moveToMuzzle(start, dir, settings.shaftOffset))
        dir = normalizeByReciprocal(end - start);

    // Four arms of particles turning at 4 radians per second; the arm advances by a quarter
    // turn with every particle.
    const Basis basis = basisOf(dir);
    const float step = settings.sparsity * 0.125f;
    const float spin = float(std::fmod(double(view.clock) * 0.004, double(kTwoPi)));
    const Color3 armColor = 0.9f * colors.c1;
    int arm = 0;
    for (float d = frame.playerRadius / 32.0f; d < len / 32.0f && arm < kMaxEntityParticles;
         d += step, ++arm) {
        const float phi = d / 256.0f + spin;
        const float c = std::cos(phi), s = std::sin(phi);
        float a = c, b = s;
        switch (arm & 3) {
        case 1:
            a = -s, b = c;
            break;
        case 2:
            a = -c, b = -s;
            break;
        case 3:
            a = s, b = -c;
            break;
        default:
            break;
        }
        const float r = std::min(d, 6.0f);
        const Vec3 at = start + (32.0f * d) * dir + r * (a * basis.p + b * basis.q);
        if (!frame.particles.add(at, armColor)) break;
    }

    // The core starts at the shooter's surface and, once the beam is no longer re-aimed,
    // leaves the shooter and shrinks towards the end point.
    const float from = std::max(frame.playerRadius, 5120.0f * g - 4096.0f);
    if (!(from < len)) return;
    const Vec3 a = start + from * dir;
    const Color3 core = 0.9f * colors.c2;
    glPushAttrib(GL_CURRENT_BIT | GL_LINE_BIT | GL_LIGHTING_BIT | GL_ENABLE_BIT);
    glDisable(GL_LIGHTING);
    glDisable(GL_TEXTURE_2D);
    glLineWidth(6.0f);
    glColor3f(core.r, core.g, core.b);
    glBegin(GL_LINES);
    glVertex3f(a.x, a.y, a.z);
    glVertex3f(end.x, end.y, end.z);
    glEnd();
    glPopAttrib();
}

}  // namespace va
