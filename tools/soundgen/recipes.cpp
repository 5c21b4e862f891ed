#include "soundgen/recipes.h"

namespace va::soundgen {
namespace {

// A boom: a burst of noise whose low-pass closes as it dies, over a falling thump and a crackle.
Signal explosion() {
    Signal s(1.6f);
    s.noise(0.0f, 1.6f, 4000.0f, 150.0f, 1.0f, {0.004f, 0.35f}, 11);
    s.tone(0.0f, 0.9f, Wave::sine, 95.0f, 32.0f, 0.9f, {0.004f, 0.25f});
    s.noise(0.0f, 0.25f, 2500.0f, 2500.0f, 0.35f, {0.001f, 0.05f}, 12, true);
    s.noise(0.12f, 1.2f, 600.0f, 120.0f, 0.3f, {0.05f, 0.4f}, 13);  // the rumble after
    s.finish(0.95f);
    return s;
}

// A groan that falls away, with breath under it; the three deaths differ in pitch and length.
Signal death(float fromHz, float toHz, float seconds, uint32_t seed) {
    Signal s(seconds);
    s.tone(0.0f, seconds, Wave::saw, fromHz, toHz, 0.8f, {0.03f, seconds * 0.45f}, 6.0f, 0.03f);
    s.tone(0.0f, seconds, Wave::square, fromHz * 1.5f, toHz * 1.5f, 0.2f, {0.03f, seconds * 0.3f});
    s.noise(0.0f, seconds, 1800.0f, 500.0f, 0.35f, {0.02f, seconds * 0.4f}, seed);
    s.lowPass(1600.0f);
    s.finish(0.8f);
    return s;
}
Signal death1() { return death(210.0f, 75.0f, 0.8f, 21); }
Signal death2() { return death(270.0f, 110.0f, 0.7f, 22); }
Signal death3() { return death(170.0f, 55.0f, 0.9f, 23); }

// The railgun: a bright sweep down from a crack, ringing over a low hum.
Signal railgun() {
    Signal s(0.85f);
    s.noise(0.0f, 0.2f, 9000.0f, 1500.0f, 0.5f, {0.001f, 0.05f}, 41, true);
    s.tone(0.0f, 0.8f, Wave::sine, 3200.0f, 260.0f, 0.7f, {0.002f, 0.25f});
    s.tone(0.0f, 0.8f, Wave::sine, 4100.0f, 330.0f, 0.3f, {0.002f, 0.18f});
    s.tone(0.0f, 0.85f, Wave::saw, 110.0f, 98.0f, 0.25f, {0.01f, 0.3f});
    s.modulate(35.0f, 0.3f);
    s.finish(0.9f);
    return s;
}

// A rocket leaving the tube: a rising whoosh on a low growl.
Signal rocketLaunch() {
    Signal s(0.6f);
    s.noise(0.0f, 0.6f, 500.0f, 3000.0f, 0.9f, {0.03f, 0.2f}, 51);
    s.tone(0.0f, 0.5f, Wave::saw, 75.0f, 55.0f, 0.4f, {0.01f, 0.15f});
    s.lowPass(5000.0f);
    s.finish(0.85f);
    return s;
}

// The lightning gun fires every 67 ms: a short electric buzz with crackle, overlapping itself.
Signal lightning() {
    Signal s(0.2f);
    s.tone(0.0f, 0.2f, Wave::saw, 100.0f, 100.0f, 0.6f, {0.004f, 0.09f});
    s.tone(0.0f, 0.2f, Wave::square, 151.0f, 149.0f, 0.3f, {0.004f, 0.08f});
    s.noise(0.0f, 0.2f, 3000.0f, 3000.0f, 0.35f, {0.002f, 0.06f}, 61, true);
    s.modulate(45.0f, 0.8f);
    s.finish(0.7f);
    return s;
}

// The hit beep: short and high, heard over the fight.
Signal hitBeep() {
    Signal s(0.09f);
    s.tone(0.0f, 0.09f, Wave::square, 1320.0f, 1320.0f, 0.5f, {0.002f, 0.035f});
    s.lowPass(6000.0f);
    s.finish(0.5f);
    return s;
}

// Slots no event uses: a short quiet blip.
Signal unused() {
    Signal s(0.05f);
    s.tone(0.0f, 0.05f, Wave::sine, 440.0f, 440.0f, 1.0f, {0.005f, 0.015f});
    s.finish(0.1f);
    return s;
}

// Jumping and jump pads: a springy upward sweep with a puff of air.
Signal jump() {
    Signal s(0.25f);
    s.tone(0.0f, 0.25f, Wave::triangle, 180.0f, 540.0f, 0.7f, {0.005f, 0.08f});
    s.noise(0.0f, 0.12f, 1200.0f, 2500.0f, 0.25f, {0.005f, 0.04f}, 91);
    s.finish(0.6f);
    return s;
}

// Pain: a short grunt, lower and longer the less health is left.
Signal pain(float fromHz, float seconds, uint32_t seed) {
    Signal s(seconds);
    s.tone(0.0f, seconds, Wave::saw, fromHz, fromHz * 0.62f, 0.8f, {0.015f, seconds * 0.35f}, 9.0f,
           0.04f);
    s.noise(0.0f, seconds * 0.6f, 1500.0f, 700.0f, 0.3f, {0.01f, seconds * 0.25f}, seed);
    s.lowPass(1400.0f);
    s.finish(0.75f);
    return s;
}
Signal pain25() { return pain(170.0f, 0.45f, 111); }
Signal pain50() { return pain(210.0f, 0.38f, 112); }
Signal pain75() { return pain(250.0f, 0.32f, 113); }
Signal pain100() { return pain(300.0f, 0.26f, 114); }

// Spawning and arriving by teleport: a rising shimmer of a major chord.
Signal spawn() {
    Signal s(0.6f);
    const float notes[] = {440.0f, 554.4f, 659.3f, 880.0f};
    for (int i = 0; i < 4; ++i)
        s.tone(0.06f * float(i), 0.6f - 0.06f * float(i), Wave::sine, notes[i], notes[i] * 1.02f,
               0.4f, {0.01f, 0.15f}, 7.0f, 0.01f);
    s.noise(0.0f, 0.6f, 6000.0f, 6000.0f, 0.08f, {0.1f, 0.15f}, 161, true);
    s.finish(0.7f);
    return s;
}

// Leaving by teleport: the shimmer falling away.
Signal teleportOut() {
    Signal s(0.45f);
    s.tone(0.0f, 0.45f, Wave::sine, 1200.0f, 180.0f, 0.6f, {0.005f, 0.15f});
    s.tone(0.0f, 0.45f, Wave::triangle, 1800.0f, 270.0f, 0.25f, {0.005f, 0.12f});
    s.noise(0.0f, 0.3f, 5000.0f, 800.0f, 0.2f, {0.005f, 0.1f}, 171, true);
    s.modulate(18.0f, 0.5f);
    s.finish(0.7f);
    return s;
}

// An item coming back: a bell with an inharmonic overtone.
Signal itemRespawn() {
    Signal s(0.5f);
    s.tone(0.0f, 0.5f, Wave::sine, 1046.5f, 1046.5f, 0.6f, {0.003f, 0.16f});
    s.tone(0.0f, 0.5f, Wave::sine, 2093.0f, 2093.0f, 0.25f, {0.003f, 0.09f});
    s.tone(0.0f, 0.5f, Wave::sine, 2888.0f, 2888.0f, 0.15f, {0.003f, 0.05f});
    s.finish(0.6f);
    return s;
}

// Ammunition: two metallic clicks, the magazine going in.
Signal ammoPickup() {
    Signal s(0.2f);
    for (int i = 0; i < 2; ++i) {
        const float at = 0.07f * float(i);
        s.noise(at, 0.05f, 3000.0f, 3000.0f, 0.6f, {0.001f, 0.008f}, 191 + uint32_t(i), true);
        s.tone(at, 0.08f, Wave::square, 720.0f + 180.0f * float(i), 700.0f, 0.3f, {0.001f, 0.02f});
    }
    s.finish(0.7f);
    return s;
}

// Armour: a heavy plate clank.
Signal armorPickup() {
    Signal s(0.35f);
    s.tone(0.0f, 0.35f, Wave::sine, 180.0f, 170.0f, 0.6f, {0.002f, 0.12f});
    s.tone(0.0f, 0.35f, Wave::sine, 393.0f, 390.0f, 0.4f, {0.002f, 0.08f});
    s.tone(0.0f, 0.35f, Wave::sine, 587.0f, 583.0f, 0.3f, {0.002f, 0.06f});
    s.noise(0.0f, 0.06f, 2500.0f, 800.0f, 0.5f, {0.001f, 0.015f}, 201);
    s.finish(0.75f);
    return s;
}

// Health: two rising notes, the relief of being patched up.
Signal healthPickup() {
    Signal s(0.35f);
    s.tone(0.0f, 0.15f, Wave::triangle, 660.0f, 660.0f, 0.6f, {0.005f, 0.07f});
    s.tone(0.12f, 0.23f, Wave::triangle, 880.0f, 880.0f, 0.6f, {0.005f, 0.09f});
    s.finish(0.65f);
    return s;
}

// A chat line: a soft two-tone chime.
Signal chatBeep() {
    Signal s(0.2f);
    s.tone(0.0f, 0.09f, Wave::sine, 988.0f, 988.0f, 0.5f, {0.004f, 0.04f});
    s.tone(0.09f, 0.11f, Wave::sine, 1319.0f, 1319.0f, 0.5f, {0.004f, 0.05f});
    s.finish(0.5f);
    return s;
}

}  // namespace

const std::vector<SoundRecipe>& soundRecipes() {
    // Slot by slot, as the game's sound table orders them.
    static constexpr Signal (*kMakers[kSoundSlotCount])() = {
        explosion,   death1,     death2,      death3,       railgun, rocketLaunch,
        lightning,   hitBeep,    unused,      jump,         unused,  pain25,
        pain50,      pain75,     pain100,     unused,       spawn,   teleportOut,
        itemRespawn, ammoPickup, armorPickup, healthPickup, chatBeep};
    static const std::vector<SoundRecipe> recipes = [] {
        std::vector<SoundRecipe> list;
        for (size_t slot = 0; slot < kSoundSlotCount; ++slot)
            list.push_back({kSoundSlots[slot].file,
                            std::to_string(slot) + ": " + kSoundSlots[slot].what, kMakers[slot]});
        return list;
    }();
    return recipes;
}

}  // namespace va::soundgen
