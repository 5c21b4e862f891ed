/*
 * Collects the pieces of each split message under its message id until none is missing, then joins
 * them in index order. addPiece checks and files each piece. It calls makeRoom, which keeps the
 * record count and the buffered bytes under their caps by evicting the records with the earliest
 * expiry. Every removal goes through erase or clear, which keeps m_bufferedBytes equal to the sum
 * of the records' bytes. Records expire only when the owner calls dropExpired.
 */
#include "net/reassembly.h"

#include <algorithm>
#include <cstring>
#include <ostream>

namespace va {
namespace {

// The signed difference survives clock wraparound: expiry 5 with now 0xFFFFFFF0 gives 21, not yet
// expired.
bool expired(uint32_t expiry, uint32_t now) { return int32_t(expiry - now) <= 0; }

}  // namespace

int32_t Reassembler::addPiece(uint32_t messageId, uint32_t index, uint32_t count,
                              const uint8_t* data, size_t size, uint32_t now,
                              std::vector<uint8_t>& out) {
    auto it = m_messages.find(messageId);
    if (it == m_messages.end()) {
        if (count == 0 || count > kMaxPieces) return -1;  // never sent by a server of ours
        if (index >= count) {
            m_log << "something is wrong: " << index << "\n";
            return -1;
        }
        // A lone piece over the cap is refused before makeRoom, which would otherwise evict every
        // other record and still fail.
        if (size > kMaxBufferedBytes || !makeRoom(messageId, size, true)) return -1;
        PartialMessage record;
        record.pieces.resize(count);
        record.filled.resize(count, false);
        record.missing = count;
        record.expiry = now + kLifetimeMillis;
        it = m_messages.emplace(messageId, std::move(record)).first;
    } else {
        PartialMessage& record = it->second;
        if (index >= record.pieces.size() || record.filled[index]) {
            m_log << "something is wrong: " << index << "\n";
            return -1;
        }
        // makeRoom returns false here only when this record plus the new piece exceeds the cap
        // alone.
        if (!makeRoom(messageId, size, false)) {
            erase(it);  // larger than any message of ours
            return -1;
        }
    }
    PartialMessage& record = it->second;
    record.pieces[index].assign(data, data + size);
    record.filled[index] = true;
    record.bytes += size;
    m_bufferedBytes += size;
    // Repeats are refused above, so missing reaches zero only when every index is filled.
    if (--record.missing > 0) return -1;
    return join(it, out);
}

bool Reassembler::makeRoom(uint32_t keep, size_t size, bool newRecord) {
    while (m_messages.size() + (newRecord ? 1 : 0) > kMaxMessages ||
           m_bufferedBytes + size > kMaxBufferedBytes) {
        auto oldest = m_messages.end();
        for (auto it = m_messages.begin(); it != m_messages.end(); ++it) {
            if (it->first == keep) continue;
            // Every record gets the same lifetime, so the earliest expiry, compared wrap-safely,
            // is the oldest record.
            if (oldest == m_messages.end() ||
                int32_t(it->second.expiry - oldest->second.expiry) < 0)
                oldest = it;
        }
        if (oldest == m_messages.end()) return false;  // the record alone holds too much
        erase(oldest);
    }
    return true;
}

int32_t Reassembler::join(Table::iterator it, std::vector<uint8_t>& out) {
    const size_t total = it->second.bytes;
    // out is never shrunk, so the returned length, not out.size(), marks the end.
    if (out.size() < total) out.resize(total);
    size_t at = 0;
    for (const std::vector<uint8_t>& piece : it->second.pieces) {
        // An empty piece may have no storage, so it is not handed to memcpy.
        if (!piece.empty()) std::memcpy(out.data() + at, piece.data(), piece.size());
        at += piece.size();
    }
    erase(it);
    return int32_t(total);
}

void Reassembler::erase(Table::iterator it) {
    m_bufferedBytes -= it->second.bytes;
    m_messages.erase(it);
}

void Reassembler::dropExpired(uint32_t now) {
    // Erasing invalidates it but not other iterators, so the next one is taken first.
    for (auto it = m_messages.begin(); it != m_messages.end();) {
        auto next = std::next(it);
        if (expired(it->second.expiry, now)) erase(it);
        it = next;
    }
}

void Reassembler::clear() {
    m_messages.clear();
    m_bufferedBytes = 0;
}

}  // namespace va
