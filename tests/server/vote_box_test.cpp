#include "server/vote_box.h"

#include <gtest/gtest.h>

namespace va {
namespace {

std::array<bool, 8> connected(int n) {
    std::array<bool, 8> flags{};
    for (int i = 0; i < n; ++i) flags[size_t(i)] = true;
    return flags;
}

TEST(VoteBox, AStrictMajorityOfConnectedClientsPasses) {
    const struct {
        int clients, votes;
        bool passes;
    } cases[] = {{1, 1, true}, {2, 1, false}, {2, 2, true},
                 {3, 2, true}, {4, 2, false}, {4, 3, true}};
    for (const auto& c : cases) {
        VoteBox box;
        for (int slot = 0; slot < c.votes; ++slot) box.record(slot, "fraglimit", "20");
        box.record(7, "fraglimit", "20");  // not connected: does not count
        EXPECT_EQ(box.evaluate(connected(c.clients)).size(), c.passes ? 1u : 0u)
            << c.clients << " " << c.votes;
    }
}

TEST(VoteBox, SeveralKeysPassInTableOrderFromTheVotesAsTheyStood) {
    VoteBox box;
    for (int slot = 0; slot < 2; ++slot) {
        box.record(slot, "kick", "3");
        box.record(slot, "map", "vamap2");
    }
    const auto passed = box.evaluate(connected(3));
    ASSERT_EQ(passed.size(), 2u);
    EXPECT_EQ(passed[0].key, "map");
    EXPECT_EQ(passed[1].key, "kick");
    EXPECT_TRUE(box.evaluate(connected(3)).empty());  // everything was cleared
}

TEST(VoteBox, ConsoleLines) {
    const struct {
        const char* key;
        const char* value;
        const char* line;
    } cases[] = {
        {"mode", "ffa", "g_mode 0"},
        {"mode", "1v1", "g_mode 1"},
        {"mode", "ctf", ""},
        {"map", "vamap2", "g_map vamap2"},
        {"timelimit", "15", "g_timelimit 15"},
        {"fraglimit", "0", "g_fraglimit 0"},
        {"kick", "2", "kick 2"},
        {"start_health", "5000", "set g_start_health 999"},
        {"start_armor", "abc", "set g_start_armor 0"},
        {"start_cells", "-40", "set g_start_cells 0"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(VoteBox::consoleLine(c.key, c.value), c.line) << c.key << " " << c.value;
}

TEST(VoteBox, ValuesThatCouldAddStatementsAreUnsafe) {
    for (const char* value : {"a;quit", "a\nquit", "a\rb", "\"x", "$sv_adminpass"})
        EXPECT_FALSE(VoteBox::isSafeValue(value)) << value;
    for (const char* value : {"vamap2", "1v1", "20", "maps/big one"})
        EXPECT_TRUE(VoteBox::isSafeValue(value));
    EXPECT_TRUE(VoteBox::isVoteKey("start_cells"));
    EXPECT_FALSE(VoteBox::isVoteKey("sv_adminpass"));
}

}  // namespace
}  // namespace va
