#include "server/address_book.h"

#include <algorithm>
#include <iterator>
#include <vector>

namespace va {

AddressRecord::AddressRecord()
    : refusals(1000.0 / AddressBook::kRefusalQuietMs, 1, 0),
      comings(1000.0 / AddressBook::kJoinLineMs, AddressBook::kJoinBurst, 0) {}

AddressRecord& AddressBook::record(uint32_t address, uint32_t now) {
    auto found = m_records.find(address);
    if (found == m_records.end()) {
        if (m_records.size() >= kCapacity) makeRoom();
        found = m_records.emplace(address, AddressRecord{}).first;
    }
    found->second.lastSeen = now;
    return found->second;
}

// Drops the quarter of the records seen least recently: a full book costs one pass now and
// then, not one per new address.
void AddressBook::makeRoom() {
    std::vector<uint32_t> seen;
    seen.reserve(m_records.size());
    for (const auto& [address, record] : m_records) seen.push_back(record.lastSeen);
    const auto cut = seen.begin() + std::ptrdiff_t(seen.size() / 4);
    std::nth_element(seen.begin(), cut, seen.end());
    const uint32_t oldest = *cut;
    for (auto it = m_records.begin(); it != m_records.end();)
        it = it->second.lastSeen <= oldest ? m_records.erase(it) : std::next(it);
}

bool AddressBook::mayGuess(uint32_t address, uint32_t now, uint32_t& waitMs) const {
    waitMs = std::max(m_wrongGuesses.waitMs(address, now), allAddressesWaitMs(now));
    return waitMs == 0;
}

bool AddressBook::guessedWrong(uint32_t address, uint32_t now) {
    m_wrongGuesses.allow(address, now);  // spends one of the address's guesses
    m_wrongGuessTimes[m_nextWrongGuess] = std::max<uint32_t>(now, 1);
    m_nextWrongGuess = (m_nextWrongGuess + 1) % m_wrongGuessTimes.size();
    return allAddressesWaitMs(now) != 0;
}

// The oldest of the last kGlobalGuesses wrong guesses must be a minute old.
uint32_t AddressBook::allAddressesWaitMs(uint32_t now) const {
    const uint32_t oldest = m_wrongGuessTimes[m_nextWrongGuess];
    return oldest != 0 && now - oldest < kGuessWindowMs ? oldest + kGuessWindowMs - now : 0;
}

bool AddressBook::mayAnnounceComing(AddressRecord& record, uint32_t now) {
    return record.comings.take(now);
}

bool AddressBook::mayAnnounceRefusal(AddressRecord& record, uint32_t now) {
    if (!record.refusals.ready(now) || !m_anyRefusals.ready(now)) return false;
    record.refusals.take(now);
    m_anyRefusals.take(now);
    return true;
}

}  // namespace va
