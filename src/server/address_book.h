// What the server remembers about a client's address across its connections, so that
// reconnecting undoes no limit: admin password guesses, when a refused connect was last
// announced, and the cooldowns of the slot it last held. Only addresses that proved themselves
// get a record, and only they are asked about (a connected client's, an admitted newcomer's).
// Bounded: the records seen least recently make room for new ones. Limits that many addresses
// together must not undo (wrong passwords, refusal lines) are kept for all.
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
    // of all addresses together; otherwise waitMs says how long it must wait. An address has
    // kFreeGuesses wrong passwords, and one comes back every kGuessWindowMs: three quick ones
    // wait until a minute after the first, then one a minute until it has been quiet.
    bool mayGuess(uint32_t address, uint32_t now, uint32_t& waitMs) const;
    // True when this wrong guess used up what all addresses together may guess in a minute.
    bool guessedWrong(uint32_t address, uint32_t now);
    // The address knows the password: its wrong ones are forgiven.
    void guessedRight(uint32_t address) { m_wrongGuesses.forget(address); }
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
    uint32_t allAddressesWaitMs(uint32_t now) const;

    std::unordered_map<uint32_t, AddressRecord> m_records;
    // Apart from the records, so that many new addresses cannot push a guesser's out. It cannot
    // fill: only kGlobalGuesses wrong passwords a minute are judged, and an address is full again
    // kFreeGuesses minutes after its last.
    AddressRateLimiter m_wrongGuesses{1000.0 / kGuessWindowMs, kFreeGuesses, kCapacity};
    // When the last kGlobalGuesses wrong passwords came, a ring (0: none yet).
    std::array<uint32_t, kGlobalGuesses> m_wrongGuessTimes{};
    size_t m_nextWrongGuess = 0;
    TokenBucket m_anyRefusals{1000.0 / kAnyRefusalQuietMs, 1, 0};
};

}  // namespace va
