/*
 * Tests VoteBox: record(slot, key, value) stores a vote, and evaluate(voters) returns the keys
 * that pass and then clears all votes. Only slots present in the voters map count, and slots
 * sharing an address act as one voter carrying that address's last recorded vote. A key passes on
 * a strict majority of distinct addresses. consoleLine turns a passed key and value into a console
 * line, and isSafeValue and isVoteKey screen input.
 */
#include "server/vote_box.h"

#include <gtest/gtest.h>

#include <vector>

namespace va {
namespace {

// n connected clients, each on an address of its own.
VoteBox::Voters connected(int n) {
    VoteBox::Voters voters;
    // Adding i<<24 changes only the top byte, so each slot gets a different address; i=2 gives
    // 0x0300007f.
    for (int i = 0; i < n; ++i) voters[size_t(i)] = 0x0100007fu + uint32_t(i << 24);
    return voters;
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
        // connected(n) maps only slots 0..n-1, and n never exceeds 4 here, so slot 7's vote is
        // ignored.
        box.record(7, "fraglimit", "20");  // not connected: does not count
        EXPECT_EQ(box.evaluate(connected(c.clients)).size(), c.passes ? 1u : 0u)
            << c.clients << " " << c.votes;
    }
}

// Connections from one address are one voter, with the latest vote any of them gave: a second
// socket or a reconnect cannot outvote the others.
TEST(VoteBox, ClientsOnOneAddressAreOneVoter) {
    const uint32_t home = 0x0100000a, other = 0x0200000a, third = 0x0300000a;
    const struct {
        const char* name;
        std::vector<std::pair<uint32_t, const char*>> votes;  // slot i: (address, its vote)
        uint32_t extra;  // a further voter's address that did not vote, 0 for none
        bool passes;
    } cases[] = {
        {"two sockets against one", {{home, "1"}, {home, "1"}}, other, false},
        {"two sockets and a friend", {{home, "1"}, {home, "1"}, {other, "1"}}, 0, true},
        {"the later vote of an address counts",
         {{home, "1"}, {other, "1"}, {home, "2"}},
         third,
         false},
        {"one address alone", {{home, "1"}, {home, "2"}, {home, "1"}}, 0, true},
    };
    for (const auto& c : cases) {
        VoteBox box;
        VoteBox::Voters voters;
        int slot = 0;
        for (const auto& [address, value] : c.votes) {
            voters[size_t(slot)] = address;
            box.record(slot++, "kick", value);
        }
        // The extra address takes the next slot without voting, which raises the voter count.
        if (c.extra) voters[size_t(slot)] = c.extra;
        EXPECT_EQ(box.evaluate(voters).size(), c.passes ? 1u : 0u) << c.name;
    }
}

TEST(VoteBox, SeveralKeysPassInTableOrderFromTheVotesAsTheyStood) {
    VoteBox box;
    for (int slot = 0; slot < 2; ++slot) {
        box.record(slot, "kick", "3");
        box.record(slot, "map", "vamap2");
    }
    // 2 of 3 voters is a majority, so both keys pass.
    const auto passed = box.evaluate(connected(3));
    ASSERT_EQ(passed.size(), 2u);
    // "map" comes first although "kick" was recorded first, so the order comes from VoteBox, not
    // from recording order.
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
    // Semicolons, line breaks, quotes and '$' are rejected, while spaces and '/' are allowed.
    for (const char* value : {"a;quit", "a\nquit", "a\rb", "\"x", "$sv_adminpass"})
        EXPECT_FALSE(VoteBox::isSafeValue(value)) << value;
    for (const char* value : {"vamap2", "1v1", "20", "maps/big one"})
        EXPECT_TRUE(VoteBox::isSafeValue(value));
    EXPECT_TRUE(VoteBox::isVoteKey("start_cells"));
    EXPECT_FALSE(VoteBox::isVoteKey("sv_adminpass"));
}

}  // namespace
}  // namespace va
