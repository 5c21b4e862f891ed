// The real client in a real window against what strangers can hand it: a server that floods it
// or writes escape sequences, a shared map whose texture names are console lines, a demo file
// dated years ahead. Each is played as a player would meet it, on the test's own X display.
#include "server_fixture.h"

#include "net/demo_file.h"
#include "net/messages.h"
#include "support/client_process.h"
#include "support/hostile_server.h"
#include "support/wait.h"
#include "support/window_close.h"
#include "support/xvfb.h"

#include <atomic>
#include <fstream>
#include <regex>
#include <thread>

namespace va::test {
namespace {

constexpr const char* kCaption = "velkor arena";

// The largest resident size the process has had, in kB (VmHWM).
long peakMemoryKb(pid_t pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmHWM:", 0) == 0) return std::stol(line.substr(6));
    return -1;
}

class HostileWindow : public ServerFixture {
protected:
    void SetUp() override {
        VA_SKIP_WITHOUT_DISPLAY(display());
        std::ifstream shipped(VARENA_GAME_DIR "/vamap1");
        dir.write("vamap1", std::string(std::istreambuf_iterator<char>(shipped), {}));
    }

    static const XvfbDisplay& display() { return XvfbDisplay::shared(); }

    // Starts the client with this autoexec.cfg, its console copied to its log.
    void startClient(const std::string& autoexec, const std::vector<std::string>& env = {}) {
        dir.write("autoexec.cfg", "set ui_menudown 0\n" + autoexec);
        client = std::make_unique<ClientProcess>(display(), dir, ClientLaunch{.env = env});
        ASSERT_TRUE(waitForWindow(display(), kCaption)) << client->log();
    }

    bool x(const std::vector<std::string>& args) { return xdotool(display(), args); }

    // The time from asking the client to quit (a typed quit, or the window closed) to its exit.
    // Asks the client to quit, typed or with the close button; true once it has exited (a frozen
    // client never does).
    bool exitsWhenAsked(bool typed) {
        if (typed) {
            EXPECT_TRUE(x({"key", "grave"}));
            EXPECT_TRUE(x({"type", "--delay", "10", "quit"}));
        }
        EXPECT_TRUE(typed ? x({"key", "Return"}) : closeWindows(display(), kCaption));
        return client->waitForExit(15000);
    }

