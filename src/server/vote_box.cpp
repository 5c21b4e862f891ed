#include "server/vote_box.h"

#include "console/number_text.h"

#include <algorithm>
#include <set>

namespace va {
namespace {

const char* const kKeys[] = {"mode",          "map",          "timelimit",   "fraglimit",
                             "kick",          "start_health", "start_armor", "start_slugs",
                             "start_rockets", "start_cells"};

bool isStartKey(const std::string& key) { return key.rfind("start_", 0) == 0; }

}  // namespace

bool VoteBox::isVoteKey(const std::string& key) {
    return std::find(std::begin(kKeys), std::end(kKeys), key) != std::end(kKeys);
}

bool VoteBox::isSafeValue(const std::string& value) {
    return value.find_first_of(";\r\n\"$") == std::string::npos;
}

VoteBox::Range VoteBox::numberRange(const std::string& key) {
    if (key == "start_health") return {1, 999};  // a player must spawn alive
    return {0, 999};
}

bool VoteBox::readWholeNumber(const std::string& text, int low, int high, int& number) {
    if (text.empty() || text.size() > 9) return false;
    int value = 0;
    for (const char c : text) {
        if (c < '0' || c > '9') return false;
        value = value * 10 + (c - '0');
    }
    if (value < low || value > high) return false;
    number = value;
    return true;
}

std::string VoteBox::consoleLine(const std::string& key, const std::string& value) {
    if (key == "mode") return value == "ffa" ? "g_mode 0" : value == "1v1" ? "g_mode 1" : "";
    if (key == "map") return "g_map " + value;
    if (key == "timelimit" || key == "fraglimit") return "g_" + key + " " + value;
    if (key == "kick") return "kick " + value;
    if (isStartKey(key))  // at most 999; below 0 would wrap into huge start values
        return "set g_" + key + " " + std::to_string(std::clamp(parseIntPrefix(value), 0, 999));
    return "";
}

void VoteBox::record(int slot, const std::string& key, const std::string& value) {
    m_votes[size_t(slot)][key] = Vote{value, ++m_recorded};
}

std::vector<VoteBox::Passed> VoteBox::evaluate(const Voters& voters) {
    std::vector<Passed> passed;
    std::set<uint32_t> addresses;  // each voter's address, counted once
    for (const auto& voter : voters)
        if (voter) addresses.insert(*voter);
    if (addresses.empty()) return passed;
    const int needed = int(addresses.size()) / 2 + 1;
    const auto gathered = m_votes;  // later keys count the votes as they stood
    for (const char* key : kKeys) {
        std::map<uint32_t, const Vote*> latest;  // per address, its latest vote for the key
        for (int slot = 0; slot < kSlots; ++slot) {
            if (!voters[size_t(slot)]) continue;
            auto vote = gathered[size_t(slot)].find(key);
            if (vote == gathered[size_t(slot)].end()) continue;
            const Vote*& kept = latest[*voters[size_t(slot)]];
            if (!kept || vote->second.order > kept->order) kept = &vote->second;
        }
        std::map<std::string, int> counts;
        for (const auto& [address, vote] : latest) {
            if (++counts[vote->value] != needed) continue;
            passed.push_back({key, vote->value});
            for (auto& votes : m_votes) votes.clear();
            break;
        }
    }
    return passed;
}

}  // namespace va
