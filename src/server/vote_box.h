// Votes of the connected clients. Each client holds one value per key; a value that a strict
// majority of the connected clients shares passes, runs its console line and clears every vote.
#pragma once

#include <array>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace va {

class VoteBox {
public:
    static constexpr int kSlots = 8;

    // The ten keys, in the order they are evaluated.
    static bool isVoteKey(const std::string& key);
    // A value that could add statements or references to the console line it ends up in
    // (";", a line break, a double quote, "$") is refused before it is recorded.
    static bool isSafeValue(const std::string& value);
    // The values a number key accepts: the limits and the start values.
    struct Range {
        int low, high;
    };
    static Range numberRange(const std::string& key);
    // Decimal digits only (no sign, no blanks), at most nine, within [low, high].
    static bool readWholeNumber(const std::string& text, int low, int high, int& number);
    // The console line a passed vote runs ("" for a mode vote other than ffa and 1v1).
    static std::string consoleLine(const std::string& key, const std::string& value);

    void record(int slot, const std::string& key, const std::string& value);
    void clear(int slot) { m_votes[size_t(slot)].clear(); }

    struct Passed {
        std::string key, value;
    };
    // Counts the votes of the connected slots; every key whose value reaches a strict majority
    // passes (several may in one evaluation) and all votes are then cleared.
    std::vector<Passed> evaluate(const std::array<bool, kSlots>& connected);

private:
    std::array<std::map<std::string, std::string>, kSlots> m_votes;
};

}  // namespace va
