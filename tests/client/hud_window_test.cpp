// The overlay of the real client in a real window on the test's own X display: the dropped
// console, the menu and its keys, the HUD of a player connected to a real server, and the
// scoreboard while its key is held, checked on the client's own screenshots.
#include "server_fixture.h"

#include "support/aim.h"
#include "support/client_process.h"
#include "support/png_picture.h"
#include "support/xvfb.h"

#include <unistd.h>

#include <filesystem>
#include <functional>
#include <thread>

namespace va::test {
namespace {

constexpr const char* kCaption = "velkor arena";
constexpr int kWidth = 640, kHeight = 480;
constexpr const char* kTimedemoScreenshotName = "timedemo.png";

bool cyan(uint32_t c) { return (c >> 16) < 0x40 && (c >> 8 & 0xff) > 0xc0 && (c & 0xff) > 0xc0; }
bool yellow(uint32_t c) { return (c >> 16) > 0xc0 && (c >> 8 & 0xff) > 0xc0 && (c & 0xff) < 0x40; }

class ClientHud : public ServerFixture {
protected:
    void SetUp() override {
        VA_SKIP_WITHOUT_DISPLAY(display());
        // The client reads its fonts from the game directory it runs in.
        ASSERT_EQ(symlink(VARENA_GAME_DIR "/fonts", dir.file("fonts").c_str()), 0);
    }

    static const XvfbDisplay& display() { return XvfbDisplay::shared(); }

    void startClient(const std::string& autoexec) {
        dir.write("autoexec.cfg", "set ui_autocfg 0\n" + autoexec);
        client = std::make_unique<ClientProcess>(display(), dir,
                                                 ClientLaunch{.width = kWidth, .height = kHeight});
        ASSERT_TRUE(waitForWindow(display(), kCaption)) << client->log();
    }

    bool x(const std::vector<std::string>& args) { return xdotool(display(), args); }

    std::string connectLine() {
        return "connect 127.0.0.1:" + std::to_string(server->port()) + "\n";
    }

