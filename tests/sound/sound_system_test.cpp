// The sound layer heard through OpenAL Soft's wave backend, without a window: stereo panning
// follows where a sound is, distance and roll-off make it quieter, codes past the last slot and
// hostile states play nothing wrong.
#include "sound/sound_system.h"
#include "sound/wave_capture.h"

#include "soundgen/synth.h"
#include "soundgen/wav_file.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <sstream>
#include <thread>
#include <vector>

namespace va::test {
namespace {

constexpr int kToneSlot = 3;

// One directory per test program: OpenAL Soft reads its configuration once per process, so the
// wave file's name is fixed at the first device; every later device writes it anew.
class WaveBackend {
public:
    WaveBackend() {
        std::filesystem::create_directory(m_dir.file("sounds"));
        soundgen::Signal tone(0.5f);
        tone.tone(0.0f, 0.5f, soundgen::Wave::sine, 440.0f, 440.0f, 1.0f, {0.005f, 10.0f});
        tone.finish(0.8f);
        const std::vector<uint8_t> wav = soundgen::encodeWav(tone.samples(), soundgen::kRate);
        m_dir.write("sounds/tone.wav", std::string(wav.begin(), wav.end()));
        m_dir.write("alsoft.conf", "[general]\ndrivers = wave\n[wave]\nfile = " + output() + "\n");
        setenv("ALSOFT_CONF", m_dir.file("alsoft.conf").c_str(), 1);
        setenv("ALSOFT_DRIVERS", "wave", 1);
    }
    static WaveBackend& shared() {
        static WaveBackend backend;
        return backend;
    }
    const std::string& root() const { return m_dir.path(); }
    std::string output() const { return m_dir.file("out.wav"); }

private:
    TempDir m_dir;
};

// The listener at the origin looking along -z (yaw 0): +x is to its right.
SoundView listenerAtOrigin() {
    SoundView view;
    view.live = true;
    return view;
}

class SoundOutput : public ::testing::Test {
protected:
    // Starts the sound layer, lets play() start sounds after the first update, records for
    // 400 ms and returns what the device wrote.
    Capture record(const SoundSettings& settings, const std::function<void(SoundSystem&)>& play,
                   const SoundView& view = listenerAtOrigin()) {
        WaveBackend& backend = WaveBackend::shared();
        SoundNames names;
        names[kToneSlot] = "tone.wav";
        SoundSystem sound;
        EXPECT_TRUE(sound.start(log, names, settings, {backend.root()})) << log.str();
        sound.update(view);
        play(sound);
        sound.update(view);
        std::this_thread::sleep_for(std::chrono::milliseconds(400));
        sound.stop();
        Capture capture;
        EXPECT_TRUE(readCapture(backend.output(), capture));
        EXPECT_EQ(capture.channels, 2);
        return capture;
    }

    static double loudness(const Capture& c) { return c.rms(0) + c.rms(1); }
    // The loudest sample: unlike loudness, it doesn't depend on how much of the sound the
    // recording caught.
    static double level(const Capture& c) { return c.peak(0, SIZE_MAX); }

