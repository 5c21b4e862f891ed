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
#include "server/admission.h"

#include "net/packet_header.h"
#include "net/snapshot.h"
#include "platform/secure_random.h"
#include "server/client_block.h"

namespace va {

Admission::Admitted Admission::handle(int type, const uint8_t* data, int32_t length) {
    const DatagramSource& from = m_context.net->source();
    StrangerTraffic& traffic = m_context.traffic;
    const size_t received = kPacketHeaderSize + size_t(length);
    if (type == C2S_CONNECT) {
        connect(data, length, received);
        return {};
    }
    Newcomer* newcomer = m_newcomers.find(from.address, from.connNumber);
    if (newcomer && type == C2S_INPUT) {
        newcomer->bytesIn += received;
        return input(*newcomer, data, length);
    }
    if (newcomer && type == C2S_DISCONNECT) {
        m_newcomers.remove(from.address);
    } else if (newcomer) {
        newcomer->bytesIn += received;
        if (!newcomer->hold(data, size_t(length))) ++traffic.ignored;
    } else if (from.heldBy != kNoClientId) {
        ++traffic.wrongConnection;
    } else {
        ++traffic.ignored;
    }
    return {};
}

// Every answer to a connect comes out of the connect budget, which is checked first: beyond it a
// flood of connects costs no more than junk.
void Admission::connect(const uint8_t* data, int32_t length, size_t received) {
    const DatagramSource& from = m_context.net->source();
    ++m_context.traffic.connects;
    if (!m_connectReplies.take(m_context.now)) {
        ++m_context.traffic.connectsRefused;
        return;
    }
    VarStore block;
    const int slot = offeredSlot();
    if (!readClientBlock(C2S_CONNECT, data, length, block) || slot < 0) {
        m_context.messages->reply(S2C_DROP, dropParams("Server is full."),
                                  kStrangerReplyFactor * received);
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
    newcomer.since = m_context.now;
    newcomer.bytesIn = received;
    sendInit(m_newcomers.add(from.address, std::move(newcomer)));
}

int Admission::offeredSlot() const {
    for (int id = 0; id < Sessions::kMaxHumanClients; ++id)
        if (m_sessions.slotFree(id) && m_newcomers.promised(id) == 0) return id;
    for (int id = 0; id < Sessions::kMaxHumanClients; ++id)
        if (m_sessions.slotFree(id)) return id;
    return -1;
}

// Below the oldest state the server keeps (gameseq starts in the hundreds of millions): a number
// nobody can see and the client's states will never go back to.
uint32_t Admission::drawChallenge() {
    const uint32_t below = m_context.gs.gameseq - uint32_t(kStateHistoryLength) - 1;
    const uint32_t secret =
        m_proofs.keyed() ? m_proofs.secret(m_context.net->source().address, ++m_challengesDrawn)
                         : secureRandom32();
    return 1 + secret % below;
}

void Admission::sendInit(Newcomer& newcomer) {
    newcomer.bytesOut += m_context.messages->reply(
        S2C_INIT, initParams(m_map.get(), uint32_t(newcomer.slot)), newcomer.budget());
}

Admission::Admitted Admission::input(Newcomer& newcomer, const uint8_t* data, int32_t length) {
    InputCmd cmd{};
    if (!readInput(data, length, cmd)) return {};
    if (newcomer.challenged && cmd.gameseq == newcomer.challenge)
        return admit(std::move(newcomer));  // the record goes there
    const uint32_t now = m_context.now;
    if (newcomer.challenged && now - newcomer.lastChallenge < Newcomers::kChallengeRepeatMs)
        return {};
    SnapshotServer& snapshots = *m_context.snapshots;
    const size_t blank = snapshots.buildBlank(m_context.gs.game_time, newcomer.challenge);
    const size_t sent = m_context.messages->replyPrepared(S2C_GAMESTATE, snapshots.message(), blank,
                                                          newcomer.budget());
    if (sent == 0) return {};
    newcomer.bytesOut += sent;
    newcomer.challenged = true;
    newcomer.lastChallenge = now;
    return {};
}

// The newcomer receives at its address. A client that held this address under an older
// connection number (the same socket connected again) gives way to it.
Admission::Admitted Admission::admit(Newcomer newcomer) {
    ServerTransport& net = *m_context.net;
    const DatagramSource from = net.source();
    m_newcomers.remove(from.address);
    ++m_context.traffic.proven;
    if (from.heldBy != kNoClientId) m_sessions.drop(int(from.heldBy), DropReason::kLeft);
    const VarStore& block = newcomer.block;
    const int id = newcomer.slot;
    const std::string& password = m_password.get();
    if (!password.empty() && block.get("password") != password) {
        m_sessions.refuse(DropReason::kBadPassword, block.get("name"));
        return {};
    }
    const bool current = block.getInt("version") == 2;
    const bool guest = !current && id < 3 && !m_forceVersion.on();
    if (!current && !guest) {
        m_sessions.refuse(DropReason::kOldVersion, block.get("name"));
        return {};
    }
    // Its S2C_INIT named this slot; somebody who proved first may have taken it since.
    if (!m_sessions.slotFree(id) || !net.admit(uint32_t(id))) {
        net.clearError();
        m_sessions.refuse(DropReason::kServerFull, block.get("name"));
        return {};
    }
    if (!m_sessions.add(block, id, guest)) {
        net.remove(uint32_t(id));
        net.clearError();
        return {};
    }
    return {id, std::move(newcomer.held)};
}

}  // namespace va
