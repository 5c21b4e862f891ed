// The overlay of the real client in a real window on the test's own X display, checked on the
// client's own screenshots: what only the whole client shows. Variables and keys bring the
// console, the scoreboard and the net graph up, the menu starts over the title backdrop and its
// keys and pointer connect, and what a real server says (health, a frag, warm-up) reaches the
// screen. How each element is drawn and where it stands is overlay_renderer_test.cpp's (in
// tests/render), which draws the overlay from views it fills itself.
#include "server_fixture.h"

#include "support/aim.h"
#include "support/client_process.h"
#include "support/png_picture.h"
#include "support/wait.h"
#include "support/xvfb.h"

#include <unistd.h>

#include <filesystem>
#include <functional>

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

// ui_condown drops the console, with the lines the console printed (an echo among them) on it;
// the rule's place, the rows and the empty half below are the overlay renderer's test.
TEST_F(ClientHud, UiCondownDropsTheConsoleWithItsLines) {
    startClient(
        "set ui_menudown 0\nset ui_condown 1\necho some words to show\nscreenshot console.png\n");
    const Picture shot = client->screenshot("console.png");
    ASSERT_EQ(shot.width, kWidth) << client->log();
    // The cyan rule across the width at the console's foot, about the middle of the screen.
    bool ruled = false;
    for (int y = kHeight / 4; y < kHeight * 3 / 4 && !ruled; ++y)
        ruled = shot.count(0, y, kWidth, y + 3, cyan) > kWidth * 9 / 10;
    EXPECT_TRUE(ruled);
    const auto text = [](uint32_t c) { return c == 0xccccccu; };  // vid_textcolor 0.8 0.8 0.8
    EXPECT_GT(shot.count(0, 0, kWidth, kHeight / 2, text), 100);
}

// With the menu and the console both open the console lies on top: its panel dims the menu's
// white entries, and its own lines stand on it.
TEST_F(ClientHud, TheConsoleIsDrawnOverTheMenu) {
    startClient("set ui_condown 1\necho a line the console shows\nscreenshot both.png\n");
    const Picture shot = client->screenshot("both.png");  // the menu is open at start
    ASSERT_EQ(shot.width, kWidth) << client->log();
    const auto white = [](uint32_t c) { return c == 0xffffffu; };
    const auto text = [](uint32_t c) { return c == 0xccccccu; };
    // The console covers the top half down to its rule; the menu's entries start above it.
    EXPECT_EQ(shot.count(0, 0, kWidth, kHeight / 2 - 20, white), 0);
    EXPECT_GT(shot.count(0, 0, kWidth, kHeight / 2 - 20, text), 100);
    EXPECT_GT(shot.count(0, kHeight / 2 + 10, kWidth / 2, kHeight, white), 50);  // the menu below
}

