// Messages from clients: decode, validate, act. Strangers may only connect or query; everything
// a connected client sends moves its timeout deadline.
#include "server/server_app.h"

#include "console/number_text.h"
#include "net/messages.h"
#include "server/printable.h"

#include <iostream>

namespace va {
namespace {

constexpr uint32_t kAdminLockoutMs = 3000;
constexpr uint32_t kTeamChangeMs = 1000;
constexpr uint32_t kVoteRepeatMs = 250;
constexpr uint32_t kChatRepeatMs = 250;

}  // namespace

void ServerApp::dispatch(const uint8_t* data, int32_t length, uint32_t id) {
    int type = 0;
    if (!readMessageType(data, length, type)) return;
    if (id >= uint32_t(kSlots) || !m_slots[id].connected) {
        handleStranger(type, data, length, id);
        return;
    }
    const int slot = int(id);
    m_slots[id].deadline = m_serverTime + kClientTimeoutMs;
    VarStore block;
    const bool needsBlock = type == C2S_USERINFO || type == C2S_ADMIN || type == C2S_RCON ||
                            type == C2S_SPEC || type == C2S_PLAY || type == C2S_VOTE || type == C2S_SAY;
    if (needsBlock && !readParams(data, length, block)) {
        dropClient(slot, 0);
        return;
    }
    switch (type) {
    case C2S_DISCONNECT:
        dropClient(slot, 1);
        break;
    case C2S_USERINFO:
        applyUserInfo(block, slot, false);
        break;
    case C2S_ADMIN:
        handleAdmin(slot, block);
        break;
    case C2S_RCON:
        handleRcon(slot, block);
        break;
    case C2S_SPEC:
    case C2S_PLAY:
        if (block.exists("arg")) handleTeam(slot, type == C2S_SPEC ? kStateSpectator : kStatePlayer);
        break;
    case C2S_VOTE:
        handleVote(slot, block);
        break;
    case C2S_INPUT: {
        InputCmd cmd{};
        if (readInput(data, length, cmd)) handleInput(slot, cmd);
        break;
    }
    case C2S_SAY:
        handleSay(slot, block);
        break;
    default:
        break;
    }
}

void ServerApp::handleStranger(int type, const uint8_t* data, int32_t length, uint32_t id) {
    if (type == C2S_CONNECT) {
        VarStore block;
        const int limit = std::max(1, m_vars.getInt("sv_maxclients"));
        if (!readParams(data, length, block) || id >= uint32_t(kMaxHumanClients) || int(id) >= limit)
            dropClient(int(id), 4);
        else
            addClient(block, int(id));
        return;
    }
    if (type == C2S_QUERY && queryAllowed(id)) sendQueryReply(id);
    m_net->remove(id);
}

void ServerApp::handleAdmin(int id, const VarStore& block) {
    if (!block.exists("arg")) return;
    Slot& slot = m_slots[size_t(id)];
    const std::string& password = m_vars.get("sv_adminpass");
    if (password.empty()) {
        to_client(id, "sv_adminpass not set.");
    } else if (m_serverTime >= slot.adminLockedUntil && block.get("arg") == password) {
        slot.admin = true;
        to_everyone("'" + playerName(id) + "' has become an admin.");
    } else {
        slot.adminLockedUntil = m_serverTime + kAdminLockoutMs;
        to_client(id, "Invalid password.");
    }
}

// The command runs with the server console's rights; its output goes back to the admin only, and
// nothing of it reaches the log, where a password could otherwise end up.
void ServerApp::handleRcon(int id, const VarStore& block) {
    if (!m_slots[size_t(id)].admin) {
        to_client(id, "You are not an admin.");
        return;
    }
    std::cerr << "'" << playerName(id) << "' (" << id << ") ran a remote command." << std::endl;
    const uint64_t before = m_console.linesAdded();
    m_console.setMirror(nullptr);
    m_remoteCommand = true;
    m_console.execute(block.get("cmd"), true);
    m_remoteCommand = false;
    m_console.setMirror(&std::cerr);
    const size_t added = size_t(std::min<uint64_t>(m_console.linesAdded() - before, m_console.lineCount()));
    for (size_t i = added; i-- > 0;) sendText(m_console.line(i).text, text_info::kPlain, id, false);
}

void ServerApp::handleTeam(int id, int want) {
    Slot& slot = m_slots[size_t(id)];
    if (m_serverTime < slot.teamTime) {
        to_client(id, "You must wait " + std::to_string(slot.teamTime - m_serverTime) + " msec to change teams.");
        return;
    }
    slot.teamTime = m_serverTime + kTeamChangeMs;
    m_policy->on_request(id, want);
}

void ServerApp::handleVote(int id, const VarStore& block) {
    Slot& slot = m_slots[size_t(id)];
    if (m_serverTime < slot.voteTime) {
        to_client(id, "You must wait " + std::to_string(slot.voteTime - m_serverTime) + " msec to vote.");
        return;
    }
    slot.voteTime = m_serverTime + kVoteRepeatMs;
    const std::string& key = block.get("key");
    const std::string& value = block.get("value");
    if (!VoteBox::isVoteKey(key) || !VoteBox::isSafeValue(value)) return;
    m_votes.record(id, key, value);
    to_everyone("'" + playerName(id) + "' voted '" + key + " " + printable(value) + "'.");
    for (const VoteBox::Passed& vote : m_votes.evaluate(connectedFlags())) {
        to_everyone("Vote '" + vote.key + " " + printable(vote.value) + "' passed.");
        const std::string line = VoteBox::consoleLine(vote.key, vote.value);
        if (line.empty()) continue;
        m_remoteCommand = true;
        m_console.execute(line, true);
        m_remoteCommand = false;
    }
}

void ServerApp::handleInput(int id, const InputCmd& cmd) {
    if (!m_gs.match_on) announceReady(id, cmd);
    InputCmd& stored = m_gs.input[id];
    if (cmd.cmdseq <= stored.cmdseq) return;  // older or repeated
    stored = cmd;
    stored.flags &= input::kReceivedMask;
}

void ServerApp::handleSay(int id, const VarStore& block) {
    Slot& slot = m_slots[size_t(id)];
    if (m_serverTime < slot.chatTime) {
        to_client(id, "You must wait " + std::to_string(slot.chatTime - m_serverTime) + " msec to chat.");
        return;
    }
    sendText(playerName(id) + ": " + printable(block.get("msg")), text_info::kChat, -1);
    slot.chatTime = m_serverTime + kChatRepeatMs;
}

}  // namespace va
