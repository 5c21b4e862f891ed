// The client's side of sound: it starts the sound layer with the window, hands it the s_
// variables as they change, queues the chat beep, and fills its view of the game once per frame.
#pragma once

#include "client/command_table.h"
#include "game/game_state.h"
#include "sound/sound_system.h"

namespace va {

class FileSystem;

class ClientSound {
public:
    ClientSound(Console& console, VarStore& vars) : m_console(console), m_vars(vars) {}

    void registerVars();
    // False (the game plays on without sound, and says so) when the sound layer cannot start.
    bool start(FileSystem& files);
    void stop();
    bool started() const { return m_started; }
    // After the 3D pass: listener and sources follow the view. state is nullptr without one.
    void update(const GameState* state, bool live, int followedSlot, Vec3 eye, uint16_t yaw, uint16_t pitch);
    // A chat line arrived (only while a game is live).
    void queueChatBeep(bool live);
    SoundSettings settings() const;

private:
    void onWatchedVarChanged(const std::string& name, const std::string& oldValue, const std::string& newValue);

    Console& m_console;
    VarStore& m_vars;
    SoundSystem m_sound;
    bool m_started = false;
    MemberVarListener<ClientSound> m_watch{this, &ClientSound::onWatchedVarChanged};
};

}  // namespace va
