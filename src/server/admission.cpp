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
// Queries answered each second from one address, and from all addresses that hold no slot.
constexpr int kQueriesPerAddress = 4;
constexpr int kQueriesOverall = 100;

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

void ServerApp::handleConnect(const uint8_t* data, int32_t length, size_t received) {
    const DatagramSource& from = m_net->source();
    ++m_traffic.connects;
    const size_t budget = kStrangerReplyFactor * received;
    VarStore block;
    const int slot = offeredSlot();
    if (!readClientBlock(C2S_CONNECT, data, length, block) || slot < 0) {
        m_messages->reply(S2C_DROP, dropParams("Server is full."), budget);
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

// Uniform below the oldest state the server keeps (gameseq starts in the millions): a number
// nobody can see and the client's states will never go back to.
uint32_t ServerApp::drawChallenge() const {
    const uint32_t below = m_gs.gameseq - uint32_t(kStateHistoryLength) - 1;
    return 1 + secureRandom32() % below;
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

// Answered for anyone, whatever slot its address holds, within the reflection budget: a few a
// second per address, and a cap for all addresses that hold no slot. The master's challenges
// count against neither, so nobody can crowd them out and delist the server.
void ServerApp::answerQuery(size_t received) {
    ++m_traffic.queries;
    if (!queryAllowed(m_net->source())) {
        ++m_traffic.queriesRefused;
        return;
    }
    int players = 0;
    for (const Slot& slot : m_slots) players += slot.connected;
    const int maxClients = m_maxClients.get();
    const int shown = maxClients < 7 ? maxClients : 6;
    const size_t budget = kStrangerReplyFactor * received;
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

bool ServerApp::queryAllowed(const DatagramSource& from) {
    if (m_masterAddress.port() != 0 && from.address == m_masterAddress) return true;
    const uint32_t address = from.address.networkAddress();
    const uint32_t second = m_serverTime / 1000;
    if (m_queryTotal.first != second) {
        m_queryTotal = {second, 0};
        m_queryCounts.clear();  // the per-address counts only cover the current second
    }
    const bool player = isPlayerAddress(address);
    if (!player && m_queryTotal.second >= kQueriesOverall) return false;
    int& count = m_queryCounts[address];  // at most kQueriesOverall strangers a second
    if (count >= kQueriesPerAddress) return false;
    ++count;
    if (!player) ++m_queryTotal.second;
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
    if (unproven == 0 && t.queriesRefused == 0 && t.wrongConnection == 0 && t.ignored == 0 &&
        t.farCommands == 0)
        return;
    std::cerr << "strangers in the last " << (m_serverTime - t.since + 500) / 1000
              << " s: " << t.connects << " connects (" << t.proven << " proved their address), "
              << t.queries << " queries (" << t.queriesRefused << " over the limits), "
              << t.wrongConnection << " datagrams from players' addresses with another connection "
              << "number, " << t.ignored << " other datagrams, " << t.farCommands
              << " commands too far ahead" << std::endl;
}

}  // namespace va
