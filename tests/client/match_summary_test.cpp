// The end of a match from the states a client holds: the winner, the final table in its order
// with the own row marked, deaths counted from what the client saw, and how long it shows.
#include "client_fixture.h"

#include "client/match_summary.h"
#include "game/game.h"

#include <cstring>

namespace va::test {
namespace {

struct Player {
    int slot;
    const char* name;
    int frags;
    uint16_t type = kEntPlayer;
};

GameState stateWith(const std::vector<Player>& players, bool matchOn, uint32_t time) {
    GameState gs{};
    gs.game_time = time;
    gs.match_on = matchOn;
    for (const Player& p : players) {
        gs.ent[p.slot].pl.type = p.type;
        gs.ent[p.slot].pl.frags = int16_t(p.frags);
        gs.ent[p.slot].pl.join_time = 1000;
        std::strncpy(gs.player[p.slot].name, p.name, sizeof gs.player[p.slot].name - 1);
    }
    return gs;
}

class MatchSummaryTest : public ClientFixture {
protected:
    MatchSummary& summary() { return client.parts().matchSummary; }
    // A match on from time 1000 to 61000 with these players, then its end.
    void playMatch(const std::vector<Player>& players, int ownSlot) {
        summary().observe(stateWith(players, true, 1000), ownSlot);
        summary().observe(stateWith(players, true, 61000), ownSlot);
        summary().observe(stateWith(players, false, 61033), ownSlot);
    }
};

TEST_F(MatchSummaryTest, NamesTheWinnerAndMarksTheOwnRow) {
    const struct {
        const char* name;
        std::vector<Player> players;
        int ownSlot;
        std::string headline;
        std::vector<std::string> order;
        int marked;  // index of the own row, or -1
    } cases[] = {
        {"a winner",
         {{0, "alpha", 3}, {1, "beta", 5}, {6, "n1ghtj4r", 1}},
         0,
         "beta wins the match!",
         {"beta", "alpha", "n1ghtj4r"},
         1},
        {"two tie",
         {{0, "alpha", 4}, {1, "beta", 4}, {2, "gamma", 2}},
         2,
         "alpha and beta tie for the win!",
         {"alpha", "beta", "gamma"},
         2},
        {"three tie",
         {{3, "c", 0}, {1, "b", 0}, {0, "a", 0}},
         1,
         "a, b and c tie for the win!",
         {"a", "b", "c"},
         1},
        {"a spectator watched",
         {{0, "alpha", 2}, {1, "beta", -1}, {2, "viewer", 0, kEntSpectator}},
         2,
         "alpha wins the match!",
         {"alpha", "beta"},
         -1},
        {"nobody played", {{0, "viewer", 0, kEntSpectator}}, 0, "The match has ended.", {}, -1},
        {"a hostile name",
         {{0,
           "\x01\x7f"
           "evil\tname",
           1}},
         0,
         "evilname wins the match!",
         {"evilname"},
         0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        summary().reset();
        playMatch(c.players, c.ownSlot);
        ASSERT_TRUE(summary().shown());
        const MatchSummaryView& view = summary().view();
        EXPECT_EQ(view.headline, c.headline);
        std::vector<std::string> order;
        int marked = -1;
        for (size_t i = 0; i < view.rows.size(); ++i) {
            order.push_back(view.rows[i].name);
            if (view.rows[i].own) marked = int(i);
            EXPECT_EQ(view.rows[i].timeMillis, 60000u);
        }
        EXPECT_EQ(order, c.order);
        EXPECT_EQ(marked, c.marked);
    }
}

TEST_F(MatchSummaryTest, CountsTheDeathsItSawAndShowsUntilWarmUp) {
    std::vector<Player> players = {{0, "alpha", 1}, {1, "beta", 0}};
    GameState gs = stateWith(players, true, 1000);
    gs.ent[1].pl.dead = 1;  // a match starts with everyone out of play: no death
    summary().observe(gs, 0);
    for (const uint8_t dead : {0, 1, 1, 0, 1, 0}) {
        gs.game_time += 100;
        gs.ent[1].pl.dead = dead;
        summary().observe(gs, 0);
    }
    gs.match_on = 0;
    summary().observe(gs, 0);
    ASSERT_EQ(summary().view().rows.size(), 2u);
    EXPECT_EQ(summary().view().rows[1].name, "beta");
    EXPECT_EQ(summary().view().rows[1].deaths, 2);
    EXPECT_EQ(summary().view().rows[0].deaths, 0);

    const uint32_t ended = gs.game_time;
    gs.game_time = ended + kMatchEndMillis - 1;
    summary().observe(gs, 0);
    EXPECT_TRUE(summary().shown());
    gs.game_time = ended + kMatchEndMillis;
    summary().observe(gs, 0);
    EXPECT_FALSE(summary().shown());

    // Players ready again before the time is up: the countdown ends it.
    playMatch(players, 0);
    GameState countdown = stateWith(players, false, 62000);
    countdown.countdown_end = 67000;
    summary().observe(countdown, 0);
    EXPECT_FALSE(summary().shown());
    // So does leaving the game.
    playMatch(players, 0);
    summary().reset();
    EXPECT_FALSE(summary().shown());
}

}  // namespace
}  // namespace va::test