// Before any connection the menu is up, an entry selected, over a dark backdrop with the
// game's name large at the top. The colours and rows of the menu's entries are the overlay
// renderer's test; the title backdrop only the client draws.
TEST_F(ClientHud, AtStartTheMenuIsUpOverTheTitleBackdrop) {
    startClient("screenshot menu.png\n");  // the menu is open at start
    const Picture shot = client->screenshot("menu.png");
    ASSERT_EQ(shot.width, kWidth) << client->log();
    const auto white = [](uint32_t c) { return c == 0xffffffu; };
    EXPECT_GT(shot.count(0, kHeight / 4, kWidth / 2, kHeight, yellow), 20);
    EXPECT_GT(shot.count(0, kHeight / 4, kWidth / 2, kHeight, white), 200);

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
    // Frames go on without pictures: the demo plays on to its next line.
    const std::string report =
        "Wrote screenshot to '" + std::string(kTimedemoScreenshotName) + "'.\n";
    ASSERT_TRUE(waitUntil(
        [&] {
            const std::string log = client->log();
            const size_t at = log.find(report);
            return at != std::string::npos &&
                   log.find('\n', at + report.size()) != std::string::npos;
        },
        30000))
        << client->log();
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

// The warm-up line's yellow, or yellow blended into the wall behind: far more red and green than
// blue.
bool warmupYellow(uint32_t c) {
    const int r = int(c >> 16), g = int(c >> 8 & 0xff), b = int(c & 0xff);
    return r >= 0xa0 && g >= 0xa0 && r - b >= 0x40 && g - b >= 0x40;
}

// In warm-up the line that names the ready key stands in yellow near the top until the player
// presses it.
TEST_F(ClientHudGame, TheWarmupLineShowsUntilTheReadyKeyIsPressed) {
    startPlaying(
        "bind f1 ready\nbind 1 \"screenshot waiting.png\"\nbind 2 \"screenshot ready.png\"\n");
    ASSERT_TRUE(x({"key", "1"}));
    const Picture waiting = client->screenshot("waiting.png");
    ASSERT_TRUE(x({"key", "F1"}));
    ASSERT_TRUE(client->waitForLog("'Ball' is ready.")) << client->log();
    ASSERT_TRUE(x({"key", "2"}));
    const Picture ready = client->screenshot("ready.png");
    ASSERT_EQ(waiting.width, kWidth) << client->log();
    ASSERT_EQ(ready.width, kWidth) << client->log();
    EXPECT_GT(waiting.count(0, 0, kWidth, kHeight / 2, warmupYellow), 100);
    EXPECT_EQ(ready.count(0, 0, kWidth, kHeight / 2, warmupYellow), 0);
}

// The warm-up line gives way to the menu: its right half, where no menu entry reaches, is
// yellow while the menu is closed and dark once it opens.
TEST_F(ClientHudGame, TheWarmupLineIsNotDrawnOverAnOpenMenu) {
    startPlaying("bind f1 ready\nbind 1 \"screenshot closed.png\"\n"
                 "bind 2 \"ui_menudown 1; screenshot open.png\"\n");
    ASSERT_TRUE(x({"key", "1"}));
    const Picture closed = client->screenshot("closed.png");
    ASSERT_TRUE(x({"key", "2"}));  // the menu's keys take no bindings: one key opens it and shoots
    const Picture open = client->screenshot("open.png");
    ASSERT_EQ(closed.width, kWidth) << client->log();
    ASSERT_EQ(open.width, kWidth) << client->log();
    // hud_warmup "0 10 0.03125": centred, its baseline 165 pixels down.
    const int line[4] = {kWidth / 2 + 20, 145, kWidth / 2 + 100, 175};
    EXPECT_GT(closed.count(line[0], line[1], line[2], line[3], warmupYellow), 20);
    EXPECT_EQ(open.count(line[0], line[1], line[2], line[3], warmupYellow), 0);
}

// Shot dead by another player with the railgun, the player reads who did it below the centre
// and the health the server gives falls from 100 to 0. How the name and the health are drawn,
// and where, is the overlay renderer's test; here the server's values reach them.
TEST_F(ClientHudGame, AFragByARealPlayerReachesTheHud) {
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
    // hud_fragged's pink, between the centre and the health.
    const auto pink = [](uint32_t c) {
        return (c >> 16) > 0xe0 && (c >> 8 & 0xff) > 0x60 && (c >> 8 & 0xff) < 0x90 &&
               (c & 0xff) > 0x60 && (c & 0xff) < 0x90;
    };
    const int line[4] = {kWidth / 4, kHeight / 2, kWidth * 3 / 4, kHeight * 3 / 4};
    EXPECT_EQ(alive.count(line[0], line[1], line[2], line[3], pink), 0);
    EXPECT_GT(dead.count(line[0], line[1], line[2], line[3], pink), 40) << client->log();
    // hud_health's colour in the bottom right quarter, its label the same in both: "100" covers
    // well over what "0" does.
    const auto healthColour = [](uint32_t c) {
        const uint32_t r = c >> 16, g = c >> 8 & 0xff, b = c & 0xff;
        return r >= 0x78 && r <= 0x88 && g >= 0x78 && g <= 0x88 && b >= 0xf0;
    };
    const int health[4] = {kWidth / 2, kHeight * 3 / 4, kWidth, kHeight};
    const int full = alive.count(health[0], health[1], health[2], health[3], healthColour);
    const int none = dead.count(health[0], health[1], health[2], health[3], healthColour);
    EXPECT_GT(none, 0) << "health is drawn while dead";
    EXPECT_LT(none * 4, full * 3);
}

// cl_netgraph shows the net graph: on loopback, a green column for each frame a snapshot from the
// server came in, in the bottom right corner. The columns' colours, heights and order are the
// overlay renderer's test.
TEST_F(ClientHudGame, ClNetgraphShowsTheServersSnapshots) {
    startPlaying("bind 1 \"screenshot off.png\"\nbind 2 \"cl_netgraph 1\"\n"
                 "bind 3 \"screenshot on.png\"\n");
    const auto green = [](uint32_t c) {
        return (c >> 16) < 0x60 && (c >> 8 & 0xff) > 0xc0 && (c & 0xff) < 0x60;
    };
    const auto corner = [&](const Picture& shot) {
        return shot.count(kWidth * 3 / 4, kHeight / 2, kWidth, kHeight, green);
    };
    ASSERT_TRUE(x({"key", "1"}));
    const Picture off = client->screenshot("off.png");
    ASSERT_EQ(off.width, kWidth) << client->log();
    EXPECT_EQ(corner(off), 0);
    ASSERT_TRUE(x({"key", "2"}));
    // Until enough frames with a snapshot have filled the graph.
    Picture on;
    EXPECT_TRUE(waitUntil(
        [&] {
            if (!x({"key", "3"})) return false;
            on = client->screenshot("on.png");
            return corner(on) > 20;
        },
        10000))
        << client->log();
    ASSERT_EQ(on.width, kWidth) << client->log();
    // Chat lines, green too, stay at the top.
    EXPECT_EQ(on.count(0, kHeight / 2, kWidth * 3 / 4, kHeight, green), 0);
}

}  // namespace
}  // namespace va::test
