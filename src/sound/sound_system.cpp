/*
 * Owns the OpenAL device, context, per-slot sample buffers and source pool, and plays game sounds
 * through them. start opens the device, creates the sources, loads each listed sample and applies
 * the distance settings; stop releases them in reverse and is called again by start and by the
 * destructor. update, once a frame, places the listener and sets the gain, then plays the hit
 * beep, the queued codes and the entity events, all through play, which does nothing before start
 * or for a slot without a buffer. m_emitters remembers per entity slot which event was started, so
 * each event starts once.
 */
#include "sound/sound_system.h"

#include "console/file_system.h"
#include "sound/al_errors.h"
#include "sound/listener.h"
#include "sound/quiet_libraries.h"
#include "sound/sample_file.h"

#include <AL/al.h>
#include <AL/alc.h>

#include <cmath>

namespace va {
namespace {

// Metres per second; s_distancefactor world units make a metre.
constexpr float kSpeedOfSound = 343.3f;
// Chat lines can arrive faster than frames while the window is hidden: the queue keeps the
// newest few only.
constexpr size_t kMaxQueued = 16;

// The handles are stored as void* and cast back here.
ALCdevice* device(void* handle) { return static_cast<ALCdevice*>(handle); }
ALCcontext* context(void* handle) { return static_cast<ALCcontext*>(handle); }

// The system's default output by its name, so that the start-up line says which device plays.
std::string defaultDeviceName() {
    // Uses the all-devices specifier when that extension exists.
    const bool all = alcIsExtensionPresent(nullptr, "ALC_ENUMERATE_ALL_EXT");
    const ALCchar* name = alcGetString(nullptr, all ? ALC_DEFAULT_ALL_DEVICES_SPECIFIER
                                                    : ALC_DEFAULT_DEVICE_SPECIFIER);
    // Clears any error left by the queries so later checks do not see it.
    alcGetError(nullptr);
    return name ? name : "";
}

bool isPlayerSlot(const GameState& gs, uint32_t slot) {
    // Rejects out-of-range slots before ent is indexed.
    return slot < uint32_t(kMaxEntities) && gs.ent[slot].head.type == kEntPlayer;
}

}  // namespace

SoundSystem::~SoundSystem() { stop(); }

bool SoundSystem::start(std::ostream& out, const SoundNames& names, const SoundSettings& settings,
                        const GameFolders& folders) {
    // A restart first releases any earlier device and context.
    stop();
    m_out = &out;
    m_settings = settings;
    if (!openDevice()) return false;
    // Only when not a single source exists does start fail; with at least one the system runs.
    if (!m_sources.create(out) && m_sources.count() == 0) {
        stop();
        m_error = "No sound channels";
        return false;
    }
    out << "SOUND: " << m_deviceName << ", " << m_sources.count() << " channels." << std::flush;
    // A sample that fails is reported and start still succeeds.
    for (size_t slot = 0; slot < kSoundSlotCount; ++slot)
        if (!loadSample(slot, names[slot], folders))
            out << "Error occured while loading sound " << slot << ", "
                << soundSamplePath(names[slot]) << std::flush;
    alDistanceModel(AL_INVERSE_DISTANCE_CLAMPED);
    alSucceeded(out, "alDistanceModel");
    applyFactors();
    return true;
}

bool SoundSystem::openDevice() {
    quietSoundLibraries();
    std::string name = defaultDeviceName();
    // Opens the default device by name; failing that, lets OpenAL choose and asks it for the name.
    ALCdevice* opened = name.empty() ? nullptr : alcOpenDevice(name.c_str());
    if (!opened) {
        opened = alcOpenDevice(nullptr);
        const ALCchar* given = opened ? alcGetString(opened, ALC_DEVICE_SPECIFIER) : nullptr;
        name = given ? given : "unknown device";
    }
    if (!opened) {
        m_error = "No sound device";
        return false;
    }
    m_device = opened;
    ALCcontext* made = alcCreateContext(opened, nullptr);
    // On failure everything made is released and m_context stays null, so stop has nothing to
    // undo.
    if (!made || !alcMakeContextCurrent(made)) {
        const ALCchar* text = alcGetString(opened, alcGetError(opened));
        m_error = soundErrorText(made ? "alcMakeContextCurrent" : "alcCreateContext",
                                 text ? text : "failed");
        if (made) alcDestroyContext(made);
        alcCloseDevice(opened);
        m_device = nullptr;
        return false;
    }
    m_context = made;
    m_deviceName = name;
    // Discards errors left over from setup.
    alGetError();
    return true;
}

// Sample names come from a file anyone may edit: they open with "/" and must stay inside the
// game directory.
bool SoundSystem::loadSample(size_t slot, const std::string& name, const GameFolders& folders) {
    const std::string path = soundSamplePath(name);
    // An empty or escaping name is reported as an sf_open failure without touching the file
    // system.
    if (name.empty() || !FileSystem::staysInside(path)) {
        reportSoundError(*m_out, "sf_open",
                         name.empty() ? "no file name listed"
                                      : "the name leaves the game directory");
        return false;
    }
    SampleData sample;
    std::string error;
    const std::string native = FileSystem::pathForReading(folders, path);
    if (!readSampleFile(native, sample, error)) {
        reportSoundError(*m_out, "sf_open", error);
        return false;
    }
    ALuint buffer = 0;
    alGenBuffers(1, &buffer);
    if (!alSucceeded(*m_out, "alGenBuffers")) return false;
    // The size is in bytes: two per mono 16-bit frame.
    alBufferData(buffer, AL_FORMAT_MONO16, sample.frames.data(),
                 ALsizei(sample.frames.size() * sizeof(int16_t)), sample.rate);
    if (!alSucceeded(*m_out, "alBufferData")) {
        // Deleting the buffer leaves the slot without one.
        alDeleteBuffers(1, &buffer);
        return false;
    }
    m_buffers[size_t(slot)] = buffer;
    return true;
}

void SoundSystem::stop() {
    if (!m_context) return;
    m_sources.destroy();  // stops what plays, so the buffers can go
    for (unsigned int& buffer : m_buffers)
        if (buffer != 0) alDeleteBuffers(1, &buffer);
    m_buffers.fill(0);
    alcMakeContextCurrent(nullptr);
    alcDestroyContext(context(m_context));
    alcCloseDevice(device(m_device));
    // Order: sources, buffers, unbinding the context, destroying it, closing the device.
    m_context = m_device = nullptr;
    m_queue.clear();
    m_emitters.fill(EmitterSound{});
    // Cleared so that after a new start the first state with damage beeps.
    m_beeped = false;
}

void SoundSystem::applySettings(const SoundSettings& settings) {
    m_settings = settings;
    // Before start the settings are only stored; start applies them.
    if (started()) applyFactors();
}

void SoundSystem::applyFactors() {
    // With distanceFactor 32, sound travels 343.3 * 32 = 10985.6 world units per second.
    alSpeedOfSound(kSpeedOfSound * m_settings.distanceFactor);
    alSucceeded(*m_out, "alSpeedOfSound");
    alDopplerFactor(m_settings.dopplerFactor);
    alSucceeded(*m_out, "alDopplerFactor");
    // OpenAL keeps the roll-off per source: every source takes the new factor, playing or not.
    for (int i = 0; i < m_sources.count(); ++i)
        alSourcef(m_sources.sourceAt(i), AL_ROLLOFF_FACTOR, m_settings.rolloffFactor);
    // One check covers the loop; skipped when there are no sources.
    if (m_sources.count() > 0) alSucceeded(*m_out, "alSourcef(AL_ROLLOFF_FACTOR)");
}

SoundChannel SoundSystem::play(uint32_t code, Vec3 pos, Vec3 vel) {
    // Only the masked bits choose the slot; other bits such as the follow flags are ignored here.
    const uint32_t slot = code & kSoundSlotMask;
    if (!started() || slot >= kSoundSlotCount || m_buffers[slot] == 0) return {};
    // Non-finite positions are refused before a source is taken.
    if (!isFinite(pos) || !isFinite(vel)) return {};
    const SoundChannel channel = m_sources.take();
    const ALuint source = m_sources.source(channel);
    // Source 0 means the pool gave nothing usable.
    if (source == 0) return {};
    alSourcei(source, AL_BUFFER, ALint(m_buffers[slot]));
    if (!alSucceeded(*m_out, "alSourcei(AL_BUFFER)")) return {};
    alSourcef(source, AL_REFERENCE_DISTANCE, m_settings.minDistance);
    alSourcef(source, AL_MAX_DISTANCE, m_settings.maxDistance);
    alSourcef(source, AL_ROLLOFF_FACTOR, m_settings.rolloffFactor);
    if (!alSucceeded(*m_out, "alSourcef(distances)")) return {};
    if (!moveChannel(channel, pos, vel)) return {};
    alSourcePlay(source);
    if (!alSucceeded(*m_out, "alSourcePlay")) return {};
    return channel;
}

bool SoundSystem::moveChannel(SoundChannel channel, Vec3 pos, Vec3 vel) {
    const ALuint source = m_sources.source(channel);
    if (source == 0 || !isFinite(pos) || !isFinite(vel)) return false;
    alSource3f(source, AL_POSITION, pos.x, pos.y, pos.z);
    alSource3f(source, AL_VELOCITY, vel.x, vel.y, vel.z);
    return alSucceeded(*m_out, "alSource3f");
}

void SoundSystem::queue(uint32_t code) {
    if (!started()) return;
    // When full the oldest code goes: a 17th code pushes out the first.
    if (m_queue.size() >= kMaxQueued) m_queue.pop_front();
    m_queue.push_back(code);
}

void SoundSystem::update(const SoundView& view) {
    if (!started()) return;
    // Without a live view or a finite eye the listener keeps its last pose; the gain is still set
    // each frame.
    if (view.live && isFinite(view.eye)) {
        const Vec3 vel = listenerVelocity(view);
        const Vec3 still{0.0f, 0.0f, 0.0f};
        setListener(*m_out,
                    listenerPose(view.eye, isFinite(vel) ? vel : still, view.yaw, view.pitch));
    }
    alListenerf(AL_GAIN, listenerGain(m_settings.volume));
    alSucceeded(*m_out, "alListenerf(AL_GAIN)");
    playHitBeep(view);
    playQueue(view);
    playEntitySounds(view);
}

Vec3 SoundSystem::listenerVelocity(const SoundView& view) const {
    // Without a state or a followed player, the listener counts as still.
    if (!view.state || !isPlayerSlot(*view.state, uint32_t(view.followedSlot))) return {0, 0, 0};
    return view.state->ent[view.followedSlot].pl.vel;
}

// At most one beep per received state in which the followed player hurt someone. The beep and
// the queued sounds belong to the followed player: they play at the listener, where that player
// is drawn, so prediction's lead over the last received position doesn't pan them aside.
void SoundSystem::playHitBeep(const SoundView& view) {
    if (!view.live || !view.state || !isPlayerSlot(*view.state, uint32_t(view.followedSlot)))
        return;
    const PlayerEnt& followed = view.state->ent[view.followedSlot].pl;
    // gameseq marks the received state, so one state beeps once however many frames show it.
    if (followed.damage_dealt == 0 || (m_beeped && view.state->gameseq == m_beepSeq)) return;
    // Marked even when beeps are off, so turning them on later does not beep for this state.
    m_beeped = true;
    m_beepSeq = view.state->gameseq;
    if (m_settings.enabled && m_settings.hitBeeps)
        play(uint32_t(SoundSlot::HitBeep), view.eye, followed.vel);
}

void SoundSystem::playQueue(const SoundView& view) {
    const Vec3 vel = listenerVelocity(view);
    while (!m_queue.empty()) {
        const uint32_t code = m_queue.front();
        m_queue.pop_front();
        // Queued codes play at the eye with the followed player's velocity, and the queue is
        // emptied each frame.
        play(code, view.eye, vel);
    }
}

void SoundSystem::playEntitySounds(const SoundView& view) {
    if (!view.state) {
        // Without a state, all emitters are forgotten; their channels play on.
        m_emitters.fill(EmitterSound{});
        return;
    }
    const GameState& gs = *view.state;
    for (int slot = 0; slot < kMaxEntities; ++slot) {
        EmitterSound& sound = m_emitters[size_t(slot)];
        const EventEnt& ev = gs.ent[slot].ev;
        const bool emitter = ev.type == kEntEvent;
        // Another emitter in the slot since the last frame counts as a new sound.
        if (!emitter || (sound.started && (sound.time != ev.time || sound.code != ev.code))) {
            sound = EmitterSound{};  // what played plays on
            if (!emitter) continue;
        }
        // A sound of the followed player that asks to follow the listener.
        const bool ownSound = (ev.code & kFollowListener) && view.followedSlot >= 0 &&
                              ev.source == uint32_t(view.followedSlot);
        if (!sound.started) {
            // While sound is off the event is not marked, so it still starts if sound is turned on
            // while the event lasts.
            if (!m_settings.enabled) continue;
            sound.channel = ownSound ? play(ev.code, view.eye, listenerVelocity(view))
                                     : play(ev.code, ev.pos, ev.vel);
            // Marked started even when play failed, so a failing sound is not retried every frame.
            sound.started = true;
            sound.time = ev.time;
            sound.code = ev.code;
            continue;
        }
        // A channel that finished or never started is left alone.
        if (!m_sources.playing(sound.channel)) continue;
        bool moved = true;
        if (ownSound) {
            moved = moveChannel(sound.channel, view.eye, listenerVelocity(view));
        } else if ((ev.code & kFollowSource) && isPlayerSlot(gs, ev.source)) {
            const PlayerEnt& source = gs.ent[ev.source].pl;
            moved = moveChannel(sound.channel, source.pos, source.vel);
        }
        // A failed move ends the pass for this frame; later slots wait for the next update.
        if (!moved) return;
    }
}

}  // namespace va
