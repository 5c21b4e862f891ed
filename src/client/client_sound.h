// The client's side of sound: it starts the sound layer with the window, hands it the s_
// variables as they change, queues the chat beep, and fills its view of the game once per frame.
#pragma once

#include "console/command_table.h"
#include "game/game_state.h"
#include "sound/sound_system.h"

namespace va {

class FileSystem;

class ClientSound {
public:
    explicit ClientSound(Console& console) : m_console(console) {}

    VarTable& varTable() { return m_table; }
    // False (the game plays on without sound, and says so) when the sound layer cannot start.
    bool start(FileSystem& files);
    void stop();
    bool started() const { return m_started; }
    // After the 3D pass: listener and sources follow the view. state is nullptr without one.
    void update(const GameState* state, bool live, int followedSlot, Vec3 eye, uint16_t yaw,
                uint16_t pitch);
    // A chat line arrived (only while a game is live).
    void queueChatBeep(bool live);
    SoundSettings settings() const;

private:
    // Every watched change goes to the sound layer at once.
    void onWatchedVarChanged(const std::string& name, const std::string& oldValue,
                             const std::string& newValue);

    Console& m_console;
    SoundSystem m_sound;
    bool m_started = false;
    MemberVarListener<ClientSound> m_watch{this, &ClientSound::onWatchedVarChanged};
    VarTable m_table{&m_watch};
    const FloatVar& m_volume =
        m_table.add<FloatVar>({"s_volume", "1.0", var_flags::kWatched, "Sound volume, 0 to 1."});
    const IntVar& m_hitBeeps = m_table.add<IntVar>(
        {"s_hitbeeps", "1", var_flags::kWatched, "1: a beep when your shot hits another player."});
    const IntVar& m_chatBeeps =
        m_table.add<IntVar>({"s_chatbeeps", "1", 0, "1: a beep when a chat line arrives."});
    const IntVar& m_enabled =
        m_table.add<IntVar>({"s_enabled", "1", var_flags::kWatched, "0: no sound at all."});
    const FloatVar& m_distanceFactor =
        m_table.add<FloatVar>({"s_distancefactor", "200.0", var_flags::kWatched,
                               "Game units per metre, for the Doppler effect."});
    const FloatVar& m_minDistance =
        m_table.add<FloatVar>({"s_mindistance", "200.0", var_flags::kWatched,
                               "Sounds nearer than this are heard at full volume."});
    const FloatVar& m_maxDistance =
        m_table.add<FloatVar>({"s_maxdistance", "1000000000.0", var_flags::kWatched,
                               "Sounds further than this get no quieter."});
    const FloatVar& m_dopplerFactor =
        m_table.add<FloatVar>({"s_dopplerfactor", "1.0", var_flags::kWatched,
                               "How strongly motion bends pitch; 0 for none."});
    const FloatVar& m_rolloffFactor = m_table.add<FloatVar>(
        {"s_rollofffactor", "0.25", var_flags::kWatched, "How fast sounds fade with distance."});
};

}  // namespace va
