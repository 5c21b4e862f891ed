// What the fight tells the player in the real client, against a real server and a scripted
// second player, checked on the client's own screenshots: a hit shows the marker, a frag the
// "You fragged" line and a line of the kill feed, a death the scoreboard and the respawn
// countdown. Where and how each is drawn is tests/render/combat_hud_test.cpp's.
#include "server_fixture.h"

#include "support/aim.h"
#include "support/client_process.h"
#include "support/png_picture.h"
#include "support/xvfb.h"

#include <unistd.h>

#include <functional>

namespace va::test {
namespace {

constexpr int kWidth = 640, kHeight = 480;
constexpr int kYawPerPixel = 108;  // at the default sensitivity

// hud_hitmarker's default colour, hud_respawn's, and the scoreboard's.
bool markerColour(uint32_t c) {
    return (c >> 16) > 0xf0 && (c >> 8 & 0xff) > 0xf0 && (c & 0xff) > 0x30 && (c & 0xff) < 0x70;
}
bool yellow(uint32_t c) { return (c >> 16) > 0xe0 && (c >> 8 & 0xff) > 0xe0 && (c & 0xff) < 0x20; }
bool cyan(uint32_t c) { return (c >> 16) < 0x40 && (c >> 8 & 0xff) > 0xc0 && (c & 0xff) > 0xc0; }
bool magenta(uint32_t c) { return (c & 0xff00ff) > 0xe000e0 && (c >> 8 & 0xff) < 0x20; }

class CombatWindow : public ServerFixture {
protected:
    void SetUp() override {
        VA_SKIP_WITHOUT_DISPLAY(XvfbDisplay::shared());
        ASSERT_EQ(symlink(VARENA_GAME_DIR "/fonts", dir.file("fonts").c_str()), 0);
        start();
        // The marker stays long enough for a screenshot to find it; the frag's line and the
        // feed in a colour no wall has.
        dir.write("autoexec.cfg",
                  "set ui_autocfg 0\nset ui_menudown 0\nset name Ball\nset ui_hitmarkertime 60000\n"
                  "set hud_fragmsg \"0 7.5 0.06 0.06 1 0 1\"\nset hud_killfeed \"28 22.5 0.035 "
                  "0.035 1 0 1\"\n"
                  "bind mouse1 fire1\nbind 1 \"screenshot shot.png\"\nconnect 127.0.0.1:" +
                      std::to_string(server->port()) + "\n");
        client = std::make_unique<ClientProcess>(XvfbDisplay::shared(), dir,
                                                 ClientLaunch{.width = kWidth, .height = kHeight});
        observer = join("observer");
        ASSERT_TRUE(watch([&] { return slot("Ball") >= 0 && slot("observer") >= 0; }))
            << client->log();
        ASSERT_TRUE(watch([&] { return (ball().pflags & kAngleLockMask) == 0; }));
        const uint32_t unlocked = observer->state().gameseq;
        ASSERT_TRUE(watch([&] { return ballInput().gameseq >= unlocked; }));
    }

    bool watch(const std::function<bool()>& condition, int ms = 5000) {
        return observer->playUntil(condition, ms);
    }
    bool x(const std::vector<std::string>& args) { return xdotool(XvfbDisplay::shared(), args); }
    int slot(const std::string& name) const { return observer->playerSlot(name); }
    const PlayerEnt& player(const std::string& name) const {
        return observer->state().ent[slot(name)].pl;
    }
    const PlayerEnt& ball() const { return player("Ball"); }
    const InputCmd& ballInput() const { return observer->state().input[slot("Ball")]; }

    // Turns the client's view onto the observer with the mouse, as a player would.
    bool aimBallAtObserver() {
        for (int attempt = 0; attempt < 5; ++attempt) {
            const AimAngles aim = aimAlong(player("observer").pos - ball().pos);
            const int dx = int16_t(aim.yaw - ballInput().yaw) / kYawPerPixel;
            const int dy = (aim.pitch - ballInput().pitch) / kYawPerPixel;
            if (dx == 0 && dy == 0) return true;
            const uint16_t yaw = ballInput().yaw;
            const int16_t pitch = ballInput().pitch;
            if (!x({"mousemove_relative", "--", std::to_string(dx), std::to_string(dy)}) ||
                !watch([&] { return ballInput().yaw != yaw || ballInput().pitch != pitch; }))
                return false;
        }
        return true;
    }

