// The server's side of snapshots: each frame every connected client gets one S2C_GAMESTATE,
// coded against the state it last acknowledged while the history still holds that state, else
// the whole state. The frame then files the state it sent in the history.
#pragma once

#include "net/message_sender.h"
#include "net/run_length.h"
#include "net/snapshot.h"

namespace va {

class SnapshotServer {
public:
    explicit SnapshotServer(ServerMessages& messages) : m_messages(messages) {}

    // Builds the message for clientId (its ack is the gameseq in input[clientId] of state) in
    // message() and returns its length, header included. A length beyond kSnapshotMessageLimit
    // means the coded state does not fit; message() then holds nothing of it.
    size_t buildMessage(uint32_t clientId, const uint8_t* state);
    const uint8_t* message() const { return m_message.data(); }
    // A whole state that holds nothing but its game time and gameseq, in message(): what a
    // newcomer must acknowledge to show that it receives at its address. It tells nothing of
    // the game and codes to a few dozen bytes. Returns the length, header included.
    size_t buildBlank(uint32_t gameTime, uint32_t gameseq);
    // "send state to client": builds and sends; false when the state did not fit or the
    // transport failed (the reason is in the console log).
    bool sendState(uint32_t clientId, const uint8_t* state);
    // After all clients: keep a copy of the state, at most kStateHistoryLength of them.
    void fileState(const uint8_t* state);

    const StateHistory& history() const { return m_gsOld; }

private:
    ServerMessages& m_messages;
    StateHistory m_gsOld;
    // Kept from message to message: a whole state repeats the last base named.
    uint32_t m_deltaGameseq = 0;
    StateBytes m_xor{};
    std::array<uint8_t, runLengthMaxEncodedSize(kGameStateSize)> m_encoded{};
    std::array<uint8_t, kSnapshotMessageLimit> m_message{};
};

}  // namespace va
