// Messages from clients: decode, validate, act. Strangers are admission.cpp's; everything a
// connected client sends moves its timeout deadline. Parameter blocks are bounded by type
// before they are read, and every text a client can make others see is limited in rate.
#include "server/server_app.h"

#include "console/file_system.h"
#include "console/number_text.h"
#include "net/messages.h"
#include "net/packet_header.h"
#include "server/client_block.h"
#include "server/printable.h"

#include <iostream>

namespace va {
namespace {

constexpr uint32_t kTeamChangeMs = 1000;
constexpr uint32_t kVoteRepeatMs = 250;
constexpr uint32_t kChatRepeatMs = 250;
constexpr size_t kMaxSharedText = 200;
// Commands a client may be ahead of the last one accepted, besides one per millisecond since.
constexpr uint32_t kCommandWindow = 250;  // chat and vote texts that others see and the log keeps

bool isBlockType(int type) {
    return type == C2S_USERINFO || type == C2S_ADMIN || type == C2S_RCON || type == C2S_SPEC ||
           type == C2S_PLAY || type == C2S_VOTE || type == C2S_SAY;
}

std::string sharedText(const std::string& text) {
    return printable(text).substr(0, kMaxSharedText);
}

}  // namespace

void ServerApp::dispatch(const uint8_t* data, int32_t length, uint32_t id) {
    int type = 0;
    if (!readMessageType(data, length, type)) return;  // a header alone brings nothing
    if (id >= uint32_t(kSlots) || !m_slots[id].connected) {
        handleStranger(type, data, length);
        return;
    }
    const int slot = int(id);
    m_slots[id].deadline = m_serverTime + clientTimeout();
    VarStore block;
    if (isBlockType(type) && !readClientBlock(type, data, length, block)) {
        dropClient(slot, DropReason::kError);
        return;
    }
    switch (type) {
    case C2S_DISCONNECT:
        dropClient(slot, DropReason::kLeft);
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
        if (block.exists("arg"))
            handleTeam(slot, type == C2S_SPEC ? kStateSpectator : kStatePlayer);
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
    case C2S_QUERY:
        answerQuery(kPacketHeaderSize + size_t(length));
        break;
    default:
        break;
    }
}

// Passwords are judged per address, which keeps its count of wrong guesses across reconnects:
// after a few in a minute, nothing more is judged until the minute is over. All addresses
// together have a budget too, so that many of them cannot make up for it.
void ServerApp::handleAdmin(int id, const VarStore& block) {
    if (!block.exists("arg")) return;
    const std::string& password = m_adminPassword.get();
    if (password.empty() || isPublicAdminPassword(password)) {
        to_client(id, "sv_adminpass not set.");
        return;
    }
    AddressRecord* record = addressRecord(uint32_t(id));
    if (!record) return;
    uint32_t waitMs = 0;
    if (!m_addresses.mayGuess(*record, m_serverTime, waitMs)) {
        to_client(id, "You must wait " + std::to_string(waitMs) +
                          " msec to try another admin password.");
        return;
    }
    if (block.get("arg") == password) {
        AddressBook::guessedRight(*record);
        m_slots[size_t(id)].admin = true;
        to_everyone("'" + playerName(id) + "' has become an admin.");
    } else {
        if (m_addresses.guessedWrong(*record, m_serverTime))
            std::cerr << "admin passwords: " << AddressBook::kGlobalGuesses
                      << " wrong ones within a minute; no more are judged until it is over"
                      << std::endl;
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
    const size_t added =
        size_t(std::min<uint64_t>(m_console.linesAdded() - before, m_console.lineCount()));
    for (size_t i = added; i-- > 0;) sendText(m_console.line(i).text, text_info::kPlain, id, false);
}

void ServerApp::handleTeam(int id, int want) {
    Slot& slot = m_slots[size_t(id)];
    if (m_serverTime < slot.teamTime) {
        to_client(id, "You must wait " + std::to_string(slot.teamTime - m_serverTime) +
                          " msec to change teams.");
        return;
    }
    slot.teamTime = m_serverTime + kTeamChangeMs;
    m_policy->on_request(id, want);
}

// A value is checked for its key before it is recorded or announced; a refusal reaches the
// voter alone.
void ServerApp::handleVote(int id, const VarStore& block) {
    Slot& slot = m_slots[size_t(id)];
    if (m_serverTime < slot.voteTime) {
        to_client(id, "You must wait " + std::to_string(slot.voteTime - m_serverTime) +
                          " msec to vote.");
        return;
    }
    slot.voteTime = m_serverTime + kVoteRepeatMs;
    const std::string& key = block.get("key");
    if (!VoteBox::isVoteKey(key)) return;
    std::string value, why;
    if (!checkVote(key, block.get("value"), value, why)) {
        to_client(id, "Vote refused: " + why);
        return;
    }
    m_votes.record(id, key, value);
    to_everyone("'" + playerName(id) + "' voted '" + key + " " + value + "'.");
    for (const VoteBox::Passed& vote : m_votes.evaluate(voters())) {
        to_everyone("Vote '" + vote.key + " " + vote.value + "' passed.");
        const std::string line = VoteBox::consoleLine(vote.key, vote.value);
        if (line.empty()) continue;
        m_remoteCommand = true;
        m_console.execute(line, true);
        m_remoteCommand = false;
    }
}

bool ServerApp::checkVote(const std::string& key, const std::string& value, std::string& normalized,
                          std::string& why) {
    if (key == "mode") {
        normalized = value;
        why = "mode is ffa or 1v1.";
        return value == "ffa" || value == "1v1";
    }
    if (key == "map") {
        normalized = value;
        why = "there is no map named '" + sharedText(value).substr(0, 32) + "' on this server.";
        return mapLoads(value);
    }
    if (key == "kick") {
        int slot = 0;
        why = "kick needs the number of a connected client.";
        if (!VoteBox::readWholeNumber(value, 0, kMaxHumanClients - 1, slot) || !is_connected(slot))
            return false;
        normalized = std::to_string(slot);
        return true;
    }
    const VoteBox::Range range = VoteBox::numberRange(key);
    int number = 0;
    why = key + " must be a whole number from " + std::to_string(range.low) + " to " +
          std::to_string(range.high) + ".";
    if (!VoteBox::readWholeNumber(value, range.low, range.high, number)) return false;
    normalized = std::to_string(number);
    return true;
}

// A map name must stay inside the game directory, make one console word, and load.
bool ServerApp::mapLoads(const std::string& name) {
    if (name.empty() || name.size() > 64 || !VoteBox::isSafeValue(name) ||
        name.find_first_of(" \t") != std::string::npos || !FileSystem::staysInside(name))
        return false;
    auto in = m_files->openRead(name);
    if (!in || in->fail()) return false;
    World trial;
    return trial.load(*in);
}

// Only an accepted command counts: a stale or repeated one changes nothing, not even what the
// others are told about readiness (that is announced from the frame). Nor does one too far ahead
// of the last: a client makes at most one a millisecond, so one from further ahead would only
// lock the real sender out until it caught up. The first command of a slot may carry any number:
// a client counts the ones it sent while proving its address.
void ServerApp::handleInput(int id, const InputCmd& cmd) {
    InputCmd& stored = m_gs.input[id];
    Slot& slot = m_slots[size_t(id)];
    if (cmd.cmdseq <= stored.cmdseq) return;  // older or repeated
    if (stored.cmdseq != 0 &&
        cmd.cmdseq - stored.cmdseq > kCommandWindow + (m_serverTime - slot.inputTime)) {
        ++m_traffic.farCommands;
        return;
    }
    slot.inputTime = m_serverTime;
    measurePing(id, cmd);
    stored = cmd;
    stored.flags &= input::kReceivedMask;
}

void ServerApp::handleSay(int id, const VarStore& block) {
    Slot& slot = m_slots[size_t(id)];
    if (m_serverTime < slot.chatTime) {
        to_client(id, "You must wait " + std::to_string(slot.chatTime - m_serverTime) +
                          " msec to chat.");
        return;
    }
    sendText(playerName(id) + ": " + sharedText(block.get("msg")), text_info::kChat, -1);
    slot.chatTime = m_serverTime + kChatRepeatMs;
}

}  // namespace va
