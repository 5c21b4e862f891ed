// The real client under Xvfb finds a server hosted on the LAN and joins it from the server list,
// in a network namespace of the test's own with a veth LAN (10.77.0.1/24 and 10.77.0.2/24) so
// that the broadcast stays inside. Its favourites and the server it joined survive a restart;
// a favourite that is down is listed as not answering. A game another client hosts from its menu
// is found and joined the same way, and its host sees the friend come in.
#include "server_fixture.h"

#include "support/client_process.h"
#include "support/forged_source.h"
#include "support/xvfb.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>

namespace va::test {
namespace {

constexpr const char* kCaption = "velkor arena";
constexpr const char* kDownFavourite = "10.77.0.99:15057";  // nobody there

class LanWindow : public ::testing::Test {
protected:
    void SetUp() override {
        if (!enterPrivateNetwork()) GTEST_SKIP() << "no network namespace here";
        ASSERT_TRUE(makeLan("10.77.0.1/24", "10.77.0.2/24"));
        VA_SKIP_WITHOUT_DISPLAY(display);
        ASSERT_EQ(symlink(VARENA_GAME_DIR "/fonts", clientDir.file("fonts").c_str()), 0);
        // No master and no probe of this machine's port: what is listed was found on the LAN.
        clientDir.write("autoexec.cfg", "set ui_autocfg 0\nset net_master \"\"\n"
                                        "set net_localport 0\nset net_timeout 1500\nrefresh\n");
    }

    void startClient() {
        client = std::make_unique<ClientProcess>(display, clientDir,
                                                 ClientLaunch{.width = 800, .height = 600});
        ASSERT_TRUE(waitForWindow(display, kCaption)) << client->log();
    }
    bool x(const std::vector<std::string>& args) { return xdotool(display, args); }
    // A console line typed as a player would, the console closed again before the next frame.
    void typeLine(const std::string& line) {
        ASSERT_TRUE(x({"key", "grave"}));
        ASSERT_TRUE(x({"type", "--delay", "20", line}));
        ASSERT_TRUE(x({"key", "Return"}));
    }
    // From the title menu, by the menu keys.
    void openTheServerList() {
        for (int i = 0; i < 2; ++i) ASSERT_TRUE(x({"key", "Down"}));  // past the local games
        ASSERT_TRUE(x({"key", "Return"}));                            // multiplayer
        ASSERT_TRUE(x({"key", "Down"}));
        ASSERT_TRUE(x({"key", "Return"}));  // view the server list
    }
    // The list's first row (under the headings) opens its menu, whose first entry joins.
    void joinTheFirstListedServer() {
        for (const char* key : {"Down", "Return", "Return"}) ASSERT_TRUE(x({"key", key}));
        ASSERT_TRUE(client->waitForLog("Connected accepted.", 10000)) << client->log();
    }
    void screenshotOfTheList(const std::string& name) {
        openTheServerList();
        typeLine("ui_condown 0; screenshot " + name);
        const Picture shot = client->screenshot(name);
        EXPECT_EQ(shot.width, 800) << client->log();
        // For a person to look at: VARENA_KEEP_SCREENSHOTS names a folder to copy them into.
        if (const char* keep = std::getenv("VARENA_KEEP_SCREENSHOTS"))
            std::filesystem::copy_file(clientDir.file(name), std::string(keep) + "/" + name,
                                       std::filesystem::copy_options::overwrite_existing);
    }

    XvfbDisplay display;
    TempDir serverDir, clientDir;
    std::unique_ptr<ClientProcess> client;
};

TEST_F(LanWindow, ASecondClientFindsTheHostedServerOnTheLanJoinsItAndKeepsItsServers) {
    serverDir.write("arena", arena().text());
    ServerProcess server(serverDir, "set g_map arena\nset sv_name lan party\n",
                         {"net_port", "15050"});
    ASSERT_TRUE(server.waitForLog("Serving 'lan party'")) << server.log();
    clientDir.write("arena", arena().text());  // the map a player of it needs
    clientDir.write("servers.txt", std::string("favourite ") + kDownFavourite + "\n");

    startClient();
    // The list: the LAN server (its address on the LAN, as nobody else names it) answering, the
    // favourite not.
    ASSERT_TRUE(client->waitForLog("(not answering) " + std::string(kDownFavourite), 10000))
        << client->log();
    const std::string log = client->log();
    const size_t listed = log.find("lan party");
    ASSERT_NE(listed, std::string::npos) << log;
    const size_t at = log.find("10.77.0.", listed);
    ASSERT_NE(at, std::string::npos) << log;
    const std::string address = log.substr(at, log.find_first_of(" \n", at) - at);
    EXPECT_TRUE(address == "10.77.0.1:15050" || address == "10.77.0.2:15050") << address;
    screenshotOfTheList("lan_list.png");

    joinTheFirstListedServer();
    typeLine("quit");
    ASSERT_TRUE(client->waitForExit(10000)) << client->log();
    const std::string saved = clientDir.read("servers.txt");
    EXPECT_NE(saved.find(std::string("favourite ") + kDownFavourite), std::string::npos) << saved;
    EXPECT_NE(saved.find("recent " + address), std::string::npos) << saved;

    // Started again with the server gone, the client asks both and lists both as not answering.
    server.stop();
    startClient();
    ASSERT_TRUE(client->waitForLog("(not answering) " + std::string(kDownFavourite), 10000))
        << client->log();
    EXPECT_TRUE(client->waitForLog("(not answering) " + address, 100)) << client->log();
    screenshotOfTheList("saved_list.png");
}

TEST_F(LanWindow, AFriendFindsAGameHostedFromTheMenuAndTheHostSeesThemJoin) {
    // The host plays on a screen of its own, in a game folder with the shipped maps; its game's
    // server serves the LAN on port 15050 (hostgame, what the menu's "start hosting" runs).
    XvfbDisplay hostDisplay;
    VA_SKIP_WITHOUT_DISPLAY(hostDisplay);
    TempDir hostDir;
    for (const auto& entry : std::filesystem::directory_iterator(VARENA_GAME_DIR)) {
        const std::string name = entry.path().filename();
        if (name.ends_with(".cfg")) continue;
        ASSERT_EQ(symlink(entry.path().c_str(), hostDir.file(name).c_str()), 0) << name;
    }
    hostDir.write("autoexec.cfg", "set ui_autocfg 0\nset name Ann\nset net_master \"\"\n");
    ClientProcess host(hostDisplay, hostDir, {.pairs = {"cl_startgame", "host bots 0"}});
    ASSERT_TRUE(host.waitForLog("Your game runs. Friends join at ", 20000)) << host.log();
    const std::string said = host.log();
    // The addresses it names are its LAN addresses with the port.
    EXPECT_NE(said.find("10.77.0."), std::string::npos) << said;
    EXPECT_NE(said.find(":15050"), std::string::npos) << said;

    // The friend's list finds "Ann's game" on the LAN, with nothing but the broadcast to go on;
    // the friend has the map it plays.
    ASSERT_EQ(symlink(VARENA_GAME_DIR "/vamap1", clientDir.file("vamap1").c_str()), 0);
    clientDir.write("autoexec.cfg",
                    clientDir.read("autoexec.cfg") + "set name Bob\nset ui_menudown 1\n");
    startClient();
    ASSERT_TRUE(client->waitForLog("Ann's game", 10000)) << client->log();
    openTheServerList();
    joinTheFirstListedServer();
    EXPECT_TRUE(host.waitForLog("'Bob' connected.", 10000)) << host.log();
}

}  // namespace
}  // namespace va::test
