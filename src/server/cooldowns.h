// How long a client must wait before it may again change sides, vote, chat or rename. The slot
// keeps them while the client is connected; the address book keeps them for its address once it
// leaves, and hands them to the next connection from there, so reconnecting undoes none.
#pragma once

#include <array>
#include <cstdint>

namespace va {

class Cooldowns {
public:
    enum Kind { kTeam, kVote, kChat, kRename, kKinds };

    // The milliseconds left before kind may be done again; 0 when it may now.
    uint32_t wait(Kind kind, uint32_t now) const {
        const uint32_t until = m_until[kind];
        return now < until ? until - now : 0;
    }
    void start(Kind kind, uint32_t now, uint32_t ms) { m_until[kind] = now + ms; }

private:
    std::array<uint32_t, kKinds> m_until{};
};

}  // namespace va