    std::unique_ptr<ClientProcess> client;
};

// A server that sends map changes faster than maps load used to freeze the client, quit and the
// window's close button included: the worker that pumps during the buffer swap never returned.
TEST_F(HostileWindow, AMapChangeFloodLeavesQuitAndTheCloseButtonWorking) {
    for (const bool typed : {true, false}) {
        HostileServer server;
        startClient("connect " + server.address() + "\n");
        ASSERT_TRUE(server.acceptClient("vamap1")) << client->log();
        ASSERT_TRUE(client->waitForLog("Connected accepted.")) << client->log();
        std::atomic<bool> flooding{true};
        std::atomic<int> inputsDuringFlood{0};
        std::thread flood([&] {
            std::vector<uint8_t> change(kMessageBufferSize);
            change.resize(writeParamsMessage(S2C_MAPCHANGE, mapChangeParams("vamap1"),
                                             change.data(), change.size()));
            const int before = server.received(C2S_INPUT);
            while (flooding) {
                server.send(change);
                server.drain(5);  // 200 a second
                inputsDuringFlood = server.received(C2S_INPUT) - before;
            }
        });
        // The client plays on under the flood for a while (its inputs keep coming) before it is
        // asked to quit.
        EXPECT_TRUE(waitUntil([&] { return inputsDuringFlood >= 30; }, 10000)) << client->log();
        const bool exited = exitsWhenAsked(typed);
        flooding = false;
        flood.join();
        EXPECT_TRUE(exited) << (typed ? "quit" : "close") << "\n" << client->log();
        client.reset();
    }
}

// debugconsole copies the console to standard error, which is often a terminal: what a server
// says must reach it without the escape sequences that clear the screen or retitle the window.
TEST_F(HostileWindow, ServerTextReachesTheConsoleLogWithoutControlCharacters) {
    HostileServer server;
    startClient("connect " + server.address() + "\n");
    ASSERT_TRUE(server.acceptClient("vamap1")) << client->log();
    ASSERT_TRUE(client->waitForLog("Connected accepted.")) << client->log();
    server.sendParams(S2C_TEXT, textParams("\x1b[2J\x1b]0;owned\x07"
                                           "chat with escapes",
                                           "chat"));
    server.sendParams(S2C_DROP, dropParams("\x1b[31mred\x1b[0m drop\x08\x08"));
    ASSERT_TRUE(client->waitForLog("drop")) << client->log();
    const std::string log = client->log();
    EXPECT_NE(log.find("[2J]0;ownedchat with escapes"), std::string::npos) << log;
    EXPECT_NE(log.find("[31mred[0m drop"), std::string::npos) << log;
    EXPECT_EQ(log.find('\x1b'), std::string::npos);
    EXPECT_EQ(log.find('\x07'), std::string::npos);
    EXPECT_EQ(log.find('\x08'), std::string::npos);
}

// A shared map whose every texture is named like a console line: the client draws the missing
// texture, and the configuration written at quit holds nothing the next start would run.
TEST_F(HostileWindow, AMapsTextureNamesNeverReachTheSavedConfiguration) {
    const std::string planted = dir.file("planted.cfg");
    const std::string texture = "\";writecfg\"" + planted + "\";\"/t.bmp";
    std::string map = std::regex_replace(arena().text(), std::regex("</poly>"),
                                         "<texname>" + texture + "</texname></poly>");
    start();
    dir.write("arena", map);  // what the client loads; the server read its own copy already
    startClient("connect 127.0.0.1:" + std::to_string(server->port()) + "\n");
    ASSERT_TRUE(client->waitForLog("Connected accepted.")) << client->log();
    x({"key", "grave"});
    // The read-out is set once the world has been drawn from the player's view: asked until then.
    ASSERT_TRUE(waitUntil(
        [&] {
            x({"type", "--delay", "10", "echo tex: $x_curpolytexname"});
            x({"key", "Return"});
            return client->waitForLog("tex: debug.bmp", 500);
        },
        15000))
        << client->log();
    x({"type", "--delay", "10", "quit"});
    x({"key", "Return"});
    ASSERT_TRUE(client->waitForExit(15000)) << client->log();
    const std::string saved = dir.read("vaconfig.cfg");
    EXPECT_EQ(saved.find("writecfg"), std::string::npos) << saved;
    EXPECT_EQ(saved.find("x_curpolytexname"), std::string::npos) << saved;
    // The next start runs the saved configuration and writes nothing it was not asked to. A
    // screenshot asked for in autoexec.cfg is taken at the end of the first frame, after that
    // frame ran the start-up configurations (autoexec.cfg, then the saved one).
    startClient("screenshot started.png\n");
    ASSERT_TRUE(client->waitForLog("Wrote screenshot to 'started.png'.")) << client->log();
    client.reset();
    EXPECT_NE(access(planted.c_str(), F_OK), 0);
}

// A demo of 60,000 small records behind one dated 0xffffffff: the queue used to stop at that
// record and hold every later one as a whole state (a gigabyte for a one-megabyte file).
TEST_F(HostileWindow, ADemoDatedFarAheadEndsAndStaysWithinTheMemoryOfANormalOne) {
    const auto writeDemo = [&](const std::string& name, bool hostile) {
        DemoRecorder recorder;
        std::string failed;
        StateBytes state = hostileState(1000, 1, 1);
        recorder.start(std::make_unique<std::ofstream>(dir.file(name), std::ios::binary), "vamap1",
                       0, state.data(), failed);
        for (uint32_t i = 2; i < 60000; ++i) {
            state = hostileState(hostile && i == 2 ? 0xffffffffu : 1000 + i / 8, i, 1);
            recorder.addState(state.data());
        }
        recorder.stop();
    };
    writeDemo("normal.dem", false);
    writeDemo("hostile.dem", true);
    long peak[2] = {0, 0};
    const char* names[2] = {"normal.dem", "hostile.dem"};
    for (int i = 0; i < 2; ++i) {
        // Freed memory goes back at once, so the peak measures what playback holds.
        startClient(std::string("set demoscale 4\ndemo ") + names[i] + "\n",
                    {"ASAN_OPTIONS=quarantine_size_mb=1:detect_leaks=0"});
        ASSERT_TRUE(client->waitForLog("Demo finished.", 60000)) << names[i] << "\n"
                                                                 << client->log();
        peak[i] = peakMemoryKb(client->pid());
        client.reset();
    }
    EXPECT_LT(peak[1], peak[0] + 16 * 1024)
        << "normal " << peak[0] << " kB, hostile " << peak[1] << " kB";
}

}  // namespace
}  // namespace va::test
