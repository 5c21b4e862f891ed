// The real client in a real window on the test's own X display: keys, buttons and mouse motion
// sent with xdotool reach the bindings and the view, the console and menu toggle, screenshots
// are written, and quit or a closed window end the program, leaving the server at once.
#include "server_fixture.h"

#include "render/bmp_bytes.h"
#include "support/client_process.h"
#include "support/png_picture.h"
#include "support/wait.h"
#include "support/window_close.h"
#include "support/xvfb.h"

#include <X11/Xlib.h>
#include <sys/stat.h>

#include <atomic>
#include <sstream>
#include <thread>

namespace va::test {
namespace {

constexpr const char* kCaption = "velkor arena";

// Another program holding text on the clipboard: it owns the CLIPBOARD selection and answers
// requests for it, as editors and terminals do.
class ClipboardOwner {
public:
    ClipboardOwner(const XvfbDisplay& display, std::string text) : m_text(std::move(text)) {
        m_display = XOpenDisplay(display.name().c_str());
        if (!m_display) return;
        m_window =
            XCreateSimpleWindow(m_display, DefaultRootWindow(m_display), 0, 0, 1, 1, 0, 0, 0);
        m_clipboard = XInternAtom(m_display, "CLIPBOARD", False);
        XSetSelectionOwner(m_display, m_clipboard, m_window, CurrentTime);
        XFlush(m_display);
        m_thread = std::thread([this] { serve(); });
    }
    ~ClipboardOwner() {
        m_stop = true;
        if (m_thread.joinable()) m_thread.join();
        if (m_display) XCloseDisplay(m_display);
    }
    bool owns() const {
        return m_display && XGetSelectionOwner(m_display, m_clipboard) == m_window;
    }

private:
    void serve() {
        while (!m_stop) {
            while (XPending(m_display)) {
                XEvent event;
                XNextEvent(m_display, &event);
                if (event.type == SelectionRequest) answer(event.xselectionrequest);
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    }
    void answer(const XSelectionRequestEvent& request) {
        XEvent reply{};
        reply.xselection.type = SelectionNotify;
        reply.xselection.requestor = request.requestor;
        reply.xselection.selection = request.selection;
        reply.xselection.target = request.target;
        reply.xselection.time = request.time;
        reply.xselection.property = request.property;
        XChangeProperty(m_display, request.requestor, request.property, request.target, 8,
                        PropModeReplace, reinterpret_cast<const unsigned char*>(m_text.data()),
                        int(m_text.size()));
        XSendEvent(m_display, request.requestor, False, NoEventMask, &reply);
        XFlush(m_display);
    }

    std::string m_text;
    ::Display* m_display = nullptr;
    ::Window m_window = 0;
    Atom m_clipboard = None;
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
};

class Window : public ServerFixture {
protected:
    void SetUp() override { VA_SKIP_WITHOUT_DISPLAY(display()); }

    static const XvfbDisplay& display() { return XvfbDisplay::shared(); }

    // Starts the client with this autoexec.cfg and these command-line pairs; its console is
    // copied to its log.
    void startClient(const std::string& autoexec, const std::vector<std::string>& pairs = {}) {
        dir.write("autoexec.cfg", autoexec);
        client = std::make_unique<ClientProcess>(display(), dir, ClientLaunch{.pairs = pairs});
        ASSERT_TRUE(waitForWindow(display(), kCaption)) << client->log();
    }

    bool x(const std::vector<std::string>& args) { return xdotool(display(), args); }

    // Opens the console and enters a line.
    void typeLine(const std::string& line, bool openConsole = true) {
        if (openConsole) ASSERT_TRUE(x({"key", "grave"}));
        ASSERT_TRUE(x({"type", "--delay", "20", line}));
        ASSERT_TRUE(x({"key", "Return"}));
    }

    int count(const std::string& text) const { return client->logCount(text); }

    // Asks the window to close as a window manager would (WM_DELETE_WINDOW).
    void closeWindow() { ASSERT_TRUE(closeWindows(display(), kCaption)); }

    std::unique_ptr<ClientProcess> client;
};

TEST_F(Window, KeysAndButtonsReachTheirBindingsOnPressAndRelease) {
    startClient("set ui_menudown 0\n"
                "bind w \"ondown echo pressed w; onup echo released w\"\n"
                "bind mouse2 \"echo right button\"\n"
                "bind 1 \"echo key one\"\n");
    ASSERT_TRUE(x({"keydown", "w"}));
    EXPECT_TRUE(client->waitForLog("pressed w")) << client->log();
    EXPECT_EQ(count("released w"), 0);
    ASSERT_TRUE(x({"keyup", "w"}));
    EXPECT_TRUE(client->waitForLog("released w")) << client->log();
    ASSERT_TRUE(x({"click", "3"}));
    EXPECT_TRUE(client->waitForLog("right button")) << client->log();
    ASSERT_TRUE(x({"key", "shift+1"}));
    EXPECT_TRUE(client->waitForLog("key one")) << client->log();
}

TEST_F(Window, EscapeTogglesTheMenuAndTildeTheConsole) {
    startClient("bind w \"echo w runs\"\nbind m \"echo keys done\"\n");
    ASSERT_TRUE(x({"key", "w"}));  // the menu is down at start: nothing runs
    ASSERT_TRUE(x({"key", "Escape"}));
    ASSERT_TRUE(x({"key", "w"}));
    EXPECT_TRUE(client->waitForLog("w runs")) << client->log();
    typeLine("ui_condown");
    EXPECT_TRUE(client->waitForLog("'ui_condown' -> '1'")) << client->log();
    ASSERT_TRUE(x({"key", "Escape"}));  // closes the console; the menu stays closed
    ASSERT_TRUE(x({"key", "w"}));
    ASSERT_TRUE(client->waitForLog("w runs", 5000, 2)) << client->log();
    ASSERT_TRUE(x({"key", "Escape"}));  // opens the menu
    ASSERT_TRUE(x({"key", "w"}));
    ASSERT_TRUE(x({"key", "Escape"}));
    ASSERT_TRUE(x({"key", "w"}));
    // Keys are taken in order: once the last one has run, every w before it has too.
    ASSERT_TRUE(x({"key", "m"}));
    ASSERT_TRUE(client->waitForLog("keys done")) << client->log();
    EXPECT_EQ(count("w runs"), 3) << client->log();  // not while the menu was down
    EXPECT_EQ(count("`"), 0) << client->log();       // tilde is never typed
}

TEST_F(Window, CtrlVPastesTheClipboardIntoTheConsoleLine) {
    startClient("");
    ClipboardOwner owner(display(), "echo pasted words");
    ASSERT_TRUE(owner.owns());
    ASSERT_TRUE(x({"key", "grave"}));
    ASSERT_TRUE(x({"key", "ctrl+v"}));
    ASSERT_TRUE(x({"key", "Return"}));
    EXPECT_TRUE(client->waitForLog("\npasted words\n")) << client->log();
}

TEST_F(Window, ScreenshotsWriteTheDrawnFrame) {
    startClient("");
    typeLine("screenshot shot.png");
    ASSERT_TRUE(client->waitForLog("Wrote screenshot to 'shot.png'.")) << client->log();
    const std::string png = dir.read("shot.png");
    ASSERT_GT(png.size(), 24u);
    EXPECT_EQ(png.substr(1, 3), "PNG");
    const auto be32 = [&](size_t at) {
        return uint32_t(uint8_t(png[at])) << 24 | uint32_t(uint8_t(png[at + 1])) << 16 |
               uint32_t(uint8_t(png[at + 2])) << 8 | uint32_t(uint8_t(png[at + 3]));
    };
    EXPECT_EQ(be32(16), 640u);
    EXPECT_EQ(be32(20), 480u);
    typeLine("screenshot", false);
    ASSERT_TRUE(client->waitForLog("Wrote screenshot to 'shot0000.jpg'.")) << client->log();
    EXPECT_EQ(dir.read("shot0000.jpg").substr(0, 2), "\xff\xd8");
}

TEST_F(Window, QuitEndsTheProgramAndKeepsTheSettings) {
    startClient("bind w move_back\n");
    typeLine("quit");
    int status = -1;
    ASSERT_TRUE(client->waitForExit(10000, &status)) << client->log();
    EXPECT_EQ(status, 0) << client->log();
    struct stat info {};
    ASSERT_EQ(stat(dir.file("vaconfig.cfg").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    EXPECT_NE(dir.read("vaconfig.cfg").find("bind \"w\" \"move_back\"\n"), std::string::npos);
}

// Values given on the command line are in force, over the defaults the client registers.
TEST_F(Window, CommandLineValuesWinOverTheDefaults) {
    startClient("echo values: $sens $vid_maxfps $fov $crosshair_style\n",
                {"sens", "7", "vid_maxfps", "30", "fov", "110", "crosshair_style", "3"});
    EXPECT_TRUE(client->waitForLog("values: 7 30 110 3")) << client->log();
}

// Whatever was up when the player quit (here the console), the next start opens clear once it
// is connected: the layers are not saved, and a connection closes them.
TEST_F(Window, AfterAQuitFromTheConsoleTheNextGameStartsWithAClearView) {
    start();
    startClient("bind w \"echo w runs\"\n");
    typeLine("ui_menudown 0");
    typeLine("quit", false);
    ASSERT_TRUE(client->waitForExit(10000)) << client->log();
    const std::string saved = dir.read("vaconfig.cfg");
    EXPECT_EQ(saved.find("ui_condown"), std::string::npos) << saved;
    EXPECT_EQ(saved.find("ui_menudown"), std::string::npos) << saved;
    startClient("bind w \"echo w runs\"\nconnect 127.0.0.1:" + std::to_string(server->port()) +
                "\n");
    ASSERT_TRUE(client->waitForLog("Connected accepted.")) << client->log();
    ASSERT_TRUE(x({"key", "w"}));
    EXPECT_TRUE(client->waitForLog("w runs")) << client->log();
}

// A new player keeps the default name; the server gives them one, which becomes their name: the
// menu's "change name..." shows it and it is saved for the next game.
TEST_F(Window, TheNameTheServerGivesANewPlayerBecomesTheirs) {
    start();
    startClient("set ui_menudown 0\nconnect 127.0.0.1:" + std::to_string(server->port()) + "\n");
    ASSERT_TRUE(client->waitForLog("Connected accepted.")) << client->log();
    auto observer = join("observer");
    std::string given;
    ASSERT_TRUE(observer->waitFor([&] {
        for (int slot = 0; slot < kMaxPlayers; ++slot) {
            const std::string name = observer->state().player[slot].name;
            if (observer->state().ent[slot].head.type == kEntPlayer && name != "observer")
                given = name;
        }
        return !given.empty();
    })) << client->log();
    EXPECT_NE(given, "Player");
    // The client takes the name from the next state it receives: asked until it has.
    ASSERT_TRUE(x({"key", "grave"}));
    EXPECT_TRUE(waitUntil(
        [&] {
            typeLine("echo my name is $name", false);
            return client->waitForLog("my name is " + given, 500);
        },
        5000))
        << client->log();
    typeLine("quit", false);
    ASSERT_TRUE(client->waitForExit(10000)) << client->log();
    EXPECT_NE(dir.read("vaconfig.cfg").find("set name \"" + given + "\"\n"), std::string::npos);
}

// A real game: the client connects by its autoexec.cfg, and an observer on the same server sees
// what the client's keys and mouse do to its player.
class WindowGame : public Window {
protected:
    void startPlaying() {
        start();
        startClient("set ui_menudown 0\nbind w move_forward\nbind mouse1 fire1\nset name Ball\n"
                    "connect 127.0.0.1:" +
                    std::to_string(server->port()) + "\n");
        observer = join("observer");
        ASSERT_TRUE(watch([&] { return ballSlot() >= 0; })) << client->log();
        // Past the spawn, when the server stops turning the view: the lock is off, and the
        // client has applied a state that says so (its commands acknowledge it).
        ASSERT_TRUE(watch([&] { return (ball().pflags & kAngleLockMask) == 0; }));
        const uint32_t unlocked = observer->state().gameseq;
        ASSERT_TRUE(watch([&] { return ballInput().gameseq >= unlocked; }));
    }

    int ballSlot() const { return observer->playerSlot("Ball"); }

    bool watch(const std::function<bool()>& condition, int ms = 5000) {
        return observer->playUntil(condition, ms);
    }

    const PlayerEnt& ball() const { return observer->state().ent[ballSlot()].pl; }
    const InputCmd& ballInput() const { return observer->state().input[ballSlot()]; }

    std::unique_ptr<ScriptedClient> observer;
};

TEST_F(WindowGame, KeysMoveTheBallAndTheMouseTurnsIt) {
    startPlaying();
    const Vec3 start = ball().pos;
    ASSERT_TRUE(x({"keydown", "w"}));
    EXPECT_TRUE(watch([&] { return ballInput().flags & input::kForward; })) << client->log();
    EXPECT_TRUE(watch([&] { return length(ball().pos - start) > 100.0f; }));
    ASSERT_TRUE(x({"keyup", "w"}));
    EXPECT_TRUE(watch([&] { return (ballInput().flags & input::kForward) == 0; }));

    // 108 units of turn per pixel at the default sensitivity.
    const uint16_t yaw = ballInput().yaw;
    ASSERT_TRUE(x({"mousemove_relative", "--", "10", "0"}));
    EXPECT_TRUE(watch([&] { return ballInput().yaw == uint16_t(yaw + 1080); }))
        << ballInput().yaw << " from " << yaw;
    for (int i = 0; i < 4; ++i) ASSERT_TRUE(x({"mousemove_relative", "--", "0", "100"}));
    EXPECT_TRUE(watch([&] { return ballInput().pitch == 16383; })) << ballInput().pitch;
}

// A click whose press and release fall between two input sends (a touchpad tap, xdotool's click)
// still fires: the press is kept until it was sent.
TEST_F(WindowGame, EveryQuickClickFires) {
    startPlaying();
    for (int shot = 1; shot <= 3; ++shot) {
        const int slugs = ball().slugs;
        ASSERT_TRUE(x({"click", "1"}));
        EXPECT_TRUE(watch([&] { return ball().slugs == slugs - 1; }, 2000)) << "shot " << shot;
        EXPECT_TRUE(watch([&] { return observer->state().game_time >= ball().next_fire; }))
            << "the railgun reloads";
    }
}

TEST_F(WindowGame, QuitLeavesTheServerAtOnce) {
    startPlaying();
    typeLine("quit");
    EXPECT_TRUE(observer->waitForText("'Ball' left the server.", 1500)) << client->log();
    int status = -1;
    ASSERT_TRUE(client->waitForExit(10000, &status)) << client->log();
    EXPECT_EQ(status, 0) << client->log();
    EXPECT_NE(dir.read("vaconfig.cfg").find("bind \"w\" \"move_forward\"\n"), std::string::npos);
}

TEST_F(WindowGame, ClosingTheWindowLeavesTheServerAtOnce) {
    startPlaying();
    ASSERT_TRUE(x({"key", "grave"}));  // even with the console open
    closeWindow();
    EXPECT_TRUE(observer->waitForText("'Ball' left the server.", 1500)) << client->log();
    int status = -1;
    ASSERT_TRUE(client->waitForExit(10000, &status)) << client->log();
    EXPECT_EQ(status, 0) << client->log();
}

}  // namespace
}  // namespace va::test

namespace va::test {
namespace {

// Two spawns facing each other across a room whose walls are a plain green texture: whoever
// stands at one sees the other's ball in the middle of the screen. Keys 1 to 3 take screenshots.
class WindowScene : public Window {
protected:
    void startScene() {
        MapBuilder map;
        map.room({-3000, 0, -3000}, {3000, 3000, 3000});
        map.spawn({-1200, 201, 0}, 90).spawn({1200, 201, 0}, 270);
        dir.write("arena", map.text());
        BmpFields fields;
        fields.width = fields.height = 8;
        std::string rows;
        for (int i = 0; i < 64; ++i) rows += std::string("\x20\xc0\x20", 3);  // B, G, R
        dir.write("debug.bmp", bmpFile(fields, rows));  // what polygons without a texture use
        server = std::make_unique<ServerProcess>(dir, "set g_map arena\n");
        startClient("set ui_menudown 0\nset ui_autocfg 0\nset crosshair_color 1\n"
                    "bind 1 \"screenshot plain.png\"\n"
                    "bind 2 \"set cg_forcecolors 1; screenshot forced.png\"\n"
                    "bind 3 \"set notex 1; screenshot flat.png\"\n"
                    "connect 127.0.0.1:" +
                    std::to_string(server->port()) + "\n");
        ASSERT_TRUE(client->waitForLog("Connected accepted.", 10000)) << client->log();
        VarStore blue;
        blue.set("cl_color_body", "0 0 1");
        target = join("target", blue);
        keepTargetPlaying(1500);
        // A first spawn is chosen at random: the target dies until it stands at the other one.
        for (int i = 0; i < 20 && !facingEachOther(); ++i) {
            target->sendInput(input::kKill);
            target->pump(10);
            keepTargetPlaying(1500);
        }
        ASSERT_TRUE(facingEachOther());
    }

    bool facingEachOther() const {
        const GameState& gs = target->state();
        const int other = 1 - target->localId();
        if (other < 0 || other > 1 || gs.ent[other].head.type != kEntPlayer) return false;
        return gs.ent[target->localId()].pl.pos.x * gs.ent[other].pl.pos.x < 0.0f;
    }

    void keepTargetPlaying(int ms) {
        for (int waited = 0; waited < ms; waited += 10) {
            target->sendInput(0);
            target->pump(10);
        }
    }

    // Presses the key and reads the screenshot its binding takes.
    Picture shoot(const char* key, const std::string& name) {
        EXPECT_TRUE(x({"key", key}));
        for (int i = 0; i < 200 && !client->waitForLog("Wrote screenshot to '" + name + "'.", 0);
             ++i)
            keepTargetPlaying(20);
        return readPng(dir.file(name));
    }

    std::unique_ptr<ScriptedClient> target;
};

TEST_F(WindowScene, TheOtherBallTheWorldAndTheCrosshairAreDrawn) {
    startScene();
    const auto blue = [](uint32_t c) {
        return (c & 0xff) > 0xc0 && (c >> 8 & 0xff) < 0x40 && (c >> 16) < 0x40;
    };
    const auto green = [](uint32_t c) {
        return (c >> 8 & 0xff) > 0x80 && (c & 0xff) < 0x60 && (c >> 16) < 0x60;
    };
    // The flat map colours: each channel between 0.2 and 0.6 by default.
    const auto mapColour = [](uint32_t c) {
        const auto inRange = [](uint32_t v) { return v >= 0x30 && v <= 0x9a; };
        return inRange(c >> 16) && inRange(c >> 8 & 0xff) && inRange(c & 0xff);
    };
    const auto wallTexture = [](uint32_t c) { return c == 0x20c020u; };

    const Picture plain = shoot("1", "plain.png");
    ASSERT_EQ(plain.width, 640) << client->log();
    // The target's blue ball stands in the middle; the green walls are all around it.
    EXPECT_GT(plain.countNearCentre(40, blue), 400);
    EXPECT_GT(plain.countNearCentre(230, green), 20000);
    // The crosshair (style 1, colour 1) covers the centre in red.
    EXPECT_EQ(plain.at(plain.width / 2, plain.height / 2), 0xff0000u);

    // Forced colours paint the ball in the first enemy colour, light green.
    const Picture forced = shoot("2", "forced.png");
    ASSERT_EQ(forced.width, 640);
    EXPECT_LT(forced.countNearCentre(40, blue), 20);
    EXPECT_GT(forced.countNearCentre(
                  40, [](uint32_t c) { return (c >> 8 & 0xff) > 0xc0 && (c >> 16) < 0x80; }),
              400);

    // notex: flat map colours and no texture.
    EXPECT_GT(plain.countNearCentre(230, wallTexture), 20000);
    const Picture flat = shoot("3", "flat.png");
    ASSERT_EQ(flat.width, 640);
    EXPECT_EQ(flat.countNearCentre(230, wallTexture), 0);
    EXPECT_GT(flat.countNearCentre(230, mapColour), 20000);
}

}  // namespace
}  // namespace va::test
