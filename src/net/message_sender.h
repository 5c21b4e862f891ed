// The send operations of the two applications: each builds its messages in one reusable
// 4096-byte buffer and reports failures as text, the server to its console log, the client to
// its console ("Couldn't send message (type 12): " and the transport's error text, which is
// then cleared; "Unrecognized net message (type 13)" for a type that side never sends).
#pragma once

#include "console/var_store.h"
#include "game/input_cmd.h"
#include "net/messages.h"
#include "net/transport.h"

#include <array>
#include <ostream>
#include <span>

namespace va {

class ServerMessages {
public:
    ServerMessages(ServerTransport& net, std::ostream& log) : m_net(net), m_log(log) {}

    // A parameter message (S2C_INIT, S2C_DROP, S2C_TEXT, S2C_MAPCHANGE, S2C_QUERYREPLY, 6).
    bool send(uint32_t clientId, int type, const VarStore& params);
    // S2C_GAMESTATE, built by the snapshot code, type byte included. A length beyond
    // kSnapshotMessageLimit (a state that compresses too badly) is reported, not sent.
    bool sendPrepared(uint32_t clientId, int type, const uint8_t* message, size_t length);
    // To every id below connected.size() whose flag is set; true when every send succeeded.
    bool sendToAll(std::span<const bool> connected, int type, const VarStore& params);
    // To the source of the datagram being handled, which may have no client id. Nothing is
    // sent when the datagram, header included, would be longer than budget bytes. Returns the
    // bytes sent with the header, 0 for none.
    size_t reply(int type, const VarStore& params, size_t budget,
                 const HeaderExtension& extension = {});
    size_t replyPrepared(int type, const uint8_t* message, size_t length, size_t budget,
                         const HeaderExtension& extension = {});

    uint8_t* buffer() { return m_buffer.data(); }
    // Bytes handed to the transport since the last call (the server's bandwidth figure).
    uint64_t takeSentBytes();

private:
    bool unrecognized(int type);
    bool transmit(uint32_t clientId, int type, const uint8_t* message, size_t length);

    ServerTransport& m_net;
    std::ostream& m_log;
    std::array<uint8_t, kMessageBufferSize> m_buffer{};
    uint64_t m_sentBytes = 0;
};

class ClientMessages {
public:
    ClientMessages(ClientTransport& net, std::ostream& console) : m_net(net), m_console(console) {}

    // A parameter message (C2S_CONNECT, C2S_DISCONNECT, C2S_USERINFO, C2S_ADMIN, C2S_RCON,
    // C2S_SPEC, C2S_PLAY, C2S_VOTE, C2S_SAY) or C2S_QUERY, which goes as its type byte alone.
    bool send(int type, const VarStore& params);
    bool sendInput(const InputCmd& cmd);  // C2S_INPUT, 25 bytes

private:
    bool transmit(int type, size_t length);

    ClientTransport& m_net;
    std::ostream& m_console;
    std::array<uint8_t, kMessageBufferSize> m_buffer{};
};

}  // namespace va
