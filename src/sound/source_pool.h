// The 32 OpenAL sources every sound plays on. A new sound takes a free source, or the one started
// longest ago when all of them play. A channel names a source and the start it belongs to, so a
// sound whose source went to a newer sound is no longer moved or reported as playing.
#pragma once

#include <array>
#include <cstdint>
#include <ostream>

namespace va {

struct SoundChannel {
    int source = -1;
    uint32_t start = 0;
    bool valid() const { return source >= 0; }
};

class SourcePool {
public:
    static constexpr int kSources = 32;

    // Makes the sources; false (with the error reported) when not all could be made.
    bool create(std::ostream& out);
    void destroy();
    int count() const { return m_count; }

    // Stops whatever the chosen source played and hands it out for a new sound.
    SoundChannel take();
    // The OpenAL name of the channel's source, or 0 when the source has moved on.
    unsigned int source(SoundChannel channel) const;
    bool playing(SoundChannel channel) const;
    unsigned int sourceAt(int index) const { return m_ids[size_t(index)]; }

private:
    std::array<unsigned int, kSources> m_ids{};
    std::array<uint32_t, kSources> m_starts{};
    int m_count = 0;
    uint32_t m_nextStart = 1;
};

}  // namespace va
