/*
 * Hands out the OpenAL sources made by create, taking one that is not playing and otherwise the
 * one with the oldest start stamp. Each take gives the source a fresh stamp from a counter, and a
 * channel counts only while its stamp still matches, so source and playing turn away channels
 * whose source went to a newer sound.
 */
#include "sound/source_pool.h"

#include "sound/al_errors.h"

#include <AL/al.h>

namespace va {
namespace {

bool sourcePlays(ALuint id) {
    ALint state = AL_STOPPED;
    alGetSourcei(id, AL_SOURCE_STATE, &state);
    return state == AL_PLAYING;
}

}  // namespace

bool SourcePool::create(std::ostream& out) {
    destroy();
    // m_count rises only after a source is made, so when a call fails midway it still counts
    // exactly the made sources that destroy will delete.
    for (m_count = 0; m_count < kSources; ++m_count) {
        alGenSources(1, &m_ids[size_t(m_count)]);
        if (!alSucceeded(out, "alGenSources")) return false;
    }
    return true;
}

void SourcePool::destroy() {
    if (m_count > 0) alDeleteSources(m_count, m_ids.data());
    alGetError();
    m_count = 0;
    m_ids.fill(0);
    m_starts.fill(0);
}

SoundChannel SourcePool::take() {
    if (m_count == 0) return {};
    int chosen = -1;
    for (int i = 0; i < m_count && chosen < 0; ++i)
        if (!sourcePlays(m_ids[size_t(i)])) chosen = i;
    // Every source plays: the smallest stamp wins, e.g. stamps 5, 3, 9 pick index 1.
    if (chosen < 0) {
        chosen = 0;
        for (int i = 1; i < m_count; ++i)
            if (m_starts[size_t(i)] < m_starts[size_t(chosen)]) chosen = i;
    }
    alSourceStop(m_ids[size_t(chosen)]);
    m_starts[size_t(chosen)] = m_nextStart++;
    return {chosen, m_starts[size_t(chosen)]};
}

unsigned int SourcePool::source(SoundChannel channel) const {
    if (channel.source < 0 || channel.source >= m_count) return 0;
    return m_starts[size_t(channel.source)] == channel.start ? m_ids[size_t(channel.source)] : 0;
}

bool SourcePool::playing(SoundChannel channel) const {
    const ALuint id = source(channel);
    return id != 0 && sourcePlays(id);
}

}  // namespace va
