// Sources without a client id. Any source address can be forged, so what a stranger sends may
// only earn small replies to that address, never more than kStrangerReplyFactor times what it
// sent: a query is answered, a connect gets its S2C_INIT and then, for each input, a blank state
// whose gameseq nobody else knows. The first input that acknowledges that gameseq shows that the
// newcomer receives at its address: only then is its password judged, does it get a slot and
// game states, and may its name reach the other players; what else it sent meanwhile (a login,
// a chat line) is handled then.
//
//   client                                server
//   C2S_CONNECT  ------------------------>  newcomer filed (no slot, no line, no state)
//                <------------------------  S2C_INIT {g_map, localid}
//   C2S_INPUT (ack 0)  ------------------>
//                <------------------------  S2C_GAMESTATE: blank, gameseq = challenge
//   C2S_INPUT (ack challenge)  ---------->  proven: password, version, slot; a client now
//                <------------------------  S2C_GAMESTATE: the whole game state, then deltas
//
// The challenge is drawn below every gameseq the server still keeps, so the client's first real
// state is newer than the blank one and no delta can be based on it. A client written from the
// protocol alone does all this by itself: it sends input once it is connected and acknowledges
// each state it applies.
#include "server/server_app.h"

#include "console/number_text.h"
#include "net/packet_header.h"
#include "net/snapshot.h"
#include "platform/secure_random.h"
#include "server/client_block.h"
#include "server/player_names.h"

#include <iostream>

