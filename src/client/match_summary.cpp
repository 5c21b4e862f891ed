#include "client/match_summary.h"

#include "client/connection.h"
#include "console/printable_text.h"
#include "game/game.h"

#include <algorithm>
#include <cstring>

namespace va {
namespace {

// A hostile clock could claim any time played: more than a day shows as a day.
constexpr uint32_t kLongestMatchMillis = 24u * 3600u * 1000u;

}  // namespace

void MatchSummary::reset() {
    m_seen = {};
    m_matchOn = false;
    m_view = MatchSummaryView{};
}

void MatchSummary::heldStateReplaced(const uint8_t* state) {
    GameState gs;
    std::memcpy(&gs, state, sizeof gs);
    observe(gs, m_connection.validLocalId() ? m_connection.localId() : -1);
}

void MatchSummary::observe(const GameState& gs, int ownSlot) {
    if (gs.match_on) {
        // A match that begins (or is met under way) starts its counts afresh.
        if (!m_matchOn) m_seen = {};
        follow(gs);
        m_matchOn = true;
        m_view.shown = false;
        return;
    }
    if (m_matchOn) {
        m_matchOn = false;
        m_endedAt = gs.game_time;
        finish(ownSlot);
        return;
    }
    // Warm-up takes over when the server's time for the result is up, or earlier when the
    // players are ready again; a clock that runs backwards ends it too.
    const int32_t since = int32_t(gs.game_time - m_endedAt);
    if (m_view.shown && (gs.countdown_end != 0 || since < 0 || uint32_t(since) >= kMatchEndMillis))
        m_view.shown = false;
}

void MatchSummary::follow(const GameState& gs) {
    for (int slot = 0; slot < kMaxPlayers; ++slot) {
        const PlayerEnt& player = gs.ent[slot].pl;
        Seen& seen = m_seen[size_t(slot)];
        const std::string name = playerName(gs, slot);
        if (player.type != kEntPlayer) {
            seen = Seen{};
            continue;
        }
        // Someone else in the slot (a reconnect, a bot for a player) counts from nothing.
        if (seen.playing && seen.name != name) seen = Seen{};
        const bool dead = player.dead != 0;
        if (seen.playing && dead && !seen.dead) ++seen.deaths;
        seen.playing = true;
        seen.dead = dead;
        seen.name = name;
        seen.frags = player.frags;
        seen.timeMillis = std::min(gs.game_time - player.join_time, kLongestMatchMillis);
    }
}

// The table of the match's last state: by frags, equal frags in slot order, as the scoreboard.
void MatchSummary::finish(int ownSlot) {
    m_view = MatchSummaryView{};
    std::vector<int> slots;
    for (int slot = 0; slot < kMaxPlayers; ++slot)
        if (m_seen[size_t(slot)].playing) slots.push_back(slot);
    std::stable_sort(slots.begin(), slots.end(), [this](int a, int b) {
        return m_seen[size_t(a)].frags > m_seen[size_t(b)].frags;
    });
    for (const int slot : slots) {
        const Seen& seen = m_seen[size_t(slot)];
        m_view.rows.push_back({printableText(seen.name, false), seen.frags, seen.deaths,
                               seen.timeMillis, slot == ownSlot});
    }
    m_view.headline = winnerHeadline(m_view.rows);
    m_view.shown = true;
    m_seen = {};
}

std::string winnerHeadline(const std::vector<MatchSummaryRow>& rows) {
    if (rows.empty()) return "The match has ended.";
    size_t tied = 1;
    while (tied < rows.size() && rows[tied].frags == rows[0].frags) ++tied;
    if (tied == 1) return rows[0].name + " wins the match!";
    std::string names;
    for (size_t i = 0; i < tied; ++i)
        names += (i == 0 ? "" : i + 1 == tied ? " and " : ", ") + rows[i].name;
    return names + " tie for the win!";
}

}  // namespace va
