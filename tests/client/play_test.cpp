// Playing out of the box, as a newcomer would: the menu's "play against bots" and tools/play.sh
// (what `./run.sh play` runs) start the game's own server as the client's child, with two bots,
// and the player in it as its admin, in a real window; the shipped default controls move and
// shoot; however the client ends, even by kill -9, the server ends with it and no admin login stays
// on disk; leaving the game ends it too; the server serves this machine alone unless asked to host.
#include "client_fixture.h"

#include "game/game_state.h"
#include "game/input_cmd.h"
#include "support/background_process.h"
#include "support/client_process.h"
#include "support/scripted_client.h"
#include "support/window_close.h"
#include "support/xvfb.h"

#include <arpa/inet.h>
#include <signal.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <regex>
#include <sstream>
#include <thread>

namespace va::test {
namespace {

constexpr const char* kCaption = "velkor arena";

namespace fs = std::filesystem;

// Empty when it cannot be read, a /proc file of a process that ended meanwhile among them (the
// read fails and the stream library throws).
std::string readFile(const std::string& path) {
    try {
        std::ifstream in(path);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    } catch (const std::ios_base::failure&) {
        return "";
    }
}

// The files below folder with a line that logs in as admin or sets the admin password (comments
// aside): what the server's configuration and the client's login would hold.
std::vector<std::string> filesHoldingALogin(const std::string& folder) {
    std::vector<std::string> found;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(folder)) {
        if (!fs::is_regular_file(entry.symlink_status())) continue;
        std::istringstream lines(readFile(entry.path().string()));
        for (std::string line; std::getline(lines, line);) {
            const size_t start = line.find_first_not_of(" \t");
            if (start == std::string::npos) continue;
            const std::string_view text = std::string_view(line).substr(start);
            if (text.starts_with("admin ") || text.starts_with("sv_adminpass ") ||
                text.starts_with("set sv_adminpass ")) {
                found.push_back(entry.path().string());
                break;
            }
        }
    }
    return found;
}

// A process's state letter and parent as /proc tells them; state 0 when there is no such process.
struct ProcessStatus {
    char state = 0;
    pid_t parent = -1;
};

ProcessStatus statusOf(pid_t pid) {
    const std::string text = readFile("/proc/" + std::to_string(pid) + "/stat");
    const size_t name = text.rfind(')');  // the name may hold anything
    ProcessStatus status;
    if (name != std::string::npos)
        std::istringstream(text.substr(name + 1)) >> status.state >> status.parent;
    return status;
}

// Ended, reaped or not: an orphan's new parent may take its time.
bool ended(pid_t pid) {
    const char state = statusOf(pid).state;
    return state == 0 || state == 'Z' || state == 'X';
}

bool endsWithin(pid_t pid, int ms) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (!ended(pid)) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

std::string executableOf(pid_t pid) {
    std::error_code error;
    return fs::read_symlink("/proc/" + std::to_string(pid) + "/exe", error).string();
}

// The process running the varena binary whose parent is parent, or -1.
pid_t varenaChildOf(pid_t parent) {
    const std::string varena = fs::canonical(VARENA_BINARY).string();
    std::error_code error;
    for (const fs::directory_entry& entry : fs::directory_iterator("/proc", error)) {
        const std::string name = entry.path().filename().string();
        if (name.find_first_not_of("0123456789") != std::string::npos) continue;
        const pid_t pid = std::stoi(name);
        if (statusOf(pid).parent == parent && executableOf(pid) == varena) return pid;
    }
    return -1;
}

// The local address of the UDP socket bound to port on this machine, "" when there is none.
std::string udpAddressOf(uint16_t port) {
    std::ifstream table("/proc/net/udp");
    std::string line;
    std::getline(table, line);  // the heading
    while (std::getline(table, line)) {
        std::istringstream fields(line);
        std::string slot, local;
        fields >> slot >> local;
        const size_t colon = local.find(':');
        if (colon == std::string::npos || std::stoul(local.substr(colon + 1), nullptr, 16) != port)
            continue;
        // The address as the kernel keeps it, in network order, printed as one native number.
        in_addr address{};
        address.s_addr = uint32_t(std::stoul(local.substr(0, colon), nullptr, 16));
        char text[INET_ADDRSTRLEN] = {};
        return inet_ntop(AF_INET, &address, text, sizeof text) ? text : "";
    }
    return "";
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

// The client's own command line as the tests give it: a small window, the console on standard
// error.
const std::vector<std::string> kClientPairs = windowPairs(640, 480);

// The value after key in the process's command line, "" when there is none.
std::string argumentAfter(pid_t pid, const std::string& key) {
    const std::string line = readFile("/proc/" + std::to_string(pid) + "/cmdline");
    std::vector<std::string> words;
    std::istringstream split(line);
    for (std::string word; std::getline(split, word, '\0');) words.push_back(word);
    for (size_t i = 0; i + 1 < words.size(); ++i)
        if (words[i] == key) return words[i + 1];
    return "";
}

class Play : public ::testing::Test {
protected:
    void SetUp() override { VA_SKIP_WITHOUT_DISPLAY(XvfbDisplay::shared()); }
    void TearDown() override {
        observer.reset();
        // Closed as a player closes it: the script has become the client, which ends at once.
        if (play.running() && closeWindows(display(), kCaption)) play.waitForExit(5000);
        play.stop(5000);
        if (serverPid > 0) kill(serverPid, SIGKILL);
    }

    static const XvfbDisplay& display() { return XvfbDisplay::shared(); }

    // A copy of the game directory whose start-up configuration says when the first frame ran:
    // from then on the window takes keys and clicks.
    void freshGame() {
        fs::remove_all(dir.file("game"));
        fs::copy(VARENA_GAME_DIR, dir.file("game"), fs::copy_options::recursive);
        fs::remove(dir.file("game/vaconfig.cfg"));
        std::ofstream(dir.file("game/autoexec.cfg"), std::ios::app) << "\n" << kFirstFrame << "\n";
    }
    static constexpr const char* kFirstFrame = "echo The title menu is up.";

    // Starts tools/play.sh (what ./run.sh play runs) in a fresh copy of the game directory.
    // words: the script's own words ("host", "skill hard"), before the client's pairs.
    void startScript(const std::vector<std::string>& words) {
        freshGame();
        BackgroundProcess::Options options;
        options.env = clientProcessEnvironment(display(), {});
        std::vector<std::string> args{"bash", VARENA_PLAY_SCRIPT, VARENA_BINARY, dir.file("game")};
        args.insert(args.end(), words.begin(), words.end());
        args.insert(args.end(), kClientPairs.begin(), kClientPairs.end());
        ASSERT_TRUE(play.start(args, dir.file("play.log"), options));
    }

    // Starts the client alone in a fresh copy of the game directory, with pairs of its own.
    void startClient(const std::vector<std::string>& pairs) {
        freshGame();
        BackgroundProcess::Options options;
        options.env = clientProcessEnvironment(display(), {});
        options.workDir = dir.file("game");
        std::vector<std::string> args{VARENA_BINARY, "client"};
        args.insert(args.end(), kClientPairs.begin(), kClientPairs.end());
        args.insert(args.end(), pairs.begin(), pairs.end());
        ASSERT_TRUE(play.start(args, dir.file("play.log"), options));
    }

    // The game's server is the client's child: its process and its port (once it runs the server:
    // between fork and exec the child is a copy of the client).
    void findServer(int ms = 20000) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
        std::string portText;
        while (std::chrono::steady_clock::now() < deadline) {
            serverPid = varenaChildOf(play.pid());
            if (serverPid > 0 && !(portText = argumentAfter(serverPid, "net_port")).empty()) break;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        ASSERT_GT(serverPid, 0) << play.log();
        ASSERT_FALSE(portText.empty()) << play.log();
        port = uint16_t(std::stoi(portText));
    }

    // Waits until the client is in its game and watches it with an observer of its own.
    void joinTheGame() {
        findServer();
        if (HasFatalFailure()) return;
        ASSERT_TRUE(waitForWindow(display(), kCaption)) << play.log();
        ASSERT_TRUE(play.waitForLog("Your game runs.", 15000)) << play.log() << serverLog();
        // The player's name is the server's choice for a newcomer: the client announces it.
        ASSERT_TRUE(play.waitForLog("' connected.")) << play.log();
        std::smatch found;
        const std::string console = play.log();
        ASSERT_TRUE(std::regex_search(
            console, found, std::regex(R"(Connected accepted\.\n(?:.*\n)*?'([^']+)' connected\.)")))
            << console;
        playerName = found[1];
        observer = std::make_unique<ScriptedClient>(port);
        VarStore login;
        login.set("password", observerPassword);
        ASSERT_TRUE(observer->connect("observer", login)) << serverLog();
        VarStore spectate;
        spectate.set("arg", "");
        observer->send(C2S_SPEC, spectate);  // a player who is not ready would hold the match back
        ASSERT_TRUE(watch([&] { return playerSlot() >= 0; }, 10000)) << play.log();
        watch([] { return false; }, 600);  // past the spawn
    }

    void startPlay(const std::vector<std::string>& words = {}) {
        startScript(words);
        if (HasFatalFailure()) return;
        joinTheGame();
    }

    std::string serverLog() const { return readFile(dir.file("game/localserver.log")); }

    int playerSlot() const { return observer->playerSlot(playerName); }
    bool watch(const std::function<bool()>& condition, int ms = 5000) {
        return observer->playUntil(condition, ms);
    }
    const GameState& state() const { return observer->state(); }

    bool x(const std::vector<std::string>& args) { return xdotool(display(), args); }
    // A console line typed as a player types it.
    bool typeLine(const std::string& line) {
        return x({"key", "grave"}) && x({"type", "--delay", "10", line}) && x({"key", "Return"}) &&
               x({"key", "grave"});
    }
    // The player is the server's admin: a remote command answers.
    bool answersAsAdmin(const std::string& inaccuracy) {
        return typeLine("rc bot_inacc") &&
               play.waitForLog(std::string("'bot_inacc' -> '") + inaccuracy + "'");
    }

    bool serverGone() {
        const bool gone = endsWithin(serverPid, 3000) && udpAddressOf(port).empty();
        if (gone) serverPid = -1;  // else the tear-down ends it
        return gone;
    }

    TempDir dir;
    BackgroundProcess play;
    pid_t serverPid = -1;
    uint16_t port = 0;
    std::string playerName;
    std::string observerPassword;  // a hosted game's
    std::unique_ptr<ScriptedClient> observer;
};

// The local game starts its match at once (the player is made ready), the bots play at the skill
// asked for, and the player is the local server's admin: a remote command reads the bots' aim.
class PlaySkill : public Play,
                  public ::testing::WithParamInterface<std::pair<std::string, std::string>> {};

TEST_P(PlaySkill, TheMatchBeginsAtOnceAndThePlayerIsTheLocalServersAdmin) {
    const auto [skill, inaccuracy] = GetParam();
    startPlay(skill.empty() ? std::vector<std::string>{}
                            : std::vector<std::string>{"skill", skill});
    if (HasFatalFailure()) return;
    EXPECT_TRUE(play.waitForLog("Match has begun.", 15000)) << play.log();
    EXPECT_TRUE(watch([&] { return state().match_on != 0; })) << play.log();
    // The admin password reached both programs, yet no file holds it.
    EXPECT_EQ(filesHoldingALogin(dir.path()), std::vector<std::string>{});
    EXPECT_TRUE(answersAsAdmin(inaccuracy)) << play.log();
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
    EXPECT_TRUE(serverGone()) << serverLog();  // the server went with the client
}

// The local server serves this machine alone, unless the player hosts for others.
class PlayAddress : public Play,
                    public ::testing::WithParamInterface<std::pair<std::string, std::string>> {};

TEST_P(PlayAddress, TheServerIsBoundToTheAddressAskedFor) {
    const auto [word, address] = GetParam();
    startPlay(word.empty() ? std::vector<std::string>{} : std::vector<std::string>{word});
    if (HasFatalFailure()) return;
    EXPECT_EQ(udpAddressOf(port), address) << serverLog();
}

INSTANTIATE_TEST_SUITE_P(
    Hosting, PlayAddress,
    ::testing::Values(std::make_pair(std::string(), std::string("127.0.0.1")),
                      std::make_pair(std::string("host"), std::string("0.0.0.0"))),
    [](const auto& info) { return info.param.first.empty() ? std::string("local") : "host"; });

// The menu's way, with the mouse: "play against bots", another map, "start". Entry i's baseline
// is 192 + 14.4 i pixels down in a 640 x 480 window, its letters' middle 3 pixels higher.
TEST_F(Play, FromTheMenuAPlayerStartsAGameAgainstBotsAndStaysItsAdmin) {
    startClient({});
    if (HasFatalFailure()) return;
    ASSERT_TRUE(waitForWindow(display(), kCaption)) << play.log();
    const auto click = [&](int row) {
        return x({"mousemove", "60", std::to_string(192 + row * 144 / 10 - 3)}) &&
               x({"click", "1"});
    };
    ASSERT_TRUE(play.waitForLog("The title menu is up.")) << play.log();
    ASSERT_TRUE(click(0));  // play against bots
    ASSERT_TRUE(click(1));  // map: vamap1 -> vamap2
    ASSERT_TRUE(click(0));  // start
    joinTheGame();
    if (HasFatalFailure()) return;
    EXPECT_NE(serverLog().find("map 'vamap2'"), std::string::npos) << serverLog();
    EXPECT_TRUE(play.waitForLog("Match has begun.", 15000)) << play.log();
    EXPECT_TRUE(watch([&] { return state().match_on != 0; })) << play.log();
    // The two bots play in the slots kept for them.
    EXPECT_TRUE(watch([&] {
        return state().ent[kMaxPlayers - 2].head.type == kEntPlayer &&
               state().ent[kMaxPlayers - 1].head.type == kEntPlayer;
    }));
    EXPECT_TRUE(answersAsAdmin("350")) << play.log();
    // The client knows its game's password: after a reconnect the player is its admin again.
    ASSERT_TRUE(typeLine("reconnect"));
    EXPECT_TRUE(watch(
        [&] {
            return play.log().find("has become an admin.") !=
                   play.log().rfind("has become an admin.");
        },
        10000))
        << play.log();
    EXPECT_TRUE(answersAsAdmin("350")) << play.log();
    EXPECT_EQ(filesHoldingALogin(dir.path()), std::vector<std::string>{});
}

// However the client ends, its game's server ends with it and leaves no socket behind: in order
// at quit, a closed window and SIGTERM, by its parent-death signal at SIGKILL.
class PlayEnds : public Play, public ::testing::WithParamInterface<std::string> {};

TEST_P(PlayEnds, TheServerEndsWithTheClient) {
    const std::string how = GetParam();
    startClient({"ui_menudown", "0", "cl_startgame", "bots bots 1"});
    if (HasFatalFailure()) return;
    joinTheGame();
    if (HasFatalFailure()) return;
    ASSERT_FALSE(udpAddressOf(port).empty());
    observer.reset();
    if (how == "quit")
        ASSERT_TRUE(typeLine("quit"));
    else if (how == "window")
        ASSERT_TRUE(closeWindows(display(), kCaption));
    else
        ASSERT_EQ(kill(play.pid(), how == "sigterm" ? SIGTERM : SIGKILL), 0);
    ASSERT_TRUE(play.waitForExit(10000)) << play.log();
    EXPECT_TRUE(serverGone()) << serverLog();
    EXPECT_EQ(filesHoldingALogin(dir.path()), std::vector<std::string>{}) << play.log();
}

INSTANTIATE_TEST_SUITE_P(Ways, PlayEnds, ::testing::Values("quit", "window", "sigterm", "sigkill"),
                         [](const auto& info) { return info.param; });

// Killed while its server still starts, the client takes the server with it.
TEST_F(Play, TheServerEndsWithAClientKilledWhileItStarts) {
    startClient({"ui_menudown", "0", "cl_startgame", "bots"});
    if (HasFatalFailure()) return;
    findServer();
    if (HasFatalFailure()) return;
    ASSERT_EQ(kill(play.pid(), SIGKILL), 0);
    ASSERT_TRUE(play.waitForExit(2000)) << play.log();
    EXPECT_TRUE(serverGone()) << serverLog();
}

// The game belongs to the player: leaving it ends its server, unless the host keeps a hosted one
// running for the others (then it ends at quit).
class PlayLeaves : public Play,
                   public ::testing::WithParamInterface<std::pair<std::string, std::string>> {};

TEST_P(PlayLeaves, TheServerEndsWhenThePlayerLeavesUnlessKept) {
    const auto [start, leave] = GetParam();
    const bool kept = start.find("keep 1") != std::string::npos;
    // A hosted game with a password for players: the host gets in with it, and others need it.
    if (kept) observerPassword = "friends only";
    startClient({"ui_menudown", "0", "cl_startgame", start, "cl_host_password", observerPassword});
    if (HasFatalFailure()) return;
    joinTheGame();
    if (HasFatalFailure()) return;
    observer.reset();
    if (kept) EXPECT_FALSE(ScriptedClient(port).connect("stranger"));
    ASSERT_TRUE(typeLine(leave));
    if (kept) {
        std::this_thread::sleep_for(std::chrono::seconds(1));
        EXPECT_FALSE(ended(serverPid));
        EXPECT_EQ(udpAddressOf(port), "0.0.0.0");
        ASSERT_TRUE(typeLine("quit"));
        ASSERT_TRUE(play.waitForExit(10000)) << play.log();
    }
    EXPECT_TRUE(serverGone()) << serverLog();
}

INSTANTIATE_TEST_SUITE_P(
    Ways, PlayLeaves,
    ::testing::Values(std::make_pair(std::string("bots bots 0"), std::string("disconnect")),
                      std::make_pair(std::string("bots bots 0"),
                                     std::string("connect 127.0.0.1:9")),
                      std::make_pair(std::string("host bots 0 keep 1"), std::string("disconnect"))),
    [](const auto& info) {
        return info.param.first.find("keep") != std::string::npos ? std::string("KeptHostGame")
               : info.param.second == "disconnect"                ? std::string("Disconnect")
                                                                  : std::string("ConnectElsewhere");
    });

}  // namespace
}  // namespace va::test
