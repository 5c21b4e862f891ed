/*
 * Unit tests that drive TournamentQueue and FfaPolicy through their connect, disconnect, request,
 * match-over and activate calls against an in-memory ClientControl of eight slots. They then check
 * the slot states it was given, the lines it was told to send, how many matches it ended and the
 * order of the queue's line. The tests keep one order of calls: a slot's connected flag is set
 * before on_connect and cleared before on_disconnect, so the policy sees the same connections a
 * server would. Every message lands in the everyone and told vectors, where the tests compare it.
 */
#include "server/join_policy.h"

#include <gtest/gtest.h>

#include <vector>

namespace va {
namespace {

// Eight slots the policy can move between playing and spectating; records what it says.
class FakeControl : public ClientControl {
public:
    // Fixed at 8 to match the arrays below; every id passed to these methods must lie in 0..7 to
    // index them.
    int max_clients() const override { return 8; }
    bool is_connected(int id) const override { return connected[size_t(id)]; }
    JoinState getClientState(int id) override { return state[size_t(id)]; }
    void setClientState(int id, JoinState s) override { state[size_t(id)] = s; }
    bool match_on() const override { return matchOn; }
    // Clears matchOn as well as counting, so after one end the count only rises again if a test
    // sets matchOn once more.
    void end_match() override {
        ++matchesEnded;
        matchOn = false;
    }
    void to_everyone(const std::string& text) override { everyone.push_back(text); }
    void to_client(int id, const std::string& text) override {
        // Prefixes the slot id and a colon, so expectations read as "2:You are now in line...".
        told.push_back(std::to_string(id) + ":" + text);
    }