    std::unique_ptr<ClientProcess> client;
};

TEST_F(ClientHud, DroppedConsoleDrawsTextInTheTopHalfAndTheCyanRule) {
    startClient(
        "set ui_menudown 0\nset ui_condown 1\necho some words to show\nscreenshot console.png\n");
    const Picture shot = client->screenshot("console.png");
    ASSERT_EQ(shot.width, kWidth) << client->log();
    // 240 / 16 = 15 rows: the rule lies 8 pixels below row 15, at y 232 from the bottom.
    const int rule = kHeight - 1 - (kHeight - 15 * 16 - 8);
    EXPECT_GT(shot.count(0, rule - 1, kWidth, rule + 2, cyan), kWidth * 9 / 10);
    const auto text = [](uint32_t c) { return c == 0xccccccu; };  // vid_textcolor 0.8 0.8 0.8
    EXPECT_GT(shot.count(0, 0, kWidth, kHeight / 2, text), 100);
    // Below it only the dark backdrop of a client connected to nothing (its hint line lies in
    // the bottom 48 pixels): no text.
    const auto bright = [](uint32_t c) {
        return (c >> 16) > 0x40 || (c >> 8 & 0xff) > 0x40 || (c & 0xff) > 0x60;
    };
    EXPECT_EQ(shot.count(0, kHeight / 2 + 12, kWidth, kHeight - 48, bright), 0);
}

// Before any connection: the menu over a dark backdrop with the game's name large at the top.
TEST_F(ClientHud, MenuIsDrawnWithTheSelectedEntryInYellow) {
    startClient("screenshot menu.png\n");  // the menu is open at start
    const Picture shot = client->screenshot("menu.png");
    ASSERT_EQ(shot.width, kWidth) << client->log();
    // hud_menu "-24 8 0.04 0.04": the title's baseline 8 units above the centre (77 pixels),
    // the first entry 3 units lower (29 pixels), the next 1.5 units (14 pixels) further.
    const auto red = [](uint32_t c) { return (c >> 16) > 0xc0 && (c & 0xffff) < 0x4040; };
    const int title = kHeight / 2 - 77, first = title + 29, second = first + 14;
    EXPECT_GT(shot.count(0, title - 12, kWidth / 2, title + 2, red), 20);
    EXPECT_GT(shot.count(0, first - 12, kWidth / 2, first + 2, yellow), 20);
    // Below the first entry's descenders the other entries are white only.
    const auto white = [](uint32_t c) { return c == 0xffffffu; };
    EXPECT_EQ(shot.count(0, second + 4, kWidth / 2, kHeight, yellow), 0);
    EXPECT_GT(shot.count(0, second + 4, kWidth / 2, kHeight, white), 200);

    const auto orange = [](uint32_t c) {
        return (c >> 16) > 0xe0 && (c >> 8 & 0xff) > 0x40 && (c >> 8 & 0xff) < 0x80 &&
               (c & 0xff) < 0x60;
    };
    EXPECT_GT(shot.count(0, 0, kWidth, kHeight / 4, orange), 1000);
    // The backdrop is dark blue, never black, from top to bottom.
    for (const int y : {2, kHeight / 2, kHeight - 3}) {
        const uint32_t c = shot.at(kWidth - 3, y);
        EXPECT_NE(c, 0u) << y;
        EXPECT_LT(c >> 16, 0x40u) << y;
        EXPECT_GE(c & 0xff, c >> 16) << y;
    }
}

TEST_F(ClientHud, MenuKeysReachConnectToServerAndTheTypedAddressConnects) {
    start();
    startClient("");
    ASSERT_TRUE(x({"key", "Escape"}));  // closes the menu, which starts open
    ASSERT_TRUE(x({"key", "Escape"}));  // and opens it again
    for (int i = 0; i < 2; ++i) ASSERT_TRUE(x({"key", "Down"}));
    ASSERT_TRUE(x({"key", "Return"}));  // multiplayer
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(x({"key", "Down"}));
    ASSERT_TRUE(x({"key", "Return"}));  // connect to server...
    ASSERT_TRUE(x({"type", "--delay", "20", "127.0.0.1:" + std::to_string(server->port())}));
    ASSERT_TRUE(x({"key", "Return"}));
    EXPECT_TRUE(client->waitForLog("Connected accepted.", 10000)) << client->log();
}

// The menu frees the pointer: moving it over an entry selects that entry, a click activates it,
// and a click on the way back goes back.
TEST_F(ClientHud, ThePointerWalksTheMenuAndClicksConnect) {
    start();
    startClient("");
    // Entry i's baseline is 192 + 14.4 i pixels down (as above), its letters' middle 3 pixels
    // higher.
    const auto pointAt = [&](int row) {
        return x({"mousemove", "60", std::to_string(192 + row * 144 / 10 - 3)});
    };
    ASSERT_TRUE(pointAt(3));
    ASSERT_TRUE(x({"key", "Return"}));             // the pointed entry is selected: setup opens
    ASSERT_TRUE(pointAt(9) && x({"click", "1"}));  // "return to velkor arena", below 9 entries
    ASSERT_TRUE(pointAt(2) && x({"click", "1"}));  // multiplayer
    ASSERT_TRUE(pointAt(3) && x({"click", "1"}));  // connect to an address...
    ASSERT_TRUE(x({"type", "--delay", "20", "127.0.0.1:" + std::to_string(server->port())}));
    ASSERT_TRUE(x({"key", "Return"}));
    EXPECT_TRUE(client->waitForLog("Connected accepted.", 10000)) << client->log();
}

// A timedemo writes the picture of the frame timedemo_screenshot names, and of no other: the
// tool that compares two builds' drawing relies on it.
TEST_F(ClientHud, ATimedemoWritesThePictureOfTheNamedFrameOnly) {
    for (const auto& entry : std::filesystem::directory_iterator(VARENA_GAME_DIR)) {
        const std::string name = entry.path().filename();
        if (name.ends_with(".cfg") || access(dir.file(name).c_str(), F_OK) == 0) continue;
        ASSERT_EQ(symlink(entry.path().c_str(), dir.file(name).c_str()), 0) << name;
    }
    startClient("set timedemo 1\nset timedemo_screenshot 40\ndemo tut_general\n");
    const Picture shot = client->screenshot(kTimedemoScreenshotName, 60000);
    ASSERT_EQ(shot.width, kWidth) << client->log();
    std::this_thread::sleep_for(std::chrono::seconds(1));  // frames go on, without pictures
    const std::string log = client->log();
    EXPECT_EQ(log.find("Wrote screenshot"), log.rfind("Wrote screenshot")) << log;
    // The world fills the picture: nothing of the black the frame is cleared to.
    EXPECT_LT(
        shot.count(0, kHeight / 4, kWidth, kHeight * 3 / 4, [](uint32_t c) { return c == 0; }),
        kWidth);
}

class ClientHudGame : public ClientHud {
protected:
    void startPlaying(const std::string& autoexec) {
        start();
        startClient("set ui_menudown 0\nset name Ball\n" + autoexec + connectLine());
        ASSERT_TRUE(client->waitForLog("Connected accepted.", 10000)) << client->log();
        observer = join("observer");
        ASSERT_TRUE(observer->playUntil([&] { return observer->playerSlot("Ball") >= 0; }))
            << client->log();
    }

