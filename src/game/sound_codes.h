// The game's sounds: the slots of the sound list ("sounds\sounds.ini", in this order) and the
// codes events carry in the game state. A code's low eight bits pick the slot; two flags make the
// sound follow a player. The game makes the codes, the sound layer plays them, and the sound
// tool writes one sample per slot: all three read this one table.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace va {

enum class SoundSlot : uint32_t {
    RocketExplosion = 0,
    Death1 = 1,
    Death2 = 2,
    Death3 = 3,
    RailFired = 4,
    RocketFired = 5,
    ShaftFired = 6,
    HitBeep = 7,
    Unused8 = 8,
    Jump = 9,
    Unused10 = 10,
    PainBelow25 = 11,
    PainBelow50 = 12,
    PainBelow75 = 13,
    PainAbove75 = 14,
    Unused15 = 15,
    Arrival = 16,  // spawn and teleport arrival
    Departure = 17,
    ItemBack = 18,
    AmmoTaken = 19,
    ArmorTaken = 20,
    HealthTaken = 21,
    ChatBeep = 22,
};
constexpr size_t kSoundSlotCount = 23;

struct SoundSlotInfo {
    const char* file;  // in "sounds/"
    const char* what;  // as the list's comment says it
};

// Slot n's sample and what it is for, in slot order.
inline constexpr std::array<SoundSlotInfo, kSoundSlotCount> kSoundSlots{{
    {"explosion.wav", "rocket explosion"},
    {"death1.wav", "death"},
    {"death2.wav", "death"},
    {"death3.wav", "death"},
    {"railgun.wav", "railgun fired"},
    {"rocket.wav", "rocket fired"},
    {"lightning.wav", "lightning gun fired"},
    {"hitbeep.wav", "you hit someone"},
    {"unused8.wav", "not used"},
    {"jump.wav", "jump and jump pad"},
    {"unused10.wav", "not used"},
    {"pain25.wav", "pain, health 25 or less"},
    {"pain50.wav", "pain, health 50 or less"},
    {"pain75.wav", "pain, health 75 or less"},
    {"pain100.wav", "pain, health above 75"},
    {"unused15.wav", "not used"},
    {"spawn.wav", "spawn and teleport arrival"},
    {"teleport.wav", "teleport departure"},
    {"respawn.wav", "item respawned"},
    {"ammo.wav", "ammunition picked up"},
    {"armor.wav", "armour picked up"},
    {"health.wav", "health picked up"},
    {"chat.wav", "chat message"},
}};

constexpr uint32_t kSoundSlotMask = 0xff;
constexpr uint32_t kFollowListener = 0x100;  // played at the listener when the source is followed
constexpr uint32_t kFollowSource = 0x200;    // moves with the source player

// An event's code: the slot and how the sound follows.
constexpr uint32_t soundCode(SoundSlot slot, uint32_t follow = 0) {
    return uint32_t(slot) | follow;
}
// A shot or a jump is heard at the player who makes it and follows them.
constexpr uint32_t kFollowsPlayer = kFollowListener | kFollowSource;

// The codes are part of the game state on the wire and in demos: these are the ones in use.
static_assert(soundCode(SoundSlot::RailFired, kFollowsPlayer) == 772);
static_assert(soundCode(SoundSlot::Jump, kFollowsPlayer) == 777);
static_assert(soundCode(SoundSlot::Arrival, kFollowListener) == 272);
static_assert(soundCode(SoundSlot::AmmoTaken, kFollowListener) == 275);
static_assert(soundCode(SoundSlot::ChatBeep, kFollowListener) == 0x116);

}  // namespace va
