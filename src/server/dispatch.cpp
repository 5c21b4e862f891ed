// Messages from clients: decode, validate, hand to the component they concern. Strangers are the
// admission's (and the queries'); everything a connected client sends moves its timeout deadline.
// Parameter blocks are bounded by type before they are read.
#include "server/server_app.h"

#include "net/messages.h"
#include "net/packet_header.h"
#include "server/client_block.h"

namespace va {
namespace {

bool isBlockType(int type) {
    return type == C2S_USERINFO || type == C2S_ADMIN || type == C2S_RCON || type == C2S_SPEC ||
           type == C2S_PLAY || type == C2S_VOTE || type == C2S_SAY;
}

}  // namespace

void ServerApp::dispatch(const uint8_t* data, int32_t length, uint32_t id) {
    int type = 0;
    if (!readMessageType(data, length, type)) return;  // a header alone brings nothing
    const size_t received = kPacketHeaderSize + size_t(length);
    const int slot = int(id);
    if (id >= uint32_t(Sessions::kSlots) || !m_sessions.connected(slot)) {
        if (type == C2S_QUERY) {
            m_queries.answer(received);
            return;
        }
        Admission::Admitted admitted = m_admission.handle(type, data, length);
        // What it sent while it proved its address, now that it is a client.
        for (const std::vector<uint8_t>& message : admitted.held)
            if (m_sessions.connected(admitted.id))  // a held message may have been its last
                dispatch(message.data(), int32_t(message.size()), uint32_t(admitted.id));
        return;
    }
    m_sessions.heard(slot);
    VarStore block;
    if (isBlockType(type) && !readClientBlock(type, data, length, block)) {
        m_sessions.drop(slot, DropReason::kError);
        return;
    }
    switch (type) {
    case C2S_DISCONNECT:
        m_sessions.drop(slot, DropReason::kLeft);
        break;
    case C2S_USERINFO:
        m_sessions.applyUserInfo(block, slot, false);
        break;
    case C2S_ADMIN:
        m_admin.login(slot, block);
        break;
    case C2S_RCON:
        m_admin.runCommand(slot, block);
        break;
    case C2S_SPEC:
    case C2S_PLAY:
        if (block.exists("arg"))
            m_match.requestSide(slot,
                                type == C2S_SPEC ? JoinState::kSpectator : JoinState::kPlayer);
        break;
    case C2S_VOTE:
        m_votes.vote(slot, block);
        break;
    case C2S_INPUT: {
        InputCmd cmd{};
        if (readInput(data, length, cmd)) m_sessions.applyInput(slot, cmd);
        break;
    }
    case C2S_SAY:
        m_sessions.chat(slot, block.get("msg"));
        break;
    case C2S_QUERY:
        m_queries.answer(received);
        break;
    default:
        break;
    }
}

}  // namespace va
