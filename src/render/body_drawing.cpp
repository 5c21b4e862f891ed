#include "render/body_drawing.h"

#include "game/angles.h"
#include "render/effect_geometry.h"
#include "render/glut_init.h"

#include <GL/freeglut.h>
#include <GL/gl.h>

#include <cmath>
#include <iterator>

namespace va {
namespace {

// Item colours by kind: health, rockets, slugs, cells, armour.
constexpr Color3 kItemColors[] = {
    {1.0f, 0.2f, 0.2f}, {1.0f, 0.6f, 0.1f}, {0.2f, 1.0f, 0.2f},
    {0.3f, 0.6f, 1.0f}, {1.0f, 1.0f, 0.3f},
};

Color3 fromBytes(const uint8_t rgb[3]) {
    return {rgb[0] / 255.0f, rgb[1] / 255.0f, rgb[2] / 255.0f};
}

// Draws a sphere at centre in color, inside a pushed matrix and current colour.
template <class Draw> void sphereAt(Color3 color, Vec3 centre, Draw draw) {
    glPushAttrib(GL_CURRENT_BIT);
    glPushMatrix();
    glColor3f(color.r, color.g, color.b);
    glTranslatef(centre.x, centre.y, centre.z);
    draw();
    glPopMatrix();
    glPopAttrib();
}

Vec3 viewDirection(uint16_t yaw, uint16_t pitch) {
    const float cp = angleCos(pitch);
    return {cp * angleSin(yaw), -angleSin(pitch), -cp * angleCos(yaw)};
}

void drawLivePlayer(const EffectFrame& frame, const PlayerEnt& player, const player_info_t& info) {
    const SceneView& view = frame.view;
    Vec3 centre = player.pos;
    if (view.blendAllowed() && player.teleported == 0 && std::isfinite(view.fraction))
        centre = player.pos * view.fraction + player.prev_pos * (1.0f - view.fraction);
    if (!isFinite(centre)) return;
    Color3 body = fromBytes(info.body_color), eye = fromBytes(info.eye_color);
    if (frame.settings.forceColors) {
        body = frame.settings.enemy.c1;
        eye = frame.settings.enemy.c2;
    }
    const float radius = frame.playerRadius;
    sphereAt(body, centre, [&] { frame.shapes.playerBody(); });
    sphereAt(eye, centre + radius * viewDirection(player.yaw, player.pitch),
             [&] { frame.shapes.playerEye(); });
}

// respawn_at is the time of death + 1000: the ball shrinks to nothing during that second.
void drawDeadPlayer(const EffectFrame& frame, const PlayerEnt& player, const player_info_t& info) {
    if (!isFinite(player.pos)) return;
    const int64_t died = int64_t(player.respawn_at) - 1000;
    const int64_t since = int64_t(frame.view.clock) - died;
    const float shrink = since > 0 ? float(since) * 0.001f : 0.0f;
    const float radius = frame.playerRadius * (1.0f - shrink);
    if (!(radius > 0.0f)) return;
    initGlutOnce();
    sphereAt(fromBytes(info.body_color), player.pos, [radius] { glutWireSphere(radius, 16, 16); });
}

}  // namespace

void drawPlayer(const EffectFrame& frame, int slot) {
    if (slot < 0 || slot >= kMaxPlayers) return;
    const GameState& state = *frame.view.state;
    const PlayerEnt& player = state.ent[slot].pl;
    if (player.dead)
        drawDeadPlayer(frame, player, state.player[slot]);
    else
        drawLivePlayer(frame, player, state.player[slot]);
}

void drawItem(const EffectFrame& frame, const ItemEnt& item) {
    if (!isFinite(item.pos) || item.item_kind >= std::size(kItemColors)) return;
    const float dim = item.present == 0 ? 0.25f : 1.0f;
    const Color3 color = dim * kItemColors[item.item_kind];
    const double clock = frame.view.clock;
    glPushAttrib(GL_CURRENT_BIT | GL_LIGHTING_BIT);
    glDisable(GL_LIGHTING);
    glPushMatrix();
    glTranslatef(item.pos.x, item.pos.y, item.pos.z);
    glColor3f(color.r, color.g, color.b);
    frame.shapes.itemSphere();
    // Three rings around the sphere, turning with the clock.
    glColor3f(0.9f, 0.9f, 0.1f);
    glRotatef(90.0f, 1, 0, 0);
    glRotated(std::fmod(clock * 0.1, 360.0), 0, 0, 1);
    glRotated(std::fmod(clock / 30.0, 360.0), 0, 1, 0);
    frame.shapes.itemRing();
    glRotatef(90.0f, 1, 0, 0);
    frame.shapes.itemRing();
    glRotatef(90.0f, 0, 1, 0);
    frame.shapes.itemRing();
    glPopMatrix();
    glPopAttrib();
}

}  // namespace va
