#include "render/body_drawing.h"

#include "game/angles.h"
#include "render/effect_geometry.h"
#include "render/glut_init.h"
#include "render/item_shapes.h"

#include <GL/freeglut.h>
#include <GL/gl.h>

#include <algorithm>
#include <cmath>
#include <iterator>

namespace va {
namespace {

// Item colours by kind: health, rockets, slugs, cells, armour.
constexpr Color3 kItemColors[] = {
    {1.0f, 0.2f, 0.2f}, {1.0f, 0.6f, 0.1f}, {0.2f, 1.0f, 0.2f},
    {0.3f, 0.6f, 1.0f}, {1.0f, 1.0f, 0.3f},
};
static_assert(std::size(kItemColors) == 5, "one colour per kind of the item table");

// Maps put an item at about the height of a rolling ball's centre, where the pickup reaches
// from. It is drawn lower, floating and turning where a ball's lower half passes; even at the
// bottom of its bob it reaches no lower than 92 units under its position, as far as the sphere
// of the older items did, so it never sinks into a floor the maps made for that sphere.
constexpr float kItemDrop = 36.0f;
constexpr float kItemBob = 8.0f;
constexpr double kItemBobPerMs = 0.003;   // radians: one bob in about two seconds
constexpr double kItemTurnPerMs = 0.072;  // degrees: one turn in five seconds
constexpr double kPi = 3.14159265358979323846;

// Items are shaded by a light from above, in front and to the right of the map's axes, that
// stays put while they turn, so their faces read as a solid.
constexpr Vec3 kItemLight{0.32f, 0.82f, 0.47f};

void drawFace(const ItemFace& face) {
    glBegin(GL_POLYGON);
    for (const Vec3& c : face.corners) glVertex3f(c.x, c.y, c.z);
    glEnd();
}

// turnDegrees is the item's turn about y, so that the light is not turned with it.
void drawShadedShape(const ItemShape& shape, Color3 color, float turnDegrees) {
    const float a = turnDegrees * float(kPi / 180.0);
    const float c = std::cos(a), s = std::sin(a);
    for (const ItemFace& face : shape) {
        const Vec3 n = face.normal;
        const Vec3 turned{c * n.x + s * n.z, n.y, -s * n.x + c * n.z};
        const float shade = 0.35f + 0.65f * std::max(0.0f, dot(turned, kItemLight));
        const Color3 lit = shade * color;
        glColor3f(lit.r, lit.g, lit.b);
        drawFace(face);
    }
}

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
    const ItemShape* shape = itemShape(item.item_kind);
    if (!shape || !isFinite(item.pos)) return;
    const double clock = frame.view.clock;
    const float turn = float(std::fmod(clock * kItemTurnPerMs, 360.0));
    const float bob = kItemBob * float(std::sin(std::fmod(clock * kItemBobPerMs, 2 * kPi)));
    glPushAttrib(GL_CURRENT_BIT | GL_LIGHTING_BIT | GL_POLYGON_BIT);
    glDisable(GL_LIGHTING);
    glPushMatrix();
    glTranslatef(item.pos.x, item.pos.y - kItemDrop + bob, item.pos.z);
    glRotatef(turn, 0, 1, 0);
    const Color3 color = kItemColors[item.item_kind];
    if (item.present) {
        drawShadedShape(*shape, color, turn);
    } else {
        // A taken item is only a faint outline of half its size until it comes back.
        glScalef(0.5f, 0.5f, 0.5f);
        glPolygonMode(GL_FRONT_AND_BACK, GL_LINE);
        const Color3 faint = 0.35f * color;
        glColor3f(faint.r, faint.g, faint.b);
        for (const ItemFace& face : *shape) drawFace(face);
    }
    glPopMatrix();
    glPopAttrib();
}

}  // namespace va
