/*
 * Checks vote values, turns a passed vote into its console line, and counts recorded votes with
 * one voice per address. record stamps each vote with a rising order number; evaluate takes, per
 * address and key, the vote with the highest order, walks the keys in kVoteKeys order, and clears
 * the live votes of every slot when a value reaches the majority.
 */
#include "server/vote_box.h"

#include "console/number_text.h"
#include "game/vote_keys.h"

#include <algorithm>
#include <set>

namespace va {

bool VoteBox::isVoteKey(const std::string& key) { return findVoteKey(key) != nullptr; }

// Refuses any of ';', carriage return, line feed, '"' and '$'.
bool VoteBox::isSafeValue(const std::string& value) {
    return value.find_first_of(";\r\n\"$") == std::string::npos;
}

bool VoteBox::readWholeNumber(const std::string& text, int low, int high, int& number) {
    // Nine digits at most keep the value below 10^9, inside int; an empty text is refused.
    if (text.empty() || text.size() > 9) return false;
    int value = 0;
    for (const char c : text) {
        if (c < '0' || c > '9') return false;
        value = value * 10 + (c - '0');
    }
    // Leading zeros pass: "007" within [0, 10] gives 7.
    if (value < low || value > high) return false;
    number = value;
    return true;
}

std::string VoteBox::consoleLine(const std::string& key, const std::string& value) {
    const VoteKey* row = findVoteKey(key);
    if (!row) return "";
    const std::string statement = std::string(row->statement) + " ";
    // A mode becomes the index of the value among the key's choices, so the second choice gives
    // the statement followed by "1".
    switch (row->value) {
    case VoteValue::Mode:
        for (size_t i = 0; i < row->choices.size(); ++i)
            if (value == row->choices[i]) return statement + std::to_string(i);
        return "";
    case VoteValue::Map:
    // Map and client values are appended as they were recorded.
    case VoteValue::Client:
        return statement + value;
    case VoteValue::Number:
        break;
    }
    // Checked already; clamped again because a number outside the limits would wrap in the
    // 16-bit rules into a huge value.
    return statement + std::to_string(std::clamp(parseIntPrefix(value), row->low, row->high));
}

void VoteBox::record(int slot, const std::string& key, const std::string& value) {
    // Pre-increment gives the first vote order 1; a new vote by the slot for the same key replaces
    // its earlier one.
    m_votes[size_t(slot)][key] = Vote{value, ++m_recorded};
}

std::vector<VoteBox::Passed> VoteBox::evaluate(const Voters& voters) {
    std::vector<Passed> passed;
    std::set<uint32_t> addresses;  // each voter's address, counted once
    for (const auto& voter : voters)
        if (voter) addresses.insert(*voter);
    if (addresses.empty()) return passed;
    // A strict majority of distinct addresses: 3 addresses need 2, 4 need 3.
    const int needed = int(addresses.size()) / 2 + 1;
    // The kept pointers point into this copy, so clearing m_votes below leaves them valid.
    const auto gathered = m_votes;  // later keys count the votes as they stood
    for (const VoteKey& row : kVoteKeys) {
        const char* key = row.name;
        std::map<uint32_t, const Vote*> latest;  // per address, its latest vote for the key
        for (int slot = 0; slot < kSlots; ++slot) {
            if (!voters[size_t(slot)]) continue;
            auto vote = gathered[size_t(slot)].find(key);
            if (vote == gathered[size_t(slot)].end()) continue;
            // Slots sharing an address share one entry, which starts null.
            const Vote*& kept = latest[*voters[size_t(slot)]];
            if (!kept || vote->second.order > kept->order) kept = &vote->second;
        }
        std::map<std::string, int> counts;
        for (const auto& [address, vote] : latest) {
            // Only the tally that reaches exactly needed passes; at most one value per key can get
            // there, and break ends this key.
            if (++counts[vote->value] != needed) continue;
            passed.push_back({key, vote->value});
            // Clears the live votes of all slots; the copy still feeds the keys that follow.
            for (auto& votes : m_votes) votes.clear();
            break;
        }
    }
    return passed;
}

}  // namespace va
