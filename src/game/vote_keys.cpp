/*
 * Looks up vote rows by name and turns them into text: a row's choices joined by a separator, and
 * one help line per row in table order.
 */
#include "game/vote_keys.h"

namespace va {

const VoteKey* findVoteKey(const std::string& name) {
    for (const VoteKey& key : kVoteKeys)
        if (name == key.name) return &key;
    return nullptr;
}

std::string joinedChoices(const VoteKey& key, const std::string& between) {
    std::string text;
    // The separator goes only between choices; a row with no choices, such as kick, gives an empty
    // string.
    for (const char* choice : key.choices) text += (text.empty() ? "" : between) + choice;
    return text;
}

namespace {

// What a row's value is, as the help shows it: "ffa|1v1", "<map>", "<id>", "0-999".
std::string valueText(const VoteKey& key) {
    switch (key.value) {
    case VoteValue::Mode:
        return joinedChoices(key, "|");
    case VoteValue::Map:
        return "<map>";
    case VoteValue::Client:
        return "<id>";
    case VoteValue::Number:
        break;
    }
    // Number rows show their limits, e.g. start_health gives "1-999".
    return std::to_string(key.low) + "-" + std::to_string(key.high);
}

}  // namespace

std::string voteKeyLines() {
    std::string lines;
    for (const VoteKey& key : kVoteKeys) {
        if (!lines.empty()) lines += '\n';
        lines += std::string("  ") + key.name + " " + valueText(key) + ": " + key.help;
    }
    return lines;
}

}  // namespace va
