// The installed game, run from the package unpacked into a folder of its own (not installed on
// this machine): the server and the client find the shipped data beside their executable, every
// file a player writes lands in their own folder, a map of theirs wins over the shipped one, and
// nothing is written into the unpacked system tree.
#include "support/background_process.h"
#include "support/client_process.h"
#include "support/png_picture.h"
#include "support/server_process.h"
#include "support/temp_dir.h"
#include "support/xvfb.h"
#include "world/world.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <thread>

namespace va::test {
namespace {

namespace fs = std::filesystem;

const std::string kRoot = VARENA_PACKAGE_ROOT;
const std::string kGame = kRoot + "/usr/games/varena";
const std::string kShippedData = kRoot + "/usr/share/games/varena";
constexpr const char* kCaption = "velkor arena";

// Every entry below the folder with its size, time of change and permissions: a file written,
// made, removed or touched shows as a difference.
std::map<std::string, std::string> treeState(const std::string& folder) {
    std::map<std::string, std::string> state;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(folder)) {
        const fs::file_status status = entry.symlink_status();
        std::string what = std::to_string(int(status.permissions()));
        if (entry.is_regular_file()) what += " " + std::to_string(entry.file_size());
        what += " " + std::to_string(entry.last_write_time().time_since_epoch().count());
        state[entry.path().string()] = what;
    }
    return state;
}

std::set<std::string> fileNames(const std::string& folder) {
    std::set<std::string> names;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder))
        names.insert(entry.path().filename().string());
    return names;
}

size_t polygonsOf(const std::string& path) {
    std::ifstream in(path);
    World world;
    return world.load(in) ? world.polygons().size() : 0;
}

// The installed client of a player whose folder comes from HOME, in a small window, its console
// on standard error, started in logs (as a desktop starts it, outside the game's folders).
void startClient(const XvfbDisplay& display, const TempDir& playerHome, const TempDir& logs,
                 BackgroundProcess& client) {
    BackgroundProcess::Options options;
    options.env =
        clientProcessEnvironment(display, {"HOME=" + playerHome.path(), "XDG_DATA_HOME="});
    options.workDir = logs.path();
    std::vector<std::string> args{kGame, "client"};
    for (const std::string& word : windowPairs(640, 480)) args.push_back(word);
    ASSERT_TRUE(client.start(args, logs.file("client.log"), options));
    ASSERT_TRUE(waitForWindow(display, kCaption)) << client.log();
}

TEST(InstalledRun, PlayersFilesGoToTheirFolderAndTheirMapsWin) {
    const XvfbDisplay& display = XvfbDisplay::shared();
    VA_SKIP_WITHOUT_DISPLAY(display);
    ASSERT_TRUE(fs::exists(kGame)) << "the package was not unpacked into " << kRoot;
    const auto before = treeState(kRoot);

    // The server's own folder comes from XDG_DATA_HOME; it runs the shipped vamap1 with the
    // shipped /etc/varena/server.cfg.
    TempDir logs, serverData, playerHome;
    const uint16_t port = freeUdpPort();
    BackgroundProcess server;
    BackgroundProcess::Options serverOptions;
    serverOptions.env = clientProcessEnvironment(display, {"XDG_DATA_HOME=" + serverData.path()});
    ASSERT_TRUE(
        server.start({kGame, "server", "net_port", std::to_string(port), "net_master", "127.0.0.1"},
                     logs.file("server.log"), serverOptions));

    // The player's folder comes from HOME. Their own autoexec.cfg replaces the shipped one, and
    // their own vamap1 (one floor) the shipped one (walls and all).
    const std::string mine = playerHome.path() + "/.local/share/varena";
    fs::create_directories(mine);
    std::ofstream(mine + "/vamap1") << startingMapText();
    std::ofstream(mine + "/autoexec.cfg")
        << "set ui_menudown 0\nbind 1 \"writecfg mine.cfg\"\nbind 2 \"record mydemo\"\n"
           "bind 3 \"screenshot shot.png\"\nbind 4 \"writemap seen\"\nbind 5 stop\nbind 6 quit\n"
           "connect 127.0.0.1:"
        << port << "\n";
    BackgroundProcess client;
    startClient(display, playerHome, logs, client);
    if (::testing::Test::HasFatalFailure()) return;
    ASSERT_TRUE(client.waitForLog("Connected accepted.", 15000)) << client.log() << server.log();

    const struct {
        const char* key;
        std::string report;
    } steps[] = {
        {"1", "Wrote config to 'mine.cfg'."},
        {"2", "Recording demo 'mydemo'."},
        {"3", "Wrote screenshot to 'shot.png'."},
        {"4", "Wrote map to 'seen'."},
        {"5", "Stopped recording."},
    };
    for (const auto& step : steps) {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));  // the world loads first
        ASSERT_TRUE(xdotool(display, {"key", step.key}));
        ASSERT_TRUE(client.waitForLog(step.report, 10000)) << step.report << "\n" << client.log();
    }
    ASSERT_TRUE(xdotool(display, {"key", "6"}));
    int status = -1;
    ASSERT_TRUE(client.waitForExit(10000, &status)) << client.log();
    EXPECT_EQ(status, 0) << client.log();
    server.stop(2000);

    // Everything the player wrote, and nothing else, is in their folder; quit saved vaconfig.cfg,
    // and the server joined is among the recent ones in servers.txt.
    EXPECT_EQ(fileNames(mine),
              (std::set<std::string>{"autoexec.cfg", "vamap1", "mine.cfg", "mydemo", "shot.png",
                                     "seen", "vaconfig.cfg", "servers.txt"}));
    EXPECT_EQ(fileNames(logs.path()), (std::set<std::string>{"server.log", "client.log"}));
    EXPECT_TRUE(fs::is_directory(serverData.path() + "/varena"));
    EXPECT_GT(fs::file_size(mine + "/mydemo"), 1000u);
    const Picture shot = readPng(mine + "/shot.png");
    EXPECT_EQ(shot.width, 640);
    EXPECT_EQ(shot.height, 480);
    // The map the client played and wrote back is the player's one-floor vamap1.
    EXPECT_EQ(polygonsOf(mine + "/seen"), 1u);
    EXPECT_GT(polygonsOf(kShippedData + "/vamap1"), 10u);
    // The shipped fonts, sounds and textures were found.
    EXPECT_EQ(client.log().find("Error"), std::string::npos) << client.log();
    EXPECT_EQ(client.log().find("rror occured while loading sound"), std::string::npos);

    EXPECT_EQ(treeState(kRoot), before) << "the installed tree changed";
}

