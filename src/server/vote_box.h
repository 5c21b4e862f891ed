// Votes of the connected clients. Each client holds one value per key. Voters are addresses, not
// connections: clients on one address count once, with the latest vote any of them gave for a
// key, so a second socket or connection gives nobody a second voice. A value that a strict
// majority of the voters shares passes, runs its console line and clears every vote.
#pragma once

#include <array>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace va {

class VoteBox {
public:
    static constexpr int kSlots = 8;

    // A key of kVoteKeys, the table that also gives the order keys are evaluated in.
    static bool isVoteKey(const std::string& key);
    // A value that could add statements or references to the console line it ends up in
    // (";", a line break, a double quote, "$") is refused before it is recorded.
    static bool isSafeValue(const std::string& value);
    // Decimal digits only (no sign, no blanks), at most nine, within [low, high].
    static bool readWholeNumber(const std::string& text, int low, int high, int& number);
    // The console line a passed vote runs: its key's statement and the value ("" for a mode that
    // is not one of the key's choices); numbers are kept within the key's limits.
    static std::string consoleLine(const std::string& key, const std::string& value);

    void record(int slot, const std::string& key, const std::string& value);
    void clear(int slot) { m_votes[size_t(slot)].clear(); }

    struct Passed {
        std::string key, value;
    };
    // The voter of each slot: its address while connected, nothing otherwise.
    using Voters = std::array<std::optional<uint32_t>, kSlots>;
    // Counts the votes of the connected slots, one voice per address; every key whose value
    // reaches a strict majority passes (several may in one evaluation) and all votes are then
    // cleared.
    std::vector<Passed> evaluate(const Voters& voters);

private:
    struct Vote {
        std::string value;
        uint64_t order;  // later votes are larger
    };
    std::array<std::map<std::string, Vote>, kSlots> m_votes;
    uint64_t m_recorded = 0;
};

}  // namespace va
