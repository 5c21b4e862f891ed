// The keys players vote on, in the order the server counts them: when several pass in one count,
// their lines run in this order (a mode's preset before a new map). The server checks a vote's
// value by its row, the client's `vote` help lists the rows and its voting menu is built from
// them, so adding a vote is adding a row here and nothing else names the keys.
#pragma once

#include "game/shipped_maps.h"

#include <span>
#include <string>

namespace va {

// What a vote's value must be.
enum class VoteValue {
    Mode,    // one of the row's choices; the n-th sets g_mode n
    Map,     // the name of a map file the server loads
    Client,  // the id of a connected client
    Number,  // a whole number from the row's low to its high
};

struct VoteKey {
    const char* name;
    VoteValue value;
    int low, high;          // a Number's limits
    const char* statement;  // the console statement a passed vote runs, its value appended
    const char* help;       // one line for the `vote` help
    // The values the voting menu offers to pick; a key without any is typed in "more votes".
    std::span<const char* const> choices;
};

inline constexpr const char* kVoteModes[] = {"ffa", "1v1"};
inline constexpr const char* kVoteTimeLimits[] = {"0", "5", "10", "15", "20"};
inline constexpr const char* kVoteFragLimits[] = {"0", "10", "25", "50", "100"};

// A player must spawn alive, so start_health starts at 1; the start values are 16-bit rules
// and stay below 1000.
inline constexpr VoteKey kVoteKeys[] = {
    {"mode", VoteValue::Mode, 0, 0, "g_mode", "free for all or one against one", kVoteModes},
    {"map", VoteValue::Map, 0, 0, "g_map", "a map the server has", kShippedMaps},
    {"timelimit", VoteValue::Number, 0, 999, "g_timelimit", "minutes a match lasts, 0 for none",
     kVoteTimeLimits},
    {"fraglimit", VoteValue::Number, 0, 999, "g_fraglimit", "frags that end a match, 0 for none",
     kVoteFragLimits},
    {"kick", VoteValue::Client, 0, 0, "kick", "drops that client (lp lists the ids)", {}},
    {"start_health", VoteValue::Number, 1, 999, "set g_start_health", "health at spawn", {}},
    {"start_armor", VoteValue::Number, 0, 999, "set g_start_armor", "armour at spawn", {}},
    {"start_slugs", VoteValue::Number, 0, 999, "set g_start_slugs", "railgun slugs at spawn", {}},
    {"start_rockets", VoteValue::Number, 0, 999, "set g_start_rockets", "rockets at spawn", {}},
    {"start_cells", VoteValue::Number, 0, 999, "set g_start_cells", "lightning cells at spawn", {}},
};

// The row of a key; nullptr for any other word.
const VoteKey* findVoteKey(const std::string& name);
// The row's choices with this between each two: "ffa or 1v1".
std::string joinedChoices(const VoteKey& key, const std::string& between);
// One line per key: its name, its value and its help.
std::string voteKeyLines();

}  // namespace va
