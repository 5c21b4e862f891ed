// What the HUD says about the fight: a hit marker at the crosshair when the player's shot hurt
// someone, a red flash at the screen's edges when the player is hurt (the side of the attacker
// stronger), "You fragged <name>" with the player's place, the kill feed, and while dead the
// respawn countdown. Each is placed by a hud_ layout of its own; the client fills the view.
#pragma once

#include "render/font_set.h"
#include "render/hud_layout.h"

#include <string>
#include <vector>

namespace va {

// Where the player was hurt from, as seen on screen; All when no attacker is known.
enum class DamageSide { All, Ahead, Behind, Left, Right };

struct KillFeedLine {
    std::string text;  // "killer [weapon] victim", or "victim [how]" for a death of one's own
    bool own = false;  // the player made the kill or died: marked
};

struct CombatView {
    bool hitMarker = false;
    bool damageFlash = false;
    DamageSide damageSide = DamageSide::All;
    std::string fragMessage;         // "You fragged <name>", or empty
    std::string fragPlace;           // "2nd of 4", under it
    std::vector<KillFeedLine> feed;  // oldest first
    std::string respawnHint;         // while dead
};

// The hit marker: four strokes around (x, y), one glyph unit (sx, sy) out, in its colour.
void drawHitMarker(const HudLayout& layout);
// The damage flash: bands sx wide at the left and right, sy high at the top and bottom, in its
// colour; the side of the attacker deepest.
void drawDamageFlash(const HudLayout& layout, DamageSide side);
// The frag message and, smaller, the place under it.
void drawFragMessage(FontSet& fonts, const HudLayout& layout, const std::string& message,
                     const std::string& place);
// The feed's lines downward from the layout, the newest at the bottom; the player's own lines on
// a light bar.
void drawKillFeed(FontSet& fonts, const HudLayout& layout, const std::vector<KillFeedLine>& feed);

}  // namespace va
