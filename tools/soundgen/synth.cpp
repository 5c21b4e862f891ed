/*
 * Builds each sound by adding oscillators and filtered noise into a fixed-length float buffer,
 * then shaping the whole buffer with modulate, lowPass and finally finish. In tone and noise,
 * start and length become sample indices at kRate, parts past the buffer's end are dropped, and
 * the envelope and glide run on time since that part's start.
 */
#include "soundgen/synth.h"

#include <algorithm>
#include <cmath>

namespace va::soundgen {
namespace {

constexpr float kTwoPi = 6.28318530718f;
constexpr float kFadeSeconds = 0.008f;

float envelopeAt(Envelope envelope, float t) {
    // A linear rise over attack, then e^-1 (about 0.37) of full level one decay time later.
    if (t < envelope.attack) return t / envelope.attack;
    return std::exp(-(t - envelope.attack) / envelope.decay);
}

float waveAt(Wave wave, float phase) {  // phase in turns, 0..1
    switch (wave) {
    case Wave::sine:
        return std::sin(kTwoPi * phase);
    case Wave::triangle:
        // Triangle starts at 1, reaches -1 at half a turn and climbs back; saw rises from -1 to 1.
        return 4.0f * std::fabs(phase - 0.5f) - 1.0f;
    case Wave::saw:
        return 2.0f * phase - 1.0f;
    case Wave::square:
        return phase < 0.5f ? 1.0f : -1.0f;
    }
    return 0.0f;
}

// The same numbers on every machine: a 32-bit linear congruential generator.
class NoiseSource {
public:
    explicit NoiseSource(uint32_t seed) : m_state(seed) {}
    float next() {
        m_state = m_state * 1664525u + 1013904223u;
        // The top 24 bits divided by 2^23 give 0 up to 2, so the result lies in [-1, 1).
        return float(m_state >> 8) / float(1u << 23) - 1.0f;
    }

private:
    uint32_t m_state;
};

// E.g. 1000 Hz gives 1 - e^(-0.1425), so about 0.13 of the gap is closed per sample.
float onePoleCoefficient(float hz) { return 1.0f - std::exp(-kTwoPi * hz / float(kRate)); }

}  // namespace

Signal::Signal(float seconds) : m_samples(size_t(seconds * float(kRate)), 0.0f) {}

void Signal::tone(float start, float length, Wave wave, float fromHz, float toHz, float amplitude,
                  Envelope envelope, float vibratoHz, float vibratoDepth) {
    const size_t first = size_t(start * float(kRate));
    const size_t count = size_t(length * float(kRate));
    float phase = 0.0f;
    for (size_t i = 0; i < count && first + i < m_samples.size(); ++i) {
        const float t = float(i) / float(kRate);
        // Halfway through, the frequency is the geometric mean: a glide from 95 to 32 Hz passes
        // about 55 Hz.
        float hz = fromHz * std::pow(toHz / fromHz, t / length);
        if (vibratoHz > 0.0f) hz *= 1.0f + vibratoDepth * std::sin(kTwoPi * vibratoHz * t);
        m_samples[first + i] += amplitude * envelopeAt(envelope, t) * waveAt(wave, phase);
        // Accumulating phase rather than computing it from time keeps the wave continuous while
        // the frequency changes.
        phase += hz / float(kRate);
        phase -= std::floor(phase);
    }
}

void Signal::noise(float start, float length, float fromHz, float toHz, float amplitude,
                   Envelope envelope, uint32_t seed, bool highPass) {
    NoiseSource source(seed);
    const size_t first = size_t(start * float(kRate));
    const size_t count = size_t(length * float(kRate));
    float low = 0.0f;
    for (size_t i = 0; i < count && first + i < m_samples.size(); ++i) {
        const float t = float(i) / float(kRate);
        const float cutoff = fromHz * std::pow(toHz / fromHz, t / length);
        const float white = source.next();
        low += onePoleCoefficient(cutoff) * (white - low);
        const float value = highPass ? white - low : low;
        m_samples[first + i] += amplitude * envelopeAt(envelope, t) * value;
    }
}

void Signal::modulate(float hz, float depth) {
    for (size_t i = 0; i < m_samples.size(); ++i) {
        const float t = float(i) / float(kRate);
        // Depth 0.3 swings the gain between 0.7 and 1; depth 1 swings it between 0 and 1.
        m_samples[i] *= 1.0f - 0.5f * depth + 0.5f * depth * std::sin(kTwoPi * hz * t);
    }
}

void Signal::lowPass(float hz) {
    const float a = onePoleCoefficient(hz);
    float low = 0.0f;
    for (float& sample : m_samples) sample = low += a * (sample - low);
}

void Signal::finish(float peak) {
    float loudest = 0.0f;
    for (float sample : m_samples) loudest = std::max(loudest, std::fabs(sample));
    const float scale = loudest > 0.0f ? peak / loudest : 0.0f;
    // 8 ms is 352 samples at 44.1 kHz, so the last sample keeps 1/352 of its level; shorter
    // signals fade over their whole length.
    const size_t fade = std::min(m_samples.size(), size_t(kFadeSeconds * float(kRate)));
    for (size_t i = 0; i < m_samples.size(); ++i) {
        const size_t left = m_samples.size() - i;
        const float fadeGain = left < fade ? float(left) / float(fade) : 1.0f;
        m_samples[i] *= scale * fadeGain;
    }
}

}  // namespace va::soundgen
