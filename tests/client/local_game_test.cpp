// What a game started from the menu hands its server, and the maps the menu offers.
#include "client/local_game.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace va {
namespace {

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

}  // namespace
}  // namespace va
