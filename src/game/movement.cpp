// Player movement: regeneration, view angles, ground and air forces, jumps, dives, flying, and
// the collision-aware move. It runs for every player on the server and for the own player in
// client prediction, so the order of every float operation matters.
#include "game/rules.h"

#include "game/angles.h"
#include "game/world_access.h"

#include <algorithm>
#include <cmath>

namespace va {
namespace {

// The up and down axes are along y, matching the vertical components used by lookDirection.
constexpr Vec3 kUp{0.0f, 1.0f, 0.0f};
constexpr Vec3 kDown{0.0f, -1.0f, 0.0f};
// In seconds, this is the leftover move time below which the collision loop stops.
constexpr float kTinyTime = 0.00001f;
// The minimum gap in milliseconds between two jumps, enforced through next_jump.
constexpr uint32_t kJumpRepeatMs = 333;

struct MoveKeys {
    float forward;  // +1 forward, -1 back
    float side;     // +1 right, -1 left
    bool jump;
    bool any;  // any of the four move keys
};

// Opposite keys cancel: forward plus back gives 0 for forward, yet any stays true.
MoveKeys moveKeys(uint32_t flags) {
    auto bit = [flags](uint32_t mask) { return (flags & mask) ? 1.0f : 0.0f; };
    return {bit(input::kForward) - bit(input::kBack), bit(input::kRight) - bit(input::kLeft),
            (flags & input::kJump) != 0,
            (flags & (input::kForward | input::kBack | input::kLeft | input::kRight)) != 0};
}

// Adds wish * min(dt * accel, room left below max speed along wish).
void accelerate(Vec3& vel, Vec3 wish, float maxSpeed, float accel, float dt) {
    // dv is the room left along wish. For example, with maxSpeed 320, 300 already along wish and
    // dt*accel 50, only 20 is added. wish is not normalized, so a diagonal input has length √2.
    const float dv = maxSpeed - dot(wish, vel);
    if (dv > 0.0f) vel += wish * std::min(dt * accel, dv);
}

}  // namespace

// On the ground when a surface within 5 units below has a normal steeper than 0.7 towards up.
static bool groundTest(const GameState& gs, const World& world, const PlayerEnt& p, Vec3& normal) {
    Hit hit;
    // The sphere is swept 5 units straight down from the current position.
    if (!worldq::sweepSphere(world, p.pos, playerRadius(gs), kDown, 5.0f, hit)) return false;
    // The negated comparison also rejects a NaN normal.
    if (!(dot(hit.normal, kUp) > 0.7f)) return false;
    normal = hit.normal;
    return true;
}

// A wall jump needs a surface within a quarter radius behind the view direction.
static bool wallTest(const GameState& gs, const World& world, const PlayerEnt& p, Vec3 look) {
    Hit hit;
    // The sweep runs opposite to the view direction, so the wall must be behind where the player
    // looks.
    return worldq::sweepSphere(world, p.pos, playerRadius(gs), -look, 0.25f * playerRadius(gs),
                               hit);
}

// Dead players only wait for respawn, and only on the server. Living ones regenerate, take input
// angles, apply forces, and then, on the server only, fire and touch.
void ArenaRules::thinkPlayer(GameState& gs, const World& world, int id, uint32_t dt,
                             bool predicting) {
    PlayerEnt& p = gs.ent[id].pl;
    if (p.dead) {
        if (!predicting && gs.game_time >= p.respawn_at)
            event(gs, world, kEvSpawn, id, 0, 0, nullptr);
        return;
    }
    const GameVars& v = gs.vars;
    // The timer is pushed forward only when something regenerates, so a full player's next_regen
    // stays in the past and regeneration starts at once after new damage. For example, health 95
    // with regen 10 ends at 100.
    if (gs.game_time >= p.next_regen) {
        if (p.health < 100) {
            p.health = int16_t(std::min(p.health + int(v.g_healthregen), 100));
            p.next_regen = gs.game_time + 1000;
        }
        if (p.armor < 50) {
            p.armor = int16_t(std::min(p.armor + int(v.g_armorregen), 50));
            p.next_regen = gs.game_time + 1000;
        }
    }
    if ((p.pflags & kAngleLockMask) == 0 || predicting) {
        p.yaw = gs.input[id].yaw;
        p.pitch = uint16_t(gs.input[id].pitch);
    }
    applyForces(gs, world, id, seconds(dt), predicting);
    if (predicting) return;
    fire(gs, world, id);
    touch(gs, world, id);
}

void ArenaRules::applyForces(GameState& gs, const World& world, int id, float dt, bool predicting) {
    PlayerEnt& p = gs.ent[id].pl;
    const GameVars& v = gs.vars;
    const InputCmd& cmd = gs.input[id];
    const MoveKeys keys = moveKeys(cmd.flags);
    const uint16_t yaw = cmd.yaw, pitch = uint16_t(cmd.pitch);
    const Vec3 look = lookDirection(yaw, pitch);
    const float sy = angleSin(yaw), cy = angleCos(yaw);

    // Flying mode has no gravity or ground. Jump pushes along the view-relative up, and the
    // velocity is damped by 1-2dt, so 0.968 at dt 0.016.
    if (v.g_physicsmode != 0) {
        const float sp = angleSin(pitch), cp = angleCos(pitch);
        const Vec3 up{sp * sy, cp, -sp * cy};
        const Vec3 right = cross(look, up);
        const Vec3 wish = look * keys.forward + right * keys.side + up * (keys.jump ? 1.0f : 0.0f);
        accelerate(p.vel, wish, float(v.g_maxspeed), v.g_groundaccel, dt);
        p.vel *= std::max(0.0f, 1.0f - 2.0f * dt);
        return;
    }

    const Vec3 forward{sy, 0.0f, -cy};
    const Vec3 right{cy, 0.0f, sy};
    const Vec3 wish = forward * keys.forward + right * keys.side;
    const bool canJump = keys.jump && p.next_jump <= gs.game_time;
    Vec3 normal{0.0f, 0.0f, 0.0f};
    // Velocity along the ground normal must not be positive, so a player lifting off after a jump
    // is not treated as grounded on the next step.
    const bool onGround = groundTest(gs, world, p, normal) && dot(normal, p.vel) <= 0.00001f;

    auto jump = [&] {
        p.vel.y += float(v.g_jumpspeed);
        p.next_jump = gs.game_time + kJumpRepeatMs;
        if (!predicting) addEvent(gs, soundCode(SoundSlot::Jump, kFollowsPlayer), p.pos, p.vel, id);
    };

    if (onGround) {
        if (canJump)
            jump();  // no friction in the step of a jump
        else
            p.vel *= std::max(0.0f, 1.0f - dt * v.g_friction);
        if (keys.any) accelerate(p.vel, wish, float(v.g_maxspeed), v.g_groundaccel, dt);
        // Gravity is projected onto the surface: zero on flat ground, while on a slope the player
        // slides downhill.
        const Vec3 slope = kDown - normal * dot(kDown, normal);
        p.vel += slope * (float(v.g_gravity) * dt);
        return;
    }

    // In the air a jump needs a wall behind the view direction.
    if (canJump && wallTest(gs, world, p, look)) jump();
    if (keys.any) accelerate(p.vel, wish, float(v.g_maxspeed), v.g_airaccel, dt);
    const bool forwardOnly = keys.forward > 0.0f, backOnly = keys.forward < 0.0f;
    // Diving: looking steeply down with forward held, or steeply up with back held, adds downward
    // acceleration scaled by |look.y|.
    if ((look.y < -0.5f && forwardOnly) || (look.y > 0.5f && backOnly))
        p.vel.y -= std::fabs(look.y) * dt * v.g_airaccel;
    p.vel.y -= float(v.g_gravity) * dt;
}

// Flying mode moves without collision, even for a dead player, before the dead check is reached.
void ArenaRules::movePlayer(GameState& gs, const World& world, int id, uint32_t dt) {
    PlayerEnt& p = gs.ent[id].pl;
    p.prev_pos = p.pos;
    if (gs.vars.g_physicsmode != 0) {
        p.pos += p.vel * seconds(dt);
        return;
    }
    if (p.dead) return;

    const float radius = playerRadius(gs);
    float remaining = seconds(dt);
    Vec3 centre = p.pos;
    Vec3 vel = p.vel;
    int contacts = 0;
    // Each pass finds the nearest world or player contact within the remaining time, moves up to
    // it, and slides. After a third contact the loop stops even with time left.
    while (remaining > kTinyTime) {
        Hit best;
        bool found = worldq::sweepSphere(world, centre, radius, vel, remaining, best);
        float bound = found ? best.t : remaining;
        for (int j = 0; j < kMaxPlayers; ++j) {
            if (j == id || !isLivingPlayer(gs, j)) continue;
            Hit hit;
            if (!sweepSphereSphere(gs.ent[j].pl.pos, radius, centre, radius, vel, bound, hit))
                continue;
            // Contacts with other players back off slightly so the spheres are left just apart.
            const float t = std::max(hit.t - 0.00002f, 0.0f);
            best.normal = hit.normal;
            best.t = t;
            bound = t;
            found = true;
        }
        if (!found) {
            centre += vel * remaining;
            break;
        }
        ++contacts;
        // The step back is 1/|vel| seconds, one unit of distance. For example, at speed 400 and t
        // 0.01 the player moves for 0.0075 s.
        centre += vel * std::max(best.t - 1.0f / length(vel), 0.0f);  // stop one unit short
        vel = vel - best.normal * dot(vel, best.normal);              // slide along the surface
        // Motion stops when the slide is slower than 1 unit/s, or when it would turn against the
        // velocity the step started with.
        if (lengthSquared(vel) < 1.0f || dot(vel, p.vel) < 0.0f) {
            vel = Vec3{0.0f, 0.0f, 0.0f};
            break;
        }
        if (contacts > 2) break;
        // The full contact time is subtracted, not the shortened one.
        remaining -= best.t;
    }
    // pushOut corrects any remaining overlap with the world before the position is stored.
    p.pos = worldq::pushOut(world, centre, radius, 4.0f, 0.99f * radius);
    p.vel = vel;
}

}  // namespace va
