#include "client/client_sound.h"

#include "console/file_system.h"
#include "sound/sound_list.h"

#include <iostream>
#include <string>

namespace va {
SoundSettings ClientSound::settings() const {
    SoundSettings settings;
    settings.enabled = m_enabled.on();
    settings.volume = m_volume.get();
    settings.hitBeeps = m_hitBeeps.on();
    settings.distanceFactor = float(m_distanceFactor.get());
    settings.dopplerFactor = float(m_dopplerFactor.get());
    settings.rolloffFactor = float(m_rolloffFactor.get());
    settings.minDistance = float(m_minDistance.get());
    settings.maxDistance = float(m_maxDistance.get());
    return settings;
}

void ClientSound::onWatchedVarChanged(const std::string&, const std::string&, const std::string&) {
    m_sound.applySettings(settings());
}

// The sound list is read here, before anything can play; the samples open from the game
// folders (the working directory in the build tree). A game without sound says so once, on the
// console and in the console log, where a player who started it from a terminal looks.
bool ClientSound::start(FileSystem& files) {
    m_started = m_sound.start(m_console.out(), readSoundList(files), settings(), files.folders());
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

void ClientSound::update(const GameState* state, bool live, int followedSlot, Vec3 eye,
                         uint16_t yaw, uint16_t pitch) {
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
    if (!m_chatBeeps.on() || !m_enabled.on()) return;
    if (live) m_sound.queue(soundCode(SoundSlot::ChatBeep, kFollowListener));
}

}  // namespace va
