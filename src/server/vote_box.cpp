#include "server/vote_box.h"

#include "console/number_text.h"

#include <algorithm>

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
    m_votes[size_t(slot)][key] = value;
}

std::vector<VoteBox::Passed> VoteBox::evaluate(const std::array<bool, kSlots>& connected) {
    std::vector<Passed> passed;
    const int voters = int(std::count(connected.begin(), connected.end(), true));
    if (voters == 0) return passed;
    const int needed = voters / 2 + 1;
    const auto gathered = m_votes;  // later keys count the votes as they stood
    for (const char* key : kKeys) {
        std::map<std::string, int> counts;
        for (int slot = 0; slot < kSlots; ++slot) {
            if (!connected[size_t(slot)]) continue;
            auto vote = gathered[size_t(slot)].find(key);
            if (vote == gathered[size_t(slot)].end()) continue;
            if (++counts[vote->second] == needed) {
                passed.push_back({key, vote->second});
                for (auto& votes : m_votes) votes.clear();
                break;
            }
        }
    }
    return passed;
}

}  // namespace va
