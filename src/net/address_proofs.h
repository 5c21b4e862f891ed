// Keyed numbers that prove a peer receives at the address and port it claims, without keeping
// anything per peer: a number goes out to that address and counts only when it comes back from
// there, within the window it was made in or the next one. The key is drawn at start-up and never
// leaves the process, so nobody else can make a number that counts. The master proves servers and
// list queries with them, the game server its browsers' queries.
#pragma once

#include "platform/udp_socket.h"

#include <array>
#include <cstdint>

namespace va {

class AddressProofs {
public:
    // A number counts for 10 to 20 seconds after it went out.
    static constexpr uint32_t kWindowMillis = 10000;
    using Cookie = std::array<uint8_t, 8>;

    AddressProofs();  // draws the key
    // False when no key could be drawn: nothing must be proven then.
    bool keyed() const { return m_keyed; }

    // The connection number of a challenge (a server query) to the game server at server; its
    // reply echoes the number.
    uint32_t challenge(const Ipv4Address& server, uint32_t now) const;
    bool answersChallenge(const Ipv4Address& server, uint32_t connNumber, uint32_t now) const;
    // The cookie a client gets with a short answer (the master's short list, a game server's
    // reply without details) and sends back for the whole answer.
    Cookie cookie(const Ipv4Address& client, uint32_t now) const;
    bool cookieValid(const Ipv4Address& client, const Cookie& cookie, uint32_t now) const;
    // A number nobody without the key can tell, for this peer and salt (a game server's
    // challenge to a newcomer): as good as a random one, without asking the kernel for it.
    uint32_t secret(const Ipv4Address& peer, uint32_t salt) const;

private:
    enum Purpose : uint8_t { kChallenge = 1, kCookie = 2, kSecret = 3 };
    Cookie mac(Purpose purpose, const Ipv4Address& peer, uint32_t window) const;
    uint32_t challengeIn(const Ipv4Address& server, uint32_t window) const;

    std::array<uint8_t, 16> m_key{};
    bool m_keyed = false;
};

}  // namespace va