    // The client fires once the railgun has reloaded; true when the observer's health fell.
    bool ballShoots() {
        if (!watch([&] { return observer->state().game_time >= ball().next_fire; }) ||
            !aimBallAtObserver())
            return false;
        const int health = player("observer").health;
        return x({"click", "1"}) && watch([&] { return player("observer").health < health; }, 5000);
    }

    Picture screenshot() {
        if (!x({"key", "1"})) return {};
        return client->screenshot("shot.png");
    }

    std::unique_ptr<ClientProcess> client;
    std::unique_ptr<ScriptedClient> observer;
};

TEST_F(CombatWindow, AHitMarksTheCrosshairAFragNamesTheVictimAndADeathShowsTheScores) {
    const Picture before = screenshot();
    ASSERT_EQ(before.width, kWidth) << client->log();
    const int centre[4] = {kWidth / 2 - 40, kHeight / 2 - 40, kWidth / 2 + 40, kHeight / 2 + 40};
    EXPECT_EQ(before.count(centre[0], centre[1], centre[2], centre[3], markerColour), 0);

    // A railgun hit takes 75 of the observer's 100 and 50 armour: hurt, not dead.
    ASSERT_TRUE(ballShoots()) << client->log();
    ASSERT_FALSE(player("observer").dead);
    const Picture hit = screenshot();
    ASSERT_EQ(hit.width, kWidth) << client->log();
    EXPECT_GT(hit.count(centre[0], centre[1], centre[2], centre[3], markerColour), 20);

    for (int shot = 0; shot < 5 && !player("observer").dead; ++shot)
        ASSERT_TRUE(ballShoots()) << client->log();
    ASSERT_TRUE(player("observer").dead);
    ASSERT_TRUE(client->waitForLog("'Ball' railed 'observer'")) << client->log();
    const Picture frag = screenshot();
    ASSERT_EQ(frag.width, kWidth) << client->log();
    // "You fragged observer" above the centre, and the feed's line at the top right.
    const int message[4] = {kWidth / 6, kHeight / 5, kWidth * 5 / 6, kHeight * 2 / 5};
    const int feed[4] = {kWidth / 2, kHeight / 20, kWidth, kHeight / 5};
    EXPECT_EQ(before.count(0, 0, kWidth, kHeight, magenta), 0);
    EXPECT_GT(frag.count(message[0], message[1], message[2], message[3], magenta), 100);
    EXPECT_GT(frag.count(feed[0], feed[1], feed[2], feed[3], magenta), 50);

    // The observer, back in play, rails the client's player dead.
    ASSERT_TRUE(watch([&] { return !player("observer").dead; }));
    const auto ballDead = [&] { return ball().dead != 0; };
    for (int shot = 0; shot < 10 && !ballDead(); ++shot) {
        const AimAngles aim = aimAlong(ball().pos - player("observer").pos);
        observer->sendInput(input::kFireRail, aim.yaw, aim.pitch);
        observer->pump(20);
        observer->sendInput(0, aim.yaw, aim.pitch);
        observer->waitFor(ballDead, 600);  // the railgun reloads
    }
    ASSERT_TRUE(ballDead()) << client->log();
    const Picture dead = screenshot();
    ASSERT_EQ(dead.width, kWidth) << client->log();
    // The scoreboard, opened by itself, in cyan above the centre; the countdown in yellow below.
    EXPECT_GT(dead.count(0, kHeight / 4 - 20, kWidth, kHeight / 2, cyan), 200) << client->log();
    EXPECT_GT(dead.count(kWidth / 4, kHeight * 3 / 5, kWidth * 3 / 4, kHeight * 3 / 4, yellow), 40);

    // Back in play the scoreboard closes: its key is not held.
    ASSERT_TRUE(watch([&] { return !ballDead(); }));
    const Picture back = screenshot();
    ASSERT_EQ(back.width, kWidth) << client->log();
    EXPECT_EQ(back.count(0, kHeight / 4 - 20, kWidth, kHeight / 2, cyan), 0);
}

}  // namespace
}  // namespace va::test