    std::ostringstream log;
};

TEST_F(SoundOutput, StartReportsTheDeviceAndEveryMissingSample) {
    record({}, [](SoundSystem&) {});
    const std::string text = log.str();
    EXPECT_NE(text.find("SOUND: Wave File Writer, 32 channels."), std::string::npos) << text;
    EXPECT_NE(text.find("Error occured while loading sound 0, sounds\\"), std::string::npos)
        << text;
    EXPECT_EQ(text.find("loading sound 3,"), std::string::npos) << text;
}

TEST_F(SoundOutput, PanningFollowsWhereTheSoundIs) {
    const Capture right = record({}, [](SoundSystem& s) {
        s.play(kToneSlot, {300, 0, 0}, {0, 0, 0});
    });
    EXPECT_GT(right.rms(1), 2.0 * right.rms(0));
    const Capture left = record({}, [](SoundSystem& s) {
        s.play(kToneSlot, {-300, 0, 0}, {0, 0, 0});
    });
    EXPECT_GT(left.rms(0), 2.0 * left.rms(1));

    // Turned half round, the listener hears the sound on its right on the other side.
    SoundView turned = listenerAtOrigin();
    turned.yaw = 32768;
    const Capture behind = record(
        {},
        [](SoundSystem& s) {
            s.play(kToneSlot, {300, 0, 0}, {0, 0, 0});
        },
        turned);
    EXPECT_GT(behind.rms(0), 2.0 * behind.rms(1));
}

TEST_F(SoundOutput, FarSoundsAreQuieter) {
    const auto at = [](Vec3 pos) {
        return [pos](SoundSystem& s) { s.play(kToneSlot, pos, {0, 0, 0}); };
    };
    const double nearby = level(record({}, at({0, 0, -100})));
    ASSERT_GT(nearby, 0.05);
    // Far away with the default roll-off.
    EXPECT_LT(level(record({}, at({0, 0, -40000}))), nearby / 5.0);
    // Past s_maxdistance a sound gets no quieter, but it stays as quiet as at that distance.
    SoundSettings limited;
    limited.maxDistance = 2000.0f;
    limited.rolloffFactor = 1.0f;
    const double beyond = level(record(limited, at({0, 0, -900000})));
    EXPECT_LT(beyond, nearby / 5.0);
    EXPECT_NEAR(beyond, level(record(limited, at({0, 0, -2000}))), nearby * 0.02);
    // Without roll-off distance changes nothing.
    SoundSettings flat;
    flat.rolloffFactor = 0.0f;
    EXPECT_NEAR(level(record(flat, at({0, 0, -40000}))), nearby, nearby * 0.05);
}

TEST_F(SoundOutput, CodesPastTheLastSlotPlayNothing) {
    const Capture capture = record({}, [](SoundSystem& s) {
        for (uint32_t code : {23u, 0xffu, 0x117u, 0x2ffu})
            EXPECT_FALSE(s.play(code, {0, 0, -100}, {0, 0, 0}).valid());
        EXPECT_FALSE(s.play(0, {0, 0, -100}, {0, 0, 0}).valid());  // its sample failed to load
        EXPECT_FALSE(s.play(kToneSlot, {NAN, 0, 0}, {0, 0, 0}).valid());
        EXPECT_TRUE(s.play(kToneSlot + 0x300, {0, 0, -100}, {0, 0, 0}).valid());  // flags aside
    });
    EXPECT_GT(loudness(capture), 0.05);
}

TEST_F(SoundOutput, VolumeZeroIsSilentAndVolumeIsClamped) {
    const auto near = [](SoundSystem& s) { s.play(kToneSlot, {0, 0, -100}, {0, 0, 0}); };
    SoundSettings quiet;
    quiet.volume = 0.0;
    EXPECT_EQ(record(quiet, near).peak(0, SIZE_MAX), 0.0f);
    quiet.volume = -3.0;
    EXPECT_EQ(record(quiet, near).peak(0, SIZE_MAX), 0.0f);
    SoundSettings loud;
    loud.volume = 2.0;
    EXPECT_NEAR(level(record(loud, near)), level(record({}, near)), 0.01);
}

TEST_F(SoundOutput, ANewSoundTakesTheOldestSourceWhenAllPlay) {
    record({}, [](SoundSystem& s) {
        std::vector<SoundChannel> channels;
        for (int i = 0; i < SourcePool::kSources; ++i)
            channels.push_back(s.play(kToneSlot, {0, 0, -100}, {0, 0, 0}));
        for (const SoundChannel& channel : channels) EXPECT_TRUE(s.playing(channel));
        const SoundChannel newest = s.play(kToneSlot, {0, 0, -100}, {0, 0, 0});
        EXPECT_TRUE(s.playing(newest));
        EXPECT_EQ(newest.source, channels[0].source);
        EXPECT_FALSE(s.playing(channels[0]));  // the oldest made way
        EXPECT_TRUE(s.playing(channels[1]));
    });
}

// An emitter that follows its source player is heard where that player has gone; one that
// follows the listener is heard in the middle, wherever it was raised.
TEST_F(SoundOutput, EmittersFollowTheirPlayerOrTheListener) {
    GameState gs{};
    gs.ent[1].pl.type = kEntPlayer;
    gs.ent[1].pl.pos = {400, 0, 0};
    EventEnt& ev = gs.ent[20].ev;
    ev.type = kEntEvent;
    ev.pos = {400, 0, 0};
    ev.code = kToneSlot | kFollowSource;
    ev.source = 1;
    ev.time = 500;
    SoundView view = listenerAtOrigin();
    view.state = &gs;
    view.followedSlot = 0;
    const Capture followed = record(
        {},
        [&](SoundSystem& s) {
            s.update(view);  // starts on the right
            gs.ent[1].pl.pos = {-400, 0, 0};
            s.update(view);  // and goes left with the player
        },
        view);
    EXPECT_GT(followed.rms(0), 2.0 * followed.rms(1));

    ev.code = kToneSlot | kFollowListener;
    ev.source = 0;
    const Capture centred = record(
        {}, [&](SoundSystem& s) { s.update(view); }, view);
    EXPECT_NEAR(centred.rms(0), centred.rms(1), 0.1 * centred.rms(0));
}

// A state the client could have received from anyone: emitters whose source slot is out of
// range or not a player still play where they are and never index past the state.
GameState stateWithEmitters() {
    GameState gs{};
    gs.gameseq = 7;
    const auto emitter = [&gs](int slot, uint32_t code, uint32_t source) {
        gs.ent[slot].ev.type = kEntEvent;
        gs.ent[slot].ev.pos = {0, 0, -100};
        gs.ent[slot].ev.code = code;
        gs.ent[slot].ev.source = source;
        gs.ent[slot].ev.time = 1000;
    };
    emitter(8, kToneSlot | kFollowSource, 0xffffffffu);
    emitter(9, kToneSlot | kFollowSource, 127);
    emitter(10, kToneSlot | kFollowListener, 128);
    emitter(11, 0xfffffff0u, 0);
    return gs;
}

TEST_F(SoundOutput, EmittersInTheStatePlayWithHostileSourcesChecked) {
    const GameState gs = stateWithEmitters();
    SoundView view = listenerAtOrigin();
    view.state = &gs;
    view.followedSlot = 0;
    const Capture heard = record(
        {}, [&](SoundSystem& s) { s.update(view); }, view);
    EXPECT_GT(loudness(heard), 0.05);
    EXPECT_EQ(log.str().find("Sound error in call to al"), std::string::npos) << log.str();

    SoundSettings disabled;
    disabled.enabled = false;
    EXPECT_EQ(record(
                  disabled, [&](SoundSystem& s) { s.update(view); }, view)
                  .peak(0, SIZE_MAX),
              0.0f);
}

TEST_F(SoundOutput, HitBeepsOffStillCountTheStateAsBeeped) {
    GameState gs{};
    gs.gameseq = 40;
    gs.ent[2].pl.type = kEntPlayer;
    gs.ent[2].pl.damage_dealt = 30;
    SoundView view = listenerAtOrigin();
    view.state = &gs;
    view.followedSlot = 2;
    SoundNames names;
    names[size_t(SoundSlot::HitBeep)] = "tone.wav";
    SoundSettings noBeeps;
    noBeeps.hitBeeps = false;
    // Without hit beeps nothing plays, and the state's number still counts as beeped: turning
    // beeps on for the same state brings no late beep.
    SoundSystem sound;
    ASSERT_TRUE(sound.start(log, names, noBeeps, {WaveBackend::shared().root()}));
    sound.update(view);
    sound.applySettings({});
    sound.update(view);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    sound.stop();
    Capture silent;
    ASSERT_TRUE(readCapture(WaveBackend::shared().output(), silent));
    EXPECT_EQ(silent.peak(0, SIZE_MAX), 0.0f);

    ASSERT_TRUE(sound.start(log, names, {}, {WaveBackend::shared().root()}));
    sound.update(view);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    sound.stop();
    Capture beep;
    ASSERT_TRUE(readCapture(WaveBackend::shared().output(), beep));
    EXPECT_GT(loudness(beep), 0.05);
}

}  // namespace
}  // namespace va::test
