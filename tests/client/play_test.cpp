// Playing out of the box, as a newcomer would: tools/play.sh (what `./run.sh play` runs) brings
// up a local server with two bots and the client connected to it in a real window; the shipped
// default controls move and shoot; closing the window ends the client and the server.
#include "client_fixture.h"

#include "game/game_state.h"
#include "game/input_cmd.h"
#include "support/background_process.h"
#include "support/client_process.h"
#include "support/scripted_client.h"
#include "support/window_close.h"
#include "support/xvfb.h"

#include <signal.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <regex>

namespace va::test {
namespace {

constexpr const char* kCaption = "velkor arena";

std::string readFile(const std::string& path) {
    std::ifstream in(path);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

class ShippedControls : public ClientFixture {
protected:
    void SetUp() override {
        std::filesystem::copy_file(std::string(VARENA_GAME_DIR) + "/autoexec.cfg",
                                   dir.file("autoexec.cfg"));
        ClientFixture::SetUp();
        client.frame();  // the start-up configurations run at the first frame
    }
};

TEST_F(ShippedControls, TheDefaultAutoexecBindsTheListedKeys) {
    const struct {
        const char* key;
        const char* command;
    } binds[] = {{"w", "move_forward"},
                 {"a", "move_left"},
                 {"s", "move_back"},
                 {"d", "move_right"},
                 {"space", "move_jump"},
                 {"mouse1", "fire"},
                 {"mouse2", "move_jump"},
                 {"1", "weapon 1"},
                 {"2", "weapon 2"},
                 {"3", "weapon 3"},
                 {"mwheelup", "cycle weapon 1 2 3"},
                 {"mwheeldown", "cycle weapon 3 2 1"},
                 {"tab", "scores"},
                 {"t", "msgmode"},
                 {"f1", "ready"}};
    for (const auto& b : binds)
        EXPECT_EQ(run(std::string("bind ") + b.key),
                  Strings{std::string("\"") + b.key + "\" -> \"" + b.command + "\""})
            << b.key;
    // The wheel walks through the weapons both ways.
    client.vars().set("ui_menudown", "0");
    tap(Key::kWheelUp);
    EXPECT_EQ(client.vars().get("weapon"), "2");
    tap(Key::kWheelDown);
    tap(Key::kWheelDown);
    EXPECT_EQ(client.vars().get("weapon"), "3");
}

class Play : public ::testing::Test {
protected:
    void SetUp() override { VA_SKIP_WITHOUT_DISPLAY(XvfbDisplay::shared()); }
    void TearDown() override {
        observer.reset();
        // Closed as a player closes it, the game ends at once: the script would take a signal
        // only once its client has ended.
        if (play.running() && closeWindows(display(), kCaption)) play.waitForExit(5000);
        play.stop(5000);
        if (serverPid > 0) kill(serverPid, SIGKILL);
    }

    static const XvfbDisplay& display() { return XvfbDisplay::shared(); }

    // skill: the play script's skill word, or empty for its default.
    void startPlay(const std::string& skill = "") {
        std::filesystem::copy(VARENA_GAME_DIR, dir.file("game"),
                              std::filesystem::copy_options::recursive);
        std::filesystem::remove(dir.file("game/vaconfig.cfg"));
        BackgroundProcess::Options options;
        options.env =
            clientProcessEnvironment(display(), {"VARENA_PLAY_DIR=" + dir.file("server")});
        std::vector<std::string> args{"bash", VARENA_PLAY_SCRIPT, VARENA_BINARY, dir.file("game")};
        if (!skill.empty()) args.insert(args.end(), {"skill", skill});
        args.insert(args.end(), {"vid_fullscreen", "0", "vid_width", "640", "vid_height", "480",
                                 "debugconsole", "1"});
        ASSERT_TRUE(play.start(args, dir.file("play.log"), options));
        ASSERT_TRUE(play.waitForLog("play: server (pid ", 20000)) << play.log();
        std::smatch found;
        const std::string log = play.log();
        ASSERT_TRUE(std::regex_search(log, found, std::regex(R"(pid (\d+)\) on UDP port (\d+))")));
        serverPid = std::stoi(found[1]);
        const uint16_t port = uint16_t(std::stoi(found[2]));
        ASSERT_TRUE(waitForWindow(display(), kCaption)) << play.log();
        // The player's name is the server's choice for a newcomer: the client announces it.
        ASSERT_TRUE(play.waitForLog("Connected accepted.", 10000)) << play.log();
        ASSERT_TRUE(play.waitForLog("' connected.")) << play.log();
        const std::string console = play.log();
        ASSERT_TRUE(std::regex_search(console, found,
                                      std::regex(R"(Connected accepted\.\n'([^']+)' connected\.)")))
            << console;
        playerName = found[1];
        observer = std::make_unique<ScriptedClient>(port);
        ASSERT_TRUE(observer->connect("observer")) << serverLog();
        ASSERT_TRUE(watch([&] { return playerSlot() >= 0; }, 10000)) << play.log();
        watch([] { return false; }, 600);  // past the spawn
    }

    std::string serverLog() const { return readFile(dir.file("game/play-server.log")); }

    int playerSlot() const { return observer->playerSlot(playerName); }
    bool watch(const std::function<bool()>& condition, int ms = 5000) {
        return observer->playUntil(condition, ms);
    }
    const GameState& state() const { return observer->state(); }

    bool x(const std::vector<std::string>& args) { return xdotool(display(), args); }

    TempDir dir;
    BackgroundProcess play;
    pid_t serverPid = -1;
    std::string playerName;
    std::unique_ptr<ScriptedClient> observer;
};

// The local game starts its match at once (the player is made ready), the bots play at the skill
// asked for, and the player is the local server's admin: a remote command reads the bots' aim.
class PlaySkill : public Play,
                  public ::testing::WithParamInterface<std::pair<std::string, std::string>> {};

TEST_P(PlaySkill, TheMatchBeginsAtOnceAndThePlayerIsTheLocalServersAdmin) {
    const auto [skill, inaccuracy] = GetParam();
    startPlay(skill);
    if (HasFatalFailure()) return;
    VarStore spectate;
    spectate.set("arg", "");
    observer->send(C2S_SPEC, spectate);  // a player who is not ready would hold the match back
    EXPECT_TRUE(play.waitForLog("Match has begun.", 15000)) << play.log();
    EXPECT_TRUE(watch([&] { return state().match_on != 0; })) << play.log();
    // The login holds the admin password: the player's alone.
    const auto perms = std::filesystem::status(dir.file("game/play-login.cfg")).permissions();
    EXPECT_EQ(perms & (std::filesystem::perms::group_all | std::filesystem::perms::others_all),
              std::filesystem::perms::none);
    ASSERT_TRUE(x({"key", "grave"}));
    ASSERT_TRUE(x({"type", "--delay", "10", "rc bot_inacc"}));
    ASSERT_TRUE(x({"key", "Return"}));
    EXPECT_TRUE(play.waitForLog(std::string("'bot_inacc' -> '") + inaccuracy + "'")) << play.log();
}

// Named by the skill, with texts as parameters: the test's name stays the same from build to
// build, and CTest keeps its duration for the next run's order.
INSTANTIATE_TEST_SUITE_P(Skills, PlaySkill,
                         ::testing::Values(std::make_pair(std::string(), std::string("350")),
                                           std::make_pair(std::string("hard"), std::string("200"))),
                         [](const auto& info) {
                             return info.param.first.empty() ? std::string("default")
                                                             : info.param.first;
                         });

TEST_F(Play, ANewcomerMovesAndShootsAndClosingTheWindowEndsEverything) {
    startPlay();
    if (HasFatalFailure()) return;
    const int slot = playerSlot();
    const Vec3 start = state().ent[slot].pl.pos;
    ASSERT_TRUE(x({"keydown", "w"}));
    EXPECT_TRUE(watch([&] { return state().input[slot].flags & input::kForward; })) << play.log();
    watch([] { return false; }, 1000);
    ASSERT_TRUE(x({"keyup", "w"}));
    EXPECT_GT(length(state().ent[slot].pl.pos - start), 50.0f);

    // The railgun is the weapon at hand: a click leaves the player's rail trail in the state.
    const auto ownTrail = [&] {
        for (int i = kFirstDynamicEntity; i < kMaxEntities; ++i)
            if (state().ent[i].head.type == kEntRailTrail &&
                state().ent[i].tr.owner == uint32_t(slot))
                return true;
        return false;
    };
    bool shot = false;
    for (int click = 0; click < 5 && !shot; ++click) {
        // A click as a hand makes it: the button is down for a moment.
        ASSERT_TRUE(x({"mousedown", "1"}));
        shot = watch(ownTrail, 150);
        ASSERT_TRUE(x({"mouseup", "1"}));
        shot = shot || watch(ownTrail, 1500);
    }
    EXPECT_TRUE(shot) << play.log();

    ASSERT_TRUE(closeWindows(display(), kCaption));
    int status = -1;
    ASSERT_TRUE(play.waitForExit(15000, &status)) << play.log();
    EXPECT_EQ(status, 0) << play.log();
    // The server went with the client.
    EXPECT_NE(kill(serverPid, 0), 0) << serverLog();
    serverPid = -1;
}

}  // namespace
}  // namespace va::test
