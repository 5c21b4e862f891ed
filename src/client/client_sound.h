// The client's side of sound: it starts the sound layer with the client, hands it the s_
// variables as they change, queues the chat beep, and fills its view of the game once per drawn
// frame.
#pragma once

#include "client/client_component.h"
#include "console/command_table.h"
#include "game/game_state.h"
#include "sound/sound_system.h"

namespace va {

class Connection;
class Prediction;

class ClientSound : public ClientComponent {
public:
    ClientSound(Console& console, const Connection& connection, const Prediction& prediction)
        : m_console(console), m_connection(connection), m_prediction(prediction) {}

    VarTable* varTable() override { return &m_table; }
    // The game plays on without sound, and says so, when the sound layer cannot start.
    void start(const ClientStart& start) override;
    void stop();
    // After the 3D pass: listener and sources follow the view and the held state.
    void followView();
    // A chat line beeps while a game is live.
    void serverText(const std::string& text, const std::string& info) override;
    SoundSettings settings() const;

private:
    // Every watched change goes to the sound layer at once.
    void onWatchedVarChanged(const std::string& name, const std::string& oldValue,
                             const std::string& newValue);

    // The game is live: a state is held and the server took one of the player's commands.
    bool live() const;

    Console& m_console;
    const Connection& m_connection;
    const Prediction& m_prediction;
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