    std::unique_ptr<ScriptedClient> observer;
};

TEST_F(ClientHudGame, HealthIsDrawnInItsColourAtItsPlace) {
    startPlaying("bind 1 \"screenshot hud.png\"\n");
    ASSERT_TRUE(x({"key", "1"}));
    const Picture shot = client->screenshot("hud.png");
    ASSERT_EQ(shot.width, kWidth) << client->log();
    // hud_health "0.5 -7 0.125 0.125 0.5 0.5 1.0 ...": starts 20 pixels right of the centre, its
    // baseline 30 pixels above the bottom, glyphs about 30 pixels high.
    const auto healthColour = [](uint32_t c) {
        const uint32_t r = c >> 16, g = c >> 8 & 0xff, b = c & 0xff;
        return r >= 0x78 && r <= 0x88 && g >= 0x78 && g <= 0x88 && b >= 0xf0;
    };
    EXPECT_GT(
        shot.count(kWidth / 2 + 15, kHeight - 75, kWidth / 2 + 200, kHeight - 20, healthColour),
        50);
    EXPECT_EQ(shot.count(0, 0, kWidth, kHeight / 2, healthColour), 0);
}

TEST_F(ClientHudGame, ScoreboardShowsWhileItsKeyIsHeld) {
    startPlaying(
        "bind k scores\nbind 1 \"screenshot held.png\"\nbind 2 \"screenshot released.png\"\n");
    ASSERT_TRUE(x({"keydown", "k"}));
    ASSERT_TRUE(x({"key", "1"}));
    const Picture held = client->screenshot("held.png");
    ASSERT_TRUE(x({"keyup", "k"}));
    ASSERT_TRUE(x({"key", "2"}));
    const Picture released = client->screenshot("released.png");
    ASSERT_EQ(held.width, kWidth) << client->log();
    ASSERT_EQ(released.width, kWidth) << client->log();
    // The headers and the rows in cyan, from a quarter of the height down.
    EXPECT_GT(held.count(0, kHeight / 4 - 20, kWidth, kHeight / 2, cyan), 200);
    EXPECT_EQ(released.count(0, kHeight / 4 - 20, kWidth, kHeight / 2, cyan), 0);
}

// In warm-up the line that names the ready key stands in yellow near the top until the player
// presses it.
TEST_F(ClientHudGame, TheWarmupLineShowsUntilTheReadyKeyIsPressed) {
    startPlaying(
        "bind f1 ready\nbind 1 \"screenshot waiting.png\"\nbind 2 \"screenshot ready.png\"\n");
    ASSERT_TRUE(x({"key", "1"}));
    const Picture waiting = client->screenshot("waiting.png");
    ASSERT_TRUE(x({"key", "F1"}));
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    ASSERT_TRUE(x({"key", "2"}));
    const Picture ready = client->screenshot("ready.png");
    ASSERT_EQ(waiting.width, kWidth) << client->log();
    ASSERT_EQ(ready.width, kWidth) << client->log();
    // Yellow, or yellow blended into the wall behind: far more red and green than blue.
    const auto yellow = [](uint32_t c) {
        const int r = int(c >> 16), g = int(c >> 8 & 0xff), b = int(c & 0xff);
        return r >= 0xa0 && g >= 0xa0 && r - b >= 0x40 && g - b >= 0x40;
    };
    EXPECT_GT(waiting.count(0, 0, kWidth, kHeight / 2, yellow), 100);
    EXPECT_EQ(ready.count(0, 0, kWidth, kHeight / 2, yellow), 0);
}

// Shot dead by another player with the railgun, the player reads who did it below the centre,
// in pink, until back in play; health shows 0, never less.
TEST_F(ClientHudGame, ThePlayerWhoFraggedYouIsNamed) {
    startPlaying("bind 1 \"screenshot alive.png\"\nbind 2 \"screenshot dead.png\"\n");
    ASSERT_TRUE(x({"key", "1"}));
    const Picture alive = client->screenshot("alive.png");
    const int ball = observer->playerSlot("Ball");
    ASSERT_TRUE(observer->playUntil([&] { return observer->playerSlot("observer") >= 0; }));
    const auto ballDead = [&] { return observer->state().ent[ball].pl.dead != 0; };
    for (int shot = 0; shot < 20 && !ballDead(); ++shot) {
        const GameState& gs = observer->state();
        const AimAngles aim =
            aimAlong(gs.ent[ball].pl.pos - gs.ent[observer->playerSlot("observer")].pl.pos);
        observer->sendInput(input::kFireRail, aim.yaw, aim.pitch);
        observer->pump(20);
        observer->sendInput(0, aim.yaw, aim.pitch);
        observer->waitFor(ballDead, 600);  // the railgun reloads
    }
    ASSERT_TRUE(ballDead()) << client->log();
    ASSERT_TRUE(client->waitForLog("observer", 2000)) << client->log();
    ASSERT_TRUE(x({"key", "2"}));
    const Picture dead = client->screenshot("dead.png");
    ASSERT_EQ(alive.width, kWidth) << client->log();
    ASSERT_EQ(dead.width, kWidth) << client->log();
    // hud_fragged "0 -4 0.045 0.045 1 0.45 0.45", centred: its baseline 43 pixels below the
    // centre.
    const auto pink = [](uint32_t c) {
        return (c >> 16) > 0xe0 && (c >> 8 & 0xff) > 0x60 && (c >> 8 & 0xff) < 0x90 &&
               (c & 0xff) > 0x60 && (c & 0xff) < 0x90;
    };
    const int line[4] = {kWidth / 4, kHeight / 2 + 28, kWidth * 3 / 4, kHeight / 2 + 50};
    EXPECT_EQ(alive.count(line[0], line[1], line[2], line[3], pink), 0);
    EXPECT_GT(dead.count(line[0], line[1], line[2], line[3], pink), 40) << client->log();
}

// cl_netgraph shows the net graph over the bottom right corner: on loopback, a green column for
// each frame a snapshot came in.
TEST_F(ClientHudGame, TheNetGraphShowsWhenSwitchedOn) {
    startPlaying("bind 1 \"screenshot off.png\"\nbind 2 \"cl_netgraph 1; screenshot on.png\"\n");
    ASSERT_TRUE(x({"key", "1"}));
    const Picture off = client->screenshot("off.png");
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));  // the graph fills with frames
    ASSERT_TRUE(x({"key", "2"}));
    const Picture on = client->screenshot("on.png");
    ASSERT_EQ(off.width, kWidth) << client->log();
    ASSERT_EQ(on.width, kWidth) << client->log();
    // hud_netgraph "24.5 -17.5 0.04 0.04 ...", right-aligned: the graph spans x 531 to 633, a
    // snapshot's column rises 7 pixels from y 395 (from the top).
    const auto green = [](uint32_t c) {
        return (c >> 16) < 0x60 && (c >> 8 & 0xff) > 0xc0 && (c & 0xff) < 0x60;
    };
    EXPECT_EQ(off.count(520, 360, kWidth, 400, green), 0);
    EXPECT_GT(on.count(520, 385, kWidth, 398, green), 20);
    EXPECT_EQ(on.count(0, kHeight / 2, 520, kHeight, green), 0);  // chat lines stay at the top
}

}  // namespace
}  // namespace va::test
