// What a game started from the menu hands its server, and the maps the menu offers.
#include "client/local_game.h"
#include "client_fixture.h"
#include "platform/udp_socket.h"
#include "support/temp_dir.h"
#include "world/world.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <list>

namespace va {
namespace {

using test::ClientFixture;
using test::Strings;
using test::TempDir;

LocalGameSettings hosted() {
    LocalGameSettings settings;
    settings.map = "vamap2";
    settings.mode = 1;
    settings.bots = 1;
    settings.botInaccuracy = 200;
    settings.timelimit = 15;
    settings.fraglimit = 0;
    settings.host = true;
    settings.name = "Ann's game";
    settings.password = "open $esame";
    settings.players = 4;
    return settings;
}

TEST(LocalServerConfig, CarriesEverySettingAndTheAdminPasswordAsConsoleLines) {
    std::string config, error;
    ASSERT_TRUE(localServerConfig(hosted(), "Xy7", config, error)) << error;
    EXPECT_EQ(config,
              "set sv_adminpass \"Xy7\"\n"
              "set sv_name \"Ann's game\"\n"
              "set sv_password \"open $$esame\"\n"  // "$$" reads back as "$"
              "set sv_maxclients 4\n"
              "set g_mode 1\n"
              "set g_map \"vamap2\"\n"
              "set g_timelimit 15\n"
              "set g_fraglimit 0\n"
              "set bot_inacc 200\n");
}

// A typed name or password that could leave its quotes would run as commands on the server.
TEST(LocalServerConfig, RefusesTextThatWouldLeaveItsQuotes) {
    const struct {
        const char* name;
        const char* password;
    } cases[] = {
        {"a\"; rcon quit", ""},
        {"two\nlines", ""},
        {"fine", "pass\"word"},
        {"fine", "pass\rword"},
    };
    for (const auto& c : cases) {
        LocalGameSettings settings = hosted();
        settings.name = c.name;
        settings.password = c.password;
        std::string config, error;
        EXPECT_FALSE(localServerConfig(settings, "Xy7", config, error)) << c.name << c.password;
        EXPECT_FALSE(error.empty());
        EXPECT_EQ(config, "");
    }
}

// The shipped maps and the player's own, each once: files that begin as a map does, with names
// a menu entry and a configuration line carry as they are.
TEST(ListMaps, FindsMapFilesInEveryFolderByWhatTheyHold) {
    TempDir player, shipped;
    const std::string map = "<map>\n<world>\n</world>\n</map>\n";
    shipped.write("vamap1", map);
    shipped.write("classic", map);
    shipped.write("tut_general", std::string("\0\0\0\0", 4));  // a demo
    shipped.write("server.cfg", "// set g_map vamap1\n");
    player.write("vamap1", map);  // the player's own copy
    player.write("mine", map);
    player.write("two words", map);
    player.write("quote\"d", map);
    player.write("short", "<ma");
    std::filesystem::create_directory(player.file("folder"));
    EXPECT_EQ(listMaps({player.path(), shipped.path()}),
              (std::vector<std::string>{"classic", "mine", "vamap1"}));
    EXPECT_EQ(listMaps({player.file("missing")}), std::vector<std::string>{});
}

TEST(ListMaps, ListsAtMostSoMany) {
    TempDir folder;
    for (size_t i = 0; i < kMaxListedMaps + 10; ++i)
        folder.write("map" + std::to_string(1000 + i), "<map>");
    EXPECT_EQ(listMaps({folder.path()}).size(), kMaxListedMaps);
}

// A game that cannot start says why, on the console and in the menu's line, and leaves nothing
// running.
class LocalGameRefusals : public ClientFixture {
protected:
    void SetUp() override {
        ClientFixture::SetUp();
        dir.write("floor", std::string(startingMapText()));
        dir.write("garbage", "not a map\n");
    }
};

TEST_F(LocalGameRefusals, SaysWhyAndStartsNothing) {
    // Ten ports in a row taken by this test: a game hosted from the first finds none free.
    std::list<UdpSocket> taken;
    int first = 0;
    for (int attempt = 0; attempt < 20 && taken.size() < size_t(LocalGame::kHostPorts); ++attempt) {
        taken.clear();
        UdpSocket& anchor = taken.emplace_back();
        if (!anchor.open() || !anchor.bind(0)) continue;
        first = anchor.localPort();
        for (int port = first + 1; port < first + LocalGame::kHostPorts; ++port)
            if (!taken.emplace_back().open() || !taken.back().bind(uint16_t(port))) break;
    }
    ASSERT_EQ(taken.size(), size_t(LocalGame::kHostPorts));
    const std::string ports = std::to_string(first) + " to " + std::to_string(first + 9);

    const struct {
        std::string line;
        std::string said;
        bool shownInTheMenu;
        std::string hostName = "";
    } cases[] = {
        {"startgame map nosuch", "There is no map 'nosuch'.", true},
        {"startgame map garbage", "The map 'garbage' does not load: map tag not found", true},
        {"startgame map ../floor", "Can't start a game with map ../floor; see help startgame.",
         false},
        {"startgame map floor bots 3", "Can't start a game with bots 3; see help startgame.",
         false},
        {"startgame map floor players 4", "Can't start a game with players 4; see help startgame.",
         false},
        {"set net_port " + std::to_string(first) + "; hostgame map floor",
         "No free port from " + ports + ": is another game running?", true},
        {"hostgame map floor", "The server's name can't hold a double quote or a line break.", true,
         "x\"; quit"},
        {"stopgame", "You have started no game.", false},
    };
    for (const auto& c : cases) {
        client.vars().set("ui_gamestatus", "");
        client.vars().set("cl_host_name", c.hostName);
        const Strings lines = run(c.line);
        ASSERT_FALSE(lines.empty()) << c.line;
        EXPECT_EQ(lines.back(), c.said) << c.line;
        EXPECT_EQ(client.vars().get("ui_gamestatus"), c.shownInTheMenu ? c.said : "") << c.line;
        EXPECT_FALSE(client.parts().localGame.running()) << c.line;
    }
}

}  // namespace
}  // namespace va
