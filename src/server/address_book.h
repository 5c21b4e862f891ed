// What the server remembers about a source address across its connections, so that
// reconnecting undoes no limit: admin password guesses, when a refused connect was last
// announced, and the cooldowns of the slot it last held. Bounded: the records seen least
// recently make room for new ones.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <unordered_map>

namespace va {

struct AddressRecord {
    uint32_t lastSeen = 0;
    // Admin passwords: kFreeGuesses wrong ones in a minute, then nothing is judged until the
    // minute that began with the first of them is over.
    uint32_t guessWindowStart = 0;
    int wrongGuesses = 0;
    uint32_t refusalQuietUntil = 0;  // a refused connect is announced once in a while
    uint32_t comingsAndGoings = 0;   // when the budget of join and leave lines is full again
    uint32_t teamTime = 0, voteTime = 0, chatTime = 0, renameTime = 0;  // the slot's cooldowns
};

class AddressBook {
public:
    static constexpr size_t kCapacity = 1024;
    static constexpr int kFreeGuesses = 3;
    static constexpr uint32_t kGuessWindowMs = 60000;
    static constexpr uint32_t kRefusalQuietMs = 10000;
    static constexpr uint32_t kJoinBurst = 10;
    static constexpr uint32_t kJoinLineMs = 2000;

    // The address's record, made when new.
    AddressRecord& record(uint32_t address, uint32_t now);

    // Whether a password from this address may be judged now; otherwise waitMs says how long
    // it must wait.
    static bool mayGuess(const AddressRecord& record, uint32_t now, uint32_t& waitMs);
    static void guessedWrong(AddressRecord& record, uint32_t now);
    static void guessedRight(AddressRecord& record) { record.wrongGuesses = 0; }
    // True (and starts a quiet time) when a refused connect from this address may be announced.
    static bool mayAnnounceRefusal(AddressRecord& record, uint32_t now);
    // True (and spends from the address's budget) when a join or a leave may be announced: a
    // burst of kJoinBurst lines, then one every kJoinLineMs, however often it reconnects.
    static bool mayAnnounceComing(AddressRecord& record, uint32_t now);

    size_t size() const { return m_records.size(); }

private:
    void makeRoom();

    std::unordered_map<uint32_t, AddressRecord> m_records;
};

}  // namespace va
