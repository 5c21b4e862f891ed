// The menu's tutorials as the build films them into the game directory: each plays to its end in
// the real client without a window and shows its narration, the tool makes the same bytes on
// every run, and each tutorial lasts half a minute to a minute and a half and shows what it is
// about.
#include "client_fixture.h"

#include "net/demo_file.h"
#include "net/run_length.h"
#include "support/process.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>

namespace va::test {
namespace {

// What each tutorial must show: the map it plays on, how far the followed player gets around
// (summed over the steps, leaving out teleports and respawns), how high above its lowest point
// it gets, the entity types that must appear at least once, and the items it takes.
struct Expected {
    const char* name;
    const char* map;
    float travel;
    float climb;
    std::set<uint16_t> types;
    int pickups;
};

const Expected kTutorials[] = {
    {"tut_general", "vamap1", 20000, 1400, {kEntRailTrail, kEntBeam, kEntRocket, kEntExplosion}, 4},
    {"tut_strat1", "vamap1", 50000, 1400, {}, 8},
    {"tut_strat2", "vamap2", 40000, 900, {}, 8},
    {"tut_strat3", "vamap3", 35000, 700, {kEntRailTrail, kEntBeam}, 6},
    {"tut_trix1", "vamap1", 30000, 1400, {kEntRocket, kEntExplosion}, 0},
    {"tut_trix2", "vamap2", 35000, 900, {kEntRocket, kEntExplosion}, 0},
    {"tut_trix3", "vamap3", 25000, 900, {kEntRocket, kEntExplosion}, 0},
};

// The events of a pickup: ammunition, armour and health taken.
constexpr uint32_t kFirstPickupEvent = 275, kLastPickupEvent = 277;

std::string gameFile(const std::string& name) { return std::string(VARENA_GAME_DIR) + "/" + name; }

std::string readBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void copyFile(const std::string& from, const std::string& to) {
    std::filesystem::copy_file(from, to, std::filesystem::copy_options::overwrite_existing);
}

// A demo file read as playback reads it, summed up. readable: every record decoded, and the
// followed slot held a player from the start.
struct Summary {
    bool readable = false;
    uint32_t followed = 0;
    uint32_t firstTime = 0, lastTime = 0;
    std::vector<std::pair<uint32_t, std::string>> messages;  // game time, text
    int narrations = 0;  // messages marked as narration (the mark left out of their text)
    float travel = 0.0f;
    float lowest = 1e30f, highest = -1e30f;
    std::set<uint16_t> types;
    int pickups = 0;
};

void noteState(const GameState& gs, const GameState* before, Summary& s) {
    const PlayerEnt& p = gs.ent[s.followed].pl;
    for (const gent_t& e : gs.ent) s.types.insert(e.head.type);
    if (!p.dead) {
        s.lowest = std::min(s.lowest, p.pos.y);
        s.highest = std::max(s.highest, p.pos.y);
    }
    if (!before) return;
    const PlayerEnt& q = before->ent[s.followed].pl;
    const float step = length(p.pos - q.pos);
    if (!p.teleported && !p.dead && !q.dead && step < 1000.0f) s.travel += step;
    for (int slot = kFirstDynamicEntity; slot < kMaxEntities; ++slot) {
        const gent_t& e = gs.ent[slot];
        s.pickups += e.head.type == kEntEvent && e.ev.time == gs.game_time &&
                     e.ev.code >= kFirstPickupEvent && e.ev.code <= kLastPickupEvent &&
                     e.ev.source == s.followed;
    }
}

Summary summarize(const std::string& path) {
    Summary s;
    DemoReader reader;
    reader.open(std::make_unique<std::ifstream>(path, std::ios::binary));
    DemoRecord record;
    if (!reader.read(record) || record.tag1 != DEMOH_VERSION) return s;
    if (!reader.read(record) || record.tag1 != DEMOH_WORLD || record.tag2 >= kMaxPlayers) return s;
    s.followed = record.tag2;
    if (!reader.read(record) || record.tag1 != DEMOH_GS || record.payload.size() != kGameStateSize)
        return s;
    auto state = std::make_unique<GameState>();
    auto before = std::make_unique<GameState>();
    std::memcpy(state.get(), record.payload.data(), kGameStateSize);
    if (state->ent[s.followed].head.type != kEntPlayer) return s;
    s.firstTime = s.lastTime = state->game_time;
    noteState(*state, nullptr, s);
    StateBytes difference;
    while (reader.read(record)) {
        if (record.tag1 == DEMOH_MSG) {
            std::string text(record.payload.begin(), record.payload.end());
            if (!text.empty() && text[0] == kDemoNarrationMark) {
                text.erase(0, 1);
                ++s.narrations;
            }
            s.messages.emplace_back(record.tag2, text);
            continue;
        }
        size_t written = 0;
        if (record.tag1 != DEMOH_GSDELTA ||
            !runLengthDecode(record.payload.data(), record.payload.size(), difference.data(),
                             difference.size(), written) ||
            written != kGameStateSize)
            return s;
        *before = *state;
        auto* bytes = reinterpret_cast<uint8_t*>(state.get());
        xorStates(bytes, difference.data(), bytes);
        s.lastTime = state->game_time;
        noteState(*state, before.get(), s);
    }
    s.readable = true;
    return s;
}

class TutorialDemos : public ClientFixture {
protected:
    // Plays a demo one recorded state per frame; every console line it printed, oldest first.
    Strings playToTheEnd(const std::string& name) {
        copyFile(gameFile(name), dir.file(name));
        Strings lines = run("demo " + name);
        client.vars().set("timedemo", "1");
        for (int i = 0; i < 5000 && client.parts().connection.state() == kPlayback; ++i) {
            const uint64_t before = client.console().linesAdded();
            client.frame();
            const Strings added = linesSince(before);
            lines.insert(lines.end(), added.begin(), added.end());
        }
        return lines;
    }
};

TEST_F(TutorialDemos, EachPlaysToItsEndInTheClientWithItsNarration) {
    for (const Expected& tutorial : kTutorials) {
        SCOPED_TRACE(tutorial.name);
        copyFile(gameFile(tutorial.map), dir.file(tutorial.map));
        const Summary summary = summarize(gameFile(tutorial.name));
        ASSERT_TRUE(summary.readable);
        ASSERT_FALSE(summary.messages.empty());

        const Strings lines = playToTheEnd(tutorial.name);
        EXPECT_EQ(client.parts().connection.state(), kDisconnected);
        EXPECT_NE(std::find(lines.begin(), lines.end(), "Demo finished."), lines.end());
        for (const std::string& line : lines) {
            EXPECT_EQ(line.find("verification failed"), std::string::npos) << line;
            EXPECT_EQ(line.find("order messed up"), std::string::npos) << line;
            EXPECT_EQ(line.find("Skipping a broken demo record."), std::string::npos) << line;
        }
        // Every narration line and kill message, in the order recorded.
        auto at = lines.begin();
        for (const auto& [time, text] : summary.messages) {
            at = std::find(at, lines.end(), text);
            EXPECT_NE(at, lines.end()) << "not shown: " << text;
            if (at == lines.end()) break;
        }
    }
}

TEST_F(TutorialDemos, EachLastsHalfAMinuteToAMinuteAndAHalfAndShowsItsSubject) {
    for (const Expected& tutorial : kTutorials) {
        SCOPED_TRACE(tutorial.name);
        const Summary s = summarize(gameFile(tutorial.name));
        ASSERT_TRUE(s.readable);
        ASSERT_FALSE(s.messages.empty());
        const uint32_t length = s.lastTime - s.firstTime;
        EXPECT_GE(length, 30000u);
        EXPECT_LE(length, 90000u);
        // A line of narration every few seconds, the first one at the start.
        EXPECT_EQ(s.messages.front().first, s.firstTime);
        EXPECT_GE(s.narrations, 4);
        uint32_t last = s.firstTime;
        for (const auto& [time, text] : s.messages) {
            EXPECT_LE(time - last, 12000u) << "a long silence before: " << text;
            last = time;
        }
        EXPECT_GE(s.travel, tutorial.travel);
        EXPECT_GE(s.highest - s.lowest, tutorial.climb);
        for (const uint16_t type : tutorial.types) EXPECT_TRUE(s.types.count(type)) << type;
        EXPECT_GE(s.pickups, tutorial.pickups);
    }
}

TEST_F(TutorialDemos, TheToolMakesTheSameBytesOnEveryRun) {
    TempDir first, second;
    for (const TempDir* out : {&first, &second}) {
        for (const char* map : {"vamap1", "vamap2", "vamap3"})
            copyFile(gameFile(map), out->file(map));
        const ProcessResult result =
            runProcess({VARENA_DEMOGEN, out->path()}, "", out->path(), 300);
        ASSERT_EQ(result.exitStatus, 0) << result.err;
    }
    for (const Expected& tutorial : kTutorials) {
        const std::string made = readBytes(first.file(tutorial.name));
        EXPECT_FALSE(made.empty()) << tutorial.name;
        EXPECT_TRUE(made == readBytes(second.file(tutorial.name))) << tutorial.name;
        EXPECT_TRUE(made == readBytes(gameFile(tutorial.name))) << tutorial.name;
    }
}

TEST_F(TutorialDemos, AScriptThatCannotWorkOutFailsWithTheReason) {
    // vamap2 renamed vamap1: the general tutorial's places are not on it.
    TempDir wrong;
    copyFile(gameFile("vamap2"), wrong.file("vamap1"));
    const ProcessResult result =
        runProcess({VARENA_DEMOGEN, wrong.path(), "tut_general"}, "", wrong.path(), 120);
    EXPECT_EQ(result.exitStatus, 1);
    EXPECT_NE(result.err.find("tut_general on vamap1, at "), std::string::npos) << result.err;
    EXPECT_FALSE(std::filesystem::exists(wrong.file("tut_general")));
}

}  // namespace
}  // namespace va::test
