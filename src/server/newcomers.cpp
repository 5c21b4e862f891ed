/*
 * Holds one record per source address in a map, and a deque of (since, address) entries in arrival
 * order that both eviction and expiry walk from the front. An entry counts only while its
 * address's record still has the same since. Slot counts change only in add and forget, so every
 * removal goes through forget.
 */
#include "server/newcomers.h"

#include "net/transport.h"

#include <algorithm>

namespace va {

size_t Newcomer::budget() const {
    // Subtracting only while the allowance exceeds bytesOut gives 0, not a wrapped huge value,
    // once more was sent than allowed.
    const uint64_t allowed = kStrangerReplyFactor * bytesIn;
    return allowed > bytesOut ? size_t(allowed - bytesOut) : 0;
}

bool Newcomer::hold(const uint8_t* message, size_t length) {
    constexpr size_t kMaxHeld = 16, kMaxHeldBytes = 4096;
    // A message that would pass 4096 held bytes is refused even when fewer than 16 are held.
    if (held.size() >= kMaxHeld || heldBytes + length > kMaxHeldBytes) return false;
    held.emplace_back(message, message + length);
    heldBytes += length;
    return true;
}

Newcomer* Newcomers::find(const Ipv4Address& address, uint32_t connNumber) {
    auto it = m_records.find(address);
    return it != m_records.end() && it->second.connNumber == connNumber ? &it->second : nullptr;
}

Newcomer& Newcomers::add(const Ipv4Address& address, Newcomer newcomer) {
    // This gives back the slot count of the record being replaced and leaves its order entry
    // stale.
    remove(address);
    // Stale entries are popped without freeing anything, so the loop also stops when the deque
    // runs empty.
    while (m_records.size() >= kCapacity && !m_order.empty()) {
        const auto [since, oldest] = m_order.front();
        m_order.pop_front();
        auto it = m_records.find(oldest);
        if (it != m_records.end() && it->second.since == since) forget(it);
    }
    // Replacements leave entries behind: a source that connects over and over must not grow
    // the list either.
    if (m_order.size() >= 4 * kCapacity)
        std::erase_if(m_order, [this](const std::pair<uint32_t, Ipv4Address>& entry) {
            auto it = m_records.find(entry.second);
            return it == m_records.end() || it->second.since != entry.first;
        });
    m_order.emplace_back(newcomer.since, address);
    if (newcomer.slot >= 0 && newcomer.slot < kSlots) ++m_promised[size_t(newcomer.slot)];
    return m_records.emplace(address, std::move(newcomer)).first->second;
}

void Newcomers::remove(const Ipv4Address& address) {
    auto it = m_records.find(address);
    if (it != m_records.end()) forget(it);
}

void Newcomers::forget(std::map<Ipv4Address, Newcomer>::iterator record) {
    const int slot = record->second.slot;
    if (slot >= 0 && slot < kSlots) --m_promised[size_t(slot)];
    m_records.erase(record);
}

void Newcomers::expire(uint32_t now) {
    // The unsigned difference keeps ages right across a wrap of the clock. The loop stops at the
    // first young entry, even if older entries lie behind it.
    while (!m_order.empty() && now - m_order.front().first >= kLifetimeMs) {
        const auto [since, address] = m_order.front();
        m_order.pop_front();
        auto it = m_records.find(address);
        if (it != m_records.end() && it->second.since == since) forget(it);
    }
    // Replaced records leave their entries behind; they go once they reach the front.
}

int Newcomers::promised(int slot) const {
    return slot >= 0 && slot < kSlots ? m_promised[size_t(slot)] : 0;
}

}  // namespace va
