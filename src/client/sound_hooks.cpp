// The client's side of sound: it starts the sound layer with the window, hands it the s_
// variables, queues the chat beep, and fills its view of the game once per frame.
#include "client/client_app.h"

#include "sound/sound_list.h"

#include <iostream>
#include <string>

namespace va {

SoundSettings ClientApp::soundSettings() const {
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

// The sound list is read here, before anything can play; the samples open from the working
// directory, the game directory. A game without sound says so once, on the console and in the
// console log, where a player who started it from a terminal looks.
bool ClientApp::startSound() {
    if (m_sound.start(m_console.out(), readSoundList(*m_files), soundSettings())) return true;
    const std::string line = m_sound.error() + "; playing without sound.";
    m_sound.clearError();
    m_console.out() << line << std::flush;
    std::cerr << line << std::endl;
    return false;
}

void ClientApp::updateSound() {
    SoundView view;
    const bool held = m_state != kDisconnected && haveState();
    view.live = held && m_good2go;
    view.state = held ? &state() : nullptr;
    view.followedSlot = m_followed >= 0 && m_followed < kMaxPlayers ? m_followed : -1;
    view.eye = m_renderPos;
    view.yaw = m_renderYaw;
    view.pitch = m_renderPitch;
    m_sound.update(view);
}

void ClientApp::queueChatBeep() {
    if (m_vars.getInt("s_chatbeeps") == 0 || m_vars.getInt("s_enabled") == 0) return;
    if (haveState() && m_good2go) m_sound.queue(kChatBeepCode);
}

}  // namespace va
