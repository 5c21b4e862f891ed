/*
 * Decides who plays and who watches, acting on clients only through ClientControl. Free for all
 * puts every client in play. The tournament keeps m_desired, the state each client is meant to
 * have, and m_line, the waiting spectators in order; fill moves the front of the line into play
 * until two are playing.
 */
#include "server/join_policy.h"

#include <algorithm>

namespace va {

std::unique_ptr<JoinPolicy> makeJoinPolicy(int mode, ClientControl& control) {
    // Any mode other than 1 gives free for all.
    if (mode == 1) return std::make_unique<TournamentQueue>(control);
    return std::make_unique<FfaPolicy>(control);
}

JoinState FfaPolicy::on_connect(int id) {
    m_control.setClientState(id, JoinState::kPlayer);
    return JoinState::kPlayer;
}

void FfaPolicy::on_disconnect(int) {}

void FfaPolicy::on_request(int id, JoinState want) {
    if (m_control.match_on() && !m_allowMidmatch) {
        m_control.to_client(id, "You are not allowed to join mid-match.");
        return;
    }
    m_control.setClientState(id, want);
}

// Free for all ignores the loser: the match ends and nobody changes side.
void FfaPolicy::on_match_over(int) { m_control.end_match(); }

void FfaPolicy::activate() {
    if (m_control.match_on()) m_control.end_match();
}

// Counts the intended states in m_desired, not the entities, so fill sees the places it has just
// given.
int TournamentQueue::players() const {
    return int(std::count_if(m_desired.begin(), m_desired.end(),
                             [](const auto& entry) { return entry.second == JoinState::kPlayer; }));
}

// The count is taken before the push, so it is the number ahead: with two waiting, the newcomer
// hears 2 and stands third.
void TournamentQueue::enqueue(int id) {
    m_control.to_client(id, "You are now in line to play.  There are " +
                                std::to_string(m_line.size()) + " players ahead of you.");
    m_line.push_back(id);
}

void TournamentQueue::removeFromLine(int id) {
    m_line.erase(std::remove(m_line.begin(), m_line.end(), id), m_line.end());
}

bool TournamentQueue::inLine(int id) const {
    return std::find(m_line.begin(), m_line.end(), id) != m_line.end();
}

void TournamentQueue::fill() {
    while (players() < 2 && !m_line.empty()) {
        const int id = m_line.front();
        m_line.pop_front();
        m_desired[id] = JoinState::kPlayer;
        m_control.setClientState(id, JoinState::kPlayer);
    }
}

JoinState TournamentQueue::on_connect(int id) {
    if (players() >= 2) {
        m_desired[id] = JoinState::kSpectator;
        enqueue(id);
        m_control.setClientState(id, JoinState::kSpectator);
        return JoinState::kSpectator;
    }
    m_desired[id] = JoinState::kPlayer;
    m_control.setClientState(id, JoinState::kPlayer);
    return JoinState::kPlayer;
}

void TournamentQueue::on_disconnect(int id) {
    auto entry = m_desired.find(id);
    // A client missing from m_desired is taken for a player, so its leaving ends a running match.
    const bool wasPlayer = entry == m_desired.end() || entry->second == JoinState::kPlayer;
    if (wasPlayer && m_control.match_on()) m_control.end_match();
    if (entry != m_desired.end()) m_desired.erase(entry);
    removeFromLine(id);
    fill();
}

void TournamentQueue::on_request(int id, JoinState want) {
    const JoinState current = m_desired.count(id) ? m_desired[id] : JoinState::kPlayer;
    if (current == JoinState::kPlayer) {
        if (want == JoinState::kPlayer) {
            m_control.to_client(id, "You are already playing.");
            return;
        }
        // Marked spectator before fill so its place counts as free, and queued after fill so those
        // already waiting get it first: with line [5], player 2 stepping down lets 5 in and then
        // stands behind it.
        m_desired[id] = JoinState::kSpectator;
        m_control.setClientState(id, JoinState::kSpectator);
        if (m_control.match_on()) m_control.end_match();
        fill();  // the place goes to the first of those already waiting
        enqueue(id);
        return;
    }
    if (want == JoinState::kSpectator) {
        removeFromLine(id);
        m_control.to_client(id, "You are no longer in line to play.");
        m_desired[id] = JoinState::kSpectator;
        m_control.setClientState(id, JoinState::kSpectator);
        return;
    }
    // Those ahead in the line take free places first.
    fill();
    if (m_desired[id] == JoinState::kPlayer) return;
    // fill stops short of two players only with an empty line, so here the requester takes the
    // free place directly.
    if (players() < 2) {
        m_desired[id] = JoinState::kPlayer;
        m_control.setClientState(id, JoinState::kPlayer);
        removeFromLine(id);
    } else if (inLine(id)) {
        m_control.to_client(id, "You are already in line to play.");
    } else {
        enqueue(id);
    }
}

void TournamentQueue::on_match_over(int loser) {
    // With no connected player to lose (-1), the match is not ended here.
    if (loser < 0) return;
    m_control.end_match();
    m_desired[loser] = JoinState::kSpectator;
    m_control.setClientState(loser, JoinState::kSpectator);
    // The loser goes to the back before fill runs; with an empty line it is taken straight back
    // into play, since its leaving freed a place.
    enqueue(loser);
    fill();
}

// Keeps the line it had and lines up every connected spectator behind it; a client already in the
// line keeps its place instead of standing in it twice.
void TournamentQueue::activate() {
    // m_desired is rebuilt from the entities while m_line is kept. In id order the first two
    // clients in play stay players; later ones become spectators and are queued, then free places
    // are filled from the line.
    m_desired.clear();
    int counted = 0;
    for (int id = 0; id < m_control.max_clients(); ++id) {
        if (!m_control.is_connected(id)) continue;
        if (m_control.getClientState(id) == JoinState::kSpectator) {
            m_desired[id] = JoinState::kSpectator;
            if (!inLine(id)) enqueue(id);
        } else if (counted < 2) {
            m_desired[id] = JoinState::kPlayer;
            ++counted;
        } else {
            m_desired[id] = JoinState::kSpectator;
            m_control.setClientState(id, JoinState::kSpectator);
            if (!inLine(id)) enqueue(id);
        }
    }
    if (counted < 2) fill();
    if (m_control.match_on()) m_control.end_match();
}

}  // namespace va
