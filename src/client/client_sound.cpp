#include "client/client_sound.h"

#include "sound/sound_list.h"

#include <iostream>
#include <string>

namespace va {
namespace {

const VarDefault kVars[] = {
    {"s_volume", "1.0"},
    {"s_hitbeeps", "1"},
    {"s_chatbeeps", "1"},
    {"s_enabled", "1"},
    {"s_distancefactor", "200.0"},
    {"s_mindistance", "200.0"},
    {"s_maxdistance", "1000000000.0"},
    {"s_dopplerfactor", "1.0"},
    {"s_rollofffactor", "0.25"},
};

// The settings the sound layer takes at once.
const char* const kWatched[] = {
    "s_volume",      "s_hitbeeps",    "s_enabled",       "s_distancefactor",
    "s_mindistance", "s_maxdistance", "s_dopplerfactor", "s_rollofffactor",
};

}  // namespace

void ClientSound::registerVars() {
    registerDefaults(m_vars, kVars);
    watchVars(m_vars, kWatched, &m_watch);
}

SoundSettings ClientSound::settings() const {
    SoundSettings settings;
    settings.enabled = m_vars.getInt("s_enabled") != 0;
    settings.volume = m_vars.getFloat("s_volume");
    settings.hitBeeps = m_vars.getInt("s_hitbeeps") != 0;
    settings.distanceFactor = float(m_vars.getFloat("s_distancefactor"));
    settings.dopplerFactor = float(m_vars.getFloat("s_dopplerfactor"));
    settings.rolloffFactor = float(m_vars.getFloat("s_rollofffactor"));
    settings.minDistance = float(m_vars.getFloat("s_mindistance"));
    settings.maxDistance = float(m_vars.getFloat("s_maxdistance"));
    return settings;
}

void ClientSound::onWatchedVarChanged(const std::string&, const std::string&, const std::string&) {
    m_sound.applySettings(settings());
}

// The sound list is read here, before anything can play; the samples open from the working
// directory, the game directory. A game without sound says so once, on the console and in the
// console log, where a player who started it from a terminal looks.
bool ClientSound::start(FileSystem& files) {
    m_started = m_sound.start(m_console.out(), readSoundList(files), settings());
    if (m_started) return true;
    const std::string line = m_sound.error() + "; playing without sound.";
    m_sound.clearError();
    m_console.out() << line << std::flush;
    std::cerr << line << std::endl;
    return false;
}

void ClientSound::stop() {
    m_started = false;
    m_sound.stop();
}

void ClientSound::update(const GameState* state, bool live, int followedSlot, Vec3 eye, uint16_t yaw, uint16_t pitch) {
    SoundView view;
    view.live = live;
    view.state = state;
    view.followedSlot = followedSlot >= 0 && followedSlot < kMaxPlayers ? followedSlot : -1;
    view.eye = eye;
    view.yaw = yaw;
    view.pitch = pitch;
    m_sound.update(view);
}

void ClientSound::queueChatBeep(bool live) {
    if (m_vars.getInt("s_chatbeeps") == 0 || m_vars.getInt("s_enabled") == 0) return;
    if (live) m_sound.queue(kChatBeepCode);
}

}  // namespace va
