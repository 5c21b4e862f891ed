/*
 * Handles one client's vote request: rate-limits it, checks and normalizes the value for its key,
 * records and announces it, then evaluates the box and runs the console line of every vote that
 * passed. Because check runs before record, the box holds only normalized values, which
 * consoleLine relies on for numbers.
 */
#include "server/votes.h"

#include "console/file_system.h"
#include "server/printable.h"

#include <algorithm>

namespace va {
namespace {

constexpr uint32_t kVoteRepeatMs = 250;

}  // namespace

void Votes::vote(int id, const VarStore& block) {
    // When takeTurn refuses, the request is dropped here without an answer.
    if (!m_sessions.takeTurn(id, Cooldowns::kVote, kVoteRepeatMs, "vote")) return;
    const std::string& key = block.get("key");
    const VoteKey* row = findVoteKey(key);
    // An unknown key is dropped silently, unlike a bad value, which gets a reason.
    if (!row) return;
    std::string value, why;
    if (!check(*row, block.get("value"), value, why)) {
        m_sessions.toClient(id, "Vote refused: " + why);
        return;
    }
    m_box.record(id, key, value);
    m_sessions.toEveryone("'" + m_sessions.playerName(id) + "' voted '" + key + " " + value + "'.");
    for (const VoteBox::Passed& passed : m_box.evaluate(m_sessions.voters())) {
        m_sessions.toEveryone("Vote '" + passed.key + " " + passed.value + "' passed.");
        // A mode outside the key's choices gives an empty line and nothing runs.
        const std::string line = VoteBox::consoleLine(passed.key, passed.value);
        if (!line.empty()) m_context.runRemote(line);
    }
}

bool Votes::check(const VoteKey& key, const std::string& value, std::string& normalized,
                  std::string& why) {
    const std::string name = key.name;
    int number = 0;
    switch (key.value) {
    case VoteValue::Mode:
        normalized = value;
        why = name + " is " + joinedChoices(key, " or ") + ".";
        // why is filled in before the test; the caller sends it only when false comes back.
        return std::find(key.choices.begin(), key.choices.end(), value) != key.choices.end();
    case VoteValue::Map:
        normalized = value;
        // The echoed name goes through sharedText and is cut to 32 characters.
        why = "there is no map named '" + sharedText(value).substr(0, 32) + "' on this server.";
        return mapLoads(value);
    case VoteValue::Client:
        why = name + " needs the number of a connected client.";
        // The number must lie within 0 to kMaxHumanClients - 1 and name a connected client.
        if (!VoteBox::readWholeNumber(value, 0, Sessions::kMaxHumanClients - 1, number) ||
            !m_sessions.connected(number))
            return false;
        // Re-printing drops leading zeros: "03" is recorded as "3".
        normalized = std::to_string(number);
        return true;
    case VoteValue::Number:
        break;
    }
    why = name + " must be a whole number from " + std::to_string(key.low) + " to " +
          std::to_string(key.high) + ".";
    if (!VoteBox::readWholeNumber(value, key.low, key.high, number)) return false;
    normalized = std::to_string(number);
    return true;
}

// A map name must stay inside the game directory, make one console word, and load.
bool Votes::mapLoads(const std::string& name) {
    // The cheap text checks come first, so a bad name never reaches the file system.
    if (name.empty() || name.size() > 64 || !VoteBox::isSafeValue(name) ||
        name.find_first_of(" \t") != std::string::npos || !FileSystem::staysInside(name))
        return false;
    auto in = m_context.files->openRead(name);
    if (!in || in->fail()) return false;
    // The map is parsed into a throwaway World; only whether it loads is kept.
    World trial;
    return trial.load(*in);
}

}  // namespace va
