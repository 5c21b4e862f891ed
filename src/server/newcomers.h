// Connects whose source has not yet shown that it receives what the server sends there. Any
// source address can be forged, so a connect alone earns no slot, no game state, no line to the
// players and no judgement of its password: it earns an S2C_INIT, and later a blank state whose
// sequence number nobody else can know. The first input that acknowledges that number proves
// the address, and only then does the newcomer become a client. Until then it gets at most
// kStrangerReplyFactor times the bytes it sent, and it is forgotten after a few seconds.
// Bounded: a flood of forged connects pushes out the oldest records, never grows the table.
#pragma once

#include "console/var_store.h"
#include "platform/udp_socket.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <map>
#include <vector>

namespace va {

struct Newcomer {
    uint32_t connNumber = 0;
    VarStore block;          // the connect's settings, judged once the address is proven
    uint32_t challenge = 0;  // the gameseq of the blank state it must acknowledge
    int slot = -1;           // the localid its S2C_INIT gave
    uint32_t since = 0;      // server time of the connect
    bool challenged = false;
    uint32_t lastChallenge = 0;  // server time of the last blank state sent
    uint64_t bytesIn = 0, bytesOut = 0;
    // What it sent besides input before it was proven (a client that logs in, readies up or
    // chats as soon as it is connected), handled once it is: a few messages, in order.
    std::vector<std::vector<uint8_t>> held;
    size_t heldBytes = 0;

    // The bytes it may still be sent: the reflection budget less what it got.
    size_t budget() const;
    // Keeps a message for later; false when it would be more than a few.
    bool hold(const uint8_t* message, size_t length);
};

class Newcomers {
public:
    static constexpr size_t kCapacity = 1024;
    static constexpr uint32_t kLifetimeMs = 5000;
    // A blank state again after this long without the proof: the first one may have been lost.
    static constexpr uint32_t kChallengeRepeatMs = 100;
    static constexpr int kSlots = 8;

    // The record of address under this connection number, or nullptr.
    Newcomer* find(const Ipv4Address& address, uint32_t connNumber);
    // Files a newcomer, replacing one at the same address; when full, the oldest goes.
    Newcomer& add(const Ipv4Address& address, Newcomer newcomer);
    void remove(const Ipv4Address& address);
    // Forgets the records older than kLifetimeMs.
    void expire(uint32_t now);
    // How many live records were given this slot.
    int promised(int slot) const;
    size_t size() const { return m_records.size(); }

private:
    void forget(std::map<Ipv4Address, Newcomer>::iterator record);

    std::map<Ipv4Address, Newcomer> m_records;
    // Oldest first, (since, address); entries of records already gone are skipped.
    std::deque<std::pair<uint32_t, Ipv4Address>> m_order;
    std::array<int, kSlots> m_promised{};
};

}  // namespace va
