// The real client started as on a machine without a sound card tells the player in one line on
// standard error that it plays without sound, and nothing of the sound libraries' search for a
// device; a player who asks OpenAL Soft for its log still reads it, and a device named in OpenAL
// Soft's configuration still plays.
#include "support/background_process.h"
#include "support/client_process.h"
#include "support/temp_dir.h"
#include "support/xvfb.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <sstream>
#include <string>
#include <vector>

namespace va::test {
namespace {

constexpr const char* kNoSoundLine = "No sound device; playing without sound.";

struct StartCase {
    const char* name;
    std::vector<std::string> env;  // the player's own settings
    bool waveDevice;               // OpenAL Soft's configuration names its wave file writer
    bool silent;                   // the client says it plays without sound
    bool libraryLog;               // lines from OpenAL Soft and ALSA are expected
};

const StartCase kCases[] = {
    {"NothingConfigured", {}, false, true, false},
    {"OpenAlLogAskedFor", {"ALSOFT_LOGLEVEL=1"}, false, true, true},
    {"WaveDeviceConfigured", {}, true, false, false},
};

void PrintTo(const StartCase& c, std::ostream* out) { *out << c.name; }

std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

bool mentionsSound(const std::string& line) {
    return line.find("sound") != std::string::npos || line.find("Sound") != std::string::npos;
}

bool fromSoundLibrary(const std::string& line) {
    return line.rfind("ALSA lib ", 0) == 0 || line.rfind("AL lib: ", 0) == 0;
}

class ClientSoundStart : public ::testing::TestWithParam<StartCase> {
protected:
    void SetUp() override { VA_SKIP_WITHOUT_DISPLAY(XvfbDisplay::shared()); }

    // The client's test environment without any sound setting, on a machine without a sound
    // card whatever this one has: ALSA knows no device and no PulseAudio server answers.
    std::vector<std::string> environment(const StartCase& c) const {
        dir.write("no-devices.conf", "");
        std::vector<std::string> env = clientProcessEnvironment(
            XvfbDisplay::shared(), {"ALSA_CONFIG_PATH=" + dir.file("no-devices.conf"),
                                    "PULSE_SERVER=unix:" + dir.file("no-pulse-server")});
        std::erase_if(env, [](const std::string& entry) {
            return entry.starts_with("ALSOFT_") || entry.starts_with("SDL_AUDIODRIVER=");
        });
        env.insert(env.end(), c.env.begin(), c.env.end());
        if (c.waveDevice) {
            const std::vector<std::string> wave = waveSoundEnvironment(dir, "heard.wav");
            env.insert(env.end(), wave.begin(), wave.end());
        }
        return env;
    }

    TempDir dir;
};

TEST_P(ClientSoundStart, SaysOnceWhetherItPlaysWithoutSound) {
    const StartCase& c = GetParam();
    dir.write("autoexec.cfg", "quit\n");
    BackgroundProcess client;
    BackgroundProcess::Options options;
    options.env = environment(c);
    options.workDir = dir.path();
    ASSERT_TRUE(client.start({VARENA_BINARY, "client", "vid_fullscreen", "0", "vid_width", "320",
                              "vid_height", "240", "ui_autocfg", "0"},
                             dir.file("client.log"), options));
    int status = -1;
    ASSERT_TRUE(client.waitForExit(20000, &status)) << client.log();
    EXPECT_EQ(status, 0) << client.log();

    std::vector<std::string> aboutSound, library;
    for (const std::string& line : linesOf(client.log())) {
        if (fromSoundLibrary(line))
            library.push_back(line);
        else if (mentionsSound(line))
            aboutSound.push_back(line);
    }
    EXPECT_EQ(aboutSound,
              c.silent ? std::vector<std::string>{kNoSoundLine} : std::vector<std::string>{})
        << client.log();
    EXPECT_EQ(!library.empty(), c.libraryLog) << client.log();
    struct stat wave {};
    EXPECT_EQ(stat(dir.file("heard.wav").c_str(), &wave) == 0, c.waveDevice);
}

INSTANTIATE_TEST_SUITE_P(Start, ClientSoundStart, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace va::test