namespace va {
namespace {

constexpr uint32_t kTrafficReportMs = 10000;
// Queries answered each second from one address; whole replies to strangers who brought no
// cookie, then cookie replies, each second for all of them; S2C_INITs to connects each second.
// What a flood of forged datagrams costs stays within these, from however many addresses.
constexpr int kQueriesPerAddress = 4;
constexpr int kWholeRepliesPerSecond = 100;
constexpr int kCookieRepliesPerSecond = 1000;
constexpr int kConnectRepliesPerSecond = 1000;

}  // namespace

void ServerApp::handleStranger(int type, const uint8_t* data, int32_t length) {
    const DatagramSource& from = m_net->source();
    const size_t received = kPacketHeaderSize + size_t(length);
    if (type == C2S_QUERY) {
        answerQuery(received);
        return;
    }
    if (type == C2S_CONNECT) {
        handleConnect(data, length, received);
        return;
    }
    Newcomer* newcomer = m_newcomers.find(from.address, from.connNumber);
    if (newcomer && type == C2S_INPUT) {
        newcomer->bytesIn += received;
        handleNewcomerInput(*newcomer, data, length);
    } else if (newcomer && type == C2S_DISCONNECT) {
        m_newcomers.remove(from.address);
    } else if (newcomer) {
        newcomer->bytesIn += received;
        if (!newcomer->hold(data, size_t(length))) ++m_traffic.ignored;
    } else if (from.heldBy != kNoClientId) {
        ++m_traffic.wrongConnection;
    } else {
        ++m_traffic.ignored;
    }
}

// Every answer to a connect comes out of the second's budget, which is checked first: beyond
// it a flood of connects costs no more than junk.
void ServerApp::handleConnect(const uint8_t* data, int32_t length, size_t received) {
    const DatagramSource& from = m_net->source();
    ++m_traffic.connects;
    if (!m_connectReplies.take(m_serverTime, kConnectRepliesPerSecond)) {
        ++m_traffic.connectsRefused;
        return;
    }
    VarStore block;
    const int slot = offeredSlot();
    if (!readClientBlock(C2S_CONNECT, data, length, block) || slot < 0) {
        m_messages->reply(S2C_DROP, dropParams("Server is full."), kStrangerReplyFactor * received);
        return;
    }
    // The same connect again (its S2C_INIT may have been lost) keeps the newcomer's challenge.
    if (Newcomer* again = m_newcomers.find(from.address, from.connNumber)) {
        again->bytesIn += received;
        sendInit(*again);
        return;
    }
    Newcomer newcomer;
    newcomer.connNumber = from.connNumber;
    newcomer.block = std::move(block);
    newcomer.challenge = drawChallenge();
    newcomer.slot = slot;
    newcomer.since = m_serverTime;
    newcomer.bytesIn = received;
    sendInit(m_newcomers.add(from.address, std::move(newcomer)));
}

bool ServerApp::slotFree(int id) const {
    const int limit = std::min(kMaxHumanClients, std::max(1, m_maxClients.get()));
    return id >= 0 && id < limit && !m_slots[size_t(id)].connected &&
           m_gs.ent[id].head.type == kEntFree;
}

int ServerApp::offeredSlot() const {
    for (int id = 0; id < kMaxHumanClients; ++id)
        if (slotFree(id) && m_newcomers.promised(id) == 0) return id;
    for (int id = 0; id < kMaxHumanClients; ++id)
        if (slotFree(id)) return id;
    return -1;
}

// Below the oldest state the server keeps (gameseq starts in the hundreds of millions): a number
// nobody can see and the client's states will never go back to.
uint32_t ServerApp::drawChallenge() {
    const uint32_t below = m_gs.gameseq - uint32_t(kStateHistoryLength) - 1;
    const uint32_t secret = m_proofs.keyed()
                                ? m_proofs.secret(m_net->source().address, ++m_challengesDrawn)
                                : secureRandom32();
    return 1 + secret % below;
}

void ServerApp::sendInit(Newcomer& newcomer) {
    newcomer.bytesOut += m_messages->reply(
        S2C_INIT, initParams(m_map.get(), uint32_t(newcomer.slot)), newcomer.budget());
}

void ServerApp::handleNewcomerInput(Newcomer& newcomer, const uint8_t* data, int32_t length) {
    InputCmd cmd{};
    if (!readInput(data, length, cmd)) return;
    if (newcomer.challenged && cmd.gameseq == newcomer.challenge) {
        admitNewcomer(std::move(newcomer));  // the record goes there
        return;
    }
    if (newcomer.challenged &&
        m_serverTime - newcomer.lastChallenge < Newcomers::kChallengeRepeatMs)
        return;
    const size_t blank = m_snapshots->buildBlank(m_gs.game_time, newcomer.challenge);
    const size_t sent =
        m_messages->replyPrepared(S2C_GAMESTATE, m_snapshots->message(), blank, newcomer.budget());
    if (sent == 0) return;
    newcomer.bytesOut += sent;
    newcomer.challenged = true;
    newcomer.lastChallenge = m_serverTime;
}

// The newcomer receives at its address. A client that held this address under an older
// connection number (the same socket connected again) gives way to it.
void ServerApp::admitNewcomer(Newcomer newcomer) {
    const DatagramSource from = m_net->source();
    m_newcomers.remove(from.address);
    ++m_traffic.proven;
    if (from.heldBy != kNoClientId) dropClient(int(from.heldBy), DropReason::kLeft);
    const VarStore& block = newcomer.block;
    const int id = newcomer.slot;
    const std::string& password = m_password.get();
    if (!password.empty() && block.get("password") != password) {
        refuseNewcomer(DropReason::kBadPassword, block.get("name"));
        return;
    }
    const bool current = block.getInt("version") == 2;
    const bool guest = !current && id < 3 && !m_forceVersion.on();
    if (!current && !guest) {
        refuseNewcomer(DropReason::kOldVersion, block.get("name"));
        return;
    }
    // Its S2C_INIT named this slot; somebody who proved first may have taken it since.
    if (!slotFree(id) || !m_net->admit(uint32_t(id))) {
        m_net->clearError();
        refuseNewcomer(DropReason::kServerFull, block.get("name"));
        return;
    }
    if (!addClient(block, id, guest)) {
        m_net->remove(uint32_t(id));
        m_net->clearError();
        return;
    }
    // The proof is not the player's first command: the first one comes after the spawn, as it
    // would have without a proof, so that the client's prediction starts from the new ball and
    // not from commands made before it was there.
    m_slots[size_t(id)].inputTime = m_serverTime;
    for (const std::vector<uint8_t>& message : newcomer.held)
        if (m_slots[size_t(id)].connected)  // a held message may have been its last
            dispatch(message.data(), int32_t(message.size()), uint32_t(id));
}

// Answered for anyone, whatever slot its address holds, within the reflection budget. The
// master's challenges and browsers that brought back the cookie of an earlier reply are answered
// whole; other sources a few times a second per address, players' addresses whole, strangers
// whole while the second's whole replies last, then with the cookie alone (a reply no longer than
// the query), so that a browser among a flood of forged queries asks again with it and is
// answered.
void ServerApp::answerQuery(size_t received) {
    ++m_traffic.queries;
    const DatagramSource& from = m_net->source();
    const QueryAnswer answer = queryAnswer(from);
    if (answer == QueryAnswer::kNone) {
        ++m_traffic.queriesRefused;
        return;
    }
    const size_t budget = kStrangerReplyFactor * received;
    if (answer == QueryAnswer::kCookie) {
        ++m_traffic.queriesCookie;
        m_messages->reply(S2C_QUERYREPLY, VarStore(), budget,
                          {kExtensionQueryCookie, m_proofs.cookie(from.address, m_serverTime)});
        return;
    }
    int players = 0;
    for (const Slot& slot : m_slots) players += slot.connected;
    const int maxClients = m_maxClients.get();
    const int shown = maxClients < 7 ? maxClients : 6;
    std::string name = m_serverName.get();
    VarStore reply = queryReplyParams(m_map.get(), players, shown, name);
    // A long name is cut to what the budget leaves.
    const size_t length = kPacketHeaderSize + 1 + reply.serializedSize();
    if (length > budget) {
        name.resize(name.size() - std::min(name.size(), length - budget));
        reply = queryReplyParams(m_map.get(), players, shown, name);
    }
    m_messages->reply(S2C_QUERYREPLY, reply, budget);
}

bool ServerApp::isPlayerAddress(uint32_t address) const {
    for (uint32_t id = 0; id < kSlots; ++id) {
        uint32_t held = 0;
        if (m_slots[id].connected && m_net->getaddr(id, held) && held == address) return true;
    }
    return false;
}

// A browser that brought the cookie back receives at its address and port: it is answered as
// often as it asks, which floods nobody but itself.
ServerApp::QueryAnswer ServerApp::queryAnswer(const DatagramSource& from) {
    if (m_masterAddress.port() != 0 && from.address == m_masterAddress) return QueryAnswer::kWhole;
    if (from.extension.tag == kExtensionQueryCookie &&
        m_proofs.cookieValid(from.address, from.extension.value, m_serverTime))
        return QueryAnswer::kWhole;
    const uint32_t address = from.address.networkAddress();
    const uint32_t second = m_serverTime / 1000;
    if (m_queryCountsSecond != second) {
        m_queryCountsSecond = second;
        m_queryCounts.clear();  // the per-address counts only cover the current second
    }
    auto counted = m_queryCounts.find(address);
    if (counted != m_queryCounts.end() && counted->second >= kQueriesPerAddress)
        return QueryAnswer::kNone;
    QueryAnswer answer = QueryAnswer::kNone;
    if (isPlayerAddress(address) || m_wholeReplies.take(m_serverTime, kWholeRepliesPerSecond))
        answer = QueryAnswer::kWhole;
    else if (m_cookieReplies.take(m_serverTime, kCookieRepliesPerSecond))
        answer = QueryAnswer::kCookie;
    // Only answered addresses are counted: the table holds no more than a second's replies.
    if (answer != QueryAnswer::kNone) ++m_queryCounts[address];
    return answer;
}

bool ServerApp::PerSecond::take(uint32_t now, int limit) {
    if (now / 1000 != second) {
        second = now / 1000;
        used = 0;
    }
    if (used >= limit) return false;
    ++used;
    return true;
}

// What an operator sees of an attack: one line now and then, only when strangers sent what came
// to nothing.
void ServerApp::reportStrangers() {
    if (m_serverTime - m_traffic.since < kTrafficReportMs) return;
    const StrangerTraffic t = m_traffic;
    m_traffic = StrangerTraffic{};
    m_traffic.since = m_serverTime;
    const uint64_t unproven = t.connects > t.proven ? t.connects - t.proven : 0;
    if (unproven == 0 && t.queriesCookie == 0 && t.queriesRefused == 0 && t.wrongConnection == 0 &&
        t.ignored == 0 && t.farCommands == 0)
        return;
    std::cerr << "strangers in the last " << (m_serverTime - t.since + 500) / 1000
              << " s: " << t.connects << " connects (" << t.proven << " proved their address, "
              << t.connectsRefused << " over the limit), " << t.queries << " queries ("
              << t.queriesCookie << " answered with a cookie alone, " << t.queriesRefused
              << " over the limits), " << t.wrongConnection
              << " datagrams from players' addresses with another connection number, " << t.ignored
              << " other datagrams, " << t.farCommands << " commands too far ahead" << std::endl;
}

}  // namespace va
