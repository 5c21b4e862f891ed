// The complete simulated state of one game: a flat little-endian record of 16,952 bytes without
// pointers. The server keeps it authoritative, snapshots send it as bytes, clients predict on
// copies and demos store it whole, so every offset below is part of the wire and file formats.
//
//   0      game_time      u32          16     input[8]   8 x 24 bytes
//   4      gameseq        u32          208    ent[128]   128 x 128 bytes
//   8      match_on       u8 (+3 zero) 16592  player[8]  8 x 26 bytes
//   12     countdown_end  u32          16800  vars       116 bytes: 84 of rules, 32 spare
//   16916  match_start    u32          16920  reserved 32
#pragma once

#include "game/game_rule_rows.h"
#include "game/input_cmd.h"
#include "game/vec3.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <type_traits>

namespace va {

constexpr int kMaxPlayers = 8;
constexpr int kMaxEntities = 128;
constexpr int kFirstDynamicEntity = 8;  // slots 0 to 7 belong to the player slots

enum EntityType : uint16_t {
    kEntFree = 0,
    kEntPlayer = 1,
    kEntEvent = 2,
    kEntRailTrail = 3,
    kEntBeam = 4,
    kEntRocket = 5,
    kEntExplosion = 6,
    kEntItem = 7,
    kEntTrigger = 8,
    kEntSpectator = 9,
};

// Bits 0 and 1 of a player's pflags: while non-zero the view angles are not taken from the input.
constexpr uint32_t kAngleLockMask = 0x3;

struct PlayerEnt {  // types 1 (player) and 9 (spectator)
    uint16_t type, flags16;
    Vec3 pos, vel, prev_pos;
    uint32_t next_fire, next_jump, respawn_at, next_pain, next_regen, join_time;
    uint16_t yaw, pitch;
    int16_t health, armor, frags, slugs, rockets, cells;
    uint16_t damage_dealt;
    uint8_t dead, teleported;
    uint32_t pflags;
    uint32_t beam;
    uint8_t unused[36];
};

struct EventEnt {  // type 2: a sound or effect at a place, lives 1000 ms
    uint16_t type, flags16;
    Vec3 pos, vel;
    uint32_t expire, code, source, time;
    uint8_t unused[84];
};

struct TraceEnt {  // type 3 (rail trail) and type 4 (lightning beam)
    uint16_t type, flags16;
    Vec3 start, dir, end;
    uint32_t expire, owner, time;
    uint8_t full, pad[3];
    float length;
    Vec3 prev_start, prev_end;  // the beam's values before its last re-aim
    uint32_t prev_time, next_sound;
    uint8_t unused[36];
};

struct RocketEnt {  // type 5
    uint16_t type, flags16;
    Vec3 pos, vel;
    uint32_t expire, owner, time;
    uint8_t full, unused[87];
};

struct ExplosionEnt {  // type 6
    uint16_t type, flags16;
    Vec3 pos;
    uint32_t expire, owner, time;
    uint8_t full, unused[99];
};

struct ItemEnt {  // type 7
    uint16_t type, flags16;
    Vec3 pos;
    float amount;
    uint32_t respawn_delay, respawn_at;
    uint16_t item_kind;
    uint8_t present, respawns;
    uint8_t unused[96];
};

struct TriggerEnt {  // type 8
    uint16_t type, flags16;
    uint16_t trigger_kind, index;
    uint32_t rearm_at;
    uint8_t unused[116];
};

// One entity slot. All views share the head (type, flags16); a slot is read through the view of
// its type.
union gent_t {
    struct {
        uint16_t type, flags16;
    } head;
    PlayerEnt pl;
    EventEnt ev;
    TraceEnt tr;
    RocketEnt rk;
    ExplosionEnt ex;
    ItemEnt it;
    TriggerEnt tg;
    uint8_t bytes[128];
};

struct player_info_t {
    uint16_t ping;
    char name[17];  // up to 16 characters and a terminating zero
    uint8_t body_color[3];
    uint8_t eye_color[3];
    uint8_t reserved;
};

// The rules' block of the state: a field per row of game_rule_rows.h, in its order and without
// gaps, then zero bytes kept for rules to come. Its size never changes, so a new rule moves
// nothing after it.
constexpr size_t kGameVarsSize = 116;
#define VA_RULE_SIZE(type, name, value, help) +sizeof(type)
constexpr size_t kGameRuleBytes = 0 VA_GAME_RULES(VA_RULE_SIZE);
#undef VA_RULE_SIZE
static_assert(kGameRuleBytes < kGameVarsSize,
              "The game rules fill their block of the state: a larger block moves every later "
              "field of GameState, a change of the protocol and the demo format.");

struct GameVars {
#define VA_RULE_FIELD(type, name, value, help) type name;
    VA_GAME_RULES(VA_RULE_FIELD)
#undef VA_RULE_FIELD
    uint8_t spare[kGameVarsSize - kGameRuleBytes];
};

struct GameState {
    uint32_t game_time;
    uint32_t gameseq;
    uint8_t match_on;
    uint8_t reserved0[3];
    uint32_t countdown_end;
    InputCmd input[kMaxPlayers];
    gent_t ent[kMaxEntities];
    player_info_t player[kMaxPlayers];
    GameVars vars;
    uint32_t match_start;
    uint8_t reserved2[32];
};

// Damage record passed with the damage and death events.
struct damage_t {
    uint16_t amount;
    uint16_t kind;
    uint8_t knockback;  // 1 = push the victim along dir
    uint8_t reserved[3];
    Vec3 dir;
};

enum DamageKind : uint16_t {
    kDamageRail = 1,
    kDamageSplash = 2,
    kDamageRocket = 3,
    kDamageShaft = 4,
    kDamageTelefrag = 5,
    kDamageSuicide = 6,
    kDamageKillTrigger = 7,
};

static_assert(sizeof(Vec3) == 12);

static_assert(sizeof(PlayerEnt) == 128);
static_assert(offsetof(PlayerEnt, pos) == 4 && offsetof(PlayerEnt, vel) == 16);
static_assert(offsetof(PlayerEnt, prev_pos) == 28 && offsetof(PlayerEnt, next_fire) == 40);
static_assert(offsetof(PlayerEnt, next_jump) == 44 && offsetof(PlayerEnt, respawn_at) == 48);
static_assert(offsetof(PlayerEnt, next_pain) == 52 && offsetof(PlayerEnt, next_regen) == 56);
static_assert(offsetof(PlayerEnt, join_time) == 60 && offsetof(PlayerEnt, yaw) == 64);
static_assert(offsetof(PlayerEnt, pitch) == 66 && offsetof(PlayerEnt, health) == 68);
static_assert(offsetof(PlayerEnt, armor) == 70 && offsetof(PlayerEnt, frags) == 72);
static_assert(offsetof(PlayerEnt, slugs) == 74 && offsetof(PlayerEnt, rockets) == 76);
static_assert(offsetof(PlayerEnt, cells) == 78 && offsetof(PlayerEnt, damage_dealt) == 80);
static_assert(offsetof(PlayerEnt, dead) == 82 && offsetof(PlayerEnt, teleported) == 83);
static_assert(offsetof(PlayerEnt, pflags) == 84 && offsetof(PlayerEnt, beam) == 88);

static_assert(sizeof(EventEnt) == 128);
static_assert(offsetof(EventEnt, pos) == 4 && offsetof(EventEnt, vel) == 16);
static_assert(offsetof(EventEnt, expire) == 28 && offsetof(EventEnt, code) == 32);
static_assert(offsetof(EventEnt, source) == 36 && offsetof(EventEnt, time) == 40);

static_assert(sizeof(TraceEnt) == 128);
static_assert(offsetof(TraceEnt, start) == 4 && offsetof(TraceEnt, dir) == 16);
static_assert(offsetof(TraceEnt, end) == 28 && offsetof(TraceEnt, expire) == 40);
static_assert(offsetof(TraceEnt, owner) == 44 && offsetof(TraceEnt, time) == 48);
static_assert(offsetof(TraceEnt, full) == 52 && offsetof(TraceEnt, length) == 56);
static_assert(offsetof(TraceEnt, prev_start) == 60 && offsetof(TraceEnt, prev_end) == 72);
static_assert(offsetof(TraceEnt, prev_time) == 84 && offsetof(TraceEnt, next_sound) == 88);

static_assert(sizeof(RocketEnt) == 128);
static_assert(offsetof(RocketEnt, pos) == 4 && offsetof(RocketEnt, vel) == 16);
static_assert(offsetof(RocketEnt, expire) == 28 && offsetof(RocketEnt, owner) == 32);
static_assert(offsetof(RocketEnt, time) == 36 && offsetof(RocketEnt, full) == 40);

static_assert(sizeof(ExplosionEnt) == 128);
static_assert(offsetof(ExplosionEnt, pos) == 4 && offsetof(ExplosionEnt, expire) == 16);
static_assert(offsetof(ExplosionEnt, owner) == 20 && offsetof(ExplosionEnt, time) == 24);
static_assert(offsetof(ExplosionEnt, full) == 28);

static_assert(sizeof(ItemEnt) == 128);
static_assert(offsetof(ItemEnt, pos) == 4 && offsetof(ItemEnt, amount) == 16);
static_assert(offsetof(ItemEnt, respawn_delay) == 20 && offsetof(ItemEnt, respawn_at) == 24);
static_assert(offsetof(ItemEnt, item_kind) == 28 && offsetof(ItemEnt, present) == 30);
static_assert(offsetof(ItemEnt, respawns) == 31);

static_assert(sizeof(TriggerEnt) == 128);
static_assert(offsetof(TriggerEnt, trigger_kind) == 4 && offsetof(TriggerEnt, index) == 6);
static_assert(offsetof(TriggerEnt, rearm_at) == 8);

static_assert(sizeof(gent_t) == 128);

static_assert(sizeof(player_info_t) == 26);
static_assert(offsetof(player_info_t, ping) == 0 && offsetof(player_info_t, name) == 2);
static_assert(offsetof(player_info_t, body_color) == 19);
static_assert(offsetof(player_info_t, eye_color) == 22);
static_assert(offsetof(player_info_t, reserved) == 25);

static_assert(sizeof(GameVars) == kGameVarsSize,
              "A game rule's field does not start where the one before it ends: a float rule "
              "must start at a multiple of four bytes (see game_rule_rows.h).");
static_assert(offsetof(GameVars, g_friction) == 0 && offsetof(GameVars, g_groundaccel) == 4);
static_assert(offsetof(GameVars, g_airaccel) == 8 && offsetof(GameVars, g_weakfactor) == 12);
static_assert(offsetof(GameVars, g_selffactor) == 16 && offsetof(GameVars, g_armorabsorb) == 20);
static_assert(offsetof(GameVars, g_jumpspeed) == 24 && offsetof(GameVars, g_maxspeed) == 26);
static_assert(offsetof(GameVars, g_gravity) == 28 && offsetof(GameVars, g_physicsmode) == 30);
static_assert(offsetof(GameVars, g_player_radius) == 32);
static_assert(offsetof(GameVars, g_rail_damage) == 34 && offsetof(GameVars, g_knockback) == 36);
static_assert(offsetof(GameVars, g_rocketspeed) == 38);
static_assert(offsetof(GameVars, g_rocketradius) == 40);
static_assert(offsetof(GameVars, g_rocketdamage) == 42);
static_assert(offsetof(GameVars, g_start_health) == 44);
static_assert(offsetof(GameVars, g_start_slugs) == 46);
static_assert(offsetof(GameVars, g_start_rockets) == 48);
static_assert(offsetof(GameVars, g_start_cells) == 50);
static_assert(offsetof(GameVars, g_start_armor) == 52);
static_assert(offsetof(GameVars, g_itemradius) == 54 && offsetof(GameVars, g_shaftdamage) == 56);
static_assert(offsetof(GameVars, g_shaftreload) == 58);
static_assert(offsetof(GameVars, g_rocketreload) == 60);
static_assert(offsetof(GameVars, g_railreload) == 62);
static_assert(offsetof(GameVars, g_railtrailtime) == 64);
static_assert(offsetof(GameVars, g_shaftrange) == 66 && offsetof(GameVars, g_healthregen) == 68);
static_assert(offsetof(GameVars, g_armorregen) == 70 && offsetof(GameVars, g_mode) == 72);
static_assert(offsetof(GameVars, g_fraglimit) == 74 && offsetof(GameVars, g_timelimit) == 76);
static_assert(offsetof(GameVars, g_fps) == 78 && offsetof(GameVars, g_ballradiusbig) == 80);
static_assert(offsetof(GameVars, g_ballradiussmall) == 82);

static_assert(sizeof(GameState) == kGameStateSize);
static_assert(offsetof(GameState, game_time) == 0 && offsetof(GameState, gameseq) == 4);
static_assert(offsetof(GameState, match_on) == 8 && offsetof(GameState, countdown_end) == 12);
static_assert(offsetof(GameState, input) == 16 && offsetof(GameState, ent) == 208);
static_assert(offsetof(GameState, player) == 16592 && offsetof(GameState, vars) == 16800);
static_assert(offsetof(GameState, match_start) == 16916);
static_assert(offsetof(GameState, reserved2) == 16920);

static_assert(sizeof(damage_t) == 20);
static_assert(offsetof(damage_t, amount) == 0 && offsetof(damage_t, kind) == 2);
static_assert(offsetof(damage_t, knockback) == 4 && offsetof(damage_t, dir) == 8);

// The record is copied, compared and sent as bytes: it must stay a plain record.
static_assert(std::is_trivially_copyable_v<GameState>);

// A slot's player name: the bytes up to the terminating zero, or all of them when it has none.
inline std::string playerName(const GameState& gs, int slot) {
    const char* name = gs.player[slot].name;
    return std::string(name, strnlen(name, sizeof gs.player[slot].name));
}

}  // namespace va
