#include "client/client_sound.h"

#include "client/connection.h"
#include "client/prediction.h"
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
void ClientSound::start(const ClientStart& start) {
    FileSystem& files = start.files;
    m_started = m_sound.start(m_console.out(), readSoundList(files), settings(), files.folders());
    if (m_started) return;
    const std::string line = m_sound.error() + "; playing without sound.";
    m_sound.clearError();
    m_console.out() << line << std::flush;
    std::cerr << line << std::endl;
}

void ClientSound::stop() {
    m_started = false;
    m_sound.stop();
}

bool ClientSound::live() const {
    return m_connection.state() != kDisconnected && m_connection.haveState() &&
           m_connection.good2go();
}

void ClientSound::followView() {
    if (!m_started) return;
    const bool held = m_connection.state() != kDisconnected && m_connection.haveState();
    const int followed = m_prediction.followedSlot();
    SoundView view;
    view.live = live();
    view.state = held ? &m_connection.gameState() : nullptr;
    view.followedSlot = followed >= 0 && followed < kMaxPlayers ? followed : -1;
    view.eye = m_prediction.renderPos();
    view.yaw = m_prediction.renderYaw();
    view.pitch = m_prediction.renderPitch();
    m_sound.update(view);
}

void ClientSound::serverText(const std::string&, const std::string& info) {
    if (info != "chat" || !m_chatBeeps.on() || !m_enabled.on()) return;
    if (live()) m_sound.queue(soundCode(SoundSlot::ChatBeep, kFollowListener));
}

}  // namespace va