    std::array<bool, 8> connected{};
    // Value-initialised; slots no test touches keep that value, which TwoPlayAndTheRestWaitInLine
    // expects to compare equal to kPlayer.
    std::array<JoinState, 8> state{};
    bool matchOn = false;
    int matchesEnded = 0;
    std::vector<std::string> everyone, told;
};

class TournamentTest : public ::testing::Test {
protected:
    // Marks the slot connected before telling the queue, so the queue sees the newcomer as
    // connected.
    void connect(int id) {
        control.connected[size_t(id)] = true;
        queue.on_connect(id);
    }
    FakeControl control;
    // Declared after control, so control is built first and the queue is given a constructed
    // object.
    TournamentQueue queue{control};
};

TEST_F(TournamentTest, TwoPlayAndTheRestWaitInLine) {
    connect(0);
    connect(1);
    // The match starts after the first two joined: 0 and 1 are the players and the later arrivals
    // queue.
    control.matchOn = true;
    connect(2);
    connect(3);
    constexpr JoinState P = JoinState::kPlayer, S = JoinState::kSpectator;
    EXPECT_EQ(control.state, (std::array<JoinState, 8>{P, P, S, S, P, P, P, P}));
    // The ahead count is zero for the first in line and one for the next.
    EXPECT_EQ(control.told[0], "2:You are now in line to play.  There are 0 players ahead of you.");
    EXPECT_EQ(control.told[1], "3:You are now in line to play.  There are 1 players ahead of you.");
    EXPECT_EQ(control.matchesEnded, 0);
}

TEST_F(TournamentTest, TheLoserGoesToTheBackOfTheLine) {
    for (int id = 0; id < 3; ++id) connect(id);
    control.matchOn = true;
    // 1 loses: the match ends, 1 becomes a spectator at the back of the line and 2, who was
    // waiting, plays.
    queue.on_match_over(1);
    EXPECT_EQ(control.matchesEnded, 1);
    EXPECT_EQ(control.state[1], JoinState::kSpectator);
    EXPECT_EQ(control.state[2], JoinState::kPlayer);
    EXPECT_EQ(queue.line(), (std::deque<int>{1}));
    // matchOn was cleared by end_match above, and -1 ends nothing more: the count stays at 1.
    queue.on_match_over(-1);
    EXPECT_EQ(control.matchesEnded, 1);
}

TEST_F(TournamentTest, APlayerLeavingMidMatchEndsItAndTheLineFillsUp) {
    for (int id = 0; id < 3; ++id) connect(id);
    control.matchOn = true;
    // Cleared before on_disconnect, as a server would before reporting the leave.
    control.connected[0] = false;
    queue.on_disconnect(0);
    EXPECT_EQ(control.matchesEnded, 1);
    EXPECT_EQ(control.state[2], JoinState::kPlayer);
    EXPECT_TRUE(queue.line().empty());
}

TEST_F(TournamentTest, Requests) {
    for (int id = 0; id < 3; ++id) connect(id);
    // 0 already plays; its reply is checked at the end of the test.
    queue.on_request(0, JoinState::kPlayer);
    queue.on_request(2, JoinState::kPlayer);
    EXPECT_EQ(control.told.back(), "2:You are already in line to play.");
    queue.on_request(2, JoinState::kSpectator);
    EXPECT_EQ(control.told.back(), "2:You are no longer in line to play.");
    EXPECT_TRUE(queue.line().empty());
    queue.on_request(1, JoinState::kSpectator);  // a player steps down and waits in line
    EXPECT_EQ(control.state[1], JoinState::kSpectator);
    EXPECT_EQ(queue.line(), (std::deque<int>{1}));
    queue.on_request(2, JoinState::kPlayer);  // the free place goes to 1, who was first in line
    EXPECT_EQ(control.state[1], JoinState::kPlayer);
    EXPECT_EQ(control.state[2], JoinState::kSpectator);
    EXPECT_EQ(queue.line(), (std::deque<int>{2}));
    EXPECT_EQ(control.told.back(),
              "2:You are now in line to play.  There are 0 players ahead of you.");
    EXPECT_NE(std::find(control.told.begin(), control.told.end(), "0:You are already playing."),
              control.told.end());
}

// A player who steps down mid-match and asks to play again joins the line behind those who
// were waiting: the freed place went to the first of them.
TEST_F(TournamentTest, SteppingDownAndBackDoesNotJumpTheLine) {
    for (int id = 0; id < 4; ++id) connect(id);  // 0 and 1 play; 2, then 3 wait
    control.matchOn = true;
    // Stepping down mid-match ends the match, 2 takes the place and 0 joins the line behind 3.
    queue.on_request(0, JoinState::kSpectator);
    EXPECT_EQ(control.matchesEnded, 1);
    EXPECT_EQ(control.state[2], JoinState::kPlayer);
    EXPECT_EQ(queue.line(), (std::deque<int>{3, 0}));
    // Asking to play while already queued changes nothing but the reply.
    queue.on_request(0, JoinState::kPlayer);
    EXPECT_EQ(control.state[0], JoinState::kSpectator);
    EXPECT_EQ(control.told.back(), "0:You are already in line to play.");
    control.connected[1] = false;
    queue.on_disconnect(1);
    EXPECT_EQ(control.state[3], JoinState::kPlayer);
    EXPECT_EQ(queue.line(), (std::deque<int>{0}));
}

// Both waiting slots were queued by on_connect already; activate keeps each of them once and ends
// the running match.
TEST_F(TournamentTest, ActivateKeepsTheLineWithoutDuplicates) {
    for (int id = 0; id < 4; ++id) connect(id);
    control.matchOn = true;
    queue.activate();
    EXPECT_EQ(queue.line(), (std::deque<int>{2, 3}));
    EXPECT_EQ(control.matchesEnded, 1);
}

TEST(FfaPolicyTest, EveryonePlaysAndLimitsEndTheMatch) {
    FakeControl control;
    FfaPolicy policy(control);
    control.connected[4] = true;
    control.state[4] = JoinState::kSpectator;
    // FFA makes a connecting slot a player even when it was a spectator, and returns that state.
    EXPECT_EQ(policy.on_connect(4), JoinState::kPlayer);
    EXPECT_EQ(control.state[4], JoinState::kPlayer);
    policy.on_request(4, JoinState::kSpectator);
    EXPECT_EQ(control.state[4], JoinState::kSpectator);
    control.matchOn = true;
    // With a match on, on_match_over ends it even with -1.
    policy.on_match_over(-1);
    EXPECT_EQ(control.matchesEnded, 1);
}

}  // namespace
}  // namespace va
