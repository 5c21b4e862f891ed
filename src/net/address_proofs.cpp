/*
 * Every proof is one keyed MAC over a purpose byte, the peer's raw socket address and a number, so
 * a challenge, a cookie and a secret for the same peer never share a value. Challenges and cookies
 * use the window now / kWindowMillis as that number, and their checks accept both the current
 * window and the one before it. The checks refuse everything when no key was drawn.
 */
#include "net/address_proofs.h"

#include "console/byte_writer.h"

#include <sodium.h>

#include <cstring>

namespace va {

static_assert(sizeof(AddressProofs::Cookie) == crypto_shorthash_BYTES);

AddressProofs::AddressProofs() {
    static_assert(std::tuple_size_v<decltype(m_key)> == crypto_shorthash_KEYBYTES);
    // On failure m_keyed stays false, so answersChallenge and cookieValid reject every proof.
    if (sodium_init() < 0) return;
    randombytes_buf(m_key.data(), m_key.size());
    m_keyed = true;
}

// SipHash of purpose | the raw socket address (port included) | window.
AddressProofs::Cookie AddressProofs::mac(Purpose purpose, const Ipv4Address& peer,
                                         uint32_t window) const {
    uint8_t input[1 + 16 + 4];
    ByteWriter w(input, sizeof input);
    w.u8(purpose);
    w.bytes(peer.raw().data(), peer.raw().size());
    w.u32(window);
    Cookie out;
    // The hash runs over the whole buffer, with the purpose byte first, then the address bytes,
    // then the window.
    crypto_shorthash(out.data(), input, sizeof input, m_key.data());
    return out;
}

uint32_t AddressProofs::challengeIn(const Ipv4Address& server, uint32_t window) const {
    const Cookie full = mac(kChallenge, server, window);
    uint32_t number;
    // The first four of the eight MAC bytes, read in host byte order.
    std::memcpy(&number, full.data(), sizeof number);
    return number;
}

uint32_t AddressProofs::secret(const Ipv4Address& peer, uint32_t salt) const {
    // The salt takes the window's place, so a secret does not change over time.
    const Cookie full = mac(kSecret, peer, salt);
    uint32_t number;
    std::memcpy(&number, full.data(), sizeof number);
    return number;
}

uint32_t AddressProofs::challenge(const Ipv4Address& server, uint32_t now) const {
    return challengeIn(server, now / kWindowMillis);
}

bool AddressProofs::answersChallenge(const Ipv4Address& server, uint32_t connNumber,
                                     uint32_t now) const {
    if (!m_keyed) return false;
    const uint32_t window = now / kWindowMillis;
    // A challenge made at 19999 ms (window 1) still counts at 25000 ms (window 2) but not at 30000
    // ms (window 3). At window 0, window - 1 wraps to the largest window number.
    return connNumber == challengeIn(server, window) ||
           connNumber == challengeIn(server, window - 1);
}

AddressProofs::Cookie AddressProofs::cookie(const Ipv4Address& client, uint32_t now) const {
    return mac(kCookie, client, now / kWindowMillis);
}

bool AddressProofs::cookieValid(const Ipv4Address& client, const Cookie& cookie,
                                uint32_t now) const {
    if (!m_keyed) return false;
    const uint32_t window = now / kWindowMillis;
    for (uint32_t w : {window, window - 1}) {
        const Cookie expected = mac(kCookie, client, w);
        // sodium_memcmp takes the same time wherever the bytes differ.
        if (sodium_memcmp(expected.data(), cookie.data(), cookie.size()) == 0) return true;
    }
    return false;
}

}  // namespace va
