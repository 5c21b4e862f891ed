// The map editor in the real client on a real server: with debugedit set and MODIFY mode,
// fire1 selects the wall under the crosshair, which is drawn in its highlight colour (selected
// and under the crosshair: green and blue), and writemap saves the map it shows.
#include "server_fixture.h"

#include "support/client_process.h"
#include "support/png_picture.h"
#include "support/wait.h"
#include "support/xvfb.h"
#include "world/world.h"

#include <fstream>

namespace va::test {
namespace {

constexpr const char* kCaption = "velkor arena";

class EditorWindow : public ServerFixture {
protected:
    void SetUp() override { VA_SKIP_WITHOUT_DISPLAY(XvfbDisplay::shared()); }

    bool x(const std::vector<std::string>& args) { return xdotool(XvfbDisplay::shared(), args); }

    // Presses the key and waits for the screenshot its binding takes.
    Picture shoot(const char* key, const std::string& name) {
        EXPECT_TRUE(x({"key", key}));
        return client->screenshot(name);
    }

    std::unique_ptr<ClientProcess> client;
};

TEST_F(EditorWindow, ASelectedWallIsDrawnInItsHighlightColourAndTheMapIsSaved) {
    // One spawn looking along +x at the room's far wall; flat colours, so that the highlight
    // is drawn untextured.
    MapBuilder map;
    map.room({-3000, 0, -3000}, {3000, 3000, 3000});
    map.spawn({-1200, 1000, 0}, 90);
    dir.write("arena", map.text());
    server = std::make_unique<ServerProcess>(dir, "set g_map arena\n");
    dir.write("autoexec.cfg",
              "set ui_menudown 0\nset ui_autocfg 0\nset notex 1\nset debugedit 1\nedit mode 1\n"
              "bind 1 fire1\nbind 2 \"screenshot plain.png\"\nbind 3 \"screenshot selected.png\"\n"
              "bind 4 \"writemap edited\"\n"
              "connect 127.0.0.1:" +
                  std::to_string(server->port()) + "\n");
    client = std::make_unique<ClientProcess>(XvfbDisplay::shared(), dir, ClientLaunch{});
    ASSERT_TRUE(waitForWindow(XvfbDisplay::shared(), kCaption)) << client->log();
    ASSERT_TRUE(client->waitForLog("Connected accepted.", 10000)) << client->log();
    ASSERT_TRUE(client->waitForLog("Edit mode: 'MODIFY'.")) << client->log();

    // Under the crosshair only: blue. Selected and under the crosshair: green and blue.
    const uint32_t picked = 0x0000ff, selected = 0x00ffff;
    Picture plain;
    // Until the ball has spawned and looks at the wall.
    EXPECT_TRUE(waitUntil(
        [&] {
            plain = shoot("2", "plain.png");
            return plain.count(picked) > 20000;
        },
        10000))
        << client->log();
    ASSERT_EQ(plain.width, 640) << client->log();
    EXPECT_EQ(plain.count(selected), 0);

    ASSERT_TRUE(x({"key", "1"}));
    ASSERT_TRUE(client->waitForLog("selected polygon ", 5000)) << client->log();
    const Picture chosen = shoot("3", "selected.png");
    ASSERT_EQ(chosen.width, 640);
    EXPECT_GT(chosen.count(selected), 20000);
    EXPECT_EQ(chosen.count(picked), 0);

    ASSERT_TRUE(x({"key", "4"}));
    ASSERT_TRUE(client->waitForLog("Wrote map to 'edited'.")) << client->log();
    std::ifstream saved(dir.file("edited"));
    World world;
    ASSERT_TRUE(world.load(saved)) << world.errorText();
    EXPECT_EQ(world.polygons().size(), 6u);
    EXPECT_EQ(world.spawns().size(), 1u);
}

}  // namespace
}  // namespace va::test
