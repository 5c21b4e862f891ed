// The end of a match as the player sees it: from the held states alone it notices a match that
// ends (match_on falls), keeps the table of the last state of that match with the deaths it saw
// each player suffer, names the winner, and shows all this until the server's warm-up begins
// (kMatchEndMillis of game time, or sooner when a countdown or a new match starts).
#pragma once

#include "client/client_component.h"
#include "game/game_state.h"
#include "render/match_summary_panel.h"

#include <array>
#include <cstdint>

namespace va {

class Connection;

class MatchSummary : public ClientComponent {
public:
    explicit MatchSummary(const Connection& connection) : m_connection(connection) {}

    void reset() override;
    void heldStateReplaced(const uint8_t* state) override;

    // One state, as the player's slot (or -1) sees it; the application's states come this way.
    void observe(const GameState& gs, int ownSlot);
    bool shown() const { return m_view.shown; }
    const MatchSummaryView& view() const { return m_view; }

private:
    // What the summary keeps of a player slot while a match is on.
    struct Seen {
        bool playing = false;  // type 1 in the last state
        bool dead = false;
        std::string name;
        int frags = 0;
        int deaths = 0;  // counted from this client's states: a death it saw begin
        uint32_t timeMillis = 0;
    };

    void follow(const GameState& gs);
    void finish(int ownSlot);

    const Connection& m_connection;
    std::array<Seen, kMaxPlayers> m_seen{};
    bool m_matchOn = false;  // in the last state
    uint32_t m_endedAt = 0;  // game time of the first state after the end
    MatchSummaryView m_view;
};

// The headline for a table in its order, best first: "<name> wins the match!", "<a> and <b> tie
// for the win!" (a, b and c for three), or "The match has ended." when nobody played.
std::string winnerHeadline(const std::vector<MatchSummaryRow>& rows);

}  // namespace va
