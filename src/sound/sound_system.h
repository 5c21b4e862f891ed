// The game's sounds on OpenAL Soft. The client starts it once with the window, calls update()
// once per frame after the 3D pass with a view it fills, queues the chat beep when a chat line
// arrives, and re-applies the settings whenever an s_ variable changes. A failed start leaves it
// silent and says why in error(); every other failure is reported on the console and otherwise
// ignored.
#pragma once

#include "console/file_system.h"
#include "game/game_state.h"
#include "game/vec3.h"
#include "sound/sound_list.h"
#include "sound/sound_view.h"
#include "sound/source_pool.h"

#include <array>
#include <cstdint>
#include <deque>
#include <ostream>
#include <string>

namespace va {

class SoundSystem {
public:
    SoundSystem() = default;
    ~SoundSystem();
    SoundSystem(const SoundSystem&) = delete;
    SoundSystem& operator=(const SoundSystem&) = delete;

    // Opens the default device, reports "SOUND: <device>, <n> channels." on out and loads the
    // listed samples from the game folders (none: the working directory). False when sound
    // can't play here, most often for want of a device: error() says why in words for the
    // player ("No sound device"), and the system stays silent.
    bool start(std::ostream& out, const SoundNames& names, const SoundSettings& settings,
               const GameFolders& folders = {});
    const std::string& error() const { return m_error; }
    void clearError() { m_error.clear(); }
    // Stops every sound and closes the device.
    void stop();
    bool started() const { return m_context != nullptr; }
    const std::string& deviceName() const { return m_deviceName; }

    // The factors take effect at once, the distances for sounds started afterwards.
    void applySettings(const SoundSettings& settings);
    // Plays the sample of code's low eight bits at pos; nothing (an invalid channel) for slots
    // 23 and above, samples that failed to load, or a place that is not a number.
    SoundChannel play(uint32_t code, Vec3 pos, Vec3 vel);
    bool playing(SoundChannel channel) const { return m_sources.playing(channel); }
    // A code to play at the listener in the next update.
    void queue(uint32_t code);
    void update(const SoundView& view);

private:
    bool openDevice();
    bool loadSample(size_t slot, const std::string& name, const GameFolders& folders);
    void applyFactors();
    bool moveChannel(SoundChannel channel, Vec3 pos, Vec3 vel);
    void playHitBeep(const SoundView& view);
    void playQueue(const SoundView& view);
    void playEntitySounds(const SoundView& view);
    Vec3 listenerVelocity(const SoundView& view) const;

    // Per entity slot: the sound its emitter started, told apart from the next emitter in the
    // same slot by the emitter's creation time and code.
    struct EmitterSound {
        bool started = false;
        SoundChannel channel;
        uint32_t time = 0, code = 0;
    };

    std::ostream* m_out = nullptr;
    void* m_device = nullptr;   // ALCdevice
    void* m_context = nullptr;  // ALCcontext
    std::string m_deviceName;
    std::string m_error;
    SourcePool m_sources;
    std::array<unsigned int, kSoundSlotCount> m_buffers{};  // 0: the sample failed to load
    SoundSettings m_settings;
    std::deque<uint32_t> m_queue;
    std::array<EmitterSound, kMaxEntities> m_emitters{};
    bool m_beeped = false;  // m_beepSeq holds the gameseq of the last hit beep
    uint32_t m_beepSeq = 0;
};

}  // namespace va
