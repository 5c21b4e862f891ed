/*
 * ServerMessages and ClientMessages accept only the message types they know, encode parameters
 * into their own buffer and hand the bytes to m_net. A failed send writes the transport's error
 * text to the log and clears that error. ServerMessages adds up the bytes it hands on in
 * m_sentBytes until takeSentBytes returns the total and resets it. reply and replyPrepared return
 * the bytes the reply used, packet header included, so a caller can spend them from a budget.
 */
#include "net/message_sender.h"

#include "net/packet_header.h"
#include "net/snapshot.h"

namespace va {
namespace {

// The server types sent as a parameter message. S2C_GAMESTATE is not among them because it arrives
// already encoded through sendPrepared.
bool isServerParamsMessage(int type) {
    switch (type) {
    case S2C_INIT:
    case S2C_DROP:
    case S2C_RESERVED6:
    case S2C_TEXT:
    case S2C_MAPCHANGE:
    case S2C_QUERYREPLY:
        return true;
    default:
        return false;
    }
}

// The client types sent with parameters. C2S_QUERY is sent with no body, and C2S_INPUT goes
// through sendInput.
bool isClientParamsMessage(int type) {
    switch (type) {
    case C2S_CONNECT:
    case C2S_DISCONNECT:
    case C2S_USERINFO:
    case C2S_ADMIN:
    case C2S_RCON:
    case C2S_SPEC:
    case C2S_PLAY:
    case C2S_VOTE:
    case C2S_SAY:
        return true;
    default:
        return false;
    }
}

void reportUnrecognized(std::ostream& out, int type) {
    out << "Unrecognized net message (type " << type << ")" << std::endl;
}

// It returns false so that a failed send can read as send(...) || reportFailure(...). Clearing the
// error makes the next failure report its own text.
bool reportFailure(std::ostream& out, int type, TransportErrors& net) {
    out << "Couldn't send message (type " << type << "): " << net.errorText() << std::endl;
    net.clearError();
    return false;
}

}  // namespace

bool ServerMessages::unrecognized(int type) {
    reportUnrecognized(m_log, type);
    return false;
}

bool ServerMessages::transmit(uint32_t clientId, int type, const uint8_t* message, size_t length) {
    // The bytes are counted before the send, so they count even when the send fails.
    m_sentBytes += length;
    return m_net.send(clientId, message, length) || reportFailure(m_log, type, m_net);
}

bool ServerMessages::send(uint32_t clientId, int type, const VarStore& params) {
    if (!isServerParamsMessage(type)) return unrecognized(type);
    const size_t length =
        writeParamsMessage(uint8_t(type), params, m_buffer.data(), m_buffer.size());
    return transmit(clientId, type, m_buffer.data(), length);
}

bool ServerMessages::sendPrepared(uint32_t clientId, int type, const uint8_t* message,
                                  size_t length) {
    if (type != S2C_GAMESTATE) return unrecognized(type);
    // A refused message is logged but not counted in m_sentBytes.
    if (length == 0 || length > kSnapshotMessageLimit) {
        m_log << "Couldn't send message (type " << type << "): " << length
              << " bytes do not fit the message buffer" << std::endl;
        return false;
    }
    return transmit(clientId, type, message, length);
}

bool ServerMessages::sendToAll(std::span<const bool> connected, int type, const VarStore& params) {
    bool all = true;
    // A failure does not stop the loop, so every connected client is still tried. The index into
    // connected is the client id.
    for (size_t id = 0; id < connected.size(); ++id)
        if (connected[id] && !send(uint32_t(id), type, params)) all = false;
    return all;
}

size_t ServerMessages::reply(int type, const VarStore& params, size_t budget,
                             const HeaderExtension& extension) {
    if (!isServerParamsMessage(type)) {
        unrecognized(type);
        return 0;
    }
    const size_t length =
        writeParamsMessage(uint8_t(type), params, m_buffer.data(), m_buffer.size());
    return replyPrepared(type, m_buffer.data(), length, budget, extension);
}

size_t ServerMessages::replyPrepared(int type, const uint8_t* message, size_t length, size_t budget,
                                     const HeaderExtension& extension) {
    // A message that does not fit the budget together with its header returns 0 without a log
    // line, unlike a failed reply, which is logged.
    if (length == 0 || kPacketHeaderSize + length > budget) return 0;
    m_sentBytes += length;
    // With a 100-byte message, the caller takes kPacketHeaderSize + 100 off its budget.
    if (m_net.reply(message, length, extension)) return kPacketHeaderSize + length;
    reportFailure(m_log, type, m_net);
    return 0;
}

uint64_t ServerMessages::takeSentBytes() {
    const uint64_t sent = m_sentBytes;
    m_sentBytes = 0;
    return sent;
}

bool ClientMessages::transmit(int type, size_t length) {
    return m_net.send(m_buffer.data(), length) || reportFailure(m_console, type, m_net);
}

bool ClientMessages::send(int type, const VarStore& params) {
    // Every branch sets length before it is used, or returns first.
    size_t length;
    if (isClientParamsMessage(type))
        length = writeParamsMessage(uint8_t(type), params, m_buffer.data(), m_buffer.size());
    else if (type == C2S_QUERY)
        length = writeBareMessage(C2S_QUERY, m_buffer.data(), m_buffer.size());
    else {
        reportUnrecognized(m_console, type);
        return false;
    }
    return transmit(type, length);
}

bool ClientMessages::sendInput(const InputCmd& cmd) {
    return transmit(C2S_INPUT, writeInputMessage(cmd, m_buffer.data(), m_buffer.size()));
}

}  // namespace va
