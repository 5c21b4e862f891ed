// The real client in a real game on a real server, heard through OpenAL Soft's wave backend: its
// railgun is silent before the shot and loud after it, chat lines beep unless s_chatbeeps is 0,
// and s_volume 0 or s_enabled 0 keep a shot silent. The samples are the ones our tool makes.
#include "server_fixture.h"

#include "sound/wave_capture.h"
#include "support/client_process.h"
#include "support/process.h"
#include "support/wait.h"
#include "support/xvfb.h"

#include <sys/stat.h>

namespace va::test {
namespace {

constexpr const char* kCaption = "velkor arena";
constexpr const char* kWaveName = "heard.wav";
constexpr int kStereoRate = 44100;
// Well above the float noise of a silent mix (exact zeros) and well below any of our samples.
constexpr double kAudible = 0.005;

class SoundWindow : public ServerFixture {
protected:
    void SetUp() override { VA_SKIP_WITHOUT_DISPLAY(display()); }

    static const XvfbDisplay& display() { return XvfbDisplay::shared(); }

    // The server, our samples in the game directory, and the client playing, with its sound
    // going into the wave file; returns once the spawn's own sound has died away.
    void startPlaying(const std::string& binds) {
        start();
        const ProcessResult made = runProcess({VARENA_SOUNDGEN, dir.path()}, "");
        ASSERT_EQ(made.exitStatus, 0) << made.err;
        dir.write("autoexec.cfg", "set ui_menudown 0\nset ui_autocfg 0\n" + binds +
                                      "connect 127.0.0.1:" + std::to_string(server->port()) + "\n");
        client = std::make_unique<ClientProcess>(
            display(), dir,
            ClientLaunch{.width = 320, .height = 240, .env = waveSoundEnvironment(dir, kWaveName)});
        ASSERT_TRUE(waitForWindow(display(), kCaption)) << client->log();
        ASSERT_TRUE(client->waitForLog("Connected accepted.", 10000)) << client->log();
        ASSERT_TRUE(waitForQuiet()) << client->log();
    }

    // Until the spawn has been heard and the last second of the mix is silent again (the first
    // frames load every texture, so on a busy machine the spawn may sound late).
    bool waitForQuiet() {
        return waitUntil([&] { return lastSecondSilent(true); }, 15000, 200);
    }

    // Whether the mix holds a second and that second is silent; with heardBefore, only when
    // something was heard before it.
    bool lastSecondSilent(bool heardBefore) const {
        Capture heard;
        if (!readCapture(dir.file(kWaveName), heard) || heard.frames() < size_t(kStereoRate))
            return false;
        const size_t end = heard.frames();
        return (!heardBefore || heard.peak(0, end) > 0.01f) &&
               loudnessOf(heard, end - kStereoRate, end) < kAudible;
    }

    static double loudnessOf(const Capture& heard, size_t from, size_t to) {
        return heard.rms(0, from, to) + heard.rms(1, from, to);
    }

    bool key(const char* name) { return xdotool(display(), {"key", name}); }
    // A quick press fires once: the client keeps a press until it has been sent.
    bool fire() { return key("f"); }

    // Where the wave file has got to: the frame the mix is writing now.
    size_t mark() const {
        struct stat info {};
        stat(dir.file(kWaveName).c_str(), &info);
        // Stereo float frames, the header aside.
        return size_t(info.st_size) / (2 * sizeof(float));
    }

    // The loudness of the mix over frames [from, from + ms), read once the mix is past them.
    double loudness(size_t from, int ms) {
        const size_t to = from + size_t(ms) * kStereoRate / 1000;
        waitUntil([&] { return mark() >= to + kStereoRate / 10; }, 5000, 50);
        Capture heard;
        EXPECT_TRUE(readCapture(dir.file(kWaveName), heard));
        EXPECT_EQ(heard.channels, 2);
        EXPECT_GE(heard.frames(), to) << "the mix fell behind";
        return loudnessOf(heard, from, to);
    }

    std::unique_ptr<ClientProcess> client;
};

TEST_F(SoundWindow, TheRailgunIsHeardAfterTheShotAndNotBefore) {
    startPlaying("bind f fire1\n");
    const size_t before = mark();
    EXPECT_LT(loudness(before - kStereoRate, 1000), kAudible);
    ASSERT_TRUE(fire());
    EXPECT_GT(loudness(before, 2000), kAudible) << client->log();
}

TEST_F(SoundWindow, ChatLinesBeepOnlyWithChatBeeps) {
    startPlaying("bind 1 \"say hello there\"\nbind 2 \"set s_chatbeeps 0; echo beeps off\"\nbind 3 "
                 "\"say again\"\n");
    size_t at = mark();
    ASSERT_TRUE(key("1"));
    ASSERT_TRUE(client->waitForLog(": hello there")) << client->log();
    EXPECT_GT(loudness(at, 2000), kAudible);

    ASSERT_TRUE(key("2"));
    ASSERT_TRUE(client->waitForLog("beeps off")) << client->log();
    ASSERT_TRUE(waitUntil([&] { return lastSecondSilent(false); }, 5000, 100));
    at = mark();
    ASSERT_TRUE(key("3"));
    ASSERT_TRUE(client->waitForLog(": again")) << client->log();
    EXPECT_LT(loudness(at, 2000), kAudible);
}

TEST_F(SoundWindow, VolumeZeroOrSoundDisabledKeepsAShotSilent) {
    startPlaying("bind f fire1\nbind 1 \"set s_volume 0; echo volume off\"\n"
                 "bind 2 \"set s_volume 1; set s_enabled 0; echo sound off\"\n"
                 "bind 3 \"set s_enabled 1; echo sound on\"\n");
    ASSERT_TRUE(key("1"));
    ASSERT_TRUE(client->waitForLog("volume off")) << client->log();
    size_t at = mark();
    ASSERT_TRUE(fire());
    EXPECT_LT(loudness(at, 2000), kAudible);

    ASSERT_TRUE(key("2"));
    ASSERT_TRUE(client->waitForLog("sound off")) << client->log();
    at = mark();
    ASSERT_TRUE(fire());
    EXPECT_LT(loudness(at, 2000), kAudible);

    // Back on, the same shot is heard: the silence above was the settings'.
    ASSERT_TRUE(key("3"));
    ASSERT_TRUE(client->waitForLog("sound on")) << client->log();
    at = mark();
    ASSERT_TRUE(fire());
    EXPECT_GT(loudness(at, 2000), kAudible) << client->log();
}

}  // namespace
}  // namespace va::test