// A newcomer who installed the package plays at once: "play against bots", "start" (enter twice
// in the title menu). The game's server is the installed program itself, run as the client's
// child; it writes its console into the player's folder and ends with the client.
TEST(InstalledRun, AGameAgainstBotsStartsFromTheMenu) {
    const XvfbDisplay& display = XvfbDisplay::shared();
    VA_SKIP_WITHOUT_DISPLAY(display);
    ASSERT_TRUE(fs::exists(kGame)) << "the package was not unpacked into " << kRoot;
    const auto before = treeState(kRoot);
    TempDir logs, playerHome;
    // The player's own start-up configuration says when the first frame ran: from then on the
    // window takes keys.
    const std::string mine = playerHome.path() + "/.local/share/varena";
    fs::create_directories(mine);
    std::ofstream(mine + "/autoexec.cfg") << "echo The title menu is up.\n";
    BackgroundProcess client;
    startClient(display, playerHome, logs, client);
    if (::testing::Test::HasFatalFailure()) return;
    ASSERT_TRUE(client.waitForLog("The title menu is up.")) << client.log();
    ASSERT_TRUE(xdotool(display, {"key", "Return"}));  // play against bots
    ASSERT_TRUE(xdotool(display, {"key", "Return"}));  // start
    EXPECT_TRUE(client.waitForLog("Your game runs.", 20000)) << client.log();
    EXPECT_TRUE(client.waitForLog("has become an admin.", 10000)) << client.log();
    EXPECT_TRUE(client.waitForLog("Match has begun.", 20000)) << client.log();
    ASSERT_TRUE(xdotool(display, {"key", "grave"}));
    ASSERT_TRUE(xdotool(display, {"type", "--delay", "10", "quit"}));
    ASSERT_TRUE(xdotool(display, {"key", "Return"}));
    ASSERT_TRUE(client.waitForExit(10000)) << client.log();

    const std::string serverLog = mine + "/localserver.log";
    std::ifstream in(serverLog);
    const std::string console((std::istreambuf_iterator<char>(in)),
                              std::istreambuf_iterator<char>());
    EXPECT_NE(console.find("Serving '"), std::string::npos) << console;
    // The machine's own server.cfg (for the service) is none of the local game's business.
    EXPECT_EQ(console.find("server.cfg"), std::string::npos) << console;
    EXPECT_EQ(fs::status(serverLog).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_EQ(treeState(kRoot), before) << "the installed tree changed";
}

}  // namespace
}  // namespace va::test
