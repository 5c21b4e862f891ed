// The demo player on its own, without a client: a recording made by the recorder plays back
// state by state with its server lines, and a file that is not a demo names the check it fails.
#include "net/demo_player.h"

#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <sstream>

namespace va {
namespace {

// Writes the game time and gameseq at their layout offsets. Byte 2000 also takes gameseq's low
// byte, so states differ beyond those two fields.
StateBytes stateAt(uint32_t gameTime, uint32_t gameseq) {
    StateBytes state{};
    std::memcpy(state.data() + state_layout::kGameTime, &gameTime, 4);
    std::memcpy(state.data() + state_layout::kGameseq, &gameseq, 4);
    state[2000] = uint8_t(gameseq);
    return state;
}

// Record bytes as the format lays them out.
std::string record(uint32_t tag1, uint32_t tag2, const std::string& payload) {
    // A 12-byte header of three little-endian 32-bit fields (tag1, tag2, payload length), followed
    // by the payload. For example, "room" gives the length bytes 4, 0, 0, 0.
    std::string bytes(12, '\0');
    const uint32_t fields[3] = {tag1, tag2, uint32_t(payload.size())};
    for (int f = 0; f < 3; ++f)
        for (int i = 0; i < 4; ++i) bytes[size_t(4 * f + i)] = char(fields[f] >> (8 * i));
    return bytes + payload;
}

std::unique_ptr<std::istream> file(const std::string& bytes) {
    return std::make_unique<std::istringstream>(bytes);
}

TEST(DemoPlayer, PlaysARecordingStateByStateWithItsLines) {
    auto out = std::make_unique<std::ostringstream>();
    // A raw pointer to the stream is kept, because ownership moves into the recorder.
    std::ostringstream* bytes = out.get();
    DemoRecorder recorder;
    std::string failed;
    ASSERT_TRUE(
        recorder.start(std::move(out), "maps/room.map", 3, stateAt(1000, 1).data(), failed));
    // State i has time 1000 + 33i and gameseq 1 + i, giving 1033/2 through 1165/6. Each state is
    // followed by its line.
    for (uint32_t i = 1; i <= 5; ++i) {
        recorder.addState(stateAt(1000 + 33 * i, 1 + i).data());
        recorder.addMessage("line " + std::to_string(i), 1000 + 33 * i);
    }
    // The bytes are copied before stop(), while the recorder still holds the stream.
    const std::string recorded = bytes->str();
    recorder.stop();

    DemoPlayer player;
    DemoPlayer::Header header;
    ASSERT_TRUE(player.open(file(recorded), header, failed)) << failed;
    EXPECT_EQ(header.world, "maps/room.map");
    EXPECT_EQ(header.slot, 3u);
    StateBytes first{};
    ASSERT_TRUE(player.readFirstState(first, failed)) << failed;
    EXPECT_EQ(first, stateAt(1000, 1));
    // The player's time starts at the first state's game time of 1000.
    EXPECT_EQ(player.time(), 1000u);

    std::ostringstream lines;
    for (uint32_t i = 1; i <= 5; ++i) {
        ASSERT_TRUE(player.step(1.0, true, lines, nullptr));  // timed: one state per step
        EXPECT_EQ(player.time(), 1000 + 33 * i);
        const StateBytes* due = player.dueState();
        ASSERT_NE(due, nullptr);
        EXPECT_EQ(*due, stateAt(1000 + 33 * i, 1 + i));
        player.popState();
        EXPECT_EQ(player.dueState(), nullptr);
        std::string text;
        if (i > 1) {  // each line follows its state, so it is read with the next one
            ASSERT_TRUE(player.takeMessage(player.time(), text));
            EXPECT_EQ(text, "line " + std::to_string(i - 1));
        }
    }
    EXPECT_FALSE(player.step(1.0, true, lines, nullptr));  // the file has ended
    std::string last;
    EXPECT_TRUE(player.takeMessage(std::numeric_limits<uint32_t>::max(), last));
    EXPECT_EQ(last, "line 5");
    // Playback writes nothing to the lines stream.
    EXPECT_EQ(lines.str(), "");
}

TEST(DemoPlayer, AFileThatIsNotADemoNamesTheCheckItFails) {
    const std::string version = record(DEMOH_VERSION, DEMO_VERSION, "");
    const std::string world = record(DEMOH_WORLD, 0, "room");
    const StateBytes state = stateAt(500, 1);
    const std::string whole(state.begin(), state.end());
    struct Case {
        std::string bytes;
        const char* failedCheck;
    };
    // Each case adds one more valid record than the one before. Each expects the text of the first
    // check that fails, and the last, complete case expects none. Slot 8 is refused, though the
    // other test's slot 3 passed. The state record's tag2 must equal the state's own game time,
    // 500, so 501 fails.
    const Case cases[] = {
        {"", "m_demos.read (buf, len, tag1, tag2)"},
        {record(DEMOH_VERSION, 2, ""), "len == 0 && tag1 == DEMOH_VERSION && tag2 == DEMO_VERSION"},
        {version, "m_demos.read (buf, len, tag1, tag2)"},
        {version + record(DEMOH_GS, 0, "room"), "tag1 == DEMOH_WORLD"},
        {version + record(DEMOH_WORLD, 8, "room"), "tag2 < MAX_PLAYERS"},
        {version + world, "m_demos.read ((char*)&gs(), len, tag1, tag2)"},
        {version + world + record(DEMOH_GS, 500, "short"), "len == sizeof(GameState)"},
        {version + world + record(DEMOH_GSDELTA, 500, whole), "tag1 == DEMOH_GS"},
        {version + world + record(DEMOH_GS, 501, whole), "tag2 == gs().game_time()"},
        {version + world + record(DEMOH_GS, 500, whole), ""},
    };
    for (const Case& c : cases) {
        DemoPlayer player;
        DemoPlayer::Header header;
        StateBytes first{};
        std::string failed;
        // readFirstState runs only when open succeeds, so failed holds the first check that
        // failed.
        const bool ok =
            player.open(file(c.bytes), header, failed) && player.readFirstState(first, failed);
        EXPECT_EQ(failed, c.failedCheck);
        EXPECT_EQ(ok, failed.empty());
        EXPECT_EQ(player.isOpen(), ok) << c.failedCheck;  // a failed check closes the file
    }
}

}  // namespace
}  // namespace va
