/*
 * Builds and sends each client's S2C_GAMESTATE message. buildMessage looks up the state the client
 * acknowledged in the history, XORs the new state against it and run-length codes the result, or
 * codes the whole state when no base is found, then writes header and coded bytes into one fixed
 * message buffer. sendState hands that buffer to the message sender, and fileState appends the
 * state to the history. m_xor, m_encoded and m_message are scratch shared by buildMessage and
 * buildBlank, so a message is overwritten by the next one built.
 */
#include "net/snapshot_server.h"

#include <cstring>

namespace va {

size_t SnapshotServer::buildMessage(uint32_t clientId, const uint8_t* state) {
    const uint32_t ack = stateAckOfSlot(state, clientId);
    // An ack of 0 asks for a whole state; no state ever carries gameseq 0 once sent.
    const StateBytes* base = ack ? findState(m_gsOld, ack) : nullptr;
    SnapshotHeader header{};
    header.type = S2C_GAMESTATE;
    header.gameseq = stateGameseq(state);
    size_t encoded;
    if (base) {
        header.delta = 1;
        // Remembered across calls, so later whole-state messages carry this base in delta_gameseq;
        // it stays 0 until the first delta.
        m_deltaGameseq = ack;
        // Bytes unchanged since the base become zero, which the run-length code collapses into
        // short runs.
        xorStates(state, base->data(), m_xor.data());
        encoded = runLengthEncode(m_xor.data(), kGameStateSize, m_encoded.data());
    } else {
        encoded = runLengthEncode(state, kGameStateSize, m_encoded.data());
    }
    header.delta_gameseq = m_deltaGameseq;
    header.length = uint32_t(encoded);
    const size_t total = kSnapshotHeaderSize + encoded;
    // Too big for the buffer: the length alone tells the caller, and nothing is written.
    if (total > m_message.size()) return total;
    uint8_t* out = m_message.data();
    writeSnapshotHeader(header, out);
    std::memcpy(out + kSnapshotHeaderSize, m_encoded.data(), encoded);
    return total;
}

size_t SnapshotServer::buildBlank(uint32_t gameTime, uint32_t gameseq) {
    m_xor.fill(0);
    // Only these two fields are set at their layout offsets; every other byte is zero, so the
    // whole state codes to a few runs.
    std::memcpy(m_xor.data() + state_layout::kGameTime, &gameTime, sizeof gameTime);
    std::memcpy(m_xor.data() + state_layout::kGameseq, &gameseq, sizeof gameseq);
    const size_t encoded = runLengthEncode(m_xor.data(), kGameStateSize, m_encoded.data());
    SnapshotHeader header{};
    header.type = S2C_GAMESTATE;
    header.gameseq = gameseq;
    header.length = uint32_t(encoded);
    // delta is left 0, so the client reads this as a whole state.
    writeSnapshotHeader(header, m_message.data());
    std::memcpy(m_message.data() + kSnapshotHeaderSize, m_encoded.data(), encoded);
    return kSnapshotHeaderSize + encoded;
}

bool SnapshotServer::sendState(uint32_t clientId, const uint8_t* state) {
    const size_t length = buildMessage(clientId, state);
    return m_messages.sendPrepared(clientId, S2C_GAMESTATE, m_message.data(), length);
}

void SnapshotServer::fileState(const uint8_t* state) {
    // The copy goes at the back, so the front is always the oldest and is the one trimmed.
    StateBytes& copy = m_gsOld.emplace_back();
    std::memcpy(copy.data(), state, kGameStateSize);
    while (m_gsOld.size() > kStateHistoryLength) m_gsOld.pop_front();
}

}  // namespace va
