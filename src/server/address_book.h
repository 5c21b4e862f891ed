// What the server remembers about a client's address across its connections, so that
// reconnecting undoes no limit: admin password guesses, when a refused connect was last
// announced, and the cooldowns of the slot it last held. Only addresses that proved themselves
// get a record. Bounded: the records seen least recently make room for new ones. Limits that
// many addresses together must not undo (wrong passwords, refusal lines) are kept for all.
#pragma once

#include "net/rate_limiter.h"
#include "server/cooldowns.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <unordered_map>

namespace va {

struct AddressRecord {
    AddressRecord();

    uint32_t lastSeen = 0;
    // Admin passwords: kFreeGuesses wrong ones in a minute, then nothing is judged until the
    // minute that began with the first of them is over.
    uint32_t guessWindowStart = 0;
    int wrongGuesses = 0;
    TokenBucket refusals;  // a refused connect is announced once in a while
    TokenBucket comings;   // join and leave lines
    Cooldowns cooldowns;   // of the slot it last held
};

class AddressBook {
public:
    static constexpr size_t kCapacity = 1024;
    static constexpr int kFreeGuesses = 3;
    static constexpr uint32_t kGuessWindowMs = 60000;
    static constexpr uint32_t kRefusalQuietMs = 10000;
    static constexpr uint32_t kAnyRefusalQuietMs = 2000;  // between refusal lines of any address
    static constexpr int kGlobalGuesses = 20;             // wrong passwords a minute, all addresses
    static constexpr uint32_t kJoinBurst = 10;
    static constexpr uint32_t kJoinLineMs = 2000;

    // The address's record, made when new.
    AddressRecord& record(uint32_t address, uint32_t now);

    // Whether a password from this address may be judged now, by its own count and by the count
    // of all addresses together; otherwise waitMs says how long it must wait.
    bool mayGuess(const AddressRecord& record, uint32_t now, uint32_t& waitMs) const;
    // True when this wrong guess used up what all addresses together may guess in a minute.
    bool guessedWrong(AddressRecord& record, uint32_t now);
    static void guessedRight(AddressRecord& record) { record.wrongGuesses = 0; }
    // True (and starts the quiet times) when a refused connect from this address may be
    // announced: once in a while per address, and never more often than one line in
    // kAnyRefusalQuietMs for all addresses together.
    bool mayAnnounceRefusal(AddressRecord& record, uint32_t now);
    // True (and spends from the address's budget) when a join or a leave may be announced: a
    // burst of kJoinBurst lines, then one every kJoinLineMs, however often it reconnects.
    static bool mayAnnounceComing(AddressRecord& record, uint32_t now);

    size_t size() const { return m_records.size(); }

private:
    void makeRoom();

    std::unordered_map<uint32_t, AddressRecord> m_records;
    // When the last kGlobalGuesses wrong passwords came, a ring (0: none yet).
    std::array<uint32_t, kGlobalGuesses> m_wrongGuessTimes{};
    size_t m_nextWrongGuess = 0;
    TokenBucket m_anyRefusals{1000.0 / kAnyRefusalQuietMs, 1, 0};
};

}  // namespace va
